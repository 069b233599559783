#pragma once

#include "platform/Image.h"
#include "platform/View.h"

#include <QPointer>

class NavigationItem;
class Button;

// The navigation bar with the status bar strip above it: 64 points in all, the bar itself the lower
// 44. Its coordinates start at the top of the strip, so a view added at y 0, 20 high, lies behind the
// status bar. It shows the top screen's title and items; without a left item a back button (when
// there is a screen to go back to and the screen does not hide it).
class NavigationBar : public View
{
    Q_OBJECT

public:
    static constexpr qreal kStatusBarHeight = 20;
    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kHeight = kStatusBarHeight + kBarHeight;

    explicit NavigationBar(QWidget *parent = nullptr);

    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor &color);
    Image backgroundImage() const { return m_background; }
    void setBackgroundImage(const Image &image);

    // What the bar shows; `backTitle` is empty when there is nothing to go back to.
    void showItem(NavigationItem *item, const QString &backTitle);
    NavigationItem *item() const { return m_item; }
    // The rectangle of the bar below the status strip.
    QRectF barRect() const { return QRectF(0, kStatusBarHeight, width(), kBarHeight); }
    Button *backButton() const { return m_back; }
    QString shownTitle() const;

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QColor m_titleColor = Qt::black;
    QFont m_titleFont;
    QColor m_tintColor = QColor(0, 122, 255);
    QColor m_barTintColor = QColor(247, 247, 247);
    Image m_background;
    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    Button *m_back = nullptr;
    QList<QPointer<QWidget>> m_shown;
};
