/*
 * Holds the looks of one tab; each setter emits `changed`, on which the bar repaints.
 */
#include "platform/TabBarItem.h"

#include "platform/Font.h"

TabBarItem::TabBarItem(const QString &title, const Image &image, int tag, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_image(image)
    , m_tag(tag)
{ }

void TabBarItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void TabBarItem::setSelectedImage(const Image &image)
{
    m_selectedImage = image;
    Q_EMIT changed();
}

void TabBarItem::setTitleFont(const QFont &font, State state)
{
    m_fonts.insert(state, font);
    Q_EMIT changed();
}

QFont TabBarItem::titleFont(State state) const
{
    if (auto it = m_fonts.find(state); it != m_fonts.end())
        return *it;
    // With no font set for Normal either, the system font at size 10 is used.
    return m_fonts.value(Normal, Font::systemFont(10));
}
