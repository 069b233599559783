#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// The purifier list as the screens keep it, and the one copy the app reads it from.
//
// Reads are answered from memory: what waits to be written, else what the app last wrote or read,
// which is what the file holds. The file is parsed at the first read, and again only when it
// changed under the app (its identity, size or times differ from when the app last wrote or read
// it; a file read within a second of its last change is parsed again at the next read, as a change
// in the same instant leaves the times as they were).
//
// Each write is handed to the disk writer, so that no screen waits for the disk. A write that fails
// (a full disk, an I/O error) stays waiting, and reads keep getting it: it is handed over again
// WriteRetry::interval() later, and on until it lands, and once more as the app ends; a later
// write takes its place. The file itself is read and written as MachinesFile does; what a write
// would lose of the old file is looked for in what the app last wrote or read, and the file is
// parsed for it only when it changed under the app since (or the app never saw it).
class MachinesStore
{
public:
    // The entries waiting to be written, else those the file holds: empty when it is missing;
    // absent when it is unreadable.
    static std::optional<QVariantList> read(const QString &path);
    // The same, with the generation of the answer: it changes whenever what reads answer may change
    // (a write handed over, the file parsed again, the file forgotten), and only then, so that a
    // caller that kept what it built of a read knows it is still what a read would give.
    // Never 0.
    static std::optional<QVariantList> read(const QString &path, quint64 *generation);
    // The entries a read would get, as far as the store holds them without looking at the file:
    // those waiting, else those the app last wrote or read (the file may have changed since);
    // nothing when it holds none. For a writer that shares the entries that stay the same.
    static std::optional<QVariantList> held(const QString &path);
    // Hands the entries to the disk writer; `done` gets whether the file was written, on the main
    // thread, unless `context` is given and gone by then. A retry of a failed write tells no one.
    // Returns the generation of what reads answer from then on (the entries).
    static quint64 write(const QString &path, const QVariantList &entries, QObject *context = nullptr,
        std::function<void(bool written)> done = {});
    // Tests and benchmarks: forgets the file as a new process knows nothing of it (a write waiting
    // for its retry is dropped; one handed over still lands), so that the next read parses it.
    static void forget(const QString &path);
    // Tests and benchmarks: how many times the store has parsed a list file, for a read or a write.
    static quint64 fileReads();
};
