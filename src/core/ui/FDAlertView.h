#pragma once

#include "core/ui/FDAlertViewDelegate.h"
#include "platform/Image.h"
#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class Button;
class ImageView;
class Label;

// The app's own alert card: a white card centred over a dimmed full-screen background, with an optional
// 20 x 20 icon beside the title, a centred message and a row of equal-width buttons. The title
// "upTitle" makes it a notice: no title line, and its "更新" button shows but cannot be pressed.
//
// A press tells the delegate (when it is still there) and closes the card; the card takes itself off
// the screen and is deleted once the press has unwound, so the caller keeps no pointer to it.
class FDAlertView : public View
{
    Q_OBJECT

public:
    // A card-less alert over the whole screen; give it a card with setContentView().
    FDAlertView();
    FDAlertView(const QString &title, const Image &icon, const QString &message,
        FDAlertViewDelegate *delegate, const QStringList &buttonTitles);

    View *contentView() const { return m_contentView; }
    void setContentView(View *contentView);
    Image icon() const { return m_icon; }
    void setIcon(const Image &icon);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    FDAlertViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(FDAlertViewDelegate *delegate) { m_delegate = delegate; }
    View *backgroundView() const { return m_backgroundView; }
    View *titleView() const { return m_titleView; }
    ImageView *iconImageView() const { return m_iconImageView; }
    Label *titleLabel() const { return m_titleLabel; }
    Label *messageLabel() const { return m_messageLabel; }
    QList<Button *> buttonArray() const { return m_buttonArray; }
    QStringList buttonTitleArray() const { return m_buttonTitleArray; }

    void initContentView();
    void initTitleAndIcon();
    void initMessage();
    void initAllButtons();
    QSizeF getTitleSize() const;
    QSizeF getMessageSize() const;
    void buttonWithPressed(Button *button);

    void show();
    void hide();
    void setTitleColor(const QColor &color, qreal fontSize);
    void setMessageColor(const QColor &color, qreal fontSize);
    void setButtonTitleColor(const QColor &color, qreal fontSize, int atIndex);
    void showBackground();
    void showAlertAnimation();
    void hideAlertAnimation();

    // The card width worked out for this alert (280 on a 320-point screen).
    qreal cardWidth() const { return m_cardWidth; }
    qreal cardHeight() const { return m_cardHeight; }

    static constexpr const char *kUpTitle = "upTitle";

private:
    void rebuild();

    Image m_icon;
    QString m_title;
    QString m_message;
    WeakDelegate<FDAlertViewDelegate> m_delegate;
    View *m_contentView = nullptr;
    View *m_backgroundView = nullptr;
    View *m_titleView = nullptr;
    ImageView *m_iconImageView = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    QList<Button *> m_buttonArray;
    QStringList m_buttonTitleArray;
    qreal m_cardWidth = 0;
    qreal m_cardHeight = 0;
    bool m_closing = false;
};
