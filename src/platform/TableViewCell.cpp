/*
 * Draws one table row and places its image, labels and accessory in a content view that shifts and
 * narrows with the row's state. layoutSubviews() and paintEvent() read the same edit and accessory
 * state, so the room one reserves fits what the other draws. The indent flag and editing style are
 * only stored by their setters, so they are set before setEditing(), which applies them.
 */
#include "platform/TableViewCell.h"

#include "platform/Animator.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : View(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    resize(320, 44);
    m_contentView = new View(this);
    m_imageView = new ImageView(m_contentView);
    m_textLabel = new Label(m_contentView);
    m_textLabel->setFont(Font::systemFont(style == Style::Subtitle ? 18 : 17));
    m_detailLabel = new Label(m_contentView);
    m_detailLabel->setFont(Font::systemFont(style == Style::Subtitle ? 12 : 17));
    m_detailLabel->setTextColor(style == Style::Value1 ? QColor(142, 142, 147) : Qt::black);
    if (style == Style::Value1)
        m_detailLabel->setTextAlignment(Qt::AlignRight);
    m_detailLabel->setVisible(style != Style::Default);
    // Qt holds back the resize event of a widget not shown yet, so the first layout is asked for
    // here, once the subviews exist. A subclass override is not reached from the constructor.
    layoutSubviews();
}

void TableViewCell::setAccessoryType(Accessory accessory)
{
    m_accessory = accessory;
    layoutSubviews();
    update();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    // A replaced view is deleted from the event loop, so it may be the sender of the signal being
    // handled. Passing the current view again keeps it; null removes it.
    if (m_accessoryView && m_accessoryView != view)
        m_accessoryView->deleteLater();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated)
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

// Labels, image, accessory and edit mode stay as the last row left them, so the next row sets what
// differs.
void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    update();
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    // layoutSubviews() puts the content in its final place at once, so the old geometry is read
    // first for the animation to start from.
    const QRect before = m_contentView->geometry();
    m_editing = editing;
    layoutSubviews();
    update();
    const QRect after = m_contentView->geometry();
    if (!animated || before == after)
        return;
    // The content slides to its place, as the rows indent on the phone.
    QPointer<View> content = m_contentView;
    Animator::run(this, 0.3, [content, before, after](qreal p) {
        if (!content)
            return;
        // From x 0, width 320 to x 38, width 282, halfway gives x 19, width 301: the right edge
        // stays at 320.
        const int x = qRound(before.x() + (after.x() - before.x()) * p);
        const int w = qRound(before.width() + (after.width() - before.width()) * p);
        content->setGeometry(x, after.y(), w, after.height());
    });
}

void TableViewCell::layoutSubviews()
{
    const qreal indent = (m_editing && m_indents) ? kEditingIndent : 0;
    qreal right = width();
    if (m_accessoryView) {
        // A view of the row's own stays in edit mode, and so does its room: the content, moved
        // right, ends as far from it as outside edit mode.
        const QSize s = m_accessoryView->size();
        m_accessoryView->move(int(right - 15 - s.width()), (height() - s.height()) / 2);
        // In a 320 wide row a 50 wide view sits at 255 and the content ends at 250; in edit mode
        // the content starts at 38 and still ends there.
        right -= 15 + s.width() + 5;
    } else if (m_accessory != Accessory::None && !m_editing) {
        // The checkmark, the widest drawn accessory, starts 29 from the right edge, so 33 clears
        // it.
        right -= 33;
    }
    m_contentView->setGeometry(int(indent), 0, int(qMax<qreal>(0, right - indent)), height());
    const qreal w = m_contentView->width();
    const qreal h = height();
    qreal x = 15;
    if (!m_imageView->image().isNull()) {
        const QSizeF s = m_imageView->image().size();
        const qreal side = qMin(s.height(), h);
        // Images taller than the row shrink in proportion: 60 by 88 in a 44 high row becomes 30 by
        // 44, and the text starts at 60. The height test avoids a division by zero.
        const qreal iw = s.height() > 0 ? s.width() * side / s.height() : s.width();
        m_imageView->setFrame(QRectF(15, (h - side) / 2, iw, side));
        m_imageView->show();
        x = 15 + iw + 15;
    } else {
        m_imageView->hide();
    }
    const qreal textWidth = qMax<qreal>(0, w - x - 15);
    switch (m_style) {
    case Style::Default:
        m_textLabel->setFrame(QRectF(x, 0, textWidth, h));
        break;
    case Style::Value1:
    case Style::Value2:
        m_textLabel->setFrame(QRectF(x, 0, textWidth * 0.55, h));
        m_detailLabel->setFrame(QRectF(x + textWidth * 0.55, 0, textWidth * 0.45, h));
        break;
    case Style::Subtitle: {
        const qreal textH = 22;
        const qreal detailH = 15;
        // Both lines are centred as one block: at height 44 the text starts at 3.5 and the detail
        // at 25.5.
        const qreal top = (h - textH - detailH) / 2;
        m_textLabel->setFrame(QRectF(x, top, textWidth, textH));
        m_detailLabel->setFrame(QRectF(x, top + textH, textWidth, detailH));
        break;
    }
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    // Painted over the background and under the editing control; the blue is translucent, while
    // Gray and Default share an opaque grey.
    if ((m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None)
        painter.fillRect(rect(),
            m_selectionStyle == SelectionStyle::Blue ? QColor(0, 122, 255, 60) : QColor(217, 217, 217));
    if (m_editing && m_editingStyle != EditingStyle::None) {
        const QRectF circle(10, height() / 2.0 - 11, 22, 22);
        const bool del = m_editingStyle == EditingStyle::Delete;
        painter.setPen(Qt::NoPen);
        painter.setBrush(del ? QColor(255, 59, 48) : QColor(76, 217, 100));
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        painter.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        if (!del)
            painter.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
    }
    // layoutSubviews() reserves no room for a drawn accessory in these cases.
    if (m_editing || m_accessoryView)
        return;
    const QColor grey(199, 199, 204);
    const qreal cx = width() - 15;
    const qreal cy = height() / 2.0;
    switch (m_accessory) {
    case Accessory::None:
        break;
    case Accessory::DisclosureIndicator:
    case Accessory::DetailDisclosureButton: {
        painter.setPen(QPen(grey, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath chevron;
        chevron.moveTo(cx - 7, cy - 7);
        chevron.lineTo(cx - 1, cy);
        chevron.lineTo(cx - 7, cy + 7);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
        break;
    }
    case Accessory::Checkmark: {
        painter.setPen(QPen(QColor(0, 122, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(cx - 14, cy);
        tick.lineTo(cx - 9, cy + 5);
        tick.lineTo(cx, cy - 6);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        break;
    }
    }
}
