#pragma once

#include "core/model/City.h"
#include "core/model/GPSLocation.h"
#include "core/model/ModelTypes.h"
#include "platform/Application.h"
#include "platform/ProgressHud.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class Geocoder;
class LocationManager;
class Reachability;
class SocketManager;
class UDPManager;
class ViewController;
class Window;
struct Placemark;

// The application delegate: the one holder of the app's shared state and the only way screens
// reach the connection manager. Every screen finds it through GetAppDelegate().
class AppDelegate : public QObject, public ApplicationDelegate, public ProgressHudDelegate
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The app's delegate, or nullptr before one exists.
    static AppDelegate *GetAppDelegate();

    // Notices of the location flow (notificationPosted); the success carries {KEY_LOCATION: GPSLocationPtr}.
    static constexpr const char *ACTION_MY_LOCATION_SUCCESS = "ACTION_MY_LOCATION_SUCCESS";
    static constexpr const char *ACTION_MY_LOCATION_FAIL = "ACTION_MY_LOCATION_FAIL";
    static constexpr const char *KEY_LOCATION = "KEY_LOCATION";

    // --- Life cycle (AppDelegateLaunch.cpp)
    // Version, Wi-Fi BSSID, phone id and app id, the connection manager (not connected), then
    // reachability and location, and the launch screen (the storyboard scene
    // "MainLoadingViewController" of "MainStoryboard") as the window's root. What only later screens
    // use waits for the first frame (FirstFrame): the BSSID is read then, the reachability monitor
    // takes the network as reachable until its backend answers, and the position source opens then.
    bool didFinishLaunching() override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override { }
    void didBecomeActive() override;
    void willTerminate() override { }
    void reachabilityChanged();

    // The app's window; the entry point gives it before launching.
    Window *window() const;
    void setWindow(Window *window);

    // The "SSID" / "BSSID" of the current Wi-Fi network information.
    static QVariantMap fetchNetInfo();
    static QString fetchSsid();
    static QString fetchBssid();
    // An alert with the current network's name and BSSID.
    void getSSIDList();

    // --- Location (AppDelegateLocation.cpp)
    void didUpdateLocation(double latitude, double longitude);
    void didRetryMyLocation();
    void initCity();

    // --- Screen services (AppDelegateScreens.cpp)
    // A text toast over the view for 1.5 s (or the given time); over the alert's window while one is up.
    void showProgressWithText(QWidget *view, const QString &text, double duration = 1.5);
    void hudWasHidden(ProgressHud *hud) override;
    ProgressHud *HUD() const { return m_HUD.data(); }
    // Dresses the screen's navigation bar: back button, menu button with a news badge when an app or
    // firmware update is offered. An empty action leaves its button without pictures or action.
    void initBackButton(ViewController *screen, std::function<void()> left, std::function<void()> right);
    // The same for the device list: the badge only for an app update.
    void initMainListBackButton(
        ViewController *screen, std::function<void()> left, std::function<void()> right);
    static void customizeAppearance();
    void initProgressHUD();

    // --- Registration and identity
    QString appId() const { return m_appId; }
    void setAppId(const QString &appId) { m_appId = appId; }
    QString devicesId() const { return m_devicesId; }
    void setDevicesId(const QString &id) { m_devicesId = id; }

    // --- Purifiers. `machines` is one list object, shared with the device list: rename and delete
    // work on it in place.
    MachineListPtr machines() const { return m_machines; }
    void setMachines(MachineListPtr machines) { m_machines = std::move(machines); }
    MachinePtr machineApp() const { return m_machineApp; }
    void setMachineApp(MachinePtr machine) { m_machineApp = std::move(machine); }
    QString machineId() const { return m_machineId; }
    void setMachineId(const QString &id) { m_machineId = id; }
    QString bindmachineId() const { return m_bindmachineId; }
    void setBindmachineId(const QString &id) { m_bindmachineId = id; }

    // --- Filter lives last read, for the filter screen
    QString curCTO() const { return m_curCTO; }
    void setCurCTO(const QString &value) { m_curCTO = value; }
    QString curHEPA() const { return m_curHEPA; }
    void setCurHEPA(const QString &value) { m_curHEPA = value; }
    QString curPRE() const { return m_curPRE; }
    void setCurPRE(const QString &value) { m_curPRE = value; }

    // --- Switch-off timer as shown
    bool isOpenTimer() const { return m_isOpenTimer; }
    void setIsOpenTimer(bool open) { m_isOpenTimer = open; }
    QString hour() const { return m_hour; }
    void setHour(const QString &hour) { m_hour = hour; }
    QString min() const { return m_min; }
    void setMin(const QString &min) { m_min = min; }

    // --- Firmware update
    MachineVersionBeanPtr machineVersion() const { return m_machineVersion; }
    void setMachineVersion(MachineVersionBeanPtr version) { m_machineVersion = std::move(version); }
    bool isUpMachineVersion() const { return m_isUpMachineVersion; }
    void setIsUpMachineVersion(bool running) { m_isUpMachineVersion = running; }
    QString versionCmd() const { return m_versionCmd; }
    void setVersionCmd(const QString &cmd) { m_versionCmd = cmd; }

    // --- Provisioning rounds that ended without any reply
    int connectIndex() const { return m_connectIndex; }
    void setConnectIndex(int count) { m_connectIndex = count; }

    // --- The phone's place; nullptr until located
    CityPtr city() const { return m_city; }
    void setCity(CityPtr city) { m_city = std::move(city); }
    GPSLocationPtr location() const { return m_location; }
    void setLocation(GPSLocationPtr location) { m_location = std::move(location); }

    // --- Network
    // BSSID of the Wi-Fi at launch (read once the first frame is up), "" when there was none.
    QString bSSID() const { return m_bSSID; }
    void setBSSID(const QString &bssid) { m_bSSID = bssid; }
    // Gate of the relay connection: closed at launch, opened by the device list.
    bool canConnectSocket() const { return m_canConnectSocket; }
    void setCanConnectSocket(bool can) { m_canConnectSocket = can; }
    bool networkIsConnected() const { return m_networkIsConnected; }
    void setNetworkIsConnected(bool connected) { m_networkIsConnected = connected; }

    // YES while the app is not active (between resigning and becoming active again).
    bool isActivity() const { return m_isActivity; }
    void setIsActivity(bool inactive) { m_isActivity = inactive; }

    // Height of the main screen in points.
    int screenHeight() const { return m_screenHeight; }
    void setScreenHeight(int points) { m_screenHeight = points; }

    // --- App version and configuration
    bool isShowVersion() const { return m_isShowVersion; }
    void setIsShowVersion(bool show) { m_isShowVersion = show; }
    QString aqiComeFrom() const { return m_aqiComeFrom; }
    void setAqiComeFrom(const QString &source) { m_aqiComeFrom = source; }
    QString appStoreVersion() const { return m_appStoreVersion; }
    void setAppStoreVersion(const QString &version) { m_appStoreVersion = version; }
    QString appLocalVersion() const { return m_appLocalVersion; }
    void setAppLocalVersion(const QString &version) { m_appLocalVersion = version; }

    // The screen that last came on screen. Held weakly: a destroyed screen reads as nullptr.
    QObject *viewController() const { return m_viewController.data(); }
    void setViewController(QObject *screen) { m_viewController = screen; }

    // --- Link facade: the screens' way to the connection manager. Without a manager every send
    // logs "socketManager is nil" and drops its packet. The sends return whether the packet was taken.
    // Connects the relay only once the gate is open and an app id is known.
    void connectSocket(double timeoutSeconds = 5.0);
    void connectMachineSocket(double timeoutSeconds = 5.0);
    bool sendString(const QString &text);
    bool sendMachineString(const QString &text, int tag = 0);
    bool sendData(const QByteArray &bytes);
    bool sendMachineData(const QByteArray &bytes);
    bool isConnected() const;
    bool isMachineConnected() const;
    // Nothing closes the links but their own connects.
    void closeSocket() { }
    void closeMachineSocket() { }

    // --- Links
    SocketManager *socketManager() const { return m_socketManager; }
    // Nothing makes one unless a screen that listens for UDP replies does; the manager outlives every screen.
    UDPManager *udpSocketManager() const { return m_udpSocketManager; }
    void setUdpSocketManager(UDPManager *manager) { m_udpSocketManager = manager; }

    // --- Animations the become-active handler restarts; they stay set after they run.
    std::function<void()> onWindmillAnimationActive() const { return m_onWindmillAnimationActive; }
    void setOnWindmillAnimationActive(std::function<void()> block)
    {
        m_onWindmillAnimationActive = std::move(block);
    }
    std::function<void()> onOneKeyConnectWIFIAnimationActive() const
    {
        return m_onOneKeyConnectWIFIAnimationActive;
    }
    void setOnOneKeyConnectWIFIAnimationActive(std::function<void()> block)
    {
        m_onOneKeyConnectWIFIAnimationActive = std::move(block);
    }

Q_SIGNALS:
    void notificationPosted(const QString &name, const QVariantMap &userInfo);

private:
    void dressNavigationBar(
        ViewController *screen, std::function<void()> left, std::function<void()> right, bool badge);
    void geocoded(double latitude, double longitude, const QList<Placemark> &placemarks);

    QPointer<Window> m_window;
    Reachability *m_reachability = nullptr;
    LocationManager *m_currentLoaction = nullptr;
    Geocoder *m_geocoder = nullptr;
    QPointer<ProgressHud> m_HUD;

    QString m_appId;
    QString m_devicesId;
    MachineListPtr m_machines;
    MachinePtr m_machineApp;
    QString m_machineId;
    QString m_bindmachineId;
    QString m_curCTO;
    QString m_curHEPA;
    QString m_curPRE;
    bool m_isOpenTimer = false;
    QString m_hour;
    QString m_min;
    MachineVersionBeanPtr m_machineVersion;
    bool m_isUpMachineVersion = false;
    QString m_versionCmd;
    int m_connectIndex = 0;
    CityPtr m_city;
    GPSLocationPtr m_location;
    QString m_bSSID;
    bool m_canConnectSocket = false;
    bool m_networkIsConnected = false;
    bool m_isActivity = false;
    int m_screenHeight = 0;
    bool m_isShowVersion = false;
    QString m_aqiComeFrom;
    QString m_appStoreVersion;
    QString m_appLocalVersion;
    QPointer<QObject> m_viewController;
    SocketManager *m_socketManager = nullptr;
    UDPManager *m_udpSocketManager = nullptr;
    std::function<void()> m_onWindmillAnimationActive;
    std::function<void()> m_onOneKeyConnectWIFIAnimationActive;
};
