#include "platform/AtomicFile.h"

#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

bool failed(const QString &path, const char *step, int error)
{
    Log::warn(QStringLiteral("%1 not written: %2 failed (%3)")
                  .arg(QFileInfo(path).fileName(), QLatin1String(step),
                      QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    size_t left = size_t(bytes.size());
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
bool syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &bytes, const BeforeReplace &beforeReplace)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    // Created owner-only (0600), with a name no other file has.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(path, "creating the temporary file", errno);
    const char *step = nullptr;
    if (!writeAll(fd, bytes))
        step = "writing";
    else if (::fsync(fd) != 0)
        step = "syncing";
    int error = errno;
    // A close can report what a delayed write found (network file systems).
    if (::close(fd) != 0 && !step) {
        step = "closing";
        error = errno;
    }
    if (!step && beforeReplace && !beforeReplace(QFile::decodeName(temporary))) {
        ::unlink(temporary.constData());
        return false;
    }
    if (!step && ::rename(temporary.constData(), target.constData()) != 0) {
        step = "renaming";
        error = errno;
    }
    if (step) {
        ::unlink(temporary.constData());
        return failed(path, step, error);
    }
    if (!syncFolder(QFile::encodeName(QFileInfo(path).absolutePath())))
        return failed(path, "syncing its folder", errno);
    return true;
}
