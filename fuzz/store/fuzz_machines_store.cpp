// The purifier list file is the only copy of the user's names, icons and passes. Whatever it holds,
// reading it, merging a purifier in and rewriting it never abort, and nothing the file held is lost
// without a copy of the whole file kept aside.
#include "FuzzSupport.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "platform/AppDataLocation.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList copiesKept()
{
    return QDir(AppDataLocation::documents())
        .entryList({QStringLiteral("machines.plist.*")}, QDir::Files, QDir::Name);
}

void removeCopies()
{
    for (const QString &name : copiesKept())
        QFile::remove(AppDataLocation::documents() + QLatin1Char('/') + name);
}

// After one store operation on a file that held `before`: either a copy of the bytes was kept, or
// every entry of the old list that the operation had no reason to touch is still in the file.
void checkNothingLost(const QByteArray &before, const QVariantList &untouched)
{
    // The operation's write is made on the disk writer's thread; its answer waits in the event queue.
    DiskWriter::drain();
    QCoreApplication::sendPostedEvents();
    const QStringList copies = copiesKept();
    expect(copies.size() <= 1);
    const std::optional<QVariant> now = PropertyList::read(AppTools::machinesFilePath());
    expect(now.has_value() && now->typeId() == QMetaType::QVariantList);
    if (!copies.isEmpty()) {
        expect(contents(AppDataLocation::documents() + QLatin1Char('/') + copies.first()) == before);
        return;
    }
    // By their XML forms: looking each entry up in the list is quadratic, too slow for large lists.
    QSet<QByteArray> after;
    for (const QVariant &item : now->toList())
        after.insert(PropertyList::toXml(item));
    for (const QVariant &item : untouched)
        expect(after.contains(PropertyList::toXml(item)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    static QTemporaryDir dir;
    static const bool ready = [] {
        AppDataLocation::setPath(dir.path());
        UserDefaults::setFilePath(dir.path() + QStringLiteral("/userdefaults.ini"));
        return true;
    }();
    (void)ready;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    removeCopies();
    {
        QFile f(AppTools::machinesFilePath());
        expect(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const std::optional<QVariant> stored = PropertyList::fromData(bytes);
    const QVariantList entries
        = stored && stored->typeId() == QMetaType::QVariantList ? stored->toList() : QVariantList();

    // The device list's merge of one cloud record: only an entry of the same purifier may change.
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(QStringLiteral("ZVAA00000001PASS"));
    machine->setLoc(QStringLiteral("广州"));
    AppTools::getMachineToLocal();
    AppTools::addMachineToLocal(machine);
    QVariantList untouched;
    for (const QVariant &item : entries) {
        const QVariant id = item.toMap().value(QStringLiteral("machine_id"));
        if (!(id.typeId() == QMetaType::QString && id.toString().left(12) == QStringLiteral("ZVAA00000001")))
            untouched.append(item);
    }
    checkNothingLost(bytes, untouched);

    // A rename or delete: the list read back and rewritten whole; every entry that is a purifier
    // the app can show keeps what it held.
    const QByteArray merged = contents(AppTools::machinesFilePath());
    removeCopies();
    const QVariantList mergedEntries = PropertyList::fromData(merged).value_or(QVariant()).toList();
    AppTools::updateMachines(AppTools::getMachineToLocal());
    checkNothingLost(merged, mergedEntries);
    return 0;
}
