#pragma once

class ViewController;

// The way back to the device list from the set-up pages: the storyboard's first scene, new, presented
// over every screen of the set-up without animation behind a 1.0 s fade of the page's layer.
namespace GoHome {

constexpr double kFadeSeconds = 1.0;

// False (and logged) when the storyboard has no first scene.
bool presentDeviceList(ViewController *from);

} // namespace GoHome
