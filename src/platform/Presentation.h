#pragma once

#include <functional>

class ViewController;

// Presenting and dismissing screens (ViewController's present/dismiss call these). The presented
// screen's view covers the presenter's window; the standard animation slides it up from the bottom
// (and down again on dismissal), the cross-dissolve fades it.
class Presentation
{
public:
    static void present(
        ViewController *from, ViewController *controller, bool animated, std::function<void()> completion);
    static void dismiss(ViewController *from, bool animated, std::function<void()> completion);
    // Ends a running presentation or dismissal of `controller`'s container at once.
    static void finish(ViewController *controller);

    static constexpr double kSlideSeconds = 0.4;
};
