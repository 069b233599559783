#pragma once

#include "platform/Image.h"
#include "platform/View.h"

#include <QPointer>

class NavigationBarContent;
class NavigationItem;
class Button;

// The navigation bar with the status bar strip above it: 64 points in all, the bar itself the lower
// 44. Its coordinates start at the top of the strip, so a view added at y 0, 20 high, lies behind the
// status bar (the window draws the strip itself over it). It shows the top screen's title and items;
// without a left item a back button (when there is a screen to go back to and the screen does not
// hide it). When the top screen changes with a push or a pop, the old title and items fade out while
// the new ones fade in; the items fade where they stand, the titles move with the screens so that
// the two are never drawn over each other.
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

    // How the bar goes over to a new item: at once, or as the screens slide on a push or a pop.
    enum class Slide { None, Push, Pop };

    // What the bar shows; `backTitle` is empty when there is nothing to go back to. With a slide the
    // title and items shown so far stay, untouchable, and fade out as setFadeProgress goes from 0 to
    // 1 while the new ones fade in; at 1 (or at the next showItem) the old ones are gone. Meanwhile
    // on a push the old title leaves to the left, towards the back button, and the new one comes in
    // from the right, the side its screen comes from; on a pop both move the other way.
    void showItem(NavigationItem *item, const QString &backTitle, Slide slide = Slide::None);
    void setFadeProgress(qreal progress);
    bool isFading() const;

    NavigationItem *item() const;
    // The rectangle of the bar below the status strip.
    QRectF barRect() const { return QRectF(0, kStatusBarHeight, width(), kBarHeight); }
    Button *backButton() const;
    QString shownTitle() const;
    // The item views the top screen shows in the bar, the back button included.
    QList<QWidget *> shownViews() const;

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle(NavigationBarContent *content);
    void endFade();
    // How far apart the middles of the two titles are while they move: far enough for neither to
    // reach the other.
    qreal titleTravel() const;

    QColor m_titleColor = Qt::black;
    QFont m_titleFont;
    QColor m_tintColor = QColor(0, 122, 255);
    QColor m_barTintColor = QColor(247, 247, 247);
    Image m_background;
    // The top screen's content, and the one fading out (hidden when nothing fades).
    NavigationBarContent *m_current = nullptr;
    NavigationBarContent *m_leaving = nullptr;
    Slide m_slide = Slide::None;
};
