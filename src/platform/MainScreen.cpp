/*
 * Answers questions about the screen from settings read anew on each call, keeping no state. The
 * bounds and the mode tests build on currentMode() and each decide what an absent mode means.
 */
#include "platform/MainScreen.h"

#include "platform/Settings.h"

#include <QRegularExpression>

std::optional<QSize> MainScreen::currentMode()
{
    const int width = Settings::integer(QStringLiteral("screen/width"), 0);
    const int height = Settings::integer(QStringLiteral("screen/height"), 0);
    // One dimension missing is enough to make the whole mode absent.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

qreal MainScreen::scale()
{
    const double s = Settings::real(QStringLiteral("screen/scale"), 2.0);
    // Zero or a negative value becomes 1.0, so bounds() never divides by zero.
    return s > 0 ? s : 1.0;
}

QRectF MainScreen::bounds()
{
    const auto mode = currentMode();
    if (!mode)
        return QRectF(0, 0, 320, 568);
    // A mode of 750 x 1334 at scale 2 gives 375 x 667.
    return QRectF(0, 0, mode->width() / scale(), mode->height() / scale());
}

QString MainScreen::model()
{
    return Settings::string(QStringLiteral("screen/model"), QStringLiteral("iPhone"));
}

QString MainScreen::systemVersion()
{
    return Settings::string(QStringLiteral("screen/system"), QStringLiteral("8.0"));
}

double MainScreen::systemVersionNumber()
{
    // The match may include leading blanks, which trimmed() removes before the conversion.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(systemVersion());
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

bool MainScreen::isTallScreen()
{
    const auto mode = currentMode();
    // Sizes are compared in this orientation only: 1334 x 750 is not tall.
    return mode && (*mode == QSize(750, 1334) || *mode == QSize(640, 1136) || *mode == QSize(1080, 1920));
}

bool MainScreen::isFourInchScreen()
{
    const auto mode = currentMode();
    return mode && *mode == QSize(640, 1136);
}

bool MainScreen::usesSmallScreenVariant()
{
    const auto mode = currentMode();
    if (mode && (*mode == QSize(320, 480) || *mode == QSize(640, 960) || *mode == QSize(1536, 2048)))
        return true;
    return model() == QLatin1String("iPad");
}
