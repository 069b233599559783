#pragma once

#include "platform/TabBarItem.h"
#include "platform/View.h"

#include <QPointer>

// A bar of items, 49 points high; a tap selects an item and emits `didSelectItem`.
class TabBar : public View
{
    Q_OBJECT

public:
    explicit TabBar(QWidget *parent = nullptr);

    QList<TabBarItem *> items() const { return m_items; }
    // The bar owns the items.
    void setItems(const QList<TabBarItem *> &items);
    TabBarItem *selectedItem() const { return m_selected; }
    void setSelectedItem(TabBarItem *item);

    void touchesEnded(const QPointF &point) override;

    static constexpr qreal kHeight = 49;

Q_SIGNALS:
    void didSelectItem(TabBarItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TabBarItem *> m_items;
    QPointer<TabBarItem> m_selected;
};
