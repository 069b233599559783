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
    static const QRegularExpression diallable(QRegularExpression::anchoredPattern(QStringLiteral("[0-9+]+")));
    if (!diallable.match(number).hasMatch())
        return std::nullopt;
    return QStringLiteral("telprompt://%1").arg(number);
}

void dial()
{
    const QString line = number();
    const std::optional<QString> url = address(line);
    if (!url) {
        Log::write(QStringLiteral("support number not dialled, it holds more than digits and \"+\": \"%1\"").arg(line));
        return;
    }
    // The phone answers whether it could open the address; the failure screen stays either way.
    UrlOpener::openURL(*url);
}

} // namespace ServiceLine
