#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// An item of the navigation bar: a custom view (the app's own image buttons) or a plain text button in
// the bar's tint colour. The item owns its view.
class BarButtonItem : public QObject
{
    Q_OBJECT

public:
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    BarButtonItem(
        const QString &title, QObject *context, std::function<void()> action, QObject *parent = nullptr);
    ~BarButtonItem() override;

    QWidget *customView() const { return m_view; }
    QString title() const { return m_title; }
    void setEnabled(bool enabled);
    bool isEnabled() const;

private:
    QPointer<QWidget> m_view;
    QString m_title;
};
