/*
 * Drives the earlier control screen from the status records of one purifier. Received text enters
 * at onResult(), which looks for an offline notice first and then passes a full record to
 * setContentView(); from there each field goes to its own setter. The setters ask DigitReadout or
 * MainStatusTables what to draw and write it to outlets taken in viewDidLoad(), so none may run
 * before loading. The record, the selection flags and the wind speed stay in members between
 * records. Requests go the other way, through sendPacket(), when the screen appears.
 */
#include "control/MainViewController.h"

#include "control/DigitReadout.h"
#include "control/MainStatusTables.h"
#include "control/NewMainViewController.h"
#include "control/TimerNavigation.h"
#include "control/TimerPacketFilter.h"
#include "control/TimerText.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/protocol/Codes.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TimeSource.h"

#include <QTimer>

#include "ui_MainViewController.h"

REGISTER_INTERFACE_FILE("MainViewController", Ui::MainViewController)
// No screen opens it; whatever presents it takes it from the storyboard by its class name.
REGISTER_SCENE("MainStoryboard", "MainViewController", MainViewController)

namespace {
const QString kInterfaceFile = QStringLiteral("MainViewController");
// The text colour of the app's dressed bars.
const QColor kBackTitleColor(114, 113, 113);
// Must match the number of windmill pictures, which are numbered from 1.
constexpr int kWindmillFrames = 6;

QList<Image> windmillFrames()
{
    QList<Image> frames;
    // The number is padded to two digits, so the names run from bg_windmill_01.png to
    // bg_windmill_06.png.
    for (int i = 1; i <= kWindmillFrames; ++i)
        frames << Bundle::imageNamed(QStringLiteral("bg_windmill_%1.png").arg(i, 2, 10, QLatin1Char('0')));
    return frames;
}
} // namespace

MainViewController::MainViewController(QObject *parent)
    : BaseViewController(kInterfaceFile, parent)
{ }

MainViewController::~MainViewController() = default;

QObject *MainViewController::resultDelegateObject() const
{
    // Casts across from the delegate interface to QObject; the result is null when the delegate is
    // not a QObject.
    return dynamic_cast<QObject *>(m_resultDelegate.get());
}

void MainViewController::setResultDelegateObject(QObject *delegate)
{
    // An object that does not implement the interface casts to null, so passing one clears the
    // delegate just as null does.
    m_resultDelegate = dynamic_cast<ResultControllerDelegate *>(delegate);
}

// Fills every view member the other methods draw into. The names must match those in the interface
// file, and the later code uses the members without checking them.
void MainViewController::findOutlets()
{
    View *root = view();
    m_wenduLayout = outlet<View>(root, "wenduLayout");
    m_shiduLayout = outlet<View>(root, "shiduLayout");
    m_ctoLayout = outlet<View>(root, "ctoLayout");
    m_hepaLayout = outlet<View>(root, "hepaLayout");
    m_yhqtLayout = outlet<View>(root, "yhqtLayout");
    m_yhfcLayout = outlet<View>(root, "yhfcLayout");
    m_wenduTextView = outlet<Label>(root, "wenduTextView");
    m_shiduTextView = outlet<Label>(root, "shiduTextView");
    m_wdHintLabel = outlet<Label>(root, "wdHintLabel");
    m_sdHintLabel = outlet<Label>(root, "sdHintLabel");
    m_wenduIconImageView = outlet<ImageView>(root, "wenduIconImageView");
    m_shiduIconImageView = outlet<ImageView>(root, "shiduIconImageView");
    m_deviceAirQualityLabel = outlet<Label>(root, "deviceAirQualityLabel");
    m_deviceFilterLabel = outlet<Label>(root, "deviceFilterLabel");
    m_yhqtTiShi = outlet<ImageView>(root, "yhqtTiShi");
    m_yhfcTiShi = outlet<ImageView>(root, "yhfcTiShi");
    m_airQualityLabel = outlet<Label>(root, "airQualityLabel");
    m_airQualityImageView = outlet<ImageView>(root, "airQualityImageView");
    m_powerSupplyButton = outlet<Button>(root, "powerSupplyButton");
    m_airQualityButton = outlet<Button>(root, "airQualityButton");
    m_filterInfoButton = outlet<Button>(root, "filterInfoButton");
    m_shutdownLayer = outlet<View>(root, "shutdownLayer");
    m_shutdownLayer2 = outlet<View>(root, "shutdownLayer2");
    // The array is indexed by the enum's value, and each entry pairs the area that takes the
    // finger with the picture that is lit. Two entries show something other than their names
    // suggest: records light Ion for the switch-off timer and WindJQ for the child lock.
    m_touch[size_t(Touch::Auto)] = {outlet<View>(root, "autoView"), outlet<ImageView>(root, "autoImageView")};
    m_touch[size_t(Touch::Wind)] = {outlet<View>(root, "windView"), outlet<ImageView>(root, "windImageView")};
    m_touch[size_t(Touch::Ion)] = {outlet<View>(root, "ionView"), outlet<ImageView>(root, "ionImageView")};
    m_touch[size_t(Touch::Sleep)]
        = {outlet<View>(root, "sleepView"), outlet<ImageView>(root, "sleepImageView")};
    m_touch[size_t(Touch::Mute)] = {outlet<View>(root, "muteView"), outlet<ImageView>(root, "muteImageView")};
    m_touch[size_t(Touch::WindJQ)]
        = {outlet<View>(root, "windJQView"), outlet<ImageView>(root, "windJQImageView")};
    m_windmillImageView = outlet<ImageView>(root, "windmillImageView");
    m_windmillNumberImageView = outlet<ImageView>(root, "windmillNumberImageView");
    m_viewWeather = outlet<View>(root, "viewWeather");
    m_bgWeatherImageView = outlet<ImageView>(root, "bgWeatherImageView");
    m_weatherInfoView = outlet<View>(root, "weatherInfoView");
    m_weatherView = outlet<View>(root, "weatherView");
    m_cityLabel = outlet<Label>(root, "cityLabel");
    m_temperatureLabel = outlet<Label>(root, "temperatureLabel");
    m_temperature2Label = outlet<Label>(root, "temperature2Label");
    m_weatherDescriptionLabel = outlet<Label>(root, "weatherDescriptionLabel");
    m_weatherImageView = outlet<ImageView>(root, "weatherImageView");
    m_humidityLabel = outlet<Label>(root, "humidityLabel");
    m_weather_wdLabel = outlet<Label>(root, "weather_wdLabel");
    m_weather_sdLabel = outlet<Label>(root, "weather_sdLabel");
    m_weather_kqzlLabel = outlet<Label>(root, "weather_kqzlLabel");
    m_bgImageView = outlet<ImageView>(root, "bgImageView");
    m_view1 = outlet<View>(root, "view1");
    m_view2 = outlet<View>(root, "view2");
    m_view3 = outlet<View>(root, "view3");
    m_view4 = outlet<View>(root, "view4");
    // Layout blocks without behaviour: taken so that a file without them fails loudly.
    for (const char *name : {"topView", "oneView", "twoView", "threeView"})
        outlet<View>(root, name);
    for (const char *name : {"topImageView", "logoImageView", "airQualityImageView2"})
        outlet<ImageView>(root, name);
    for (const char *name :
        {"noxiousGasLabel", "particleLabel", "activatedCarbonStrainerLabel", "heapStrainerLabel"})
        outlet<Label>(root, name);
    // The power overlays dim what a purifier that is off cannot do; touches go through to the views
    // below, whose own guards decide.
    m_shutdownLayer->setUserInteractionEnabled(false);
    m_shutdownLayer2->setUserInteractionEnabled(false);
}

void MainViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Comes before the steps below, which set frames, texts and pictures on the outlets.
    findOutlets();
    m_isPowerSupplyOpen = false;
    m_isSelectIon = false;
    m_isSelectMute = false;
    m_isJumpAirQualityOrFilterInfoOrTimer = false;
    // A starting value only; the windmill is not set turning here but by the first record with a
    // usable wind field.
    m_windSpeed = 1;
    installSwipe();
    setIphoneCompatible();
    m_deviceAirQualityLabel->setText(L(QStringLiteral("AIRQUALITY")));
    m_deviceFilterLabel->setText(L(QStringLiteral("FILTER")));
    initLocalized();
    connectButtons();
    // Until the weather has arrived, setAirStatus() draws no rank.
    requestWeatherData();
}

void MainViewController::installSwipe()
{
    auto *swipe = new SwipeGestureRecognizer(view(), SwipeGestureRecognizer::Right);
    // The recognizer is captured because the handler takes it as an argument, while the signal is
    // connected without one.
    connect(swipe, &GestureRecognizer::recognized, this, [this, swipe] { handleSwipeFrom(swipe); });
}

// Places the main blocks for the system version and screen in use. Only a mode of exactly 640 by
// 1136 counts as four-inch; another size, or no mode at all, is treated as the shorter screen.
void MainViewController::setIphoneCompatible()
{
    const bool below7 = MainScreen::systemVersionNumber() < 7.0;
    const std::optional<QSize> mode = MainScreen::currentMode();
    const bool fourInch = mode && *mode == QSize(640, 1136);
    // In this case the interface file's own frames stand, and only the first power overlay is
    // resized.
    if (below7 && !fourInch) {
        m_shutdownLayer->setFrame(QRectF(0, 0, 320, 311));
        return;
    }
    struct Frames
    {
        QRectF bg, view1, weather, view2, view3, view4;
        std::optional<QRectF> shutdown;
    };
    // Three cases are left. Version 6.1 with 640 by 1136 takes the first set, 7.0 with the same
    // mode the second, and 7.0 with 640 by 960 the third. The values are positional, in the order
    // of the struct's fields.
    const Frames frames = below7
        ? Frames {{0, 0, 320, 548}, {0, 81, 320, 121}, {11, 0, 297, 35}, {0, 232, 320, 137},
            {0, 397, 320, 147}, {0, 0, 320, 548}, QRectF(0, 0, 320, 397)}
        : fourInch ? Frames {{0, 0, 320, 568}, {0, 81, 320, 121}, {11, 0, 297, 20}, {0, 249, 320, 137},
              {0, 397, 320, 147}, {0, 20, 320, 568}, QRectF(0, 0, 320, 397)}
                   : Frames {{0, 0, 320, 480}, {0, 48, 320, 100}, {11, 0, 297, 100}, {0, 182, 320, 137},
                       {0, 309, 320, 147}, {0, 20, 320, 480}, std::nullopt};
    m_bgImageView->setFrame(frames.bg);
    m_view1->setFrame(frames.view1);
    m_viewWeather->setFrame(frames.weather);
    // Takes the weather panel's size but starts at 0,0, so the panel's own offset of 11 is not
    // added to the picture.
    m_bgWeatherImageView->setFrame(QRectF(QPointF(0, 0), frames.weather.size()));
    m_view2->setFrame(frames.view2);
    m_view3->setFrame(frames.view3);
    m_view4->setFrame(frames.view4);
    // The third set has no overlay frame, so there the one from the interface file remains.
    if (frames.shutdown)
        m_shutdownLayer->setFrame(*frames.shutdown);
}

void MainViewController::initLocalized()
{
    m_wdHintLabel->setText(L(QStringLiteral("TEMP")));
    m_sdHintLabel->setText(L(QStringLiteral("HUM")));
    // The second key names the picture shown while the view is lit. Setting the pictures does not
    // change whether it is lit, so this can come before any record.
    touch(Touch::Auto).setImageKeys(QStringLiteral("bg_zd_normal"), QStringLiteral("bg_zd_press"));
    touch(Touch::WindJQ).setImageKeys(QStringLiteral("bg_fs_normal"), QStringLiteral("bg_fs_press"));
    touch(Touch::Sleep).setImageKeys(QStringLiteral("bg_sm_normal"), QStringLiteral("bg_sm_press"));
    touch(Touch::Ion).setImageKeys(QStringLiteral("bg_timer_normal"), QStringLiteral("bg_timer_press"));
    // The mute view's pictures are the ones its records name, so a tap lights it the same way.
    touch(Touch::Mute).setImageKeys(QStringLiteral("bg_jy_normal"), QStringLiteral("bg_jy_press"));
    // These views start hidden. The temperature and humidity setters still write their texts but
    // do not show them, so filling a label does not make it visible. The list is typed as QWidget
    // because it mixes views, pictures and labels.
    for (QWidget *hidden : std::initializer_list<QWidget *> {m_bgWeatherImageView, m_wenduLayout,
             m_weatherInfoView, m_wenduIconImageView, m_shiduIconImageView, m_wdHintLabel, m_sdHintLabel,
             m_wenduTextView, m_shiduTextView})
        hidden->setHidden(true);
}

void MainViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Pushed rather than presented (the demo's scene preview pushes it), it shows the way back on
    // the bar of the stack below it, whose white tint the device list leaves for its dark status
    // strip: white on the near-white bar would not read.
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(kBackTitleColor);
    // The flag is false after loading, so the first appearance does not send this. It goes out
    // ahead of the delayed status request below.
    if (m_isJumpAirQualityOrFilterInfoOrTimer)
        sendPacket(CMD_SCREEN_BACK);
    // Runs on every appearance, so the screen asks for fresh state each time it comes back. With
    // this object as the timer's context, the call is dropped if the controller is destroyed
    // during the delay.
    QTimer::singleShot(
        TimeSource::seconds(kStatusRequestDelaySeconds), this, [this] { requestMachineInfo(); });
}

void MainViewController::requestMachineInfo()
{
    sendPacket(CMD_STATUS_REQUEST);
}

// --- Receiving ----------------------------------------------------------------------------------

void MainViewController::onResult(int type, const QVariantMap &value)
{
    // Without a text there is no packet to parse, and the event ends here.
    const std::optional<QString> received = TimerNavigation::receivedText(this, type, value);
    if (!received)
        return;
    const QString &text = *received;
    // One read can hold several online and offline notices joined together, so each piece is
    // parsed on its own.
    if (const std::optional<QStringList> pieces = AppTools::getOnlineAndOnoffleList(text)) {
        for (const QString &piece : *pieces) {
            const CommandData packet(piece);
            // All three tests must hold: a server packet, the offline state, and this purifier's
            // id. Notices about other purifiers, and those that one came online, are passed over.
            if (packet.controlCMDType == CMD_TYPE_SERVER && packet.controlCMD == MACHINE_STATE_OFFLINE
                && TimerPacketFilter::samePurifier(packet.machineId, m_machineId)) {
                // Returning at once keeps the rest of the same read from being drawn for a
                // purifier that has just gone.
                machineOffline(packet.machineId.value_or(QString()));
                return;
            }
        }
    }
    // When no piece matched, the text as a whole is tried as a status record.
    const CommandData record(text);
    // Only the first packet of a read can be read, and only a whole record: one cut short would draw
    // blank readouts and a stopped timer for a purifier whose state is not known.
    if (!TimerPacketFilter::isFullRecordFor(record, text, m_machineId))
        return;
    Log::write(QStringLiteral("收到机器得状态信息 ===> %1").arg(m_machineId));
    setContentView(record);
}

// Spreads one record over the screen. The setters for ion and UV are not among the calls: they
// draw into the same touch view as the timer and would overwrite its state.
void MainViewController::setContentView(const CommandData &data)
{
    // A full record shows that the purifier answers, so its power button can be used.
    m_powerSupplyButton->setEnabled(true);
    // Stored before the setters run. setAirStatus() skips the rank while there is no weather, and
    // the stored record still holds it.
    m_commandData = data;
    setAirStatus(data.airQuality);
    setWindStatus(data.winLevel);
    setTimerStatus(data.timerClose);
    setVoiceStatus(data.voiceToast);
    setCurrentMode(data.model);
    setPowerButtonStatus(data.powerStatus);
    setViewLabels(data);
    setBabyLockView(data.babyLock);
    setTVOCAlertStatus(data.tvocAlert);
    setKLAlertStatus(data.klAlert);
}

// --- Readouts -------------------------------------------------------------------------------------

void MainViewController::setViewLabels(const CommandData &data)
{
    // The record's field names differ from the readouts they feed: liveness goes to CTO, heap to
    // HEPA and ppm to TVOC.
    setWenDuShowView(data.temperature);
    setShiDuShowView(data.shidu);
    setCTOShowView(data.liveness);
    setHEPAShowView(data.heap);
    setYHQTShowView(data.ppm);
    setYHFCShowView(data.particle);
}

void MainViewController::setWenDuShowView(const std::optional<QString> &temperature)
{
    const std::optional<QString> text
        = DigitReadout::displayText(DigitReadout::Field::Temperature, temperature);
    // Called even without a text, because that is what blanks the cells; the label below then
    // keeps its last text.
    DigitReadout::show(m_wenduLayout, text);
    // A text exists only for a value that is present and not empty, so the temperature can be
    // dereferenced here. The label is made from the raw value and not from the cells' text: "-005"
    // becomes "-5°C".
    if (text)
        m_wenduTextView->setText(DigitReadout::temperatureLabel(*temperature));
}

void MainViewController::setShiDuShowView(const std::optional<QString> &humidity)
{
    const std::optional<QString> text = DigitReadout::displayText(DigitReadout::Field::Humidity, humidity);
    DigitReadout::show(m_shiduLayout, text);
    // Unlike the temperature label, this one reuses the cells' text and adds the percent sign.
    if (text)
        m_shiduTextView->setText(*text + u'%');
}

void MainViewController::setCTOShowView(const std::optional<QString> &liveness)
{
    // This readout has cells but no label, so a missing value simply leaves it blank. The three
    // setters below work the same way.
    DigitReadout::show(m_ctoLayout, DigitReadout::displayText(DigitReadout::Field::Cto, liveness));
}

void MainViewController::setHEPAShowView(const std::optional<QString> &heap)
{
    DigitReadout::show(m_hepaLayout, DigitReadout::displayText(DigitReadout::Field::Hepa, heap));
}

void MainViewController::setYHQTShowView(const std::optional<QString> &ppm)
{
    DigitReadout::show(m_yhqtLayout, DigitReadout::displayText(DigitReadout::Field::Tvoc, ppm));
}

void MainViewController::setYHFCShowView(const std::optional<QString> &particle)
{
    DigitReadout::show(m_yhfcLayout, DigitReadout::displayText(DigitReadout::Field::Particle, particle));
}

// --- States ---------------------------------------------------------------------------------------

void MainViewController::setAirStatus(const std::optional<QString> &airQuality)
{
    // The rank sits in the weather panel, which is drawn once the map service has answered.
    if (!m_weather || !airQuality || airQuality->isEmpty())
        return;
    const MainStatusTables::AirRank rank = MainStatusTables::airRank(*airQuality);
    // A rank outside "1" to "5" has no text and an empty ring name: the label keeps its last words
    // while the ring is cleared with an empty image.
    if (rank.text)
        m_airQualityLabel->setText(*rank.text);
    m_airQualityImageView->setImage(rank.ring.isEmpty() ? Image() : Bundle::imageNamed(rank.ring));
}

void MainViewController::setWindStatus(const std::optional<QString> &winLevel)
{
    // A missing field, or one that is not exactly one character long, leaves the windmill turning
    // as it was.
    if (const std::optional<qint64> level = MainStatusTables::windLevel(winLevel))
        startWindmillAnimation(*level);
}

// Sets the windmill's pace and number picture for a level and restarts it. It is called for new
// records and again by the app delegate's callback, so it must be fit to run repeatedly with the
// same level.
void MainViewController::startWindmillAnimation(qint64 level)
{
    // Stored first, because the callback set below restarts the windmill from windSpeed().
    m_windSpeed = qint32(level);
    m_windmillImageView->setAnimationImages(windmillFrames());
    m_windmillImageView->setAnimationRepeatCount(0);
    // Level 3 sets a pass of 0.16 seconds and the picture "shuzi_3". Level 0 changes only the
    // picture. A level such as 7 changes neither, but the animation is still restarted below at
    // the pace it had.
    if (const auto windmill = MainStatusTables::windmill(level)) {
        if (windmill->passSeconds)
            m_windmillImageView->setAnimationDuration(*windmill->passSeconds);
        m_windmillNumberImageView->setImage(Bundle::imageNamed(windmill->numberImage));
    }
    if (AppDelegate *app = AppDelegate::GetAppDelegate()) {
        // The app delegate holds the callback and may call it after this screen has been
        // destroyed; the guarded pointer is null by then and the call does nothing.
        QPointer<MainViewController> self = this;
        app->setOnWindmillAnimationActive([self] {
            if (self)
                self->startWindmillAnimation(self->windSpeed());
        });
    }
    // Stopping comes before the restart so that the new pass begins with the frames and duration
    // just set. At level 0 nothing starts it again and the windmill stands still.
    m_windmillImageView->stopAnimating();
    if (level != 0)
        m_windmillImageView->startAnimating();
}

void MainViewController::setTimerStatus(const std::optional<QString> &timerClose)
{
    // This flag and the Ion touch view are shared with setIonStatus() and setUVStatus(), so
    // whichever of the three ran last decides both.
    m_isSelectIon = MainStatusTables::timerRunning(timerClose);
    Log::write(QStringLiteral("进来没＝＝＝＝＝> %1").arg(qint32(TimerText::integerValue(timerClose))));
    // The pictures are named again each time because the ion and UV setters put their own on the
    // same view.
    touch(Touch::Ion).setImageKeys(QStringLiteral("bg_timer_normal"), QStringLiteral("bg_timer_press"));
    touch(Touch::Ion).setLit(m_isSelectIon);
}

void MainViewController::setIonStatus(const std::optional<QString> &ion)
{
    const qint64 value = TimerText::integerValue(ion);
    // A missing or empty field and a value of 0 all count as off.
    m_isSelectIon = ion && !ion->isEmpty() && value != 0;
    // The lit picture depends on the value: 1 uses "bg_qlzq_press", 2 or another value that is not
    // zero uses "bg_qlzq_cy". While off, the press picture is named but not seen, since the view
    // is unlit.
    touch(Touch::Ion)
        .setImageKeys(QStringLiteral("bg_qlzq_normal"),
            value == 1 || !m_isSelectIon ? QStringLiteral("bg_qlzq_press") : QStringLiteral("bg_qlzq_cy"));
    touch(Touch::Ion).setLit(m_isSelectIon);
}

void MainViewController::setUVStatus(const std::optional<QString> &uv)
{
    // Here each value other than 0 looks the same when lit, so no choice between pictures is
    // needed.
    m_isSelectIon = uv && !uv->isEmpty() && TimerText::integerValue(uv) != 0;
    touch(Touch::Ion).setImageKeys(QStringLiteral("bg_uv_normal"), QStringLiteral("bg_uv_press"));
    touch(Touch::Ion).setLit(m_isSelectIon);
}

void MainViewController::setVoiceStatus(const std::optional<QString> &voiceToast)
{
    // The records carry no mute field, so the mute view then follows the taps alone.
    const std::optional<bool> mute = MainStatusTables::mute(voiceToast);
    if (!mute)
        return;
    // The sense is reversed between field and view: "0" in the voice field means muted, so it
    // lights the mute view.
    m_isSelectMute = *mute;
    touch(Touch::Mute).setLit(m_isSelectMute);
}

void MainViewController::setCurrentMode(const std::optional<QString> &model)
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // While the app is not connected the mode keys stay as they are, even though the other fields
    // of the same record are drawn.
    if (!app || !app->isConnected())
        return;
    const qint64 mode = TimerText::integerValue(model);
    Log::write(QStringLiteral("模式 ====> %1").arg(qint32(mode)));
    if (mode == 1)
        Log::write(QStringLiteral("模式 222222====> %1").arg(qint32(mode)));
    // Both keys are set from one result, so mode 2 lights the smart key and puts out the sleep key
    // in the same step. A mode outside 1 to 4 leaves both alone.
    if (const auto modes = MainStatusTables::modes(mode)) {
        touch(Touch::Auto).setLit(modes->smart);
        touch(Touch::Sleep).setLit(modes->sleep);
    }
}

void MainViewController::setPowerButtonStatus(const std::optional<QString> &powerStatus)
{
    const std::optional<bool> on = MainStatusTables::power(powerStatus);
    if (!on)
        return;
    // The overlays dim the controls while the purifier is off, so they are hidden when it is on.
    // "0" shows both and "1" hides both.
    m_shutdownLayer->setHidden(*on);
    m_shutdownLayer2->setHidden(*on);
    // Kept in step with the overlays and the button picture; a field without a usable value has
    // returned above and changes none of them.
    m_isPowerSupplyOpen = *on;
    m_powerSupplyButton->setBackgroundImage(
        Bundle::imageNamed(*on ? QStringLiteral("ic_dy_open") : QStringLiteral("ic_dy_normal")),
        Button::Normal);
}

void MainViewController::setBabyLockView(const std::optional<QString> &babyLock)
{
    // A missing or empty field gives no result and leaves the view as it is, whereas an unlocked
    // value gives false and puts it out.
    if (const std::optional<bool> lit = MainStatusTables::childLock(babyLock))
        touch(Touch::WindJQ).setLit(*lit);
}

namespace {
// Shared by both alert icons. A missing value changes nothing, "0" hides the icon, "1" shows it
// with "icon_jiankang", and another value shows it with "icon_jinggao".
void showAlert(ImageView *icon, const std::optional<QString> &value)
{
    const std::optional<MainStatusTables::Alert> alert = MainStatusTables::alert(value);
    if (!alert)
        return;
    icon->setHidden(!alert->shown);
    // The picture is replaced only when the icon is shown, because the table gives no picture name
    // for a hidden one.
    if (alert->shown)
        icon->setImage(Bundle::imageNamed(alert->image));
}
} // namespace

void MainViewController::setTVOCAlertStatus(const std::optional<QString> &tvocAlert)
{
    // The TVOC alert belongs to the icon beside the TVOC readout, whose outlets begin with yhqt;
    // the other alert uses the yhfc icon of the particle readout.
    showAlert(m_yhqtTiShi, tvocAlert);
}

void MainViewController::setKLAlertStatus(const std::optional<QString> &klAlert)
{
    showAlert(m_yhfcTiShi, klAlert);
}

QString MainViewController::formatLabelText(const QString &text)
{
    // Forwards to the other control screen, so both format label texts by one rule and a change
    // there shows here too.
    return NewMainViewController::formatLabelText(text);
}
