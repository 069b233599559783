/*
 * Sends the home network's account to the purifier and follows it, stage by stage, until it is
 * bound or given up. The commit button moves m_stage from Form to AwaitingAnswer; the access-point
 * answer in onMachineResult stores the purifier and moves on to AwaitingJoin; the matching
 * datagram in onUdpResult leads to Binding, where the bind is retried until Done. One timer,
 * m_deadline, guards whichever wait is current, and m_stage decides what its end means. Callbacks
 * therefore check m_stage before acting, and a new wait has to set both the stage and the
 * deadline.
 */
#include "setup/MachineConfigViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/link/SocketResultDelegate.h"
#include "core/link/UDPManager.h"
#include "core/protocol/CommandData.h"
#include "core/protocol/CommandService.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Button.h"
#include "platform/InterfaceFile.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/TextEncoding.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"
#include "setup/MachineBinder.h"
#include "setup/SetupLayout.h"
#include "setup/SetupOverlay.h"
#include "setup/SetupPacket.h"
#include "setup/ValueText.h"

#include "ui_MachineConfigViewController.h"

#include <QTimer>

REGISTER_INTERFACE_FILE("MachineConfigViewController", Ui::MachineConfigViewController)
REGISTER_SCENE("MainStoryboard", "MachineConfigViewController", MachineConfigViewController)

namespace {

const QString kSubmitting = QStringLiteral("Submit network configuration to device…");
const QString kEmptySsid = QStringLiteral("SSID can't be empty");
const QString kNotConnected
    = QStringLiteral("Device not connected. Please go back and connect to the device again.");
const QString kCannotSend = QStringLiteral("The network name or password cannot be sent to the device.");
const QString kNoAnswer = QStringLiteral("The device did not answer. Please try again.");
const QString kLinkLost = QStringLiteral("Connection to the device was lost. Please try again.");
const QString kBinding = QStringLiteral("正在绑定空气净化器,该操作需要一定的时间,请稍候..");
const QString kNotBoundYet = QStringLiteral("净化器已添加到列表,暂未绑定成功");

} // namespace

MachineConfigViewController::MachineConfigViewController(QObject *parent)
    : BaseViewController(QStringLiteral("MachineConfigViewController"), parent)
{
    m_binder = new MachineBinder(this);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &MachineConfigViewController::deadlinePassed);
}

void MachineConfigViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("Config Network"));
    m_sendWifiFinished = false;
    AppDelegate::GetAppDelegate()->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    view()->setBackgroundColor(QColor(245, 247, 248));
    m_view1 = outlet<View>(view(), "view1");
    m_fieldUsername = outlet<TextField>(view(), "fieldUsername");
    m_fieldPassword = outlet<TextField>(view(), "fieldPassword");
    m_fieldPassword->setSecureTextEntry(true);
    SetupLayout::drawAsField(m_fieldUsername);
    SetupLayout::drawAsField(m_fieldPassword);
    m_commitButton = outlet<Button>(view(), "commitButton");
    connect(m_commitButton, &Button::touchUpInside, this, &MachineConfigViewController::onCommitButtonClick);
    setIphoneCompatible();
    // saveWifi was given the name first and the password second; a shorter list is ignored, as
    // at(1) would be out of range.
    if (const std::optional<QStringList> wifi = AppTools::getWifi(); wifi && wifi->size() >= 2) {
        m_fieldUsername->setText(wifi->at(0));
        m_fieldPassword->setText(wifi->at(1));
    }
}

void MachineConfigViewController::viewWillAppear(bool animated)
{
    // The purifier's join announcement comes over UDP: the page opens the shared listener before
    // the base makes the page its listener.
    AppDelegate *app = AppDelegate::GetAppDelegate();
    UDPManager *udp = UDPManager::shared();
    if (!udp->isBound())
        udp->connectUdpSocket();
    app->setUdpSocketManager(udp);
    BaseViewController::viewWillAppear(animated);
}

// The listener is detached before the socket closes, so the closing itself is not reported to this
// page. Clearing the app's pointer keeps a later call from closing the shared socket again.
void MachineConfigViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (UDPManager *udp = app->udpSocketManager()) {
        udp->setSocketUdpDelegate(nullptr);
        udp->closeUdpSocket();
    }
    app->setUdpSocketManager(nullptr);
}

// Systems before 7.0 keep the frame from the interface file. A 640 x 1136 mode is 568 points high
// at two pixels a point, 88 more than the 480 of a 640 x 960 screen, and the two heights here
// differ by the same 88 (502 - 414); an unknown mode gets the smaller one.
void MachineConfigViewController::setIphoneCompatible()
{
    if (MainScreen::systemVersionNumber() < 7.0)
        return;
    const std::optional<QSize> mode = MainScreen::currentMode();
    m_view1->setFrame(QRectF(0, 0, 320, mode && *mode == QSize(640, 1136) ? 502 : 414));
}

void MachineConfigViewController::backClick()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void MachineConfigViewController::finish()
{
    backClick();
}

// Puts up the text and nothing more; the request itself starts in bindJoined.
void MachineConfigViewController::bindMachine()
{
    SetupOverlay::showProgress(view(), kBinding);
}

void MachineConfigViewController::onCommitButtonClick()
{
    // A second press during a wait would send the account again and restart the deadline; after
    // the confirmation the page takes no further account.
    if (m_sendWifiFinished || m_stage != Stage::Form)
        return;
    const QString name = m_fieldUsername->text();
    if (name.isEmpty()) {
        SetupOverlay::showError(view(), kEmptySsid, kErrorSeconds);
        return;
    }
    const QString password = m_fieldPassword->text();
    // A packet that cannot go out must not leave the user waiting for an answer behind the overlay.
    const std::optional<QString> packet = CommandService::test_buildWifiAccountData(name, password);
    if (!packet || !TextEncoding::encodeLatin1(*packet)) {
        Log::warn(QStringLiteral("wifi account not sendable (name %1 characters)").arg(name.size()));
        SetupOverlay::showError(view(), kCannotSend, kErrorSeconds);
        return;
    }
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // A reconnect is asked for, but the packet is not kept for it: the stage stays Form, so the
    // user presses the button again once connected.
    if (!app->isMachineConnected()) {
        Log::warn(QStringLiteral("access point link down: account not sent"));
        SetupOverlay::showError(view(), kNotConnected, kErrorSeconds);
        app->connectMachineSocket();
        return;
    }
    // Saved before the purifier has answered, so the fields are filled in again even after a
    // failed attempt.
    AppTools::saveWifi(name, password);
    SetupOverlay::showProgress(view(), kSubmitting);
    // Stage and deadline are set before the send, so that an answer or a link error reported
    // during it already counts; when the send is refused, fail() undoes both.
    m_stage = Stage::AwaitingAnswer;
    armDeadline(kAnswerSeconds);
    if (!app->sendMachineString(*packet))
        fail(kNotConnected);
}

// The account stage ends here whether or not the confirmation went out: the flag is set without
// waiting for VALUE_MSG_SENT, and the purifier is stored straight away.
void MachineConfigViewController::sendConfirm()
{
    AppDelegate::GetAppDelegate()->sendMachineString(
        CommandService::test_buildWifiAccountConfirmData(), kConfirmTag);
    m_sendWifiFinished = true;
    saveBindMachine();
}

void MachineConfigViewController::saveBindMachine()
{
    Log::write(QStringLiteral("machine = %1").arg(m_machineId));
    addMachineToLocal(m_machineId);
    AppTools::saveOperationMachine(m_machineId);
    // Stored; now the purifier leaves its access point for the home network and says so over UDP,
    // and what the user waits for is its binding.
    m_stage = Stage::AwaitingJoin;
    SetupOverlay::hideProgress(view());
    SetupOverlay::showProgress(view(), kBinding);
    armDeadline(kJoinSeconds);
}

void MachineConfigViewController::addMachineToLocal(const QString &machineUUID)
{
    AppTools::appendMachineIdToLocal(machineUUID);
    Log::write(QStringLiteral("localMachines = %1 entries").arg(AppTools::getMachineToLocal()->size()));
}

// Done comes first: a retry timer that bindJoined left pending then finds the page no longer
// Binding and starts nothing.
void MachineConfigViewController::jumpMainViewController()
{
    m_stage = Stage::Done;
    m_deadline.stop();
    // A bind still in flight is given up: its overlay must not stay on the page under the list, nor
    // its late answer take the user home a second time.
    m_binder->cancel();
    SetupOverlay::hideProgress(view());
    ScreenMoves::goHome(this);
}

void MachineConfigViewController::goHomeNotBound()
{
    // The list has to be up first, because the toast is placed on the controller presented over
    // the root. Of its 3 seconds, the 1 second fade leaves about 2 to read it.
    jumpMainViewController();
    // The list that now covers the page is where the user finds the purifier; it says why the
    // purifier is there without being bound. The toast outlasts the list's fade.
    ViewController *home = rootContainer()->presentedViewController();
    if (AppDelegate *app = AppDelegate::GetAppDelegate(); app && home)
        app->showProgressWithText(home->view(), kNotBoundYet, kNotBoundSeconds);
}

// Going back to Form makes the commit button work again, with the text still in the fields.
void MachineConfigViewController::fail(const QString &text)
{
    m_deadline.stop();
    m_stage = Stage::Form;
    SetupOverlay::showError(view(), text, kErrorSeconds);
}

// Starting a running QTimer restarts it, so a new wait replaces the previous limit: up to 30 s for
// the answer, then 60 s for the join, then 60 s for the binding, 150 s at the longest.
void MachineConfigViewController::armDeadline(double seconds)
{
    m_deadline.start(TimeSource::seconds(seconds));
}

void MachineConfigViewController::deadlinePassed()
{
    switch (m_stage) {
    case Stage::AwaitingAnswer:
        Log::warn(QStringLiteral("no answer from the access point"));
        fail(kNoAnswer);
        break;
    case Stage::AwaitingJoin:
    case Stage::Binding:
        Log::warn(QStringLiteral("not bound in time: back to the list"));
        goHomeNotBound();
        break;
    case Stage::Form:
    case Stage::Done:
        break;
    }
}

void MachineConfigViewController::onMachineResult(int type, const QVariantMap &value)
{
    const QString text = value.value(QStringLiteral("data")).toString();
    const std::optional<SetupPacket::AccessPointAnswer> answer
        = type == VALUE_MSG_RECEIVER ? SetupPacket::accessPointAnswer(text) : std::nullopt;
    // An answer without a purifier id is refused like any other stray message, so that a flood of
    // them is counted, not logged one by one.
    const bool awaited = answer && answer->machineId && m_stage == Stage::AwaitingAnswer;
    // The awaited answer passes without asking m_refused; other received messages must be
    // admitted, or they end here unlogged. Link events are not counted.
    if (type == VALUE_MSG_RECEIVER && !awaited && !m_refused->admit())
        return;
    Log::write(QStringLiteral("onMachineResult = %1").arg(valueText(value)));
    switch (type) {
    case VALUE_MSG_RECEIVER: {
        Log::write(QStringLiteral("VALUE_MSG_RECEIVER = %1").arg(Log::excerpt(text)));
        const CommandData packet(text);
        Log::write(
            QStringLiteral("controlCMDType = %1,%2")
                .arg(packet.controlCMDType.value_or(QString()), packet.controlCMD.value_or(QString())));
        if (!answer)
            break;
        if (m_stage != Stage::AwaitingAnswer) {
            Log::write(QStringLiteral("P101 again: already answered"));
            break;
        }
        if (!answer->machineId) {
            Log::warn(QStringLiteral("P101 without a purifier id refused"));
            break;
        }
        // Set before sendConfirm, which stores this id through saveBindMachine; onUdpResult later
        // compares the join announcement with it.
        m_machineId = *answer->machineId;
        sendConfirm();
        break;
    }
    case VALUE_MSG_SENT:
        if (value.value(QStringLiteral("data")).toInt() == kConfirmTag)
            m_sendWifiFinished = true;
        break;
    case VALUE_MSG_CONNECTED:
        Log::write(QStringLiteral("VALUE_MSG_CONNECTED"));
        break;
    case VALUE_MSG_ERROR:
    case VALUE_MSG_CLOSE:
        Log::write(
            type == VALUE_MSG_ERROR ? QStringLiteral("VALUE_MSG_ERROR") : QStringLiteral("VALUE_MSG_CLOSE"));
        // Once the purifier has its account it drops its access point: that close is expected.
        if (m_stage == Stage::AwaitingAnswer)
            fail(kLinkLost);
        break;
    default:
        break;
    }
}

void MachineConfigViewController::onUdpResult(int type, const QVariantMap &value)
{
    Q_UNUSED(type)
    const QString text = value.value(QStringLiteral("data")).toString();
    const std::optional<QString> id = SetupPacket::joinedMachineId(text);
    // Just the first 12 characters have to agree, so "ABCDEF012345" is matched by
    // "ABCDEF012345-7"; a shorter id is compared whole. The first match ends AwaitingJoin, so
    // repeated announcements are ignored while the bind runs.
    if (!id || m_stage != Stage::AwaitingJoin || id->left(12) != m_machineId.left(12)) {
        if (m_refused->admit())
            Log::write(QStringLiteral("udp datagram ignored"));
        return;
    }
    Log::write(QStringLiteral("收到P101信息 ＝>%1").arg(*id));
    m_machineId = *id;
    // Armed here and not in bindJoined: the retries share this one 60 s limit, and with 5 s
    // between them at most about a dozen fit.
    armDeadline(kJoinSeconds);
    bindJoined();
}

void MachineConfigViewController::bindJoined()
{
    m_stage = Stage::Binding;
    // The binder shows an overlay of its own while a request runs; leaving the page's up would
    // show two.
    SetupOverlay::hideProgress(view());
    MachineBinder::Policy policy;
    policy.location = MachineBinder::cityLocation();
    policy.onBound = [this](const MachinePtr &machine) {
        m_stage = Stage::Done;
        m_deadline.stop();
        MachineBinder::succeed(this, machine);
    };
    // The cloud may not know yet that the purifier is online: try again until the deadline, the
    // page's binding overlay up in between.
    const auto again = [this] {
        if (m_stage != Stage::Binding)
            return;
        // On a mismatch this runs while the binder's overlay is still up; the binder then hides
        // its own, and the page's stays.
        SetupOverlay::showProgress(view(), kBinding);
        // Only while the page still waits: gone home (not bound in time), it binds no more.
        QTimer::singleShot(TimeSource::seconds(kBindRetrySeconds), this, [this] {
            if (m_stage == Stage::Binding)
                bindJoined();
        });
    };
    policy.onMismatch = again;
    policy.onError = [again](int code, const std::optional<QString> &message) {
        Log::warn(
            QStringLiteral("OnError = %1 (%2)").arg(Log::excerpt(message.value_or(QString()))).arg(code));
        again();
    };
    // No callback follows a false return, for instance when the app id is empty, so without this
    // the page would sit waiting for the deadline.
    if (!m_binder->startBindMachineAction(m_machineId, policy))
        goHomeNotBound();
}
