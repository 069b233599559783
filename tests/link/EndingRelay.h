#pragma once

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A relay on 127.0.0.1 that ends each of its first links in one chosen way and reads every later link
// to its end. It runs on threads of its own, so it accepts and acts at once however busy the app's
// event loop is, and it writes down every whole line it read, over all its links, in order: a line
// cut by the end of its link is no line. Its system acknowledges what it receives at once (no delayed
// acknowledgement), as the app's reckoning of what reached the relay's host assumes.
class EndingRelay
{
public:
    enum class End {
        ClosesAtOnce, // accepts and closes, reading nothing
        ResetsAtOnce, // accepts and resets
        ReadsAKeyAndCloses,
        ReadsAKeyAndResets,
        ReadsAKeyThenClosesWithBytesUnread, // stops reading; the next bytes make its system reset
        ReadsAKeyThenShutsItsWriteSide, // and reads on until the app closes
        ReadsAKeySendsPartOfAReplyAndCloses,
        SpeaksThenClosesUnread, // a whole message first; closes once a key waits, never reading
    };

    // isKey tells a key's line (without its line feed) from the rest, such as heartbeats.
    EndingRelay(End end, int endedLinks, std::function<bool(const QByteArray &)> isKey)
        : m_end(end)
        , m_endedLinks(endedLinks)
        , m_isKey(std::move(isKey))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLinks(); });
    }
    ~EndingRelay()
    {
        m_stop = true;
        m_acceptor.join();
        for (std::thread &link : m_links)
            link.join();
        ::close(m_listener);
    }
    EndingRelay(const EndingRelay &) = delete;
    EndingRelay &operator=(const EndingRelay &) = delete;

    quint16 port() const { return m_port; }
    int linkCount() const { return m_linkCount; }

    QList<QByteArray> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int count(const QByteArray &line) const { return int(lines().count(line)); }

private:
    static constexpr int kPollMs = 20;

    void acceptLinks()
    {
        while (!m_stop) {
            pollfd p {m_listener, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            quickAck(fd);
            const bool ends = m_linkCount < m_endedLinks;
            ++m_linkCount;
            m_links.emplace_back([this, fd, ends] {
                if (ends)
                    endLink(fd);
                else
                    readToTheEnd(fd);
                ::close(fd);
            });
        }
    }

    void endLink(int fd)
    {
        QByteArray held;
        switch (m_end) {
        case End::ClosesAtOnce:
            return;
        case End::ResetsAtOnce:
            return reset(fd);
        case End::ReadsAKeyAndCloses:
            readUntilAKey(fd, held);
            return;
        case End::ReadsAKeyAndResets:
            if (readUntilAKey(fd, held))
                reset(fd);
            return;
        case End::ReadsAKeyThenClosesWithBytesUnread:
            if (readUntilAKey(fd, held))
                waitUntilWaiting(fd, false);
            return;
        case End::ReadsAKeyThenShutsItsWriteSide:
            if (readUntilAKey(fd, held)) {
                ::shutdown(fd, SHUT_WR);
                while (readSome(fd, held)) { }
            }
            return;
        case End::ReadsAKeySendsPartOfAReplyAndCloses:
            if (readUntilAKey(fd, held))
                sendAll(fd, R"({"online":["$0SA)");
            return;
        case End::SpeaksThenClosesUnread:
            sendAll(fd, R"({"online":[]})");
            waitUntilWaiting(fd, true);
            return;
        }
    }

    void readToTheEnd(int fd)
    {
        QByteArray held;
        while (readSome(fd, held)) { }
    }

    // Reads on until the lines read hold a key; false when the link ended first.
    bool readUntilAKey(int fd, QByteArray &held)
    {
        for (;;) {
            QList<QByteArray> got;
            if (!readSome(fd, held, &got))
                return false;
            if (std::any_of(got.cbegin(), got.cend(), m_isKey))
                return true;
        }
    }

    // One read of what has come; false at the link's end (or the relay's).
    bool readSome(int fd, QByteArray &held, QList<QByteArray> *got = nullptr)
    {
        while (!m_stop) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            quickAck(fd);
            held.append(buffer, n);
            std::lock_guard lock(m_mutex);
            for (qsizetype end; (end = held.indexOf('\n')) >= 0; held.remove(0, end + 1)) {
                m_lines.append(held.left(end));
                if (got)
                    got->append(held.left(end));
            }
            return true;
        }
        return false;
    }

    // Without reading: until bytes wait in the system (a key's line among them when asked).
    void waitUntilWaiting(int fd, bool aKey)
    {
        while (!m_stop) {
            quickAck(fd);
            QByteArray peeked(64 * 1024, Qt::Uninitialized);
            const ssize_t n = ::recv(fd, peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return; // the app has gone
            if (n > 0) {
                if (!aKey)
                    return;
                for (const QByteArray &line : peeked.left(n).split('\n')) {
                    if (m_isKey(line))
                        return;
                }
            }
            ::usleep(kPollMs * 1000);
        }
    }

    static void sendAll(int fd, const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    static void reset(int fd)
    {
        const linger now {1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }

    // The system turns this off again by itself, so it is set before every wait.
    static void quickAck(int fd)
    {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }

    const End m_end;
    const int m_endedLinks;
    const std::function<bool(const QByteArray &)> m_isKey;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_linkCount {0};
    std::thread m_acceptor;
    std::vector<std::thread> m_links; // touched by the acceptor only, until it has been joined
    mutable std::mutex m_mutex;
    QList<QByteArray> m_lines;
};
