#pragma once
// The day menu for parents: the dishes of each meal with the output for
// each consumer type and, when asked, the price of a portion (the receipt
// prices on the menu's day, with the dish's markup) and the day's total.

#include "reports/designedprint.h"

namespace dao { class Database; }

namespace reports {

inline const QString kDayMenuTemplate = QStringLiteral("Меню на день");
inline constexpr int kDayMenuFirstRow = 5;

bool fillDayMenu(dao::Database &db, wb::Workbook &book, int dayMenuId, bool withCosts);
wb::SaveResult printDayMenu(dao::Database &db, int dayMenuId, bool withCosts, const PrintTarget &target = printTarget());

}  // namespace reports
