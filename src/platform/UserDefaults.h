#pragma once

#include <QString>
#include <QVariant>

// The phone's user defaults: a small key-value store that survives restarts.
//
// Writes are read back at once and reach the disk together at the next turn of the event loop (a
// launch writes several keys in a row: one file rewrite, not one each), at synchronize() and when
// the application ends; without an event loop each write goes to disk before the call returns.
// The file is readable by its owner only. It lives under the app's data location; tests point it
// elsewhere.
class UserDefaults
{
public:
    static void setValue(const QString &key, const QVariant &value);
    // Writes what is pending now.
    static void synchronize();
    // An invalid QVariant when the key was never written.
    static QVariant value(const QString &key);
    static void remove(const QString &key);

    static QString filePath();
    // Tests: use this file from now on (an empty path restores the default).
    static void setFilePath(const QString &path);
};
