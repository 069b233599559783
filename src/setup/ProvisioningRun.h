#pragma once

#include "platform/ProvisioningTask.h"

#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

class QObject;

// One provisioning attempt on a worker of the global thread pool: the task is made there, under the
// lock, and run for one result. cancel() takes the same lock, so a cancel either finds the task and
// interrupts it or marks the attempt so that the worker makes no task at all: an attempt that was
// cancelled before its worker got going sends nothing.
//
// The worker keeps the attempt alive through a shared pointer, never the screen that started it; the
// result comes back on the main thread, to the callback only while its context object lives.
class ProvisioningRun
{
public:
    struct Request
    {
        QString ssid;
        QString bssid;
        QString password;
        int timeoutMs = 75000;
    };
    using Finished = std::function<void(const QList<ProvisioningResult> &)>;

    static std::shared_ptr<ProvisioningRun> start(const Request &request, QObject *context, Finished finished);

    void cancel();
    bool isCancelled() const;

private:
    explicit ProvisioningRun(const Request &request);
    QList<ProvisioningResult> executeForResults();

    mutable QMutex m_condition;
    bool m_cancelled = false;
    std::unique_ptr<ProvisioningTask> m_provisioningTask;
    Request m_request;
};
