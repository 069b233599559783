/*
 * Builds a 240-point-wide alert around its measured text, shows it over a host view and takes it
 * down again on the first button press. The constructor does all the layout, so the texts and
 * buttons are fixed from then on, while the background can still be changed. alertShow() lays a
 * transparent cover on the host and the alert above it; buttonClick() undoes both. The host is
 * held by a weak pointer, since it may be destroyed before the alert.
 */
#include "core/ui/CustomAlertView.h"

#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScaleAnimation.h"

namespace {

// Uses the same character wrapping as the constructor's measuring; another mode here could break
// the text differently and outgrow its frame.
Label *whiteLabel(QWidget *parent, const QString &text, const QFont &font, const QSizeF &size)
{
    auto *label = new Label(parent);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Qt::white);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(Label::LineBreak::CharWrap);
    label->setText(text);
    label->setFrame(QRectF(QPointF(0, 0), size));
    return label;
}

} // namespace

CustomAlertView::CustomAlertView(const QString &title, const QString &message, const QString &cancelButton,
    const QString &otherButton, CustomAlertViewDelegate *delegate, QWidget *superView)
    : m_delegate(delegate)
    , mysuperView(superView)
{
    setBackgroundColor(Qt::gray);
    const QFont titleFont = Font::boldSystemFont(18);
    const QFont messageFont = Font::systemFont(16);
    const QSizeF t = Label::measure(title, titleFont, QSizeF(180, 1000), Label::LineBreak::CharWrap);
    const QSizeF m = Label::measure(message, messageFont, QSizeF(200, 1000), Label::LineBreak::CharWrap);

    m_titleLabel = whiteLabel(this, title, titleFont, QSizeF(t.width() + 5, t.height() + 5));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setFrame(QRectF(20, 10, t.width() + 5, t.height() + 5));
    m_messageLabel = whiteLabel(this, message, messageFont, QSizeF(m.width() + 5, m.height() + 5));
    m_messageLabel->setFrame(QRectF(10, t.height() + 18, m.width() + 5, m.height() + 5));

    // With a title 20 high and a message 40 high, h is 60: cancel spans 100 to 140, other 150 to
    // 190, and the card ends at 200. Without the other button the card ends at h + 100, here 160.
    const qreal h = t.height() + m.height();
    auto makeButton = [this](const QString &text, qreal y, int tag) {
        auto *button = new Button(QRectF(20, y, 200, 40), this);
        button->setTitle(text);
        button->setBackgroundImage(Bundle::imageNamed(QStringLiteral("btn4")));
        // The tag carries the delegate's index plus 100; buttonClick() subtracts it again.
        button->setTag(tag);
        connect(button, &Button::touchUpInside, this, [this, button] { buttonClick(button); });
        return button;
    };
    if (!cancelButton.isEmpty())
        m_cancel = makeButton(cancelButton, h + 40, 100);
    if (!otherButton.isEmpty())
        m_other = makeButton(otherButton, h + 90, 101);

    setFrame(QRectF(0, 0, 240, m_other ? h + 140 : h + 100));
    setCornerRadius(18);
    setClipsToBounds(true);
    // The labels were placed from the left edge; only their x moves now, to the middle of the
    // 240-point card.
    m_titleLabel->setCenter(QPointF(120, m_titleLabel->center().y()));
    m_messageLabel->setCenter(QPointF(120, m_messageLabel->center().y()));

    m_backgroundView = new ImageView(this);
    m_backgroundView->setFrame(QRectF(rect()));
    m_backgroundView->setCornerRadius(18);
    // Created after the labels and buttons, it would otherwise cover them.
    sendSubviewToBack(m_backgroundView);

    if (superView)
        setCenter(QRectF(superView->geometry()).center());
}

void CustomAlertView::setAlertBackgroundImage(const QString &imageName)
{
    if (m_backgroundView)
        m_backgroundView->setImage(Bundle::imageNamed(imageName));
}

void CustomAlertView::setBackgroundView(ImageView *view)
{
    // Without this check, passing the current view again would schedule it for deletion while it
    // stays in use.
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (view) {
        addSubview(view);
        sendSubviewToBack(view);
    }
}

void CustomAlertView::alertShow()
{
    if (!mysuperView)
        return;
    auto *cover = new View(QRectF(mysuperView->geometry()));
    cover->setBackgroundColor(Qt::transparent);
    m_alertShowView = cover;
    if (auto *host = qobject_cast<View *>(mysuperView.data())) {
        host->addSubview(cover);
        host->setAlpha(0.8);
        host->addSubview(this);
    } else {
        cover->setParent(mysuperView);
        cover->show();
        // Qt hides a widget when its parent changes, so show() has to follow; raise() then puts
        // the alert above the cover.
        setParent(mysuperView);
        QWidget::show();
        raise();
    }
    ScaleAnimation::run(this, {0.1, 1.0}, 0.15);
}

void CustomAlertView::buttonClick(Button *button)
{
    if (m_closing || !button)
        return;
    // Set before anything else, so a second press cannot notify the delegate twice.
    m_closing = true;
    if (auto *host = qobject_cast<View *>(mysuperView.data()))
        host->setAlpha(1.0);
    if (m_alertShowView) {
        m_alertShowView->hide();
        m_alertShowView->deleteLater();
    }
    hide();
    // Deleted once the press that got here has unwound.
    deleteLater();
    if (CustomAlertViewDelegate *d = m_delegate.get())
        d->CustomalertView(this, button->tag() - 100);
}
