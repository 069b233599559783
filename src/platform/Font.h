#pragma once

#include <QFont>
#include <QString>

// The phone's fonts on the installed ones. Sizes are points, and a point is one logical pixel of the
// window, so a font of 14 is 14 logical pixels high whatever the desktop's DPI.
// "Helvetica" (any of its faces) and the system font use a metric-compatible sans face; CJK text falls
// back to a face that covers it.
class Font
{
public:
    static QFont systemFont(qreal size);
    static QFont boldSystemFont(qreal size);
    // A font by the phone's name ("Helvetica", "Helvetica-Bold", "HelveticaNeue-Light", ...).
    static QFont named(const QString &name, qreal size);
    // The standard size of the system font.
    static qreal systemFontSize() { return 14.0; }
};
