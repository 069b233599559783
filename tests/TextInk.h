#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

// Where a drawn text's ink lies across the picture, column by column, to tell how the text was laid
// out without depending on where the widget put it.
namespace TextInk {

// The commonest colour of the picture: what the text was drawn on.
inline QRgb background(const QImage &image)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int most = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (++counts[c] > most) {
                most = counts[c];
                best = c;
            }
        }
    }
    return best;
}

// For each column of `within`, whether any pixel in it differs from the background.
inline QList<bool> columns(const QImage &image, QRect within = QRect())
{
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (within.isNull())
        within = picture.rect();
    within &= picture.rect();
    const QRgb ground = background(picture.copy(within));
    QList<bool> inked(within.width(), false);
    for (int x = 0; x < within.width(); ++x) {
        for (int y = within.top(); y <= within.bottom() && !inked[x]; ++y)
            inked[x] = picture.pixel(within.left() + x, y) != ground;
    }
    return inked;
}

// The first and last inked column of `within`, in the picture's coordinates; (-1, -1) without ink.
inline std::pair<int, int> extent(const QImage &image, QRect within = QRect())
{
    if (within.isNull())
        within = image.rect();
    const QList<bool> inked = columns(image, within);
    const int first = int(inked.indexOf(true));
    const int last = int(inked.lastIndexOf(true));
    return first < 0 ? std::pair {-1, -1} : std::pair {within.left() + first, within.left() + last};
}

// The inked columns from the first to the last: the text's shape across, wherever it was placed.
inline QList<bool> profile(const QImage &image, QRect within = QRect())
{
    if (within.isNull())
        within = image.rect();
    const auto [first, last] = extent(image, within);
    if (first < 0)
        return {};
    return columns(image, QRect(first, within.top(), last - first + 1, within.height()));
}

// The share of columns in which two profiles differ (the shorter counts as blank past its end). A
// column of one matches when the other has the same in it or a neighbour: the same text placed a
// fraction of a pixel apart blends its edges into other columns.
inline double difference(const QList<bool> &a, const QList<bool> &b)
{
    const qsizetype n = qMax(a.size(), b.size());
    if (n == 0)
        return 0;
    const auto near = [](const QList<bool> &p, qsizetype i, bool value) {
        return p.value(i - 1, false) == value || p.value(i, false) == value || p.value(i + 1, false) == value;
    };
    int differ = 0;
    for (qsizetype i = 0; i < n; ++i)
        differ += near(b, i, a.value(i, false)) && near(a, i, b.value(i, false)) ? 0 : 1;
    return double(differ) / double(n);
}

// `text` laid out by a text layout of its own in `direction`, drawn on white in `font`.
inline QImage laidOut(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(4000);
    line.setPosition(QPointF(10, 10));
    layout.endLayout();
    QImage picture(int(line.naturalTextWidth()) + 40, int(line.height()) + 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(0, 0));
    return picture;
}

// How far a drawn text's shape is from `text` laid out in each direction: {left to right, right to left}.
inline std::pair<double, double> likeness(
    const QImage &drawn, QRect within, const QString &text, const QFont &font)
{
    const QList<bool> shape = profile(drawn, within);
    return {difference(shape, profile(laidOut(text, font, Qt::LeftToRight))),
        difference(shape, profile(laidOut(text, font, Qt::RightToLeft)))};
}

// Whether the text drawn in `within` is `text` laid out in `direction`: close to that layout, and
// closer to it than to the other direction's.
inline bool laidOutIn(
    const QImage &drawn, QRect within, const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    const auto [ltr, rtl] = likeness(drawn, within, text, font);
    const double own = direction == Qt::RightToLeft ? rtl : ltr;
    const double other = direction == Qt::RightToLeft ? ltr : rtl;
    if (own > 0.05 || own >= other)
        qWarning("laid out %s: %.3f from left to right, %.3f from right to left",
            direction == Qt::RightToLeft ? "right to left" : "left to right", ltr, rtl);
    return own <= 0.05 && own < other;
}

} // namespace TextInk
