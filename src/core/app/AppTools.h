#pragma once

#include "core/model/ModelTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

// Stateless helpers shared by the screens. Bad input gives an absent result, false or the input
// unchanged; nothing here fails loudly.
class AppTools
{
public:
    // --- Packets and texts (AppTools.cpp) ---

    // n in two digits at least: "0" before a single digit.
    static QString formatNumber(quint64 n);
    // True when the text is longer than 16 characters and its characters 12-15 (family and code)
    // equal the 4-character type, such as "A321" or "P106".
    static bool isContainType(const QString &text, const QString &type);
    // A server packet text split at every "\n" (the last element is what follows the last line feed);
    // absent when the text is absent, empty or not from the server.
    static std::optional<QStringList> getOnlineAndOnoffleList(const std::optional<QString> &text);
    // The digit image for one character of a readout: "shuzi_0".."shuzi_9", "fuhao" for "-",
    // "xiaoshudian" for "."; absent for anything else.
    static std::optional<QString> getCharTheImageRes(const std::optional<QString> &character);
    // A city name without a trailing "市".
    static QString isLastContainShi(const QString &cityName);

    // --- Persistence: user defaults, the purifier list, keychain items (AppToolsStore.cpp) ---

    // A user default, written to disk at once; get() gives an invalid QVariant for a missing key.
    static void save(const QVariant &value, const QString &key);
    static QVariant get(const QString &key);

    // The purifier last operated ("OperationMachine"); "" once it was removed.
    static void saveOperationMachine(const QString &machineId);
    static void removeOperationMachine();
    // A purifier with that id; nullptr when none is stored or it is "".
    static MachinePtr getOperationMachine();

    // The access-point set-up's network: the name in the user defaults, the password only in
    // the keychain.
    static void saveWifi(const QString &ssid, const QString &password);
    // (name, password), the password "" when none is stored; absent without a stored name.
    static std::optional<QStringList> getWifi();
    // The one-key screen's last password; an empty or absent one changes nothing.
    static void savePassword(const std::optional<QString> &password);
    static QString getPassword();

    // The purifier list "machines.plist" in the Documents folder, in display order. A change is read
    // back at once; it reaches the disk through the disk writer, and its log line once it is there.
    static MachineListPtr getMachineToLocal();
    // The same, with the list's generation: while storedListIs(it), a read gives that list again.
    static MachineListPtr getMachineToLocal(quint64 *generation);
    // Whether a read would give what the read or write of that generation did (the file is looked
    // at, and parsed when it changed under the app).
    static bool storedListIs(quint64 generation);
    // Returns the generation of the list written (0 for no list).
    static quint64 updateMachines(const MachineListPtr &machines);
    // Adds the purifier at the end; one already listed (same first 12 id characters) moves
    // there and keeps the name and icon it had, an empty name too. A new one, and a listed one
    // stored without a name or icon, gets the next free default name and the first icon.
    static void addMachineToLocal(const MachinePtr &machine);
    // The access-point pages' own save: a record holding only "machine_id" is appended unless one
    // with exactly that 16-character id is there (another pass of the same purifier is a new record).
    static void appendMachineIdToLocal(const QString &machineUUID);
    static QString machinesFilePath();

    // The first free default name "沁澜宝-1", "沁澜宝-2" ... among the file's entries.
    static QString getCreateMachineSoleName(const std::optional<QVariantList> &entries);
    static QString getCreateMachineSoleNimbraName(const std::optional<QVariantList> &entries);
    static bool exsitMachineName(const std::optional<QVariantList> &entries, const QString &name);

    // Room icons: index 0 to 4 is "device_list_purifier_icon_1" to "_5".
    static QString getImageIconForIndex(int index);
    static int getIndexForImageIcon(const std::optional<QString> &imageName);
    // A room name in either form ("卧室" or "Bedroom") as the strings table shows it; other names unchanged.
    static QString getLocalizedStringForIconName(const QString &name);

    // Ids of purifiers kept aside as unbound ("un_machine").
    static MachineListPtr getUnbindMachinesForLocal();
    static void saveUnbindMachinesToLocal(const MachineListPtr &machines);
    static bool existUnbindMachinesForLocal(const QString &machineId);

    static AppTools *getInstance();
    void saveAppid(const QString &appId);
    QString getAppid();

    // --- The phone: Wi-Fi, app version, model, reachability (AppToolsDevice.cpp) ---

    // The current Wi-Fi's name: the interfaces are walked in order and the last one with network
    // information decides; absent when none has any.
    static std::optional<QString> getWifiName();
    // True when the update notice may be shown and the cloud knows a version other than the app's own.
    static bool checkAppVersion();
    // The phone's model name as the system reports it ("iPhone", "iPad").
    static QString deviceString();
    // True when the public host of the setting reachability/host can be reached.
    static bool isConnectionAvailable();
};
