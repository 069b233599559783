/*
 * Sorts addresses by asking Telephone first and canOpenURL() second, so that only http and https
 * ones reach QDesktopServices.
 */
#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/Telephone.h"

#include <QDesktopServices>
#include <QUrl>

bool UrlOpener::canOpenURL(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool UrlOpener::openURL(const QString &address)
{
    // An offered call still returns false, as true is kept for addresses the desktop accepted.
    if (Telephone::handles(address)) {
        Telephone::offerCall(address);
        return false;
    }
    if (!canOpenURL(address)) {
        Log::write(QStringLiteral("open url (not handled on this desktop): ") + address);
        return false;
    }
    Log::write(QStringLiteral("open url: ") + address);
    return QDesktopServices::openUrl(QUrl(address));
}
