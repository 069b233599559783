#include "launch/MachineRowIndex.h"

#include "core/model/Machine.h"

#include <QStringView>

namespace {
constexpr qsizetype identityLength = 12;

bool hasIdentity(const MachinePtr &row, const QString &id12)
{
    if (!row || !row->machineUUID())
        return false;
    const QString &id = *row->machineUUID();
    return QStringView(id).left(identityLength) == id12;
}
} // namespace

QList<int> MachineRowIndex::rowsOf(const MachineListPtr &rows, const QString &id12)
{
    if (!rows)
        return {};
    if (m_list.lock() != rows || m_size != rows->size()) {
        m_list = rows;
        rebuild(*rows);
    }
    QList<int> found = m_rows.value(id12);
    if (!holds(*rows, found, id12)) {
        rebuild(*rows);
        found = m_rows.value(id12);
    }
    return found;
}

bool MachineRowIndex::holds(const MachineList &rows, const QList<int> &positions, const QString &id12) const
{
    for (int row : positions) {
        if (row >= rows.size() || !hasIdentity(rows.at(row), id12))
            return false;
    }
    return true;
}

void MachineRowIndex::rebuild(const MachineList &rows)
{
    m_size = rows.size();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const MachinePtr &machine = rows.at(row);
        if (machine && machine->machineUUID())
            m_rows[machine->machineUUID()->left(identityLength)].append(row);
    }
}
