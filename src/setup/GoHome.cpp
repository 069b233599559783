/*
 * Returns to the device list by presenting a fresh first scene of the storyboard.
 */
#include "setup/GoHome.h"

#include "platform/Log.h"
#include "platform/Storyboard.h"
#include "platform/Transition.h"
#include "platform/View.h"
#include "platform/ViewController.h"

namespace GoHome {

bool presentDeviceList(ViewController *from)
{
    if (!from)
        return false;
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    ViewController *initial = board ? board->instantiateInitialViewController() : nullptr;
    // Checked before the fade starts, so a failure leaves the current page untouched.
    if (!initial) {
        Log::write(QStringLiteral("MainStoryboard has no first scene to go home to"));
        return false;
    }
    QWidget *layer = from->view()->parentWidget() ? from->view()->parentWidget() : from->view();
    // The fade is set up first because the presentation itself is not animated.
    Transition::fade(layer, kFadeSeconds);
    from->presentViewController(initial, false);
    return true;
}

} // namespace GoHome
