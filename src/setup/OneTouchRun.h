#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ProvisioningTask;
struct ProvisioningResult;

// One provisioning run on a worker thread, for a page on the main thread. The page may cancel at any
// time, also before the worker has made its task: cancelling is a flag under the lock that the worker
// reads before and after it makes the task, so a cancelled run never sends. The finished report
// comes on the main thread, and only while the page that started the run exists.
class OneTouchRun : public QObject
{
    Q_OBJECT

public:
    using Finished = std::function<void(bool success)>;

    // The worker starts at once. The password stays in the run and its task; it is never logged.
    static OneTouchRun *start(QObject *page, const QString &ssid, const QString &bssid, const QString &password,
        int timeoutMs, Finished finished);
    ~OneTouchRun() override;

    // From the main thread; a run that has finished ignores it.
    void cancel();
    bool isCancelled() const;

private:
    struct Shared
    {
        QMutex lock;
        bool cancelled = false;
        std::shared_ptr<ProvisioningTask> task;
    };

    explicit OneTouchRun(QObject *page);
    std::shared_ptr<Shared> m_shared;
};
