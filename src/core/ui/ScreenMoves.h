#pragma once

#include <QString>

class ViewController;

// The moves the list, the menu and the set-up screens share: a screen made by its class name, and
// the way back to the device list from any screen, the storyboard's first scene (the list in its
// navigation stack) presented over `from`; the screens under the list stay where they are.
namespace ScreenMoves {

// A new screen of the scene registered under that name on any board, or none (logged: "no screen
// registered as ...").
ViewController *instantiate(const QString &className);

// Presented with a 1.0 s fade and no animation. False (and logged) when `from` already presents a
// screen or the storyboard has no first scene.
bool goHome(ViewController *from);
// Presented with the standard modal animation and no fade, only when the first scene is a
// navigation stack.
bool goHomeWithoutFade(ViewController *from);

constexpr double kGoHomeFadeSeconds = 1.0;

} // namespace ScreenMoves
