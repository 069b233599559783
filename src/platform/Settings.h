#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// The one reader of the app's settings.
//
// Values come, last one wins, from: the bundle's defaults (":/settings.ini"), the user's file
// (PURIFIER_SETTINGS_FILE, else <config dir>/purifier/settings.ini), environment variables and,
// for tests, in-process overrides. A key "cloud/server" is overridden by the environment
// variable PURIFIER_CLOUD_SERVER (upper-cased, "/" and "." become "_").
class Settings
{
public:
    static QString string(const QString &key, const QString &fallback = QString());
    static int integer(const QString &key, int fallback = 0);
    static double real(const QString &key, double fallback = 0.0);
    static bool contains(const QString &key);

    // Tests: set or clear an in-process override; clearing all restores the files' values.
    static void setOverride(const QString &key, const QVariant &value);
    static void clearOverride(const QString &key);
    static void clearOverrides();

    // Re-reads the files (tests that write a user file call it).
    static void reload();

    static QString environmentName(const QString &key);

private:
    static QVariant value(const QString &key);
};
