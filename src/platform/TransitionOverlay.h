#pragma once

#include "platform/Transition.h"

#include <QPixmap>
#include <QWidget>

// The picture a transition draws over its layer while it runs (see Transition).
class TransitionOverlay : public QWidget
{
    Q_OBJECT

public:
    TransitionOverlay(QWidget *host, const QRect &area, Transition::Type type, double seconds);

    // Marks widgets that a window keeps on top of presented screens.
    static constexpr const char *kOverlayProperty = "kitOverlay";

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start();

    Transition::Type m_type;
    double m_seconds;
    QPixmap m_before;
    QPixmap m_after;
    qreal m_progress = 0;
};
