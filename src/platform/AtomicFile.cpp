#include "platform/AtomicFile.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// Held from a temporary file's making to its lock, and while removeLeftovers() looks for what is
// unlocked: a temporary file of this process is never seen between the two.
std::mutex g_making;

bool failed(const QString &path, const char *step, int error)
{
    Log::warn(QStringLiteral("%1 not written: %2 failed (%3)")
                  .arg(QFileInfo(path).fileName(), QLatin1String(step),
                      QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

bool writeAll(int fd, const char *at, size_t left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        left -= size_t(n);
    }
    return true;
}

// The rename is only durable once the folder that holds the name is synced too.
bool syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// A temporary file beside `target`, created owner-only (0600) with a name no other file has, and
// locked until the object goes (on a descriptor of its own, so that closing the written one, which
// can report what a delayed write found, does not end the lock).
struct Temporary
{
    explicit Temporary(const QByteArray &target)
        : name(target + ".XXXXXX")
    {
        std::lock_guard making(g_making);
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return;
        lock = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.constData());
            fd = -1;
            errno = error;
        }
    }
    ~Temporary()
    {
        if (fd >= 0)
            ::close(fd);
        if (lock >= 0)
            ::close(lock);
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    // Syncs and closes the written descriptor: the failed step, or none.
    const char *finish(int &error)
    {
        const char *step = ::fsync(fd) != 0 ? "syncing" : nullptr;
        error = errno;
        const int closing = ::close(fd);
        fd = -1;
        if (closing != 0 && !step) {
            step = "closing";
            error = errno;
        }
        return step;
    }

    // Renames the file to `path` and syncs the folder, unless an earlier `step` failed: then, as when
    // the rename fails, the file is removed and the step logged.
    bool publish(const QString &path, const char *step, int error)
    {
        if (!step && ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
            step = "renaming";
            error = errno;
        }
        if (step) {
            ::unlink(name.constData());
            return failed(path, step, error);
        }
        if (!syncFolder(path))
            return failed(path, "syncing its folder", errno);
        return true;
    }

    QByteArray name;
    int fd = -1;
    int lock = -1;
};

// Where the file system cannot link: the bytes of `path` copied whole to `copy`, as write() writes.
bool copyWhole(const QString &path, const QString &copy)
{
    const int source = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return failed(copy, "opening the file to copy", errno);
    // Named as a temporary file of `path`: what a kill leaves of the copy goes with its leftovers.
    Temporary temporary(QFile::encodeName(path));
    if (temporary.fd < 0) {
        const int error = errno;
        ::close(source);
        return failed(copy, "creating the temporary file", error);
    }
    const char *step = nullptr;
    int error = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            step = "reading the file to copy";
        else if (n > 0 && !writeAll(temporary.fd, buffer, size_t(n)))
            step = "writing";
        if (n <= 0 || step)
            break;
    }
    error = errno;
    ::close(source);
    if (!step)
        step = temporary.finish(error);
    return temporary.publish(copy, step, error);
}

// A leftover that nothing holds locked, locked now so that nothing takes it while it is handled.
struct Leftover
{
    QString name;
    QDateTime modified;
    int lock = -1;
};

// A scratch folder holds files only: one that holds anything else was not made by a write and
// stays.
bool removeLeftover(const QFileInfo &file)
{
    if (!file.isDir())
        return QFile::remove(file.filePath());
    QDir folder(file.filePath());
    const QFileInfoList inside
        = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (std::any_of(inside.cbegin(), inside.cend(),
            [](const QFileInfo &entry) { return entry.isSymLink() || !entry.isFile(); }))
        return false;
    for (const QFileInfo &entry : inside)
        folder.remove(entry.fileName());
    return QDir().rmdir(file.filePath());
}

// Gives `path` the leftover `temporary`'s content, never over a file that took its place meanwhile.
bool recover(const QString &temporary, const QString &path)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0)
        ::unlink(from.constData());
    else if (errno == EEXIST || QFile::exists(path) || ::rename(from.constData(), to.constData()) != 0)
        return false;
    syncFolder(path);
    return true;
}

} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &bytes, const BeforeReplace &beforeReplace)
{
    const QByteArray target = QFile::encodeName(path);
    Temporary temporary(target);
    if (temporary.fd < 0)
        return failed(path, "creating the temporary file", errno);
    const char *step = nullptr;
    int error = 0;
    if (!writeAll(temporary.fd, bytes.constData(), size_t(bytes.size()))) {
        step = "writing";
        error = errno;
    } else {
        // A close can report what a delayed write found (network file systems).
        step = temporary.finish(error);
    }
    if (!step && beforeReplace && !beforeReplace(QFile::decodeName(temporary.name))) {
        ::unlink(temporary.name.constData());
        return false;
    }
    return temporary.publish(path, step, error);
}

bool AtomicFile::keepCopy(const QString &path, const QString &copy)
{
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0) {
        // The second name is on the disk before anything replaces the first.
        if (!syncFolder(copy))
            return failed(copy, "syncing its folder", errno);
        return true;
    }
    switch (errno) {
    case EEXIST:
        return false;
    // File systems without hard links, or a file with as many as it may have.
    case EPERM:
    case EOPNOTSUPP:
    case EMLINK:
    case ENOSYS:
        return copyWhole(path, copy);
    default:
        return failed(copy, "linking", errno);
    }
}

void AtomicFile::removeLeftovers(const QString &path, const IsWhole &isWhole)
{
    const QFileInfo target(path);
    const QDir folder = target.dir();
    // A temporary file or scratch folder: the file's own name and six letters or digits; what the
    // library left in scratch files of earlier versions: that name and ".lock" or six more.
    const QRegularExpression pattern(QStringLiteral("^(%1\\.[A-Za-z0-9]{6})(\\.lock|\\.[A-Za-z0-9]{6})?$")
                                         .arg(QRegularExpression::escape(target.fileName())));
    QStringList removed;
    QStringList underWay;
    std::vector<Leftover> unrenamed;
    QFileInfoList belonging;
    std::lock_guard making(g_making);
    const QFileInfoList candidates = folder.entryInfoList({target.fileName() + QStringLiteral(".*")},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : candidates) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (file.isSymLink() || !match.hasMatch())
            continue;
        if (match.capturedLength(2) > 0) {
            if (file.isFile())
                belonging.append(file);
            continue;
        }
        const int lock = ::open(
            QFile::encodeName(file.filePath()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (lock < 0)
            continue;
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            underWay.append(file.fileName());
            continue;
        }
        if (file.isFile() && isWhole && !target.exists()) {
            unrenamed.push_back({file.fileName(), file.lastModified(), lock});
            continue;
        }
        if (removeLeftover(file))
            removed.append(file.fileName());
        ::close(lock);
    }
    for (const QFileInfo &file : std::as_const(belonging)) {
        if (underWay.contains(pattern.match(file.fileName()).captured(1)))
            continue;
        if (removeLeftover(file))
            removed.append(file.fileName());
    }
    // The newest write that reached its sync is the file's last content.
    std::sort(unrenamed.begin(), unrenamed.end(),
        [](const Leftover &a, const Leftover &b) { return a.modified > b.modified; });
    bool recovered = false;
    for (const Leftover &leftover : unrenamed) {
        const QString temporary = folder.filePath(leftover.name);
        if (!recovered && isWhole(temporary)) {
            recovered = recover(temporary, path);
            Log::warn(recovered
                    ? QStringLiteral("%1 was missing: recovered from %2, a write killed before its rename")
                          .arg(target.fileName(), leftover.name)
                    : QStringLiteral("%1 is missing and %2 holds it whole, but it could not take its place")
                          .arg(target.fileName(), leftover.name));
            if (!recovered) {
                // Never removed: it may be the only copy.
                ::close(leftover.lock);
                continue;
            }
        } else {
            QFile::remove(folder.filePath(leftover.name));
            removed.append(leftover.name);
        }
        ::close(leftover.lock);
    }
    if (!removed.isEmpty())
        Log::warn(QStringLiteral("%1: removed what killed writes left: %2")
                      .arg(target.fileName(), removed.join(u' ')));
}

AtomicFile::Scratch::Scratch(const QString &path)
{
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    std::lock_guard making(g_making);
    if (!::mkdtemp(name.data()))
        return;
    m_lock = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) {
        ::rmdir(name.constData());
        return;
    }
    m_folder = QFile::decodeName(name);
}

AtomicFile::Scratch::~Scratch()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}
