/*
 * run grabs the view into a pixmap, lays a ScaledPicture of it over the shared parent and hides
 * the view. Animator then feeds its progress through scaleAt into the picture until the end
 * callback shows the view and deletes the picture. Both are held by guarded pointers, as either
 * may be gone before a callback comes.
 */
#include "platform/ScaleAnimation.h"

#include "platform/Animator.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace {

class ScaledPicture : public QWidget
{
public:
    ScaledPicture(QWidget *parent, const QPixmap &picture, const QRect &box)
        : QWidget(parent)
        , m_picture(picture)
        , m_box(box)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Covers the whole parent and not just the box, so that a scale above 1 has room to draw
        // beyond the view's frame.
        setGeometry(parent->rect());
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QRectF target(QPointF(0, 0), QSizeF(m_box.size()) * m_scale);
        target.moveCenter(QRectF(m_box).center());
        painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
    QRect m_box;
    qreal m_scale = 1.0;
};

qreal scaleAt(const QList<qreal> &keys, qreal p)
{
    if (keys.size() == 1)
        return keys.first();
    const qreal pos = p * (keys.size() - 1);
    // The cap keeps i + 1 in range at p = 1. With keys 0.9, 1.1, 1.0, p = 0.25 gives pos 0.5 and
    // scale 1.0; p = 1 gives pos 2, i = 1, t = 1 and so the last key.
    const int i = qMin(int(pos), int(keys.size()) - 2);
    const qreal t = pos - i;
    return keys.at(i) + (keys.at(i + 1) - keys.at(i)) * t;
}

} // namespace

void ScaleAnimation::run(QWidget *view, const QList<qreal> &keyScales, double seconds)
{
    if (!view || !view->parentWidget() || keyScales.isEmpty())
        return;
    auto *picture = new ScaledPicture(view->parentWidget(), view->grab(), view->geometry());
    picture->setScale(keyScales.first());
    picture->show();
    picture->raise();
    view->setVisible(false);
    QPointer<QWidget> guardView = view;
    QPointer<ScaledPicture> guardPicture = picture;
    Animator::run(
        picture, seconds,
        [guardPicture, keyScales](qreal p) {
            if (guardPicture)
                guardPicture->setScale(scaleAt(keyScales, p));
        },
        [guardView, guardPicture] {
            if (guardView)
                guardView->setVisible(true);
            if (guardPicture)
                guardPicture->deleteLater();
        },
        QEasingCurve::Linear);
}
