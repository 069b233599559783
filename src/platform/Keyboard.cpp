/*
 * Turns text fields' focus changes into one shown or hidden state. The fields raise and lower a
 * count, and setShown() announces the new frame only when the state really changes.
 */
#include "platform/Keyboard.h"

#include "platform/MainScreen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

Keyboard *Keyboard::shared()
{
    // The application owns the object; the QPointer turns null if it is deleted.
    static QPointer<Keyboard> keyboard;
    if (!keyboard) {
        keyboard = new Keyboard();
        keyboard->setParent(QCoreApplication::instance());
    }
    return keyboard;
}

QRectF Keyboard::frame() const
{
    const QRectF screen = MainScreen::bounds();
    // Hidden, it sits just below the screen: on one 480 points high, top is 480, and 264 when
    // shown.
    const qreal top = m_shown ? screen.height() - kHeight : screen.height();
    return QRectF(0, top, screen.width(), kHeight);
}

void Keyboard::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Set before the signal, since frame() reads it.
    m_shown = shown;
    Q_EMIT willChangeFrame(frame(), kAnimationSeconds);
}

void Keyboard::fieldBeganEditing()
{
    ++m_editing;
    setShown(true);
}

void Keyboard::fieldEndedEditing()
{
    m_editing = qMax(0, m_editing - 1);
    // Focus moving from one field to the next keeps the keyboard up.
    QTimer::singleShot(0, this, [this] {
        // Runs on a later turn of the event loop: the old field takes the count from 1 to 0, the
        // next one puts it back to 1, and nothing is hidden.
        if (m_editing == 0)
            setShown(false);
    });
}
