// The sample documents of a new database: a day menu with its dishes and
// consumer counts, its menu-requirement, an order, the receipt of that order
// with its stock lots, the expense of the menu, a write-off, two suppliers
// and one line of the vitaminisation journal, all approved and dated today.
//
// The stock never goes negative: every expense and write-off line takes no
// more than its lot still holds. The documents' sums are the sums of their
// lines.
#include "db/internal.h"
#include "db/newdatabase.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "core/codes.h"
#include "core/utils.h"

#include <cmath>

namespace db {

namespace {

// Names and values are gathered in one walk over the map, so the n-th question mark belongs to the
// n-th name. The map sorts by key, so the order in which a caller lists the columns does not
// matter. At least one column is needed, as an empty map gives no valid statement. The new id is
// read at once, before another insert can replace it.
qlonglong insertRow(dao::Database &db, const QString &table, const QVariantMap &values)
{
    QStringList names;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names.append(detail::q(it.key()));
        bound.append(it.value());
    }
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(detail::q(table), names.join(QStringLiteral(", ")),
                        QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               bound);
    return db.lastInsertId();
}

// Rounds to two decimals, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
// Sums are added up unrounded and rounded here only when complete.
double money(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Quantities are kept to three decimals, so that a lot and the lines that
// draw on it compare exactly.
double quantity(double value)
{
    return dao::roundHalfEven(value, 3);
}

// The meal ends up in day_menu_point.id_eating. It is the plan's id_eating where that is set, else
// an id_type_meal.
struct Dish {
    qlonglong card = 0;
    qlonglong meal = 0;
};

// Takes the dishes of the first plan-menu day when the database has a plan, else picks dishes by
// name. The two references are outputs over the caller's defaults: with a plan but no day both
// stay as passed in, and without a plan dayId stays. It is not a pure read, as it may add a row to
// the table eating.
QList<Dish> dishesOfDay(dao::Database &db, int &menuType, qlonglong &dayId)
{
    QList<Dish> dishes;
    if (db.scalar(QStringLiteral("select count(*) from plan_menu")).toLongLong() > 0) {
        dao::Recordset day = db.snapshot(QStringLiteral("select id, id_type_menu from days order by id"));
        if (day.eof())
            return dishes;
        dayId = day.value(QStringLiteral("id")).toLongLong();
        menuType = day.value(QStringLiteral("id_type_menu")).toInt();
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select id_card_recipes, id_eating, id_type_meal from plan_menu where id_day = ? order by id"),
            {dayId});
        for (; !rs.eof(); rs.moveNext()) {
            const qlonglong eating = rs.value(QStringLiteral("id_eating")).toLongLong();
            dishes.append({rs.value(QStringLiteral("id_card_recipes")).toLongLong(),
                           eating != 0 ? eating : rs.value(QStringLiteral("id_type_meal")).toLongLong()});
        }
        return dishes;
    }

    menuType = 1;
    if (db.scalar(QStringLiteral("select count(*) from eating")).toLongLong() == 0)
        insertRow(db, QStringLiteral("eating"),
                  {{QStringLiteral("ename"), QStringLiteral("ОБЕД")}, {QStringLiteral("TIME"), QTime(8, 0)}});
    const int planStatus = db.scalar(QStringLiteral("select status from type_menu order by id")).toInt();
    struct Card {
        qlonglong id;
        QString name;
        qlonglong category;
    };
    QList<Card> cards;
    dao::Recordset rs = db.snapshot(QStringLiteral("select id, cname, id_type_meal from card_recipes order by id"));
    for (; !rs.eof(); rs.moveNext())
        cards.append({rs.value(QStringLiteral("id")).toLongLong(), rs.value(QStringLiteral("cname")).toString().toLower(),
                      rs.value(QStringLiteral("id_type_meal")).toLongLong()});
    // Each word takes the first card by id whose lower-cased name contains it. A word found in no
    // card gives no dish, so the list can be shorter than four, and a card whose name holds two of
    // the words comes twice.
    for (const char *word : {"суп", "каша", "хлеб", "чай"}) {
        const QString w = QString::fromUtf8(word);
        for (const Card &c : cards) {
            if (c.name.contains(w)) {
                // Where the first menu type groups by meals the dish goes to meal 1, otherwise
                // under its own id_type_meal.
                dishes.append({c.id, planStatus == core::grouping::ByMeals ? 1 : c.category});
                break;
            }
        }
    }
    return dishes;
}

// What the sample write-off takes from the first product's lot.
constexpr double writeOffQuantity = 5.0;

// Suppliers first: the receipt names the first one, whose id this returns.
qlonglong writeSuppliers(dao::Database &db)
{
    const qlonglong supplier = insertRow(
        db, QStringLiteral("supplier"),
        {{QStringLiteral("sname"), QStringLiteral("ХБК 5")},
         {QStringLiteral("phone"), QStringLiteral("+7 (000) 000-00-01")},
         {QStringLiteral("contact"), QStringLiteral("Смирнов Алексей Иванович")},
         {QStringLiteral("address"), QStringLiteral("г. Энск, ул. Заводская, д. 5")}});
    insertRow(db, QStringLiteral("supplier"),
              {{QStringLiteral("sname"), QStringLiteral("Овощная база №1")},
               {QStringLiteral("phone"), QStringLiteral("+7 (000) 000-00-02")},
               {QStringLiteral("contact"), QStringLiteral("Кузнецова Ольга Сергеевна")},
               {QStringLiteral("address"), QStringLiteral("г. Энск, ул. Складская, д. 1")},
               {QStringLiteral("director"), QStringLiteral("Волков Сергей Петрович")}});
    return supplier;
}

// The day menu with its dishes and, for each dish, 15 of every consumer type
// of the menu type.
qlonglong writeDayMenu(dao::Database &db, const QDate &today, int menuType, qlonglong planDay, const QList<Dish> &dishes)
{
    // SUM is left out here; writeExpense fills it in once the expense is known. For menu type 1
    // and plan day 4, idd_tm becomes 1*4.
    const qlonglong dayMenu = insertRow(db, QStringLiteral("day_menu"),
                                        {{QStringLiteral("ddate"), today},
                                         {QStringLiteral("status"), true},
                                         {QStringLiteral("id_type_menu"), menuType},
                                         {QStringLiteral("nom"), QStringLiteral("1")},
                                         {QStringLiteral("filtr"), 0},
                                         // the plan-menu day it is made from
                                         {QStringLiteral("idd_tm"), QStringLiteral("%1*%2").arg(menuType).arg(planDay)}});
    QList<qlonglong> consumerTypes;
    {
        // Read in a block of its own, so that the recordset is gone before the inserts begin and
        // one reading serves all dishes.
        dao::Recordset rs = db.snapshot(QStringLiteral("select id from type_eating where id_type_menu = ? order by id"),
                                        {menuType});
        for (; !rs.eof(); rs.moveNext())
            consumerTypes.append(rs.value(0).toLongLong());
    }
    // Four dishes and three consumer types give four lines and twelve quantities. Without consumer
    // types the dish lines are still written, only without quantities.
    for (const Dish &d : dishes) {
        const qlonglong line = insertRow(db, QStringLiteral("day_menu_point"),
                                         {{QStringLiteral("id_card_recipe"), d.card},
                                          {QStringLiteral("id_day_menu"), dayMenu},
                                          {QStringLiteral("id_eating"), d.meal}});
        for (qlonglong type : consumerTypes)
            insertRow(db, QStringLiteral("quantity_eating"),
                      {{QStringLiteral("id_day_menu_point"), line},
                       {QStringLiteral("id_type_eating"), type},
                       {QStringLiteral("quantity"), 15}});
    }
    return dayMenu;
}

// The menu-requirement of the day menu: its lines come from the calculation's
// working copy, which is emptied after.
qlonglong writeRequirement(dao::Database &db, const QDate &today, qlonglong dayMenu, const NewDatabaseServices &services)
{
    // Written before the calculation because MENUTM and the copied lines need its id. STOIM and
    // id_ex are left to writeExpense.
    const qlonglong requirement = insertRow(db, QStringLiteral("MENUTR"),
                                            {{QStringLiteral("date"), today},
                                             {QStringLiteral("status"), true},
                                             {QStringLiteral("date_m"), today},
                                             {QStringLiteral("nom_m"), QStringLiteral("1")}});
    insertRow(db, QStringLiteral("MENUTM"),
              {{QStringLiteral("IDM"), requirement}, {QStringLiteral("ID_day_menu"), dayMenu}, {QStringLiteral("IDSkl"), 0}});
    // The lines copied below are whatever MENUTR_POINT1 holds after this call. If it is empty, as
    // it can be when no callback is set, the requirement gets no lines and orderLines falls back
    // to its fixed quantity.
    if (services.calculateWorkingRequirement) {
        services.calculateWorkingRequirement(db, int(dayMenu));
    }
    // The bound value puts the new requirement's id into every copied line, and ordering by IDMP1
    // keeps the order of the working copy.
    db.execute(QStringLiteral("insert into MENUTR_POINT (id_product, id_type_eating, id_eating, id_card, kol, kolv, "
                              "kolN, kolNv, output, IDM) "
                              "select id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, kolNv, output, ? "
                              "from MENUTR_POINT1 order by IDMP1"),
               {requirement});
    db.execute(QStringLiteral("delete from MENUTR_POINT1"));
    db.execute(QStringLiteral("delete from MENUTR1"));
    db.execute(QStringLiteral("delete from MENUTM1"));
    return requirement;
}

// The type stays a QVariant and goes into the expense line as it was read, so a null is not turned
// into 0.
struct Need {
    QVariant consumerType;
    double quantity;
};

// The quantity covers the sum of the needs and, on the first line, the write-off's share as well.
// A lot of this size can therefore serve all its needs. A line without needs has a fixed amount
// instead.
struct OrderLine {
    qlonglong product, unit;
    double price, quantity;
    QList<Need> needs;
};

// Carried from the order to the receipt, so that both use the same storage, lines and sum. The sum
// is unrounded; each document rounds it when it is written.
struct Order {
    qlonglong storage = 0;
    double sum = 0;
    QList<OrderLine> lines;
};

// Every product of the day's dishes, as much as the menu-requirement needs
// for each consumer type (10 where it names nothing), and for the first
// product the stock that the sample write-off takes.
QList<OrderLine> orderLines(dao::Database &db, qlonglong dayMenu, qlonglong requirement)
{
    QList<OrderLine> lines;
    // All selected columns come from products, so distinct gives one row per product however many
    // dishes use it. Recipe lines with isCard set are left out, a null counting as 0. Ordering by
    // id fixes which product comes first and so carries the write-off's share.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select distinct p.id as pid, p.id_ed_izmer as unit, p.plpris as price "
                       "from day_menu_point d "
                       "join recipes r on r.id_card_recipes = d.id_card_recipe "
                       "join products p on p.id = r.id_product "
                       "where d.id_day_menu = ? and coalesce(r.isCard, 0) = 0 order by p.id"),
        {dayMenu});
    for (; !rs.eof(); rs.moveNext()) {
        OrderLine line{rs.value(QStringLiteral("pid")).toLongLong(), rs.value(QStringLiteral("unit")).toLongLong(),
                       rs.value(QStringLiteral("price")).toDouble(), 0.0, {}};
        dao::Recordset needs = db.snapshot(QStringLiteral("select id_type_eating, sum(kolv) as need from MENUTR_POINT "
                                                          "where IDM = ? and id_product = ? "
                                                          "group by id_type_eating order by id_type_eating"),
                                           {requirement, line.product});
        for (; !needs.eof(); needs.moveNext()) {
            const double need = needs.value(QStringLiteral("need")).toDouble();
            // A sum that is null, zero or negative becomes 10. Each need is rounded before it is
            // added, so the total is made of the very amounts the expense will take.
            line.needs.append({needs.value(QStringLiteral("id_type_eating")), quantity(need > 0 ? need : 10.0)});
            line.quantity += line.needs.last().quantity;
        }
        if (line.needs.isEmpty())
            line.quantity = 10.0;
        // Only the first product passes here, while the list is still empty. Needs of 1.25 and 2
        // give 3.25, and with 5 for the write-off 8.25 is ordered; without needs it is 10 + 5 =
        // 15.
        if (lines.isEmpty())
            line.quantity += writeOffQuantity;
        // Adding decimals in binary can leave a tiny remainder, which this second rounding removes
        // before the amount becomes an order line and a lot.
        line.quantity = quantity(line.quantity);
        lines.append(line);
    }
    return lines;
}

// The order with its lines and its sum, all to the first storage.
Order writeOrder(dao::Database &db, const QDate &today, qlonglong dayMenu, qlonglong requirement)
{
    const qlonglong order = insertRow(db, QStringLiteral("orders"),
                                      {{QStringLiteral("odate"), today},
                                       {QStringLiteral("№docum"), QStringLiteral("1")},
                                       {QStringLiteral("status"), true},
                                       {QStringLiteral("status1"), true}});
    Order result;
    // The minimum over an empty STORAGES is null; coalesce then gives storage 1.
    result.storage = db.scalar(QStringLiteral("select coalesce(min(IDSS), 1) from STORAGES")).toLongLong();
    result.lines = orderLines(db, dayMenu, requirement);
    for (const OrderLine &l : result.lines) {
        insertRow(db, QStringLiteral("order_point"),
                  {{QStringLiteral("id_product"), l.product},
                   {QStringLiteral("id_orders"), order},
                   {QStringLiteral("id_ed_izmer"), l.unit},
                   {QStringLiteral("cost"), l.price},
                   {QStringLiteral("IDSS"), result.storage},
                   {QStringLiteral("quantity"), l.quantity}});
        result.sum += l.quantity * l.price;
    }
    db.execute(QStringLiteral("update orders set SUM = ? where id = ?"), {money(result.sum), order});
    return result;
}

// What is left is tracked in memory only. The storage row keeps the received quantity, while the
// expense and the write-off lower this figure and store lines of their own.
struct Lot {
    qlonglong id;
    double price, left;
    QList<Need> needs;
};

// The receipt of the order: one stock lot per order line, good until
// tomorrow.
QList<Lot> writeReceipt(dao::Database &db, const QDate &today, const QTime &now, qlonglong supplier, const Order &order)
{
    const qlonglong receipt = insertRow(db, QStringLiteral("receipt"),
                                        {{QStringLiteral("№docum"), QStringLiteral("1")},
                                         {QStringLiteral("id_supplier"), supplier},
                                         {QStringLiteral("rdate"), today},
                                         {QStringLiteral("rtime"), QTime(now.hour(), now.minute(), now.second())},
                                         {QStringLiteral("status"), true}});
    QList<Lot> lots;
    for (const OrderLine &l : order.lines) {
        const qlonglong id = insertRow(db, QStringLiteral("storage"),
                                       {{QStringLiteral("id_product"), l.product},
                                        {QStringLiteral("quantity"), l.quantity},
                                        {QStringLiteral("date_realization"), today.addDays(1)},
                                        {QStringLiteral("id_receipt"), receipt},
                                        {QStringLiteral("cost"), l.price},
                                        {QStringLiteral("id_ed_izmer"), l.unit},
                                        {QStringLiteral("status"), false},
                                        {QStringLiteral("IDSS"), order.storage},
                                        {QStringLiteral("rddate"), today}});
        // Lots keep the sequence of the order lines, so the first lot is the one with the
        // write-off's share. Each starts with its whole quantity left.
        lots.append({id, l.price, l.quantity, l.needs});
    }
    db.execute(QStringLiteral("update receipt set SUM = ? where id = ?"), {money(order.sum), receipt});
    return lots;
}

// The expense of the menu: per lot and consumer type what the
// menu-requirement needs, never more than the lot still holds. Its sum is
// also the day menu's and the menu-requirement's.
void writeExpense(dao::Database &db, const QDate &today, qlonglong dayMenu, qlonglong requirement, QList<Lot> &lots)
{
    const qlonglong expense = insertRow(db, QStringLiteral("expence_docum"),
                                        {{QStringLiteral("№docum"), QStringLiteral("1")},
                                         {QStringLiteral("ddate"), today},
                                         {QStringLiteral("status"), true}});
    double expenseSum = 0;
    for (Lot &lot : lots) {
        for (const Need &need : lot.needs) {
            // With 8.25 in the lot and needs of 1.25 and 2 at price 10, the first take leaves 7
            // and the second 5, and the sum is 12.5 + 20 = 32.5. An exhausted lot gives a take of
            // 0, which is skipped so that no empty line is stored.
            const double take = quantity(std::min(need.quantity, lot.left));
            if (take <= 0)
                continue;
            insertRow(db, QStringLiteral("expense"),
                      {{QStringLiteral("id_storage"), lot.id},
                       {QStringLiteral("quantity"), take},
                       {QStringLiteral("id_expence_docum"), expense},
                       {QStringLiteral("id_type_eating"), need.consumerType}});
            // A remainder of 1e-6 or less is binary noise and becomes 0, so that the write-off
            // does not take it for stock.
            lot.left = lot.left - take > 1e-6 ? lot.left - take : 0.0;
            expenseSum += take * lot.price;
        }
    }
    // Rounded once and then written to all three documents, so that their sums agree exactly.
    expenseSum = money(expenseSum);
    db.execute(QStringLiteral("update expence_docum set SUM = ? where id = ?"), {expenseSum, expense});
    db.execute(QStringLiteral("update day_menu set SUM = ? where id = ?"), {expenseSum, dayMenu});
    db.execute(QStringLiteral("update MENUTR set STOIM = ?, id_ex = ? where IDM = ?"), {expenseSum, expense, requirement});
}

// The write-off: from the first lot that still holds something, never more
// than it holds.
void writeWriteOff(dao::Database &db, const QDate &today, QList<Lot> &lots)
{
    // The head is written in any case; when no lot holds anything it stays without lines and gets
    // the sum 0.
    const qlonglong writeOff = insertRow(db, QStringLiteral("spisanie"),
                                         {{QStringLiteral("№docum"), QStringLiteral("1")},
                                          {QStringLiteral("wdate"), today},
                                          {QStringLiteral("status"), true}});
    double writeOffSum = 0;
    for (Lot &lot : lots) {
        // The expense normally leaves the first lot the 5 that orderLines added for this purpose,
        // so that lot is the one used.
        if (lot.left <= 1e-6)
            continue;
        const double take = quantity(std::min(writeOffQuantity, lot.left));
        insertRow(db, QStringLiteral("spisanie_point"),
                  {{QStringLiteral("id_spisanie"), writeOff},
                   {QStringLiteral("id_storage"), lot.id},
                   {QStringLiteral("quantity"), take},
                   {QStringLiteral("why"), QStringLiteral("Истек срок реализации")}});
        lot.left -= take;
        // A plain assignment is enough, as the loop ends after one line. With 5 taken at price 10
        // the sum is 50.
        writeOffSum = take * lot.price;
        break;
    }
    db.execute(QStringLiteral("update spisanie set SUM = ? where id = ?"), {money(writeOffSum), writeOff});
}

// One line of the vitaminisation journal, for the first stewed-fruit drink.
void writeVitaminLine(dao::Database &db, const QDate &today)
{
    // Names are lowered and searched through Qt, which folds Cyrillic case too. When no card
    // matches, nothing is written.
    dao::Recordset rs = db.snapshot(QStringLiteral("select id, cname from card_recipes order by id"));
    for (; !rs.eof(); rs.moveNext()) {
        if (!rs.value(QStringLiteral("cname")).toString().toLower().contains(QStringLiteral("компот")))
            continue;
        QVariant vitamin = db.scalar(QStringLiteral("select id from vitamin where upper(shname) = 'C' order by id"));
        if (vitamin.isNull())
            vitamin = 3;
        insertRow(db, QStringLiteral("vitamin_report"),
                  {{QStringLiteral("id_vitamin"), vitamin},
                   {QStringLiteral("id_cards_recipes"), rs.value(QStringLiteral("id"))},
                   {QStringLiteral("vdate"), today},
                   {QStringLiteral("time1"), QTime(8, 0)},
                   {QStringLiteral("time2"), QTime(8, 30)},
                   {QStringLiteral("quantity_eatings"), 40},
                   {QStringLiteral("quantity_vita"), 0.005},
                   {QStringLiteral("qv"), 0.2}});
        break;
    }
}

// The sequence follows the ids and amounts: the requirement needs the day menu, the order the
// requirement's lines, the receipt the supplier and the order. The expense and the write-off then
// share one list of lots, the write-off drawing on what the expense has left.
void writeDocuments(dao::Database &db, const QDate &today, const QTime &now, const NewDatabaseServices &services)
{
    // These defaults stand when dishesOfDay finds no plan day to report.
    int menuType = 1;
    qlonglong planDay = 1;
    const QList<Dish> dishes = dishesOfDay(db, menuType, planDay);
    const qlonglong supplier = writeSuppliers(db);
    const qlonglong dayMenu = writeDayMenu(db, today, menuType, planDay, dishes);
    const qlonglong requirement = writeRequirement(db, today, dayMenu, services);
    const Order order = writeOrder(db, today, dayMenu, requirement);
    QList<Lot> lots = writeReceipt(db, today, now, supplier, order);
    writeExpense(db, today, dayMenu, requirement, lots);
    writeWriteOff(db, today, lots);
    writeVitaminLine(db, today);
}

}  // namespace

// All documents go into one transaction, the calculation callback's work included. When something
// throws, commit is not reached, and tx is destroyed on the way out of the try block, before the
// message box opens. The date and time come from the caller, so all documents bear the same day
// even if the run passes midnight.
bool WriteSampleDocuments(dao::Database &db, const QDate &today, const QTime &now, const NewDatabaseServices &services)
{
    try {
        dao::Transaction tx(db);
        writeDocuments(db, today, now, services);
        tx.commit();
        return true;
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ")
                         + core::asSentence(QString::number(e.code()) + QLatin1Char(' ') + e.message()));
    } catch (const std::exception &e) {
        prompts::warning(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: 0 ")
                         + core::asSentence(QString::fromUtf8(e.what())));
    }
    return false;
}

}  // namespace db
