/*
 * Stores values in the platform keychain as compact JSON. save archives a value and load reverses
 * it with unarchive, while getKeychainQuery gives save, load and remove the same address for a
 * key. Changing that address or the archive's form would make items already stored unreachable or
 * unreadable.
 */
#include "core/store/CHKeychain.h"

#include "platform/Keychain.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
// The archive wraps the value so that a bare text or number survives the JSON form.
const QString kRoot = QStringLiteral("root");
} // namespace

CHKeychain::Query CHKeychain::getKeychainQuery(const QString &key)
{
    return Query {key, key};
}

QByteArray CHKeychain::archive(const QVariant &data)
{
    QJsonObject wrapper;
    wrapper.insert(kRoot, QJsonValue::fromVariant(data));
    return QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
}

QVariant CHKeychain::unarchive(const QByteArray &bytes, QString *failure)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Text that parses but is no object, or lacks the wrapper's key, counts as damaged too. The
    // parser's own message takes precedence as the reason.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().contains(kRoot)) {
        if (failure)
            *failure = error.error != QJsonParseError::NoError ? error.errorString()
                                                               : QStringLiteral("no archived value");
        return {};
    }
    return doc.object().value(kRoot).toVariant();
}

bool CHKeychain::save(const QString &key, const QVariant &data)
{
    const Query q = getKeychainQuery(key);
    return Keychain::save(q.service, q.account, archive(data));
}

QVariant CHKeychain::load(const QString &key)
{
    const Query q = getKeychainQuery(key);
    const auto bytes = Keychain::load(q.service, q.account);
    // A missing item returns quietly; only bytes that are present but cannot be unarchived lead to
    // the warning below.
    if (!bytes)
        return {};
    QString failure;
    const QVariant value = unarchive(*bytes, &failure);
    if (!value.isValid())
        Log::warn(QStringLiteral("Unarchive of %1 failed: %2").arg(key, failure));
    return value;
}

bool CHKeychain::remove(const QString &key)
{
    const Query q = getKeychainQuery(key);
    return Keychain::remove(q.service, q.account);
}
