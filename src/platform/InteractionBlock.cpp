/*
 * Swallows pointer, touch and key events meant for a view while an animation holds it. during()
 * records the hold, and updateInstalled() adds or removes the application-wide filter as needed.
 * While installed, eventFilter() hands widget events to drop(), which judges the event that starts
 * a gesture against the holds and remembers the outcome, so that later events of the same gesture
 * follow it even once the hold is gone.
 */
#include "platform/InteractionBlock.h"

#include "platform/Animator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

InteractionBlock &InteractionBlock::instance()
{
    static InteractionBlock block;
    return block;
}

void InteractionBlock::during(Animator *animator, QWidget *view)
{
    if (!animator || animator->isFinished() || !view)
        return;
    InteractionBlock &self = instance();
    self.m_holds.append({animator, view});
    // By the time destroyed() is emitted the QPointer is already null, so prune() discards the
    // hold. An animator that finishes but stays alive sends nothing here; the next check weeds it
    // out.
    connect(animator, &QObject::destroyed, &self, [] { instance().updateInstalled(); });
    self.updateInstalled();
}

// covers() uses hold.view without a null check, so this has to run before it.
void InteractionBlock::prune()
{
    m_holds.removeIf(
        [](const Hold &hold) { return !hold.animator || hold.animator->isFinished() || !hold.view; });
}

bool InteractionBlock::covers(const QWidget *widget) const
{
    for (const Hold &hold : m_holds) {
        if (widget == hold.view || hold.view->isAncestorOf(widget))
            return true;
    }
    return false;
}

void InteractionBlock::updateInstalled()
{
    prune();
    // Remembered drops count as work too. With a left press dropped and the slide then over,
    // m_holds is empty but m_droppedButtons still has the left button, so the filter stays until
    // the release has been swallowed.
    const bool needed = !m_holds.isEmpty() || m_droppedButtons || m_droppedTouch || !m_droppedKeys.isEmpty();
    if (needed == m_installed || !qApp)
        return;
    m_installed = needed;
    if (needed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool InteractionBlock::eventFilter(QObject *watched, QEvent *event)
{
    // The window gets the platform's event first and hands it to the widget under the pointer: the
    // widget's copy is the one to judge, and the window's own bookkeeping goes on untouched.
    if (!watched->isWidgetType())
        return false;
    // A dropped event may be the release that clears the last remembered drop, so the need for the
    // filter is checked again afterwards.
    const bool dropped = drop(watched, event);
    if (dropped)
        updateInstalled();
    return dropped;
}

bool InteractionBlock::drop(QObject *watched, QEvent *event)
{
    const auto blocked = [this, watched] {
        prune();
        return covers(static_cast<QWidget *>(watched));
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A new press starts a new gesture, also after a dropped one whose release never came.
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        // Sets or clears the flag, so a press outside a hold also wipes a stale one.
        m_droppedButtons.setFlag(button, blocked());
        return m_droppedButtons.testFlag(button);
    }
    case QEvent::MouseButtonDblClick: {
        // It follows the second press: dropped with it.
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        // Only ever adds the flag: if the hold ended between the press and this event, the dropped
        // press still decides.
        if (blocked())
            m_droppedButtons |= button;
        return m_droppedButtons.testFlag(button);
    }
    case QEvent::MouseMove:
        // buttons() has every button held during the move, so one dropped button is enough to drop
        // it, even with another held that was let through.
        return (static_cast<QMouseEvent *>(event)->buttons() & m_droppedButtons) != 0;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (!m_droppedButtons.testFlag(button))
            return false;
        m_droppedButtons &= ~button;
        return true;
    }
    case QEvent::TouchBegin:
        m_droppedTouch = blocked();
        return m_droppedTouch;
    case QEvent::TouchUpdate:
        return m_droppedTouch;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        const bool was = m_droppedTouch;
        m_droppedTouch = false;
        return was;
    }
    case QEvent::KeyPress: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // A key held down since a dropped press keeps repeating after the hold ends, and those
        // repeats stay dropped. A fresh press outside a hold forgets the key instead.
        if ((keyEvent->isAutoRepeat() && m_droppedKeys.contains(key)) || blocked()) {
            m_droppedKeys.insert(key);
            return true;
        }
        m_droppedKeys.remove(key);
        return false;
    }
    case QEvent::KeyRelease: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!m_droppedKeys.contains(keyEvent->key()))
            return false;
        // Auto-repeat sends releases between its presses; only the real one ends the gesture.
        if (!keyEvent->isAutoRepeat())
            m_droppedKeys.remove(keyEvent->key());
        return true;
    }
    default:
        return false;
    }
}
