#include "platform/DeviceIdentity.h"

#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QMutex g_mutex;
QUuid g_cached;

QString storePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/identifierForVendor");
}

QUuid readStored(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QUuid::fromString(QString::fromLatin1(file.readAll().trimmed()));
}

void store(const QString &path, const QUuid &id)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(id.toByteArray(QUuid::WithoutBraces));
        if (file.commit())
            return;
    }
    Log::warn(QStringLiteral("identifierForVendor could not be stored"));
}

} // namespace

QUuid DeviceIdentity::identifierForVendor()
{
    QMutexLocker lock(&g_mutex);
    if (!g_cached.isNull())
        return g_cached;
    const QString path = storePath();
    g_cached = path.isEmpty() ? QUuid() : readStored(path);
    if (g_cached.isNull()) {
        g_cached = QUuid::createUuid();
        if (!path.isEmpty())
            store(path, g_cached);
    }
    return g_cached;
}

void DeviceIdentity::resetCache()
{
    QMutexLocker lock(&g_mutex);
    g_cached = QUuid();
}

QString DeviceIdentity::uniqueDeviceIdentifier(const QString &bundleId)
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)
            || interface.hardwareAddress().isEmpty())
            continue;
        const QByteArray seed = (interface.hardwareAddress() + bundleId).toUtf8();
        return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex());
    }
    return QString();
}
