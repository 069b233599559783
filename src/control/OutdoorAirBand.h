#pragma once

#include <QString>

// What the outdoor air-quality views show for a city's air-quality index.
class OutdoorAirBand
{
public:
    // 0 and -11 mean the figure is unknown: the outdoor views hide.
    bool hidden = false;
    // Strings-table key of the rank text.
    QString rankKey;
    // The health prompt: a strings-table key, or (for the two middle bands) a fixed text that is
    // long enough to need the label resized to it.
    QString prompt;
    bool promptIsKey = true;
    QString image;

    static OutdoorAirBand forAqi(qint64 aqi);

    bool operator==(const OutdoorAirBand &) const = default;
};
