#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

// A picture of the bundle, a shared value. SVG pictures are drawn as vectors, so they stay crisp at
// whatever scale the window is painted; their size in points is the SVG's own size.
class Image
{
public:
    Image() = default;

    static Image fromSvgFile(const QString &path, const QString &name = QString());
    static Image fromImage(const QImage &image, qreal scale = 1.0);
    // A plain colour, size in points.
    static Image filled(const QColor &color, const QSizeF &size = QSizeF(1, 1));

    bool isNull() const { return !m_data; }
    QString name() const;
    QSizeF size() const;

    // A copy that stretches only its middle: the caps keep their size (the right cap is
    // width - left - 1 wide and the bottom cap height - top - 1 high, as the phone does it).
    Image stretchable(int leftCapWidth, int topCapHeight) const;

    void draw(QPainter *painter, const QRectF &target, qreal opacity = 1.0) const;
    // Rendered at size x devicePixelRatio pixels.
    QPixmap pixmap(qreal devicePixelRatio = 1.0) const;
    QImage toImage(qreal devicePixelRatio = 1.0) const;

    bool operator==(const Image &other) const { return m_data == other.m_data && m_caps == other.m_caps; }
    bool operator!=(const Image &other) const { return !(*this == other); }

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
    QMargins m_caps; // left and top hold the caps; right/bottom are -1 when the image is not stretchable
    bool m_stretchable = false;

    void drawWhole(QPainter *painter, const QRectF &target) const;
};
