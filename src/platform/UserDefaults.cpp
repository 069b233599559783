#include "platform/UserDefaults.h"

#include "platform/AppDataLocation.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"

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
// Every value, as the file held it when first asked for and changed since: reads never wait for
// the file, which the disk writer's thread may be rewriting (QSettings holds a file's lock while
// it flushes it).
std::optional<QMap<QString, QVariant>> g_values;
// Changed, not yet handed to the disk writer: a value, or none for a removed key.
QMap<QString, std::optional<QVariant>> g_pending;
bool g_flushQueued = false;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString pathLocked()
{
    return g_path.isEmpty()
        ? AppDataLocation::folder(QStringLiteral("Preferences")) + QStringLiteral("/userdefaults.ini")
        : g_path;
}

QMap<QString, QVariant> &valuesLocked()
{
    if (!g_values) {
        g_values.emplace();
        const QString path = pathLocked();
        if (QFile::exists(path)) {
            QSettings settings(path, QSettings::IniFormat);
            for (const QString &key : settings.allKeys())
                g_values->insert(key, settings.value(key));
        }
    }
    return *g_values;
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

// On the disk writer's thread: one rewrite of the file for the whole batch.
bool writeBatch(const QString &path, const QMap<QString, std::optional<QVariant>> &changes)
{
    prepare(path);
    QSettings settings(path, QSettings::IniFormat);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value())
            settings.setValue(it.key(), *it.value());
        else
            settings.remove(it.key());
    }
    settings.sync();
    QFile::setPermissions(path, kOwnerOnly);
    if (settings.status() == QSettings::NoError)
        return true;
    Log::warn(QStringLiteral("user defaults could not be written to %1").arg(path));
    return false;
}

// Hands what is pending to the disk writer.
void flush()
{
    QMutexLocker lock(&g_mutex);
    g_flushQueued = false;
    if (g_pending.isEmpty())
        return;
    const QString path = pathLocked();
    const QMap<QString, std::optional<QVariant>> changes = std::exchange(g_pending, {});
    lock.unlock();
    DiskWriter::write([path, changes] { return writeBatch(path, changes); });
}

void change(const QString &key, const std::optional<QVariant> &value)
{
    QMutexLocker lock(&g_mutex);
    if (value)
        valuesLocked().insert(key, *value);
    else
        valuesLocked().remove(key);
    g_pending.insert(key, value);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        lock.unlock();
        flush();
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
    return valuesLocked().value(key);
}

QString UserDefaults::filePath()
{
    QMutexLocker lock(&g_mutex);
    return pathLocked();
}

void UserDefaults::setFilePath(const QString &path)
{
    // What was written for the old file goes to it, and is there before the new file answers.
    flush();
    DiskWriter::drain();
    QMutexLocker lock(&g_mutex);
    g_path = path;
    g_values.reset();
}
