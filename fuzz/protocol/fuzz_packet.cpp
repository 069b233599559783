// Received packet text is outside input: whatever arrives, the parsers must neither crash nor read
// a field from anywhere but its own positions.
#include "core/protocol/BaseData.h"
#include "core/protocol/CommandData.h"
#include "platform/Log.h"

#include <cstdint>
#include <cstdlib>

namespace {

void expect(bool condition)
{
    if (!condition)
        std::abort();
}

// `present` tells whether the whole record was long enough, not whether this one field fits. When
// it is false the field must be nullopt, so an empty string in its place fails too.
void expectField(const std::optional<QString> &field, const QString &source, qsizetype first, qsizetype width,
    bool present)
{
    expect(field.has_value() == present);
    if (present)
        expect(*field == source.mid(first, width));
}

// The ten fields lie end to end over characters 0 to 63, and they are all set or all unset: a text
// one character short of HEADER_LENGTH must leave even the first field empty of a value.
void checkHeader(const BaseData &d, const QString &s)
{
    const bool present = s.size() >= BaseData::HEADER_LENGTH;
    expectField(d.retention_1, s, 0, 2, present);
    expectField(d.dataSource, s, 2, 1, present);
    expectField(d.dataPurpose, s, 3, 1, present);
    expectField(d.dataSerial, s, 4, 4, present);
    expectField(d.dataType, s, 8, 1, present);
    expectField(d.retention_2, s, 9, 3, present);
    expectField(d.controlCMDType, s, 12, 1, present);
    expectField(d.controlCMD, s, 13, 3, present);
    expectField(d.machineId, s, 16, 16, present);
    expectField(d.appId, s, 32, 32, present);
}

// Positions count from the start of the whole text, so the status begins at 64, right after the
// header. The fields do not touch everywhere: characters 67, 72 and 78 to 80, for example, belong
// to none of those checked here. The last field, `timerClose`, covers 120 to 123.
void checkStatus(const CommandData &d, const QString &s)
{
    const bool present = s.size() >= CommandData::STATUS_LENGTH;
    expectField(d.powerStatus, s, 64, 1, present);
    expectField(d.model, s, 65, 1, present);
    expectField(d.winLevel, s, 66, 1, present);
    expectField(d.airQuality, s, 68, 1, present);
    expectField(d.ion, s, 69, 1, present);
    expectField(d.tvocAlert, s, 70, 1, present);
    expectField(d.babyLock, s, 71, 1, present);
    expectField(d.airQualityValue, s, 73, 3, present);
    expectField(d.shidu, s, 76, 2, present);
    expectField(d.temperature, s, 81, 4, present);
    expectField(d.particle, s, 88, 3, present);
    expectField(d.ppm, s, 96, 4, present);
    expectField(d.brightness, s, 100, 4, present);
    expectField(d.pre, s, 109, 3, present);
    expectField(d.heap, s, 113, 3, present);
    expectField(d.liveness, s, 117, 3, present);
    expectField(d.timerClose, s, 120, 4, present);
    // These three must stay unset for every text, however long.
    expect(!d.voiceToast && !d.timerOpen && !d.klAlert);
}

} // namespace

// libFuzzer calls this once before the first input, so the silent sink is in place before anything
// is parsed.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Log::setSink([](const QString &) {}); // the parser logs every text it reads
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without this, data[0] would be read out of bounds and size - 1 would wrap around.
    if (size == 0)
        return 0;
    // The first byte picks the decoding, so both one-byte characters and multi-byte sequences
    // (including broken ones) reach the parsers.
    const char *text = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    // An odd first byte means UTF-8, an even one Latin-1. The bytes C3 A9 become one character in
    // the first case and two in the second, which shifts every field after them.
    const QString source
        = (data[0] & 1) ? QString::fromUtf8(text, length) : QString::fromLatin1(text, length);

    const BaseData base(source);
    checkHeader(base, source);

    // The same header checks run again on the command, so a text that reaches HEADER_LENGTH but
    // not STATUS_LENGTH must fill the header and leave the status unset.
    const CommandData command(source);
    checkHeader(command, source);
    checkStatus(command, source);
    return 0;
}
