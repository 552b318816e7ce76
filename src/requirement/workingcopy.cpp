/*
 * Builds a working copy of a menu-requirement in MENUTR1, MENUTM1 and MENUTR_POINT1 and writes it
 * back to the saved tables MENUTR, MENUTM and MENUTR_POINT. A copy is either loaded from a saved
 * menu-requirement or calculated from the dishes of the day menu; both ways insert the header and
 * link first, because the lines carry the new IDM1. Saving runs in the order header, statuses,
 * link, summed lines, day menu status. The in-place save leaves the working tables alone and
 * shares the link and line writers with the ordinary save. Loading, calculating, saving and
 * deleting each run in one transaction.
 */
#include "requirement/workingcopy.h"

#include "requirement/statusrules.h"

#include "core/mainwindow.h"
#include "core/rounding.h"
#include "costing/cardexpansion.h"
#include "costing/seasonal.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QVariant>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace requirement {

namespace {

int nextSequence(dao::Database &db)
{
    // An empty table gives 0 + 1 = 1, and a highest nk of 7 gives 8. The number follows the rows
    // present now, so it can come round again once the row with the highest nk is deleted.
    return db.scalar(QStringLiteral("SELECT coalesce(max(nk), 0) + 1 FROM MENUTR1")).toInt();
}

// A new working header and link; returns its IDM1.
int addWorkingHeader(dao::Database &db, const QVariantMap &header, int dayMenuId, int storageId)
{
    // Keys absent from the map read as invalid QVariants and are stored as NULL. Callers use this
    // for a menu-requirement that was not found and for a day menu without a row.
    db.execute(QStringLiteral("INSERT INTO MENUTR1 (date, stoim, status, id_ex, date_m, nom_m, nk) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {header.value("date"), header.value("stoim"), header.value("status"), header.value("id_ex"),
                header.value("date_m"), header.value("nom_m"), nextSequence(db)});
    // Read before the MENUTM1 insert, which is an insert of its own and could replace the last id.
    const int workId = int(db.lastInsertId());
    db.execute(QStringLiteral("INSERT INTO MENUTM1 (IDM1, ID_day_menu, IDSkl) VALUES (?, ?, ?)"),
               {workId, dayMenuId, storageId});
    return workId;
}

// Leaves productIds empty; the callers fill it once they know which products their lines use. A
// null date becomes an invalid QDate.
costing::StockFilter stockFilter(const QVariant &date, int storageId, int excluded)
{
    costing::StockFilter f;
    f.date = date.toDate();
    f.storageId = storageId;
    f.excludedExpenseId = excluded;
    return f;
}

// A Yes/No field as it reads back (a bool, or -1 / 0 from an expression).
bool yes(const QVariant &v)
{
    return core::flagValue(v, false);
}

// NULL counts as 0, so a missing quantity adds nothing to a sum and a missing factor or rule can
// be tested with a plain comparison.
double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : dao::numberValue(v);
}

// The storage of a saved menu-requirement goes on its first link to a day
// menu; without one, a link to `dayMenu()` is made.
void writeLink(dao::Database &db, int id, int storageId, const std::function<QVariant()> &dayMenu)
{
    // A negative storage id is stored as 0, the value that stands for every storage.
    const int storage = std::max(0, storageId);
    // min() returns one row even when nothing matches, with NULL in it, so a null result means the
    // menu-requirement has no link yet. With several links the lowest IDTM is the one updated.
    // dayMenu() is called only in the insert branch, so a caller can put a query in it at no cost
    // to the usual update.
    const QVariant link = db.scalar(QStringLiteral("SELECT min(IDTM) FROM MENUTM WHERE IDM = ?"), {id});
    if (link.isNull())
        db.execute(QStringLiteral("INSERT INTO MENUTM (IDM, ID_day_menu, IDSkl) VALUES (?, ?, ?)"),
                   {id, dayMenu(), storage});
    else
        db.execute(QStringLiteral("UPDATE MENUTM SET IDSkl = ? WHERE IDTM = ?"), {storage, link});
}

// Writes these lines (id_product, id_type_eating, id_eating, id_card, kol,
// kolv, kolN, kolNv, output) as the saved lines of menu-requirement `id`:
// lines of one key (product, consumer type, dish, and the meal under grouping
// by meals) become one line with their sums. Saved lines that stay the same
// are not written again; when the lines read are the menu-requirement's own
// saved lines (`ownLines`) and summing changes none of them (no two share a
// key, each quantity is a number, no meal is dropped), nothing is written.
void writeSavedLines(dao::Database &db, int id, int menuGrouping, dao::Recordset &lines, bool ownLines = false)
{
    auto isNumber = [](const QVariant &v) {
        const int type = v.typeId();
        return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
    };
    // Starts true just for a caller passing its own saved lines and can only fall to false in the
    // loop. With no lines at all it stays true, and the function returns without writing.
    bool asStored = ownLines;
    // Product, type, meal, dish and output come from the first line of the key; the four
    // quantities are added up over the lines that share it.
    struct Sum {
        QVariant product, type, meal, card, output;
        double kol = 0, kolv = 0, kolN = 0, kolNv = 0;
    };
    std::vector<Sum> sums;
    // Maps a key to its position in sums, so the saved lines keep the order in which their keys
    // first appeared. The last bool tells a NULL meal from meal 0, since toLongLong() gives 0 for
    // both.
    std::map<std::tuple<qlonglong, qlonglong, qlonglong, qlonglong, bool>, size_t> index;
    // Columns are read by position: 0 product, 1 consumer type, 2 meal, 3 dish, 4 kol, 5 kolv, 6
    // kolN, 7 kolNv, 8 output. Both callers' SELECT lists must keep this order; the one in
    // loadWorkingRequirement differs, with output at 6.
    for (; !lines.eof(); lines.moveNext()) {
        const QVariant meal = menuGrouping == core::grouping::ByMeals ? lines.value(2) : QVariant();
        const auto key = std::make_tuple(lines.value(0).toLongLong(), lines.value(1).toLongLong(),
                                         lines.value(3).toLongLong(), meal.toLongLong(), meal.isNull());
        auto it = index.find(key);
        // Has to run before the key is emplaced below, as a key already present is what reveals a
        // second line. A NULL quantity also clears the flag, because summing turns it into 0 and
        // the stored line would change.
        if (asStored)
            asStored = it == index.end() && (meal.isNull() == lines.value(2).isNull()) && isNumber(lines.value(4))
                       && isNumber(lines.value(5)) && isNumber(lines.value(6)) && isNumber(lines.value(7));
        if (it == index.end()) {
            it = index.emplace(key, sums.size()).first;
            Sum s;
            s.product = lines.value(0);
            s.type = lines.value(1);
            s.meal = meal;
            s.card = lines.value(3);
            s.output = lines.value(8);
            sums.push_back(s);
        }
        Sum &s = sums[it->second];
        // Two lines of one key with kolv 1.5 and 2.5 give one saved line with kolv 4. The
        // per-portion columns kol and kolN are added in the same way.
        s.kol += number(lines.value(4));
        s.kolv += number(lines.value(5));
        s.kolN += number(lines.value(6));
        s.kolNv += number(lines.value(7));
    }
    if (asStored)
        return;
    std::vector<QVariantList> saved;
    saved.reserve(sums.size());
    for (const Sum &s : sums)
        saved.push_back({s.product, s.type, s.meal, s.card, s.kol, s.kolv, s.kolN, s.kolNv, s.output, id});
    dao::replaceRows(db, QStringLiteral("MENUTR_POINT"), QStringLiteral("IDMP"), QStringLiteral("IDM"), id,
                     {QStringLiteral("id_product"), QStringLiteral("id_type_eating"), QStringLiteral("id_eating"),
                      QStringLiteral("id_card"), QStringLiteral("kol"), QStringLiteral("kolv"),
                      QStringLiteral("kolN"), QStringLiteral("kolNv"), QStringLiteral("output"), QStringLiteral("IDM")},
                     saved);
}

}  // namespace

// The stored rule is one more than the number of digits: 1 gives 0 digits, 4 gives 3. NULL, 0 and
// negative rules give the fallback.
int quantityDigits(const QVariant &ruleOkr, int fallback)
{
    const int rule = int(number(ruleOkr));
    return rule >= 1 ? rule - 1 : fallback;
}

// The expense document of the day menu's approved menu-requirement (status -1), the lowest IDM
// winning when there are several. -1 means there is none to leave out of the stock.
int excludedExpenseOf(dao::Database &db, int dayMenuId)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT t.id_ex FROM MENUTR AS t JOIN MENUTM AS m ON m.IDM = t.IDM "
                                                 "WHERE m.ID_day_menu = ? AND t.status = -1 AND t.id_ex IS NOT NULL "
                                                 "ORDER BY t.IDM LIMIT 1"),
                                  {dayMenuId});
    return id.isNull() ? -1 : id.toInt();
}

// Copies a saved menu-requirement into new working rows. If requirementId is not linked to this
// day menu, the result is still a valid working copy, with the day's date in its header but no
// lines. Without withStock the ost column is filled with 0.
WorkingCopy loadWorkingRequirement(dao::Database &db, int dayMenuId, int requirementId, bool withStock)
{
    core::setStatusText(QStringLiteral("Идет заполнение меню-требования..."));  // stays when the copy is made
    dao::Transaction tx(db);
    WorkingCopy copy;
    const QVariant day = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {dayMenuId});
    // The grouping code comes from the type of the day menu. A day menu without a type gives NULL,
    // which toInt() turns into 0.
    copy.menuGrouping = db.scalar(QStringLiteral("SELECT t.status FROM day_menu AS d JOIN type_menu AS t "
                                                 "ON t.id = d.id_type_menu WHERE d.id = ?"),
                                  {dayMenuId})
                            .toInt();
    QVariantMap header{{"date", day}, {"date_m", day}};
    // The join makes the link to the day menu part of the condition, so an id belonging to another
    // day menu counts as not found.
    dao::Recordset saved = db.snapshot(QStringLiteral("SELECT t.STOIM, t.status, t.id_ex, t.nom_m, m.IDSkl "
                                                      "FROM MENUTR AS t JOIN MENUTM AS m ON m.IDM = t.IDM "
                                                      "WHERE m.ID_day_menu = ? AND t.IDM = ?"),
                                       {dayMenuId, requirementId});
    const bool found = !saved.eof();
    if (found) {
        header.insert("stoim", saved.value(0));
        header.insert("status", saved.value(1));
        header.insert("id_ex", saved.value(2));
        header.insert("nom_m", saved.value(3));
        copy.storageId = saved.value(4).isNull() ? 0 : saved.value(4).toInt();
    }
    // Comes after the saved header is read, since the new link needs its storage, and before the
    // lines, which need the new id.
    copy.workId = addWorkingHeader(db, header, dayMenuId, copy.storageId);
    copy.excludedExpenseId = excludedExpenseOf(db, dayMenuId);
    if (found) {
        QHash<int, double> stock;
        if (withStock) {
            costing::StockFilter filter = stockFilter(day, copy.storageId, copy.excludedExpenseId);
            dao::Recordset products = db.snapshot(
                QStringLiteral("SELECT DISTINCT id_product FROM MENUTR_POINT WHERE IDM = ?"), {requirementId});
            for (; !products.eof(); products.moveNext())
                filter.productIds << products.value(0).toInt();
            // With no products the stock is not read and the map stays empty.
            if (!filter.productIds.isEmpty())
                stock = costing::productStock(db, filter, costing::GramRounding::WholeGrams);
        }
        // Reading in IDMP order inserts the working lines in the order of the saved ones, which
        // the later save reads back by IDMP1.
        dao::Recordset lines = db.snapshot(QStringLiteral("SELECT id_product, id_type_eating, id_eating, id_card, kol, "
                                                          "kolv, output, kolN, kolNv FROM MENUTR_POINT WHERE IDM = ? "
                                                          "ORDER BY IDMP"),
                                           {requirementId});
        std::vector<QVariantList> rows;
        for (; !lines.eof(); lines.moveNext()) {
            const int productId = lines.value(0).toInt();
            // kolN and kolNv change from NULL to 0, while the other fields pass through as stored.
            // The values must match the column list of insertRows below, where output stands
            // before kolN. A product absent from the stock map gets 0.
            rows.push_back({lines.value(0), lines.value(1), lines.value(2), lines.value(3), lines.value(4), lines.value(5),
                            lines.value(6), number(lines.value(7)), number(lines.value(8)), copy.workId,
                            stock.value(productId, 0.0)});
        }
        dao::insertRows(db, QStringLiteral("MENUTR_POINT1"),
                        {QStringLiteral("id_product"), QStringLiteral("id_type_eating"), QStringLiteral("id_eating"),
                         QStringLiteral("id_card"), QStringLiteral("kol"), QStringLiteral("kolv"),
                         QStringLiteral("output"), QStringLiteral("kolN"), QStringLiteral("kolNv"),
                         QStringLiteral("IDM1"), QStringLiteral("ost")},
                        rows);
    }
    tx.commit();
    return copy;
}

// Removes the header, links and lines that share this IDM1. The saved tables are not touched, and
// an unknown workId deletes nothing.
void deleteWorkingRequirement(dao::Database &db, int workId)
{
    dao::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM MENUTR1 WHERE IDM1 = ?"), {workId});
    db.execute(QStringLiteral("DELETE FROM MENUTM1 WHERE IDM1 = ?"), {workId});
    db.execute(QStringLiteral("DELETE FROM MENUTR_POINT1 WHERE IDM1 = ?"), {workId});
    tx.commit();
}

// Calculates working lines from the dishes and consumer counts of the day menu, without looking at
// saved lines. Quantities are worked out first and collected in memory, because the stock is read
// in one go for the products found; the lines are inserted last. Progress goes to the status
// callback, or to the main window's status bar when none is given.
WorkingCopy calculateWorkingRequirement(dao::Database &db, int dayMenuId, const core::ProgramOptions &options,
                                        const std::function<void(const QString &)> &status)
{
    const QString busy = QStringLiteral("Идет расчет данных для меню-требования...");
    const QString wait = QStringLiteral("Идет расчет данных для меню-требования... Подождите...");
    auto say = [&](const QString &text) {
        if (status)
            status(text);
        else
            core::setStatusText(text);
    };
    dao::Transaction tx(db);
    say(busy);
    WorkingCopy copy;
    dao::Recordset menu = db.snapshot(QStringLiteral("SELECT d.ddate, d.SUM, d.nom, t.status FROM day_menu AS d "
                                                     "LEFT JOIN type_menu AS t ON t.id = d.id_type_menu WHERE d.id = ?"),
                                      {dayMenuId});
    // A calculated copy starts as a draft with no expense document, shown by the two zeros.
    QVariantMap header{{"status", 0}, {"id_ex", 0}};
    QVariant day;
    if (!menu.eof()) {
        day = menu.value(0);
        header.insert("date", day);
        header.insert("date_m", day);
        header.insert("stoim", menu.value(1));
        header.insert("nom_m", menu.value(2));
        copy.menuGrouping = menu.value(3).toInt();
    }
    // Storage 0 goes into the link, and the stock below is likewise read with storage 0, so a
    // calculated copy is not tied to one storage.
    copy.workId = addWorkingHeader(db, header, dayMenuId, 0);
    say(wait);
    copy.excludedExpenseId = excludedExpenseOf(db, dayMenuId);
    const QDate date = day.toDate();

    struct ProductInfo {
        QString name;
        int digits = 3;
        double koef = 1.0;
    };
    // Kept across dishes, so a product used in several of them is read from the database once per
    // calculation.
    QHash<int, ProductInfo> products;
    auto readProduct = [&](int id) {
        if (products.contains(id))
            return;
        // A product the card names but the book no longer has keeps its
        // line, counted in grams with 3 digits.
        ProductInfo info;
        dao::Recordset p = db.snapshot(QStringLiteral("SELECT p.pname, p.rule_okr, e.koef FROM products AS p "
                                                      "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id = ?"),
                                       {id});
        if (!p.eof()) {
            info.name = p.value(0).toString();
            info.digits = quantityDigits(p.value(1), 3);
            // The unit's factor as it stands; a unit without one counts as grams.
            const double k = number(p.value(2));
            info.koef = k > 0 ? k : 1.0;
        }
        products.insert(id, info);
    };

    costing::CardExpander expander(db);
    costing::SeasonalLosses seasons(db);
    // A row is one dish of the menu for one consumer type; counts of 0 or NULL drop out here. The
    // order by menu point sets the order of the working lines.
    dao::Recordset dishes = db.snapshot(QStringLiteral("SELECT p.id_card_recipe, p.id_eating, q.id_type_eating, "
                                                       "q.quantity FROM day_menu_point AS p JOIN quantity_eating AS q "
                                                       "ON q.id_day_menu_point = p.id WHERE p.id_day_menu = ? "
                                                       "AND q.quantity > 0 ORDER BY p.id, q.id"),
                                        {dayMenuId});
    const int whole = options.roundingDigits;
    struct Row {
        int productId;
        int digits;
        QVariantList values;
    };
    std::vector<Row> rows;
    int dishRow = 0;
    for (; !dishes.eof(); dishes.moveNext(), ++dishRow) {
        say(dishRow % 2 == 0 ? wait : busy);
        const int card = dishes.value(0).toInt();
        // Outside grouping by meals the meal is left NULL, which lets the save merge equal dishes
        // from different meals into one line.
        const QVariant meal = copy.menuGrouping == core::grouping::ByMeals ? dishes.value(1) : QVariant();
        const int type = dishes.value(2).toInt();
        const double consumers = number(dishes.value(3));
        const std::optional<double> output1 = expander.output1(card, type);
        // The fraction is cut off, not rounded: 180.7 is stored as 180. A card without an output
        // gives 0.
        const int output = output1 ? int(*output1) : 0;

        // The card's products for one portion, nested cards added in, in
        // product-name order.
        std::vector<std::pair<int, std::pair<double, double>>> grams;
        // Position of a product in grams. A product reached through both the card and a nested
        // card is added to its first entry, so 20 g and 5 g become one 25 g line.
        QHash<int, size_t> at;
        for (const costing::ExpandedLine &l : expander.expandForType(card, type)) {
            readProduct(l.productId);
            auto it = at.find(l.productId);
            if (it == at.end()) {
                it = at.insert(l.productId, grams.size());
                grams.push_back({l.productId, {0.0, 0.0}});
            }
            grams[*it].second.first += l.gross;
            grams[*it].second.second += l.net;
        }
        // The comparison looks names up in products, which readProduct has filled for each entry
        // by now. Being stable, the sort keeps products of equal name, including those with an
        // empty one, in card order.
        std::stable_sort(grams.begin(), grams.end(), [&](const auto &a, const auto &b) {
            return dao::compareText(products.value(a.first).name, products.value(b.first).name) < 0;
        });
        for (const auto &[productId, gn] : grams) {
            const ProductInfo &p = products[productId];
            const int d = p.digits;
            // The seasonal correction changes the gross amount alone; the net amount stays as the
            // card gives it.
            const double g = options.seasonal ? seasons.brutto(date, productId, gn.first) : gn.first;
            const double n = gn.second;
            // kol and kolN hold grams per portion, kolv and kolNv the amount for the consumers in
            // the product's unit. 50 g for 120 consumers with a factor of 1000 gives 50 * 120 /
            // 1000 = 6. The totals start from the unrounded grams, so the rounding of a portion is
            // not multiplied by the number of consumers.
            rows.push_back({productId, d,
                            QVariantList{productId, type, meal, card, core::RoundAmount(g, d, whole),
                                         core::RoundAmount(n, d, whole), core::RoundAmount(g * consumers / p.koef, d, whole),
                                         core::RoundAmount(n * consumers / p.koef, d, whole), output, copy.workId}});
        }
    }
    // The stock of the products needed, read once they are known.
    costing::StockFilter filter = stockFilter(day, 0, copy.excludedExpenseId);
    QSet<int> needed;
    for (const Row &row : rows)
        needed.insert(row.productId);
    filter.productIds = needed.values();
    // Read without gram rounding, because the figure is rounded below to the digits of its own
    // product. Loading a saved copy asks for whole grams instead.
    const QHash<int, double> stock = filter.productIds.isEmpty()
        ? QHash<int, double>()
        : costing::productStock(db, filter, costing::GramRounding::None);
    std::vector<QVariantList> lines;
    lines.reserve(rows.size());
    for (Row &row : rows) {
        // Appends ost as the eleventh value, matching the last column of the insert. A product
        // used in several lines shows its full stock in each, not a share of it.
        row.values << core::roundDecimal(stock.value(row.productId, 0.0), row.digits);
        lines.push_back(std::move(row.values));
    }
    // The order here is kol, kolN, kolv, kolNv, unlike the load, and follows the order in which
    // the row values were built.
    dao::insertRows(db, QStringLiteral("MENUTR_POINT1"),
                    {QStringLiteral("id_product"), QStringLiteral("id_type_eating"), QStringLiteral("id_eating"),
                     QStringLiteral("id_card"), QStringLiteral("kol"), QStringLiteral("kolN"),
                     QStringLiteral("kolv"), QStringLiteral("kolNv"), QStringLiteral("output"),
                     QStringLiteral("IDM1"), QStringLiteral("ost")},
                    lines);
    say(busy);
    tx.commit();
    return copy;
}

// Writes a working copy to the saved tables and returns the IDM, which is new when none was there
// to update. With keepStatus the statuses of the menu-requirement, its expense document and the
// day menu are left as they are, and a new row gets a NULL status. The working rows remain;
// deleting them is a separate call.
int saveWorkingRequirement(dao::Database &db, const SaveRequest &r, const core::ProgramOptions &options)
{
    dao::Transaction tx(db);
    const int status = r.approve ? -1 : 0;
    dao::Recordset work = db.snapshot(QStringLiteral("SELECT date, id_ex, nom_m, date_m FROM MENUTR1 WHERE IDM1 = ?"),
                                      {r.workId});
    // If the working header is gone, these are NULL and are written as such to the saved row.
    const QVariant wDate = work.eof() ? QVariant() : work.value(0);
    const QVariant wExpense = work.eof() ? QVariant() : work.value(1);
    const QVariant wNumber = work.eof() ? QVariant() : work.value(2);
    const QVariant wMenuDate = work.eof() ? QVariant() : work.value(3);

    int id = r.requirementId;
    // The id must also be linked to this day menu. A requirementId of 0, or one linked to a
    // different day menu, leads to a new row and leaves the other menu-requirement unchanged.
    const bool exists =
        id != 0 && db.scalar(QStringLiteral("SELECT count(*) FROM MENUTR AS t JOIN MENUTM AS m ON m.IDM = t.IDM "
                                            "WHERE t.IDM = ? AND m.ID_day_menu = ?"),
                             {id, r.dayMenuId})
                           .toInt() > 0;
    if (exists) {
        // The date column keeps its first value on an update; it is written by the insert alone.
        db.execute(QStringLiteral("UPDATE MENUTR SET STOIM = ?, id_ex = ?, nom_m = ?, date_m = ? WHERE IDM = ?"),
                   {r.total, wExpense, wNumber, wMenuDate, id});
        if (!r.keepStatus)
            db.execute(QStringLiteral("UPDATE MENUTR SET status = ? WHERE IDM = ?"), {status, id});
    } else {
        db.execute(QStringLiteral("INSERT INTO MENUTR (date, id_ex, nom_m, date_m, STOIM, status) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {wDate, wExpense, wNumber, wMenuDate, r.total, r.keepStatus ? QVariant() : QVariant(status)});
        id = int(db.lastInsertId());
    }
    // Read back from the row after the write, so the branch below follows what is stored.
    const bool approved = yes(db.scalar(QStringLiteral("SELECT status FROM MENUTR WHERE IDM = ?"), {id}));

    if (!r.keepStatus) {
        if (approved) {
            // The only approved menu-requirement of its day menu.
            draftOtherRequirements(db, r.dayMenuId, id);
        } else if (!wExpense.isNull() && wExpense.toInt() != 0) {
            // Reached when saving as draft, so status is 0 here and the linked expense document
            // goes back to draft with its menu-requirement. An id_ex of NULL or 0 means there is
            // no such document.
            db.execute(QStringLiteral("UPDATE expence_docum SET status = ? WHERE id = ?"), {status, wExpense});
        }
    }

    // The day menu of a new link comes from the working link, with the request's own id as the
    // fallback.
    writeLink(db, id, r.storageId, [&] {
        const QVariant dayMenu = db.scalar(QStringLiteral("SELECT ID_day_menu FROM MENUTM1 WHERE IDM1 = ?"), {r.workId});
        return dayMenu.isNull() ? QVariant(r.dayMenuId) : dayMenu;
    });

    // Lines: working lines of one key become one saved line with their sums.
    dao::Recordset lines = db.snapshot(QStringLiteral("SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, "
                                                      "kolN, kolNv, output FROM MENUTR_POINT1 WHERE IDM1 = ? "
                                                      "ORDER BY IDMP1"),
                                       {r.workId});
    writeSavedLines(db, id, r.menuGrouping, lines);

    if (!r.keepStatus && r.updateDayMenuStatus) {
        const bool menuApproved =
            yes(db.scalar(QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), {r.dayMenuId}));
        // Approving puts -1 on the day menu, and a draft saved under an unapproved day menu writes
        // 0. Just the step from approved back to draft needs the look at the other
        // menu-requirements.
        int dayStatus = status;
        if (menuApproved && status == core::docstatus::Draft) {
            // Back to draft: the day menu stays approved only while another
            // of its menu-requirements still stands approved (with its
            // expense approved too under warehouse accounting).
            dao::Recordset pairs = db.snapshot(QStringLiteral("SELECT DISTINCT t.status, t.id_ex FROM MENUTR AS t "
                                                              "JOIN MENUTM AS m ON m.IDM = t.IDM "
                                                              "WHERE m.ID_day_menu = ? AND t.IDM <> ?"),
                                               {r.dayMenuId, id});
            int count = 0;
            bool keep = false;
            for (; !pairs.eof(); pairs.moveNext(), ++count) {
                if (!yes(pairs.value(0)))
                    continue;
                if (!options.warehouse
                    || yes(db.scalar(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), {pairs.value(1)})))
                    keep = true;
            }
            dayStatus = count > 1 && keep ? -1 : 0;
        }
        db.execute(QStringLiteral("UPDATE day_menu SET status = ? WHERE id = ?"), {dayStatus, r.dayMenuId});
    }
    tx.commit();
    return id;
}

// Refreshes the total, expense document, menu date, storage and line sums of a saved
// menu-requirement, keeping its status and number. It updates and does not insert a MENUTR row, so
// requirementId must already exist. The working copy and the status fields of the request are not
// used.
void saveRequirementInPlace(dao::Database &db, const SaveRequest &r, int expenseId)
{
    dao::Transaction tx(db);
    const QVariant day = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {r.dayMenuId});
    db.execute(QStringLiteral("UPDATE MENUTR SET STOIM = ?, id_ex = ?, date_m = ? WHERE IDM = ?"),
               {r.total, expenseId, day, r.requirementId});
    writeLink(db, r.requirementId, r.storageId, [&] { return QVariant(r.dayMenuId); });
    dao::Recordset lines = db.snapshot(QStringLiteral("SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, "
                                                      "kolN, kolNv, output FROM MENUTR_POINT WHERE IDM = ? ORDER BY IDMP"),
                                       {r.requirementId});
    // The lines come from the same table they would be written to; passing true skips the rewrite
    // when summing would change nothing, so the stored rows stay as they are.
    writeSavedLines(db, r.requirementId, r.menuGrouping, lines, true);
    tx.commit();
}

}  // namespace requirement
