/*
 * Paints equal-width cells and turns the end of a touch into a selection. Painting and hit testing
 * both divide the width by the item count, so the two must change together. setSelectedItem()
 * emits nothing; the signal comes from a touch, so its handler can set the selection again without
 * a loop.
 */
#include "platform/TabBar.h"

#include <QPainter>

TabBar::TabBar(QWidget *parent)
    : View(parent)
{
    setBackgroundColor(QColor(247, 247, 247));
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Items found in both lists are kept. The others go once the event loop runs again, and
    // `m_selected` then turns null by itself if it pointed to one.
    for (TabBarItem *old : std::as_const(m_items)) {
        if (!items.contains(old))
            old->deleteLater();
    }
    m_items = items;
    for (TabBarItem *item : items) {
        item->setParent(this);
        connect(item, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
    }
    update();
}

void TabBar::setSelectedItem(TabBarItem *item)
{
    m_selected = item;
    update();
}

void TabBar::touchesEnded(const QPointF &point)
{
    View::touchesEnded(point);
    if (m_items.isEmpty() || !rect().contains(point.toPoint()))
        return;
    // With 4 items in 320 points a cell is 80 wide, so x = 170 gives index 2. The bound keeps a
    // touch on the far edge within the last item.
    const int index = qBound(0, int(point.x() / (width() / qreal(m_items.size()))), int(m_items.size()) - 1);
    setSelectedItem(m_items.at(index));
    Q_EMIT didSelectItem(m_items.at(index));
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    painter.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 77));
    if (m_items.isEmpty())
        return;
    const qreal w = width() / qreal(m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        TabBarItem *item = m_items.at(i);
        const bool selected = item == m_selected;
        const QRectF cell(i * w, 0, w, height());
        const Image image
            = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
        if (!image.isNull()) {
            QSizeF size = image.size();
            // Fits the image into 30 by 30 without distortion: 60 by 40 becomes 30 by 20.
            size.scale(QSizeF(30, 30), Qt::KeepAspectRatio);
            image.draw(
                &painter, QRectF(cell.center().x() - size.width() / 2, 4, size.width(), size.height()));
        }
        painter.setFont(item->titleFont(selected ? TabBarItem::Selected : TabBarItem::Normal));
        painter.setPen(selected ? QColor(0, 122, 255) : QColor(146, 146, 146));
        painter.drawText(QRectF(cell.x(), height() - 16, w, 14), Qt::AlignCenter, item->title());
    }
}
