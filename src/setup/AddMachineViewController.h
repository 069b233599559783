#pragma once

#include "platform/RefusalLog.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QTimer>
#include <memory>

class Button;
class Label;
class ProvisioningRun;
class TextField;
#include "platform/UdpSocket.h"

// The older one-key page: the phone's current Wi-Fi network and its password are handed to a
// purifier in its set-up mode by one-touch provisioning, while the page listens on the set-up UDP
// port for the purifier's "P106" from the home network. The purifier it hears is stored in the local
// list (the cloud is not told) and the device list shown; without one within 60 s the attempt fails.
class AddMachineViewController : public ViewController
{
    Q_OBJECT

public:
    explicit AddMachineViewController(QObject *parent = nullptr);
    // A run still going stops with the page.
    ~AddMachineViewController() override;

    static constexpr double kDeadlineSeconds = 60.0;
    static constexpr double kErrorSeconds = 1.0;
    static constexpr int kMinimumPassword = 8;
    static inline const QColor kPromptColor = QColor(237, 143, 37);

    Label *prompt1() const { return m_prompt1; }
    Label *prompt2() const { return m_prompt2; }
    Label *prompt3() const { return m_prompt3; }
    Button *connectBtn() const { return m_connectBtn; }
    Label *wifiLabel() const { return m_wifiLabel; }
    TextField *passwordTextField() const { return m_passwordTextField; }
    bool isBindMachine() const { return m_isBindMachine; }
    bool isConfirmState() const { return m_isConfirmState; }
    bool isCanceled() const { return m_isCanceled; }
    bool isSucc() const { return m_isSucc; }
    bool isFinish() const { return m_isFinish; }
    bool isListening() const { return m_socket != nullptr; }
    bool isDeadlinePending() const { return m_deadline.isActive(); }

    void sendBroadcast();
    void enableConfirmBtn() { m_isConfirmState = true; }
    void enableCancelBtn() { m_isConfirmState = false; }
    void cancel();
    void startUdpServer();
    Q_INVOKABLE void backClick();
    void menuClick();
    void onChangeWifiListener();
    void onSubmitListener();
    void onConnectFinish();
    void saveBindMachine(const QString &machineId);
    void jumpMainViewController();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void onDatagram(const QByteArray &data, const QString &host, quint16 port);
    void closeSocket();

    Label *m_prompt1 = nullptr;
    Label *m_prompt2 = nullptr;
    Label *m_prompt3 = nullptr;
    Button *m_connectBtn = nullptr;
    Label *m_wifiLabel = nullptr;
    TextField *m_passwordTextField = nullptr;
    QPointer<UdpSocket> m_socket;
    // Datagrams that are no reply: a flood of them must not flood the log.
    RefusalLog *m_refused = new RefusalLog(QStringLiteral("set-up datagrams"), this);
    std::shared_ptr<ProvisioningRun> m_run;
    QTimer m_deadline;
    bool m_isBindMachine = false;
    bool m_isConfirmState = false;
    bool m_isCanceled = false;
    bool m_isSucc = false;
    bool m_isFinish = false;
};
