/*
 * Reads the support number from the settings, checks it and hands it to the platform as a call
 * address. The setting is read again on each call, so a changed number takes effect without a
 * restart.
 */
#include "setup/ServiceLine.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"

#include <QRegularExpression>

namespace ServiceLine {

QString number()
{
    return Settings::string(QStringLiteral("support/telephone"));
}

std::optional<QString> address(const QString &number)
{
    // The pattern must cover the whole text and hold at least one digit: "+86(20)12345678" passes,
    // while "", "()-" and "400 000" do not.
    static const QRegularExpression written(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9+()-]*[0-9][0-9+()-]*")));
    if (!written.match(number).hasMatch())
        return std::nullopt;
    return QStringLiteral("telprompt://%1").arg(number);
}

void dial()
{
    const QString line = number();
    const std::optional<QString> url = address(line);
    if (!url) {
        Log::warn(QStringLiteral("support number not dialled, it is not a telephone number: \"%1\"")
                      .arg(Log::excerpt(line)));
        return;
    }
    // The phone answers whether it could open the address; the failure screen stays either way.
    UrlOpener::openURL(*url);
}

} // namespace ServiceLine
