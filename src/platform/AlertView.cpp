/*
 * Builds the alert card, shows it in a dimming window over the key window and takes it through
 * dismissal. The constructor and setters only store content until show, which creates the window
 * and calls build; once shown, changes to title, message or buttons lay the card out again. A
 * press reaches the delegate as clicked, will dismiss and did dismiss, in that order, the last
 * from the event loop just before deletion is scheduled. A list shared by all alerts records which
 * are on screen.
 */
#include "platform/AlertView.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QTimer>
#include <cmath>

namespace {

// Filled by show and emptied by dismissal or destruction, so the order is that of showing. The
// guarded pointers turn null if an alert is destroyed.
QList<QPointer<AlertView>> &shownAlerts()
{
    static QList<QPointer<AlertView>> list;
    return list;
}

const QColor kBlue(0, 122, 255);
const QColor kLine(0, 0, 0, 45);

} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
    const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title)
    , m_message(message)
    , m_delegate(delegate)
{
    setBackgroundColor(QColor(248, 248, 248));
    setCornerRadius(7);
    if (!cancelButtonTitle.isEmpty()) {
        m_buttonTitles.append(cancelButtonTitle);
        m_cancelIndex = 0;
    }
    m_buttonTitles.append(otherButtonTitles);
    m_titleLabel = new Label(this);
    m_messageLabel = new Label(this);
    View::hide();
}

AlertView::~AlertView()
{
    // An alert can be destroyed without having been dismissed, for instance along with its window,
    // so the list is cleaned here too.
    shownAlerts().removeAll(this);
    shownAlerts().removeAll(nullptr);
    if (m_window && parent() != m_window.data())
        m_window->deleteLater();
}

void AlertView::setTitle(const QString &title)
{
    m_title = title;
    if (m_shown)
        build();
}

void AlertView::setMessage(const QString &message)
{
    m_message = message;
    if (m_shown)
        build();
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttonTitles.append(title);
    if (m_shown)
        build();
    return int(m_buttonTitles.size()) - 1;
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    return m_buttonTitles.value(index);
}

// An alert with only a cancel button has no index 1 and gives -1; without a cancel button the
// first other button is 0.
int AlertView::firstOtherButtonIndex() const
{
    const int first = m_cancelIndex == 0 ? 1 : 0;
    return first < m_buttonTitles.size() ? first : -1;
}

// Does not lay out the card, so the style belongs before show. Default deletes the field with its
// text, while switching between the two input styles keeps both.
void AlertView::setAlertViewStyle(Style style)
{
    m_style = style;
    if (style == Style::Default) {
        delete m_field;
        m_field = nullptr;
        return;
    }
    if (!m_field) {
        m_field = new TextField(this);
        m_field->setBorderStyle(TextField::BorderStyle::Line);
        m_field->setBackgroundColor(Qt::white);
        m_field->setFont(Font::systemFont(13));
    }
    m_field->setSecureTextEntry(style == Style::SecureTextInput);
}

TextField *AlertView::textFieldAtIndex(int index) const
{
    return index == 0 ? m_field : nullptr;
}

QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> out;
    for (const QPointer<AlertView> &a : shownAlerts()) {
        if (a)
            out.append(a);
    }
    return out;
}

// Lays out the card from top to bottom, with y as the running edge. Labels and the input field are
// reused; buttons and separators are made anew each time.
void AlertView::build()
{
    // The old buttons have to go before the subviews are measured below, or they would count as
    // added views and push the new ones down.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    qDeleteAll(m_separators);
    m_separators.clear();
    const qreal inner = kWidth - 32;
    qreal y = 19;
    m_titleLabel->setVisible(!m_title.isEmpty());
    if (!m_title.isEmpty()) {
        m_titleLabel->setFont(Font::boldSystemFont(17));
        m_titleLabel->setNumberOfLines(0);
        m_titleLabel->setLineBreakMode(Label::LineBreak::WordWrap);
        m_titleLabel->setTextAlignment(Qt::AlignHCenter);
        m_titleLabel->setText(m_title);
        const QSizeF size = m_titleLabel->textSize(QSizeF(inner, 1000));
        m_titleLabel->setFrame(QRectF(16, y, inner, std::ceil(size.height())));
        y += std::ceil(size.height()) + 4;
    }
    m_messageLabel->setVisible(!m_message.isEmpty());
    if (!m_message.isEmpty()) {
        m_messageLabel->setFont(Font::systemFont(14));
        m_messageLabel->setNumberOfLines(0);
        m_messageLabel->setLineBreakMode(Label::LineBreak::WordWrap);
        m_messageLabel->setTextAlignment(Qt::AlignHCenter);
        m_messageLabel->setText(m_message);
        const QSizeF size = m_messageLabel->textSize(QSizeF(inner, 1000));
        m_messageLabel->setFrame(QRectF(16, y, inner, std::ceil(size.height())));
        y += std::ceil(size.height());
    }
    if (m_field) {
        y += 14;
        m_field->setFrame(QRectF(16, y, inner, 26));
        y += 26;
    }
    y += 19;
    // Views the caller added need room too (a spinner or field placed on the card).
    for (QWidget *w : subviews()) {
        // QRect::bottom() is the last row inside, hence the 1, and 12 is the gap. A view at y 60
        // with height 20 has bottom 79 and moves the buttons to 92 or lower. isVisibleTo also
        // works while the card itself is still hidden.
        if (w != m_titleLabel && w != m_messageLabel && w != m_field && w->isVisibleTo(this))
            y = qMax<qreal>(y, w->geometry().bottom() + 1 + 12);
    }
    const int n = int(m_buttonTitles.size());
    auto line = [this](const QRectF &r) {
        auto *sep = new View(r, this);
        sep->setBackgroundColor(kLine);
        sep->show();
        m_separators.append(sep);
    };
    auto button = [this](int index, const QRectF &r) {
        auto *b = new Button(r, this);
        b->setTag(index);
        b->setTitle(m_buttonTitles.at(index));
        b->setTitleColor(kBlue);
        b->setFont(index == m_cancelIndex ? Font::boldSystemFont(17) : Font::systemFont(17));
        b->setBackgroundImage(Image::filled(QColor(0, 0, 0, 0)));
        b->setBackgroundImage(Image::filled(QColor(0, 0, 0, 25)), Button::Highlighted);
        connect(b, &Button::touchUpInside, this, [this, index] { pressed(index); });
        b->show();
        m_buttons.append(b);
    };
    if (n == 2) {
        line(QRectF(0, y, kWidth, 0.5));
        button(0, QRectF(0, y, kWidth / 2, 44));
        button(1, QRectF(kWidth / 2, y, kWidth / 2, 44));
        line(QRectF(kWidth / 2, y, 0.5, 44));
        y += 44;
    } else {
        // Stacked: the cancel button goes last, at the bottom.
        QList<int> order;
        // With cancel at 0 and others at 1 and 2, the rows from the top are 1, 2, 0. A single
        // button also takes this path.
        for (int i = 0; i < n; ++i) {
            if (i != m_cancelIndex)
                order.append(i);
        }
        if (m_cancelIndex >= 0)
            order.append(m_cancelIndex);
        for (int index : order) {
            line(QRectF(0, y, kWidth, 0.5));
            button(index, QRectF(0, y, kWidth, 44));
            y += 44;
        }
        // Created in row order, so sorting by tag puts the list back in index order for buttons().
        std::sort(
            m_buttons.begin(), m_buttons.end(), [](Button *a, Button *b) { return a->tag() < b->tag(); });
    }
    resize(int(kWidth), int(std::ceil(y)));
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
}

void AlertView::show()
{
    if (m_shown)
        return;
    Window *key = Window::keyWindow();
    // Without a key window the alert stays unshown and is not deleted, so show can be called
    // again.
    if (!key)
        return;
    m_shown = true;
    auto *window = new Window(key);
    window->setBackgroundColor(QColor(0, 0, 0, 102));
    m_window = window;
    // Comes before build, which centres the card in its parent, and before View::show, because
    // reparenting hides a widget.
    setParent(window);
    build();
    View::show();
    m_window->show();
    m_window->raise();
    shownAlerts().append(this);
    if (m_field) {
        QPointer<TextField> field = m_field;
        // Focus waits for the event loop, after the window has been shown; the timer is dropped if
        // the field is deleted first.
        QTimer::singleShot(0, m_field, [field] {
            if (field)
                field->becomeFirstResponder();
        });
    }
}

void AlertView::pressed(int index)
{
    if (m_dismissing)
        return;
    if (auto *window = qobject_cast<Window *>(m_window.data()))
        window->setClosing();
    if (AlertViewDelegate *d = m_delegate.get())
        d->alertViewClickedButtonAtIndex(this, index);
    // Returns at m_dismissing if the delegate has already dismissed the alert in its callback.
    dismissWithClickedButtonIndex(index, true);
}

// Called from code, this skips the clicked callback but still sends the other two. `animated` has
// no effect.
void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    Q_UNUSED(animated)
    if (m_dismissing)
        return;
    m_dismissing = true;
    if (auto *window = qobject_cast<Window *>(m_window.data()))
        window->setClosing();
    if (AlertViewDelegate *d = m_delegate.get())
        d->alertViewWillDismiss(this, buttonIndex);
    if (m_window)
        m_window->hide();
    // visibleAlerts drops the alert here, while isVisible stays true until the deferred part below
    // has told the delegate.
    shownAlerts().removeAll(this);
    // After the caller's stack has unwound: the press that got us here runs inside a button of ours.
    QPointer<AlertView> self = this;
    QTimer::singleShot(0, this, [self, buttonIndex] {
        if (!self)
            return;
        if (AlertViewDelegate *d = self->m_delegate.get())
            d->alertViewDidDismiss(self, buttonIndex);
        self->m_shown = false;
        if (self->m_window)
            self->m_window->deleteLater();
        // The window scheduled above also deletes the alert as its child; Qt discards the pending
        // deletion of an object that is already gone.
        self->deleteLater();
    });
}
