#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

// The phone's screen, from the settings "screen/width", "screen/height" (the current mode in pixels;
// 0 or empty: a screen that cannot report its mode), "screen/scale", "screen/model" and
// "screen/system". The window is the mode divided by the scale: 320 x 568 points for 640 x 1136.
class MainScreen
{
public:
    static std::optional<QSize> currentMode();
    static qreal scale();
    // In points. A screen without a mode keeps the default phone's 320 x 568.
    static QRectF bounds();
    // The model name as the system reports it ("iPhone", "iPad").
    static QString model();
    static QString systemVersion();
    // The version as the phone's float value of its text reads it: the number it begins with, so
    // "10.3.1" is 10.3 and "8.0.1" is 8.0; a text that begins with no number is 0.
    static double systemVersionNumber();

    // Mode exactly 750 x 1334, 640 x 1136 or 1080 x 1920; a screen without a mode is not tall.
    static bool isTallScreen();
    // Mode exactly 640 x 1136.
    static bool isFourInchScreen();
    // The small-screen interface files: mode 320 x 480, 640 x 960 or 1536 x 2048, or the model "iPad";
    // without a mode the model alone decides.
    static bool usesSmallScreenVariant();
};
