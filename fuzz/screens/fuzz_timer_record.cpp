// The timer screen's reading of a status record's switch-off time: whatever the record holds, the
// two texts it keeps are the field's own characters, the numbers are what those texts start with,
// and the screen's mode change follows whether a timer runs.
#include "RelayText.h"

#include "control/TimerPacketFilter.h"
#include "control/TimerRecord.h"
#include "control/TimerText.h"
#include "core/protocol/CommandData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    const QString text = relayText(data, size);
    const CommandData packet(text);
    (void)TimerPacketFilter::isGoneCode(packet);
    (void)TimerPacketFilter::isFullRecordFor(packet, text, QStringLiteral("ZVAB12345678PASS"));
    // The screen applies the field of a full record; any text at all must be safe to apply.
    for (const QString &field : {packet.timerClose.value_or(QString()), text}) {
        const TimerRecord record(field);
        expect(record.hourText() == field.left(2) && record.minuteText() == field.right(2));
        expect(record.hours() == TimerText::integerValue(field.left(2)));
        expect(record.minutes() == TimerText::integerValue(field.right(2)));
        expect(record.hours() >= -9 && record.hours() <= 99);
        expect(record.minutes() >= -9 && record.minutes() <= 99);
        const bool running = record.running();
        expect(running == !(field.left(2) == QStringLiteral("00") && field.right(2) == QStringLiteral("00")));
        for (bool editShowing : {false, true})
            for (bool typing : {false, true}) {
                const TimerRecord::ModeChange change = record.modeChange(editShowing, typing);
                if (change == TimerRecord::ModeChange::ToDisplay)
                    expect(running && editShowing && !typing);
                if (change == TimerRecord::ModeChange::ToEdit)
                    expect(!running && !editShowing);
            }
    }
    return 0;
}
