/*
 * Turns chosen plan days into a stored day menu, and a supplier order into a receipt with its
 * stock rows. Both writers open a transaction first and commit after their last statement, so the
 * header row and its detail rows are committed together. While filling a menu, the code gathers
 * reasons for empty plan days and names of skipped dishes, in the list form that the message
 * builders turn into Russian text. Dates and times come in as parameters and are not read from the
 * clock here.
 */
#include "listcommands/documentsfromplan.h"

#include "core/catalogue.h"
#include "core/numbering.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"

namespace listcommands {

// Joins the pairs as typeMenuId*dayId with slashes between them: {2,7} and {3,4} give "2*7/3*4".
// Ids are not checked here, and an empty list gives an empty string.
QString planDaysTitle(const ChosenPlanDays &days)
{
    QStringList pairs;
    for (const PlanDayChoice &d : days)
        pairs << QString::number(d.typeMenuId) + QLatin1Char('*') + QString::number(d.dayId);
    return pairs.join(QLatin1Char('/'));
}

DayMenuFill fillDayMenuFromPlan(dao::Database &db, const ChosenPlanDays &days, const QDate &today)
{
    DayMenuFill fill;
    QStringList title;
    dao::Transaction tx(db);
    for (const PlanDayChoice &pair : days) {
        // Pairs without positive ids are dropped before anything is written, so they appear
        // neither in the title nor among the empty pairs. If no pair passes, no day_menu row is
        // inserted.
        if (pair.typeMenuId <= 0 || pair.dayId <= 0)
            continue;
        title << planDaysTitle({pair});
        // The first usable pair creates the single day_menu row and fixes its id_type_menu. Later
        // pairs add their dishes to that same row and only rewrite idd_tm with the longer title,
        // for example "2*7" and then "2*7/3*4".
        if (fill.dayMenuId == 0) {
            db.execute(QStringLiteral("INSERT INTO day_menu (ddate, id_type_menu, sum, nom, idd_tm) VALUES (?, ?, 0, ?, ?)"),
                       {today, pair.typeMenuId, core::NextDayMenuNumber(db, today), title.join(QLatin1Char('/'))});
            fill.dayMenuId = static_cast<int>(db.lastInsertId());
        } else {
            db.execute(QStringLiteral("UPDATE day_menu SET idd_tm = ? WHERE id = ?"),
                       {title.join(QLatin1Char('/')), fill.dayMenuId});
        }
        // Status 1 on the menu type groups dishes by id_type_meal instead of id_eating. The chosen
        // value is stored in day_menu_point.id_eating either way, so that column's meaning depends
        // on the menu type.
        const bool byCategory = db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?"), {pair.typeMenuId})
                                    .toInt() == 1;
        // consumerRows runs across all pairs, so this snapshot is what shows whether the current
        // pair added anything.
        const int rowsBefore = fill.consumerRows;
        int planned = 0;
        QList<int> consumerTypes;
        for (dao::Recordset t = db.snapshot(QStringLiteral("SELECT id FROM type_eating WHERE status = -1 AND id_type_menu = ? "
                                                           "ORDER BY id"),
                                            {pair.typeMenuId});
             !t.eof(); t.moveNext())
            consumerTypes << t.value(0).toInt();
        dao::Recordset plan = db.snapshot(QStringLiteral("SELECT id_card_recipes, id_eating, id_type_meal FROM plan_menu "
                                                         "WHERE id_day = ? ORDER BY id_eating, id"),
                                          {pair.dayId});
        for (; !plan.eof(); plan.moveNext()) {
            // Counted before the skip below, so that a plan day with no dishes can be told apart
            // from one whose dishes were all left out.
            ++planned;
            const int card = plan.value(0).toInt();
            const int group = byCategory ? plan.value(2).toInt() : plan.value(1).toInt();
            // Accepts outputs for any eating type of this menu with a non-zero status, which is
            // wider than the status -1 types that receive quantity rows.
            const bool hasOutput =
                db.scalar(QStringLiteral("SELECT count(*) FROM output WHERE id_card_recipe = ? AND id_type_eating IN "
                                         "(SELECT id FROM type_eating WHERE status <> 0 AND id_type_menu = ?)"),
                          {card, pair.typeMenuId})
                    .toInt() > 0;
            const bool hasRecipe =
                db.scalar(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = ?"), {card}).toInt() > 0;
            // A dish needs both an output and a recipe row to enter the menu. Otherwise its name,
            // if it has one, is kept for the caller, and a dish planned twice is named twice.
            if (!hasOutput || !hasRecipe) {
                const QString name =
                    db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {card}).toString();
                if (!name.isEmpty())
                    fill.skippedDishes << name;
                continue;
            }
            // Looks for an existing line with the same dish and group in this day menu, which may
            // also come from an earlier pair, and reuses it instead of inserting a second one.
            QVariant line = db.scalar(QStringLiteral("SELECT id FROM day_menu_point WHERE id_day_menu = ? AND "
                                                     "id_card_recipe = ? AND id_eating = ? ORDER BY id LIMIT 1"),
                                      {fill.dayMenuId, card, group});
            if (line.isNull() || !line.isValid()) {
                db.execute(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_eating, id_day_menu) VALUES (?, ?, ?)"),
                           {card, group, fill.dayMenuId});
                line = db.lastInsertId();
            }
            // A dish listed twice in a meal gets its consumers once.
            for (int type : consumerTypes) {
                db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                          "SELECT ?, ?, 0 WHERE NOT EXISTS (SELECT 1 FROM quantity_eating "
                                          "WHERE id_day_menu_point = ? AND id_type_eating = ?)"),
                           {line, type, line, type});
                // Adds only rows really inserted: a consumer type already present on the line
                // contributes 0.
                fill.consumerRows += int(db.changes());
            }
        }
        // No new quantity rows means the pair gets a reason, checked from the most specific cause
        // down. The last branch covers dishes that were all skipped as well as dishes whose
        // consumer rows an earlier pair had already created. With no consumer types,
        // day_menu_point lines may still have been written.
        if (fill.consumerRows == rowsBefore) {
            const QString menu = db.scalar(QStringLiteral("SELECT tname FROM type_menu WHERE id = ?"), {pair.typeMenuId}).toString();
            const QString day = db.scalar(QStringLiteral("SELECT dname FROM days WHERE id = ?"), {pair.dayId}).toString();
            if (planned == 0)
                fill.emptyPairs << QStringLiteral("в плановом дне \"%1\" плана-меню \"%2\" нет блюд").arg(day, menu);
            else if (consumerTypes.isEmpty())
                fill.emptyPairs << QStringLiteral("у плана-меню \"%1\" нет типов довольствующихся, стоящих на довольствии")
                                       .arg(menu);
            else
                fill.emptyPairs << QStringLiteral("блюда планового дня \"%1\" плана-меню \"%2\" не добавлены").arg(day, menu);
        }
    }
    tx.commit();
    return fill;
}

QString emptyDayMenuMessage(const QString &number, const QStringList &reasons)
{
    // Only the first literal goes through arg(), so a percent sign inside a reason is left as it
    // is.
    return QStringLiteral("Меню на день №%1 создано без строк: ").arg(number) + reasons.join(QStringLiteral("; "))
           + QStringLiteral(". Добавьте блюда кнопкой \"Добавить\" или заполните плановые дни.");
}

QString skippedDishesMessage(const QStringList &names)
{
    QString list;
    for (const QString &n : names)
        list += QStringLiteral(",\"") + n + QLatin1Char('"');
    // Every name was added with a comma in front, so the first one is cut off; on an empty list
    // this does nothing.
    list.remove(0, 1);
    if (list.size() > 800)
        list = list.right(800) + QStringLiteral("...");
    // Picks the Russian singular or plural endings: one name gives "Блюдо ... не добавлено", any
    // other count "Блюда ... не добавлены".
    const bool one = names.size() == 1;
    return (one ? QStringLiteral("Блюдо ") : QStringLiteral("Блюда ")) + list + QStringLiteral(" не добавлен") +
           (one ? QStringLiteral("о") : QStringLiteral("ы")) +
           QStringLiteral(", так как нет данных о выходах и рецептур") + (one ? QStringLiteral("е") : QStringLiteral("ах")) +
           QLatin1Char('.');
}

QDate useByDate(dao::Database &db, int productId, const QDate &today)
{
    const QVariant unit = db.scalar(QStringLiteral("SELECT time_period FROM products WHERE id = ?"), {productId});
    const int u = unit.toInt();
    // Only units 1 to 5 lead to a computed date. An unknown product, a null unit or one out of
    // range yields an invalid QDate, which callers must test for.
    if (!unit.isValid() || unit.isNull() || u < 1 || u > 5)
        return {};
    return costing::ExpiryDate(db, productId, today);
}

int writeReceiptFromOrder(dao::Database &db, int orderId, const QDate &today, const QTime &now, bool markDelivered)
{
    dao::Transaction tx(db);
    dao::Recordset order = db.snapshot(QStringLiteral("SELECT sum, id_supplier FROM orders WHERE id = ?"), {orderId});
    // Checked before the first insert, so an unknown order throws without a receipt having been
    // written.
    if (order.eof())
        throw dao::Error(QStringLiteral("Заказ не найден."));
    // The sum is copied from the order as stored, not added up from its lines.
    db.execute(QStringLiteral("INSERT INTO receipt (rdate, rtime, sum, id_supplier, \"№docum\", status) VALUES (?, ?, ?, ?, ?, -1)"),
               {today, now.toString(QStringLiteral("HH:mm:ss")), order.value(0), order.value(1),
                core::NextDocumentNumber(db, core::kind::Receipts, today)});
    // Must be read before the storage inserts below, which would replace the last inserted id.
    const int receipt = static_cast<int>(db.lastInsertId());
    dao::Recordset lines = db.snapshot(QStringLiteral("SELECT id_product, quantity, idss, cost, id_ed_izmer FROM order_point "
                                                      "WHERE id_orders = ? ORDER BY id"),
                                       {orderId});
    for (; !lines.eof(); lines.moveNext()) {
        const int product = lines.value(0).toInt();
        const QDate useBy = useByDate(db, product, today);
        // Each order line becomes one storage row tied to the new receipt. A product without a
        // valid use-by date gets NULL in date_realization. An order without lines still produces a
        // receipt, just with no storage rows.
        db.execute(QStringLiteral("INSERT INTO storage (id_product, quantity, id_receipt, idss, date_realization, cost, "
                                  "id_ed_izmer, status) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                   {lines.value(0), lines.value(1), receipt, lines.value(2), useBy.isValid() ? QVariant(useBy) : QVariant(),
                    lines.value(3), lines.value(4)});
    }
    // Runs inside the same transaction, so the order's new status is committed along with the
    // receipt.
    if (markDelivered)
        db.execute(QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ?"), {orderId});
    tx.commit();
    return receipt;
}

}  // namespace listcommands
