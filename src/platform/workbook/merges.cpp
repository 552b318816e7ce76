// Merged areas of a sheet.

#include "platform/workbook/workbook.h"

#include "platform/workbook/workbook_p.h"

#include <algorithm>

namespace wb {

// Stores one area that covers the range and every area it overlaps, so this method adds no
// overlapping areas. Merging B2:C3 when C3:D4 is merged leaves the single area B2:D4.
void Sheet::merge(const Range &range)
{
    Range r = clampToSheet(range);
    if (!r.isValid())
        return;
    auto &merges = d->merges;
    // Growing can bring r into contact with an area already passed over, so the scan repeats until
    // a whole pass changes nothing.
    bool grown = true;
    while (grown) {
        grown = false;
        for (const Range &m : merges) {
            if (m.intersects(r) && !r.contains(m)) {
                r = Range(std::min(r.top, m.top), std::min(r.left, m.left), std::max(r.bottom, m.bottom),
                          std::max(r.right, m.right));
                grown = true;
            }
        }
    }
    merges.erase(std::remove_if(merges.begin(), merges.end(), [&r](const Range &m) { return r.contains(m); }),
                 merges.end());
    if (r.isSingleCell())
        return;
    // only the top left value stays
    for (int row = r.top; row <= r.bottom && size_t(row) <= d->rows.size(); ++row) {
        // Entry indexes count from 0 while ranges count from 1, hence the shifts by one. Rows
        // beyond the stored ones hold nothing to clear.
        for (CellRow::Entry &e : d->rows[size_t(row - 1)].cells.entries()) {
            const int col = int(e.index) + 1;
            if (col < r.left || col > r.right || (row == r.top && col == r.left))
                continue;
            Cell &c = e.cell;
            c.type = CellType::Empty;
            c.text = QString();
            c.hasCachedResult = false;
        }
    }
    merges.push_back(r);
}

void Sheet::unmerge(const Range &range)
{
    auto &merges = d->merges;
    // Touching one cell of an area dissolves the whole area. Values that merge() cleared do not
    // come back.
    merges.erase(std::remove_if(merges.begin(), merges.end(), [&range](const Range &m) { return m.intersects(range); }),
                 merges.end());
}

QList<Range> Sheet::merges() const
{
    return QList<Range>(d->merges.begin(), d->merges.end());
}

std::optional<Range> Sheet::mergedAreaAt(int row, int column) const
{
    for (const Range &m : d->merges)
        if (m.contains(row, column))
            return m;
    return std::nullopt;
}

} // namespace wb
