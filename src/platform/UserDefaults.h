#pragma once

#include <QString>
#include <QVariant>

// The phone's user defaults: a small key-value store that survives restarts.
//
// Every write reaches the disk before the call returns, and the file is readable by its owner
// only. The file lives under the app's data location; tests point it elsewhere.
class UserDefaults
{
public:
    static void setValue(const QString &key, const QVariant &value);
    // An invalid QVariant when the key was never written.
    static QVariant value(const QString &key);
    static void remove(const QString &key);

    static QString filePath();
    // Tests: use this file from now on (an empty path restores the default).
    static void setFilePath(const QString &path);
};
