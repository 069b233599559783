#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the set-up pages accept from a purifier on the local network: a packet's type stands at
// characters 12-15 and its purifier id at 16-31, 16 letters and digits.
namespace SetupPacket {

bool isMachineId(const QString &id);
// A packet that an app sent ("$0A..."): never a purifier's reply, whatever its type says. Apps on
// the same network, and this app's own broadcasts coming back, are heard on the set-up port too.
bool isSentByApp(const QString &text);
// The purifier id of a packet of that type ("P101", "P106"), or none.
std::optional<QString> machineIdOfType(const QString &text, const QString &type);
// The id of a purifier's announcement that it has joined the home network ("P106").
inline std::optional<QString> joinedMachineId(const QString &text)
{
    return machineIdOfType(text, QStringLiteral("P106"));
}

// The purifier id a discovery reply names, as the older discovery screen reads replies: "P101"
// anywhere in a text of 32 characters or more, the id at characters 16-31; none for anything else.
std::optional<QString> searchReplyId(const QString &text);

// A set-up datagram as text: valid UTF-8 only.
std::optional<QString> text(const QByteArray &datagram);

// What the provisioning screen makes of a set-up datagram while it waits for its purifier.
struct ProvisioningDatagram
{
    enum class Kind {
        NotText, // not UTF-8
        FromApp, // "$0A...": an app's packet, this screen's own acknowledgements among them
        Joined, // "P106" with a purifier id: the purifier is on the home network
        Progress, // "P107": the purifier heard the provisioning
        Other,
    };
    Kind kind = Kind::NotText;
    std::optional<QString> text;
    QString machineId; // of a join announcement
};
ProvisioningDatagram readProvisioningDatagram(const QByteArray &datagram);

// The access point's answer to the Wi-Fi account: a "P101" record (its header read as every
// record's header is read). None for any other text; an answer whose purifier id is not well
// formed holds no id.
struct AccessPointAnswer
{
    std::optional<QString> machineId;
};
std::optional<AccessPointAnswer> accessPointAnswer(const QString &text);

// The 65-character discovery packet: header "$0AM0000T000P001", the apparatus type, "DI0CYYYY",
// the fixed 32-digit value of the setting "discovery/uuid" and a line feed.
QString discoveryPacket(const QString &apparatusType);

} // namespace SetupPacket
