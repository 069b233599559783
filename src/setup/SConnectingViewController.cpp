/*
 * Carries out one attempt to bring a purifier onto the Wi-Fi network and bind it. Loading the view
 * starts the animation, a watchdog, a UDP listener and a provisioning run. The purifier's
 * datagram, not the run's result, moves things on: its machine id is acknowledged by broadcast and
 * given to the binder. The outcome leads to the retry screen, the fail screen or the binder's
 * success path, each after resetConnect() has ended what is still pending. Two generation counters
 * and m_left make late timers and replies harmless to a screen that has moved on.
 */
#include "setup/SConnectingViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/UdpSocket.h"
#include "platform/View.h"
#include "setup/MachineBinder.h"
#include "setup/ProvisioningRun.h"
#include "setup/ProvisioningWatchdog.h"
#include "setup/SetupLayout.h"
#include "setup/SetupPacket.h"
#include "setup/WizardFlow.h"

#include <QTimer>

REGISTER_SCENE("MainStoryboard", "SConnectingViewController", SConnectingViewController)

namespace {

const QString kMessage = QStringLiteral("正在与沁澜宝空气净化器通信中...");
const QString kAckHeader = QStringLiteral("$0AM0000T000P002");
const QString kIdMismatch = QStringLiteral("绑定失败，请重试!错误码 【Id不一致】");
const QString kRefused12 = QStringLiteral("绑定失败，请重试!错误码 【12】");
const QString kRefusedOther = QStringLiteral("绑定失败，请重试!错误码 【未知】");

// The frames count down from 20 to 1, twenty in all. The second loop adds the zero by hand, since
// the picture names have two digits: after onekey_connecting_10 comes onekey_connecting_09.
QList<Image> connectingFrames()
{
    QList<Image> frames;
    for (int n = 20; n >= 10; --n)
        frames.append(Bundle::imageNamed(QStringLiteral("onekey_connecting_%1").arg(n)));
    for (int n = 9; n >= 1; --n)
        frames.append(Bundle::imageNamed(QStringLiteral("onekey_connecting_0%1").arg(n)));
    return frames;
}

} // namespace

SConnectingViewController::SConnectingViewController()
    : m_sendTimer(new ProvisioningWatchdog(this))
    , m_binder(new MachineBinder(this))
{
    connect(m_sendTimer, &ProvisioningWatchdog::expired, this, &SConnectingViewController::timerHandler);
}

// The worker holds its own pointer to the run, so the run would go on after the screen is gone
// unless it is cancelled here.
SConnectingViewController::~SConnectingViewController()
{
    observeApplication(false);
    if (m_provisioningRun)
        m_provisioningRun->cancel();
}

// The view is built before the attempt starts, because startAnimation() does nothing without the
// image view.
void SConnectingViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    m_status = 0;
    m_index = 0;
    initView();
    startConnect();
}

void SConnectingViewController::initView()
{
    observeApplication(true);
    const bool tall = SetupLayout::isTall();
    const qreal pictureY = tall ? 216.5 : 172.5;
    // The label is created at 0 only to be measured, then centred with its lower edge 20 above the
    // picture. With a height of 16 on a tall screen its top is 216.5 - 16 - 20 = 180.5.
    m_label1 = SetupLayout::addLabel(view(), kMessage, 13, SetupLayout::darkGrey(), 0);
    const QRectF measured = m_label1->frame();
    m_label1->setFrame(QRectF((SetupLayout::kDesignWidth - measured.width()) / 2,
        pictureY - measured.height() - 20, measured.width(), measured.height()));
    m_imageView = new ImageView(view());
    m_imageView->setFrame(QRectF(92.5, pictureY, 135, 135));
    m_imageView->show();
}

// Drops the old connections first in either case, so a second call with true does not make each
// signal arrive twice.
void SConnectingViewController::observeApplication(bool observe)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_observers))
        disconnect(connection);
    m_observers.clear();
    Application *application = Application::sharedApplication();
    if (!observe || !application)
        return;
    m_observers.append(connect(application, &Application::willResignActive, this,
        &SConnectingViewController::applicationWillResignActive));
    m_observers.append(connect(application, &Application::didBecomeActive, this,
        &SConnectingViewController::applicationDidBecomeActive));
}

void SConnectingViewController::startConnect()
{
    startAnimation();
    startTimer();
    // The listener is up before provisioning starts, so that an early announcement from the
    // purifier finds a socket.
    startUdpServer();
    // The network's name and BSSID are read together, now: the BSSID read at launch may belong to a
    // network the phone has left since.
    const QVariantMap network = AppDelegate::fetchNetInfo();
    // Stays empty when the phone is on another network; the run is started all the same.
    QString bssid;
    if (network.value(QStringLiteral("SSID")).toString() == ssid())
        bssid = network.value(QStringLiteral("BSSID")).toString();
    else
        Log::write(QStringLiteral("provisioning \"%1\" without a BSSID: the phone is not on it now").arg(ssid()));
    ProvisioningRun::Request request {ssid(), bssid, password(), kProvisioningTimeoutMs};
    m_provisioningRun = ProvisioningRun::start(request, this,
        [this](const QList<ProvisioningResult> &results) { provisioningFinished(results); });
}

void SConnectingViewController::provisioningFinished(const QList<ProvisioningResult> &results)
{
    // Only the purifier's announcement decides; the task's own result is read and let go.
    const bool cancelled = !results.isEmpty() && results.first().isCancelled;
    Log::write(QStringLiteral("provisioning ended (cancelled: %1)").arg(cancelled ? 1 : 0));
}

// May be called more than once for a run, as when the app goes to the background and
// resetConnect() follows on its return.
void SConnectingViewController::cancel()
{
    if (m_provisioningRun)
        m_provisioningRun->cancel();
}

void SConnectingViewController::startTimer()
{
    // The watchdog takes milliseconds that are already scaled, so the conversion belongs here.
    // Starting it again replaces an interval still running.
    m_sendTimer->start(TimeSource::seconds(kWatchdogSeconds));
}

void SConnectingViewController::stopTimer()
{
    m_sendTimer->stop();
}

bool SConnectingViewController::isWatchdogArmed() const
{
    return m_sendTimer->isValid();
}

// Handles an interval that passed without an announcement. If no progress text has come either, it
// counts as an unanswered attempt: a stored count of 0 or 1 becomes 1 or 2 and leads to the retry
// screen, while 2 becomes 3, is set back to 0 and leads to the fail screen.
void SConnectingViewController::timerHandler()
{
    if (m_left)
        return;
    if (m_updateMsg) {
        // A purifier is on its way: an announcement that has come is bound, otherwise the screen waits.
        if (m_status == 106)
            oneKeyReusltHandler();
        return;
    }
    stopTimer();
    m_connectIndex += 1;
    if (m_connectIndex > 2) {
        m_connectIndex = 0;
        jumpFailController();
    } else {
        jumpRetryController();
    }
    // The count is kept in the app delegate because the next attempt runs in a new screen, which
    // reads it in viewDidAppear().
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setConnectIndex(m_connectIndex);
}

// Errors from binding or enabling broadcast are logged and do not stop the attempt; the watchdog
// is already running and still limits it.
void SConnectingViewController::startUdpServer()
{
    m_socket = new UdpSocket(this);
    connect(m_socket, &UdpSocket::didReceiveData, this,
        [this](const QByteArray &data, const QString &host, quint16 port) { didReceiveData(data, host, port); });
    QString error;
    if (!m_socket->bindToPort(quint16(Settings::integer(QStringLiteral("udp/port"), 2525)), &error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    if (!m_socket->enableBroadcast(true, &error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    m_socket->beginReceiving(&error);
}

// Sorts one datagram by kind and keeps m_status in step: 106 for the first announcement, 107 for
// progress, 0 for anything else that is not from an app. It returns true on every path.
bool SConnectingViewController::didReceiveData(const QByteArray &data, const QString &host, quint16 port)
{
    Q_UNUSED(host);
    Q_UNUSED(port);
    // A datagram may still be delivered after the screen has left or closed its socket; it must
    // not start a binding then.
    if (m_left || !m_socket)
        return true;
    using Kind = SetupPacket::ProvisioningDatagram::Kind;
    const SetupPacket::ProvisioningDatagram datagram = SetupPacket::readProvisioningDatagram(data);
    const bool joins = datagram.kind == Kind::Joined && !m_mid;
    // What changes nothing (noise, a repeated sign of progress) is counted rather than logged in a flood.
    const bool firstProgress = datagram.kind == Kind::Progress && m_receiveIndex == 0;
    if (joins || firstProgress || m_refused->admit()) {
        const QString shown = datagram.text ? *datagram.text : QString::fromLatin1(data.toHex());
        Log::write(QStringLiteral("一键连接收到了机器消息%1").arg(Log::excerpt(shown)));
    }
    // Packets that an app sent ("$0A..."), such as this screen's own acknowledgements coming back by
    // broadcast, are never a purifier's reply.
    if (datagram.kind == Kind::FromApp)
        return true;
    if (joins) {
        Log::write(QStringLiteral("收到了p106消息%1").arg(Log::excerpt(*datagram.text)));
        stopTimer();
        // Set before the two calls below, which both do nothing without it. Once it is set, a
        // further announcement no longer counts as joining, so the machine is not bound twice.
        m_mid = datagram.machineId;
        m_status = 106;
        sendMsg();
        oneKeyReusltHandler();
    } else if (datagram.kind == Kind::Progress) {
        // Having this text is what makes timerHandler() wait instead of counting a failed attempt.
        m_updateMsg = *datagram.text;
        m_status = 107;
        if (m_receiveIndex++ == 0) {
            // The first sign of a purifier gives it a whole watchdog interval from now.
            stopTimer();
            startTimer();
        }
    } else {
        m_status = 0;
    }
    return true;
}

// Broadcasts the acknowledgement and schedules more until five have gone out. Each of the first
// four sends schedules two others: one goes out at once, two after one interval, and two after the
// second, where the fifth ends it.
void SConnectingViewController::sendMsg()
{
    if (!m_socket || !m_mid)
        return;
    const QString text = kAckHeader + *m_mid + QString(32, QLatin1Char('0')) + QLatin1Char('\n');
    m_socket->enableBroadcast(true);
    m_socket->sendData(text.toLatin1(), Settings::string(QStringLiteral("udp/broadcast"), QStringLiteral("255.255.255.255")),
        quint16(Settings::integer(QStringLiteral("udp/port"), 2525)), 1);
    // The timers keep the generation they were made under, so raising the counter cancels them all
    // without a list of timers.
    const quint64 generation = m_sendGeneration;
    const auto again = [this, generation] {
        QTimer::singleShot(TimeSource::seconds(kAckIntervalSeconds), this, [this, generation] {
            if (generation == m_sendGeneration)
                sendMsg();
        });
    };
    again();
    if (m_count++ < 4) {
        again();
    } else {
        // The fifth: every acknowledgement still pending is dropped, and listening ends.
        ++m_sendGeneration;
        closeSocket();
    }
}

// Clearing the pointer makes sendMsg() and didReceiveData() return early from then on.
void SConnectingViewController::closeSocket()
{
    if (!m_socket)
        return;
    m_socket->close();
    // Deletion is deferred because a close can be reached from inside the socket's own signal,
    // while the socket is still in use.
    m_socket->deleteLater();
    m_socket = nullptr;
}

void SConnectingViewController::oneKeyReusltHandler()
{
    if (m_mid)
        startBindMachineAction(*m_mid);
    stopAnimation();
}

// Binds the machine and directs the binder's answers. Each callback asks m_left again, since the
// answer can come after the user has gone back or the screen has moved on.
void SConnectingViewController::startBindMachineAction(const QString &machineId)
{
    if (m_left)
        return;
    MachineBinder::Policy policy;
    policy.location = MachineBinder::cityLocation();
    policy.onBound = [this](const MachinePtr &machine) {
        if (!m_left)
            bindSuccess(machine);
    };
    policy.onMismatch = [this] {
        if (!m_left)
            toast(kIdMismatch);
    };
    // The id is captured by value, so a retry after a refusal asks for the same machine.
    policy.onError = [this, machineId](int code, const std::optional<QString> &) {
        if (!m_left)
            bindFailed(code, machineId);
    };
    m_binder->startBindMachineAction(machineId, policy);
}

// Code 12 is tried again after a pause until kMostBindRefusals refusals have been counted, then
// the fail screen follows. Any other code goes to the retry screen at once.
void SConnectingViewController::bindFailed(int code, const QString &machineId)
{
    if (code != 12) {
        toast(kRefusedOther);
        // The purifier did answer, so the row of unanswered attempts is broken and counting starts
        // again from 0.
        m_connectIndex = 0;
        if (AppDelegate *app = AppDelegate::GetAppDelegate())
            app->setConnectIndex(0);
        jumpRetryController();
        return;
    }
    toast(kRefused12);
    m_bindCount += 1;
    if (m_bindCount < kMostBindRefusals) {
        const quint64 generation = m_bindGeneration;
        QTimer::singleShot(TimeSource::seconds(kBindRetrySeconds), this, [this, generation, machineId] {
            if (generation == m_bindGeneration)
                startBindMachineAction(machineId);
        });
        return;
    }
    // Makes any bind retry still waiting on its timer do nothing.
    ++m_bindGeneration;
    jumpFailController();
}

void SConnectingViewController::bindSuccess(const MachinePtr &machine)
{
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setConnectIndex(0);
    // Everything pending is ended before the binder takes over, so that no late timer pushes
    // another screen over its result.
    resetConnect();
    MachineBinder::succeed(this, machine);
}

void SConnectingViewController::toast(const QString &text)
{
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->showProgressWithText(view(), text);
}

// Ends the attempt for good, and can run more than once. The observers go too, so a later return
// of the app to the foreground does not send a screen that has left back to step 3.
void SConnectingViewController::resetConnect()
{
    observeApplication(false);
    stopTimer();
    closeSocket();
    cancel();
    // Leaving: acknowledgements and bind retries still pending, and bind replies still to come, are dropped.
    m_left = true;
    ++m_sendGeneration;
    ++m_bindGeneration;
}

void SConnectingViewController::jumpRetryController()
{
    // Must come before the push: this screen stays beneath the new one, and its timers and socket
    // would otherwise still act.
    resetConnect();
    WizardFlow::pushScreen(this, QStringLiteral("SConnectRetryViewController"), WizardValues {ssid(), password(), true});
}

void SConnectingViewController::jumpFailController()
{
    resetConnect();
    WizardFlow::pushScreen(this, QStringLiteral("SConnectFailViewController"), WizardValues {ssid(), password(), true});
}

void SConnectingViewController::jumpMainViewController()
{
    ScreenMoves::goHome(this);
}

// Loads the number of earlier unanswered attempts, to which timerHandler() adds this one.
void SConnectingViewController::viewDidAppear(bool animated)
{
    BaseConnectViewController::viewDidAppear(animated);
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        m_connectIndex = app->connectIndex();
}

void SConnectingViewController::viewDidDisappear(bool animated)
{
    BaseConnectViewController::viewDidDisappear(animated);
    stopAnimation();
    stopTimer();
}

void SConnectingViewController::backClick()
{
    BaseConnectViewController::backClick();
    resetConnect();
}

// Ends the network work while the app is inactive, and the watchdog with it, so that time away is
// not counted as an unanswered attempt. m_left stays unset, as the screen is still the current
// one.
void SConnectingViewController::applicationWillResignActive()
{
    stopTimer();
    closeSocket();
    cancel();
    Log::write(QStringLiteral("进入后台"));
}

// The attempt is not resumed, since its run was cancelled and its socket closed on the way out;
// the user starts again from step 3.
void SConnectingViewController::applicationDidBecomeActive()
{
    WizardFlow::returnToStep3(this);
    Log::write(QStringLiteral("重新响应"));
    // This screen has left: what it started must not act on the step screen it went back to.
    resetConnect();
}

void SConnectingViewController::startAnimation()
{
    // An animation already running is left alone, so that it does not jump back to its first
    // frame.
    if (!m_imageView || m_imageView->isAnimating())
        return;
    m_imageView->setAnimationImages(connectingFrames());
    m_imageView->setAnimationDuration(1.0);
    m_imageView->setAnimationRepeatCount(0);
    m_imageView->startAnimating();
}

void SConnectingViewController::stopAnimation()
{
    if (m_imageView && m_imageView->isAnimating())
        m_imageView->stopAnimating();
}
