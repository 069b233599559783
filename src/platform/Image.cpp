/*
 * Holds a picture as an SVG, a bitmap or a plain colour behind one shared pointer, and paints it
 * into any rectangle. draw() either hands the whole picture to drawWhole() or, for a stretchable
 * image at another size, cuts a bitmap from toImage() into nine parts. Both toImage() and
 * drawWhole() take SVG pixels from the cache in Data, which all copies of an image share. Sizes
 * are in points, and a null image has no Data.
 */
#include "platform/Image.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

// The factories fill in one kind of content: svg, bitmap or color. The drawing code tests them in
// that order, and the colour is what remains when the other two are unset.
struct Image::Data
{
    QString name;
    QSizeF size;
    std::shared_ptr<QSvgRenderer> svg;
    QImage bitmap;
    QColor color;

    // An SVG rendered at a size in device pixels: painting it again at that size is a copy of
    // pixels, not a new pass over its paths. A picture is drawn at a few sizes at most (its own,
    // a button's, each pixel ratio); the oldest goes when there are more.
    QImage rendered(const QSize &pixels) const
    {
        // Held during the rendering as well, so copies drawn on several threads share neither the
        // list nor the SVG renderer at the same moment.
        QMutexLocker lock(&mutex);
        for (qsizetype i = 0; i < renders.size(); ++i) {
            if (renders.at(i).size() == pixels)
                return renders.at(i);
        }
        QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the SVG need not cover them all.
        out.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is stored and returned.
            QPainter painter(&out);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        // Making room before the append keeps the list at six or fewer. A hit does not move an
        // entry, so the one rendered first goes, even if it was used last.
        if (renders.size() >= kKept)
            renders.removeFirst();
        renders.append(out);
        return out;
    }

    static constexpr qsizetype kKept = 6;
    // Images hold their Data as const, so the cache and its lock must be mutable to change while
    // drawing.
    mutable QMutex mutex;
    mutable QList<QImage> renders;
};

Image Image::fromSvgFile(const QString &path, const QString &name)
{
    auto renderer = std::make_shared<QSvgRenderer>(path);
    // A file that is missing or is no valid SVG gives a null image, which draws nothing.
    if (!renderer->isValid())
        return Image();
    auto data = std::make_shared<Data>();
    data->name = name;
    data->svg = renderer;
    const QRectF box = renderer->viewBoxF();
    const QSize own = renderer->defaultSize();
    // The view box stands in when the SVG gives no usable default size.
    data->size = own.isValid() && !own.isEmpty() ? QSizeF(own) : box.size();
    Image image;
    image.m_data = data;
    return image;
}

Image Image::fromImage(const QImage &bitmap, qreal scale)
{
    if (bitmap.isNull())
        return Image();
    auto data = std::make_shared<Data>();
    data->bitmap = bitmap;
    // A bitmap 200 pixels wide at scale 2 is 100 points wide; a scale of zero or less counts as 1.
    data->size = QSizeF(bitmap.size()) / (scale > 0 ? scale : 1.0);
    Image image;
    image.m_data = data;
    return image;
}

Image Image::filled(const QColor &color, const QSizeF &size)
{
    auto data = std::make_shared<Data>();
    data->color = color;
    data->size = size;
    Image image;
    image.m_data = data;
    return image;
}

QString Image::name() const
{
    return m_data ? m_data->name : QString();
}

QSizeF Image::size() const
{
    return m_data ? m_data->size : QSizeF();
}

Image Image::stretchable(int leftCapWidth, int topCapHeight) const
{
    Image copy = *this;
    // A null image stays unstretchable. The copy shares its Data, and so its cached renderings,
    // with the original.
    copy.m_stretchable = !isNull();
    copy.m_caps = QMargins(qMax(0, leftCapWidth), qMax(0, topCapHeight), 0, 0);
    return copy;
}

// Needs a non-null image, as it reads m_data unchecked; draw() and toImage() test for that first.
void Image::drawWhole(QPainter *painter, const QRectF &target) const
{
    // Only moved and scaled (no rotation or shear): the pixels the target covers are known.
    const QTransform transform = painter->combinedTransform();
    if (m_data->svg && transform.type() <= QTransform::TxScale) {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QRectF device = transform.mapRect(target);
        const QSize pixels(qMax(1, qRound(device.width() * dpr)), qMax(1, qRound(device.height() * dpr)));
        // Larger renderings are not cached; the SVG is then painted straight onto the target
        // below.
        if (pixels.width() <= 4096 && pixels.height() <= 4096) {
            // On whole device pixels, so the kept bitmap is copied as it is, not resampled.
            const QRectF snapped(std::round(device.x() * dpr) / dpr, std::round(device.y() * dpr) / dpr,
                pixels.width() / dpr, pixels.height() / dpr);
            // The painter applies its transform again, so the snapped rectangle is first taken
            // back to the painter's own coordinates.
            painter->drawImage(transform.inverted().mapRect(snapped), m_data->rendered(pixels));
            return;
        }
    }
    if (m_data->svg)
        m_data->svg->render(painter, target);
    else if (!m_data->bitmap.isNull())
        painter->drawImage(target, m_data->bitmap);
    else
        painter->fillRect(target, m_data->color);
}

void Image::draw(QPainter *painter, const QRectF &target, qreal opacity) const
{
    if (isNull() || target.isEmpty())
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF own = size();
    // At its own size a stretchable image has nothing to stretch and is drawn in one piece.
    if (!m_stretchable
        || (qFuzzyCompare(own.width(), target.width()) && qFuzzyCompare(own.height(), target.height()))) {
        drawWhole(painter, target);
        painter->restore();
        return;
    }
    // Caps at their own size, the one-point middle stretched: cut the picture from a bitmap
    // rendered at the painter's scale so the caps stay sharp.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage whole = toImage(dpr);
    // A cap of 0 makes the middle span that whole axis, and the strips beside it are empty. With
    // width 20 and left cap 9, the left part is 9, the middle 1 and the right 10.
    const qreal l = m_caps.left() ? qMin<qreal>(m_caps.left(), own.width()) : 0;
    const qreal t = m_caps.top() ? qMin<qreal>(m_caps.top(), own.height()) : 0;
    const qreal midW = m_caps.left() ? 1 : own.width();
    const qreal midH = m_caps.top() ? 1 : own.height();
    const qreal r = m_caps.left() ? qMax<qreal>(0, own.width() - l - 1) : 0;
    const qreal b = m_caps.top() ? qMax<qreal>(0, own.height() - t - 1) : 0;
    const qreal xs[4] = {0, l, l + midW, own.width()};
    const qreal ys[4] = {0, t, t + midH, own.height()};
    // The outer strips keep their size and the middle takes the rest: for the widths 9, 1 and 10
    // in a target from 0 to 100, the edges are 0, 9, 90 and 100.
    const qreal txs[4] = {target.left(), target.left() + l, target.right() - r, target.right()};
    const qreal tys[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Source rectangles count in the bitmap's pixels, hence the factor dpr; the target
            // stays in points.
            const QRectF src(
                xs[col] * dpr, ys[row] * dpr, (xs[col + 1] - xs[col]) * dpr, (ys[row + 1] - ys[row]) * dpr);
            const QRectF dst(QPointF(txs[col], tys[row]), QPointF(txs[col + 1], tys[row + 1]));
            // Skips the strips of a zero cap, and a middle for which the target leaves no room.
            if (src.isEmpty() || dst.isEmpty())
                continue;
            painter->drawImage(dst, whole, src);
        }
    }
    painter->restore();
}

QImage Image::toImage(qreal devicePixelRatio) const
{
    if (isNull())
        return QImage();
    // Rounded up so a fractional size is not cut off: 10.25 points at ratio 2 give 21 pixels. Each
    // side has at least one pixel.
    const QSize pixels(qMax(1, int(std::ceil(size().width() * devicePixelRatio))),
        qMax(1, int(std::ceil(size().height() * devicePixelRatio))));
    if (m_data->svg && pixels.width() <= 4096 && pixels.height() <= 4096) {
        QImage out = m_data->rendered(pixels);
        // Setting the ratio detaches this copy, so the cached bitmap keeps its own.
        out.setDevicePixelRatio(devicePixelRatio);
        return out;
    }
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawWhole(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set only after painting, because the painter above works in plain pixels.
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

QPixmap Image::pixmap(qreal devicePixelRatio) const
{
    return QPixmap::fromImage(toImage(devicePixelRatio));
}
