#pragma once

#include <QObject>
#include <QRectF>

// The phone's on-screen keyboard, as the screens see it: it comes up (216 points high, at the bottom
// of the screen) when a text field takes the focus and goes when the last one gives it up, announcing
// its end frame, in screen points, and the animation's duration each time. A desktop types on its own
// keyboard, so nothing is drawn.
class Keyboard : public QObject
{
    Q_OBJECT

public:
    static Keyboard *shared();

    bool isShown() const { return m_shown; }
    QRectF frame() const;

    // Text fields call these as they take and give up the focus.
    void fieldBeganEditing();
    void fieldEndedEditing();

    static constexpr qreal kHeight = 216;
    static constexpr double kAnimationSeconds = 0.25;

Q_SIGNALS:
    void willChangeFrame(QRectF endFrame, double duration);

private:
    Keyboard() = default;
    void setShown(bool shown);

    bool m_shown = false;
    int m_editing = 0;
};
