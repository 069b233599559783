/*
 * Shows one purifier's state on its control screen and keeps it in step with the records that
 * arrive. Loading finds the outlets, draws the keys off, wires them and then sends the first
 * requests. Received packets enter through `onResult`, which filters them and hands full records
 * to `setContentView`; that splits a record into fields for the set methods, which in turn call
 * the update methods that draw. The `m_isOpen` flags and `m_windSpeed` hold the last state between
 * records. Some update methods also store state, so drawing and remembering are not fully
 * separate.
 */
#include "control/NewMainViewController.h"

#include "control/ControlImages.h"
#include "control/StatusFields.h"
#include "control/TimerNavigation.h"
#include "control/TimerPacketFilter.h"
#include "control/TimerText.h"
#include "core/app/AppDelegate.h"
#include "core/model/Machine.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationItem.h"
#include "platform/Storyboard.h"
#include "platform/SwipeGestureRecognizer.h"

#include "ui_NewMainViewController.h"
#include "ui_NewMainViewController_iPhone4.h"

REGISTER_INTERFACE_FILE("NewMainViewController", Ui::NewMainViewController)
REGISTER_INTERFACE_FILE("NewMainViewController_iPhone4", Ui::NewMainViewController_iPhone4)

// The device list opens the scene named after the interface file the variant rule picks.
static const SceneRegistrar controlScene("MainStoryboard", "NewMainViewController",
    []() -> ViewController * { return new NewMainViewController(); });
// Both scenes create the same class; only the interface file handed to the constructor differs.
static const SceneRegistrar smallControlScene(
    "MainStoryboard", "NewMainViewController_iPhone4", []() -> ViewController * {
        return new NewMainViewController(QStringLiteral("NewMainViewController_iPhone4"));
    });

namespace {
const QColor kReadingColour(102, 102, 102);
const QString kDefaultInterfaceFile = QStringLiteral("NewMainViewController");
// The dynamic property by which an interface file names the screen operation a key's press calls.
const char kActionProperty[] = "touchUpInsideAction";

void drawPair(Button *button, const ControlImages::Pair &images)
{
    button->setBackgroundImage(Bundle::imageNamed(images.normal), Button::Normal);
    button->setBackgroundImage(Bundle::imageNamed(images.highlighted), Button::Highlighted);
}

void drawKey(Button *button, ControlImages::Key key, bool on)
{
    drawPair(button, ControlImages::key(key, on));
}
} // namespace

NewMainViewController::NewMainViewController(const QString &nibName, QObject *parent)
    // A screen made plainly loads the interface file named after its class, as the phone does.
    : BaseViewController(nibName.isEmpty() ? kDefaultInterfaceFile : nibName, parent)
{
    // The interface files lay the screen out below the navigation bar.
    setExtendsUnderBars(false);
}

NewMainViewController::~NewMainViewController() = default;

// The delegate is kept as an interface and exposed as a QObject, so it is cast across in both
// directions. The cast gives null when the object is not of the other type; setting an object that
// does not implement `ResultControllerDelegate` therefore clears the delegate.
QObject *NewMainViewController::resultDelegateObject() const
{
    return dynamic_cast<QObject *>(m_resultDelegate.get());
}

void NewMainViewController::setResultDelegateObject(QObject *delegate)
{
    m_resultDelegate = dynamic_cast<ResultControllerDelegate *>(delegate);
}

// Must run after the base class has loaded the view and before any drawing, because the update
// methods use these pointers unchecked.
void NewMainViewController::findOutlets()
{
    View *root = view();
    m_cmdPowerBtn = outlet<Button>(root, "cmdPowerBtn");
    m_cmdWinSpeedBtn = outlet<Button>(root, "cmdWinSpeedBtn");
    m_cmdSmartBtn = outlet<Button>(root, "cmdSmartBtn");
    m_cmdSleepBtn = outlet<Button>(root, "cmdSleepBtn");
    m_cmdLockBtn = outlet<Button>(root, "cmdLockBtn");
    m_cmdDarkScreenBtn = outlet<Button>(root, "cmdDarkScreenBtn");
    m_cmdTimerBtn = outlet<Button>(root, "cmdTimerBtn");
    m_cmdStrainerBtn = outlet<Button>(root, "cmdStrainerBtn");
    m_closePowerLayer1 = outlet<View>(root, "closePowerLayer1");
    m_closePowerLayer2 = outlet<View>(root, "closePowerLayer2");
    m_indoorLabel = outlet<Label>(root, "indoorLabel");
    m_indoorAirRankLabel = outlet<Label>(root, "indoorAirRankLabel");
    m_indoorAirRankImageView = outlet<ImageView>(root, "indoorAirRankImageView");
    m_airRankimageviewOnclik = outlet<ImageView>(root, "airRankimageviewOnclik");
    m_outdoor.takeOutlets(root);
    // The overlays dim the keys of a purifier that is off; presses still reach the keys, whose
    // own guards decide.
    m_closePowerLayer1->setUserInteractionEnabled(false);
    m_closePowerLayer2->setUserInteractionEnabled(false);
}

// The order matters: outlets, then drawing and wiring, then the starting flags, then the
// navigation bar, and the requests last, when the screen is ready for what they bring.
void NewMainViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    findOutlets();
    // A firmware record left from another purifier must not decide this one's update badge.
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setMachineVersion(nullptr);

    // These are the values `initViewStatus` draws, so the mode, timer, lock and screen keys start
    // in their off pictures.
    m_isOpenPower = true;
    m_isOpenDrakScreen = false;
    m_isOpenSleep = false;
    m_isOpenSmart = false;
    m_isOpenLock = false;
    m_isOpenTimer = false;
    initViewStatus();
    updateWindSpeedViewStatus(1);
    // Until the first record the flags say on while the keys show off; the record decides.
    m_isOpenPower = true;
    // Only the flags change here, with no redraw. Lock and dark screen stay false, as their update
    // methods have just stored them.
    m_isOpenSleep = true;
    m_isOpenSmart = true;
    m_isOpenTimer = true;
    m_windSpeed = 1;
    installSwipe();
    initLocalized();
    updatePowerViewStatus(true);
    dressNavigationBar();
    initRandLocView();
    // Without a purifier, or for one without a location, the location view is given an empty text.
    updateLocView(m_machine ? m_machine->loc().value_or(QString()) : QString());
    if (AppDelegate *app = AppDelegate::GetAppDelegate(); app && !app->aqiComeFrom().isEmpty())
        m_outdoor.setAqiSource(app->aqiComeFrom());
    requestMachineVersion();
    requestMachineInfo();
    requestPM25Data();
}

// Call it once per screen: besides drawing, it makes the connections, and a second run would
// connect each key again and call its handler twice per press.
void NewMainViewController::initViewStatus()
{
    updateWindSpeedViewStatus(m_windSpeed);
    updateSleepViewStatus(m_isOpenSleep);
    updateTimerViewStatus(m_isOpenTimer);
    updateSmartViewStatus(m_isOpenSmart);
    updateLockViewStatus(m_isOpenLock);
    updateDrakScreenViewStatus(m_isOpenDrakScreen);
    connect(m_cmdSleepBtn, &Button::touchUpInside, this, &NewMainViewController::sleepBtnPressed);
    connect(m_cmdTimerBtn, &Button::touchUpInside, this, &NewMainViewController::timerBtnPressed);
    connect(m_cmdSmartBtn, &Button::touchUpInside, this, &NewMainViewController::smartBtnPressed);
    connect(m_cmdLockBtn, &Button::touchUpInside, this, &NewMainViewController::lockBtnPressed);
    connect(m_cmdDarkScreenBtn, &Button::touchUpInside, this, &NewMainViewController::darkScreenBtnPressed);
    connect(m_cmdPowerBtn, &Button::touchUpInside, this, &NewMainViewController::powerBtnPressed);
    connect(m_cmdStrainerBtn, &Button::touchUpInside, this, &NewMainViewController::strainerBtnPressed);
    connectInterfaceFileActions();
}

// Wires buttons whose action is named in the interface file instead of in code. A button already
// connected in `initViewStatus` should not carry the property as well, or one press would run two
// handlers.
void NewMainViewController::connectInterfaceFileActions()
{
    for (Button *button : view()->findChildren<Button *>()) {
        const QByteArray action = button->property(kActionProperty).toString().toLatin1();
        if (action.isEmpty())
            continue;
        // The slot is looked up by its full signature, so the name `timerBtnPressed` is checked as
        // `timerBtnPressed()`. Only slots without parameters match. A wrong name stops the program
        // when the screen loads rather than leaving a dead key.
        if (metaObject()->indexOfSlot(QByteArray(action + "()").constData()) < 0)
            qFatal("interface file: no action %s on the control screen", action.constData());
        connect(button, &Button::touchUpInside, this,
            [this, action] { QMetaObject::invokeMethod(this, action.constData()); });
    }
}

void NewMainViewController::installSwipe()
{
    auto *swipe = new SwipeGestureRecognizer(view(), SwipeGestureRecognizer::Right);
    connect(swipe, &GestureRecognizer::recognized, this, [this, swipe] { handleSwipeFrom(swipe); });
}

void NewMainViewController::dressNavigationBar()
{
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->initBackButton(
            this, [this] { backClick(); }, [this] { menuClick(); });
    // Repeated after `initBackButton`, so that a menu button put on the bar there takes on the
    // current power state.
    setMenuButtonEnabled(m_isOpenPower);
}

// Does nothing while the bar has no right button, so it may be called before the bar is dressed.
void NewMainViewController::setMenuButtonEnabled(bool enabled)
{
    if (BarButtonItem *menu = navigationItem()->rightBarButtonItem())
        menu->setEnabled(enabled);
}

void NewMainViewController::initLocalized()
{
    // `data()` yields plain `Label *` values, since the braced list needs a single element type.
    for (Label *label : {m_outdoor.warm_promptLable(), m_outdoor.aqiFromeLabel(), m_indoorAirRankLabel.data(),
             m_outdoor.outdoorAirRankLabel(), m_indoorLabel.data(), m_outdoor.outdoorAirRankPromptLabel(),
             m_outdoor.outdoorLabel(), m_outdoor.outdoorAirRankPromptValueLabel()})
        label->setTextColor(kReadingColour);
    m_outdoor.outdoorAirRankPromptLabel()->setText(L(QStringLiteral("outdoor_air_prompt")));
}

// --- Receiving ----------------------------------------------------------------------------------

void NewMainViewController::onResult(int type, const QVariantMap &value)
{
    switch (type) {
    case VALUE_MSG_RECEIVER: {
        const QVariant text = value.value(QStringLiteral("data"));
        // A missing "data" entry gives an invalid variant, which cannot convert to a string, so
        // the message is dropped here.
        if (!text.canConvert<QString>())
            return;
        const QString packet = text.toString();
        const CommandData data(packet);
        // A record without its status fields would draw the purifier off with spent filters.
        if (TimerPacketFilter::isFullRecordFor(data, packet, m_machineId))
            setContentView(data);
        // Tested apart from the full-record check, so a packet that draws nothing can still report
        // the purifier gone. Without an id in the packet, an empty one is passed on.
        if (TimerPacketFilter::isGoneCode(data))
            machineOffline(data.machineId.value_or(QString()));
        break;
    }
    default:
        TimerNavigation::logLinkEvent(this, type);
        break;
    }
}

// The order of the calls carries meaning. Wind comes before mode, because modes 2 and 3 redraw the
// wind key from `m_windSpeed`. Power comes after mode, because an off purifier must show smart and
// sleep off whatever its mode says.
void NewMainViewController::setContentView(const CommandData &data)
{
    setMenuButtonEnabled(m_isOpenPower);
    m_commandData = data;
    setAirStatus(data.airQuality);
    setWindStatus(data.winLevel);
    setTimerStatus(data.timerClose);
    updateStrainerViewStatus(data.pre, data.liveness, data.heap);
    setCurrentMode(TimerText::integerValue(data.model));
    setPowerButtonStatus(data.powerStatus);
    // With mode 2 and the power off, `setCurrentMode` lights the smart key and this draws it off
    // again; `m_isOpenSmart` still holds true, since only the picture changes.
    if (!m_isOpenPower) {
        updateSmartViewStatus(false);
        updateSleepViewStatus(false);
    }
    // One field carries both the lock and the dark-screen flag, so it is passed to both methods
    // and each takes its own half.
    setLockView(data.babyLock);
    setScreenView(data.babyLock);
}

// A record without an air value leaves the last rank, face and line on the screen.
void NewMainViewController::setAirStatus(const std::optional<QString> &airQuality)
{
    if (!airQuality || airQuality->isEmpty())
        return;
    // Stores the length of the text, not a number read from it: a text of three characters gives
    // 3.
    m_machineAirStatus = airQuality->size();
    const ControlImages::Rank rank = ControlImages::indoorRank(*airQuality);
    m_indoorAirRankLabel->setText(L(rank.textKey));
    m_indoorAirRankImageView->setImage(Bundle::imageNamed(rank.face));
    m_airRankimageviewOnclik->setImage(Bundle::imageNamed(rank.line));
}

// The level is stored even when there is no picture for it; the key then keeps its previous look.
void NewMainViewController::setWindStatus(const std::optional<QString> &winLevel)
{
    m_windSpeed = TimerText::integerValue(winLevel);
    updateWindSpeedViewStatus(m_windSpeed);
}

void NewMainViewController::setTimerStatus(const std::optional<QString> &timerClose)
{
    // No value means the field does not tell whether the timer runs, so flag and key stay as they
    // were.
    const std::optional<bool> running = StatusFields::timerRunning(timerClose);
    if (!running)
        return;
    m_isOpenTimer = *running;
    updateTimerViewStatus(m_isOpenTimer);
}

void NewMainViewController::setPowerButtonStatus(const std::optional<QString> &powerStatus)
{
    // There is no "keep the last state" here, unlike for the timer: each record drawn sets the
    // power flag anew, even when its field is absent.
    m_isOpenPower = StatusFields::powerIsOn(powerStatus);
    updatePowerViewStatus(m_isOpenPower);
}

void NewMainViewController::setLockView(const std::optional<QString> &babyLock)
{
    if (const auto flags = StatusFields::lockAndScreen(babyLock))
        updateLockViewStatus(flags->lock);
}

void NewMainViewController::setScreenView(const std::optional<QString> &babyLock)
{
    if (const auto flags = StatusFields::lockAndScreen(babyLock))
        updateDrakScreenViewStatus(flags->darkScreen);
}

// Smart and sleep exclude each other: mode 1 clears both, 2 is smart, 3 is sleep. Another number,
// such as 0 or 4, leaves flags and keys untouched.
void NewMainViewController::setCurrentMode(qint64 mode)
{
    switch (mode) {
    case 1:
        m_isOpenSmart = false;
        m_isOpenSleep = false;
        updateSmartViewStatus(false);
        updateSleepViewStatus(false);
        break;
    case 2:
        m_isOpenSmart = true;
        m_isOpenSleep = false;
        updateSmartViewStatus(true);
        updateSleepViewStatus(false);
        updateWindSpeedViewStatus(m_windSpeed);
        break;
    case 3:
        m_isOpenSmart = false;
        m_isOpenSleep = true;
        updateSmartViewStatus(false);
        updateSleepViewStatus(true);
        updateWindSpeedViewStatus(m_windSpeed);
        break;
    default:
        break;
    }
}

void NewMainViewController::updateStrainerViewStatus(
    const std::optional<QString> &pre, const std::optional<QString> &cto, const std::optional<QString> &hepa)
{
    // One key stands for three filters, so their lives are first reduced to a single value that
    // chooses the picture pair.
    drawPair(m_cmdStrainerBtn, ControlImages::strainer(StatusFields::smallestLife(pre, cto, hepa)));
}

// --- Drawing --------------------------------------------------------------------------------------

void NewMainViewController::updatePowerViewStatus(bool on)
{
    setMenuButtonEnabled(on);
    m_closePowerLayer1->setHidden(on);
    m_closePowerLayer2->setHidden(on);
    m_cmdPowerBtn->setBackgroundImage(Bundle::imageNamed(ControlImages::power(on)), Button::Normal);
}

void NewMainViewController::updateWindSpeedViewStatus(qint64 level)
{
    if (const auto images = ControlImages::wind(level))
        drawPair(m_cmdWinSpeedBtn, *images);
}

void NewMainViewController::updateSmartViewStatus(bool on)
{
    drawKey(m_cmdSmartBtn, ControlImages::Key::Smart, on);
}

void NewMainViewController::updateSleepViewStatus(bool on)
{
    drawKey(m_cmdSleepBtn, ControlImages::Key::Sleep, on);
}

// Also publishes the state to the app delegate, so the drawing in `initViewStatus` resets the
// shared flag to false when the screen opens. `m_isOpenTimer` itself is left to the caller.
void NewMainViewController::updateTimerViewStatus(bool on)
{
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setIsOpenTimer(on);
    drawKey(m_cmdTimerBtn, ControlImages::Key::Timer, on);
}

// Stores the flag as well as drawing it, as the dark-screen method below does; the smart and sleep
// methods only draw and rely on the caller to set their flags.
void NewMainViewController::updateLockViewStatus(bool on)
{
    m_isOpenLock = on;
    drawKey(m_cmdLockBtn, ControlImages::Key::Lock, on);
}

void NewMainViewController::updateDrakScreenViewStatus(bool on)
{
    m_isOpenDrakScreen = on;
    drawKey(m_cmdDarkScreenBtn, ControlImages::Key::DarkScreen, on);
}

// Strips leading zeros and dots but keeps the last character: "007" becomes "7", "000" becomes
// "0", and "0.5" becomes "5". An empty text comes back empty.
QString NewMainViewController::formatLabelText(const QString &text)
{
    QString out = text;
    while (out.size() > 1 && (out.startsWith(u'0') || out.startsWith(u'.')))
        out.remove(0, 1);
    return out;
}

// Only logs an excerpt and returns true whatever the data holds; the screen's state is not changed
// from here.
bool NewMainViewController::udpSocketDidReceiveData(const QByteArray &data)
{
    Log::write(QStringLiteral("main接收到udp信息: ") + Log::excerpt(QString::fromUtf8(data)));
    return true;
}
