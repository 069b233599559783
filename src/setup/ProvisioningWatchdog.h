#pragma once

#include <QList>
#include <QObject>

class QThread;

// The provisioning screen's one-shot watchdog. Each start runs its timer on a new thread of its own, with
// an event loop that holds nothing else, so no work of the main thread can hold it up; the expiry is
// reported on the owner's thread. A stopped watchdog never reports afterwards, whichever thread it
// fired on: an expiry that was already on its way is dropped.
class ProvisioningWatchdog : public QObject
{
    Q_OBJECT

public:
    explicit ProvisioningWatchdog(QObject *parent = nullptr);
    ~ProvisioningWatchdog() override;

    // Arms it for the interval (already scaled, in milliseconds); a running one is stopped first.
    void start(int milliseconds);
    void stop();
    bool isValid() const { return m_armed; }

Q_SIGNALS:
    void expired();

private:
    void fired(quint64 generation);
    void reap();

    bool m_armed = false;
    quint64 m_generation = 0;
    QList<QThread *> m_threads;
};
