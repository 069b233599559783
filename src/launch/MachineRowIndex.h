#pragma once

#include "core/model/ModelTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// Where each purifier stands among the device list's rows, by the first 12 characters of its id,
// so that a status record finds its rows without a look at every row. Rows are added, removed and
// re-sorted by others (the merge, the menu, edit mode): a list of another length, or a position
// that no longer holds the purifier, makes it look the rows over again.
class MachineRowIndex
{
public:
    QList<int> rowsOf(const MachineListPtr &rows, const QString &id12);

private:
    void rebuild(const MachineList &rows);
    bool holds(const MachineList &rows, const QList<int> &positions, const QString &id12) const;

    std::weak_ptr<MachineList> m_list;
    qsizetype m_size = -1;
    QHash<QString, QList<int>> m_rows;
};
