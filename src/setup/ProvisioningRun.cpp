#include "setup/ProvisioningRun.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

ProvisioningRun::ProvisioningRun(const Request &request)
    : m_request(request)
{ }

std::shared_ptr<ProvisioningRun> ProvisioningRun::start(const Request &request, QObject *context, Finished finished)
{
    std::shared_ptr<ProvisioningRun> run(new ProvisioningRun(request));
    QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([run, receiver, finished] {
        const QList<ProvisioningResult> results = run->executeForResults();
        // Back on the main thread, where the receiver can be asked whether it still lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, finished, results] {
                if (receiver && finished)
                    finished(results);
            },
            Qt::QueuedConnection);
    });
    return run;
}

QList<ProvisioningResult> ProvisioningRun::executeForResults()
{
    ProvisioningTask *task = nullptr;
    {
        QMutexLocker lock(&m_condition);
        if (m_cancelled) {
            Log::write(QStringLiteral("provisioning cancelled before it started"));
            return {ProvisioningResult {false, true, {}, {}}};
        }
        m_provisioningTask = std::make_unique<ProvisioningTask>(
            m_request.ssid, m_request.bssid, m_request.password, true, m_request.timeoutMs);
        // The password now lives in the task alone.
        m_request.password.fill(QLatin1Char('\0'));
        m_request.password.clear();
        task = m_provisioningTask.get();
    }
    // The task stays until the attempt goes, which is after this returns: a cancel that comes while
    // it runs interrupts it, one that comes later finds it finished.
    return task->executeForResults(1);
}

void ProvisioningRun::cancel()
{
    QMutexLocker lock(&m_condition);
    m_cancelled = true;
    if (m_provisioningTask)
        m_provisioningTask->interrupt();
}

bool ProvisioningRun::isCancelled() const
{
    QMutexLocker lock(&m_condition);
    return m_cancelled;
}
