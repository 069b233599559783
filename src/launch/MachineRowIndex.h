#pragma once

#include "core/model/MachineIdentity.h"
#include "core/model/ModelTypes.h"

#include <QHash>
#include <QList>
#include <QStringView>
#include <memory>

// Where each purifier stands among the device list's rows, by the first 12 characters of its id,
// so that a status record finds its rows without a look at every row. Rows are added, removed and
// re-sorted by others (the merge, the menu, edit mode): a list of another length, or a position
// that no longer holds the purifier, makes it look the rows over again.
class MachineRowIndex
{
public:
    // The rows of the purifier of that identity (an id's first 12 characters; none when shorter).
    QList<int> rowsOf(const MachineListPtr &rows, QStringView id12);
    QList<int> rowsOf(const MachineListPtr &rows, const MachineIdentity &identity);

private:
    void rebuild(const MachineList &rows);
    bool holds(const MachineList &rows, const QList<int> &positions, const MachineIdentity &identity) const;

    std::weak_ptr<MachineList> m_list;
    qsizetype m_size = -1;
    QHash<MachineIdentity, QList<int>> m_rows;
};
