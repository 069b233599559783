/*
 * Wraps a QLineEdit in a View and puts a delegate between the person's typing and the accepted
 * text. The line edit changes first; edited() then works out what changed since m_accepted, asks
 * the delegate, and either accepts the new text or puts the old one back. Focus changes arrive
 * through an event filter on the line edit, which tells the shared keyboard, the delegate and the
 * signal's listeners, in that order. Code that changes the text must keep m_accepted in step, or
 * the next comparison starts from the wrong text.
 */
#include "platform/TextField.h"

#include "platform/Font.h"
#include "platform/Keyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

TextField::TextField(QWidget *parent)
    : View(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(Font::systemFont(17));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_edit->installEventFilter(this);
    // textEdited comes only from the person's edits, not from QLineEdit::setText(), so putting a
    // refused text back does not ask the delegate again.
    connect(m_edit, &QLineEdit::textEdited, this, &TextField::edited);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (TextFieldDelegate *d = m_delegate.get()) {
            d->textFieldShouldChangeCharacters(this, m_edit->cursorPosition(), 0, QStringLiteral("\n"));
            d->textFieldShouldReturn(this);
        }
        Q_EMIT returnPressed();
    });
}

TextField::~TextField()
{
    // A field that goes while it has the focus hears no focus-out.
    if (m_edit->hasFocus()) {
        // With the filter gone, a focus-out during destruction cannot report the end of editing a
        // second time.
        m_edit->removeEventFilter(this);
        ::Keyboard::shared()->fieldEndedEditing();
    }
}

TextField::TextField(const QRectF &frame, QWidget *parent)
    : TextField(parent)
{
    setFrame(frame);
}

QString TextField::text() const
{
    return m_edit->text();
}

void TextField::setText(const QString &text)
{
    m_edit->setText(text);
    // Read back rather than copied from the argument, as the line edit may have cut the text to
    // its maximum length.
    m_accepted = m_edit->text();
    updateClearButton();
}

void TextField::setMaxLength(int length)
{
    m_edit->setMaxLength(length);
    // A shorter limit may have cut the text already there.
    m_accepted = m_edit->text();
}

int TextField::maxLength() const
{
    return m_edit->maxLength();
}

QString TextField::placeholder() const
{
    return m_edit->placeholderText();
}

void TextField::setPlaceholder(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void TextField::setFont(const QFont &font)
{
    m_edit->setFont(font);
}

QFont TextField::font() const
{
    return m_edit->font();
}

void TextField::setTextColor(const QColor &color)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, color);
    m_edit->setPalette(p);
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment | Qt::AlignVCenter);
}

bool TextField::isSecureTextEntry() const
{
    return m_edit->echoMode() == QLineEdit::Password;
}

void TextField::setSecureTextEntry(bool secure)
{
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_border = style;
    // White is only filled in where the background is fully transparent, so a colour set earlier
    // stays.
    if (style == BorderStyle::RoundedRect && backgroundColor().alpha() == 0)
        setBackgroundColor(Qt::white);
    // The border decides the inset of the line edit. The null event has only that recomputed, with
    // no resize passed to the base class.
    resizeEvent(nullptr);
    update();
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clearMode = mode;
    updateClearButton();
}

void TextField::updateClearButton()
{
    const bool editing = m_edit->hasFocus();
    bool show = false;
    switch (m_clearMode) {
    case ClearButtonMode::Never:
        break;
    case ClearButtonMode::WhileEditing:
        show = editing;
        break;
    case ClearButtonMode::UnlessEditing:
        show = !editing;
        break;
    case ClearButtonMode::Always:
        show = true;
        break;
    }
    m_edit->setClearButtonEnabled(show);
}

void TextField::setKeyboardType(Keyboard keyboard)
{
    m_keyboard = keyboard;
    // A desktop keyboard types anything; the number pad has only digits to offer.
    if (keyboard == Keyboard::NumberPad)
        m_edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    else
        m_edit->setValidator(nullptr);
}

bool TextField::becomeFirstResponder()
{
    // The delegate is asked before anything changes, even when the focus can only be taken later.
    if (TextFieldDelegate *d = m_delegate.get()) {
        if (!d->textFieldShouldBeginEditing(this))
            return false;
    }
    // A screen makes its field first responder while it builds its view, before the view is in the
    // window: the focus would be lost there, so the field takes it once it is shown.
    if (!m_edit->isVisible()) {
        m_focusWhenShown = true;
        // True here means the focus is pending: eventFilter() gives it at the Show event, unless
        // resignFirstResponder() withdraws it first.
        return true;
    }
    m_edit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TextField::resignFirstResponder()
{
    m_focusWhenShown = false;
    if (m_edit->hasFocus())
        m_edit->clearFocus();
    return true;
}

bool TextField::isFirstResponder() const
{
    return m_edit->hasFocus();
}

int TextField::selectionLocation() const
{
    // The cursor may stand at either end of a selection, so the start is taken from the selection
    // itself.
    if (m_edit->hasSelectedText())
        return m_edit->selectionStart();
    return m_edit->cursorPosition();
}

int TextField::selectionLength() const
{
    return m_edit->hasSelectedText() ? int(m_edit->selectedText().size()) : 0;
}

void TextField::setSelection(int location, int length)
{
    const int size = int(m_edit->text().size());
    // Bounding the location first keeps size - location from going negative. In a text of 5
    // characters, (4, 10) selects the one at 4, and (9, 2) just puts the cursor at 5.
    location = qBound(0, location, size);
    length = qBound(0, length, size - location);
    if (length == 0)
        m_edit->setCursorPosition(location);
    else
        m_edit->setSelection(location, length);
}

void TextField::edited(const QString &text)
{
    TextFieldDelegate *d = m_delegate.get();
    if (d) {
        // Find the changed run between what was accepted and what is there now.
        const QString &before = m_accepted;
        // From "1234" to "1294" the common prefix is 2 and the common suffix 1, so the delegate is
        // asked about location 2, length 1, replacement "9".
        int prefix = 0;
        while (prefix < before.size() && prefix < text.size() && before.at(prefix) == text.at(prefix))
            ++prefix;
        // The suffix may not run into the prefix. From "aa" to "aaa" the prefix takes 2, the
        // suffix stays 0, and the change is "a" inserted at 2.
        int suffix = 0;
        while (suffix < before.size() - prefix && suffix < text.size() - prefix
            && before.at(before.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
            ++suffix;
        const int length = int(before.size()) - prefix - suffix;
        const QString replacement = text.mid(prefix, text.size() - prefix - suffix);
        if (!d->textFieldShouldChangeCharacters(this, prefix, length, replacement)) {
            // `before` refers to m_accepted itself, so if the delegate called setText() before
            // refusing, its text is the one kept. The cursor goes behind the restored run, and
            // editingChanged() is not emitted.
            m_edit->setText(before);
            m_edit->setCursorPosition(prefix + length);
            return;
        }
    }
    // Read back from the line edit, since the delegate may have replaced the text while it was
    // asked.
    m_accepted = m_edit->text();
    Q_EMIT editingChanged();
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::Show && m_focusWhenShown) {
            // Cleared first, so that a later hide and show does not take the focus again.
            m_focusWhenShown = false;
            m_edit->setFocus(Qt::OtherFocusReason);
        } else if (event->type() == QEvent::FocusIn) {
            updateClearButton();
            ::Keyboard::shared()->fieldBeganEditing();
            if (TextFieldDelegate *d = m_delegate.get())
                d->textFieldDidBeginEditing(this);
            Q_EMIT editingDidBegin();
        } else if (event->type() == QEvent::FocusOut) {
            updateClearButton();
            ::Keyboard::shared()->fieldEndedEditing();
            if (TextFieldDelegate *d = m_delegate.get())
                d->textFieldDidEndEditing(this);
            Q_EMIT editingDidEnd();
        }
    }
    // The events are only observed above; the base class decides whether the line edit still gets
    // them.
    return View::eventFilter(watched, event);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    // Any border moves the text in by 7 on the left and right.
    const int inset = m_border == BorderStyle::None ? 0 : 7;
    m_edit->setGeometry(rect().adjusted(inset, 0, -inset, 0));
    if (event)
        View::resizeEvent(event);
}

void TextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    if (m_border == BorderStyle::None)
        return;
    const qreal radius = m_border == BorderStyle::RoundedRect ? 5 : 0;
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-wide pen within the outermost pixels, so the widget's
    // edge does not cut the outline.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
