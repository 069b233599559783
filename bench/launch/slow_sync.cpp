// A disk whose every flush takes a while: preloaded into a process (LD_PRELOAD), it makes each
// fsync() and fdatasync() wait PURIFIER_SLOW_SYNC_MS milliseconds (1000 by default) before the
// real call, on whichever thread made it. bench/launch/slow_disk.sh starts the app with it. A
// benchmark that declares purifier_sync_count() weak learns from it how many syncs the process made.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

namespace {

long delayMs()
{
    static const long ms = [] {
        const char *text = std::getenv("PURIFIER_SLOW_SYNC_MS");
        return text && *text ? std::strtol(text, nullptr, 10) : 1000L;
    }();
    return ms;
}

void waitForTheDisk()
{
    timespec left {delayMs() / 1000, (delayMs() % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) { }
}

std::atomic<long> g_syncs {0};

using SyncCall = int (*)(int);

SyncCall next(const char *name)
{
    return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
}

int slowed(SyncCall real, int fd)
{
    const int saved = errno;
    ++g_syncs;
    waitForTheDisk();
    errno = saved;
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}

} // namespace

extern "C" {

long purifier_sync_count()
{
    return g_syncs.load();
}

int fsync(int fd)
{
    static const SyncCall real = next("fsync");
    return slowed(real, fd);
}

int fdatasync(int fd)
{
    static const SyncCall real = next("fdatasync");
    return slowed(real, fd);
}

} // extern "C"
