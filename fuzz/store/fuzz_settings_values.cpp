// The user's settings file is outside input: whatever it holds, reading its values never aborts,
// a number is taken only when the whole text is one, and the screen geometry derived from it stays
// a finite, non-negative size.
#include "FuzzSupport.h"

#include "core/cloud/HttpInterface.h"
#include "platform/MainScreen.h"
#include "platform/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// These keys are read for each input even when the file lacks them, so the fallback of a typed
// read is checked as well as the parsed value.
const QStringList kKeys {QStringLiteral("cloud/server"), QStringLiteral("cloud/httpPort"),
    QStringLiteral("cloud/relayPort"), QStringLiteral("accessPoint/port"), QStringLiteral("udp/port"),
    QStringLiteral("screen/width"), QStringLiteral("screen/height"), QStringLiteral("screen/scale"),
    QStringLiteral("screen/model"), QStringLiteral("time/scale"), QStringLiteral("store/url")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString file = dir.path() + QStringLiteral("/settings.ini");
    // Runs once per process: later inputs rewrite the same file, so the path in the environment
    // stays valid.
    static const bool ready = [] {
        qputenv("PURIFIER_SETTINGS_FILE", file.toLocal8Bit());
        return true;
    }();
    (void)ready;
    fuzzApplication();

    {
        // The block ends the life of f, which closes the file and flushes the bytes before
        // reload() below reads it.
        QFile f(file);
        expect(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    }
    Settings::reload();

    QStringList keys = kKeys;
    keys += QSettings(file, QSettings::IniFormat).allKeys();
    for (const QString &key : keys) {
        const QString text = Settings::string(key);
        bool isInteger = false;
        const int n = text.toInt(&isInteger);
        // The whole text must parse: "42" gives 42, while "42px" or an empty text must give the
        // fallback -12345.
        expect(Settings::integer(key, -12345) == (isInteger ? n : -12345));
        bool isReal = false;
        const double r = text.toDouble(&isReal);
        const double read = Settings::real(key, -0.5);
        // The text "nan" parses as a real, and NaN never equals itself, so two NaNs are matched by
        // std::isnan instead of by ==.
        expect(isReal ? (read == r || (std::isnan(read) && std::isnan(r))) : read == -0.5);
        (void)Settings::contains(key);
    }
    const QRectF bounds = MainScreen::bounds();
    expect(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    expect(bounds.width() >= 0 && bounds.height() >= 0);
    expect(MainScreen::scale() > 0);
    (void)MainScreen::isTallScreen();
    (void)HttpInterface::cloudBaseUrl();
    return 0;
}
