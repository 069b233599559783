/*
 * Converts between an app id and its one-entry dictionary, and checks an id's form.
 */
#include "launch/AppIdKeychainItem.h"

#include <QVariantMap>

QString AppIdKeychainItem::appId(const QVariant &loadedItem)
{
    if (loadedItem.typeId() != QMetaType::QVariantMap)
        return QString();
    // A missing key gives an invalid QVariant, which the type check below turns into an empty
    // string.
    const QVariant entry = loadedItem.toMap().value(entryKey());
    if (entry.typeId() != QMetaType::QString)
        return QString();
    return entry.toString();
}

QVariantMap AppIdKeychainItem::item(const QString &appId)
{
    return QVariantMap {{entryKey(), appId}};
}

bool AppIdKeychainItem::isAssignedAppId(const QString &uuid)
{
    if (uuid.size() != 32)
        return false;
    for (const QChar c : uuid) {
        // Only '!' to '~' passes: one space or Chinese character rejects the id.
        if (c.isSpace() || c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}
