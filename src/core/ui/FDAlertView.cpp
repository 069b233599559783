/*
 * Builds a message card over a dimming background and shows it above the current screen.
 * initContentView() runs the title, message and button steps in that order: each places its views
 * below the previous ones and adds its share to m_cardHeight, from which the card gets its final
 * frame. Changing the title, icon or message builds a new card through rebuild(). show() fits the
 * alert to its host and starts the animations; a press informs the delegate and then goes through
 * hide(), which works once and schedules the deletion.
 */
#include "core/ui/FDAlertView.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"
#include "platform/ScaleAnimation.h"
#include "platform/Window.h"

#include <QPointer>
#include <cmath>

namespace {
const QColor kLineColor(218, 218, 222);
const QColor kSystemBlue(0, 122, 255);
const QColor kUpdateColor(70, 130, 180);
constexpr qreal kIconSide = 20;
// Used both for measuring the message and for drawing it; the two must agree, or the label's
// height no longer fits its text.
constexpr qreal kMessageSpacing = 5;

// Rounds up so that a frame is never a fraction smaller than the text measured for it.
QSizeF ceilSize(const QSizeF &s)
{
    return QSizeF(std::ceil(s.width()), std::ceil(s.height()));
}
} // namespace

FDAlertView::FDAlertView()
{
    setFrame(MainScreen::bounds());
    // Added before any card, so the card comes to lie above it. Its rect() depends on the frame
    // set just before.
    m_backgroundView = new View(QRectF(rect()), this);
    m_backgroundView->setBackgroundColor(Qt::black);
}

FDAlertView::FDAlertView(const QString &title, const Image &icon, const QString &message,
    FDAlertViewDelegate *delegate, const QStringList &buttonTitles)
    : FDAlertView()
{
    // The fields are set directly and the card is built once at the end; the setters would rebuild
    // it each time.
    m_icon = icon;
    m_title = title;
    m_message = message;
    m_delegate = delegate;
    m_buttonTitleArray = buttonTitles;
    initContentView();
}

// Keeps the card's size and only centres it. With null just the pointer is cleared, which show()
// and hide() allow for. A later rebuild() replaces a card given here with a built one.
void FDAlertView::setContentView(View *contentView)
{
    m_contentView = contentView;
    if (!contentView)
        return;
    contentView->setCenter(QRectF(rect()).center());
    addSubview(contentView);
}

void FDAlertView::rebuild()
{
    View *old = m_contentView;
    // These pointers lead into the old card. They must be cleared first because the init steps may
    // skip a part: with an empty message, a stale m_messageLabel would still be read by
    // initAllButtons(). Styling applied through the colour setters is lost with the old views.
    m_buttonArray.clear();
    m_titleView = nullptr;
    m_iconImageView = nullptr;
    m_titleLabel = nullptr;
    m_messageLabel = nullptr;
    initContentView();
    if (old) {
        // Hidden at once, because deleteLater() leaves it alive until the event loop runs.
        old->hide();
        old->deleteLater();
    }
}

void FDAlertView::setTitle(const QString &title)
{
    m_title = title;
    rebuild();
}

void FDAlertView::setIcon(const Image &icon)
{
    m_icon = icon;
    rebuild();
}

void FDAlertView::setMessage(const QString &message)
{
    m_message = message;
    rebuild();
}

void FDAlertView::initContentView()
{
    // Keeps the proportion 280 to 320: a width of 375 gives a card of 328.125.
    m_cardWidth = width() * 280.0 / 320.0;
    // Starts with the 20-point top margin. A title band of 20, a message of 40 and buttons give 20
    // + 20 + 60 + 65 = 165.
    m_cardHeight = 20;
    m_contentView = new View();
    m_contentView->setBackgroundColor(Qt::white);
    m_contentView->setCornerRadius(5);
    m_contentView->setClipsToBounds(true);
    initTitleAndIcon();
    initMessage();
    initAllButtons();
    m_contentView->setFrame(QRectF(0, 0, m_cardWidth, m_cardHeight));
    m_contentView->setCenter(QRectF(rect()).center());
    addSubview(m_contentView);
}

QSizeF FDAlertView::getTitleSize() const
{
    const qreal iconWidth = m_icon.isNull() ? 0 : kIconSide;
    // On a 280-point card this leaves 245 for the title, or 225 beside an icon.
    const qreal limit = m_cardWidth - (iconWidth + 30 + 5);
    return ceilSize(
        Label::measure(m_title, Font::systemFont(14), QSizeF(limit, 2000), Label::LineBreak::WordWrap));
}

// Leaves 30 points free on each side. Font, wrapping and spacing must match those set in
// initMessage().
QSizeF FDAlertView::getMessageSize() const
{
    return ceilSize(Label::measure(m_message, Font::systemFont(16), QSizeF(m_cardWidth - 60, 2000),
        Label::LineBreak::WordWrap, kMessageSpacing));
}

void FDAlertView::initTitleAndIcon()
{
    m_titleView = new View(m_contentView);
    const bool hasIcon = !m_icon.isNull();
    const qreal iconWidth = hasIcon ? kIconSide : 0;
    const qreal iconHeight = hasIcon ? kIconSide : 0;
    if (hasIcon) {
        m_iconImageView = new ImageView(m_titleView);
        m_iconImageView->setImage(m_icon);
        m_iconImageView->setFrame(QRectF(0, 0, kIconSide, kIconSide));
    }
    // Measured even when no label is made, so the notice title still takes up its height in the
    // band.
    const QSizeF titleSize = getTitleSize();
    if (!m_title.isEmpty() && m_title != QLatin1String(kUpTitle)) {
        m_titleLabel = new Label(m_titleView);
        m_titleLabel->setText(m_title);
        m_titleLabel->setTextColor(QColor(28, 28, 28));
        m_titleLabel->setTextAlignment(Qt::AlignHCenter);
        m_titleLabel->setFont(Font::systemFont(14));
        m_titleLabel->setNumberOfLines(0);
        m_titleLabel->setLineBreakMode(Label::LineBreak::WordWrap);
        const qreal x = hasIcon ? iconWidth + 5 : 5;
        m_titleLabel->setFrame(QRectF(x, 1, titleSize.width(), titleSize.height()));
    }
    const qreal bandHeight = qMax(iconHeight, titleSize.height());
    // The width covers icon, 5-point gap and title, so centring the band centres them as one
    // group. The x of 0 is provisional; the next call replaces it and leaves the top at 20.
    m_titleView->setFrame(QRectF(0, 20, titleSize.width() + iconWidth + 5, bandHeight));
    m_titleView->setCenter(QPointF(m_cardWidth / 2, bandHeight / 2 + 20));
    m_cardHeight += bandHeight;
}

// An empty message leaves m_messageLabel null, which initAllButtons() takes as the sign to follow
// the title band. Needs m_titleView, so it runs after initTitleAndIcon().
void FDAlertView::initMessage()
{
    if (m_message.isEmpty())
        return;
    m_messageLabel = new Label(m_contentView);
    m_messageLabel->setTextColor(Qt::black);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setFont(Font::systemFont(16));
    m_messageLabel->setTextAlignment(Qt::AlignHCenter);
    m_messageLabel->setLineBreakMode(Label::LineBreak::WordWrap);
    m_messageLabel->setLineSpacing(kMessageSpacing);
    m_messageLabel->setText(m_message);
    const QSizeF size = getMessageSize();
    const qreal top = m_titleView->frame().bottom() + 20;
    // At least as wide as the whole text column, so that a short message is centred in the card.
    m_messageLabel->setFrame(QRectF(30, top, qMax(m_cardWidth - 60, size.width()), size.height()));
    m_cardHeight += size.height() + 20;
}

void FDAlertView::initAllButtons()
{
    const int n = int(m_buttonTitleArray.size());
    if (n == 0)
        return;
    // 20 points of gap, 1 for the separator and 44 for the buttons.
    m_cardHeight += 65;
    // Without a message the row follows the title band.
    const qreal above = m_messageLabel ? m_messageLabel->frame().bottom() : m_titleView->frame().bottom();
    auto *separator = new View(QRectF(0, above + 20, m_cardWidth, 1), m_contentView);
    separator->setBackgroundColor(kLineColor);
    const qreal width = m_cardWidth / n;
    const bool notice = m_title == QLatin1String(kUpTitle);
    for (int k = 0; k < n; ++k) {
        const QString title = m_buttonTitleArray.at(k);
        // The slot comes from the first equal title, the same lookup buttonWithPressed() reports,
        // so titles are expected to differ: equal ones share a slot and an index.
        const int i = int(m_buttonTitleArray.indexOf(title));
        auto *button = new Button(QRectF(width * i, separator->frame().bottom(), width, 44), m_contentView);
        button->setFont(Font::systemFont(16));
        button->setTitle(title);
        button->setTitleColor(kSystemBlue);
        button->setTitleColor(kSystemBlue.lighter(170), Button::Highlighted);
        if (notice && title == QStringLiteral("更新")) {
            // Shown but not to be pressed: a steel blue of its own beside the system blue of
            // "关闭", drawn at full strength, and deaf to touches rather than disabled (a disabled
            // key would be drawn faded).
            button->setTitleColor(kUpdateColor);
            button->setUserInteractionEnabled(false);
            button->setAdjustsImageWhenHighlighted(false);
        }
        connect(button, &Button::touchUpInside, this, [this, button] { buttonWithPressed(button); });
        m_buttonArray.append(button);
        // A dividing line follows each button except the last.
        if (k < n - 1) {
            const QRectF f = button->frame();
            auto *line = new View(QRectF(f.x() + f.width(), f.y(), 1, f.height()), m_contentView);
            line->setBackgroundColor(kLineColor);
        }
    }
}

// The delegate is called first, while the alert is still on screen. It may call hide() itself, as
// the second call then returns at once, but it must not delete the alert directly, because hide()
// still runs on it afterwards. The index is -1 if the button's title is not in the list.
void FDAlertView::buttonWithPressed(Button *button)
{
    if (m_closing || !button)
        return;
    if (FDAlertViewDelegate *d = m_delegate.get())
        d->alertView(this, int(m_buttonTitleArray.indexOf(button->title())));
    hide();
}

// Without a key window or a visible subview nothing happens: the alert stays unshown and is not
// deleted, so it remains with the caller.
void FDAlertView::show()
{
    Window *key = Window::keyWindow();
    if (!key)
        return;
    QWidget *host = nullptr;
    const QList<QWidget *> subviews = key->subviews();
    // Searched from the end, so the host is the last visible subview in the list.
    for (auto it = subviews.crbegin(); it != subviews.crend(); ++it) {
        if ((*it)->isVisible()) {
            host = *it;
            break;
        }
    }
    if (!host)
        return;
    // What the host's subviews were animating stops where it would have ended.
    for (QObject *child : host->children()) {
        // Reaches only animators directly under each of the host's children, not those nested
        // deeper.
        for (Animator *animation : child->findChildren<Animator *>(Qt::FindDirectChildrenOnly))
            animation->finish();
        if (auto *imageView = qobject_cast<ImageView *>(child))
            imageView->stopAnimating();
    }
    // The constructor assumed the screen's bounds. The host may differ, so the background and the
    // card's centre are adjusted to it; the card keeps the size it was built with.
    setGeometry(host->rect());
    m_backgroundView->setGeometry(rect());
    if (m_contentView)
        m_contentView->setCenter(QRectF(rect()).center());
    if (auto *view = qobject_cast<View *>(host))
        view->addSubview(this);
    else {
        // Changing the parent hides the widget, hence the explicit show(). It is qualified because
        // a plain show() would call this method again.
        setParent(host);
        QWidget::show();
        raise();
    }
    showBackground();
    showAlertAnimation();
}

void FDAlertView::showBackground()
{
    m_backgroundView->setAlpha(0);
    // The callback holds a weak pointer, as it may run after the background has gone. The alpha
    // rises to 0.6, passing 0.3 at p = 0.5.
    QPointer<View> background = m_backgroundView;
    Animator::run(this, 0.35, [background](qreal p) {
        if (background)
            background->setAlpha(0.6 * p);
    });
}

void FDAlertView::showAlertAnimation()
{
    // Grows slightly past full size before settling at 1.0.
    if (m_contentView)
        ScaleAnimation::run(m_contentView, {0.9, 1.1, 1.0}, 0.3);
}

void FDAlertView::hideAlertAnimation()
{
    QPointer<View> background = m_backgroundView;
    // Starts from the current alpha, so closing during the fade-in causes no jump: from 0.3, p =
    // 0.5 gives 0.15.
    const qreal from = m_backgroundView->alpha();
    Animator::run(this, 0.35, [background, from](qreal p) {
        if (background)
            background->setAlpha(from * (1 - p));
    });
}

// Replaces the non-virtual QWidget::hide(): called through a QWidget pointer, the plain version
// runs and the alert is not deleted.
void FDAlertView::hide()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_contentView)
        m_contentView->hide();
    hideAlertAnimation();
    // Off the screen at once; deleted after the press that got here has unwound.
    QWidget::hide();
    deleteLater();
}

// Restyles the existing label without measuring again, so its frame still fits the 14-point text.
// An invalid colour or a size of 0 or less leaves that part unchanged. Does nothing when the card
// has no title line.
void FDAlertView::setTitleColor(const QColor &color, qreal fontSize)
{
    if (!m_titleLabel)
        return;
    if (color.isValid())
        m_titleLabel->setTextColor(color);
    if (fontSize > 0)
        m_titleLabel->setFont(Font::systemFont(fontSize));
}

void FDAlertView::setMessageColor(const QColor &color, qreal fontSize)
{
    if (!m_messageLabel)
        return;
    if (color.isValid())
        m_messageLabel->setTextColor(color);
    if (fontSize > 0)
        m_messageLabel->setFont(Font::systemFont(fontSize));
}

// The index counts buttons in creation order; one out of range is ignored.
void FDAlertView::setButtonTitleColor(const QColor &color, qreal fontSize, int atIndex)
{
    if (atIndex < 0 || atIndex >= m_buttonArray.size())
        return;
    Button *button = m_buttonArray.at(atIndex);
    if (color.isValid())
        button->setTitleColor(color);
    if (fontSize > 0)
        button->setFont(Font::systemFont(fontSize));
}
