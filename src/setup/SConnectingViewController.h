#pragma once

#include "core/model/ModelTypes.h"
#include "platform/ProvisioningTask.h"
#include "platform/RefusalLog.h"
#include "platform/UdpSocket.h"
#include "setup/WizardValueScreen.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class ImageView;
class Label;
class MachineBinder;
class ProvisioningRun;
class ProvisioningWatchdog;

// The provisioning and binding screen: it hands the home network's name and password to a purifier in
// its set-up mode by one-touch provisioning, listens on the app's UDP port for the purifier's progress
// ("P107") and its join announcement ("P106"), acknowledges the announcement with five "P002" packets,
// binds the announced purifier to the app and goes home; a watchdog that expires without any reply
// leads to the retry screen, the third time in a row to the failure screen. The provisioning task's own
// result decides nothing: the purifier's announcement alone does.
//
// Everything that can outlive it (the watchdog's expiry, the worker's result, the acknowledgements and
// the bind retries still to come, a bind reply in flight) is bound to it and dropped once it has left.
class SConnectingViewController : public WizardValueScreen
{
    Q_OBJECT

public:
    SConnectingViewController();
    ~SConnectingViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backClick() override;

    void applicationWillResignActive();
    void applicationDidBecomeActive();

    void startConnect();
    void cancel();

    void startTimer();
    void stopTimer();
    void timerHandler();

    void startUdpServer();
    // The socket's datagram callback: every datagram is handled.
    bool didReceiveData(const QByteArray &data, const QString &host, quint16 port);
    void sendMsg();

    void oneKeyReusltHandler();
    void startBindMachineAction(const QString &machineId);
    void bindSuccess(const MachinePtr &machine);

    void jumpRetryController();
    void jumpFailController();
    void jumpMainViewController();
    void resetConnect();

    void initView();
    void startAnimation();
    void stopAnimation();

    // What the screen holds, for the suites.
    std::optional<QString> mid() const { return m_mid; }
    std::optional<QString> updateMsg() const { return m_updateMsg; }
    int status() const { return m_status; }
    int bindCount() const { return m_bindCount; }
    int count() const { return m_count; }
    int receiveIndex() const { return m_receiveIndex; }
    int connectIndex() const { return m_connectIndex; }
    bool isListening() const { return m_socket != nullptr; }
    bool isWatchdogArmed() const;
    ImageView *imageView() const { return m_imageView; }
    Label *label1() const { return m_label1; }

    static constexpr int kProvisioningTimeoutMs = 75000;
    static constexpr double kWatchdogSeconds = 60.0;
    static constexpr double kAckIntervalSeconds = 0.2;
    static constexpr double kBindRetrySeconds = 2.0;
    static constexpr int kMostBindRefusals = 10;

private:
    void provisioningFinished(const QList<ProvisioningResult> &results);
    void bindFailed(int code, const QString &machineId);
    void observeApplication(bool observe);
    void closeSocket();
    void toast(const QString &text);

    ImageView *m_imageView = nullptr;
    Label *m_label1 = nullptr;
    std::optional<QString> m_mid;
    std::optional<QString> m_updateMsg;
    int m_status = 0;
    int m_bindCount = 0;
    int m_count = 0;
    int m_receiveIndex = 0;
    int m_connectIndex = 0;
    std::shared_ptr<ProvisioningRun> m_provisioningRun;
    QPointer<UdpSocket> m_socket;
    // Datagrams that are no reply: a flood of them must not flood the log.
    RefusalLog *m_refused = new RefusalLog(QStringLiteral("set-up datagrams"), this);
    ProvisioningWatchdog *m_sendTimer = nullptr;
    MachineBinder *m_binder = nullptr;
    int m_index = 0;
    // Bumped to cancel every pending acknowledgement, and every pending bind retry.
    quint64 m_sendGeneration = 0;
    quint64 m_bindGeneration = 0;
    // Set once the screen has left (resetConnect): nothing it started may act after that.
    bool m_left = false;
    QList<QMetaObject::Connection> m_observers;
};
