/*
 * Turns an air-quality number into the name of a ring picture by taking the first lower bound in a
 * descending table that the number reaches.
 */
#include "control/AirQualityRing.h"

QString AirQualityRing::imageName(qint64 value)
{
    struct Band
    {
        qint64 from; // the band's lowest value
        const char *image;
    };
    // Highest band first; everything below 15 (negative values too) is the empty ring.
    static const Band bands[] = {
        {485, "aq_500.png"},
        {435, "aq_450.png"},
        {365, "aq_400.png"},
        {305, "aq_350.png"},
        {285, "aq_300.png"},
        {265, "aq_275.png"},
        {235, "aq_250.png"},
        {205, "aq_225.png"},
        {185, "aq_200.png"},
        {165, "aq_175.png"},
        {135, "aq_150.png"},
        {105, "aq_125.png"},
        {85, "aq_100.png"},
        {65, "aq_75.png"},
        {35, "aq_50.png"},
        {15, "aq_25.png"},
    };
    // The descending order is what makes the first hit right: 104 fails 105 and stops at 85,
    // giving aq_100.png, while 105 gives aq_125.png.
    for (const Band &band : bands) {
        if (value >= band.from)
            return QString::fromLatin1(band.image);
    }
    return QStringLiteral("aq_0.png");
}
