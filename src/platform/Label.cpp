/*
 * Measures and paints text in one font, on a single line or wrapped. measure() and the wrapped
 * branch of paintEvent() both split the text at newlines and lay out each paragraph through
 * layOut(), so line breaks agree for the same width. No layout is kept between paints, so the
 * setters only store a value and ask for a repaint. drawLine() does the actual drawing for both
 * branches.
 */
#include "platform/Label.h"

#include "platform/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// The QTextLine handles refer to the QTextLayout that made them and are valid only while it lives.
struct Lines
{
    QList<QTextLine> lines;
    QSizeF size;
};

// TruncateTail and Clip wrap like WordWrap here; what sets them apart is handled in paintEvent().
// A word wider than the line is broken inside.
QTextOption optionFor(Label::LineBreak mode, Qt::Alignment alignment)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    switch (mode) {
    case Label::LineBreak::CharWrap:
        option.setWrapMode(QTextOption::WrapAnywhere);
        break;
    default:
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
    }
    return option;
}

// Lays the text out in lines no wider than `width`; `maxLines` 0 means all.
Lines layOut(QTextLayout &layout, qreal width, qreal spacing, int maxLines)
{
    Lines out;
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set first: height() and naturalTextWidth() are known only once the
        // line is filled. Spacing goes between lines, not after the last: three lines of 20 with
        // spacing 4 start at 0, 24 and 48 and give a height of 68.
        line.setLineWidth(width);
        if (!out.lines.isEmpty())
            y += spacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        out.size.setWidth(qMax(out.size.width(), line.naturalTextWidth()));
        out.lines.append(line);
        if (maxLines > 0 && out.lines.size() >= maxLines)
            break;
    }
    layout.endLayout();
    out.size.setHeight(y);
    return out;
}

} // namespace

Label::Label(QWidget *parent)
    : View(parent)
    , m_font(Font::systemFont(17))
{ }

Label::Label(const QRectF &frame, QWidget *parent)
    : Label(parent)
{
    setFrame(frame);
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    update();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical flags are stripped, since paintEvent() adds its own.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, any number of lines.
    m_lines = qMax(0, lines);
    update();
}

void Label::setLineBreakMode(LineBreak mode)
{
    m_lineBreak = mode;
    update();
}

void Label::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    update();
}

void Label::setFontSize(qreal size)
{
    QFont f = m_font;
    // Pixel sizes are whole and must be above zero: 16.5 becomes 17, and 0 becomes 1.
    f.setPixelSize(qMax(1, int(std::lround(size))));
    setFont(f);
}

void Label::setBoldFont(bool bold)
{
    QFont f = m_font;
    f.setBold(bold);
    setFont(f);
}

QSizeF Label::measure(
    const QString &text, const QFont &font, const QSizeF &limit, LineBreak mode, qreal lineSpacing)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    qreal width = 0;
    qreal height = 0;
    // QTextLayout does not break lines at '\n', so each paragraph gets a layout of its own.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A blank paragraph is measured as a space to get its line height, but adds nothing to the
        // width. With lines of 20 and no spacing, "A\n\nB" is 60 high.
        QTextLayout layout(paragraphs.at(i).isEmpty() ? QStringLiteral(" ") : paragraphs.at(i), font);
        layout.setTextOption(optionFor(mode, Qt::AlignLeft));
        const Lines lines = layOut(layout, limit.width(), lineSpacing, 0);
        if (!paragraphs.at(i).isEmpty())
            width = qMax(width, lines.size.width());
        // layOut() spaces the lines within a paragraph; this adds the gap before every paragraph
        // but the first.
        height += lines.size.height() + (i > 0 ? lineSpacing : 0);
    }
    return QSizeF(qMin(width, limit.width()), qMin(height, limit.height()));
}

QSizeF Label::textSize(const QSizeF &limit) const
{
    return measure(m_text, m_font, limit, m_lineBreak, m_lineSpacing);
}

void Label::sizeToFit()
{
    // A one-line label is measured with practically no width limit; any other keeps its current
    // width and wraps to it. Sizes are rounded up below so that a fraction of a point does not cut
    // the text off.
    const QSizeF size
        = measure(m_text, m_font, QSizeF(m_lines == 1 ? 1e6 : width(), 1e6), m_lineBreak, m_lineSpacing);
    QRectF f = frame();
    f.setSize(QSizeF(std::ceil(size.width()), std::ceil(size.height())));
    setFrame(f);
}

Qt::LayoutDirection Label::directionOf(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void Label::drawLine(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text,
    Qt::LayoutDirection direction)
{
    const Qt::LayoutDirection before = painter.layoutDirection();
    painter.setLayoutDirection(direction == Qt::LayoutDirectionAuto ? directionOf(text) : direction);
    // Without AlignAbsolute, Qt would swap left and right in a right-to-left painter.
    painter.drawText(box, int(alignment | Qt::AlignAbsolute) | Qt::TextSingleLine, text);
    painter.setLayoutDirection(before);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    if (m_text.isEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_textColor);
    const QFontMetricsF metrics(m_font);
    const qreal w = width();
    if (m_lines == 1) {
        QString shown = m_text;
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (m_lineBreak != LineBreak::Clip)
            shown = metrics.elidedText(shown, Qt::ElideRight, w);
        // In the direction of the whole text: the ellipsis may leave none of the letters that tell it.
        drawLine(painter, QRectF(rect()), m_alignment | Qt::AlignVCenter, shown, directionOf(m_text));
        return;
    }
    // Wrapped: as many lines as fit in the height (and numberOfLines), the block centred vertically.
    QList<std::pair<QString, qreal>> rows; // text of each shown line with its width
    qreal y = 0;
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    bool truncated = false;
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, m_font);
        layout.setTextOption(optionFor(m_lineBreak, Qt::AlignLeft));
        // Laid out without spacing, because the loop below adds it to each row's height.
        const Lines lines = layOut(layout, w, 0, 0);
        for (const QTextLine &line : lines.lines) {
            const qreal h = line.height() + (rows.isEmpty() ? 0 : m_lineSpacing);
            // The first row is kept even if it is too tall, so something is shown; the 0.5 absorbs
            // rounding. In a height of 50, with lines of 20 and spacing 4, rows end at 20 and 44;
            // a third would end at 68, so the text is cut after two.
            if ((m_lines > 0 && rows.size() >= m_lines) || (y + h > height() + 0.5 && !rows.isEmpty())) {
                truncated = true;
                break;
            }
            rows.append({paragraph.mid(line.textStart(), line.textLength()), line.height()});
            y += h;
        }
        if (truncated)
            break;
        // Should a blank paragraph yield no line, it still takes up a row of the font's height.
        if (paragraph.isEmpty() && lines.lines.isEmpty()) {
            rows.append({QString(), metrics.height()});
            y += metrics.height();
        }
    }
    if (truncated && !rows.isEmpty()) {
        // The last shown line ends in an ellipsis, as a truncated label does.
        const QChar ellipsis(0x2026);
        QString &last = rows.last().first;
        // Room for the ellipsis is set aside first, so the one appended below still fits. If
        // eliding already put one at the end, no second is added.
        last = metrics.elidedText(last.trimmed(), Qt::ElideRight, w - metrics.horizontalAdvance(ellipsis));
        if (!last.endsWith(ellipsis))
            last += ellipsis;
    }
    // The lines of a wrapped text keep the direction of the whole, whatever word a line starts with.
    const Qt::LayoutDirection direction = directionOf(m_text);
    // With two rows of 20 and spacing 4 in a height of 50, y is 44 and the rows start at 3 and 27.
    // A row taller than the label makes this negative and sticks out equally above and below.
    qreal top = (height() - y) / 2;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            top += m_lineSpacing;
        const QRectF box(0, top, w, rows.at(i).second);
        drawLine(painter, box, m_alignment | Qt::AlignVCenter, rows.at(i).first, direction);
        top += rows.at(i).second;
    }
}
