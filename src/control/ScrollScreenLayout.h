#pragma once

class ScrollView;
class View;
class ViewController;

// Layout steps shared by the screens that sit on a scroll view below the navigation bar (timer,
// air quality, forecast).
class ScrollScreenLayout
{
public:
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kNavigationBarHeight = 44;

    // The interface file puts the scroll view's subviews on the scroll view itself; on the phone they
    // are its content and scroll with it.
    static void adoptInterfaceFileChildren(ScrollView *scrollView);
    // From system 7 on the content starts below the bars; on a 4-inch screen the background reaches
    // down to the bottom of the screen.
    static void setIphoneCompatible(ViewController *screen, View *bgImageView);
};
