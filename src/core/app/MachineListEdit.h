#pragma once

#include "core/model/ModelTypes.h"

#include <QString>
#include <optional>

// Changes to the shared purifier list made by its editors (the list's edit menu, the icon editor,
// the menu). Records are found by the whole 16-character purifier id, never by row: rows re-sort
// whenever the cloud list is merged or a purifier is renamed.
class MachineListEdit
{
public:
    enum class Matches { All, First };

    // The first record with that whole id; nullptr when there is none (or the id is empty).
    static MachinePtr find(const MachineList &list, const QString &machineId);
    // Gives the name to the records with that id (unchecked: "" stays ""); how many changed.
    static int rename(MachineList &list, const QString &machineId, const QString &name, Matches matches);
    // Gives the icon to the records with that id, and the name when it is present and not empty.
    static int changeIcon(
        MachineList &list, const QString &machineId, const QString &icon, const std::optional<QString> &name);
    // Takes the records with that id out of the list; how many went.
    static int remove(MachineList &list, const QString &machineId, Matches matches);
};
