#include "platform/QuitSignals.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The end the handler writes to; -1 until installed.
volatile sig_atomic_t g_writeEnd = -1;
// A SIGTERM or SIGINT has asked the app to quit.
volatile sig_atomic_t g_quitAsked = 0;

void onSignal(int number)
{
    // Asked again while the app waits for its writes (a slow disk can take minutes): the person or
    // the system will not wait, so the process ends now, by the signal's own action. Every file is
    // then the old one or the new one, whole (AtomicFile); what was not written yet is lost. A
    // SIGHUP never counts: a session's end sends it right after its SIGTERM.
    if (number != SIGHUP) {
        if (g_quitAsked) {
            static const char kLine[] = "asked again to quit: the app ends without waiting for its writes\n";
            [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
            ::signal(number, SIG_DFL);
            ::raise(number);
            return;
        }
        g_quitAsked = 1;
    }
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Non-blocking: with the socket full, the quit it would ask for is already asked for.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

const char *nameOf(int number)
{
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

} // namespace

void QuitSignals::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_writeEnd >= 0)
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        Log::warn(QStringLiteral("no socket pair for the quit signals: they end the app at once"));
        return;
    }
    new QuitSignals(ends[0], app);
    g_writeEnd = ends[1];
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::QuitSignals(int readEnd, QObject *parent)
    : QObject(parent)
    , m_readEnd(readEnd)
    , m_notifier(new QSocketNotifier(qintptr(readEnd), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::received);
}

void QuitSignals::received()
{
    unsigned char bytes[16];
    const ssize_t count = ::read(m_readEnd, bytes, sizeof bytes);
    if (count <= 0)
        return;
    Log::write(QStringLiteral("%1 received: the app quits").arg(QLatin1String(nameOf(bytes[0]))));
    QCoreApplication::quit();
}
