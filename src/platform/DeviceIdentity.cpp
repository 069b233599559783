#include "platform/DeviceIdentity.h"

#include "platform/AtomicFile.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/WriteRetry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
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

// On the disk writer's thread; until it has run, the cached value answers.
bool store(const QString &path, const QUuid &id)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (AtomicFile::write(path, id.toByteArray(QUuid::WithoutBraces)))
        return true;
    Log::warn(QStringLiteral("identifierForVendor could not be stored"));
    return false;
}

// Hands the identifier to the disk writer; one that could not be stored is handed over again a
// little later (and at the application's end) while it is still the one in use, until it lands:
// otherwise every later launch would make another.
void storeLater(const QString &path, const QUuid &id)
{
    DiskWriter::writeFile(
        path, [path, id] { return store(path, id); }, nullptr,
        [path, id](bool written) {
            if (written)
                return;
            WriteRetry::schedule(path, [path, id] {
                QMutexLocker lock(&g_mutex);
                if (g_cached != id || storePath() != path)
                    return;
                lock.unlock();
                storeLater(path, id);
            });
        });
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
            storeLater(path, g_cached);
    }
    return g_cached;
}

void DeviceIdentity::removeLeftoverWrites()
{
    const QString path = storePath();
    if (!path.isEmpty())
        AtomicFile::removeLeftovers(
            path, [](const QString &temporary) { return !readStored(temporary).isNull(); });
}

void DeviceIdentity::resetCache()
{
    // The next read finds what was made before on disk.
    DiskWriter::drain();
    QMutexLocker lock(&g_mutex);
    if (const QString path = storePath(); !path.isEmpty())
        WriteRetry::cancel(path);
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
