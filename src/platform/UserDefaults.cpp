#include "platform/UserDefaults.h"

#include "platform/AppDataLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <optional>

namespace {

QMutex g_mutex;
QString g_path;
// Written, not yet on disk: a value, or none for a removed key.
QMap<QString, std::optional<QVariant>> g_pending;
bool g_flushQueued = false;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString pathLocked()
{
    return g_path.isEmpty()
        ? AppDataLocation::folder(QStringLiteral("Preferences")) + QStringLiteral("/userdefaults.ini")
        : g_path;
}

// The file is made owner-only before the first value lands in it, and kept so after each rewrite.
void prepare(const QString &path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    if (!info.exists()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    QFile::setPermissions(path, kOwnerOnly);
}

void flushLocked()
{
    g_flushQueued = false;
    if (g_pending.isEmpty())
        return;
    const QString path = pathLocked();
    prepare(path);
    QSettings settings(path, QSettings::IniFormat);
    for (auto it = g_pending.cbegin(); it != g_pending.cend(); ++it) {
        if (it.value())
            settings.setValue(it.key(), *it.value());
        else
            settings.remove(it.key());
    }
    g_pending.clear();
    settings.sync();
    QFile::setPermissions(path, kOwnerOnly);
}

void flush()
{
    QMutexLocker lock(&g_mutex);
    flushLocked();
}

void change(const QString &key, const std::optional<QVariant> &value)
{
    QMutexLocker lock(&g_mutex);
    g_pending.insert(key, value);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        flushLocked();
        return;
    }
    static const bool atExit = [] {
        qAddPostRoutine(flush);
        return true;
    }();
    Q_UNUSED(atExit)
    if (!g_flushQueued) {
        g_flushQueued = true;
        QMetaObject::invokeMethod(app, &flush, Qt::QueuedConnection);
    }
}

} // namespace

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    change(key, value);
}

void UserDefaults::remove(const QString &key)
{
    change(key, std::nullopt);
}

void UserDefaults::synchronize()
{
    flush();
}

QVariant UserDefaults::value(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    if (const auto pending = g_pending.constFind(key); pending != g_pending.cend())
        return pending.value().value_or(QVariant());
    const QString path = pathLocked();
    if (!QFile::exists(path))
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key);
}

QString UserDefaults::filePath()
{
    QMutexLocker lock(&g_mutex);
    return pathLocked();
}

void UserDefaults::setFilePath(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    // What was written for the old file goes to it.
    flushLocked();
    g_path = path;
}
