#include "core/store/MachinesFile.h"

#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QVariantMap>

const QString MachinesFile::kId = QStringLiteral("machine_id");
const QString MachinesFile::kName = QStringLiteral("machine_name");
const QString MachinesFile::kIcon = QStringLiteral("machine_icon");
const QString MachinesFile::kLoc = QStringLiteral("machine_loc");

namespace {

// What of one entry the app's records cannot carry.
QStringList damageOf(const QVariant &item)
{
    if (item.typeId() != QMetaType::QVariantMap)
        return {QStringLiteral("no dictionary")};
    QStringList damage;
    const QVariantMap entry = item.toMap();
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        if (it.key() != MachinesFile::kId && it.key() != MachinesFile::kName
            && it.key() != MachinesFile::kIcon && it.key() != MachinesFile::kLoc)
            damage.append(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        else if (it.value().typeId() != QMetaType::QString)
            damage.append(QStringLiteral("\"%1\" is no text").arg(it.key()));
    }
    return damage;
}

QString entryDamage(qsizetype index, const QStringList &damage)
{
    return QStringLiteral("entry %1: ").arg(index) + damage.join(QStringLiteral(", "));
}

// Moves the file to "<name>.<why>-<time>"; the move is logged either way.
void keepAside(const QString &path, const QString &why, const QString &what)
{
    const QString aside = path + QLatin1Char('.') + why + QLatin1Char('-')
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const bool moved = QFile::rename(path, aside);
    Log::warn(QStringLiteral("machines.plist %1, kept as %2 (%3)")
                  .arg(what, aside, moved ? QStringLiteral("moved") : QStringLiteral("move failed")));
}

} // namespace

std::optional<QVariantList> MachinesFile::read(const QString &path)
{
    if (!QFile::exists(path))
        return QVariantList();
    const auto value = PropertyList::read(path);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

bool MachinesFile::write(const QString &path, const QVariantList &entries)
{
    if (QFile::exists(path)) {
        const auto old = read(path);
        if (!old) {
            keepAside(path, QStringLiteral("unreadable"), QStringLiteral("unreadable"));
        } else {
            // A damaged entry survives only when the new file will read back with it unchanged.
            const QVariantList written
                = PropertyList::fromData(PropertyList::toXml(entries)).value_or(QVariant()).toList();
            QStringList lost;
            for (qsizetype i = 0; i < old->size(); ++i) {
                const QStringList damage = damageOf(old->at(i));
                if (!damage.isEmpty() && !written.contains(old->at(i)))
                    lost.append(entryDamage(i, damage));
            }
            if (!lost.isEmpty())
                keepAside(path, QStringLiteral("damaged"),
                    QStringLiteral("rewrite drops or changes ") + lost.join(QStringLiteral("; ")));
        }
    }
    return PropertyList::write(path, entries);
}

void MachinesFile::removeLeftoverWrites(const QString &path)
{
    const QStringList removed = PropertyList::removeLeftoverWrites(path);
    if (!removed.isEmpty())
        Log::warn(
            QStringLiteral("machines.plist: removed what unfinished writes left: ") + removed.join(u' '));
}
