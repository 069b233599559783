#include "core/store/MachinesStore.h"

#include "core/store/MachinesFile.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/WriteRetry.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

// What tells the file apart from itself as the app last wrote or read it: a rename puts another
// file in its place, a rewrite in place changes its modification and change times.
struct Stamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;
    bool operator==(const Stamp &) const = default;
};

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Nothing when the file system does not say (the file is then parsed at every read).
std::optional<Stamp> stampOf(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional<Stamp>(Stamp {}) : std::nullopt;
    return Stamp {true, status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
        nanoseconds(status.st_ctim)};
}

qint64 now()
{
    timespec time {};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds(time);
}

// Whether a change after `at` would show in the file's times. The times come from a clock that
// moves in ticks (whole seconds on some file systems): a file changed again within the tick of its
// last change may keep them, so until a second has passed its bytes tell whether it changed.
bool settled(const Stamp &stamp, qint64 at)
{
    constexpr qint64 kTick = 1'000'000'000;
    return !stamp.exists || at - stamp.modified >= kTick || at - stamp.changed >= kTick;
}

// The hash of the file's bytes, read in pieces; nothing when it does not read.
std::optional<size_t> hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    constexpr qint64 kPiece = 64 * 1024;
    size_t hash = 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            return std::nullopt;
        hash = qHash(piece, hash);
    }
    return hash;
}

// The file as the app saw it: what tells a later change (its stamp, and the hash of its bytes while
// its times do not).
struct Seen
{
    Stamp stamp;
    bool settled = false;
    size_t hash = 0;
};

// Looks at the file, around `read` when given (which reads it); its bytes are hashed when its times
// cannot tell a later change, or when `hashed` asks for it. Nothing when the file changed meanwhile
// or the file system does not say.
std::optional<Seen> look(const QString &path, bool hashed, const std::function<void()> &read = {})
{
    const qint64 at = now();
    const std::optional<Stamp> before = stampOf(path);
    const bool isSettled = before && settled(*before, at);
    const std::optional<size_t> hash
        = before && before->exists && (hashed || !isSettled) ? hashOf(path) : std::optional<size_t>(0);
    if (read)
        read();
    if (!before || !hash || stampOf(path) != before)
        return std::nullopt;
    return Seen {*before, isSettled, *hash};
}

struct File
{
    // The entries waiting to be written: handed to the disk writer, or failed and waiting for
    // their retry. Reads get them.
    std::optional<QVariantList> waiting;
    quint64 write = 0; // the write that handed them over (a retry keeps its number)
    bool failed = false; // that write failed: its retry is scheduled
    bool warned = false; // and that was said

    // What the file holds as the app last wrote or read it, while the file is as `seen` says.
    // While entries wait, reads get them, and the write's check of the old file is all `held`
    // serves: the writer then keeps only what that needs (MachinesFile::damagedEntries), so that
    // two whole lists are not kept at once.
    bool known = false;
    std::optional<QVariantList> held;
    bool heldWhole = false; // not cut down to that yet
    Seen seen;
    quint64 landed = 0; // writes that landed: a parse that raced one is not kept
    quint64 generation = 0; // of what reads answer (see MachinesStore::read)
};

QMutex g_mutex;
QHash<QString, File> g_files;
quint64 g_writes = 0;
// One count for every file, so that a file forgotten and seen again never takes up a generation
// it had.
quint64 g_generations = 0;
std::atomic<quint64> g_fileReads {0};

void hand(const QString &path, quint64 write, const QVariantList &entries, QObject *context,
    std::function<void(bool)> done);

// Whether the file is still as `seen` says: the same stamp, and while its times cannot tell a
// change, the same bytes. Nothing when it is not; else whether its times now tell any change.
std::optional<bool> stillAsSeen(const QString &path, const Seen &seen)
{
    if (stampOf(path) != seen.stamp)
        return std::nullopt;
    if (seen.settled)
        return true;
    const std::optional<Seen> now = look(path, true);
    if (!now || now->stamp != seen.stamp || now->hash != seen.hash)
        return std::nullopt;
    return now->settled;
}

// What the file holds for a write on the disk writer's thread: what the app last wrote or read, while
// the file is as it was then; else the file read, as a read of the store would.
std::optional<QVariantList> heldOnDisk(const QString &path)
{
    std::optional<QVariantList> held;
    std::optional<Seen> seen;
    {
        QMutexLocker lock(&g_mutex);
        const File &file = g_files[path];
        if (file.known) {
            held = file.held;
            seen = file.seen;
        }
    }
    if (seen && stillAsSeen(path, *seen))
        return held;
    ++g_fileReads;
    return MachinesFile::read(path);
}

// On the main thread, once the write of that number has failed (its answer may come after a later
// write took its place: then there is nothing to retry).
void retryLater(const QString &path, quint64 write)
{
    bool warn = false;
    {
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        if (file.write != write || !file.failed)
            return;
        warn = !std::exchange(file.warned, true);
    }
    if (warn)
        Log::warn(QStringLiteral("machines.plist: the list not written waits in memory, written again "
                                 "every %1 ms until it lands")
                      .arg(WriteRetry::interval()));
    WriteRetry::schedule(path, [path, write] {
        QVariantList entries;
        {
            QMutexLocker lock(&g_mutex);
            File &file = g_files[path];
            if (file.write != write || !file.failed || !file.waiting)
                return;
            file.failed = false;
            entries = *file.waiting;
        }
        Log::write(QStringLiteral("machines.plist: writing again the list not written"));
        hand(path, write, entries, nullptr, {});
    });
}

// On the disk writer's thread, before a write that waits: cuts what the store holds of the old file
// down to what the write's check needs, and frees the rest here rather than on the main thread.
void keepOnlyWhatTheCheckNeeds(const QString &path)
{
    QVariantList whole;
    quint64 landed = 0;
    {
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        if (!file.waiting || !file.held || !file.heldWhole)
            return;
        whole = *file.held;
        landed = file.landed;
    }
    QVariantList needed = MachinesFile::damagedEntries(whole);
    {
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        // Unless the store let go of it or another write landed meanwhile.
        if (file.held && file.heldWhole && file.landed == landed) {
            file.held = std::move(needed);
            file.heldWhole = false;
        }
    }
}

// On the disk writer's thread.
bool writeOnDisk(const QString &path, const QVariantList &entries, quint64 write)
{
    keepOnlyWhatTheCheckNeeds(path);
    const MachinesFile::Outcome outcome
        = MachinesFile::store(path, entries, [&] { return heldOnDisk(path); });
    const bool written = outcome == MachinesFile::Outcome::Written;
    // Written, the file holds the entries, under a name no other file had: what is read back in
    // its place is what was written. Not written, it holds what it held (its stamp tells).
    const std::optional<Seen> seen = written ? look(path, false) : std::nullopt;
    bool waited = false;
    {
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        if (written) {
            ++file.landed;
            file.known = seen.has_value();
            file.held = entries;
            file.heldWhole = true;
            if (seen)
                file.seen = *seen;
            if (file.write == write) {
                file.waiting.reset();
                file.failed = false;
                waited = std::exchange(file.warned, false);
            }
        } else if (file.write == write) {
            // A list past what the file holds stays what reads get, but no retry writes it: only a
            // later change that brings it within the capacity does.
            file.failed = outcome == MachinesFile::Outcome::Failed;
        }
    }
    if (waited)
        Log::write(QStringLiteral("machines.plist: the list that waited is written"));
    return written;
}

void hand(const QString &path, quint64 write, const QVariantList &entries, QObject *context,
    std::function<void(bool)> done)
{
    // The store's own answer is wanted whoever asked for the write: the caller's is bound to its
    // context here.
    DiskWriter::writeFile(
        path, [path, entries, write] { return writeOnDisk(path, entries, write); }, nullptr,
        [path, write, context = QPointer<QObject>(context), bound = context != nullptr,
            done = std::move(done)](bool written) {
            if (!written)
                retryLater(path, write);
            if (done && (!bound || context))
                done(written);
        });
}

} // namespace

std::optional<QVariantList> MachinesStore::read(const QString &path)
{
    quint64 generation = 0;
    return read(path, &generation);
}

std::optional<QVariantList> MachinesStore::read(const QString &path, quint64 *generation)
{
    quint64 landed = 0;
    std::optional<Seen> known;
    {
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        if (file.generation == 0)
            file.generation = ++g_generations;
        *generation = file.generation;
        if (file.waiting)
            return file.waiting;
        if (file.known) {
            if (stampOf(path) == file.seen.stamp) {
                if (file.seen.settled)
                    return file.held;
                known = file.seen;
            } else {
                file.known = false;
                file.held.reset();
            }
        }
        landed = file.landed;
    }
    // Changed within the tick of its last change: the same bytes are the same list.
    if (known) {
        const std::optional<bool> settled = stillAsSeen(path, *known);
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        *generation = file.generation;
        if (file.waiting)
            return file.waiting;
        if (settled && file.known && file.landed == landed) {
            file.seen.settled = *settled;
            return file.held;
        }
    }
    std::optional<QVariantList> entries;
    const std::optional<Seen> seen = look(path, false, [&] {
        entries = MachinesFile::read(path);
        ++g_fileReads;
    });
    QMutexLocker lock(&g_mutex);
    File &file = g_files[path];
    // What this parse gives may differ from any answer before it, and from the next read's too
    // when it is not kept.
    file.generation = ++g_generations;
    *generation = file.generation;
    // Unless a write landed or was handed over meanwhile: then that is what the file holds.
    if (seen && !file.waiting && file.landed == landed) {
        file.known = true;
        file.held = entries;
        file.heldWhole = true;
        file.seen = *seen;
    }
    return entries;
}

std::optional<QVariantList> MachinesStore::held(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    const auto found = g_files.constFind(path);
    if (found == g_files.cend())
        return std::nullopt;
    if (found->waiting)
        return found->waiting;
    return found->known ? found->held : std::nullopt;
}

quint64 MachinesStore::write(
    const QString &path, const QVariantList &entries, QObject *context, std::function<void(bool)> done)
{
    quint64 write = 0;
    quint64 generation = 0;
    {
        QMutexLocker lock(&g_mutex);
        File &file = g_files[path];
        write = ++g_writes;
        file.waiting = entries;
        file.write = write;
        file.failed = false;
        file.generation = generation = ++g_generations;
    }
    // This write carries what a failed one waited with.
    WriteRetry::cancel(path);
    hand(path, write, entries, context, std::move(done));
    return generation;
}

void MachinesStore::forget(const QString &path)
{
    WriteRetry::cancel(path);
    QMutexLocker lock(&g_mutex);
    g_files.remove(path);
}

quint64 MachinesStore::fileReads()
{
    return g_fileReads;
}
