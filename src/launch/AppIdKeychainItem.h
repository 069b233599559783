#pragma once

#include <QString>
#include <QVariant>

// The keychain item that keeps the app id the cloud assigned: a dictionary with one entry.
class AppIdKeychainItem
{
public:
    static QString itemKey() { return QStringLiteral("com.company.app.usernamepassword"); }
    static QString entryKey() { return QStringLiteral("com.company.app.username"); }

    // The app id held by a loaded item; "" when there is no item, no entry or no text in it
    // (all of which mean: register the phone).
    static QString appId(const QVariant &loadedItem);

    // The item's value for an app id.
    static QVariantMap item(const QString &appId);

    // An id the cloud can have assigned: 32 characters. Storing anything else would leave the
    // app with an id under which the relay never lets it connect.
    static bool isAssignedAppId(const QString &uuid);
};
