/*
 * Turns key presses into purifier commands and moves between the control screen and its
 * neighbours. The power, wind, smart, sleep, lock and dark-screen slots redraw first and then send
 * through sendPacket, which reports nothing back to them. The timer and filter keys set a jump
 * flag that makes viewWillAppear refresh the timer key and announce the return. Once
 * viewWillDisappear finds the screen gone from the navigation stack it sets m_hasLeft, which
 * applyMachineVersion checks before it takes a late reply.
 */
#include "control/NewMainViewController.h"

#include "control/TimerNavigation.h"
#include "control/TimerViewController.h"

#include "core/app/AppDelegate.h"
#include "core/model/Machine.h"
#include "core/protocol/Codes.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/SwipeGestureRecognizer.h"

namespace {
const QString kBoard = QStringLiteral("MainStoryboard");
// The menu's variant for the control screen.
constexpr int kMenuStatus = 4;

// The identifier is looked up in the board's own list first, so an unknown name ends in a log line
// and nullptr instead of an instantiate call. Callers must accept a null result.
ViewController *instantiateScene(const QString &identifier)
{
    Storyboard *board = Storyboard::storyboardWithName(kBoard);
    ViewController *screen = board && board->identifiers().contains(identifier)
        ? board->instantiateViewControllerWithIdentifier(identifier)
        : nullptr;
    if (!screen)
        Log::write(QStringLiteral("no screen registered as ") + identifier);
    return screen;
}

// Pushes the screen over `from`; a screen that cannot be shown is not kept.
void push(ViewController *from, ViewController *screen)
{
    NavigationController *nav = from->navigationController();
    if (!nav || !screen) {
        // Without a navigation controller nobody else would take the new screen, so it is deleted
        // here; when only the screen is missing, deleting nullptr does nothing.
        delete screen;
        return;
    }
    nav->pushViewController(screen, true);
}
} // namespace

// --- Commands -------------------------------------------------------------------------------------

void NewMainViewController::sendPacket(const QString &code)
{
    // The commands of this screen pass through here, so they carry the id held in m_machineId at
    // the moment of sending. The id must be set before the first key or status request.
    TimerNavigation::sendPacket(m_machineId, code);
}

void NewMainViewController::requestMachineInfo()
{
    sendPacket(CMD_STATUS_REQUEST);
}

// The click methods only log and send. Flags and key drawing belong to the pressed slots, so
// calling a click method alone leaves the screen as it was until a status record arrives.
void NewMainViewController::powerButtonClick()
{
    Log::write(QStringLiteral("powerButtonClick"));
    sendPacket(CMD_POWER);
}

void NewMainViewController::windButtonClick()
{
    Log::write(QStringLiteral("onWindButtonClick"));
    sendPacket(CMD_WIND);
}

void NewMainViewController::smartButtonClick()
{
    Log::write(QStringLiteral("onAutoButtonClick"));
    sendPacket(CMD_SMART);
}

void NewMainViewController::sleepButtonClick()
{
    Log::write(QStringLiteral("onSleepButtonClick"));
    sendPacket(CMD_SLEEP);
}

void NewMainViewController::darkScreenButtonClick()
{
    Log::write(QStringLiteral("onSleepButtonClick"));
    sendPacket(CMD_DARK_SCREEN);
}

void NewMainViewController::lockButtonClick()
{
    Log::write(QStringLiteral("onSleepButtonClick"));
    sendPacket(CMD_CHILD_LOCK);
}

void NewMainViewController::powerBtnPressed()
{
    // Power is the one key that works while the purifier is off, since it is the way back on. The
    // flag is flipped before drawing because the other slots test it on their next press.
    m_isOpenPower = !m_isOpenPower;
    updatePowerViewStatus(m_isOpenPower);
    powerButtonClick();
}

void NewMainViewController::windSpeedBtnPressed()
{
    if (!m_isOpenPower)
        return;
    // The speed runs in a ring from 1 to 5: 3 becomes 4, and 5 goes back to 1. Coming from smart
    // mode it starts at 1 whatever speed smart had chosen. m_isOpenSmart has to be read before
    // setCurrentMode(1) changes the mode.
    if (m_isOpenSmart || m_windSpeed == 5)
        m_windSpeed = 1;
    else
        m_windSpeed += 1;
    setCurrentMode(1);
    updateWindSpeedViewStatus(m_windSpeed);
    windButtonClick();
}

void NewMainViewController::smartBtnPressed()
{
    if (!m_isOpenPower)
        return;
    // The mode step below turns smart on whatever the toggle said: a smart press always ends in smart.
    m_isOpenSmart = !m_isOpenSmart;
    // Smart mode takes its speed from the indoor air status, one step higher: status 0 gives speed
    // 1 and status 2 gives speed 3.
    m_windSpeed = m_machineAirStatus + 1;
    setCurrentMode(2);
    smartButtonClick();
}

void NewMainViewController::sleepBtnPressed()
{
    if (!m_isOpenPower)
        return;
    m_isOpenSleep = !m_isOpenSleep;
    // Sleep starts from the lowest speed, so a wind press straight afterwards counts on from 1,
    // unless a status record has changed the speed in between.
    m_windSpeed = 1;
    setCurrentMode(3);
    sleepButtonClick();
}

void NewMainViewController::lockBtnPressed()
{
    if (!m_isOpenPower)
        return;
    // The wanted state is handed to the drawing method as the inverse of the current flag; this
    // slot does not write the flag itself. The dark-screen key works the same way.
    updateLockViewStatus(!m_isOpenLock);
    lockButtonClick();
}

void NewMainViewController::darkScreenBtnPressed()
{
    if (!m_isOpenPower)
        return;
    updateDrakScreenViewStatus(!m_isOpenDrakScreen);
    darkScreenButtonClick();
}

void NewMainViewController::timerBtnPressed()
{
    // The timer screen opens only after a first status record has arrived and while power is on.
    if (!m_commandData || !m_isOpenPower)
        return;
    m_isJumpAirQualityOrFilterInfoOrTimer = true;
    ViewController *screen = instantiateScene(QStringLiteral("TimerViewController"));
    // The machine and its id are handed over before the push, so the timer screen already has them
    // when it appears. If the scene could not be made, the cast gives nullptr and push does
    // nothing.
    if (auto *timer = qobject_cast<TimerViewController *>(screen)) {
        timer->setMachine(m_machine);
        timer->setMachineId(m_machineId);
    }
    push(this, screen);
}

void NewMainViewController::strainerBtnPressed()
{
    // Power counts only once a record is known. Before the first record the filter screen may be
    // opened although m_isOpenPower is still false.
    if (m_commandData && !m_isOpenPower)
        return;
    m_isJumpAirQualityOrFilterInfoOrTimer = true;
    sendPacket(CMD_OPEN_FILTER);
    // The filter lives go to the app object before the push, because the filter screen takes its
    // figures from there and not from this screen.
    storeFilterLives();
    const QString small = QStringLiteral("FilterInfoViewController_iPhone4");
    push(this,
        instantiateScene(
            MainScreen::usesSmallScreenVariant() ? small : QStringLiteral("FilterInfoViewController")));
}

void NewMainViewController::storeFilterLives()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (!app)
        return;
    // Before the first record all three are absent, and the filter screen shows its defaults.
    app->setCurCTO(m_commandData ? m_commandData->liveness.value_or(QString()) : QString());
    // The record's field names differ from the app's: liveness is stored as CTO and heap as HEPA.
    // Keep these pairs when changing either side.
    app->setCurHEPA(m_commandData ? m_commandData->heap.value_or(QString()) : QString());
    app->setCurPRE(m_commandData ? m_commandData->pre.value_or(QString()) : QString());
    app->setMachineId(m_machineId);
}

void NewMainViewController::menuClick()
{
    storeFilterLives();
    TimerNavigation::pushMenu(this, kMenuStatus, m_isOpenTimer);
}

// --- Navigation -----------------------------------------------------------------------------------

void NewMainViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The first appearance has no jump behind it and stops here. The flag is not cleared in this
    // method, so CMD_SCREEN_BACK goes out on each later appearance for as long as it stays set.
    if (!m_isJumpAirQualityOrFilterInfoOrTimer)
        return;
    // The timer screen may have started or cancelled the timer meanwhile.
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        updateTimerViewStatus(app->isOpenTimer());
    sendPacket(CMD_SCREEN_BACK);
}

void NewMainViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // This runs both when another screen covers this one and when this one is popped. Only absence
    // from the stack counts as leaving, so replies still count while the timer or filter screen is
    // on top.
    NavigationController *nav = navigationController();
    if (!nav || !nav->viewControllers().contains(this))
        m_hasLeft = true;
}

void NewMainViewController::backClick()
{
    TimerNavigation::back(this);
}

void NewMainViewController::handleSwipeFrom(SwipeGestureRecognizer *recognizer)
{
    const int direction = recognizer->direction();
    // Only a swipe to the right acts, as a back press; the other directions are just logged.
    if (direction == SwipeGestureRecognizer::Right) {
        Log::write(QStringLiteral("swipe right"));
        backClick();
    } else if (direction == SwipeGestureRecognizer::Left) {
        Log::write(QStringLiteral("swipe left"));
    } else if (direction == SwipeGestureRecognizer::Up) {
        Log::write(QStringLiteral("swipe up"));
    } else {
        Log::write(QStringLiteral("swipe down"));
    }
}

void NewMainViewController::machineOffline(const QString &machineId)
{
    // Only the first 12 characters of the packet's id are compared, so a longer id still matches.
    // With no machine, or no 12-character id for it, the packet is ignored and the screen stays.
    const std::optional<QString> ours = m_machine ? m_machine->getMachineID12() : std::nullopt;
    if (!ours || machineId.left(12) != *ours)
        return;
    // The device list below shows the state the server reported (the link keeps it), not this
    // packet's: a purifier's own "000" leaves the relay holding it online.
    leaveToScreenBelow();
}

void NewMainViewController::leaveToScreenBelow()
{
    TimerNavigation::showDisconnectedToast(this);
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Screens that take no link events (the menu, the set-up screens) may be on top: leave to the
    // screen below this one, not one level below the top.
    const QList<ViewController *> stack = nav->viewControllers();
    // With the stack list, this screen, menu, the index is 1 and the pop goes to the list, taking
    // the menu along. An index of 0 or -1 leaves no screen below to go to, so only the toast is
    // shown.
    const qsizetype index = stack.indexOf(this);
    if (index > 0)
        nav->popToViewController(stack.at(index - 1), true);
}

void NewMainViewController::touchesMoved(const QPointF &point)
{
    Q_UNUSED(point)
}
