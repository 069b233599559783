/*
 * Shows one image in a view, chosen anew at each paint: the current animation frame, else the
 * highlighted image, else the plain one. Setters store their value and ask for a repaint. A timer
 * steps through the frames, and its running state is what counts as animating.
 */
#include "platform/ImageView.h"

#include "platform/Bundle.h"
#include "platform/TimeSource.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

ImageView::ImageView(QWidget *parent)
    : View(parent)
{
    // The view takes no touches unless its user turns interaction on.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image &image, QWidget *parent)
    : ImageView(parent)
{
    setImage(image);
    sizeToFit();
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    update();
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::setImageName(const QString &name)
{
    setImage(Bundle::imageNamed(name));
}

void ImageView::setHighlightedImageName(const QString &name)
{
    setHighlightedImage(Bundle::imageNamed(name));
}

Image ImageView::shownImage() const
{
    if (isAnimating() && m_frame >= 0 && m_frame < m_frames.size())
        return m_frames.at(m_frame);
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    return m_image;
}

void ImageView::setAnimationImages(const QList<Image> &frames)
{
    // Stopped before the list changes, so the frame index never refers to the old list. A running
    // animation starts over at the first new frame, or stays stopped if the new list is empty.
    const bool running = isAnimating();
    stopAnimating();
    m_frames = frames;
    if (running)
        startAnimating();
}

void ImageView::startAnimating()
{
    if (m_frames.isEmpty())
        return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &ImageView::nextFrame);
    }
    const double pass = m_duration > 0 ? m_duration : m_frames.size() / 30.0;
    // The duration is read only here, so a change takes effect at the next start. Ten frames
    // without a duration take 10/30 s, so 33 ms each goes to TimeSource::ms; the interval is at
    // least 1 ms.
    m_timer->setInterval(qMax(1, TimeSource::ms(int(std::lround(pass * 1000.0 / m_frames.size())))));
    m_frame = 0;
    m_passes = 0;
    m_timer->start();
    update();
}

void ImageView::stopAnimating()
{
    if (m_timer)
        m_timer->stop();
    m_frame = -1;
    update();
}

bool ImageView::isAnimating() const
{
    return m_timer && m_timer->isActive();
}

void ImageView::nextFrame()
{
    ++m_frame;
    if (m_frame >= m_frames.size()) {
        ++m_passes;
        // With 3 frames and a repeat count of 2, the sixth tick ends the second pass and stops. A
        // count of 0 never stops here.
        if (m_repeatCount > 0 && m_passes >= m_repeatCount) {
            stopAnimating();
            return;
        }
        m_frame = 0;
    }
    update();
}

void ImageView::sizeToFit()
{
    // Fits whatever is shown now, an animation frame included; the origin stays, and without an
    // image the frame is left alone.
    const Image shown = shownImage();
    if (shown.isNull())
        return;
    QRectF f = frame();
    f.setSize(shown.size());
    setFrame(f);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    const Image shown = shownImage();
    if (shown.isNull())
        return;
    const QRectF box = QRectF(rect());
    QSizeF size = shown.size();
    switch (m_contentMode) {
    case ContentMode::ScaleToFill:
        shown.draw(&painter, box);
        return;
    case ContentMode::ScaleAspectFit:
        // An image of 40 x 20 in a box of 100 x 100 becomes 100 x 50.
        size.scale(box.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::ScaleAspectFill:
        size.scale(box.size(), Qt::KeepAspectRatioByExpanding);
        // The same image grows to 200 x 100 here, so what lies outside the box is clipped.
        painter.setClipRect(box);
        break;
    case ContentMode::Center:
        break;
    }
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(box.center());
    shown.draw(&painter, target);
}
