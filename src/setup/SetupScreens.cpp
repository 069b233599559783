/*
 * Moves between the older set-up pages with scenes from the main storyboard: one way goes home to
 * the first scene, the other pushes a named screen. Both create a new screen each time, and check
 * it before touching what is on display, so a failed move leaves the user on the current page.
 */
#include "setup/SetupScreens.h"

#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/Transition.h"
#include "platform/View.h"
#include "platform/ViewController.h"

namespace SetupScreens {

bool presentDeviceList(ViewController *from)
{
    if (!from)
        return false;
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    ViewController *initial = board ? board->instantiateInitialViewController() : nullptr;
    if (!initial) {
        Log::write(QStringLiteral("MainStoryboard has no first scene to go home to"));
        return false;
    }
    // The fade goes on the parent when there is one, and is started before the unanimated
    // presentation whose change it covers.
    QWidget *layer = from->view()->parentWidget() ? from->view()->parentWidget() : from->view();
    Transition::fade(layer, kFadeSeconds);
    from->presentViewController(initial, false);
    return true;
}

bool pushByClassName(ViewController *from, const QString &className)
{
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    NavigationController *nav = from ? from->navigationController() : nullptr;
    // The screen is created only when a navigation stack exists to take it.
    ViewController *screen = board && nav ? board->instantiateViewControllerWithIdentifier(className) : nullptr;
    if (!screen) {
        Log::write(QStringLiteral("no screen registered as %1").arg(className));
        return false;
    }
    nav->pushViewController(screen, true);
    return true;
}

} // namespace SetupScreens
