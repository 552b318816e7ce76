/*
 * Builds the day menu as a table whose width depends on the data: first the consumer types that
 * eat from the menu are read and fix the columns, then the dishes are written row by row. A type's
 * place in the list gives both its columns and its entry in the totals. Prices come from a cost
 * engine set to the menu's own date, not to today's. The public print method only makes the file
 * name and hands the fill to runDesignedPrint.
 */
#include "reports/daymenuprint.h"

#include "costing/dishcost.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

namespace reports {

namespace {

const QString kDate = QStringLiteral("dd.MM.yyyy");

// The header is the single row 4, right above the first dish in row 5, so the first and the last
// header row given to setFormPage are the same.
const wb::DefaultTemplateRegistration kTemplate(kDayMenuTemplate, [] {
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(QStringLiteral("Меню"));
    sh.setText(1, 1, QStringLiteral("МЕНЮ"));
    sh.setBold(wb::Range(1, 1), true);
    sh.setFontSize(wb::Range(1, 1), 14);
    sh.setColumnWidth(1, 16);
    sh.setColumnWidth(2, 40);
    sh.setColumnWidth(3, 12, 12);
    wb::setFormPage(sh, wb::PageSetup::Orientation::Portrait, kDayMenuFirstRow - 1, kDayMenuFirstRow - 1);
    return book;
});

// A consumer type of the menu: the id finds its quantities and outputs, the short name goes into
// its column captions.
struct Type {
    int id = 0;
    QString shname;
};

}  // namespace

bool fillDayMenu(dao::Database &db, wb::Workbook &book, int dayMenuId, bool withCosts)
{
    dao::Recordset menu = db.snapshot(
        QStringLiteral("SELECT dm.ddate AS ddate, dm.id_type_menu AS tm, t.tname AS tname FROM day_menu AS dm "
                       "LEFT JOIN type_menu AS t ON t.id = dm.id_type_menu WHERE dm.id = ?"),
        {dayMenuId});
    if (menu.eof()) {
        prompts::warning(QStringLiteral("Меню на день не найдено. Печать невозможна."));
        return false;
    }
    // Only the first ten characters are parsed, the yyyy-MM-dd part, so a time stored after the
    // date does no harm.
    const QDate date = QDate::fromString(menu.value(QStringLiteral("ddate")).toString().left(10), Qt::ISODate);
    wb::Sheet &sh = book.sheet(0);
    sh.setText(1, 1, QStringLiteral("МЕНЮ на ") + date.toString(kDate));
    sh.setText(2, 1, menu.value(QStringLiteral("tname")).toString());

    // The consumer types on allowance that eat from this menu.
    QList<Type> types;
    // DISTINCT is needed because a type has a quantity row for each dish it eats and would
    // otherwise get a set of columns for each. The order by id keeps the columns in the same order
    // from print to print.
    for (dao::Recordset rs = db.snapshot(
             QStringLiteral("SELECT DISTINCT t.id AS id, t.shname AS shname FROM quantity_eating AS q "
                            "JOIN day_menu_point AS p ON p.id = q.id_day_menu_point "
                            "JOIN type_eating AS t ON t.id = q.id_type_eating "
                            "WHERE p.id_day_menu = ? AND q.quantity > 0 AND t.status <> 0 ORDER BY t.id"),
             {dayMenuId});
         !rs.eof(); rs.moveNext())
        types.append({rs.value(QStringLiteral("id")).toInt(), rs.value(QStringLiteral("shname")).toString()});

    const int head = kDayMenuFirstRow - 1;
    putHeader(sh, wb::Range(head, 1), QStringLiteral("Прием пищи"));
    putHeader(sh, wb::Range(head, 2), QStringLiteral("Наименование блюда"));
    // Columns per type. With costs type 1 has its output in column 3 + 2 = 5 and its price in 6;
    // without costs its output is in column 4.
    const int per = withCosts ? 2 : 1;
    for (int t = 0; t < types.size(); ++t) {
        putHeader(sh, wb::Range(head, 3 + per * t), QStringLiteral("Выход, г ") + types[t].shname);
        if (withCosts)
            putHeader(sh, wb::Range(head, 4 + per * t), QStringLiteral("Цена ") + types[t].shname);
    }
    const int last = std::max(2 + per * int(types.size()), 2);
    costing::CostEngine engine(db, costing::currentOptions(), date);
    const int digits = engine.options().roundingDigits;
    QList<double> totals(types.size(), 0.0);
    // previousMeal starts at -1 so that the first dish prints its meal's name. A dish without a
    // meal reads as 0 and opens a block of its own with an empty name.
    int r = kDayMenuFirstRow, previousMeal = -1;
    dao::Recordset dishes = db.snapshot(
        QStringLiteral("SELECT p.id AS pid, p.id_card_recipe AS card, p.id_eating AS meal, e.ename AS ename, "
                       "c.cname AS cname FROM day_menu_point AS p JOIN card_recipes AS c ON c.id = p.id_card_recipe "
                       "LEFT JOIN eating AS e ON e.id = p.id_eating WHERE p.id_day_menu = ? ORDER BY p.id_eating, p.id"),
        {dayMenuId});
    for (; !dishes.eof(); dishes.moveNext(), ++r) {
        const int meal = dishes.value(QStringLiteral("meal")).toInt();
        // The name stands only at the first dish of a meal. This relies on the query's order by
        // id_eating: unsorted dishes would repeat the names.
        if (meal != previousMeal) {
            sh.setText(r, 1, dishes.value(QStringLiteral("ename")).toString());
            sh.setBold(wb::Range(r, 1), true);
            previousMeal = meal;
        }
        const int card = dishes.value(QStringLiteral("card")).toInt();
        sh.setText(r, 2, dishes.value(QStringLiteral("cname")).toString());
        for (int t = 0; t < types.size(); ++t) {
            // The quantity is already tested in the query, so any row found means that the type
            // eats this dish.
            const bool eaten = db.scalar(QStringLiteral("SELECT quantity FROM quantity_eating WHERE id_day_menu_point = ? "
                                                        "AND id_type_eating = ? AND quantity > 0"),
                                         {dishes.value(QStringLiteral("pid")), types[t].id})
                                   .isValid();
            const std::optional<double> output = engine.expander().output1(card, types[t].id);
            // Both are needed: a planned quantity and an output of the dish for the type.
            // Otherwise the cells stay blank and nothing is added to the type's total.
            if (!eaten || !output)
                continue;
            sh.setNumber(r, 3 + per * t, *output);
            if (withCosts) {
                const double price = costing::DishCostAtReceiptPrices(engine, card, *output);
                putMoney(sh, r, 4 + per * t, price, digits);
                // The rounded price is added, so the total agrees with the prices in the cells
                // above it. Two prices of 0.125 at two digits give 0.12 + 0.12 = 0.24, not 0.25.
                totals[t] += dao::roundHalfEven(price, digits);
            }
        }
    }
    // A menu without dishes leaves r at the first row, and there is nothing to frame.
    if (r > kDayMenuFirstRow)
        wb::DrawExcelBorders(sh, wb::Range(kDayMenuFirstRow, 1, r - 1, last));
    // r is now the row right below the last dish, or the first table row when there are no dishes.
    // The types without a priced dish show a total of zero.
    if (withCosts) {
        sh.setText(r, 2, QStringLiteral("Итого"));
        for (int t = 0; t < types.size(); ++t)
            putMoney(sh, r, 4 + per * t, totals[t], digits);
        wb::DrawExcelBorders(sh, wb::Range(r, 1, r, last));
        sh.setBold(wb::Range(r, 1, r, last), true);
    }
    return true;
}

// The date is read apart from the fill because the base name must be ready before runDesignedPrint
// starts. A missing menu is reported by fillDayMenu, and then nothing is saved.
wb::SaveResult printDayMenu(dao::Database &db, int dayMenuId, bool withCosts, const PrintTarget &target)
{
    const QString day = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {dayMenuId}).toString().left(10);
    return runDesignedPrint(kDayMenuTemplate,
                            QStringLiteral("Меню на ") + QDate::fromString(day, Qt::ISODate).toString(kDate) +
                                (withCosts ? QStringLiteral(" с калькуляцией") : QString()),
                            [&](wb::Workbook &book) { return fillDayMenu(db, book, dayMenuId, withCosts); }, target);
}

}  // namespace reports
