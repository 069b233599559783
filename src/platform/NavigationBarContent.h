#pragma once

#include "platform/View.h"

#include <QFont>
#include <QList>
#include <QPointer>

class Button;
class NavigationItem;

// What the navigation bar shows for one screen, over the bar's 44 points: the title, the left and
// right items (a back button when there is no left item) laid out for the bar. The bar keeps two, so
// that the outgoing screen's title and items can fade out while the incoming ones fade in; the
// titles move meanwhile, the items stay where they are.
class NavigationBarContent : public View
{
    Q_OBJECT

public:
    explicit NavigationBarContent(QWidget *bar);

    // `backTitle` is empty when there is nothing to go back to.
    void showItem(NavigationItem *item, const QString &backTitle);
    NavigationItem *item() const { return m_item; }
    // Hides what it shows and lets go of the item (its views stay where they are, hidden).
    void clear();

    void setTitleStyle(const QColor &color, const QFont &font);
    void setTintColor(const QColor &color);

    // The title is drawn `offset` points right of its place in the middle of the bar (left when
    // negative); the items stay where they are.
    void setTitleOffset(qreal offset);
    // How wide the title is drawn (shortened with an ellipsis to the room it has).
    qreal titleWidth() const;

    Button *backButton() const { return m_back; }
    // The item views shown, the back button included.
    QList<QWidget *> shownViews() const;

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void put(QWidget *view, bool left);
    QString titleText() const;

    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    QColor m_titleColor = Qt::black;
    QFont m_titleFont;
    qreal m_titleOffset = 0;
    Button *m_back = nullptr;
    QList<QPointer<QWidget>> m_shown;
};
