#pragma once

class QWidget;

// A transition added to a layer, as the phone's animation layer does it: the layer's picture is taken
// now, the caller changes what the layer shows (presents a screen, dismisses one), and from the next
// turn of the event loop the old picture fades out, or is pushed out by the new one, over `seconds`.
// The animation runs over the layer's whole window area, above screens presented meanwhile.
class Transition
{
public:
    enum class Type { Fade, PushFromRight, PushFromLeft };

    static void add(QWidget *layer, Type type, double seconds);

    static void fade(QWidget *layer, double seconds) { add(layer, Type::Fade, seconds); }
    static void pushFromRight(QWidget *layer, double seconds) { add(layer, Type::PushFromRight, seconds); }
    static void pushFromLeft(QWidget *layer, double seconds) { add(layer, Type::PushFromLeft, seconds); }
};
