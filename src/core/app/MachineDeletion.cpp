/*
 * Sends one delete request for a purifier and ties its outcome to the screen. start() puts up the
 * overlay and sends the request; the rest happens in the two reply blocks. Both take the overlay
 * down first, then call the caller's block if its context is still there. A failure also shows a
 * text on the screen's view, which is checked apart from the context.
 */
#include "core/app/MachineDeletion.h"

#include "core/app/AppDelegate.h"
#include "core/cloud/DeleteMachineService.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/Window.h"

#include <QPointer>
#include <QWidget>

namespace {

void hideOverlay(const QPointer<ProgressHud> &overlay)
{
    if (overlay)
        overlay->hide(true);
}

} // namespace

void MachineDeletion::start(QWidget *screenView, const QString &appId, const QString &machineId,
    QObject *context, Done onDeleted, Done onFailed)
{
    // Without a view no request is sent and neither block is called.
    if (!screenView)
        return;
    // The whole screen: the window the screen is shown in.
    Window *window = Window::windowOf(screenView);
    QPointer<ProgressHud> overlay = ProgressHud::showHud(window ? window : screenView->window(), true);
    overlay->setMode(ProgressHud::Mode::Indeterminate);
    overlay->setLabelText(progressText());
    overlay->setRemoveFromSuperViewOnHide(true);

    // A QPointer turns null when its object is destroyed, so a late reply finds null here rather
    // than a dangling pointer.
    QPointer<QObject> owner(context);
    QPointer<QWidget> view(screenView);
    // The overlay is the request's context: if the window goes first, nothing is left to hide or tell.
    DeleteMachineService::create(
        appId, machineId,
        [overlay, owner, onDeleted](const std::shared_ptr<DeleteMachineService> &, const QString &) {
            Log::write(QStringLiteral("OnSuccess"));
            hideOverlay(overlay);
            if (owner && onDeleted)
                onDeleted();
        },
        [overlay, owner, view, onFailed](int code, const std::optional<QString> &message) {
            Log::warn(
                QStringLiteral("删除失败 %1 %2").arg(code).arg(Log::excerpt(message.value_or(QString()))));
            hideOverlay(overlay);
            if (view) {
                if (AppDelegate *app = AppDelegate::GetAppDelegate())
                    app->showProgressWithText(view, failureText());
            }
            if (owner && onFailed)
                onFailed();
        })
        ->start(overlay);
}
