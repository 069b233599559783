#pragma once

#include <QString>

// The air-quality screen's ring: one picture per band of the purifier's air-quality value.
class AirQualityRing
{
public:
    static QString imageName(qint64 value);
};
