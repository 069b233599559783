// What the app keeps between runs: user defaults, the purifier list and the keychain items.
#include "core/app/AppTools.h"

#include "core/model/Machine.h"
#include "core/store/CHKeychain.h"
#include "core/store/CacheManager.h"
#include "core/store/MachinesFile.h"
#include "core/store/MachinesStore.h"
#include "platform/AppDataLocation.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>
#include <array>
#include <utility>

namespace {

const QString kOperationMachine = QStringLiteral("OperationMachine");
const QString kSsid = QStringLiteral("ssid");
const QString kUnbound = QStringLiteral("un_machine");
const QString kWifiPasswordItem = QStringLiteral("password");
const QString kOneKeyPasswordItem = QStringLiteral("onekey_password");

const QString &kId = MachinesFile::kId;
const QString &kName = MachinesFile::kName;
const QString &kIcon = MachinesFile::kIcon;
const QString &kLoc = MachinesFile::kLoc;

const QString kIconPrefix = QStringLiteral("device_list_purifier_icon_");
constexpr int kIconCount = 5;

// The list as its log lines show it: the entries that fit in a few KiB, and how many were left
// out, so that a line costs as much for 50,000 purifiers as for 5, and an entry's outsized field
// is cut as any long outside text is.
QString describe(const QVariantList &entries)
{
    constexpr qsizetype kShown = 2048;
    QString shown;
    qsizetype count = 0;
    for (; count < entries.size() && shown.size() < kShown; ++count) {
        const QByteArray item = QJsonDocument(QJsonArray {QJsonValue::fromVariant(entries.at(count))})
                                    .toJson(QJsonDocument::Compact);
        if (count > 0)
            shown += QLatin1Char(',');
        shown += QString::fromUtf8(item.sliced(1, item.size() - 2)); // without the array's brackets
    }
    QString text = QLatin1Char('[') + Log::excerpt(shown) + QLatin1Char(']');
    if (count < entries.size())
        text += QStringLiteral(" (%1 of %2 entries shown)").arg(count).arg(entries.size());
    return text;
}

// What a write's answer logs of the list it wrote; made when the list is handed over, so that the
// answer, which may wait behind other writes, holds a short line rather than the list.
QString savedLine(const QVariantList &entries)
{
    return Log::keeps() ? QStringLiteral("保存localMachines = %1").arg(describe(entries)) : QString();
}

std::optional<QString> textOf(const QVariantMap &entry, const QString &key)
{
    const QVariant v = entry.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

void putText(QVariantMap &entry, const QString &key, const std::optional<QString> &value)
{
    if (value)
        entry.insert(key, *value);
}

// Which of the four texts a key names: 0 to 3 in the keys' order (icon, id, loc, name), or -1.
int fieldOf(const QString &key)
{
    return key == kIcon ? 0 : key == kId ? 1 : key == kLoc ? 2 : key == kName ? 3 : -1;
}

const QVariantMap *mapOf(const QVariant &item)
{
    return item.typeId() == QMetaType::QVariantMap ? static_cast<const QVariantMap *>(item.constData())
                                                   : nullptr;
}

const QString *textIn(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
}

// The purifier of one stored entry: its four texts found in one walk over the entry's keys; a
// key whose value is no text leaves its field absent.
MachinePtr machineOf(const QVariantMap &entry)
{
    std::optional<QString> texts[4];
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        const int field = fieldOf(it.key());
        if (const QString *text = textIn(it.value()); text && field >= 0)
            texts[field] = *text;
    }
    const auto &[icon, id, loc, name] = texts;
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(id);
    machine->setName(name);
    machine->setIcon(icon);
    machine->setLoc(loc);
    return machine;
}

// The purifier's four texts in the order of the entry's keys (icon, id, loc, name).
std::array<const std::optional<QString> *, 4> textsOf(const Machine &machine)
{
    return {&machine.icon(), &machine.machineUUID(), &machine.loc(), &machine.name()};
}

// The stored entry of one purifier: its texts that are there, each put in at the end of the keys'
// order so that no insertion looks for its place.
QVariantMap entryOf(const Machine &machine)
{
    static const std::array<const QString *, 4> keys {&kIcon, &kId, &kLoc, &kName};
    const auto texts = textsOf(machine);
    QVariantMap entry;
    for (size_t field = 0; field < keys.size(); ++field) {
        if (*texts[field])
            entry.insert(entry.cend(), *keys[field], **texts[field]);
    }
    return entry;
}

// Whether the stored entry is the one entryOf() builds of the purifier: the same texts, no other key.
bool isEntryOf(const QVariant &item, const Machine &machine)
{
    const QVariantMap *entry = mapOf(item);
    if (!entry)
        return false;
    const auto texts = textsOf(machine);
    qsizetype present = 0;
    for (const std::optional<QString> *text : texts)
        present += text->has_value();
    if (entry->size() != present)
        return false;
    for (auto it = entry->constBegin(); it != entry->constEnd(); ++it) {
        const int field = fieldOf(it.key());
        const QString *stored = textIn(it.value());
        if (field < 0 || !stored || !*texts[field] || **texts[field] != *stored)
            return false;
    }
    return true;
}

// The entries of the purifiers for a write. A purifier whose entry the store holds as it would be
// written shares that entry rather than a new one, so that a rewrite of a list whose entries mostly
// stay holds little more than the list it replaces. Each is looked for where the last one found
// was followed, else by its id.
QVariantList entriesOf(const MachineList &machines)
{
    const QVariantList held = MachinesStore::held(AppTools::machinesFilePath()).value_or(QVariantList());
    // Made once, at the first purifier not found where it was looked for.
    QHash<QString, qsizetype> byId;
    bool indexed = false;
    const auto entryAt = [&](qsizetype at, const Machine &machine) {
        return at >= 0 && at < held.size() && isEntryOf(held.at(at), machine) ? at : -1;
    };
    const auto idAt = [&](qsizetype at) -> const QString * {
        const QVariantMap *entry = mapOf(held.at(at));
        const auto id = entry ? entry->constFind(kId) : QVariantMap::const_iterator();
        return entry && id != entry->constEnd() ? textIn(*id) : nullptr;
    };
    QVariantList entries;
    entries.reserve(machines.size());
    qsizetype next = 0;
    for (const MachinePtr &machine : machines) {
        if (!machine)
            continue;
        qsizetype at = entryAt(next, *machine);
        if (at < 0 && machine->machineUUID() && !held.isEmpty()) {
            if (!std::exchange(indexed, true)) {
                byId.reserve(held.size());
                for (qsizetype i = held.size() - 1; i >= 0; --i)
                    if (const QString *id = idAt(i))
                        byId.insert(*id, i); // the first of equal ids stays
            }
            at = entryAt(byId.value(*machine->machineUUID(), -1), *machine);
        }
        if (at >= 0) {
            entries.append(held.at(at));
            next = at + 1;
        } else {
            entries.append(entryOf(*machine));
        }
    }
    return entries;
}

std::optional<QVariantList> readEntries(quint64 *generation = nullptr)
{
    quint64 ignored = 0;
    return MachinesStore::read(AppTools::machinesFilePath(), generation ? generation : &ignored);
}

// The list's writes report in the log alone, so their answer is wanted however long the screen
// that asked for them stays: it comes to the main thread bound to no screen.
quint64 writeEntries(const QVariantList &entries, std::function<void(bool written)> done)
{
    return MachinesStore::write(AppTools::machinesFilePath(), entries, nullptr, std::move(done));
}

QString soleName(const std::optional<QVariantList> &entries, const QString &format)
{
    for (int k = 1;; ++k) {
        const QString name = format.arg(k);
        if (!AppTools::exsitMachineName(entries, name))
            return name;
    }
}

} // namespace

void AppTools::save(const QVariant &value, const QString &key)
{
    UserDefaults::setValue(key, value);
}

QVariant AppTools::get(const QString &key)
{
    return UserDefaults::value(key);
}

void AppTools::saveOperationMachine(const QString &machineId)
{
    save(machineId, kOperationMachine);
}

void AppTools::removeOperationMachine()
{
    save(QStringLiteral(""), kOperationMachine);
}

MachinePtr AppTools::getOperationMachine()
{
    const QString id = get(kOperationMachine).toString();
    if (id.isEmpty())
        return nullptr;
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(id);
    return machine;
}

void AppTools::saveWifi(const QString &ssid, const QString &password)
{
    save(ssid, kSsid);
    CHKeychain::save(kWifiPasswordItem, password);
    Log::write(QStringLiteral("存ssid ===> %1").arg(ssid));
}

std::optional<QStringList> AppTools::getWifi()
{
    const QString ssid = get(kSsid).toString();
    Log::write(QStringLiteral("str ===> %1").arg(ssid));
    if (ssid.isEmpty())
        return std::nullopt;
    const QVariant password = CHKeychain::load(kWifiPasswordItem);
    return QStringList {ssid, password.typeId() == QMetaType::QString ? password.toString() : QString()};
}

void AppTools::savePassword(const std::optional<QString> &password)
{
    if (!password || password->isEmpty())
        return;
    const bool saved = CHKeychain::save(kOneKeyPasswordItem, *password);
    Log::write(QStringLiteral("savePassword = %1").arg(saved ? 1 : 0));
}

QString AppTools::getPassword()
{
    const QVariant password = CHKeychain::load(kOneKeyPasswordItem);
    return password.typeId() == QMetaType::QString ? password.toString() : QString();
}

QString AppTools::machinesFilePath()
{
    return AppDataLocation::documents() + QStringLiteral("/machines.plist");
}

MachineListPtr AppTools::getMachineToLocal()
{
    quint64 generation = 0;
    return getMachineToLocal(&generation);
}

MachineListPtr AppTools::getMachineToLocal(quint64 *generation)
{
    auto machines = std::make_shared<MachineList>();
    const auto entries = readEntries(generation);
    if (!entries) {
        Log::warn(QStringLiteral("machines.plist unreadable, read as empty"));
        return machines;
    }
    machines->reserve(entries->size());
    for (const QVariant &item : *entries) {
        if (const QVariantMap *entry = mapOf(item))
            machines->append(machineOf(*entry));
    }
    if (Log::keeps())
        Log::write(QStringLiteral("取出localMachines = %1").arg(describe(*entries)));
    return machines;
}

bool AppTools::storedListIs(quint64 generation)
{
    quint64 now = 0;
    readEntries(&now);
    return generation != 0 && now == generation;
}

quint64 AppTools::updateMachines(const MachineListPtr &machines)
{
    if (!machines)
        return 0;
    const QVariantList entries = entriesOf(*machines);
    return writeEntries(entries, [saved = savedLine(entries)](bool written) {
        if (written)
            Log::write(QStringLiteral("write data flag = 1"));
        else
            Log::warn(QStringLiteral("write data flag = 0"));
        if (!saved.isEmpty())
            Log::write(saved);
    });
}

void AppTools::addMachineToLocal(const MachinePtr &machine)
{
    if (!machine)
        return;
    QVariantList entries = readEntries().value_or(QVariantList());
    const std::optional<QString> id12 = machine->getMachineID12();
    bool found = false;
    for (qsizetype i = 0; i < entries.size() && id12; ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        std::optional<QString> storedId = textOf(entry, kId);
        if (!storedId)
            continue;
        if (storedId->size() > 11)
            storedId = storedId->left(12);
        if (*storedId == *id12) {
            machine->setName(textOf(entry, kName));
            machine->setIcon(textOf(entry, kIcon));
            entries.removeAt(i);
            found = true;
            break;
        }
    }
    QVariantMap entry;
    if (found) {
        // An entry without a name or icon (the access-point pages store the id alone) gets them
        // as a new one does; what the user gave it stays, an empty name too.
        if (!machine->name())
            machine->setName(getCreateMachineSoleName(entries));
        if (!hasText(machine->icon()))
            machine->setIcon(getImageIconForIndex(0));
        putText(entry, kIcon, machine->icon());
        putText(entry, kName, machine->name());
    } else {
        entry.insert(kName, getCreateMachineSoleName(entries));
        entry.insert(kIcon, getImageIconForIndex(0));
    }
    putText(entry, kId, machine->machineUUID());
    putText(entry, kLoc, machine->loc());
    entries.append(entry);
    writeEntries(entries, [saved = savedLine(entries)](bool written) {
        if (written)
            Log::write(QStringLiteral("Write success!!!!"));
        else
            Log::warn(QStringLiteral("machines.plist not written"));
        if (!saved.isEmpty())
            Log::write(saved);
    });
}

void AppTools::appendMachineIdToLocal(const QString &machineUUID)
{
    QVariantList entries = readEntries().value_or(QVariantList());
    for (const QVariant &entry : std::as_const(entries)) {
        if (textOf(entry.toMap(), kId) == machineUUID)
            return;
    }
    entries.append(QVariantMap {{kId, machineUUID}});
    writeEntries(entries, [](bool written) {
        if (written)
            Log::write(QStringLiteral("Write success!!!!"));
        else
            Log::warn(QStringLiteral("machines.plist not written"));
    });
}

bool AppTools::exsitMachineName(const std::optional<QVariantList> &entries, const QString &name)
{
    if (!entries)
        return false;
    for (const QVariant &item : *entries) {
        const QVariant stored = item.toMap().value(kName);
        if (stored.typeId() == QMetaType::QString && stored.toString() == name)
            return true;
    }
    return false;
}

QString AppTools::getCreateMachineSoleName(const std::optional<QVariantList> &entries)
{
    return soleName(entries, QStringLiteral("沁澜宝-%1"));
}

QString AppTools::getCreateMachineSoleNimbraName(const std::optional<QVariantList> &entries)
{
    return soleName(entries, QStringLiteral("Nimbra-%1"));
}

QString AppTools::getImageIconForIndex(int index)
{
    if (index < 0 || index >= kIconCount)
        return QStringLiteral("");
    return kIconPrefix + QString::number(index + 1);
}

int AppTools::getIndexForImageIcon(const std::optional<QString> &imageName)
{
    for (int i = 0; i < kIconCount && imageName; ++i)
        if (*imageName == getImageIconForIndex(i))
            return i;
    return 0;
}

QString AppTools::getLocalizedStringForIconName(const QString &name)
{
    // Each room in its Chinese and its English form; the English one is the strings table's key.
    static const QList<std::pair<QString, QString>> rooms {
        {QStringLiteral("客厅"), QStringLiteral("Sitting Room")},
        {QStringLiteral("卧室"), QStringLiteral("Bedroom")},
        {QStringLiteral("书房"), QStringLiteral("Study")},
        {QStringLiteral("办公室"), QStringLiteral("Office")}};
    for (const auto &[chinese, english] : rooms)
        if (name == chinese || name == english)
            return L(english);
    return name;
}

MachineListPtr AppTools::getUnbindMachinesForLocal()
{
    auto machines = std::make_shared<MachineList>();
    for (const QString &id : get(kUnbound).toStringList()) {
        if (id.isEmpty())
            continue;
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(id);
        machines->append(machine);
    }
    return machines;
}

void AppTools::saveUnbindMachinesToLocal(const MachineListPtr &machines)
{
    QStringList ids;
    if (machines)
        for (const MachinePtr &machine : *machines)
            if (machine && machine->machineUUID() && !machine->machineUUID()->isEmpty())
                ids.append(*machine->machineUUID());
    save(ids, kUnbound);
}

bool AppTools::existUnbindMachinesForLocal(const QString &machineId)
{
    return get(kUnbound).toStringList().contains(machineId);
}

AppTools *AppTools::getInstance()
{
    static AppTools instance;
    return &instance;
}

void AppTools::saveAppid(const QString &appId)
{
    Log::write(QStringLiteral("AppTools==>>>%1").arg(appId));
    CacheManager::getInstance()->setAppId(appId);
}

QString AppTools::getAppid()
{
    CacheManager *cache = CacheManager::getInstance();
    if (!cache->appId().isEmpty()) {
        Log::write(QStringLiteral("iffff....."));
        return cache->appId();
    }
    cache->setAppId(UserDefaults::value(QStringLiteral("app_id")).toString());
    Log::write(QStringLiteral("else....."));
    return cache->appId();
}
