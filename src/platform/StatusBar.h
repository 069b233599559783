#pragma once

#include "platform/View.h"

#include <QString>

// The phone's status strip across the top 20 points of the main window: signal, Wi-Fi, the time and
// the battery, dark or light after the application's status bar style. It lies over every screen of
// the window (navigation bars draw their background behind it) and takes no touches; it is not one
// of the window's subviews.
class StatusBar : public View
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 20;

    explicit StatusBar(QWidget *window);

    // The colour of the glyphs for the current style.
    QColor foregroundColor() const;
    // The time as the strip shows it.
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleNextMinute();

    QString m_shownTime;
};
