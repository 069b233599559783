// The set-up datagrams the provisioning, one-key and access-point pages read on the set-up port:
// "P106" (the purifier has joined the home network), "P107" (it heard the provisioning) and the
// apps' own packets. Whatever a datagram holds, each reading is what its header says, a purifier
// id taken is well formed, and the pages agree on which datagrams announce which purifier.
#include "FuzzSupport.h"

#include "platform/TextEncoding.h"
#include "setup/SetupPacket.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    using Kind = SetupPacket::ProvisioningDatagram::Kind;

    // The provisioning screen.
    const SetupPacket::ProvisioningDatagram read = SetupPacket::readProvisioningDatagram(datagram);
    const std::optional<QString> text = TextEncoding::decodeUtf8(datagram);
    expect(read.text == text);
    expect((read.kind == Kind::NotText) == !text);
    if (!text)
        return 0;
    const bool fromApp = text->size() > 2 && text->at(2) == QLatin1Char('A');
    expect(fromApp == SetupPacket::isSentByApp(*text));
    expect((read.kind == Kind::FromApp) == fromApp);
    const QString type = text->size() > 16 ? text->mid(12, 4) : QString();

    // The one-key page and the access-point page (through the set-up UDP link) take a join
    // announcement's id the same way.
    const std::optional<QString> joined = SetupPacket::joinedMachineId(*text);
    expect(joined == SetupPacket::machineIdOfType(*text, QStringLiteral("P106")));
    if (joined) {
        expect(type == QStringLiteral("P106") && text->size() >= 32);
        expect(SetupPacket::isMachineId(*joined) && *joined == text->mid(16, 16));
    }
    switch (read.kind) {
    case Kind::Joined:
        expect(joined && read.machineId == *joined);
        break;
    case Kind::Progress:
        expect(!fromApp && !joined && type == QStringLiteral("P107"));
        break;
    case Kind::Other:
        expect(!fromApp && !joined && type != QStringLiteral("P107"));
        break;
    case Kind::FromApp:
    case Kind::NotText:
        break;
    }
    // A purifier's announcement is the same purifier on every page.
    if (joined && !fromApp)
        expect(read.kind == Kind::Joined);
    for (const QString &other : {QStringLiteral("P101"), QStringLiteral("P107")}) {
        if (const std::optional<QString> id = SetupPacket::machineIdOfType(*text, other))
            expect(SetupPacket::isMachineId(*id) && type == other);
    }
    return 0;
}
