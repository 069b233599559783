#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The one-touch provisioning encoding: the network's name, its BSSID, the password and the phone's
// IPv4 address become a list of UDP datagram lengths, which a module still off the network can see
// in the frames it sniffs. Pure functions, shared by the task and the test peer's decoder.
namespace ProvisioningCodec {

// Every data value is sent as a length this much larger, so no length falls below a frame's headers.
inline constexpr int kLengthOffset = 40;
// The guide round the module locks on to: sent as they are, repeated through the guide phase.
inline constexpr std::array<int, 4> kGuideLengths {515, 514, 513, 512};
// The largest index a data code can carry.
inline constexpr int kMaxIndex = 127;

// CRC-8 with polynomial 0x31 reflected (0x8C), initial value 0, no final XOR.
quint8 crc8(const QByteArray &bytes);

// "ab:cd:ef:01:02:ff" (leading zeros may be dropped, as some phones report them): six bytes, or none
// when the text is not six hexadecimal groups. An empty text is none as well.
std::optional<std::array<quint8, 6>> parseBssid(const QString &text);

struct Input
{
    QByteArray ssid;
    QByteArray password;
    std::array<quint8, 6> bssid {};
    std::array<quint8, 4> ip {};
};

// The bytes by index: 0..T-1, then the six BSSID bytes at T..T+5.
QByteArray entries(const Input &input);
// The total length T of the data before the BSSID, which the module's reply repeats.
int totalLength(const Input &input);

// The order entries are sent in: 0..T-1, with BSSID entry k put at position 5 + 4k.
QList<int> sendOrder(int totalLength);

// The three lengths of one data code carrying byte value at index.
std::array<int, 3> dataCode(quint8 value, int index);

// Every length of the data phase in send order (3 per entry), or none when the name and password
// are too long for the largest index.
std::optional<QList<int>> dataLengths(const Input &input);

// The multicast group of one batch: 234.N.N.N with N = 1 + (counter mod 100).
QString multicastAddress(quint32 counter);

} // namespace ProvisioningCodec
