/*
 * Covers an area of its host with a picture taken in the constructor, then animates that picture
 * away and deletes itself. The start waits for the event loop, which gives the caller time to
 * change what lies beneath.
 */
#include "platform/TransitionOverlay.h"

#include "platform/Animator.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

TransitionOverlay::TransitionOverlay(QWidget *host, const QRect &area, Transition::Type type, double seconds)
    : QWidget(host)
    , m_type(type)
    , m_seconds(seconds)
{
    setProperty(kOverlayProperty, true);
    setGeometry(area);
    // Grabbed before show(), so the overlay is not in its own picture.
    m_before = host->grab(area);
    show();
    raise();
    QTimer::singleShot(0, this, &TransitionOverlay::start);
}

void TransitionOverlay::start()
{
    raise();
    if (m_type != Transition::Type::Fade) {
        // The new picture: what the layer shows now that the caller has changed it.
        hide();
        // The overlay must be hidden here, or the grab would show the old picture again.
        m_after = parentWidget()->grab(geometry());
        show();
        raise();
    }
    // Guards both callbacks, which do nothing once the overlay has been destroyed.
    QPointer<TransitionOverlay> self = this;
    Animator::run(
        this, m_seconds,
        [self](qreal p) {
            if (!self)
                return;
            self->m_progress = p;
            self->update();
        },
        [self] {
            if (self)
                self->deleteLater();
        },
        QEasingCurve::InOutQuad);
}

void TransitionOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal w = width();
    switch (m_type) {
    case Transition::Type::Fade:
        painter.setOpacity(1.0 - m_progress);
        painter.drawPixmap(0, 0, m_before);
        break;
    case Transition::Type::PushFromRight:
        // At progress 0.25 and width 400 the old picture is at -100 and the new one at 300, edge
        // to edge.
        painter.drawPixmap(QPointF(-m_progress * w, 0), m_before);
        painter.drawPixmap(QPointF((1.0 - m_progress) * w, 0), m_after);
        break;
    case Transition::Type::PushFromLeft:
        painter.drawPixmap(QPointF(m_progress * w, 0), m_before);
        painter.drawPixmap(QPointF(-(1.0 - m_progress) * w, 0), m_after);
        break;
    }
}
