/*
 * Recognises call addresses by their scheme and keeps the newest offer in one process-wide string,
 * which each offer overwrites and forgetting empties.
 */
#include "platform/Telephone.h"

#include "platform/Log.h"

#include <QUrl>

namespace {

// Built on first use, so it does not depend on the order of static initialisation.
QString &lastOffer()
{
    static QString address;
    return address;
}

} // namespace

bool Telephone::handles(const QString &address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("telprompt") || scheme == QLatin1String("tel");
}

void Telephone::offerCall(const QString &address)
{
    lastOffer() = address;
    Log::write(QStringLiteral("call offered (no dialler on this desktop): ") + address);
}

QString Telephone::lastOfferedCall()
{
    return lastOffer();
}

void Telephone::forgetOfferedCall()
{
    lastOffer().clear();
}
