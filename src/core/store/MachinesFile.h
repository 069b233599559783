#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

// The purifier list file as stored: an array of dictionaries of four text entries.
//
// The file is the only copy of the user's names, icons and purifier passes, so a rewrite never
// loses what it held without a copy: a file that cannot be read, or one whose damaged parts (an
// entry that is no dictionary, a key the app does not know, a value that is not text) the new
// list would drop or change, is kept aside under a new name before the new list takes its place.
class MachinesFile
{
public:
    static const QString kId;
    static const QString kName;
    static const QString kIcon;
    static const QString kLoc;

    // The entries as stored: empty when the file is missing; absent when it is unreadable or
    // past MachinesCapacity.
    static std::optional<QVariantList> read(const QString &path);
    // Writes the entries atomically (AtomicFile), keeping the old file aside under a name no file
    // has when the rewrite would lose any of it; the copy is made only once the new file is on the
    // disk whole, and the list's own name holds the old file until the new one replaces it. False,
    // with the old file where it was, when either cannot be done, and when the list is past
    // MachinesCapacity (the reader would refuse it).
    static bool write(const QString &path, const QVariantList &entries);
    // As write() does, telling a list the file cannot hold (past MachinesCapacity, or a value no
    // property list carries), which no later attempt writes, from a write that failed on the disk,
    // which a later one may land.
    // `held` gives what the file holds, as read() would, for a caller that knows it (one that read
    // or wrote the file and saw it unchanged since): asked only when the file is there, and the
    // file is read when it is not given.
    enum class Outcome { Written, Failed, Refused };
    using Held = std::function<std::optional<QVariantList>()>;
    static Outcome store(const QString &path, const QVariantList &entries, const Held &held = {});
    // What store() needs of the entries the file holds, for a caller that keeps them as `held`
    // while nothing reads them: each damaged entry where it stands and every sound one as an empty
    // dictionary, which shares no memory with the entries; an empty list when none is damaged.
    static QVariantList damagedEntries(const QVariantList &entries);

    // What killed writes left beside the file, as AtomicFile::removeLeftovers() removes it; a whole
    // list left by a write killed before its rename becomes the file when it is missing. Once at
    // launch, before anything reads the list.
    static void removeLeftoverWrites(const QString &path);
};
