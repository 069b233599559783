/*
 * Builds the texts the app sends, each ending in a line feed. One set of builders concatenates the
 * pieces directly; the other fills a SocketData or Account, lets buildPacket place the fields by
 * the DataTools map and returns buildString. Both Wi-Fi account builders pass through
 * checkWifiAccount first, because the payload has only two digits for each length.
 */
#include "core/protocol/CommandService.h"

#include "core/protocol/Account.h"
#include "core/protocol/Codes.h"
#include "core/protocol/DataTools.h"

namespace {

// "$0", sender "A", receiver, serial "0000", data type, "000": the 12 characters before the family.
QString framing(QLatin1StringView receiver, QLatin1StringView dataType)
{
    // 2 + 1 + 1 + 4 + 1 + 3 characters, so whatever is appended next starts at position 12, where
    // the command family belongs.
    return PACKET_MARK + PEER_APP + receiver + QStringLiteral("0000") + dataType + QStringLiteral("000");
}

QString zeros(qsizetype n)
{
    return QString(n, u'0');
}

// The serializer's header for a packet from the app.
void fillHeader(SocketData &data, QLatin1StringView receiver, QLatin1StringView dataType,
    QLatin1StringView family, const QString &code, const QString &appId)
{
    // The apparatus fields are left unset here; unless the caller fills them, the serializer
    // leaves "0" at positions 16 to 31.
    data.retention_1 = QString(PACKET_MARK);
    data.dataSource = QString(PEER_APP);
    data.dataPurpose = QString(receiver);
    data.dataSerial = QStringLiteral("0000");
    data.dataType = QString(dataType);
    data.retention_2 = QStringLiteral("000");
    data.controlCMDType = QString(family);
    data.controlCMD = code;
    data.uuid = appId;
}

} // namespace

CommandService::WifiAccountProblem CommandService::checkWifiAccount(
    const QString &ssid, const QString &password)
{
    // Sizes count UTF-16 units: 99 passes and 100 is refused. The name is tested first, so when
    // both are too long only the name is reported.
    if (ssid.size() > WIFI_FIELD_MAX)
        return WifiAccountProblem::NameTooLong;
    if (password.size() > WIFI_FIELD_MAX)
        return WifiAccountProblem::PasswordTooLong;
    return WifiAccountProblem::None;
}

QString CommandService::test_buildHeartbeatData(const QString &appId)
{
    // Sixteen "0" stand where a purifier id would be; with an app id of 32 characters the text is
    // 64 long plus the line feed.
    return framing(PEER_SERVER, DATA_TYPE_HEARTBEAT) + CMD_TYPE_HEARTBEAT + CMD_HEARTBEAT + zeros(16) + appId
        + u'\n';
}

QString CommandService::test_buildCmdData(
    const QString &appId, const QString &machineId, const QString &command)
{
    // The ids must already be 16 and 32 characters long, since a shorter one would pull everything
    // behind it forward.
    return framing(PEER_MACHINE, DATA_TYPE_PACKET) + CMD_TYPE_APP + command + machineId + appId + u'\n';
}

QString CommandService::test_timerCmdData(
    const QString &appId, const QString &machineId, const QString &setTime)
{
    // With ids of full length the header ends at 63, "0000" takes 64 to 67, the time 68 to 71 and
    // the closing zeros 72 to 79.
    return framing(PEER_MACHINE, DATA_TYPE_PACKET) + CMD_TYPE_APP + CMD_SET_TIMER + machineId + appId
        + QStringLiteral("0000") + setTime + QStringLiteral("00000000") + u'\n';
}

std::optional<QString> CommandService::test_buildWifiAccountData(const QString &ssid, const QString &password)
{
    if (checkWifiAccount(ssid, password) != WifiAccountProblem::None)
        return std::nullopt;
    // The 48 zeros fill both id fields, 16 to 63. A name of 4 and a password of 8 characters then
    // give "04", "08", "0000" and 12 characters of text from position 72.
    return framing(PEER_MACHINE, DATA_TYPE_PACKET) + CMD_TYPE_SETUP + SETUP_ACCOUNT + zeros(48)
        + DataTools::formatNumber(ssid.size()) + DataTools::formatNumber(password.size())
        + QStringLiteral("0000") + ssid + password + u'\n';
}

QString CommandService::test_buildWifiAccountConfirmData()
{
    return framing(PEER_MACHINE, DATA_TYPE_PACKET) + CMD_TYPE_SETUP + SETUP_CONFIRM + zeros(48) + u'\n';
}

QString CommandService::test_buildBaseData(const QString &appId)
{
    // Differs from the heartbeat text only in the receiver and the data type.
    return framing(PEER_MACHINE, DATA_TYPE_PACKET) + CMD_TYPE_HEARTBEAT + CMD_HEARTBEAT + zeros(16) + appId
        + u'\n';
}

QString CommandService::buildBaseData(const QString &appId)
{
    SocketData data(DataTools::newMap());
    fillHeader(data, PEER_MACHINE, DATA_TYPE_PACKET, CMD_TYPE_HEARTBEAT, CMD_HEARTBEAT, appId);
    data.buildPacket();
    return data.buildString;
}

QString CommandService::buildHeartbeatData(const QString &appId)
{
    SocketData data(DataTools::newMap());
    fillHeader(data, PEER_SERVER, DATA_TYPE_HEARTBEAT, CMD_TYPE_HEARTBEAT, CMD_HEARTBEAT, appId);
    data.buildPacket();
    return data.buildString;
}

QString CommandService::buildCmdData(const QString &appId, const QString &machineId, const QString &command)
{
    SocketData data(DataTools::newMap());
    fillHeader(data, PEER_MACHINE, DATA_TYPE_PACKET, CMD_TYPE_APP, command, appId);
    // The purifier id spans the two halves of the header's apparatus fields.
    data.apparatusType = machineId.left(8);
    // Empty for an id of 8 characters or fewer, which the serializer writes as eight "0";
    // characters past the sixteenth are cut there.
    data.apparatusSerial = machineId.mid(8);
    data.buildPacket();
    return data.buildString;
}

std::optional<QString> CommandService::buildWifiAccountData(const QString &ssid, const QString &password)
{
    if (checkWifiAccount(ssid, password) != WifiAccountProblem::None)
        return std::nullopt;
    FieldMap map = DataTools::newMap();
    // Must come before the Account is constructed, because that copies the map and needs the final
    // length: 72 plus both sizes, so 84 for 4 and 8 characters.
    const int length = DataTools::buildAccount(map, int(ssid.size() + password.size()));
    Account data(map, length);
    fillHeader(data, PEER_MACHINE, DATA_TYPE_PACKET, CMD_TYPE_SETUP, SETUP_ACCOUNT, QString());
    data.uuid.reset(); // the account packet names no app: the serializer writes thirty-two "0"
    data.userLength = DataTools::formatNumber(ssid.size());
    data.passLength = DataTools::formatNumber(password.size());
    data.reserved = QStringLiteral("0000");
    // Name and password are joined without a separator; only the two length fields tell where one
    // ends.
    data.account = ssid + password;
    data.buildPacket();
    return data.buildString;
}
