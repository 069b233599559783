#pragma once

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A relay on 127.0.0.1 that ends each of the app's first links in one chosen way and reads every later
// link to its end. A link is the app's once its first line is the app's heartbeat, as every link of the
// app's opens: any other connection to the port (another program's, the system's) takes no link's place
// and is read and forgotten. It runs on threads of its own, so it accepts and acts at once however busy
// the app's event loop is, and it writes down every whole line it read on the app's links, in order: a
// line cut by the end of its link is no line.
//
// It talks as a relay does: it answers the app's first heartbeat with the online message on every link
// it reads to its end, and on the links it ends when asked to speak. Its system acknowledges what it
// receives as a talking peer's does, late, to ride on the next reply (the delayed acknowledgement).
class EndingRelay
{
public:
    enum class End {
        ClosesAtOnce, // closes once the heartbeat is in, reading nothing else
        ResetsAtOnce, // resets once the heartbeat is in
        ReadsAKeyAndCloses,
        ReadsAKeyAndResets,
        ReadsAKeyThenClosesWithBytesUnread, // stops reading; the next bytes make its system reset
        ReadsAKeyThenShutsItsWriteSide, // and reads on until the app closes
        ReadsAKeySendsPartOfAReplyAndCloses,
        SpeaksThenClosesUnread, // the online message first; closes once a key waits, never reading it
        ClosesAsItSpeaks, // the online message and its close in one segment: what the app writes on
                          // reading it meets a closed relay
    };

    using LineTest = std::function<bool(const QByteArray &)>;

    // isKey tells a key's line (without its line feed) from the rest, isHeartbeat the app's heartbeat.
    // speaks: the ended links, too, answer the first heartbeat before they end their way.
    EndingRelay(End end, bool speaks, int endedLinks, LineTest isKey, LineTest isHeartbeat)
        : m_end(end)
        , m_speaks(speaks)
        , m_endedLinks(endedLinks)
        , m_isKey(std::move(isKey))
        , m_isHeartbeat(std::move(isHeartbeat))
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
    // The app's links so far.
    int linkCount() const { return m_linkCount; }

    QList<QByteArray> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int count(const QByteArray &line) const { return int(lines().count(line)); }

private:
    static constexpr int kPollMs = 20;
    static constexpr const char *kOnline = R"({"online":[]})";

    void acceptLinks()
    {
        while (!m_stop) {
            pollfd p {m_listener, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            m_links.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    void serve(int fd)
    {
        QByteArray held;
        QList<QByteArray> got;
        while (got.isEmpty()) {
            if (!readSome(fd, held, got))
                return;
        }
        if (!m_isHeartbeat(got.first())) {
            while (readSome(fd, held, got)) { }
            return;
        }
        record(got);
        const bool ends = m_linkCount++ < m_endedLinks;
        if (!ends) {
            sendAll(fd, kOnline);
            return readToTheEnd(fd, held);
        }
        // What came with the heartbeat counts as read.
        const bool keyCame = std::any_of(got.cbegin() + 1, got.cend(), m_isKey);
        if (m_speaks && m_end != End::ClosesAsItSpeaks && m_end != End::SpeaksThenClosesUnread)
            sendAll(fd, kOnline);
        endLink(fd, held, keyCame);
    }

    void endLink(int fd, QByteArray &held, bool keyCame)
    {
        const auto readAKey = [&] { return keyCame || readUntilAKey(fd, held); };
        switch (m_end) {
        case End::ClosesAtOnce:
            return;
        case End::ResetsAtOnce:
            return reset(fd);
        case End::ReadsAKeyAndCloses:
            readAKey();
            return;
        case End::ReadsAKeyAndResets:
            if (readAKey())
                reset(fd);
            return;
        case End::ReadsAKeyThenClosesWithBytesUnread:
            if (readAKey())
                waitUntilWaiting(fd, false);
            return;
        case End::ReadsAKeyThenShutsItsWriteSide:
            if (readAKey()) {
                ::shutdown(fd, SHUT_WR);
                readToTheEnd(fd, held);
            }
            return;
        case End::ReadsAKeySendsPartOfAReplyAndCloses:
            if (readAKey())
                sendAll(fd, R"({"online":["$0SA)");
            return;
        case End::SpeaksThenClosesUnread:
            sendAll(fd, kOnline);
            waitUntilWaiting(fd, true);
            return;
        case End::ClosesAsItSpeaks: {
            // Held back until the close, which then leaves with the message.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
            sendAll(fd, kOnline);
            return;
        }
        }
    }

    void readToTheEnd(int fd, QByteArray &held)
    {
        QList<QByteArray> got;
        while (readSome(fd, held, got))
            record(std::exchange(got, {}));
    }

    // Reads on until the lines read hold a key; false when the link ended first.
    bool readUntilAKey(int fd, QByteArray &held)
    {
        for (;;) {
            QList<QByteArray> got;
            if (!readSome(fd, held, got))
                return false;
            record(got);
            if (std::any_of(got.cbegin(), got.cend(), m_isKey))
                return true;
        }
    }

    // One read of what has come, its whole lines appended to `got`; false at the link's end (or the
    // relay's).
    bool readSome(int fd, QByteArray &held, QList<QByteArray> &got)
    {
        while (!m_stop) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            held.append(buffer, n);
            for (qsizetype end; (end = held.indexOf('\n')) >= 0; held.remove(0, end + 1))
                got.append(held.left(end));
            return true;
        }
        return false;
    }

    void record(const QList<QByteArray> &lines)
    {
        std::lock_guard lock(m_mutex);
        m_lines += lines;
    }

    // Without reading: until bytes wait in the system (a key's line among them when asked).
    void waitUntilWaiting(int fd, bool aKey)
    {
        while (!m_stop) {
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

    const End m_end;
    const bool m_speaks;
    const int m_endedLinks;
    const LineTest m_isKey;
    const LineTest m_isHeartbeat;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_linkCount {0};
    std::thread m_acceptor;
    std::vector<std::thread> m_links; // touched by the acceptor only, until it has been joined
    mutable std::mutex m_mutex;
    QList<QByteArray> m_lines;
};
