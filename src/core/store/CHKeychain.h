#pragma once

#include <QString>
#include <QVariant>

// The app's keychain items: generic passwords whose service and account are both the item's
// key, each holding one archived value (text, number, flag, list or dictionary).
class CHKeychain
{
public:
    struct Query
    {
        QString service;
        QString account;
    };
    static Query getKeychainQuery(const QString &key);

    // Stores the value, replacing an earlier one in a single step; false when it could not.
    static bool save(const QString &key, const QVariant &data);
    // The stored value; an invalid QVariant when there is no item or it cannot be read back.
    static QVariant load(const QString &key);
    // Deletes the item.
    static bool remove(const QString &key);

    // The archived form of a value, and back (an invalid QVariant for a damaged archive).
    static QByteArray archive(const QVariant &data);
    static QVariant unarchive(const QByteArray &bytes, QString *failure = nullptr);
};
