/*
 * Runs the launch sequence from the first painted frame to the device list. readAppId() branches
 * on the stored app id: with one it asks for configuration and version, without one
 * registerDevices() obtains and stores an id and then asks for the version. Success and failure of
 * the version request both end in jumpMainViewController(), where m_hasJumped turns further calls
 * into no-ops; a failed registration stays on the launch picture. Replies may come after the
 * controller is gone, so callbacks that use it check a QPointer first. The store lookup is a
 * separate path through the connectionDid handlers and m_receiveData.
 */
#include "launch/MainLoadingViewController.h"

#include "platform/UserDefaults.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/cloud/AppConfigurationService.h"
#include "core/cloud/RegisterAppService.h"
#include "core/cloud/ServerVersionInfoService.h"
#include "core/model/AppRegisterInfo.h"
#include "core/model/SystemVersionInfo.h"
#include "core/store/CHKeychain.h"
#include "launch/AppIdKeychainItem.h"
#include "launch/MachineListViewController.h"
#include "platform/FirstFrame.h"
#include "platform/HttpClient.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/Transition.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "ui_MainLoadingViewController.h"
REGISTER_INTERFACE_FILE("MainLoadingViewController", Ui::MainLoadingViewController)
REGISTER_SCENE("MainStoryboard", "MainLoadingViewController", MainLoadingViewController)

namespace {
constexpr double fadeSeconds = 1.0;
constexpr double storeLookupSeconds = 10.0;
} // namespace

MainLoadingViewController::MainLoadingViewController(const QString &nibName, QObject *parent)
    : BaseViewController(nibName, parent)
{ }

MainLoadingViewController::~MainLoadingViewController() = default;

void MainLoadingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // setIPhone5Compatible() resizes this outlet and skips a null one, so the lookup has to come
    // first.
    m_myImageView = outlet<ImageView>(view(), "myImageView");
    setIPhone5Compatible();
    // The launch picture is up before the keychain is asked: loading the secret service's library
    // and its answer over the session bus take longer than the picture's frame.
    FirstFrame::onceFramePainted(this, [this] { readAppId(); });
}

void MainLoadingViewController::readAppId()
{
    const QString appId = AppIdKeychainItem::appId(CHKeychain::load(AppIdKeychainItem::itemKey()));
    // With no stored id registration takes over, and it requests the version itself once it has an
    // id.
    if (appId.isEmpty()) {
        registerDevices();
        return;
    }
    AppDelegate::GetAppDelegate()->setAppId(appId);
    // The configuration request runs alongside and is not waited for; only the version request
    // leads on to the device list.
    requestAppConfig();
    requestVersion();
}

void MainLoadingViewController::requestAppConfig()
{
    // Its only effect is what the service itself stores in the app delegate.
    AppConfigurationService::create([](const auto &, const QString &) {}, [](int, const auto &) {})
        ->start(this);
}

void MainLoadingViewController::requestVersion()
{
    // Becomes null when the controller is destroyed, so a late reply is dropped instead of
    // reaching a dead object.
    QPointer<MainLoadingViewController> self(this);
    ServerVersionInfoService::create(
        [self](const std::shared_ptr<ServerVersionInfoService> &service, const QString &) {
            if (!self)
                return;
            // A record without a version code stores an empty string; without a record the app
            // delegate keeps what it had. The device list opens in both cases.
            if (const SystemVersionInfoPtr &info = service->versionInfo())
                AppDelegate::GetAppDelegate()->setAppStoreVersion(info->versionCode().value_or(QString()));
            self->jumpMainViewController();
        },
        [self](int, const std::optional<QString> &) {
            // The version is not needed to go on, so a failed request opens the device list too.
            if (self)
                self->jumpMainViewController();
        })
        ->start(this);
}

void MainLoadingViewController::registerDevices()
{
    QPointer<MainLoadingViewController> self(this);
    // Shared by the error callback and the unusable-id branch. It only shows the message and does
    // not jump, so the launch screen stays.
    const auto failed = [self]() {
        if (self)
            AppDelegate::GetAppDelegate()->showProgressWithText(
                self->view(), QStringLiteral("应用Id注册失败"));
    };
    RegisterAppService::create(
        AppDelegate::GetAppDelegate()->devicesId(),
        [self, failed](const std::shared_ptr<RegisterAppService> &service, const QString &) {
            if (!self)
                return;
            const AppRegisterInfoPtr &info = service->appRegisterInfo();
            if (!info)
                return; // no record: the launch screen stays, as it does for any unusable reply
            const QString appId = info->uuid();
            // An id that is not one the cloud assigns would be stored everywhere and leave a
            // list that can never connect: it counts as a failed registration.
            if (!AppIdKeychainItem::isAssignedAppId(appId)) {
                Log::warn(QStringLiteral("registration gave no usable app id"));
                failed();
                return;
            }
            // The id goes to the app delegate for this run, then to the saved settings and the
            // keychain. readAppId() looks only in the keychain, so that copy decides whether the
            // next start registers again.
            AppDelegate::GetAppDelegate()->setAppId(appId);
            AppTools::save(appId, QStringLiteral("app_id"));
            UserDefaults::synchronize();
            // A failed keychain save is logged and does not stop the launch, which goes on with
            // the id already set above.
            if (!CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(appId)))
                Log::warn(QStringLiteral(
                    "no secret service keeps the app id: the next start registers the phone anew"));
            self->requestVersion();
        },
        [failed](int, const std::optional<QString> &) { failed(); })
        ->start(this);
}

void MainLoadingViewController::jumpMainViewController()
{
    // One launch presents one device list, whichever request ends first or how often.
    if (m_hasJumped)
        return;
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    ViewController *initial = board ? board->instantiateInitialViewController() : nullptr;
    auto *navigation = qobject_cast<NavigationController *>(initial);
    if (!navigation) {
        // Reached with a null pointer when the storyboard or its scene is missing, which delete
        // accepts, or with a scene of another type, which would otherwise leak.
        delete initial;
        Log::warn(QStringLiteral("MainStoryboard has no navigation scene to start with"));
        return;
    }
    // Set only once a navigation scene exists, so a call that failed above leaves the way open for
    // a later one.
    m_hasJumped = true;
    const QList<ViewController *> stack = navigation->viewControllers();
    // The flag has to reach the list before it is presented; an empty stack or another first
    // screen is passed over.
    if (auto *list = stack.isEmpty() ? nullptr : qobject_cast<MachineListViewController *>(stack.first()))
        list->setIsFristStart(true);
    // The presentation itself is not animated; this fade, set up just before it, supplies the
    // transition. It goes on the parent widget when there is one, else on the view.
    Transition::fade(view()->parentWidget() ? view()->parentWidget() : view(), fadeSeconds);
    presentViewController(navigation, false);
}

void MainLoadingViewController::setIPhone5Compatible()
{
    // The view still has its interface file's 3.5-inch size here and the picture would not follow
    // when the window stretches it: give the picture the whole screen the view is shown on.
    if (MainScreen::isFourInchScreen() && m_myImageView)
        m_myImageView->setFrame(QRectF(QPointF(0, 0), MainScreen::bounds().size()));
}

void MainLoadingViewController::requestAppStore(const QString &storeAppId)
{
    QUrl url(Settings::string(QStringLiteral("store/lookupUrl")));
    // Encoding keeps the id a single query value: "12&x=3" becomes "id=12%26x%3D3" and cannot add
    // a parameter of its own.
    url.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(storeAppId)));
    QPointer<MainLoadingViewController> self(this);
    HttpClient::get(
        url, {}, TimeSource::seconds(storeLookupSeconds), this, [self](const HttpClient::Result &result) {
            if (!self)
                return;
            if (!result.finished) {
                self->connectionDidFailWithError(result.error);
                return;
            }
            // The whole body is already here, so the three handlers run back to back. The first
            // must empty the buffer, or a second lookup would be appended to the reply of the
            // first.
            self->connectionDidReceiveResponse();
            self->connectionDidReceiveData(result.body);
            self->connectionDidFinishLoading();
        });
}

void MainLoadingViewController::connectionDidReceiveResponse()
{
    m_receiveData.clear();
}

void MainLoadingViewController::connectionDidReceiveData(const QByteArray &data)
{
    m_receiveData.append(data);
}

void MainLoadingViewController::connectionDidFinishLoading()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // An empty reply still opens the device list if the device has an id; otherwise it goes on to
    // the parser, which finds no version in it.
    if (m_receiveData.isEmpty() && !app->devicesId().isEmpty()) {
        jumpMainViewController();
        return;
    }
    const std::optional<QString> version = storeVersion(m_receiveData);
    // A reply without a result list changes nothing and does not open the device list from here.
    if (!version)
        return;
    app->setAppStoreVersion(*version);
    jumpMainViewController();
}

std::optional<QString> MainLoadingViewController::storeVersion(const QByteArray &reply)
{
    const QJsonDocument json = QJsonDocument::fromJson(reply);
    // On a reply that is not an object, object() is empty and the value undefined, so this is
    // harmless ahead of the check below.
    const QJsonValue results = json.object().value(QStringLiteral("results"));
    if (!json.isObject() || !results.isArray())
        return std::nullopt;
    const QJsonArray list = results.toArray();
    // An empty list gives "1.0.5", and {"results":[{"version":"2.1"}]} gives "2.1". A first entry
    // without a version gives an empty string, not nullopt, so the caller stores it and goes on.
    return list.isEmpty() ? QStringLiteral("1.0.5")
                          : list.first().toObject().value(QStringLiteral("version")).toString();
}

void MainLoadingViewController::connectionDidFailWithError(const QString &description)
{
    Log::warn(QStringLiteral("连接超时或出错%1").arg(description));
    // m_index allows one retry: the first failure with a known app id sets it, and when the retry
    // fails too the handler stops here. Without an app id the flag stays unset.
    if (m_index || AppDelegate::GetAppDelegate()->appId().isEmpty())
        return;
    // Set before the new lookup starts, so that its failure finds the flag. The device list opens
    // at once, without waiting for the retry.
    m_index = true;
    requestAppStore(Settings::string(QStringLiteral("store/appId")));
    jumpMainViewController();
}
