/*
 * Turns an icon row from 0 to 4 into its translation keys and gives nullopt for other rows.
 */
#include "launch/RoomIcons.h"

#include <array>

namespace {

const std::array<const char *, RoomIcons::kCount> kLabels {
    "Default", "Sitting Room", "Bedroom", "Study", "Office"};

bool inRange(int row)
{
    return row >= 0 && row < RoomIcons::kCount;
}

} // namespace

std::optional<QString> RoomIcons::labelKey(int row)
{
    if (!inRange(row))
        return std::nullopt;
    return QString::fromLatin1(kLabels[row]);
}

std::optional<QString> RoomIcons::nameKey(int row)
{
    if (!inRange(row))
        return std::nullopt;
    // Only row 0 differs from its label, "Default"; row 3 gives "Study" in both methods.
    return row == 0 ? QStringLiteral("Zephane") : QString::fromLatin1(kLabels[row]);
}
