#pragma once
// The printed plan-menu: by dishes (each day's dishes by meal or dish
// category with their outputs per consumer type, the day's nutrients and
// energy against the norms, with or without costing), by products (the
// gross of each product per consumer type, from the need queries) and the
// tablet as the window shows it.

#include "reports/designedprint.h"

class QAbstractItemModel;
namespace dao { class Database; }

namespace reports {

inline const QString kPlanMenuDishesTemplate = QStringLiteral("План-меню по блюдам");
inline const QString kPlanMenuProductsTemplate = QStringLiteral("План-меню по продуктам");
inline const QString kPlanMenuTabletTemplate = QStringLiteral("План-меню (планшет)");
inline const QString kAnalysisTemplate = QStringLiteral("Анализ плана-меню");

inline constexpr int kPlanFirstRow = 5;  // below the table header of row 4

struct PlanMenuPrint {
    int planMenuId = 0;     // type_menu.id
    bool firstForm = true;  // the form of the legal acts that ask for vitamins
    bool costing = false;
    QDate date;             // prices on this day
};

// Which form the key asks for by the legal act (INF.NewSanpin): keyPlan acts
// 1 and 3; keypl and PrintV acts 1, 3 and 4; the "С" keys always the first.
bool planFirstForm(const QString &key, int legalAct);

void fillPlanMenuByDishes(dao::Database &db, wb::Workbook &book, const PlanMenuPrint &request);
wb::SaveResult printPlanMenuByDishes(dao::Database &db, const PlanMenuPrint &request,
                                     const PrintTarget &target = printTarget());
void fillPlanMenuByProducts(dao::Database &db, wb::Workbook &book, const PlanMenuPrint &request);
wb::SaveResult printPlanMenuByProducts(dao::Database &db, const PlanMenuPrint &request,
                                       const PrintTarget &target = printTarget());

// Any table as shown: its header and cells, numbers as numbers, the bold
// and red cells as the list shows them, a row it heads in a colour of its
// own (a consumer type) bold on grey over the table's width; `subtitle`
// under the title when given.
void fillShownTable(const QAbstractItemModel &model, wb::Workbook &book, const QString &title,
                    const QString &subtitle = {});
// The tablet of the plan-menu `title` as its window shows it, the outputs of
// `consumerType` (named under the title when given); across pages, the days
// over the columns on every page.
wb::SaveResult printPlanMenuTablet(const QAbstractItemModel &tablet, const QString &title,
                                   const QString &consumerType, const PrintTarget &target = printTarget());
// A plan-menu analysis as its window lists it; `subtitle` says what it
// analyses where the title does not (the nutrient of the distribution).
wb::SaveResult printAnalysis(const QAbstractItemModel &list, const QString &title, const QString &subtitle,
                             const PrintTarget &target = printTarget());

}  // namespace reports
