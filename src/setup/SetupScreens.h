#pragma once

#include <QString>

class ViewController;

// Moves of the older set-up pages, which are plain screens.
namespace SetupScreens {

constexpr double kFadeSeconds = 1.0;

// The way back to the device list: the storyboard's first scene, new, presented over every screen of
// the set-up without animation behind a 1.0 s fade of the page's layer. False (logged) without one.
bool presentDeviceList(ViewController *from);

// A new screen of the storyboard scene of that class pushed, animated, over `from`. False (logged)
// when no scene has that name.
bool pushByClassName(ViewController *from, const QString &className);

} // namespace SetupScreens
