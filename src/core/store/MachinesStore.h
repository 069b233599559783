#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// The purifier list as the screens keep it: each write is handed to the disk writer, so that no
// screen waits for the disk, and until it is on disk a read gets the entries last handed over.
// The file itself is read and written as MachinesFile does.
class MachinesStore
{
public:
    // The entries last written; as MachinesFile::read gives them when nothing is waiting for the disk.
    static std::optional<QVariantList> read(const QString &path);
    // Hands the entries to the disk writer; `done` gets whether the file was written, on the main
    // thread, unless `context` is given and gone by then.
    static void write(const QString &path, const QVariantList &entries, QObject *context = nullptr,
        std::function<void(bool written)> done = {});
};
