#pragma once

#include "core/ui/CustomAlertViewDelegate.h"
#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QPointer>

class Button;
class ImageView;
class Label;

// A small grey alert with rounded corners shown inside a host view: a white title and message, a
// cancel button and/or an other button stacked below them. A press restores the host, takes the alert
// off (deleted once the press has unwound) and tells the delegate, when it is still there, the index
// (0 cancel, 1 other).
class CustomAlertView : public View
{
    Q_OBJECT

public:
    CustomAlertView(const QString &title, const QString &message, const QString &cancelButton,
        const QString &otherButton, CustomAlertViewDelegate *delegate, QWidget *superView);

    void alertShow();
    void buttonClick(Button *button);
    void setAlertBackgroundImage(const QString &imageName);
    ImageView *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(ImageView *view);

    Label *titleLabel() const { return m_titleLabel; }
    Label *messageLabel() const { return m_messageLabel; }
    Button *cancelButton() const { return m_cancel; }
    Button *otherButton() const { return m_other; }
    QWidget *alertShowView() const { return m_alertShowView; }

private:
    WeakDelegate<CustomAlertViewDelegate> m_delegate;
    QPointer<QWidget> mysuperView;
    QPointer<View> m_alertShowView;
    ImageView *m_backgroundView = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    Button *m_cancel = nullptr;
    Button *m_other = nullptr;
    bool m_closing = false;
};
