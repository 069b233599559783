#pragma once

#include <QObject>
#include <QString>

class BarButtonItem;

// What a screen shows in the navigation bar while it is on top: the title and the left and right
// items. Setting an item hands it to the navigation item, which deletes the one it replaces.
class NavigationItem : public QObject
{
    Q_OBJECT

public:
    explicit NavigationItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

Q_SIGNALS:
    void changed();

private:
    void replace(BarButtonItem *&slot, BarButtonItem *item);

    QString m_title;
    BarButtonItem *m_left = nullptr;
    BarButtonItem *m_right = nullptr;
    bool m_hidesBackButton = false;
};
