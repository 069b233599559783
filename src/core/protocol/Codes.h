#pragma once

#include <QLatin1StringView>

// The vocabulary of device packets: sender and receiver letters, data types, command families
// (position 12), the 3-character codes within a family (positions 13-15), and the 4-character
// family-and-code types that AppTools::isContainType compares with positions 12-15.
// Every value compares directly with a QString (packet field or substring).

// Whole-packet marks.
inline constexpr QLatin1StringView PACKET_MARK {"$0"};
inline constexpr QLatin1StringView SERVER_PACKET_PREFIX {"$0SA"}; // every packet from the cloud server

// Senders and receivers (positions 2 and 3).
inline constexpr QLatin1StringView PEER_APP {"A"};
inline constexpr QLatin1StringView PEER_SERVER {"S"};
inline constexpr QLatin1StringView PEER_MACHINE {"M"};

// Data types (position 8).
inline constexpr QLatin1StringView DATA_TYPE_HEARTBEAT {"H"};
inline constexpr QLatin1StringView DATA_TYPE_PACKET {"T"};

// Command families (position 12).
inline constexpr QLatin1StringView CMD_TYPE_APP {"A"}; // app to purifier and the purifier's answers
inline constexpr QLatin1StringView CMD_TYPE_SERVER {"S"}; // purifier state as the server sees it
inline constexpr QLatin1StringView CMD_TYPE_SETUP {"P"}; // set-up and provisioning
inline constexpr QLatin1StringView CMD_TYPE_HEARTBEAT {"0"}; // the heartbeat's family

// Family "A", sent by the app.
inline constexpr QLatin1StringView CMD_HEARTBEAT {"000"};
inline constexpr QLatin1StringView CMD_STATUS_REQUEST {"001"}; // answered by CMD_STATUS_RECORD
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
inline constexpr QLatin1StringView CMD_SCREEN_BACK {"023"}; // a control screen is on screen again
inline constexpr QLatin1StringView CMD_SET_TIMER {"201"}; // "0000" as the time cancels the timer
inline constexpr QLatin1StringView CMD_UPGRADE {"301"};
inline constexpr QLatin1StringView CMD_UPGRADE_TYPE_4 {"303"}; // firmware records whose upType is 4
inline constexpr QLatin1StringView CMD_UPGRADE_ANSWER {"311"}; // the answer to CMD_UPGRADE_REQUEST

// Family "A", received from a purifier.
inline constexpr QLatin1StringView CMD_STATUS_RECORD {"101"};
inline constexpr QLatin1StringView CMD_UPGRADE_REQUEST {"321"};

// Family "S": purifier states, also kept in a Machine's machineState.
inline constexpr QLatin1StringView MACHINE_STATE_ONLINE {"111"};
inline constexpr QLatin1StringView MACHINE_STATE_OFFLINE {"000"};
inline constexpr QLatin1StringView MACHINE_STATE_UPGRADING {"222"};
inline constexpr QLatin1StringView MACHINE_STATE_UPGRADE_FAILED {"333"};
inline constexpr QLatin1StringView MACHINE_STATE_UPGRADE_DONE {"444"}; // stored as MACHINE_STATE_ONLINE

// Family "P".
inline constexpr QLatin1StringView SETUP_ACCOUNT {
    "001"}; // Wi-Fi account (access point) and discovery request (UDP)
inline constexpr QLatin1StringView SETUP_ACK {"002"}; // app acknowledges SETUP_JOINED
inline constexpr QLatin1StringView SETUP_CONFIRM {"003"}; // app confirms after SETUP_ACCEPTED
inline constexpr QLatin1StringView SETUP_ACCEPTED {
    "101"}; // account accepted (access point) or discovery answer (UDP)
inline constexpr QLatin1StringView SETUP_JOINED {"106"}; // a purifier joined the home network
inline constexpr QLatin1StringView SETUP_PROGRESS {"107"};

// Family and code together, as positions 12-15 hold them.
inline constexpr QLatin1StringView TYPE_STATUS_RECORD {"A101"};
inline constexpr QLatin1StringView TYPE_UPGRADE_REQUEST {"A321"};
inline constexpr QLatin1StringView TYPE_UPGRADE_ANSWER {"A311"};
inline constexpr QLatin1StringView TYPE_SETUP_ACCOUNT {"P001"};
inline constexpr QLatin1StringView TYPE_SETUP_ACK {"P002"};
inline constexpr QLatin1StringView TYPE_SETUP_CONFIRM {"P003"};
inline constexpr QLatin1StringView TYPE_SETUP_ACCEPTED {"P101"};
inline constexpr QLatin1StringView TYPE_SETUP_JOINED {"P106"};
inline constexpr QLatin1StringView TYPE_SETUP_PROGRESS {"P107"};
inline constexpr QLatin1StringView TYPE_STATE_ONLINE {"S111"};
inline constexpr QLatin1StringView TYPE_STATE_OFFLINE {"S000"};
inline constexpr QLatin1StringView TYPE_STATE_UPGRADING {"S222"};
inline constexpr QLatin1StringView TYPE_STATE_UPGRADE_FAILED {"S333"};
inline constexpr QLatin1StringView TYPE_STATE_UPGRADE_DONE {"S444"};

// Babylock flag characters (position 71 of a status record); any other character means neither.
inline constexpr QLatin1StringView BABY_LOCK_CHILD {"q"};
inline constexpr QLatin1StringView BABY_LOCK_DARK {"r"};
inline constexpr QLatin1StringView BABY_LOCK_BOTH {"s"};
