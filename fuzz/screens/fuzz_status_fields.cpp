// The control screen's reading of a status record's text fields: whatever the record holds, power
// is on only for one character other than "0", the lock and dark-screen flags come from their one
// character, and the filter picture shows the most spent of the three lives.
#include "RelayText.h"

#include "control/StatusFields.h"
#include "control/TimerText.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandData.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    const QString text = relayText(data, size);
    const CommandData packet(text);
    // Each reader takes the record's own field and, as a stress, the whole text in its place.
    const std::optional<QString> whole(text);
    for (const std::optional<QString> &power : {packet.powerStatus, whole})
        expect(
            StatusFields::powerIsOn(power) == (power && power->size() == 1 && *power != QStringLiteral("0")));
    for (const std::optional<QString> &lock : {packet.babyLock, whole}) {
        const auto flags = StatusFields::lockAndScreen(lock);
        expect(flags.has_value() == (lock && !lock->isEmpty()));
        if (flags) {
            expect(flags->lock == (*lock == BABY_LOCK_CHILD || *lock == BABY_LOCK_BOTH));
            expect(flags->darkScreen == (*lock == BABY_LOCK_DARK || *lock == BABY_LOCK_BOTH));
        }
    }
    for (const std::optional<QString> &timer : {packet.timerClose, whole}) {
        const auto running = StatusFields::timerRunning(timer);
        expect(running.has_value() == (timer && !timer->isEmpty()));
        if (running)
            expect(*running == (TimerText::integerValue(timer) > 0));
    }
    const qint64 smallest = StatusFields::smallestLife(packet.pre, packet.liveness, packet.heap);
    const qint64 lives[] = {TimerText::integerValue(packet.pre), TimerText::integerValue(packet.liveness),
        TimerText::integerValue(packet.heap)};
    expect(smallest == *std::min_element(std::begin(lives), std::end(lives)));
    return 0;
}
