#pragma once

#include <QString>
#include <optional>

// The icon editor's five choices: the default icon and four rooms. Row n shows the picture
// "device_list_purifier_icon_<n+1>" (AppTools::getImageIconForIndex).
class RoomIcons
{
public:
    static constexpr int kCount = 5;

    // The row's label key: "Default", "Sitting Room", "Bedroom", "Study", "Office".
    static std::optional<QString> labelKey(int row);
    // The key of the name a purifier takes with that icon: the product name for the default icon,
    // else the room's. Absent outside the five rows.
    static std::optional<QString> nameKey(int row);
};
