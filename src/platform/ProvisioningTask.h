#pragma once

#include "platform/ProvisioningCodec.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <atomic>

// What one provisioning run found: a module that answered (its station MAC as 12 lowercase hex
// digits and its IPv4 address), or a run that ended without one.
struct ProvisioningResult
{
    bool isSuc = false;
    bool isCancelled = false;
    QString bssid;
    QString inetAddress;
};

// The fixed intervals of a run, in milliseconds before the time scale. A run sends for its time-out
// less the receive-only tail, in cycles of a guide phase then a data phase.
struct ProvisioningTiming
{
    static constexpr int kGuideMs = 2000;
    static constexpr int kDataMs = 4000;
    static constexpr int kCycleMs = kGuideMs + kDataMs;
    static constexpr int kPacketPauseMs = 8;
    static constexpr int kListenOnlyMs = 15000;
    static constexpr int kMinimumTimeoutMs = 21000;

    // The time-out a run keeps: shorter ones are raised to the minimum.
    static int effectiveTimeout(int timeoutMs);
    static int sendingWindow(int timeoutMs) { return effectiveTimeout(timeoutMs) - kListenOnlyMs; }
};

// One one-touch provisioning run: hands the network's name and password to a module in its set-up mode
// by the lengths of UDP datagrams, and collects the modules' replies.
//
// Where it sends is read from the settings when the task is made: "provisioning/target" (an address,
// or "multicast" for the rotating 234.N.N.N groups), "provisioning/port", "provisioning/replyPort"
// and "provisioning/localAddress" (the phone's IPv4 address the module answers to; empty: the first
// IPv4 address of an interface that is up, other than loopback).
//
// The password stays inside the task: it is never logged, and its bytes are wiped when the task goes.
class ProvisioningTask
{
public:
    // The hidden flag is kept for the callers' sake: the name is always sent, which finds hidden
    // networks and visible ones alike.
    ProvisioningTask(const QString &apSsid, const QString &apBssid, const QString &apPassword, bool isSsidHidden,
        int timeoutMillisecond);
    ~ProvisioningTask();

    ProvisioningTask(const ProvisioningTask &) = delete;
    ProvisioningTask &operator=(const ProvisioningTask &) = delete;

    // Blocks the calling thread until expectTaskResultCount modules have answered (0 or less: until the
    // time-out), the time-out has passed or the task was interrupted. Never empty: without any answer
    // it holds one result that did not succeed (cancelled when interrupted). A task runs once; a
    // second call returns such a result at once.
    QList<ProvisioningResult> executeForResults(int expectTaskResultCount);

    // From any thread: the run stops sending and returns at once; before it starts, it never sends.
    void interrupt();
    bool isCancelled() const { return m_cancelled.load(); }

    // What the run sends: the input of the encoding (tests compare it with a decoder's findings).
    const ProvisioningCodec::Input &input() const { return m_input; }
    QString targetAddress() const { return m_target; }
    quint16 targetPort() const { return m_port; }
    quint16 replyPort() const { return m_replyPort; }

private:
    // Waits until the deadline (nanoseconds on the run's clock) or an interrupt; false when interrupted.
    bool pauseUntil(const QElapsedTimer &clock, qint64 deadlineNs);

    ProvisioningCodec::Input m_input;
    bool m_bssidKnown = false;
    int m_timeout;
    QString m_target;
    bool m_multicast = false;
    quint16 m_port;
    quint16 m_replyPort;

    std::atomic<bool> m_cancelled {false};
    std::atomic<bool> m_executed {false};
    QMutex m_mutex;
    QWaitCondition m_wake;
};
