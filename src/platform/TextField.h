#pragma once

#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QFont>

class QLineEdit;
class TextField;

class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField *field)
    {
        Q_UNUSED(field)
        return true;
    }
    virtual void textFieldDidBeginEditing(TextField *field) { Q_UNUSED(field) }
    virtual void textFieldDidEndEditing(TextField *field) { Q_UNUSED(field) }
    // Asked before a change: the characters at [location, location + length) become `replacement`.
    // The return key asks with "\n" at the cursor (it is never inserted either way).
    virtual bool textFieldShouldChangeCharacters(
        TextField *field, int location, int length, const QString &replacement)
    {
        Q_UNUSED(field)
        Q_UNUSED(location)
        Q_UNUSED(length)
        Q_UNUSED(replacement)
        return true;
    }
    virtual bool textFieldShouldReturn(TextField *field)
    {
        Q_UNUSED(field)
        return true;
    }
};

// A one-line text field: text, placeholder, font and colour, secure entry, the clear button, the
// keyboard focus (first responder) and the selection as a range of characters.
class TextField : public View
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)

public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };
    enum class ReturnKey { Default, Done, Next, Go };
    enum class Keyboard { Default, NumberPad, Email, Ascii };

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QRectF &frame, QWidget *parent = nullptr);
    ~TextField() override;

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &text);
    // The most characters (UTF-16 units) the field holds, typed, pasted or set: a longer text set
    // is cut to it. 32,767 unless set.
    void setMaxLength(int length);
    int maxLength() const;
    void setFont(const QFont &font);
    QFont font() const;
    void setTextColor(const QColor &color);
    void setTextAlignment(Qt::Alignment alignment);
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    void setBorderStyle(BorderStyle style);
    void setClearButtonMode(ClearButtonMode mode);
    ClearButtonMode clearButtonMode() const { return m_clearMode; }
    void setReturnKeyType(ReturnKey key) { m_returnKey = key; }
    ReturnKey returnKeyType() const { return m_returnKey; }
    void setKeyboardType(Keyboard keyboard);
    Keyboard keyboardType() const { return m_keyboard; }
    void setDelegate(TextFieldDelegate *delegate) { m_delegate = delegate; }

    // A field that is not on screen yet takes the focus when it is shown.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return isFirstResponder(); }

    // Selection start and length in characters from the start of the text.
    int selectionLocation() const;
    int selectionLength() const;
    void setSelection(int location, int length);

    QLineEdit *lineEdit() const { return m_edit; }

Q_SIGNALS:
    void editingChanged();
    void editingDidBegin();
    void editingDidEnd();
    void returnPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited(const QString &text);
    void updateClearButton();

    QLineEdit *m_edit = nullptr;
    WeakDelegate<TextFieldDelegate> m_delegate;
    BorderStyle m_border = BorderStyle::None;
    ClearButtonMode m_clearMode = ClearButtonMode::Never;
    ReturnKey m_returnKey = ReturnKey::Default;
    Keyboard m_keyboard = Keyboard::Default;
    QString m_accepted;
    bool m_focusWhenShown = false;
};
