/*
 * Each typed reader goes through value(), which holds one mutex while it tries the sources from
 * the strongest to the weakest. The two files are merged into one table on the first lookup that
 * gets past the overrides and the environment, and kept until reload.
 */
#include "platform/Settings.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct Store
{
    QMutex mutex;
    bool loaded = false;
    QHash<QString, QVariant> files;
    QHash<QString, QVariant> overrides;
};

// Built on first use, so a lookup made while other globals are being initialised finds it ready.
Store &store()
{
    static Store s;
    return s;
}

// Inserting replaces a key read before, so the order of the calls decides which file wins.
void readIni(const QString &path, QHash<QString, QVariant> &into)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    for (const QString &key : ini.allKeys())
        into.insert(key, ini.value(key));
}

QString userFile()
{
    const QString fromEnv = qEnvironmentVariable("PURIFIER_SETTINGS_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/purifier/settings.ini");
}

// The caller holds the mutex; QMutex is not recursive, so locking again here would hang.
void loadLocked(Store &s)
{
    if (s.loaded)
        return;
    // Without this, a key deleted from the user's file would survive a reload.
    s.files.clear();
    readIni(QStringLiteral(":/settings.ini"), s.files);
    readIni(userFile(), s.files);
    s.loaded = true;
}

} // namespace

// Different keys can share a variable: "a/b" and "a.b" both give PURIFIER_A_B.
QString Settings::environmentName(const QString &key)
{
    QString name = key.toUpper();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("PURIFIER_") + name;
}

QVariant Settings::value(const QString &key)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    if (auto it = s.overrides.constFind(key); it != s.overrides.constEnd())
        return *it;
    const QByteArray env = qgetenv(environmentName(key).toLatin1().constData());
    // A variable set to nothing still counts as set and hides the files' value.
    if (!env.isNull())
        return QString::fromUtf8(env);
    loadLocked(s);
    return s.files.value(key);
}

bool Settings::contains(const QString &key)
{
    return value(key).isValid();
}

QString Settings::string(const QString &key, const QString &fallback)
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

int Settings::integer(const QString &key, int fallback)
{
    bool ok = false;
    // Text that is not wholly a number gives the fallback, as a missing key does: "12px" and "1.5"
    // both fail here, "0" is 0.
    const int n = value(key).toString().toInt(&ok);
    return ok ? n : fallback;
}

double Settings::real(const QString &key, double fallback)
{
    bool ok = false;
    const double n = value(key).toString().toDouble(&ok);
    return ok ? n : fallback;
}

void Settings::setOverride(const QString &key, const QVariant &value)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.overrides.insert(key, value);
}

void Settings::clearOverride(const QString &key)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.overrides.remove(key);
}

void Settings::clearOverrides()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.overrides.clear();
}

void Settings::reload()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    // Only marks the table as stale; the next lookup that needs the files reads them. Overrides
    // stay.
    s.loaded = false;
}
