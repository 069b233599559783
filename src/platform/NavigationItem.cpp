/*
 * Holds the title, the two bar items and the back button flag of a screen, and emits changed()
 * only when a value really differs.
 */
#include "platform/NavigationItem.h"

#include "platform/BarButtonItem.h"

NavigationItem::NavigationItem(QObject *parent)
    : QObject(parent)
{ }

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::replace(BarButtonItem *&slot, BarButtonItem *item)
{
    if (slot == item)
        return;
    BarButtonItem *old = slot;
    slot = item;
    if (item)
        item->setParent(this);
    // Listeners react to the signal while the old item still exists and already read the new one
    // from the slot, so the deletion must come last.
    Q_EMIT changed();
    delete old;
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    replace(m_left, item);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    replace(m_right, item);
}

void NavigationItem::setHidesBackButton(bool hides, bool animated)
{
    Q_UNUSED(animated)
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    Q_EMIT changed();
}
