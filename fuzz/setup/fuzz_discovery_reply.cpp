// Discovery replies as both discovery screens read them. Whatever a datagram holds, a reply the radar
// screen lists names a well-formed purifier id at characters 16-31 of a "P101" packet, the older
// screen takes the same id from it, and the list of purifiers heard holds each key once.
#include "FuzzSupport.h"

#include "platform/TextEncoding.h"
#include "setup/DiscoveredMachines.h"
#include "setup/DiscoveryPacket.h"
#include "setup/SetupPacket.h"

#include <QSet>
#include <cstdint>

namespace {

void checkOne(const QByteArray &datagram, DiscoveredMachines &found, QSet<QString> &keys)
{
    const std::optional<QString> text = TextEncoding::decodeUtf8(datagram);
    const std::optional<DiscoveryPacket::Reply> reply = DiscoveryPacket::readReply(datagram);
    if (reply) {
        expect(text.has_value());
        expect(text->mid(12, 4) == QStringLiteral("P101") && !SetupPacket::isSentByApp(*text));
        expect(SetupPacket::isMachineId(reply->machineId) && reply->machineId == text->mid(16, 16));
        expect(reply->key == text->mid(18, 10));
        expect(SetupPacket::searchReplyId(*text) == reply->machineId);
        const qsizetype before = found.count();
        expect(found.add(*reply) == !keys.contains(reply->key));
        keys.insert(reply->key);
        expect(found.count() == keys.size() && found.count() >= before);
        expect(!found.add(*reply));
    }
    if (!text)
        return;
    if (const std::optional<QString> id = SetupPacket::searchReplyId(*text)) {
        expect(text->size() >= 32 && text->contains(QStringLiteral("P101")));
        expect(SetupPacket::isMachineId(*id) && *id == text->mid(16, 16));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    DiscoveredMachines found;
    QSet<QString> keys;
    checkOne(bytes, found, keys);
    // The same bytes as a burst of datagrams, cut at each 0xFF (never a byte of UTF-8).
    if (bytes.contains('\xff')) {
        for (const QByteArray &datagram : bytes.split('\xff'))
            checkOne(datagram, found, keys);
    }
    expect(found.mids().size() == found.count() && found.mids12().size() == found.count());
    return 0;
}
