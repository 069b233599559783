#include "setup/ProvisioningWatchdog.h"

#include <QThread>
#include <QTimer>

ProvisioningWatchdog::ProvisioningWatchdog(QObject *parent)
    : QObject(parent)
{ }

ProvisioningWatchdog::~ProvisioningWatchdog()
{
    stop();
    // Every thread ends before the watchdog does, so none can post to it once it has gone.
    for (QThread *thread : std::as_const(m_threads)) {
        thread->quit();
        thread->wait();
        delete thread;
    }
}

void ProvisioningWatchdog::start(int milliseconds)
{
    stop();
    reap();
    m_armed = true;
    const quint64 generation = ++m_generation;
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("provisioning watchdog"));
    // The timer belongs to the thread's own loop, which ends once the timer has fired.
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(milliseconds);
    timer->moveToThread(thread);
    connect(thread, &QThread::started, timer, qOverload<>(&QTimer::start));
    connect(timer, &QTimer::timeout, timer, [this, thread, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { fired(generation); }, Qt::QueuedConnection);
        thread->quit();
    });
    connect(thread, &QThread::finished, timer, &QObject::deleteLater);
    m_threads.append(thread);
    thread->start();
}

void ProvisioningWatchdog::stop()
{
    if (!m_armed)
        return;
    m_armed = false;
    ++m_generation;
    // The thread of the stopped timer ends now; its timer never fires.
    if (!m_threads.isEmpty())
        m_threads.last()->quit();
}

void ProvisioningWatchdog::fired(quint64 generation)
{
    if (!m_armed || generation != m_generation)
        return;
    m_armed = false;
    Q_EMIT expired();
}

// Threads that have ended are let go as new ones start.
void ProvisioningWatchdog::reap()
{
    for (qsizetype i = m_threads.size() - 1; i >= 0; --i) {
        QThread *thread = m_threads.at(i);
        if (thread->isFinished()) {
            m_threads.removeAt(i);
            delete thread;
        }
    }
}
