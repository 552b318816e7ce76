#pragma once
// Filling the detail list of a list window for one of its master rows: the
// typed lines of the kind's builder go into the detail model (their kind in
// the row's tag), the master row is marked, the detail list sorted and the
// master list given the focus as the kind asks.

#include "lists/listdetail.h"

#include <QtCore/QList>

#include <optional>

namespace core { class ListViewModel; }
namespace dao { class Database; }

namespace lists {

class ListController;

// The program's FillDetailList: the lines the kind's reader
// (ListKindPolicy::detailLines) gives for the master row, sorted when the
// kind asks. A kind without a reader leaves the detail list as it is.
void fillDetailList(ListController &list, int masterRow);

// The readers of the kinds' detail lines (ListKindPolicy::detailLines),
// each for one master row. Each marks the row it reads for
// (markMasterRows), except the stock lots; std::nullopt when there is
// nothing to show (no row, no id, a read that asked the user).
// The dishes: the composition of the dish of the row (the current row when
// the one handed in is none).
std::optional<QList<DetailLine>> dishDetail(ListController &list, dao::Database &db, int masterRow);
// The recipes: the recipe lines; an empty products book says so and closes the window.
std::optional<QList<DetailLine>> recipeDetail(ListController &list, dao::Database &db, int masterRow);
std::optional<QList<DetailLine>> outputDetail(ListController &list, dao::Database &db, int masterRow);
// The norms: no lines; a group line takes the mark off every row.
std::optional<QList<DetailLine>> normDetail(ListController &list, dao::Database &db, int masterRow);
std::optional<QList<DetailLine>> vitaminDetail(ListController &list, dao::Database &db, int masterRow);
std::optional<QList<DetailLine>> replacementDetail(ListController &list, dao::Database &db, int masterRow);
// The stock lots of the row's product in the chosen storage on the period's
// first day (none without a chosen storage).
std::optional<QList<DetailLine>> stockLotDetail(ListController &list, dao::Database &db, int masterRow);

// Shows lines in a list model, replacing its rows.
void showDetailLines(core::ListViewModel &model, const QList<DetailLine> &lines);
// The kind of a shown line (Plain for a row without one).
DetailLineKind detailLineKind(const core::ListViewModel &model, int row);

// Marks the master rows whose id equals `id` red and bold, every other row
// plain; with id 0 no row stays marked. In kind 8 the group-norm lines keep
// their own look (ListKindPolicy::normGroups).
void markMasterRows(ListController &list, qlonglong id);

}  // namespace lists
