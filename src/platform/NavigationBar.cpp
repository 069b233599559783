#include "platform/NavigationBar.h"

#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/NavigationItem.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kMargin = 8;
}

NavigationBar::NavigationBar(QWidget *parent)
    : View(parent)
    , m_titleFont(Font::boldSystemFont(17))
{
    m_back = new Button(this);
    m_back->setFont(Font::systemFont(17));
    m_back->setTitleColor(m_tintColor);
    m_back->setTitleColor(m_tintColor.lighter(160), Button::Highlighted);
    m_back->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_back->hide();
    connect(m_back, &Button::touchUpInside, this, &NavigationBar::backPressed);
}

void NavigationBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void NavigationBar::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    m_back->setTitleColor(color);
    m_back->setTitleColor(color.lighter(160), Button::Highlighted);
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTintColor = color;
    update();
}

void NavigationBar::setBackgroundImage(const Image &image)
{
    m_background = image;
    update();
}

void NavigationBar::showItem(NavigationItem *item, const QString &backTitle)
{
    if (m_item != item) {
        if (m_item)
            disconnect(m_item, nullptr, this, nullptr);
        m_item = item;
        if (item)
            connect(item, &NavigationItem::changed, this, &NavigationBar::relayout);
    }
    m_backTitle = backTitle;
    relayout();
}

QString NavigationBar::shownTitle() const
{
    return m_item ? m_item->title() : QString();
}

void NavigationBar::relayout()
{
    for (const QPointer<QWidget> &w : std::as_const(m_shown)) {
        if (w && w->parentWidget() == this)
            w->hide();
    }
    m_shown.clear();
    const QRectF bar = barRect();
    auto put = [&](QWidget *view, bool left) {
        if (!view)
            return;
        if (view->parentWidget() != this)
            view->setParent(this);
        const QSize size = view->size();
        const int x = left ? int(kMargin) : int(width() - kMargin - size.width());
        const int y = int(bar.top() + (bar.height() - size.height()) / 2);
        view->move(x, y);
        view->show();
        view->raise();
        m_shown.append(view);
    };
    BarButtonItem *left = m_item ? m_item->leftBarButtonItem() : nullptr;
    BarButtonItem *right = m_item ? m_item->rightBarButtonItem() : nullptr;
    const bool showBack = !left && !m_backTitle.isEmpty() && m_item && !m_item->hidesBackButton();
    if (showBack) {
        const QString text = QStringLiteral("\u2039 ") + m_backTitle;
        m_back->setTitle(text);
        const qreal w = QFontMetricsF(m_back->font()).horizontalAdvance(text) + 8;
        m_back->setFrame(QRectF(0, 0, qMin<qreal>(w, width() / 3), 30));
        put(m_back, true);
    } else {
        m_back->hide();
    }
    if (left)
        put(left->customView(), true);
    if (right)
        put(right->customView(), false);
    update();
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    relayout();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all = QRectF(rect());
    if (!m_background.isNull()) {
        m_background.draw(&painter, all);
    } else {
        painter.fillRect(all, m_barTintColor);
        painter.fillRect(QRectF(0, all.bottom() - 0.5, all.width(), 0.5), QColor(0, 0, 0, 77));
    }
    const QString title = shownTitle();
    if (title.isEmpty())
        return;
    painter.setFont(m_titleFont);
    painter.setPen(m_titleColor);
    const QFontMetricsF metrics(m_titleFont);
    const QString text = metrics.elidedText(title, Qt::ElideRight, width() - 2 * 90);
    painter.drawText(barRect(), Qt::AlignCenter | Qt::TextSingleLine, text);
}
