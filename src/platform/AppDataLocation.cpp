#include "platform/AppDataLocation.h"

#include <QDir>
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

QString AppDataLocation::documents()
{
    const QString dir = path() + QStringLiteral("/Documents");
    QDir().mkpath(dir);
    return dir;
}

void AppDataLocation::setPath(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_path = path;
}
