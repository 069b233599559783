#include "ProvisioningDecoder.h"

namespace {

// What every length on the air carries on top of its code.
constexpr int kLengthOffset = 40;

} // namespace

// One input bit at a time against the register's lowest bit, written apart from the phone's encoder so
// that a fault in either shows as a failed decode.
quint8 ProvisioningDecoder::crc8(const QByteArray &bytes)
{
    quint8 crc = 0;
    for (const char c : bytes) {
        quint8 byte = quint8(c);
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ byte) & 0x01) != 0;
            crc >>= 1;
            if (mix)
                crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

bool ProvisioningDecoder::feed(int length)
{
    if (m_message)
        return true;
    m_window = {m_window[1], m_window[2], length - kLengthOffset};
    const int first = m_window[0];
    const int middle = m_window[1];
    const int third = m_window[2];
    if (first < 0 || first >= 256 || middle < 256 || middle >= 384 || third < 0 || third >= 256)
        return false;
    const int index = middle - 256;
    const quint8 crc = quint8((first & 0xF0) | (third >> 4));
    const quint8 value = quint8(((first & 0x0F) << 4) | (third & 0x0F));
    const char pair[2] = {char(value), char(index)};
    if (crc8(QByteArray(pair, 2)) != crc)
        return false;
    // A code is whole: the next one starts afresh rather than reusing its last length.
    m_window = {-1, -1, -1};
    accept(index, value);
    return m_message.has_value();
}

void ProvisioningDecoder::accept(int index, quint8 value)
{
    // A later code for the same index wins, so a code that a lost length faked is mended by the next cycle.
    m_bytes.insert(index, value);
    m_message = assemble();
}

std::optional<ProvisioningDecoder::Message> ProvisioningDecoder::assemble() const
{
    if (!m_bytes.contains(0) || !m_bytes.contains(1))
        return std::nullopt;
    const int total = m_bytes.value(0);
    const int passwordLength = m_bytes.value(1);
    const int ssidLength = total - 9 - passwordLength;
    if (ssidLength < 0)
        return std::nullopt;
    QByteArray all;
    for (int i = 0; i < total + 6; ++i) {
        const auto found = m_bytes.constFind(i);
        if (found == m_bytes.constEnd())
            return std::nullopt;
        all.append(char(found.value()));
    }
    quint8 check = 0;
    for (int i = 0; i < total; ++i)
        check ^= quint8(all.at(i));
    Message message;
    message.total = total;
    message.password = all.mid(9, passwordLength);
    message.ssid = all.mid(9 + passwordLength, ssidLength);
    for (int k = 0; k < 6; ++k)
        message.bssid[size_t(k)] = quint8(all.at(total + k));
    for (int k = 0; k < 4; ++k)
        message.ip[size_t(k)] = quint8(all.at(5 + k));
    if (check != 0 || crc8(message.ssid) != quint8(all.at(2)) || crc8(all.mid(total, 6)) != quint8(all.at(3)))
        return std::nullopt;
    return message;
}

void ProvisioningDecoder::reset()
{
    m_window = {-1, -1, -1};
    m_bytes.clear();
    m_message.reset();
}
