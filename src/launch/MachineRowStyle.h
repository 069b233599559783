#pragma once

#include <QString>
#include <optional>

// How one purifier row of the device list reads: the short id under its name and the picture of
// its last reported state.
class MachineRowStyle
{
public:
    static constexpr int rowHeight = 70;
    static constexpr int statePictureSize = 20;

    // Characters 2 to 11 of the purifier id: enough to tell purifiers apart, without the pass.
    static QString detailText(const QString &machineUUID);

    // The room picture of the row. A record stored with its id alone (the access-point pages
    // store such records) has the default room picture, as every new purifier gets.
    static QString roomPicture(const std::optional<QString> &icon);

    // A row without a state yet is drawn as offline: the relay has not vouched for it.
    static QString statePicture(const std::optional<QString> &machineState);
};
