#pragma once

#include "control/MainTouchView.h"
#include "core/model/BaiDuWeather.h"
#include "core/model/ModelTypes.h"
#include "core/model/WeatherRealTime.h"
#include "core/protocol/CommandData.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/ResultControllerDelegate.h"
#include "core/ui/WeatherDelegate.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class QTimer;
class SwipeGestureRecognizer;
class View;

// The earlier control screen of one purifier, presented modally by whatever opens it: its status
// record drawn as digit readouts, the air rank, the power, mode, timer, mute and child-lock states, two
// alert icons and a windmill turning at the wind level; six touch views that command the purifier,
// the air-quality, filter and timer screens it presents, and a weather panel for the phone's city.
//
// The opener hands it `machineId`, `machine` and `resultDelegate`, which hears once when the purifier
// goes offline.
class MainViewController : public BaseViewController, public WeatherDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString machineId READ machineId WRITE setMachineId)
    Q_PROPERTY(MachinePtr machine READ machine WRITE setMachine)
    Q_PROPERTY(QObject *resultDelegate READ resultDelegateObject WRITE setResultDelegateObject)

public:
    static constexpr double kStatusRequestDelaySeconds = 2.0;
    static constexpr double kRealTimeWeatherSeconds = 60.0;
    static constexpr double kSubScreenPushSeconds = 0.3;

    explicit MainViewController(QObject *parent = nullptr);
    ~MainViewController() override;

    QString machineId() const { return m_machineId; }
    void setMachineId(const QString &machineId) { m_machineId = machineId; }
    MachinePtr machine() const { return m_machine; }
    void setMachine(MachinePtr machine) { m_machine = std::move(machine); }
    ResultControllerDelegate *resultDelegate() const { return m_resultDelegate.get(); }
    void setResultDelegate(ResultControllerDelegate *delegate) { m_resultDelegate = delegate; }

    // --- State
    const std::optional<CommandData> &commandData() const { return m_commandData; }
    const BaiDuWeatherPtr &weather() const { return m_weather; }
    void setWeather(BaiDuWeatherPtr weather) { m_weather = std::move(weather); }
    const WeatherRealTimePtr &weatherRealTime() const { return m_weatherRealTime; }
    void setWeatherRealTime(WeatherRealTimePtr record) { m_weatherRealTime = std::move(record); }
    bool isPowerSupplyOpen() const { return m_isPowerSupplyOpen; }
    bool isSelectIon() const { return m_isSelectIon; }
    bool isSelectMute() const { return m_isSelectMute; }
    bool isJumpAirQualityOrFilterInfoOrTimer() const { return m_isJumpAirQualityOrFilterInfoOrTimer; }
    qint32 windSpeed() const { return m_windSpeed; }

    // The six touch views, in the order a touch is tested against them.
    enum class Touch { Auto, Wind, Ion, Sleep, Mute, WindJQ };
    const MainTouchView &touchView(Touch which) const { return m_touch[size_t(which)]; }

    // --- Readouts and status (MainViewController.cpp)
    void onResult(int type, const QVariantMap &value) override;
    void setContentView(const CommandData &data);
    void setViewLabels(const CommandData &data);
    void setWenDuShowView(const std::optional<QString> &temperature);
    void setShiDuShowView(const std::optional<QString> &humidity);
    void setCTOShowView(const std::optional<QString> &liveness);
    void setHEPAShowView(const std::optional<QString> &heap);
    void setYHQTShowView(const std::optional<QString> &ppm);
    void setYHFCShowView(const std::optional<QString> &particle);
    void setAirStatus(const std::optional<QString> &airQuality);
    void setWindStatus(const std::optional<QString> &winLevel);
    void setTimerStatus(const std::optional<QString> &timerClose);
    void setVoiceStatus(const std::optional<QString> &voiceToast);
    void setCurrentMode(const std::optional<QString> &model);
    void setPowerButtonStatus(const std::optional<QString> &powerStatus);
    void setBabyLockView(const std::optional<QString> &babyLock);
    void setTVOCAlertStatus(const std::optional<QString> &tvocAlert);
    void setKLAlertStatus(const std::optional<QString> &klAlert);
    // No screen calls these three.
    void setIonStatus(const std::optional<QString> &ion);
    void setUVStatus(const std::optional<QString> &uv);
    static QString formatLabelText(const QString &text);
    void startWindmillAnimation(qint64 level);
    void requestMachineInfo();
    void setIphoneCompatible();
    void initLocalized();

    // --- Commands and navigation (MainViewControllerCommands.cpp)
    void sendPacket(const QString &code);
    // No screen calls it.
    void sendTimerPacket(const QString &time);
    void touchesBegan(const QPointF &point) override;
    void touchesMoved(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;
    void smartButtonClick();
    void windButtonClick();
    void sleepButtonClick();
    void windJQButtonClick();
    void timerButtonClick();
    void muteButtonClick();
    void ionButtonClick();
    void onPowerButtonClick();
    void onHCHOButtonClick();
    void onPowerSupplyButtonClick();
    void onAirQualityButtonClick();
    void onFilterInfoButtonClick();
    void jumpTimerViewController();
    void handleSwipeFrom(SwipeGestureRecognizer *recognizer);
    void machineOffline(const QString &machineId);
    // No screen calls it.
    void testHttpRegisterAppService();

    // --- Weather panel (MainViewControllerWeather.cpp)
    void requestWeatherData();
    void requestWeatherRealTimeData();
    void createWeatherView(const BaiDuWeatherPtr &weather);
    void onWeatherItemClick(const WeatherPtr &weather) override;
    // What the panel's current temperature shows from today's range when no observation is known.
    static QString rangeTemperature(const QString &temperature);
    // The city code of the real-time service for the phone's city; none when the city list has none.
    static std::optional<qint32> realTimeCityCode(const CityPtr &city);
    bool isPollingWeather() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QObject *resultDelegateObject() const;
    void setResultDelegateObject(QObject *delegate);
    void findOutlets();
    void installSwipe();
    void connectButtons();
    MainTouchView &touch(Touch which) { return m_touch[size_t(which)]; }
    std::optional<Touch> touchAt(const QPointF &point);
    void releaseTouch();
    bool prepareSubScreen(const QString &code);
    void presentSubScreen(ViewController *screen);
    void leave(bool animated);
    void fillRealTime();

    QString m_machineId;
    MachinePtr m_machine;
    WeakDelegate<ResultControllerDelegate> m_resultDelegate;
    std::optional<CommandData> m_commandData;
    BaiDuWeatherPtr m_weather;
    WeatherRealTimePtr m_weatherRealTime;
    bool m_isPowerSupplyOpen = false;
    bool m_isSelectIon = false;
    bool m_isSelectMute = false;
    bool m_isJumpAirQualityOrFilterInfoOrTimer = false;
    qint32 m_windSpeed = 1;
    // The screen has reported its purifier offline and is leaving.
    bool m_isOffline = false;
    // The touch view a finger went down on, until the touch ends.
    std::optional<Touch> m_touched;
    QTimer *m_realTimeTimer = nullptr;

    std::array<MainTouchView, 6> m_touch;
    QPointer<View> m_wenduLayout, m_shiduLayout, m_ctoLayout, m_hepaLayout, m_yhqtLayout, m_yhfcLayout;
    QPointer<Label> m_wenduTextView, m_shiduTextView, m_wdHintLabel, m_sdHintLabel;
    QPointer<ImageView> m_wenduIconImageView, m_shiduIconImageView;
    QPointer<Label> m_deviceAirQualityLabel, m_deviceFilterLabel;
    QPointer<ImageView> m_yhqtTiShi, m_yhfcTiShi;
    QPointer<Label> m_airQualityLabel;
    QPointer<ImageView> m_airQualityImageView;
    QPointer<Button> m_powerSupplyButton, m_airQualityButton, m_filterInfoButton;
    QPointer<View> m_shutdownLayer, m_shutdownLayer2;
    QPointer<ImageView> m_windmillImageView, m_windmillNumberImageView;
    QPointer<View> m_viewWeather, m_weatherInfoView, m_weatherView;
    QPointer<ImageView> m_bgWeatherImageView, m_weatherImageView;
    QPointer<Label> m_cityLabel, m_temperatureLabel, m_temperature2Label, m_weatherDescriptionLabel,
        m_humidityLabel, m_weather_wdLabel, m_weather_sdLabel, m_weather_kqzlLabel;
    QPointer<ImageView> m_bgImageView;
    QPointer<View> m_view1, m_view2, m_view3, m_view4;
};
