/*
 * Runs one cloud bind at a time for a screen and reports the outcome through the callbacks of the
 * Policy given at the start. startBindMachineAction puts up the overlay, creates an owner object
 * for the request and starts the service with it; the reply lambdas compare that object with
 * m_request, so a cancelled request's late reply changes nothing. endRequest frees the binder and
 * drops the owner, and the screen's onBound is expected to go on to the static succeed.
 */
#include "setup/MachineBinder.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/cloud/BindMachineService.h"
#include "core/model/City.h"
#include "core/model/Machine.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/View.h"
#include "platform/ViewController.h"

#include <utility>

MachineBinder::MachineBinder(ViewController *screen)
    : QObject(screen)
    , m_screen(screen)
{ }

std::optional<QString> MachineBinder::cityLocation()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    const CityPtr city = app ? app->city() : nullptr;
    if (!city)
        return std::nullopt;
    return city->cityName();
}

bool MachineBinder::startBindMachineAction(const QString &machineId, const Policy &policy)
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (!app || !m_screen || m_binding)
        return false;
    if (policy.checkAppId && app->appId().isEmpty()) {
        app->showProgressWithText(m_screen->view(), QString::fromUtf8(kNoAppIdText));
        return false;
    }
    auto expected = std::make_shared<Machine>();
    expected->setMachineUUID(machineId);

    showOverlay();
    m_binding = true;
    m_request = new QObject(this);
    const QPointer<QObject> request = m_request;
    auto service = BindMachineService::create(
        app->appId(), machineId, policy.location,
        [this, request, expected, policy](const std::shared_ptr<BindMachineService> &bound, const QString &) {
            // cancel() empties m_request and a later start puts a new object there, so a reply
            // that belongs to an earlier request fails this comparison and cannot touch the newer
            // one's overlay.
            if (!request || request != m_request)
                return;
            // Freed before the callback, so isBinding() is already false when the screen's code
            // runs; the overlay, in contrast, stays until the callback has returned.
            endRequest();
            Log::write(QStringLiteral("OnSuccess"));
            const MachinePtr machine = bound->machine();
            if (machine) {
                if (!policy.checkId) {
                    if (policy.onBound)
                        policy.onBound(machine);
                } else if (machine->getMachineID12() == expected->getMachineID12()) {
                    machine->setIsBind(true);
                    if (policy.onBound)
                        policy.onBound(machine);
                } else if (policy.onMismatch) {
                    policy.onMismatch();
                }
            }
            hideOverlay();
        },
        [this, request, policy](int code, const std::optional<QString> &message) {
            if (!request || request != m_request)
                return;
            endRequest();
            // Unlike on the success path, the overlay goes before the callback, so onError can put
            // up its own overlay or start the next request at once.
            hideOverlay();
            if (policy.onError)
                policy.onError(code, message);
        });
    service->start(m_request);
    return true;
}

void MachineBinder::cancel()
{
    if (m_request)
        Log::write(QStringLiteral("bind request ended unanswered"));
    endRequest();
    hideOverlay();
}

void MachineBinder::endRequest()
{
    m_binding = false;
    // Not deleted here: this may run inside the request's own reply.
    if (QObject *request = std::exchange(m_request, nullptr))
        request->deleteLater();
}

void MachineBinder::succeed(ViewController *screen, const MachinePtr &machine)
{
    if (!machine)
        return;
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setBindmachineId(machine->getMachineID12().value_or(QString()));
    AppTools::addMachineToLocal(machine);
    AppTools::saveOperationMachine(machine->machineUUID().value_or(QString()));
    ScreenMoves::goHome(screen);
}

void MachineBinder::showOverlay()
{
    hideOverlay();
    auto *overlay = new ProgressHud(m_screen->view());
    overlay->setMode(ProgressHud::Mode::Indeterminate);
    overlay->setLabelText(QString::fromUtf8(kBindingText));
    overlay->setDimBackground(true);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->show(true);
    m_overlay = overlay;
}

void MachineBinder::hideOverlay()
{
    // The overlay takes itself out of the view when hidden, because showOverlay set that flag;
    // here the pointer is just dropped, so a second call does nothing.
    if (m_overlay)
        m_overlay->hide(true);
    m_overlay = nullptr;
}
