#pragma once

#include <QByteArray>
#include <QList>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A relay stand-in on a thread of its own, on 127.0.0.1: it takes one client (the app's link) and
// passes bytes both ways between it and the relay at `upstreamPort` (none when 0). Each chunk the
// client writes is stamped the moment recv returns, so a time measured here does not wait for the
// main thread's event loop, and with the time the kernel took it in (SO_TIMESTAMPNS), which does not
// wait for this thread to be scheduled either. It can also write messages to the client at a steady
// rate, stamping each.
class WireTap
{
public:
    struct Chunk
    {
        qint64 ns = 0; // steadyNanoseconds() when recv returned
        qint64 receivedNs = 0; // realtimeNanoseconds() when the kernel received it; 0 when it gave none
        QByteArray bytes;
    };

    explicit WireTap(quint16 upstreamPort = 0);
    ~WireTap();
    WireTap(const WireTap &) = delete;
    WireTap &operator=(const WireTap &) = delete;

    quint16 port() const { return m_port; }
    bool hasClient() const { return m_client.load() >= 0; }
    // What the client wrote since the last call.
    QList<Chunk> takeChunks();

    // Writes message(i) to the client for i = 0 .. count - 1, perSecond of them a second.
    void startBurst(std::function<QByteArray(int)> message, int perSecond, int count);
    int burstSent() const { return m_burstSent.load(); }
    // When message i left; valid for i < burstSent().
    qint64 burstTime(int i) const { return m_burstTimes[size_t(i)]; }

    static qint64 steadyNanoseconds();
    // The clock of the kernel's receive stamps.
    static qint64 realtimeNanoseconds();

private:
    void run();
    void sendDue();
    void dropClient();

    int m_listener = -1;
    quint16 m_port = 0;
    quint16 m_upstreamPort = 0;
    std::atomic<int> m_client {-1};
    int m_upstream = -1;
    std::atomic<bool> m_stop {false};
    std::mutex m_mutex;
    QList<Chunk> m_chunks;
    std::function<QByteArray(int)> m_message;
    std::atomic<int> m_burstPerSecond {0};
    int m_burstCount = 0;
    qint64 m_burstStart = 0;
    std::vector<qint64> m_burstTimes;
    std::atomic<int> m_burstSent {0};
    std::thread m_thread;
};
