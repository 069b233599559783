#pragma once

#include "platform/View.h"

#include <QFont>
#include <QSizeF>

class QPainter;

// A label: text in a font and colour, aligned, on one line or wrapped over `numberOfLines` (0: any
// number), vertically centred as on the phone. Line spacing adds space between wrapped lines.
class Label : public View
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool boldFont READ boldFont WRITE setBoldFont)
    Q_PROPERTY(int numberOfLines READ numberOfLines WRITE setNumberOfLines)
    Q_PROPERTY(Qt::Alignment textAlignment READ textAlignment WRITE setTextAlignment)

public:
    enum class LineBreak { WordWrap, CharWrap, TruncateTail, Clip };

    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    // Horizontal alignment (left, centre, right); the text is always centred vertically.
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreak lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreak mode);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

    // The size the text takes in `font` within `limit`, wrapping as `mode` says, with `lineSpacing`
    // between lines; not rounded. Empty text measures zero.
    static QSizeF measure(const QString &text, const QFont &font, const QSizeF &limit,
        LineBreak mode = LineBreak::WordWrap, qreal lineSpacing = 0);
    // The label's own text measured so (all lines, whatever numberOfLines says).
    QSizeF textSize(const QSizeF &limit) const;
    void sizeToFit();

    // The direction a text reads in: that of its first strong character, left to right when it has
    // none. A text field lays out what is typed so; every text the kit draws follows it.
    static Qt::LayoutDirection directionOf(const QString &text);
    // Draws `text` on one line in `box`, laid out in `direction` (Auto: the line's own). The
    // horizontal alignment stays as given whatever the direction: a right-to-left name in a
    // left-aligned row starts at the left edge, as the other names do.
    static void drawLine(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text,
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

    qreal fontSize() const { return m_font.pixelSize(); }
    void setFontSize(qreal size);
    bool boldFont() const { return m_font.bold(); }
    void setBoldFont(bool bold);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
    LineBreak m_lineBreak = LineBreak::TruncateTail;
    qreal m_lineSpacing = 0;
};
