/*
 * Turns a position into GPRMC sentences, with coordinates as degrees and minutes and a checksum
 * closing each sentence.
 */
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// An NMEA log of fixes one second apart at the given position (degrees, north and east).
inline QByteArray nmeaSentence(const QByteArray &body)
{
    char sum = 0;
    for (char c : body)
        sum ^= c;
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

inline QByteArray nmeaDegrees(double degrees, int degreeDigits)
{
    // With two degree digits, 9.0875 splits into 9 and 5.25 minutes and becomes 0905.2500.
    const int whole = int(degrees);
    const double minutes = (degrees - whole) * 60.0;
    return QByteArray::number(whole).rightJustified(degreeDigits, '0')
        + QByteArray::number(minutes, 'f', 4).rightJustified(7, '0');
}

inline QByteArray nmeaLog(double latitude, double longitude, int fixes = 3)
{
    QByteArray log;
    for (int i = 0; i < fixes; ++i) {
        // The fix index is the seconds field, so the times stay valid for up to 60 fixes.
        const QByteArray time = "1200" + QByteArray::number(i).rightJustified(2, '0') + ".00";
        log += nmeaSentence("GPRMC," + time + ",A," + nmeaDegrees(latitude, 2) + ",N,"
            + nmeaDegrees(longitude, 3) + ",E,0.0,0.0,181226,,,A");
    }
    return log;
}
