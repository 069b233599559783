#pragma once

#include "platform/TabBar.h"
#include "platform/ViewController.h"

#include <QPointer>

// Screens side by side behind a tab bar; the selected one is shown above the bar.
class TabBarController : public ViewController
{
    Q_OBJECT

public:
    explicit TabBarController(QObject *parent = nullptr);

    TabBar *tabBar();
    QList<ViewController *> viewControllers() const;
    // One item per screen, titled after the screen.
    void setViewControllers(const QList<ViewController *> &controllers);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

protected:
    void loadView() override;
    QList<ViewController *> appearanceChildren() const override;

private:
    void layout();

    QList<QPointer<ViewController>> m_controllers;
    TabBar *m_bar = nullptr;
    int m_selected = -1;
};
