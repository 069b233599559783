/*
 * Hands the Wi-Fi name and password to a ProvisioningRun and waits for a purifier to report its id
 * in a UDP datagram. The datagram decides the outcome; the run's own result only resets the
 * button, sets a flag and is logged. onDatagram() accepts an id only while m_isBindMachine is set,
 * then stops the deadline and the run before saving. If the deadline fires first,
 * onConnectFinish() cancels the run and closes the socket, and the next submit opens a new one.
 */
#include "setup/AddMachineViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"
#include "platform/UdpSocket.h"
#include "setup/LocalSave.h"
#include "setup/ProvisioningRun.h"
#include "setup/SetupLayout.h"
#include "setup/SetupOverlay.h"
#include "setup/SetupPacket.h"
#include "setup/WizardFlow.h"

#include "ui_AddMachineViewController.h"

// The constructor passes this same interface name to ViewController, which loads the view by it,
// so the two must change together.
REGISTER_INTERFACE_FILE("AddMachineViewController", Ui::AddMachineViewController)
REGISTER_SCENE("MainStoryboard", "AddMachineViewController", AddMachineViewController)

namespace {
const QString kShortPassword = QStringLiteral("wifi密码不能为空活小于8位");
const QString kConnecting = QStringLiteral("正在连接，请稍等...");
const QString kFailed = QStringLiteral("连接失败，请重新连接");
} // namespace

AddMachineViewController::AddMachineViewController(QObject *parent)
    : ViewController(QStringLiteral("AddMachineViewController"), parent)
{
    // One timeout per attempt: starting the timer again while it runs begins the wait anew.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &AddMachineViewController::onConnectFinish);
}

AddMachineViewController::~AddMachineViewController()
{
    cancel();
}

void AddMachineViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_isBindMachine = m_isConfirmState = m_isCanceled = m_isSucc = m_isFinish = false;
    setTitle(L(QStringLiteral("title_one_key_connect")));
    AppDelegate::GetAppDelegate()->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    // These strings are object names in the interface, and the pointers are used straight away, so
    // a rename there has to be made here too.
    m_prompt1 = outlet<Label>(view(), "prompt1");
    m_prompt2 = outlet<Label>(view(), "prompt2");
    m_prompt3 = outlet<Label>(view(), "prompt3");
    m_connectBtn = outlet<Button>(view(), "connectBtn");
    m_wifiLabel = outlet<Label>(view(), "wifiLabel");
    m_passwordTextField = outlet<TextField>(view(), "passwordTextField");
    m_passwordTextField->setSecureTextEntry(true);
    SetupLayout::drawAsField(m_passwordTextField);
    connect(m_connectBtn, &Button::touchUpInside, this, &AddMachineViewController::onSubmitListener);
    connect(outlet<Button>(view(), "changeWifiBtn"), &Button::touchUpInside, this,
        &AddMachineViewController::onChangeWifiListener);
    // An unknown network leaves the label empty. The text is more than display: sendBroadcast()
    // passes it on as the SSID.
    m_wifiLabel->setText(AppTools::getWifiName().value_or(QString()));
    for (Label *prompt : {m_prompt1, m_prompt2, m_prompt3})
        prompt->setTextColor(kPromptColor);
    enableConfirmBtn();
}

void AddMachineViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    startUdpServer();
}

// Listening lasts from did-appear to did-disappear, so the port is free while another screen is
// shown, and coming back binds it again.
void AddMachineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    closeSocket();
}

void AddMachineViewController::startUdpServer()
{
    // Any earlier socket has to let go of the port before the new one binds to it.
    closeSocket();
    m_socket = new UdpSocket(this);
    QString error;
    // The two steps are short-circuited, so the logged error belongs to the first that failed. A
    // failure here does not end the method; receiving is still tried.
    if (!m_socket->bindToPort(quint16(Settings::integer(QStringLiteral("udp/port"), 2525)), &error)
        || !m_socket->enableBroadcast(true, &error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    if (!m_socket->beginReceiving(&error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    connect(m_socket, &UdpSocket::didReceiveData, this, &AddMachineViewController::onDatagram);
    Log::write(QStringLiteral("start udp server"));
}

void AddMachineViewController::closeSocket()
{
    if (!m_socket)
        return;
    // close() acts at once, while deleteLater() keeps the object alive in case one of its own
    // signals is still being handled. Clearing the pointer makes a second call harmless and tells
    // onSubmitListener() to open a new listener.
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void AddMachineViewController::onSubmitListener()
{
    const QString password = m_passwordTextField->text();
    // Refused before any state changes, so a password that is too short leaves the flags, the run
    // and the deadline as they were.
    if (password.size() < kMinimumPassword) {
        SetupOverlay::showError(view(), kShortPassword, kErrorSeconds);
        return;
    }
    // Set before the listener and the run start, so that even the quickest answer finds
    // onDatagram() ready to take it.
    m_isBindMachine = true;
    m_isSucc = false;
    SetupOverlay::showProgress(view(), kConnecting);
    Log::write(QStringLiteral("one-key attempt on network %1").arg(m_wifiLabel->text()));
    // A failed attempt closed the listener: a new one must hear its purifier.
    if (!m_socket)
        startUdpServer();
    sendBroadcast();
    m_passwordTextField->resignFirstResponder();
    m_deadline.start(TimeSource::seconds(kDeadlineSeconds));
}

void AddMachineViewController::sendBroadcast()
{
    // The one button both starts and cancels, and m_isConfirmState tells which. When it is unset,
    // the run is cancelled and nothing new is sent.
    if (!m_isConfirmState) {
        m_isCanceled = true;
        enableConfirmBtn();
        Log::write(QStringLiteral("do cancel action..."));
        cancel();
        return;
    }
    enableCancelBtn();
    Log::write(QStringLiteral("do confirm action..."));
    m_isCanceled = false;
    m_isFinish = false;
    // The network's name and BSSID are read together, now: the phone may have changed networks
    // since the app started.
    const QString ssid = m_wifiLabel->text();
    const QString bssid = AppDelegate::fetchBssid();
    // Multiplied before the cast, so a fraction of a second would survive: 2.5 s gives 2500, not
    // 2000.
    const int timeoutMs = int(kDeadlineSeconds * 1000);
    Log::write(QStringLiteral("do the execute work..."));
    QPointer<AddMachineViewController> self = this;
    m_run = ProvisioningRun::start({ssid, bssid, m_passwordTextField->text(), timeoutMs}, this,
        [self](const QList<ProvisioningResult> &results) {
            self->enableConfirmBtn();
            self->m_isFinish = true;
            // first() needs a non-empty list, hence the order of the tests; no results count as a
            // failure. The value goes to the log only.
            const bool success = !results.isEmpty() && results.first().isSuc;
            Log::write(QStringLiteral("#########this execute finish!!!!!!=%1").arg(success ? 1 : 0));
        });
}

// Does nothing before the first run. The deadline, the socket and m_isBindMachine are left alone,
// so each caller settles those itself.
void AddMachineViewController::cancel()
{
    if (m_run)
        m_run->cancel();
}

void AddMachineViewController::onDatagram(const QByteArray &data, const QString &host, quint16 port)
{
    const std::optional<QString> text = SetupPacket::text(data);
    // An id implies readable text, which is why the code below uses the id without testing the
    // text again.
    const std::optional<QString> id = text ? SetupPacket::joinedMachineId(*text) : std::nullopt;
    const bool taken = id && m_isBindMachine;
    // Only datagrams that are not taken ask m_refused, so an accepted answer never depends on it.
    // Those it does not admit leave no log line.
    if (!taken && !m_refused->admit()) {
        m_isSucc = false;
        return;
    }
    // Data that SetupPacket cannot read as text is still shown, decoded as UTF-8.
    const QString shown = Log::excerpt(text.value_or(QString::fromUtf8(data)));
    Log::write(QStringLiteral("received data: %1 || host:%2 || port:%3").arg(shown, host).arg(port));
    if (taken) {
        m_isSucc = true;
        // The deadline is stopped before saving, so that no failure message can follow a success.
        m_deadline.stop();
        cancel();
        SetupOverlay::hideProgress(view());
        // Cleared before the save, so that a repeated report is not stored twice: if the same id
        // arrives two times, the first is saved and the second is no longer taken.
        m_isBindMachine = false;
        Log::write(QStringLiteral("绑定机器 ==> %1 ==> %2").arg(shown, *id));
        saveBindMachine(*id);
        return;
    }
    m_isSucc = false;
    Log::write(QStringLiteral("####NNNNNNNNNNNN#####=%1").arg(m_isFinish ? 1 : 0));
}

void AddMachineViewController::onConnectFinish()
{
    if (m_isSucc)
        return;
    cancel();
    // A late answer to the failed attempt is no longer heard, and the next submit sees no socket
    // and starts a listener.
    closeSocket();
    m_isSucc = false;
    SetupOverlay::showError(view(), kFailed, kErrorSeconds);
    m_isBindMachine = false;
}

void AddMachineViewController::saveBindMachine(const QString &machineId)
{
    LocalSave::storeAndGoHome(this, machineId);
}

void AddMachineViewController::jumpMainViewController()
{
    ScreenMoves::goHome(this);
}

void AddMachineViewController::backClick()
{
    // Outside a navigation controller there is nothing to pop, and the back button does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void AddMachineViewController::menuClick()
{
    WizardFlow::pushScreen(this, QStringLiteral("MenuViewController"));
}

void AddMachineViewController::onChangeWifiListener()
{
    Log::write(QStringLiteral("更换WIFI"));
}
