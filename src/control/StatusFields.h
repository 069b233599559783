#pragma once

#include <QString>
#include <optional>

// How the control screen reads the text fields of a purifier's status record.
class StatusFields
{
public:
    // Exactly one character other than "0" is on; anything else (also missing) is off.
    static bool powerIsOn(const std::optional<QString> &powerStatus);

    // Child lock and dark screen share one flag character; missing or empty changes neither.
    struct LockAndScreen
    {
        bool lock = false;
        bool darkScreen = false;
        bool operator==(const LockAndScreen &) const = default;
    };
    static std::optional<LockAndScreen> lockAndScreen(const std::optional<QString> &babyLock);

    // Whether the switch-off timer runs; missing or empty changes nothing.
    static std::optional<bool> timerRunning(const std::optional<QString> &timerClose);

    // The most spent of the three filter lives; a missing life counts as spent.
    static qint64 smallestLife(const std::optional<QString> &pre, const std::optional<QString> &cto,
        const std::optional<QString> &hepa);
};
