// What a purifier's access point sends over its TCP link, cut into reads anyhow: it comes out of the
// link's joiner with no byte lost or invented, each message is walked into the texts the pages are
// told, and the access-point page takes its answer ("P101") only from a record whose header says so,
// with a purifier id only when that id is well formed.
#include "link/JoinedReads.h"

#include "core/link/RelayMessage.h"
#include "core/protocol/BaseData.h"
#include "platform/TextEncoding.h"
#include "setup/SetupPacket.h"

#include <cstdint>

namespace {

void checkText(const QString &text)
{
    const std::optional<SetupPacket::AccessPointAnswer> answer = SetupPacket::accessPointAnswer(text);
    const BaseData packet(text);
    const bool isAnswer
        = packet.controlCMDType == QStringLiteral("P") && packet.controlCMD == QStringLiteral("101");
    expect(answer.has_value() == isAnswer);
    if (answer && answer->machineId) {
        expect(SetupPacket::isMachineId(*answer->machineId));
        expect(*answer->machineId == packet.machineId);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    if (size == 0)
        return 0;
    // The first byte picks how the rest is cut into reads.
    const unsigned seed = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    joinReads(stream, seed, 61, [](const QByteArray &message) {
        const std::optional<QString> text = TextEncoding::decodeNonLossyAscii(message);
        for (const std::optional<QString> &each : RelayMessage::texts(message, text)) {
            if (each)
                checkText(*each);
        }
    });
    // The whole stream as one text, as a link that never splits would hand it on.
    if (const std::optional<QString> whole = TextEncoding::decodeNonLossyAscii(stream))
        checkText(*whole);
    return 0;
}
