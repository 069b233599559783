/*
 * Lays a text field over an alert and passes its text to a callback on confirmation. show() fills
 * the field from the stored text and hint, so values set later don't reach a field already on
 * display.
 */
#include "launch/EditAlertView.h"

#include "core/store/MachinesCapacity.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"

#include <QTimer>

namespace {
constexpr double kKeyboardDelaySeconds = 0.1;
} // namespace

EditAlertView::EditAlertView(
    const QString &title, const QString &text, const QString &hint, OnConfirmClick onConfirmClick)
    // The message only reserves the room the field is laid over.
    : AlertView(title, QStringLiteral("message"), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")})
    , m_onConfirmClick(std::move(onConfirmClick))
    , m_text(text)
    , m_hintText(hint)
{
    // The alert is its own delegate, so button taps reach the handler below.
    setDelegate(this);
}

void EditAlertView::show()
{
    auto *field = new TextField(this);
    field->setFrame(QRectF(14, 45, 256, 25));
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setSecureTextEntry(false);
    field->setMaxLength(MachinesCapacity::kMaxNameLength);
    field->setText(m_text);
    field->setPlaceholder(m_hintText);
    field->setBackgroundColor(Qt::white);
    m_textField = field;
    AlertView::show();
    field->raise();
    QPointer<TextField> guard(field);
    // With the field as context, the call is dropped if the field is destroyed within the delay.
    QTimer::singleShot(TimeSource::seconds(kKeyboardDelaySeconds), field, [guard] {
        if (guard)
            guard->becomeFirstResponder();
    });
}

void EditAlertView::alertViewClickedButtonAtIndex(AlertView *, int buttonIndex)
{
    // Index 1 is "确定"; any other button calls nothing. Once the field is gone, m_text is handed
    // over instead.
    if (buttonIndex == 1 && m_onConfirmClick)
        m_onConfirmClick(m_textField ? m_textField->text() : m_text);
}
