/*
 * Relays bytes between one loopback client and an optional upstream port, timing what the client
 * writes. A single thread runs the poll loop: it accepts, forwards both ways, sends the burst
 * messages that are due and drops both links when either ends. Other threads start bursts and
 * collect chunks under the mutex, while the client socket, stop flag, burst rate and sent count
 * are atomics.
 */
#include "WireTap.h"

#include "StampedReceive.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void sendAll(int fd, const char *data, qint64 size)
{
    // send may take only part: if 40,000 of 65,536 bytes go, the loop goes round for the other
    // 25,536. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
    // would end the process.
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        data += sent;
        size -= sent;
    }
}

} // namespace

qint64 WireTap::realtimeNanoseconds()
{
    // The leading :: picks the free function; without it this method would call itself.
    return ::realtimeNanoseconds();
}

qint64 WireTap::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WireTap::WireTap(quint16 upstreamPort)
    : m_upstreamPort(upstreamPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 4);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    // Binding to port 0 lets the kernel choose, so the real port is read back before the thread
    // starts.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

WireTap::~WireTap()
{
    // The thread uses these sockets until it sees the flag, so they are closed only after the
    // join.
    m_stop = true;
    m_thread.join();
    for (int fd : {m_listener, m_client.load(), m_upstream}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QList<WireTap::Chunk> WireTap::takeChunks()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_chunks, {});
}

void WireTap::startBurst(std::function<QByteArray(int)> message, int perSecond, int count)
{
    std::lock_guard lock(m_mutex);
    m_message = std::move(message);
    m_burstCount = count;
    m_burstTimes.assign(size_t(count), 0);
    m_burstSent = 0;
    m_burstStart = steadyNanoseconds();
    m_burstPerSecond = perSecond;
}

void WireTap::sendDue()
{
    const int perSecond = m_burstPerSecond.load();
    if (perSecond <= 0 || m_client.load() < 0)
        return;
    std::lock_guard lock(m_mutex);
    // Message i falls due i / perSecond seconds after the start: at 100 a second, 25 ms in, 2 + 1
    // = 3 are due (0, 1 and 2). A late tick sends all it missed.
    const qint64 due
        = qMin<qint64>(m_burstCount, (steadyNanoseconds() - m_burstStart) * perSecond / 1000000000 + 1);
    for (int i = m_burstSent.load(); i < due; ++i) {
        const QByteArray bytes = m_message(i);
        m_burstTimes[size_t(i)] = steadyNanoseconds();
        sendAll(m_client.load(), bytes.constData(), bytes.size());
        // Raised only after the time is stored, which keeps burstTime(i) valid for i <
        // burstSent().
        m_burstSent = i + 1;
    }
    if (m_burstSent.load() >= m_burstCount)
        m_burstPerSecond = 0;
}

void WireTap::dropClient()
{
    // Either side closed: so does the other, and the next client is taken.
    ::close(m_client.exchange(-1));
    if (m_upstream >= 0)
        ::close(std::exchange(m_upstream, -1));
}

void WireTap::run()
{
    char buffer[65536];
    while (!m_stop) {
        pollfd fds[3];
        int count = 0;
        const int client = m_client.load();
        // While a client is linked the listener is not polled, so a second one waits in the
        // backlog.
        fds[count++] = {client < 0 ? m_listener : client, POLLIN, 0};
        if (m_upstream >= 0)
            fds[count++] = {m_upstream, POLLIN, 0};
        // A burst needs a tick of its own, 1 ms at most.
        ::poll(fds, nfds_t(count), m_burstPerSecond.load() > 0 ? 1 : 20);
        sendDue();
        if (client < 0) {
            if (fds[0].revents & POLLIN) {
                const int accepted = ::accept(m_listener, nullptr, nullptr);
                const int one = 1;
                ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                ::setsockopt(accepted, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
                if (m_upstreamPort) {
                    m_upstream = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in address = loopback(m_upstreamPort);
                    ::connect(m_upstream, reinterpret_cast<sockaddr *>(&address), sizeof address);
                    ::setsockopt(m_upstream, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                }
                // Set last, so hasClient() turns true only once the upstream connect has returned.
                m_client = accepted;
            }
            continue;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            qint64 received = 0;
            const ssize_t got = receiveStamped(client, buffer, sizeof buffer, received);
            const qint64 now = steadyNanoseconds();
            if (got <= 0) {
                dropClient();
                // Both sockets are closed now, so the upstream result in fds[1] must not be used.
                continue;
            }
            {
                std::lock_guard lock(m_mutex);
                m_chunks.append({now, received, QByteArray(buffer, qsizetype(got))});
            }
            if (m_upstream >= 0)
                sendAll(m_upstream, buffer, got);
        }
        if (count > 1 && (fds[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t got = ::recv(m_upstream, buffer, sizeof buffer, 0);
            if (got <= 0)
                dropClient();
            else
                sendAll(client, buffer, got);
        }
    }
}
