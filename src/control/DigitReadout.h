#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class View;

// The earlier control screen's number readouts: a row of picture cells that a status field's value is
// drawn into, right-aligned, one digit picture per character.
class DigitReadout
{
public:
    enum class Field { Temperature, Humidity, Cto, Hepa, Tvoc, Particle };

    // What a field's value shows: none for a missing or empty value (the readout stays blank).
    static std::optional<QString> displayText(Field field, const std::optional<QString> &value);
    // The picture of each of `cells` cells for a display text, left to right; "" leaves a cell blank
    // (a character without a digit picture, or no character left for it). Characters that find no cell
    // are dropped from the left.
    static QStringList cellImages(const QString &text, int cells);
    // Blanks every cell of the container, then draws the text (none leaves it blank).
    static void show(View *container, const std::optional<QString> &text);

    // The temperature's label: "-5°C" for "-005", "25°C" for "+025".
    static QString temperatureLabel(const QString &value);

    // The number a text starts with, as the phone's string classes read it ("0012" gives 12,
    // "1.5x" 1.5, garbage 0).
    static double decimalValue(const QString &text);
};
