// A module's reply to a one-touch provisioning run, as the run reads datagrams on its reply port:
// only 11 bytes whose first is the low byte of the run's data length are a reply, and the MAC and
// the address it yields are those bytes, read back independently.
#include "FuzzSupport.h"

#include "platform/ProvisioningReply.h"

#include <QHostAddress>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    if (size < 2)
        return 0;
    // The first two bytes are the run's data length, the rest the datagram.
    const int totalLength = data[0] | data[1] << 8;
    const QByteArray datagram(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const std::optional<ProvisioningReply::Module> module = ProvisioningReply::read(datagram, totalLength);
    const bool isReply
        = datagram.size() == ProvisioningReply::kSize && uchar(datagram.at(0)) == (totalLength & 0xFF);
    expect(module.has_value() == isReply);
    if (!module)
        return 0;
    expect(module->bssid.size() == 12);
    for (qsizetype i = 0; i < 6; ++i) {
        bool ok = false;
        expect(module->bssid.mid(2 * i, 2).toUInt(&ok, 16) == uchar(datagram.at(1 + i)) && ok);
    }
    expect(module->bssid == module->bssid.toLower());
    const QHostAddress address(module->inetAddress);
    expect(address.protocol() == QAbstractSocket::IPv4Protocol);
    const quint32 v4 = address.toIPv4Address();
    for (int i = 0; i < 4; ++i)
        expect(quint8(v4 >> (24 - 8 * i)) == uchar(datagram.at(7 + i)));
    return 0;
}
