#include "launch/MachineListOrder.h"

#include "core/model/Machine.h"

#include <algorithm>
#include <numeric>

namespace {

const QString &nameOf(const MachinePtr &machine)
{
    static const QString none;
    return machine && machine->name() ? *machine->name() : none;
}

// Whether `hint` names each position of a list of `count` entries once.
bool isPermutation(const QList<qsizetype> &hint, qsizetype count)
{
    if (hint.size() != count)
        return false;
    QList<bool> seen(count, false);
    for (qsizetype position : hint) {
        if (position < 0 || position >= count || seen.at(position))
            return false;
        seen[position] = true;
    }
    return true;
}

} // namespace

void MachineListOrder::sortByName(MachineList &rows)
{
    arrange(rows, order(rows));
}

QList<qsizetype> MachineListOrder::order(const MachineList &rows, const QList<qsizetype> &hint)
{
    QList<qsizetype> positions;
    if (isPermutation(hint, rows.size())) {
        positions = hint;
    } else {
        positions.resize(rows.size());
        std::iota(positions.begin(), positions.end(), qsizetype(0));
    }
    // By name, then by position: every two entries differ, so any starting order ends the same,
    // as a stable sort of the list itself. Names are compared where they lie.
    QList<const QString *> names;
    names.reserve(rows.size());
    for (const MachinePtr &row : rows)
        names.append(&nameOf(row));
    const auto before = [&names](qsizetype a, qsizetype b) {
        const int byName = QString::compare(*names.at(a), *names.at(b), Qt::CaseSensitive);
        return byName < 0 || (byName == 0 && a < b);
    };
    // The runs already in order, a short one made longer by inserting the entries after it, as
    // a whole sort begins; then pairs of neighbouring runs merged until one is left.
    constexpr qsizetype kShortestRun = 32;
    const qsizetype count = positions.size();
    QList<qsizetype> runEnds;
    for (qsizetype start = 0; start < count;) {
        qsizetype end = start + 1;
        while (end < count && before(positions.at(end - 1), positions.at(end)))
            ++end;
        for (const qsizetype target = std::min(count, start + kShortestRun); end < target; ++end) {
            const qsizetype entry = positions.at(end);
            const auto at
                = std::upper_bound(positions.begin() + start, positions.begin() + end, entry, before);
            std::move_backward(at, positions.begin() + end, positions.begin() + end + 1);
            *at = entry;
        }
        runEnds.append(end);
        start = end;
    }
    QList<qsizetype> merged(positions.size());
    while (runEnds.size() > 1) {
        QList<qsizetype> ends;
        qsizetype start = 0;
        for (qsizetype run = 0; run < runEnds.size(); run += 2) {
            const qsizetype middle = runEnds.at(run);
            const qsizetype end = run + 1 < runEnds.size() ? runEnds.at(run + 1) : middle;
            std::merge(positions.cbegin() + start, positions.cbegin() + middle, positions.cbegin() + middle,
                positions.cbegin() + end, merged.begin() + start, before);
            ends.append(end);
            start = end;
        }
        positions.swap(merged);
        runEnds.swap(ends);
    }
    return positions;
}

void MachineListOrder::arrange(MachineList &rows, const QList<qsizetype> &order)
{
    MachineList arranged;
    arranged.reserve(order.size());
    for (qsizetype position : order)
        arranged.append(std::move(rows[position]));
    rows.swap(arranged);
}

QList<qsizetype> MachineListOrder::carried(
    const QList<qsizetype> &shown, qsizetype oldCount, const QList<qsizetype> &origins)
{
    if (shown.size() != oldCount)
        return {};
    // Where each old position went in the new list, if anywhere.
    QList<qsizetype> movedTo(oldCount, -1);
    for (qsizetype entry = 0; entry < origins.size(); ++entry) {
        const qsizetype origin = origins.at(entry);
        if (origin >= 0 && origin < oldCount)
            movedTo[origin] = entry;
    }
    QList<qsizetype> hint;
    hint.reserve(origins.size());
    QList<bool> placed(origins.size(), false);
    for (qsizetype position : shown) {
        const qsizetype entry = position >= 0 && position < oldCount ? movedTo.at(position) : -1;
        if (entry >= 0 && !placed.at(entry)) {
            hint.append(entry);
            placed[entry] = true;
        }
    }
    for (qsizetype entry = 0; entry < origins.size(); ++entry) {
        if (!placed.at(entry))
            hint.append(entry);
    }
    return hint;
}
