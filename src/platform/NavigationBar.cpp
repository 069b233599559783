/*
 * Shows a navigation item in one of two stacked contents and cross-fades between them when the
 * item changes with a slide. showItem() swaps the two pointers, so the old content stays as it was
 * while the other is filled. The caller then drives setFadeProgress() up to 1, where endFade()
 * restores the resting state.
 */
#include "platform/NavigationBar.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/NavigationBarContent.h"
#include "platform/NavigationItem.h"

#include <QPainter>
#include <utility>

namespace {
// The least room between two titles that move past each other.
constexpr qreal kTitleGap = 16;
} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : View(parent)
    , m_titleFont(Font::boldSystemFont(17))
{
    for (NavigationBarContent **slot : {&m_current, &m_leaving}) {
        auto *content = new NavigationBarContent(this);
        applyStyle(content);
        connect(content, &NavigationBarContent::backPressed, this, [this, content] {
            // The contents trade roles at each slide, so the test is made at the time of the
            // press: one from the leaving content is dropped.
            if (content == m_current)
                Q_EMIT backPressed();
        });
        *slot = content;
    }
    m_leaving->hide();
}

// Setters style both contents, so the hidden one is ready when a swap brings it in.
void NavigationBar::applyStyle(NavigationBarContent *content)
{
    content->setTitleStyle(m_titleColor, m_titleFont);
    content->setTintColor(m_tintColor);
}

void NavigationBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    applyStyle(m_current);
    applyStyle(m_leaving);
}

void NavigationBar::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    applyStyle(m_current);
    applyStyle(m_leaving);
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    applyStyle(m_current);
    applyStyle(m_leaving);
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

void NavigationBar::showItem(NavigationItem *item, const QString &backTitle, Slide slide)
{
    if (item == m_current->item()) {
        // The same screen with a new way back: a fade to it runs on.
        m_current->showItem(item, backTitle);
        return;
    }
    // Empties m_leaving first, so that a swap during a running fade takes up a cleared content.
    endFade();
    if (slide != Slide::None) {
        // The shown content stays as it is and fades out; the other one takes the new item.
        std::swap(m_current, m_leaving);
        m_leaving->setUserInteractionEnabled(false);
        // An earlier slide may have left this content untouchable.
        m_current->setUserInteractionEnabled(true);
        m_current->setAlpha(0);
        m_current->show();
        m_current->raise();
        m_leaving->show();
        m_slide = slide;
    }
    m_current->showItem(item, backTitle);
    // Comes after the item is set, because the travel depends on the new title's width; without a
    // slide it returns at once.
    setFadeProgress(0);
}

void NavigationBar::setFadeProgress(qreal progress)
{
    if (!isFading())
        return;
    if (progress >= 1.0) {
        endFade();
        return;
    }
    m_current->setAlpha(progress);
    m_leaving->setAlpha(1.0 - progress);
    // The middles stay one travel apart; on a push the old title leaves to the left.
    const qreal travel = titleTravel();
    // On a push with a travel of 160, progress 0.25 puts the old title at -40 and the new one at
    // 120.
    const qreal leaves = m_slide == Slide::Push ? -1 : 1;
    m_leaving->setTitleOffset(leaves * travel * progress);
    m_current->setTitleOffset(-leaves * travel * (1.0 - progress));
}

qreal NavigationBar::titleTravel() const
{
    // Half of each title plus the gap: widths 200 and 180 need 206, more than half of a 320 wide
    // bar.
    const qreal clear = (m_leaving->titleWidth() + m_current->titleWidth()) / 2 + kTitleGap;
    return qMax(width() / 2.0, clear);
}

bool NavigationBar::isFading() const
{
    // isHidden() reports the explicit hide, so a fade counts even while the bar itself is not on
    // screen.
    return !m_leaving->isHidden();
}

void NavigationBar::endFade()
{
    m_slide = Slide::None;
    m_current->setAlpha(1.0);
    m_current->setTitleOffset(0);
    if (m_leaving->isHidden())
        return;
    m_leaving->clear();
    m_leaving->hide();
    m_leaving->setAlpha(1.0);
    m_leaving->setTitleOffset(0);
}

NavigationItem *NavigationBar::item() const
{
    return m_current->item();
}

Button *NavigationBar::backButton() const
{
    return m_current->backButton();
}

QString NavigationBar::shownTitle() const
{
    NavigationItem *shown = item();
    return shown ? shown->title() : QString();
}

QList<QWidget *> NavigationBar::shownViews() const
{
    return m_current->shownViews();
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    const QRect bar = barRect().toRect();
    m_current->setGeometry(bar);
    m_leaving->setGeometry(bar);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF all = QRectF(rect());
    if (!m_background.isNull()) {
        m_background.draw(&painter, all);
        return;
    }
    painter.fillRect(all, m_barTintColor);
    // The bottom() of a QRectF is y plus height, so this half-point line lies just inside the bar.
    painter.fillRect(QRectF(0, all.bottom() - 0.5, all.width(), 0.5), QColor(0, 0, 0, 77));
}
