#include "platform/UserDefaults.h"

#include "platform/AppDataLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <functional>

namespace {

QMutex g_mutex;
QString g_path;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString pathLocked()
{
    return g_path.isEmpty() ? AppDataLocation::folder(QStringLiteral("Preferences")) + QStringLiteral("/userdefaults.ini")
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

void write(const std::function<void(QSettings &)> &change)
{
    QMutexLocker lock(&g_mutex);
    const QString path = pathLocked();
    prepare(path);
    QSettings settings(path, QSettings::IniFormat);
    change(settings);
    settings.sync();
    QFile::setPermissions(path, kOwnerOnly);
}

} // namespace

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    write([&](QSettings &s) { s.setValue(key, value); });
}

void UserDefaults::remove(const QString &key)
{
    write([&](QSettings &s) { s.remove(key); });
}

QVariant UserDefaults::value(const QString &key)
{
    QMutexLocker lock(&g_mutex);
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
    g_path = path;
}
