/*
 * Runs one provisioning task on Qt's global thread pool and passes its outcome to the page's
 * callback. The run and its worker hold the same Shared block through a shared pointer, so the
 * lock, the flag and the task stay valid for the worker when the run is destroyed first.
 */
#include "setup/OneTouchRun.h"

#include "platform/ProvisioningTask.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>

OneTouchRun::OneTouchRun(QObject *page)
    : QObject(page)
    , m_shared(std::make_shared<Shared>())
{ }

OneTouchRun::~OneTouchRun()
{
    cancel();
}

OneTouchRun *OneTouchRun::start(QObject *page, const QString &ssid, const QString &bssid, const QString &password,
    int timeoutMs, Finished finished)
{
    auto *run = new OneTouchRun(page);
    std::shared_ptr<Shared> shared = run->m_shared;
    QPointer<OneTouchRun> guard = run;
    QThreadPool::globalInstance()->start([shared, guard, ssid, bssid, password, timeoutMs, finished] {
        std::shared_ptr<ProvisioningTask> task;
        {
            QMutexLocker locked(&shared->lock);
            if (!shared->cancelled) {
                task = std::make_shared<ProvisioningTask>(ssid, bssid, password, false, timeoutMs);
                shared->task = task;
            }
        }
        // A run cancelled before it had a task still reports, with false.
        bool success = false;
        if (task) {
            const QList<ProvisioningResult> results = task->executeForResults(1);
            success = !results.isEmpty() && results.first().isSuc;
        }
        {
            // With the task out of the shared block, a late cancel() sets the flag but finds
            // nothing to interrupt.
            QMutexLocker locked(&shared->lock);
            shared->task.reset();
        }
        // The guard is tested inside the queued call, on the main thread, because the worker could
        // lose the run between test and callback.
        QMetaObject::invokeMethod(
            qApp,
            [guard, finished, success] {
                if (guard && finished)
                    finished(success);
            },
            Qt::QueuedConnection);
    });
    return run;
}

void OneTouchRun::cancel()
{
    QMutexLocker locked(&m_shared->lock);
    m_shared->cancelled = true;
    if (m_shared->task)
        m_shared->task->interrupt();
}

bool OneTouchRun::isCancelled() const
{
    QMutexLocker locked(&m_shared->lock);
    return m_shared->cancelled;
}
