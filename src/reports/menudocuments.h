#pragma once
// The menu documents of the menu-requirement window: the requirement for
// issuing products and the menu in form N 3-ОПит (gross or net), both from
// the lines of the requirement's working copy as they are stored.

#include "reports/designedprint.h"

namespace dao { class Database; }

namespace reports {

inline const QString kIssueRequirementTemplate = QStringLiteral("Требование на выдачу продуктов");
inline const QString kMenuFormTemplate = QStringLiteral("Меню по форме N 3-ОПит");
inline constexpr int kMenuDocumentFirstRow = 5;

// Products with their quantity for all portions in the product's unit, per
// consumer type and in total (`kolv`, or `kolNv` when net).
void fillIssueRequirement(dao::Database &db, wb::Workbook &book, int dayMenuId, int workId);
// The dishes of each meal with output and portions per consumer type, then
// every product with its grams for one portion of each type (`kol` or `kolN`)
// and the quantity for all portions (`kolv` or `kolNv`).
void fillMenuForm(dao::Database &db, wb::Workbook &book, int dayMenuId, int workId, bool gross);

// document: 0 the menu (with or without dish costs), 3 the requirement for
// issuing products, 5 the menu in form N 3-ОПит.
wb::SaveResult printMenuDocument(dao::Database &db, int dayMenuId, int workId, int document, bool gross,
                                 bool withCosts, const PrintTarget &target = printTarget());

}  // namespace reports
