/*
 * Turns number texts into display text and then into digit pictures. displayText formats a value
 * according to its field, cellImages shares out the characters over a fixed number of cells, and
 * show puts the resulting pictures into a container's image views. temperatureLabel instead builds
 * a plain text with the unit, for use without cells.
 */
#include "control/DigitReadout.h"

#include "control/TimerText.h"
#include "core/app/AppTools.h"
#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/View.h"

#include <QRegularExpression>

namespace {
const QString kCelsius = QStringLiteral("°C");

// Keeps the order of subviews(), which decides which cell gets which character; children that are
// not image views are passed over.
QList<ImageView *> cellsOf(View *container)
{
    QList<ImageView *> cells;
    for (QWidget *child : container->subviews()) {
        if (auto *cell = qobject_cast<ImageView *>(child))
            cells << cell;
    }
    return cells;
}
} // namespace

double DigitReadout::decimalValue(const QString &text)
{
    // Matches a number at the start and ignores what follows it: "12.5x" gives 12.5 and ".5" gives
    // 0.5, while "x1" has no match and gives 0.0.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

std::optional<QString> DigitReadout::displayText(Field field, const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    const QString &v = *value;
    switch (field) {
    case Field::Temperature:
        // A sign, then the magnitude in three digits.
        return v.left(1) + QString::number(TimerText::integerValue(v.mid(1)));
    case Field::Humidity:
    case Field::Cto:
    case Field::Hepa:
        return QString::number(qint32(TimerText::integerValue(v)));
    case Field::Tvoc:
        return QString::asprintf("%1.1f", decimalValue(v));
    case Field::Particle:
        return QString::asprintf("%1.0f", decimalValue(v));
    }
    return std::nullopt;
}

QStringList DigitReadout::cellImages(const QString &text, int cells)
{
    QStringList images;
    for (int cell = 0; cell < cells; ++cell) {
        // Aligns the text to the right. "25" in four cells gives the indices -2, -1, 0 and 1, so
        // the first two cells stay blank; "125" in two cells gives 1 and 2, so the leading digit
        // is left out.
        const qsizetype index = text.size() - cells + cell;
        const std::optional<QString> image
            = index >= 0 ? AppTools::getCharTheImageRes(QString(text.at(index))) : std::nullopt;
        images << image.value_or(QString());
    }
    return images;
}

void DigitReadout::show(View *container, const std::optional<QString> &text)
{
    const QList<ImageView *> cells = cellsOf(container);
    // Clears every cell first, so that a shorter text leaves no old digits behind and an absent
    // text blanks the readout.
    for (ImageView *cell : cells)
        cell->setImage(Image());
    if (!text)
        return;
    const QStringList images = cellImages(*text, int(cells.size()));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!images.at(i).isEmpty())
            cells.at(i)->setImage(Bundle::imageNamed(images.at(i)));
    }
}

QString DigitReadout::temperatureLabel(const QString &value)
{
    // The first character is dropped as the sign, so the value must carry one. Only a minus is
    // shown again; a plus is left out.
    const qint64 magnitude = TimerText::integerValue(value.mid(1));
    if (value.startsWith(u'-'))
        return QStringLiteral("-%1%2").arg(qint32(magnitude)).arg(kCelsius);
    return QStringLiteral("%1%2").arg(qint32(magnitude)).arg(kCelsius);
}
