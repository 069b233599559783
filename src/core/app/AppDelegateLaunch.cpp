/*
 * Brings the app up and reacts to its life cycle and to network changes. didFinishLaunching()
 * fills the shared identity fields, creates the connection manager, starts the reachability and
 * location sources, and shows the launch screen last. From then on two events lead to
 * connectSocket(): the network becoming reachable and the app becoming active. Both are only
 * requests, since connectSocket() itself checks the gate and the app id.
 */
#include "core/app/AppDelegate.h"

#include "core/app/AppTools.h"
#include "core/app/LeftoverWrites.h"
#include "core/link/SocketManager.h"
#include "core/ui/ViewUtil.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/FirstFrame.h"
#include "platform/Geocoder.h"
#include "platform/LocationManager.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/ViewController.h"
#include "platform/WifiInfo.h"
#include "platform/Window.h"

namespace {

// Every connect uses 5 s, but a reachability change allows a long one: the network has only just come.
constexpr double kReachableConnectTimeoutSeconds = 3000.0;
const QString kLaunchScene = QStringLiteral("MainLoadingViewController");

} // namespace

Window *AppDelegate::window() const
{
    return m_window.data();
}

void AppDelegate::setWindow(Window *window)
{
    m_window = window;
}

QVariantMap AppDelegate::fetchNetInfo()
{
    QVariantMap info;
    // The first interface with any information wins. If none has any, the map stays empty, and
    // fetchSsid() and fetchBssid() return an empty string.
    for (const QString &interface : WifiInfo::supportedInterfaces()) {
        info = WifiInfo::currentNetworkInfo(interface);
        if (!info.isEmpty())
            break;
    }
    return info;
}

QString AppDelegate::fetchSsid()
{
    return fetchNetInfo().value(QStringLiteral("SSID")).toString();
}

QString AppDelegate::fetchBssid()
{
    return fetchNetInfo().value(QStringLiteral("BSSID")).toString();
}

void AppDelegate::getSSIDList()
{
    // Asks the first interface only, unlike fetchNetInfo(), which goes on to the next when one has
    // nothing. Without a network the alert shows the fixed texts "ssid" and "Not Found".
    const QStringList interfaces = WifiInfo::supportedInterfaces();
    const QVariantMap info
        = interfaces.isEmpty() ? QVariantMap() : WifiInfo::currentNetworkInfo(interfaces.first());
    const QString ssid = info.value(QStringLiteral("SSID")).toString();
    const QString bssid = info.value(QStringLiteral("BSSID")).toString();
    auto *alert = new AlertView(ssid.isEmpty() ? QStringLiteral("ssid") : ssid,
        bssid.isEmpty() ? QStringLiteral("Not Found") : bssid, nullptr, QStringLiteral("OK"), {});
    alert->show();
}

bool AppDelegate::didFinishLaunching()
{
    // Before the identifier, the defaults and the list are first read.
    LeftoverWrites::removeAtLaunch();
    m_appLocalVersion = Bundle::infoValue(QStringLiteral("CFBundleShortVersionString")).toString();
    // Read once, for provisioning much later: NetworkManager's answers must not hold up the first frame.
    FirstFrame::afterFirstFrame(this, [this] { m_bSSID = fetchBssid(); });

    // The window may be null here: styling and the launch screen are then skipped, while
    // everything else still starts.
    if (MainScreen::systemVersionNumber() >= 7 && m_window) {
        m_window->setClipsToBounds(true);
        m_window->setFrame(QRectF(QPointF(0, 0), m_window->frame().size()));
        Application::sharedApplication()->setStatusBarStyle(Application::StatusBarStyle::LightContent);
    }

    m_devicesId = ViewUtil::getPhoneUUID();
    Log::write(QStringLiteral("imei") + m_devicesId);
    m_screenHeight = int(MainScreen::bounds().height());

    // A missing entry reads as an empty string, which keeps connectSocket() from connecting until
    // setAppId() supplies an id.
    m_appId = AppTools::get(QStringLiteral("app_id")).toString();
    // Closed before the reachability monitor starts, so a reachable network reported during launch
    // sets m_networkIsConnected but opens no relay connection.
    m_canConnectSocket = false;
    m_isShowVersion = false;

    m_socketManager = new SocketManager(this, this);

    m_reachability = new Reachability(Settings::string(QStringLiteral("reachability/host")), this);
    // Connected before startNotifier(), so that a change reported while the monitor starts is not
    // missed.
    connect(m_reachability, &Reachability::reachabilityChanged, this, &AppDelegate::reachabilityChanged);
    m_reachability->startNotifier();

    // Made before location updates start, because didUpdateLocation() drops a position when there
    // is no geocoder.
    m_geocoder = new Geocoder(this);
    m_currentLoaction = new LocationManager(this);
    connect(m_currentLoaction, &LocationManager::didUpdateLocation, this, &AppDelegate::didUpdateLocation);
    if (MainScreen::systemVersionNumber() >= 8)
        m_currentLoaction->requestWhenInUseAuthorization();
    m_currentLoaction->startUpdatingLocation();

    if (m_window) {
        Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
        ViewController *launch
            = board ? board->instantiateViewControllerWithIdentifier(kLaunchScene) : nullptr;
        if (!launch) {
            Log::warn(QStringLiteral("no launch screen in the storyboard: starting with its first scene"));
            // A missing storyboard leaves launch null; the window is then shown without a new
            // root, and launching still reports success.
            launch = board ? board->instantiateInitialViewController() : nullptr;
        }
        if (launch)
            m_window->setRootViewController(launch);
        m_window->makeKeyAndVisible();
    }
    return true;
}

void AppDelegate::reachabilityChanged()
{
    const Reachability::NetworkStatus status = m_reachability->currentReachabilityStatus();
    Log::write(QStringLiteral("NetworkStatus=%1").arg(int(status)));
    // Losing the network only records the state; no link is closed here. The next reachable notice
    // asks for a new connection.
    if (status == Reachability::NotReachable) {
        m_networkIsConnected = false;
        return;
    }
    Log::write(QStringLiteral("network enable"));
    m_networkIsConnected = true;
    connectSocket(kReachableConnectTimeoutSeconds);
}

void AppDelegate::willResignActive()
{
    // True means inactive here, despite the name. The heartbeat stops with it, and
    // didBecomeActive() asks for the relay connection again.
    m_isActivity = true;
    if (m_socketManager)
        m_socketManager->stopHeart();
}

void AppDelegate::didEnterBackground()
{
    // The phone's background task only bought time for work already under way; a desktop process
    // keeps running, so there is nothing to begin or end here.
}

void AppDelegate::didBecomeActive()
{
    // Cleared before the animation blocks run, so a block that reads isActivity() already sees an
    // active app. Either block may be unset, and calling an empty std::function would throw.
    m_isActivity = false;
    if (m_onWindmillAnimationActive)
        m_onWindmillAnimationActive();
    if (m_onOneKeyConnectWIFIAnimationActive)
        m_onOneKeyConnectWIFIAnimationActive();
    if (m_socketManager)
        connectSocket();
}
