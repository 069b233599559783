/*
 * Names the text fields of a packet as compile-time constants, with no state or logic of its own.
 * Type letters are one character and codes three, so a family letter and a code fill the four
 * characters at positions 12-15 of a header. SimAccessPoint.cpp spells its packet types as
 * literals, so a change here does not reach it.
 */
#pragma once

#include <QLatin1StringView>

// The packet codes as the simulated peers know them. The relay and purifiers keep their own copy, as a
// separately written peer would, so that a fault in the app's own table is not mirrored here.
namespace SimCode {

inline constexpr QLatin1StringView PACKET_MARK {"$0"};
// A payload starts at this offset, as the account packet's length digits do in SimAccessPoint.cpp.
inline constexpr int HEADER_LENGTH = 64;

inline constexpr QLatin1StringView PEER_APP {"A"};
inline constexpr QLatin1StringView PEER_SERVER {"S"};
inline constexpr QLatin1StringView PEER_MACHINE {"M"};

inline constexpr QLatin1StringView DATA_TYPE_HEARTBEAT {"H"};
inline constexpr QLatin1StringView DATA_TYPE_PACKET {"T"};

// "A" and "S" are also peer letters; only the position in the header tells the two uses apart.
inline constexpr QLatin1StringView CMD_TYPE_APP {"A"};
inline constexpr QLatin1StringView CMD_TYPE_SERVER {"S"};
inline constexpr QLatin1StringView CMD_TYPE_SETUP {"P"};

// Codes are compared as text, since leading zeros count: "011" read as a number would be 11.
inline constexpr QLatin1StringView CMD_STATUS_REQUEST {"001"};
inline constexpr QLatin1StringView CMD_POWER {"011"};
inline constexpr QLatin1StringView CMD_WIND {"012"};
inline constexpr QLatin1StringView CMD_SMART {"013"};
inline constexpr QLatin1StringView CMD_SLEEP {"014"};
inline constexpr QLatin1StringView CMD_ION {"015"};
inline constexpr QLatin1StringView CMD_MUTE {"016"};
inline constexpr QLatin1StringView CMD_DARK_SCREEN {"017"};
inline constexpr QLatin1StringView CMD_CHILD_LOCK {"018"};
inline constexpr QLatin1StringView CMD_OPEN_TIMER {"019"};
inline constexpr QLatin1StringView CMD_OPEN_AIR_QUALITY {"021"};
inline constexpr QLatin1StringView CMD_OPEN_FILTER {"022"};
inline constexpr QLatin1StringView CMD_SCREEN_BACK {"023"};
inline constexpr QLatin1StringView CMD_SET_TIMER {"201"};
inline constexpr QLatin1StringView CMD_UPGRADE {"301"};
inline constexpr QLatin1StringView CMD_UPGRADE_TYPE_4 {"303"};
inline constexpr QLatin1StringView CMD_UPGRADE_ANSWER {"311"};
// A code means nothing without its family: "101" is also SETUP_ACCEPTED and "001" also
// SETUP_ACCOUNT, so the family letter has to be checked as well.
inline constexpr QLatin1StringView CMD_STATUS_RECORD {"101"};
inline constexpr QLatin1StringView CMD_UPGRADE_REQUEST {"321"};

inline constexpr QLatin1StringView MACHINE_STATE_ONLINE {"111"};
inline constexpr QLatin1StringView MACHINE_STATE_OFFLINE {"000"};
inline constexpr QLatin1StringView MACHINE_STATE_UPGRADING {"222"};
inline constexpr QLatin1StringView MACHINE_STATE_UPGRADE_FAILED {"333"};
inline constexpr QLatin1StringView MACHINE_STATE_UPGRADE_DONE {"444"};

// The access point's exchange runs 001, 101, 003, 106, all in family "P"; it has no branch for 002
// or 107.
inline constexpr QLatin1StringView SETUP_ACCOUNT {"001"};
inline constexpr QLatin1StringView SETUP_ACK {"002"};
inline constexpr QLatin1StringView SETUP_CONFIRM {"003"};
inline constexpr QLatin1StringView SETUP_ACCEPTED {"101"};
inline constexpr QLatin1StringView SETUP_JOINED {"106"};
inline constexpr QLatin1StringView SETUP_PROGRESS {"107"};

// Both together have a letter of their own, so these are alternatives and not flags to combine.
inline constexpr QLatin1StringView BABY_LOCK_CHILD {"q"};
inline constexpr QLatin1StringView BABY_LOCK_DARK {"r"};
inline constexpr QLatin1StringView BABY_LOCK_BOTH {"s"};

} // namespace SimCode
