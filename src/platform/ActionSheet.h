#pragma once

#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QPointer>
#include <QStringList>

class ActionSheet;
class Button;

class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex)
    {
        Q_UNUSED(sheet)
        Q_UNUSED(buttonIndex)
    }
    virtual void actionSheetDidDismiss(ActionSheet *sheet, int buttonIndex)
    {
        Q_UNUSED(sheet)
        Q_UNUSED(buttonIndex)
    }
};

// The action sheet: a column of buttons rising from the bottom over a dimmed window of its own.
// Indices: the destructive button first (when there is one), the other buttons in order, the cancel
// button last. Showing returns at once; the pressed index goes to the delegate, then the sheet goes
// and deletes itself.
class ActionSheet : public View
{
    Q_OBJECT

public:
    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
        const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }
    QList<Button *> buttons() const { return m_buttons; }

    // Shown over the window that holds `view`.
    void showInView(QWidget *view);
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return m_shown; }

private:
    void build(QWidget *window);
    void pressed(int index);

    QString m_title;
    WeakDelegate<ActionSheetDelegate> m_delegate;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    QList<Button *> m_buttons;
    QPointer<QWidget> m_window;
    bool m_shown = false;
    bool m_dismissing = false;
};
