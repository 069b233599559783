/*
 * Draws the title of one navigation item and lays out its left and right item views, or a back
 * button, as child widgets. showItem and clear choose the item, and the item's changed signal, a
 * resize or either of those calls ends in relayout, which rebuilds the child views from scratch
 * and requests a repaint. The title is painted rather than being a widget, so moving it by an
 * offset leaves the items alone. m_item and m_shown are guarded pointers, because items and their
 * views belong to others and may be deleted at any time.
 */
#include "platform/NavigationBarContent.h"

#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/NavigationItem.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kMargin = 8;
// Room kept on either side of the title for the items.
constexpr qreal kTitleInset = 90;
constexpr qreal kBackHeight = 30;
} // namespace

NavigationBarContent::NavigationBarContent(QWidget *bar)
    : View(bar)
    , m_titleFont(Font::boldSystemFont(17))
{
    m_back = new Button(this);
    m_back->setFont(Font::systemFont(17));
    m_back->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_back->hide();
    connect(m_back, &Button::touchUpInside, this, &NavigationBarContent::backPressed);
}

void NavigationBarContent::setTitleStyle(const QColor &color, const QFont &font)
{
    m_titleColor = color;
    m_titleFont = font;
    update();
}

void NavigationBarContent::setTintColor(const QColor &color)
{
    m_back->setTitleColor(color);
    m_back->setTitleColor(color.lighter(160), Button::Highlighted);
}

void NavigationBarContent::setTitleOffset(qreal offset)
{
    // qFuzzyCompare is unreliable when one value is zero, and zero is the resting offset, so 1 is
    // added to both sides.
    if (qFuzzyCompare(1 + offset, 1 + m_titleOffset))
        return;
    m_titleOffset = offset;
    update();
}

QString NavigationBarContent::titleText() const
{
    const QString title = m_item ? m_item->title() : QString();
    // The inset is taken off both sides to keep the title centred: a bar 320 wide leaves 320 - 180
    // = 140 for the text.
    return QFontMetricsF(m_titleFont).elidedText(title, Qt::ElideRight, width() - 2 * kTitleInset);
}

qreal NavigationBarContent::titleWidth() const
{
    return QFontMetricsF(m_titleFont).horizontalAdvance(titleText());
}

void NavigationBarContent::showItem(NavigationItem *item, const QString &backTitle)
{
    // Showing the same item again must not connect a second time, or each change would run
    // relayout twice.
    if (m_item != item) {
        if (m_item)
            disconnect(m_item, nullptr, this, nullptr);
        m_item = item;
        if (item)
            connect(item, &NavigationItem::changed, this, &NavigationBarContent::relayout);
    }
    m_backTitle = backTitle;
    relayout();
}

void NavigationBarContent::clear()
{
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = nullptr;
    m_backTitle.clear();
    relayout();
}

QList<QWidget *> NavigationBarContent::shownViews() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_shown) {
        // A view may have been deleted, moved to another parent or hidden since relayout recorded
        // it.
        if (w && w->parentWidget() == this && !w->isHidden())
            out.append(w);
    }
    return out;
}

void NavigationBarContent::put(QWidget *view, bool left)
{
    if (!view)
        return;
    if (view->parentWidget() != this)
        view->setParent(this);
    const QSize size = view->size();
    // In a bar 320 wide, a right view 40 wide lands at 320 - 8 - 40 = 272.
    const int x = left ? int(kMargin) : int(width() - kMargin - size.width());
    const int y = int((height() - size.height()) / 2);
    view->move(x, y);
    view->show();
    view->raise();
    m_shown.append(view);
}

void NavigationBarContent::relayout()
{
    for (const QPointer<QWidget> &w : std::as_const(m_shown)) {
        // A view that has since moved to another parent is left alone, as hiding it would blank it
        // there.
        if (w && w->parentWidget() == this)
            w->hide();
    }
    m_shown.clear();
    BarButtonItem *left = m_item ? m_item->leftBarButtonItem() : nullptr;
    BarButtonItem *right = m_item ? m_item->rightBarButtonItem() : nullptr;
    const bool showBack = !left && !m_backTitle.isEmpty() && m_item && !m_item->hidesBackButton();
    if (showBack) {
        const QString text = QStringLiteral("\u2039 ") + m_backTitle;
        m_back->setTitle(text);
        // The button is as wide as its text plus 8, capped at a third of the bar so that a long
        // title cannot push into the middle.
        const qreal w = QFontMetricsF(m_back->font()).horizontalAdvance(text) + 8;
        m_back->setFrame(QRectF(0, 0, qMin<qreal>(w, width() / 3), kBackHeight));
        put(m_back, true);
    }
    if (left)
        put(left->customView(), true);
    if (right)
        put(right->customView(), false);
    update();
}

void NavigationBarContent::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    relayout();
}

void NavigationBarContent::paintEvent(QPaintEvent *)
{
    const QString text = titleText();
    if (text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_titleFont);
    painter.setPen(m_titleColor);
    // A cut-down title keeps the direction of the whole title.
    const QString title = m_item ? m_item->title() : QString();
    Label::drawLine(painter, QRectF(rect()).translated(m_titleOffset, 0), Qt::AlignCenter, text,
        Label::directionOf(title));
}
