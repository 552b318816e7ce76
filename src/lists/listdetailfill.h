#pragma once
// Filling the detail list of a list window for one of its master rows: the
// typed lines of the kind's builder go into the detail model (their kind in
// the row's tag), the master row is marked, the detail list sorted and the
// master list given the focus as the kind asks.

#include "lists/listdetail.h"

#include <QtCore/QList>

namespace core { class ListViewModel; }

namespace lists {

class ListController;

// The program's FillDetailList for the kinds with a detail list (2, 4, 5, 8,
// 14, 15, 19); kind 32 leaves the detail list as it is.
void fillDetailList(ListController &list, int masterRow);

// Shows lines in a list model, replacing its rows.
void showDetailLines(core::ListViewModel &model, const QList<DetailLine> &lines);
// The kind of a shown line (Plain for a row without one).
DetailLineKind detailLineKind(const core::ListViewModel &model, int row);

// Marks the master rows whose id equals `id` red and bold, every other row
// plain; with id 0 no row stays marked. In kind 8 the group-norm lines keep
// their own look.
void markMasterRows(ListController &list, qlonglong id);

}  // namespace lists
