#pragma once

#include "platform/AlertView.h"

#include <QPointer>
#include <functional>

class TextField;

// The rename alert of the system versions before 7, which have no text-input alert of their own: an
// alert with a text field laid on its card, "取消" and "确定". "确定" hands the field's text to the block.
class EditAlertView : public AlertView, public AlertViewDelegate
{
    Q_OBJECT

public:
    using OnConfirmClick = std::function<void(const QString &text)>;

    EditAlertView(
        const QString &title, const QString &text, const QString &hint, OnConfirmClick onConfirmClick);

    OnConfirmClick onConfirmClick() const { return m_onConfirmClick; }
    void setOnConfirmClick(OnConfirmClick block) { m_onConfirmClick = std::move(block); }
    TextField *textField() const { return m_textField; }
    void setTextField(TextField *field) { m_textField = field; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QString hintText() const { return m_hintText; }
    void setHintText(const QString &hint) { m_hintText = hint; }

    // Lays the field on the card and shows the alert; the keyboard comes up 0.1 s later.
    void show();

    void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex) override;

private:
    OnConfirmClick m_onConfirmClick;
    QPointer<TextField> m_textField;
    QString m_text;
    QString m_hintText;
};
