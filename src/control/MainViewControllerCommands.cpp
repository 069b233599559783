/*
 * Turns touches, button taps and swipes on the control screen into command codes for one purifier,
 * and moves between this screen and its neighbours. A touch is matched to a touch view when the
 * finger goes down and kept in m_touched; its command goes out only when the finger lifts, after
 * the lit states have been adjusted. Opening a sub-screen passes through prepareSubScreen, which
 * must return true before m_commandData is read, and then presentSubScreen. A right swipe and an
 * offline report both end in leave, which also stops the weather timer.
 */
#include "control/MainViewController.h"

#include "control/AirQualityViewController.h"
#include "control/FilterInfoViewController.h"
#include "control/TimerNavigation.h"
#include "control/TimerViewController.h"
#include "core/app/AppDelegate.h"
#include "core/cloud/RegisterAppService.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandService.h"
#include "core/ui/ViewUtil.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/Transition.h"
#include "platform/Window.h"

#include <QTimer>

namespace {
constexpr double kRegisterErrorSeconds = 2.0;
}

// --- Commands -------------------------------------------------------------------------------------

void MainViewController::sendPacket(const QString &code)
{
    // The purifier is addressed by m_machineId alone, so the opener has to set it before any
    // control is used; m_machine plays no part here.
    TimerNavigation::sendPacket(m_machineId, code);
}

// Unlike sendPacket, this builds the whole string itself from the app id, the machine id and the
// time, and sends it through the app delegate. Without a delegate nothing is sent.
void MainViewController::sendTimerPacket(const QString &time)
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (!app)
        return;
    app->sendString(CommandService::test_timerCmdData(app->appId(), m_machineId, time));
}

// Only sends the code. The lit states belong to touchesEnded, so a direct call leaves the touch
// views as they were.
void MainViewController::smartButtonClick()
{
    Log::write(QStringLiteral("onAutoButtonClick"));
    sendPacket(CMD_SMART);
}

void MainViewController::windButtonClick()
{
    Log::write(QStringLiteral("onWindButtonClick"));
    sendPacket(CMD_WIND);
}

void MainViewController::sleepButtonClick()
{
    Log::write(QStringLiteral("onSleepButtonClick"));
    sendPacket(CMD_SLEEP);
}

void MainViewController::windJQButtonClick()
{
    Log::write(QStringLiteral("onWindJQButtonClick"));
    sendPacket(CMD_CHILD_LOCK);
}

// Sends the same code as jumpTimerViewController but presents no screen, and skips the record and
// power checks made there.
void MainViewController::timerButtonClick()
{
    Log::write(QStringLiteral("onTimerButtonClick"));
    sendPacket(CMD_OPEN_TIMER);
}

void MainViewController::muteButtonClick()
{
    Log::write(QStringLiteral("onMuteButtonClick"));
    // The flag flips at once, without waiting for the purifier to answer. From false, the view
    // ends lit; from true, it ends dark, even though touchesEnded has just lit it.
    m_isSelectMute = !m_isSelectMute;
    touch(Touch::Mute).setLit(m_isSelectMute);
    sendPacket(CMD_MUTE);
}

void MainViewController::ionButtonClick()
{
    Log::write(QStringLiteral("onIONButtonClick"));
    // Besides the light, this flag decides what releasing the Ion touch view does in touchesEnded.
    m_isSelectIon = !m_isSelectIon;
    touch(Touch::Ion).setLit(m_isSelectIon);
    sendPacket(CMD_ION);
}

void MainViewController::onPowerButtonClick()
{
    Log::write(QStringLiteral("onPowerButtonClick"));
    sendPacket(CMD_POWER);
}

void MainViewController::onHCHOButtonClick()
{
    Log::write(QStringLiteral("onHCHOButtonClick"));
    sendPacket(CMD_POWER);
}

void MainViewController::onPowerSupplyButtonClick()
{
    // Changes only the local flag that gates touches and sub-screens; no packet is sent, unlike
    // onPowerButtonClick.
    m_isPowerSupplyOpen = !m_isPowerSupplyOpen;
}

void MainViewController::connectButtons()
{
    // The outlets must be found before this runs, since connecting a null sender makes no
    // connection. Call it once: a second call would add a second set of connections, and each tap
    // would then run its handler twice.
    connect(m_powerSupplyButton, &Button::touchUpInside, this, [this] { onPowerButtonClick(); });
    connect(m_airQualityButton, &Button::touchUpInside, this, [this] { onAirQualityButtonClick(); });
    connect(m_filterInfoButton, &Button::touchUpInside, this, [this] { onFilterInfoButtonClick(); });
}

// --- Touch views ----------------------------------------------------------------------------------

std::optional<MainViewController::Touch> MainViewController::touchAt(const QPointF &point)
{
    // The array index is the Touch value, so m_touch must be filled in enum order. Where two views
    // overlap, the earlier one wins.
    for (size_t i = 0; i < m_touch.size(); ++i) {
        if (m_touch[i].contains(view(), point))
            return Touch(i);
    }
    return std::nullopt;
}

void MainViewController::touchesBegan(const QPointF &point)
{
    Log::write(QStringLiteral("按下"));
    // Remembered even while the power flag is off, because touchesEnded checks the flag again. If
    // it turns on before the finger lifts, the command is still sent.
    m_touched = touchAt(point);
    if (!m_isPowerSupplyOpen || !m_touched)
        return;
    touch(*m_touched).setPressed(true);
}

// Moves are ignored, so the command belongs to the view where the finger went down, even if it
// lifts somewhere else.
void MainViewController::touchesMoved(const QPointF &point)
{
    Q_UNUSED(point)
}

// Leaves m_touched set, because touchesEnded still needs it to choose the command; both callers
// clear it afterwards.
void MainViewController::releaseTouch()
{
    // Whatever the power state is now: a record may have switched the purifier off mid-touch.
    if (m_touched)
        touch(*m_touched).setPressed(false);
}

void MainViewController::touchesEnded(const QPointF &point)
{
    Q_UNUSED(point)
    releaseTouch();
    // Reads and clears the touch in one step, after releaseTouch has used it and before a handler
    // runs. A second end without a new begin finds nothing and does nothing.
    const std::optional<Touch> touched = std::exchange(m_touched, std::nullopt);
    if (!m_isPowerSupplyOpen || !touched)
        return;
    // Auto and Sleep are never both left lit by a command here: each darkens the other, Wind and
    // WindJQ darken both, and Ion and Mute leave them alone.
    switch (*touched) {
    case Touch::Auto:
        touch(Touch::Auto).setLit(true);
        touch(Touch::Sleep).setLit(false);
        smartButtonClick();
        break;
    case Touch::Wind:
        touch(Touch::Auto).setLit(false);
        touch(Touch::Sleep).setLit(false);
        windButtonClick();
        break;
    case Touch::Ion:
        // While the ion flag is off, the release opens the timer screen; while it is on, only the
        // open-timer code is sent and this screen stays.
        if (m_isSelectIon)
            timerButtonClick();
        else
            jumpTimerViewController();
        break;
    case Touch::Sleep:
        touch(Touch::Auto).setLit(false);
        touch(Touch::Sleep).setLit(true);
        sleepButtonClick();
        break;
    case Touch::Mute:
        // Lit on release, then as the mute key leaves it.
        touch(Touch::Mute).setLit(true);
        muteButtonClick();
        break;
    case Touch::WindJQ:
        touch(Touch::Auto).setLit(false);
        touch(Touch::Sleep).setLit(false);
        windJQButtonClick();
        break;
    }
}

// Undoes the pressed look as a normal release does, but sends no command.
void MainViewController::touchesCancelled()
{
    releaseTouch();
    m_touched.reset();
}

// --- Sub-screens ----------------------------------------------------------------------------------

bool MainViewController::prepareSubScreen(const QString &code)
{
    // Callers dereference m_commandData without a check of their own once this returns true. On
    // false nothing has been sent or changed, and they must stop.
    if (!m_commandData || !m_isPowerSupplyOpen)
        return false;
    m_isJumpAirQualityOrFilterInfoOrTimer = true;
    sendPacket(code);
    return true;
}

void MainViewController::presentSubScreen(ViewController *screen)
{
    // The slide comes from the window transition, so the presentation's own animation is off.
    // Without a window the screen appears with no slide.
    if (Window *w = window())
        Transition::pushFromRight(w, kSubScreenPushSeconds);
    presentViewController(new NavigationController(screen), false);
}

void MainViewController::onAirQualityButtonClick()
{
    if (!prepareSubScreen(CMD_OPEN_AIR_QUALITY))
        return;
    auto *screen = new AirQualityViewController();
    // A reading missing from the record is passed as an empty string.
    screen->setAirQualityString(m_commandData->airQualityValue.value_or(QString()));
    screen->setPm25String(m_commandData->particle.value_or(QString()));
    screen->setTvocString(m_commandData->ppm.value_or(QString()));
    screen->setMachineId(m_machineId);
    presentSubScreen(screen);
}

void MainViewController::onFilterInfoButtonClick()
{
    if (!prepareSubScreen(CMD_OPEN_FILTER))
        return;
    // The filter screen reads the lives and the purifier from the app delegate as it loads.
    if (AppDelegate *app = AppDelegate::GetAppDelegate()) {
        app->setCurCTO(m_commandData->liveness.value_or(QString()));
        app->setCurHEPA(m_commandData->heap.value_or(QString()));
        app->setCurPRE(m_commandData->pre.value_or(QString()));
        app->setMachineId(m_machineId);
    }
    presentSubScreen(new FilterInfoViewController(MainScreen::usesSmallScreenVariant()
            ? QStringLiteral("FilterInfoViewController_iPhone4")
            : QStringLiteral("FilterInfoViewController")));
}

void MainViewController::jumpTimerViewController()
{
    if (!prepareSubScreen(CMD_OPEN_TIMER))
        return;
    auto *screen = new TimerViewController();
    screen->setMachine(m_machine);
    screen->setMachineId(m_machineId);
    presentSubScreen(screen);
}

// --- Leaving --------------------------------------------------------------------------------------

void MainViewController::handleSwipeFrom(SwipeGestureRecognizer *recognizer)
{
    switch (recognizer->direction()) {
    case SwipeGestureRecognizer::Down:
        Log::write(QStringLiteral("swipe down"));
        break;
    case SwipeGestureRecognizer::Up:
        Log::write(QStringLiteral("swipe up"));
        break;
    case SwipeGestureRecognizer::Left:
        Log::write(QStringLiteral("swipe left"));
        break;
    case SwipeGestureRecognizer::Right:
        Log::write(QStringLiteral("swipe right"));
        if (Window *w = window())
            Transition::pushFromLeft(w, kSubScreenPushSeconds);
        // Not animated, because the push from the left already supplies the movement.
        leave(false);
        break;
    default:
        break;
    }
}

void MainViewController::machineOffline(const QString &machineId)
{
    Q_UNUSED(machineId)
    // Every later packet of the same read or relay message would report it again.
    if (m_isOffline)
        return;
    // Set before the notice and the delegate call, so a report arriving during either is turned
    // away as well.
    m_isOffline = true;
    // The notice stays on the window, over whatever comes back into view.
    if (Window *w = window())
        TimerNavigation::showDisconnectedToastOn(w);
    // The opener may be absent; the screen leaves all the same. It is told this screen's own
    // m_machineId, not the id passed in.
    if (ResultControllerDelegate *opener = m_resultDelegate.get())
        opener->onControllerResult(
            0, {{QStringLiteral("online"), false}, {QStringLiteral("machine_id"), m_machineId}});
    leave(true);
}

void MainViewController::leave(bool animated)
{
    // Nothing of this screen runs on once it has gone.
    if (m_realTimeTimer)
        m_realTimeTimer->stop();
    // Its openers present it; one that pushed it (the demo's scene preview) gets it popped instead.
    NavigationController *nav = navigationController();
    // Popping needs both no presenter and something beneath to return to: a stack of two with no
    // presenter pops, while a stack of one is dismissed.
    if (!presentingViewController() && nav && nav->viewControllers().size() > 1)
        nav->popViewController(animated);
    else
        dismissViewController(animated);
}

void MainViewController::testHttpRegisterAppService()
{
    // The reply can come after the screen is gone, so both callbacks test this guarded pointer
    // before touching the view.
    QPointer<MainViewController> self = this;
    auto service = RegisterAppService::create(
        ViewUtil::getPhoneUUID(),
        [self](const std::shared_ptr<RegisterAppService> &done, const QString &message) {
            if (!self)
                return;
            // An answer alone does not count as success; the text shown depends on whether the
            // service holds a registration record.
            Log::write(QStringLiteral("RegisterAppService ==> %1").arg(Log::excerpt(message)));
            ProgressHud::hideHud(self->view(), true);
            if (AppDelegate *app = AppDelegate::GetAppDelegate())
                app->showProgressWithText(self->view(),
                    done->appRegisterInfo() ? QStringLiteral("请求成功") : QStringLiteral("请求失败"));
        },
        [self](int, const std::optional<QString> &message) {
            if (!self)
                return;
            const QString text = message.value_or(QString());
            Log::warn(QStringLiteral("请求失败... ==> %1").arg(Log::excerpt(text)));
            ProgressHud *hud = ProgressHud::showHud(self->view(), true);
            hud->setMode(ProgressHud::Mode::Text);
            hud->setLabelText(text);
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(true, kRegisterErrorSeconds);
        });
    service->start(this);
}
