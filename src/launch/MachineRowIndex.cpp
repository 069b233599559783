/*
 * Finds a purifier's rows through a stored table from identity to row positions. rowsOf rebuilds
 * the table when the list or its length changes, then checks the positions found against the rows
 * and rebuilds once more if one no longer fits.
 */
#include "launch/MachineRowIndex.h"

#include "core/model/Machine.h"

namespace {
std::optional<MachineIdentity> identityOf(const MachinePtr &row)
{
    return row && row->machineUUID() ? MachineIdentity::of(*row->machineUUID()) : std::nullopt;
}
} // namespace

QList<int> MachineRowIndex::rowsOf(const MachineListPtr &rows, QStringView id12)
{
    const std::optional<MachineIdentity> identity = MachineIdentity::of(id12);
    return identity ? rowsOf(rows, *identity) : QList<int>();
}

QList<int> MachineRowIndex::rowsOf(const MachineListPtr &rows, const MachineIdentity &identity)
{
    if (!rows)
        return {};
    // A list that has been destroyed locks to null, so a new list is not mistaken for it.
    if (m_list.lock() != rows || m_size != rows->size()) {
        m_list = rows;
        rebuild(*rows);
    }
    QList<int> found = m_rows.value(identity);
    if (!holds(*rows, found, identity)) {
        rebuild(*rows);
        found = m_rows.value(identity);
    }
    return found;
}

bool MachineRowIndex::holds(
    const MachineList &rows, const QList<int> &positions, const MachineIdentity &identity) const
{
    for (int row : positions) {
        if (row >= rows.size() || identityOf(rows.at(row)) != identity)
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
        // Rows without a usable id are left out; rows sharing an identity are kept in ascending
        // order.
        if (const std::optional<MachineIdentity> identity = identityOf(rows.at(row)))
            m_rows[*identity].append(row);
    }
}
