#include "core/store/MachinesStore.h"

#include "core/store/MachinesFile.h"
#include "platform/DiskWriter.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Handed
{
    QVariantList entries;
    quint64 write = 0;
};

QMutex g_mutex;
// Per file, the entries last handed to the disk writer and not yet written.
QHash<QString, Handed> g_handed;
quint64 g_writes = 0;

} // namespace

std::optional<QVariantList> MachinesStore::read(const QString &path)
{
    {
        QMutexLocker lock(&g_mutex);
        if (const auto handed = g_handed.constFind(path); handed != g_handed.cend())
            return handed->entries;
    }
    return MachinesFile::read(path);
}

void MachinesStore::write(
    const QString &path, const QVariantList &entries, QObject *context, std::function<void(bool)> done)
{
    quint64 write = 0;
    {
        QMutexLocker lock(&g_mutex);
        write = ++g_writes;
        g_handed.insert(path, Handed {entries, write});
    }
    DiskWriter::writeFile(
        path,
        [path, entries, write] {
            const bool written = MachinesFile::write(path, entries);
            QMutexLocker lock(&g_mutex);
            // Written or refused, the file now answers, unless a later write is still waiting.
            if (const auto handed = g_handed.constFind(path);
                handed != g_handed.cend() && handed->write == write)
                g_handed.erase(handed);
            return written;
        },
        context, std::move(done));
}
