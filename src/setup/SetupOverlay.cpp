/*
 * Puts a spinner over a page and takes it away again. No pointer to a spinner is kept: hiding
 * searches the host's children, so any caller that knows the page can end the wait. An error first
 * clears the spinners, then goes through the app delegate.
 */
#include "setup/SetupOverlay.h"

#include "core/app/AppDelegate.h"
#include "platform/ProgressHud.h"

#include <QList>

namespace SetupOverlay {

void showProgress(QWidget *host, const QString &text)
{
    if (!host)
        return;
    // Dressed before it shows: the spinner takes its place from the box the text needs.
    auto *hud = new ProgressHud(host);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setMode(ProgressHud::Mode::Indeterminate);
    hud->setLabelText(text);
    hud->show(true);
}

namespace {

QList<ProgressHud *> progressOverlays(QWidget *host)
{
    QList<ProgressHud *> found;
    if (!host)
        return found;
    // Only direct children count, and only showing spinners. They are gathered into a list first
    // because hiding one may change the host's children during the loop.
    for (QObject *child : host->children()) {
        auto *hud = qobject_cast<ProgressHud *>(child);
        if (hud && hud->isShowing() && hud->mode() == ProgressHud::Mode::Indeterminate)
            found.append(hud);
    }
    return found;
}

} // namespace

bool hideProgress(QWidget *host)
{
    const QList<ProgressHud *> overlays = progressOverlays(host);
    for (ProgressHud *hud : overlays) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(false);
    }
    return !overlays.isEmpty();
}

void showError(QWidget *host, const QString &text, double seconds)
{
    hideProgress(host);
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->showProgressWithText(host, text, seconds);
}

} // namespace SetupOverlay
