#pragma once

#include <QByteArray>
#include <QHash>
#include <array>
#include <optional>

// What a module in its set-up mode makes of the one-touch provisioning datagrams: it sees only their
// lengths, in the order they arrive, some lost and some repeated, starting anywhere in a cycle.
//
// Each data code is three lengths [value half, 256 + index, value half] checked by its own CRC-8; a
// message is complete once every index is known and the whole passes its XOR and CRC checks.
class ProvisioningDecoder
{
public:
    struct Message
    {
        int total = 0;
        QByteArray ssid;
        QByteArray password;
        std::array<quint8, 6> bssid {};
        std::array<quint8, 4> ip {};
    };

    // One datagram length; true once the message is complete.
    bool feed(int length);
    std::optional<Message> message() const { return m_message; }
    void reset();

    // The protocol's CRC-8 (polynomial 0x31 reflected, initial value 0, no final XOR).
    static quint8 crc8(const QByteArray &bytes);

private:
    void accept(int index, quint8 value);
    std::optional<Message> assemble() const;

    std::array<int, 3> m_window {-1, -1, -1};
    QHash<int, quint8> m_bytes;
    std::optional<Message> m_message;
};
