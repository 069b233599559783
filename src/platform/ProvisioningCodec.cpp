/*
 * Turns the network's data into datagram lengths in three steps: lay out the bytes by index,
 * choose the order in which the indexes go out, and expand each byte into three lengths. An index
 * travels with its byte, so the send order need not be the index order. The total length excludes
 * the BSSID, whose six bytes take the indexes right after it.
 */
#include "platform/ProvisioningCodec.h"

#include <QStringList>

namespace ProvisioningCodec {

// Works from the lowest bit up; no bytes give 0, and the single byte 0x01 gives 0x5E.
quint8 crc8(const QByteArray &bytes)
{
    quint8 crc = 0;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint8((crc >> 1) ^ 0x8C) : quint8(crc >> 1);
    }
    return crc;
}

std::optional<std::array<quint8, 6>> parseBssid(const QString &text)
{
    const QStringList groups = text.split(QLatin1Char(':'));
    if (groups.size() != 6)
        return std::nullopt;
    std::array<quint8, 6> bytes {};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = groups.at(i).toUInt(&ok, 16);
        // The size check refuses groups such as "00a", whose value alone would pass; an empty
        // group already fails the conversion.
        if (!ok || groups.at(i).size() > 2 || value > 0xFF)
            return std::nullopt;
        bytes[size_t(i)] = quint8(value);
    }
    return bytes;
}

int totalLength(const Input &input)
{
    // Five header bytes and four address bytes, then the texts: a password of 8 bytes and a name
    // of 4 give 21.
    return 9 + int(input.password.size()) + int(input.ssid.size());
}

QByteArray entries(const Input &input)
{
    const int total = totalLength(input);
    QByteArray bytes(5, '\0');
    bytes[0] = char(total & 0xFF);
    bytes[1] = char(input.password.size() & 0xFF);
    bytes[2] = char(crc8(input.ssid));
    bytes[3] = char(crc8(QByteArray(reinterpret_cast<const char *>(input.bssid.data()), 6)));
    for (const quint8 b : input.ip)
        bytes.append(char(b));
    bytes.append(input.password);
    bytes.append(input.ssid);
    // The check byte makes the XOR of entries 0..T-1 zero.
    quint8 check = 0;
    for (const char c : bytes)
        check ^= quint8(c);
    // Byte 4 was still zero during the loop, so it did not affect the XOR. The BSSID is appended
    // only afterwards and stays outside the check.
    bytes[4] = char(check);
    for (const quint8 b : input.bssid)
        bytes.append(char(b));
    return bytes;
}

QList<int> sendOrder(int totalLength)
{
    QList<int> order;
    order.reserve(totalLength + 6);
    for (int i = 0; i < totalLength; ++i)
        order.append(i);
    // Each insertion lies behind the earlier ones, so those keep their places. With T = 9 the
    // first two land at 5 and 9, and qMin puts the other four at the end.
    for (int k = 0; k < 6; ++k)
        order.insert(qMin(5 + 4 * k, int(order.size())), totalLength + k);
    return order;
}

// The checksum covers value and index, and its two halves travel with the value's. Value 0 at
// index 1 has checksum 0x5E and gives 120, 297, 264. Values stay within 40 to 295 and indexes
// start at 296, so a length shows which it is.
std::array<int, 3> dataCode(quint8 value, int index)
{
    const char pair[2] = {char(value), char(index)};
    const quint8 c = crc8(QByteArray(pair, 2));
    return {kLengthOffset + ((c & 0xF0) | (value >> 4)), kLengthOffset + 256 + index,
        kLengthOffset + (((c & 0x0F) << 4) | (value & 0x0F))};
}

std::optional<QList<int>> dataLengths(const Input &input)
{
    // The last BSSID byte has index T + 5, so T may be at most 122.
    const int total = totalLength(input);
    if (total + 5 > kMaxIndex)
        return std::nullopt;
    const QByteArray bytes = entries(input);
    QList<int> lengths;
    lengths.reserve(bytes.size() * 3);
    for (const int index : sendOrder(total)) {
        for (const int length : dataCode(quint8(bytes.at(index)), index))
            lengths.append(length);
    }
    return lengths;
}

QString multicastAddress(quint32 counter)
{
    const QString n = QString::number(1 + counter % 100);
    return QStringLiteral("234.") + n + QLatin1Char('.') + n + QLatin1Char('.') + n;
}

} // namespace ProvisioningCodec
