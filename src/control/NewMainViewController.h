#pragma once

#include "control/MachineVersionRequest.h"
#include "control/OutdoorAirPanel.h"
#include "core/model/ModelTypes.h"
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
#include <optional>

class SwipeGestureRecognizer;

// The control screen of one purifier: its live status record, the keys that command it, its
// place with the outdoor air quality there, and the firmware record the menu's badge reads.
//
// Each key changes the screen at once and sends its command without waiting; the purifier's next
// status record then shows what really happened.
//
// Made plainly it loads the interface file "NewMainViewController"; the device list names the
// small-screen file "NewMainViewController_iPhone4" where the screen-variant rule asks for it.
// It takes a weather tile's taps and does nothing with them.
class NewMainViewController : public BaseViewController, public WeatherDelegate
{
    Q_OBJECT
    // What the opener hands over; the device list sets them by name.
    Q_PROPERTY(QString machineId READ machineId WRITE setMachineId)
    Q_PROPERTY(MachinePtr machine READ machine WRITE setMachine)
    Q_PROPERTY(QObject *resultDelegate READ resultDelegateObject WRITE setResultDelegateObject)

public:
    explicit NewMainViewController(const QString &nibName = QString(), QObject *parent = nullptr);
    ~NewMainViewController() override;

    QString machineId() const { return m_machineId; }
    void setMachineId(const QString &machineId) { m_machineId = machineId; }
    MachinePtr machine() const { return m_machine; }
    void setMachine(MachinePtr machine) { m_machine = std::move(machine); }
    // The opener; nothing is sent through it.
    ResultControllerDelegate *resultDelegate() const { return m_resultDelegate.get(); }
    void setResultDelegate(ResultControllerDelegate *delegate) { m_resultDelegate = delegate; }

    // --- State
    const std::optional<CommandData> &commandData() const { return m_commandData; }
    bool isOpenPower() const { return m_isOpenPower; }
    bool isOpenSmart() const { return m_isOpenSmart; }
    bool isOpenSleep() const { return m_isOpenSleep; }
    bool isOpenLock() const { return m_isOpenLock; }
    bool isOpenDrakScreen() const { return m_isOpenDrakScreen; }
    bool isOpenTimer() const { return m_isOpenTimer; }
    bool isJumpAirQualityOrFilterInfoOrTimer() const { return m_isJumpAirQualityOrFilterInfoOrTimer; }
    qint64 windSpeed() const { return m_windSpeed; }
    qint64 machineAirStatus() const { return m_machineAirStatus; }
    QString machineCity() const { return m_outdoor.machineCity(); }

    // --- Outlets of the interface file
    Button *cmdPowerBtn() const { return m_cmdPowerBtn; }
    Button *cmdWinSpeedBtn() const { return m_cmdWinSpeedBtn; }
    Button *cmdSmartBtn() const { return m_cmdSmartBtn; }
    Button *cmdSleepBtn() const { return m_cmdSleepBtn; }
    Button *cmdLockBtn() const { return m_cmdLockBtn; }
    Button *cmdDarkScreenBtn() const { return m_cmdDarkScreenBtn; }
    Button *cmdTimerBtn() const { return m_cmdTimerBtn; }
    Button *cmdStrainerBtn() const { return m_cmdStrainerBtn; }
    View *closePowerLayer1() const { return m_closePowerLayer1; }
    View *closePowerLayer2() const { return m_closePowerLayer2; }
    Label *indoorLabel() const { return m_indoorLabel; }
    Label *indoorAirRankLabel() const { return m_indoorAirRankLabel; }
    ImageView *indoorAirRankImageView() const { return m_indoorAirRankImageView; }
    ImageView *airRankimageviewOnclik() const { return m_airRankimageviewOnclik; }
    // The outdoor outlets and the city bubble.
    const OutdoorAirPanel &outdoor() const { return m_outdoor; }

    // --- Status display (NewMainViewController.cpp)
    void onResult(int type, const QVariantMap &value) override;
    void setContentView(const CommandData &data);
    void setAirStatus(const std::optional<QString> &airQuality);
    void setWindStatus(const std::optional<QString> &winLevel);
    void setTimerStatus(const std::optional<QString> &timerClose);
    void setPowerButtonStatus(const std::optional<QString> &powerStatus);
    void setLockView(const std::optional<QString> &babyLock);
    void setScreenView(const std::optional<QString> &babyLock);
    void setCurrentMode(qint64 mode);
    void updateStrainerViewStatus(const std::optional<QString> &pre, const std::optional<QString> &cto,
        const std::optional<QString> &hepa);
    void updatePowerViewStatus(bool on);
    void updateWindSpeedViewStatus(qint64 level);
    void updateSmartViewStatus(bool on);
    void updateSleepViewStatus(bool on);
    // Draws the timer key and records the state as the app's, not as this screen's flag.
    void updateTimerViewStatus(bool on);
    void updateLockViewStatus(bool on);
    void updateDrakScreenViewStatus(bool on);
    void initViewStatus();
    void initLocalized();
    static QString formatLabelText(const QString &text);
    // The UDP library's receive report; no socket of the app reports here.
    bool udpSocketDidReceiveData(const QByteArray &data);

    // --- Commands and navigation (NewMainViewControllerCommands.cpp)
    void sendPacket(const QString &code);
    void requestMachineInfo();
    void powerButtonClick();
    void windButtonClick();
    void smartButtonClick();
    void sleepButtonClick();
    void darkScreenButtonClick();
    void lockButtonClick();
    void backClick();
    void menuClick();
    void handleSwipeFrom(SwipeGestureRecognizer *recognizer);
    // The purifier id of a packet with the code "000", "222" or "333".
    void machineOffline(const QString &machineId);
    void touchesMoved(const QPointF &point) override;

    // --- Place, outdoor air quality and firmware (NewMainViewControllerOutdoor.cpp)
    void initRandLocView();
    void updateLocView(const QString &location);
    void requestPM25Data();
    void setOutdoorAirStatus(qint64 aqi);
    void setLableviewFrame(Label *label, const QString &text);
    void requestMachineVersion();

public Q_SLOTS:
    void powerBtnPressed();
    void windSpeedBtnPressed();
    void smartBtnPressed();
    void sleepBtnPressed();
    void lockBtnPressed();
    void darkScreenBtnPressed();
    void timerBtnPressed();
    void strainerBtnPressed();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QObject *resultDelegateObject() const;
    void setResultDelegateObject(QObject *delegate);
    void findOutlets();
    void connectInterfaceFileActions();
    void installSwipe();
    void dressNavigationBar();
    void setMenuButtonEnabled(bool enabled);
    void storeFilterLives();
    void leaveToScreenBelow();
    void applyMachineVersion(const MachineVersionRequest::Reply &reply);

    QString m_machineId;
    MachinePtr m_machine;
    WeakDelegate<ResultControllerDelegate> m_resultDelegate;
    std::optional<CommandData> m_commandData;
    bool m_isOpenPower = false;
    bool m_isOpenSmart = false;
    bool m_isOpenSleep = false;
    bool m_isOpenLock = false;
    bool m_isOpenDrakScreen = false;
    bool m_isOpenTimer = false;
    bool m_isJumpAirQualityOrFilterInfoOrTimer = false;
    // Taken off the navigation stack: replies that come now belong to no screen.
    bool m_hasLeft = false;
    qint64 m_windSpeed = 0;
    qint64 m_machineAirStatus = 0;

    QPointer<Button> m_cmdPowerBtn;
    QPointer<Button> m_cmdWinSpeedBtn;
    QPointer<Button> m_cmdSmartBtn;
    QPointer<Button> m_cmdSleepBtn;
    QPointer<Button> m_cmdLockBtn;
    QPointer<Button> m_cmdDarkScreenBtn;
    QPointer<Button> m_cmdTimerBtn;
    QPointer<Button> m_cmdStrainerBtn;
    QPointer<View> m_closePowerLayer1;
    QPointer<View> m_closePowerLayer2;
    QPointer<Label> m_indoorLabel;
    QPointer<Label> m_indoorAirRankLabel;
    QPointer<ImageView> m_indoorAirRankImageView;
    QPointer<ImageView> m_airRankimageviewOnclik;
    OutdoorAirPanel m_outdoor;
};
