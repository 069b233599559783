/*
 * Holds a bar item's widget, either one handed in or a Button built from a title, and deletes it
 * with the item.
 */
#include "platform/BarButtonItem.h"

#include "platform/Button.h"
#include "platform/Font.h"

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent)
    : QObject(parent)
    , m_view(customView)
{ }

BarButtonItem::BarButtonItem(
    const QString &title, QObject *context, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
    auto *button = new Button();
    button->setTitle(title);
    button->setTitleColor(QColor(0, 122, 255));
    button->setTitleColor(QColor(0, 122, 255, 80), Button::Highlighted);
    button->setTitleColor(QColor(0, 122, 255, 80), Button::Disabled);
    button->setFont(Font::systemFont(17));
    const QSizeF size = button->titleSize();
    // Measured after setFont(), since titleSize() uses the button's font: a title 30 wide gets the
    // minimum 44, one 60 wide gets 64.
    button->setFrame(QRectF(0, 0, qMax<qreal>(44, size.width() + 4), 30));
    if (context && action)
        connect(button, &Button::touchUpInside, context, [action] { action(); });
    m_view = button;
}

BarButtonItem::~BarButtonItem()
{
    // The QPointer is null if the widget was destroyed earlier, for instance by its parent, and
    // the delete then does nothing.
    delete m_view.data();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (m_view)
        m_view->setEnabled(enabled);
}

bool BarButtonItem::isEnabled() const
{
    return m_view && m_view->isEnabled();
}
