#pragma once

#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QPointer>
#include <QStringList>

class AlertView;
class Button;
class Label;
class TextField;
class Window;

class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex)
    {
        Q_UNUSED(alert)
        Q_UNUSED(buttonIndex)
    }
    virtual void alertViewWillDismiss(AlertView *alert, int buttonIndex)
    {
        Q_UNUSED(alert)
        Q_UNUSED(buttonIndex)
    }
    virtual void alertViewDidDismiss(AlertView *alert, int buttonIndex)
    {
        Q_UNUSED(alert)
        Q_UNUSED(buttonIndex)
    }
};

// The system alert: title, message and buttons on a card over a dimmed window of its own. Showing
// returns at once; the pressed button's index goes to the delegate, then the alert goes away and
// deletes itself. Button indices: the cancel button is 0 when there is one, the other buttons follow
// in order. Two buttons sit side by side (cancel on the left), more are stacked.
// Views added to the alert lie on the card, in the card's coordinates.
class AlertView : public View
{
    Q_OBJECT

public:
    enum class Style { Default, PlainTextInput, SecureTextInput };

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
        const QString &cancelButtonTitle = QString(), const QStringList &otherButtonTitles = {});
    ~AlertView() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    AlertViewDelegate *delegate() const { return m_delegate.get(); }

    int addButtonWithTitle(const QString &title);
    QString buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const;

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    // The input field of the text-input styles (index 0); none otherwise.
    TextField *textFieldAtIndex(int index) const;

    void show();
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return m_shown; }
    // The button views, in index order (for tests and the gallery).
    QList<Button *> buttons() const { return m_buttons; }

    // The alerts on screen now, oldest first.
    static QList<AlertView *> visibleAlerts();

    static constexpr qreal kWidth = 270;

private:
    void build();
    void pressed(int index);

    QString m_title;
    QString m_message;
    WeakDelegate<AlertViewDelegate> m_delegate;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    Style m_style = Style::Default;
    TextField *m_field = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    QList<Button *> m_buttons;
    QList<QWidget *> m_separators;
    // Held as a plain widget: the alert may go while its window is being torn down.
    QPointer<QWidget> m_window;
    bool m_shown = false;
    bool m_dismissing = false;
};
