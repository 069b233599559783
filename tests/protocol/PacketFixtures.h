#pragma once

#include <QString>
#include <optional>

// Texts shared by the packet suites. Positions that the app does not read hold "x", so a field
// read from the wrong place shows up as an "x" in its value.
namespace fixture {

inline const QString appId = QStringLiteral("0123456789abcdef0123456789ABCDEF");
inline const QString machineId = QStringLiteral("ZVAB12345678PASS");

// A field as the suites compare it: absent and empty must not look alike.
inline QString shown(const std::optional<QString> &field)
{
    return field ? *field : QStringLiteral("<absent>");
}

inline QString statusHeader(const QString &id = machineId)
{
    return QStringLiteral("$0MA0000T000A101") + id + appId;
}

// A status payload (positions 64-123) with the given temperature and lock flag.
inline QString statusPayload(
    const QString &temperature = QStringLiteral("0023"), const QString &babyLock = QStringLiteral("q"))
{
    return QStringLiteral("123x412") + babyLock + QStringLiteral("x") // 64-72
        + QStringLiteral("087") + QStringLiteral("45") + QStringLiteral("xxx") // 73-80
        + temperature + QStringLiteral("xxx") // 81-87
        + QStringLiteral("035") + QStringLiteral("xxxxx") // 88-95
        + QStringLiteral("0120") + QStringLiteral("0300") + QStringLiteral("xxxxx") // 96-108
        + QStringLiteral("080x070x060") // 109-119
        + QStringLiteral("0130"); // 120-123
}

inline QString statusRecord(
    const QString &temperature = QStringLiteral("0023"), const QString &babyLock = QStringLiteral("q"))
{
    return statusHeader() + statusPayload(temperature, babyLock);
}

} // namespace fixture
