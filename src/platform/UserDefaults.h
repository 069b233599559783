#pragma once

#include <QString>
#include <QVariant>

// The phone's user defaults: a small key-value store that survives restarts.
//
// The file is read once; reads are answered from memory from then on, so writes are read back at
// once. Writes are handed to the disk writer (DiskWriter) together at the next turn of the event
// loop (a launch writes several keys in a row: one file rewrite, not one each), at synchronize() and
// when the application ends. Without an application object each write goes to disk before the call
// returns. Values set again as the file holds them (or will, once the write handed over has run)
// cost no write.
// A write that fails (a full disk, an I/O error) leaves the values changed: they are handed over
// again WriteRetry::interval() later, and on until they land, and at the application's end (without
// an application object, at the next write).
// The file is readable by its owner only. It lives under the app's data location; tests point it
// elsewhere.
class UserDefaults
{
public:
    static void setValue(const QString &key, const QVariant &value);
    // Hands what is pending to the disk writer now.
    static void synchronize();
    // An invalid QVariant when the key was never written.
    static QVariant value(const QString &key);
    static void remove(const QString &key);

    static QString filePath();
    // Tests: use this file from now on (an empty path restores the default), once what was written
    // for the old one is in it.
    static void setFilePath(const QString &path);
};
