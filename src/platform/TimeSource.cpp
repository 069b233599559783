/*
 * Multiplies fixed intervals by one process-wide factor, read from the settings on first use and
 * then kept.
 */
#include "platform/TimeSource.h"

#include "platform/Settings.h"

#include <QtGlobal>
#include <atomic>
#include <cmath>

namespace {
// Negative means not read yet; the values stored later are positive.
std::atomic<double> g_scale {-1.0};
}

double TimeSource::scale()
{
    double s = g_scale.load();
    if (s < 0) {
        s = Settings::real(QStringLiteral("time/scale"), 1.0);
        if (s <= 0)
            s = 1.0;
        g_scale.store(s);
    }
    return s;
}

void TimeSource::setScale(double s)
{
    g_scale.store(s > 0 ? s : 1.0);
}

int TimeSource::ms(int fixedMilliseconds)
{
    if (fixedMilliseconds <= 0)
        return 0;
    const double scaled = std::ceil(fixedMilliseconds * scale());
    // At scale 0.01, 5 ms becomes 0.05, rounded up to 1. The cap keeps the conversion within int.
    return qMax(1, int(qMin(scaled, 2147483647.0)));
}

int TimeSource::seconds(double fixedSeconds)
{
    return ms(int(std::lround(fixedSeconds * 1000.0)));
}

QDateTime TimeSource::now()
{
    return QDateTime::currentDateTime();
}
