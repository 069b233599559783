#include "platform/AppDataLocation.h"

#include "platform/DiskWriter.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_path;
} // namespace

QString AppDataLocation::path()
{
    QMutexLocker lock(&g_mutex);
    if (!g_path.isEmpty())
        return g_path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/purifier");
}

QString AppDataLocation::folder(const QString &name)
{
    // The folders hold the owner's purifier list and settings: nobody else may list or enter them.
    constexpr QFileDevice::Permissions ownerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString root = path();
    const QString dir = root + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    QFile::setPermissions(root, ownerOnly);
    QFile::setPermissions(dir, ownerOnly);
    return dir;
}

QString AppDataLocation::documents()
{
    return folder(QStringLiteral("Documents"));
}

void AppDataLocation::setPath(const QString &path)
{
    // Writes handed over for the old folder land there before a test lets it go.
    DiskWriter::drain();
    QMutexLocker lock(&g_mutex);
    g_path = path;
}
