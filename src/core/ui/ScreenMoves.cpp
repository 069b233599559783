/*
 * Creates screens from the storyboards and brings the user back to the first scene by presenting a
 * new copy of it. Both ways home first pass canPresent(), then build the scene, then present it;
 * they differ in the transition and in which scenes they accept.
 */
#include "core/ui/ScreenMoves.h"

#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/Transition.h"
#include "platform/View.h"

namespace ScreenMoves {

namespace {

const QString kMainStoryboard = QStringLiteral("MainStoryboard");

ViewController *instantiateInitial()
{
    Storyboard *board = Storyboard::storyboardWithName(kMainStoryboard);
    ViewController *initial = board ? board->instantiateInitialViewController() : nullptr;
    if (!initial)
        Log::warn(QStringLiteral("MainStoryboard has no initial scene"));
    return initial;
}

// A screen that already presents one presents nothing more; nothing is made for it then.
bool canPresent(ViewController *from)
{
    if (!from)
        return false;
    // Asks the outermost container, so a screen nested inside one is refused as well while that
    // container presents something.
    if (from->rootContainer()->presentedViewController()) {
        Log::warn(QStringLiteral("the device list is already presented over this screen"));
        return false;
    }
    return true;
}

} // namespace

ViewController *instantiate(const QString &className)
{
    ViewController *screen = Storyboard::instantiateFromAnyBoard(className);
    if (!screen)
        Log::warn(QStringLiteral("no screen registered as %1").arg(className));
    return screen;
}

bool goHome(ViewController *from)
{
    if (!canPresent(from))
        return false;
    ViewController *home = instantiateInitial();
    if (!home)
        return false;
    QWidget *view = from->view();
    // Applied to the parent widget when there is one, otherwise to the view itself. The
    // presentation that follows is not animated, so the two effects do not add up.
    Transition::fade(view->parentWidget() ? view->parentWidget() : view, kGoHomeFadeSeconds);
    from->presentViewController(home, false);
    return true;
}

bool goHomeWithoutFade(ViewController *from)
{
    if (!canPresent(from))
        return false;
    ViewController *home = instantiateInitial();
    // The cast also fails for null, and deleting null does nothing. A scene of another type was
    // never presented, so it is freed here.
    if (!qobject_cast<NavigationController *>(home)) {
        delete home;
        return false;
    }
    from->presentViewController(home, true);
    return true;
}

} // namespace ScreenMoves
