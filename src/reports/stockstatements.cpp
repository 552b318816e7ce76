/*
 * Builds three stock statements as workbooks: the balance on a date, the turnover of a period and
 * the movement card of a product. Each print function hands a template name, a file name and a
 * fill callback to runDesignedPrint; the fill functions write headings, rows and totals from plain
 * row lists computed beforehand. Those lists join two sources: countedLots supplies the lots with
 * their names, units and cost, while the costing module supplies what remains of each lot.
 * Outgoing movements come from outLines and are matched back to lots by id. Amounts stay in the
 * lot's unit until they are added to a product's row.
 */
#include "reports/stockstatements.h"

#include "costing/dishcost.h"
#include "costing/rawquery.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <tuple>

#include <algorithm>

namespace reports {

namespace {

// The form in which dates are shown and put into file names. Dates bound to SQL use ISO text
// instead, because that sorts as text in calendar order.
const QString kDate = QStringLiteral("dd.MM.yyyy");

// Common base of the three default templates. It writes just the labels of rows 2 and 3; the fill
// functions put the values beside them in column 2, so the two must keep the same rows.
wb::Workbook titledTemplate(const QString &sheetName, const QString &title, const QList<double> &widths,
                            bool landscape = false)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(sheetName);
    sh.setText(1, 1, title);
    sh.setBold(wb::Range(1, 1), true);
    sh.setFontSize(wb::Range(1, 1), 14);
    sh.setText(2, 1, QStringLiteral("Склад:"));
    sh.setText(3, 1, QStringLiteral("Период:"));
    for (int i = 0; i < widths.size(); ++i)
        sh.setColumnWidth(i + 1, widths[i]);
    wb::setFormPage(sh, landscape ? wb::PageSetup::Orientation::Landscape : wb::PageSetup::Orientation::Portrait,
                    kStatementFirstRow - 1, kStatementFirstRow - 1);
    return book;
}

// The five widths belong to the five columns fillStockBalance writes, in that order.
const wb::DefaultTemplateRegistration kBalance(kStockBalanceTemplate, [] {
    return titledTemplate(QStringLiteral("Остатки"), QStringLiteral("Остатки продуктов на складе"), {8, 40, 10, 14, 14});
});
// The turnover's number columns hold a year of a kitchen in bold in either
// font: quantities up to 1000000,000, sums up to 100000000,00.
constexpr double kQuantityWidth = 12;
// Both widths serve twice: here for the default template and in fillTurnover as a lower limit for
// whatever template is in use.
constexpr double kSumWidth = 14;

// Thirteen columns for the widest form: three that name the product, five of quantities and five
// of sums.
const wb::DefaultTemplateRegistration kTurnover(kTurnoverTemplate, [] {
    return titledTemplate(QStringLiteral("Оборотная ведомость"), QStringLiteral("Оборотная ведомость"),
                          {8, 32, 7, kQuantityWidth, kQuantityWidth, kQuantityWidth, kQuantityWidth,
                           kQuantityWidth, kSumWidth, kSumWidth, kSumWidth, kSumWidth, kSumWidth},
                          true);
});
// The sheet made here is a pattern: fillStockCards copies it once per product and then drops it.
// The extra label in row 4 is for the product's name and unit.
const wb::DefaultTemplateRegistration kCard(kStockCardTemplate, [] {
    wb::Workbook book = titledTemplate(QStringLiteral("Карточка"), QStringLiteral("Карточка учета товара"),
                                       {12, 30, 12, 12, 12, 12});
    wb::Sheet &sh = book.sheet(0);
    sh.setText(4, 1, QStringLiteral("Продукт:"));
    return book;
});

// Each fill reads this once at its start, so the rows and totals of one statement are rounded
// alike.
int moneyDigits() { return costing::currentOptions().roundingDigits; }

// Storage 0 stands for all storages, as it does in countedLots.
QString storageName(dao::Database &db, int storageId)
{
    if (storageId == 0)
        return QStringLiteral("Все");
    return db.scalar(QStringLiteral("SELECT name FROM STORAGES WHERE IDSS = ?"), {storageId}).toString();
}

// Without a valid start the text has just the "по" part, which is how the goods movement print
// shows a period that is open at its beginning.
QString periodText(const QDate &start, const QDate &end)
{
    return (start.isValid() ? QStringLiteral("с ") + start.toString(kDate) + QLatin1Char(' ') : QString()) +
           QStringLiteral("по ") + end.toString(kDate);
}

// A counted lot with what the statements show of it.
struct Lot {
    int id = 0, productId = 0, storageId = 0;
    // Both are in terms of the lot's own unit: quantity is the amount received, and cost is the
    // price of one such unit. Sums must therefore be taken before toProduct converts anything.
    double quantity = 0, cost = 0;
    // toProduct multiplies by the first and divides by the second: 3 units of a lot with koef 10
    // are 15 units of a product with koef 2. If either is not positive, the quantity passes
    // through unchanged.
    double lotKoef = 0, productKoef = 0;
    QDate date;
    // Set when the lot's status is not zero; movementRows then labels it as entered stock and
    // leaves out the receipt number.
    bool opening = false;
    QString number, product, unit, group, storage;
    // A quantity of the lot's unit in the product's unit.
    double toProduct(double q) const { return lotKoef > 0 && productKoef > 0 ? q * lotKoef / productKoef : q; }
};

// The lots that count on `end` (by the one lot rule), ordered by product
// name; of the products given only (none given: of every product).
QList<Lot> countedLots(dao::Database &db, int storageId, const QList<int> &productIds, const QDate &end)
{
    // The same expression filters the lots and is returned as lotdate, so the date a caller
    // compares is the one that admitted the lot.
    const QString lotDate = costing::lotDateSql();
    // The inner join drops a lot whose product is not found, while the left joins keep one that
    // lacks a receipt, unit, group or storage name. ed_izmer is joined twice: lu is the lot's
    // unit, pu the product's.
    QString sql = QStringLiteral(
        "SELECT s.id AS id, s.id_product AS pid, s.IDSS AS idss, s.quantity AS q, s.cost AS cost, lu.koef AS lk, "
        "pu.koef AS pk, p.pname AS pname, pu.ename AS ename, g.pname AS gname, st.name AS sname, s.status AS opening, "
        "r.\"№docum\" AS num, ") + lotDate + QStringLiteral(" AS lotdate "
        "FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id JOIN products AS p ON p.id = s.id_product "
        "LEFT JOIN ed_izmer AS lu ON lu.id = s.id_ed_izmer LEFT JOIN ed_izmer AS pu ON pu.id = p.id_ed_izmer "
        "LEFT JOIN product_group AS g ON g.id = p.id_product_group LEFT JOIN STORAGES AS st ON st.IDSS = s.IDSS "
        "WHERE ") + lotDate + QStringLiteral(" <= ?");
    // The values are bound by position, so they must be added in the order in which the conditions
    // below are appended: end date, storage, products.
    QVariantList params{end.toString(Qt::ISODate)};
    // Storage 0 adds no condition. In SQLite the unary plus before a column keeps that term from
    // being used to pick an index.
    if (storageId != 0) {
        // With products named, the lots are found by product, not by storage.
        sql += productIds.isEmpty() ? QStringLiteral(" AND s.IDSS = ?") : QStringLiteral(" AND +s.IDSS = ?");
        params << storageId;
    }
    // One product is compared directly; several travel as a JSON array in a single parameter, so
    // the statement text does not depend on how many there are.
    if (productIds.size() == 1) {
        sql += QStringLiteral(" AND s.id_product = ?");
        params << productIds.first();
    } else if (!productIds.isEmpty()) {
        sql += QStringLiteral(" AND s.id_product IN (SELECT value FROM json_each(?))");
        params << costing::detail::jsonIds(productIds);
    }
    // Callers rely on this order: they create a product's row when its first lot appears, which
    // leaves the rows sorted by name. The id as second key also fixes the order in which lots are
    // added up.
    sql += QStringLiteral(" ORDER BY p.pname, s.id");
    QList<Lot> lots;
    for (dao::Recordset rs = db.snapshot(sql, params); !rs.eof(); rs.moveNext()) {
        Lot l;
        l.id = rs.value(QStringLiteral("id")).toInt();
        l.productId = rs.value(QStringLiteral("pid")).toInt();
        l.storageId = rs.value(QStringLiteral("idss")).toInt();
        l.quantity = dao::numberValue(rs.value(QStringLiteral("q")));
        l.cost = dao::numberValue(rs.value(QStringLiteral("cost")));
        l.lotKoef = dao::numberValue(rs.value(QStringLiteral("lk")));
        l.productKoef = dao::numberValue(rs.value(QStringLiteral("pk")));
        l.date = QDate::fromString(rs.value(QStringLiteral("lotdate")).toString(), Qt::ISODate);
        l.opening = dao::numberValue(rs.value(QStringLiteral("opening"))) != 0;
        l.number = rs.value(QStringLiteral("num")).toString();
        l.product = rs.value(QStringLiteral("pname")).toString();
        l.unit = rs.value(QStringLiteral("ename")).toString();
        l.group = rs.value(QStringLiteral("gname")).toString();
        l.storage = rs.value(QStringLiteral("sname")).toString();
        lots << l;
    }
    return lots;
}

// Approved expense or write-off lines of the lots dated in the period, by
// day and document, each document's lines in the order they were written.
// A period with a start reads the documents of its days and their lines;
// one without (everything up to the end) reads the lines of the lots given
// instead, through the lines' index by lot.
struct OutLine {
    // The id of the lot the line draws from, which is how callers find the product and the cost.
    int lot = 0;
    QDate date;
    QString number;
    // Unique just within its kind, since expenses and write-offs are numbered in separate tables.
    int documentId = 0;
    // In the lot's unit, not the product's.
    double quantity = 0;
};
// With a valid start the result covers lines of every lot in the database, whatever lotIds holds,
// so callers must pick out their own by lot id.
QList<OutLine> outLines(dao::Database &db, bool writeOffs, const QDate &start, const QDate &end,
                        const QList<int> &lotIds = {})
{
    const bool byLots = !start.isValid() && !lotIds.isEmpty();
    // The %1 is the join, chosen by byLots; in SQLite CROSS JOIN fixes the left table as the outer
    // loop. Status -1 selects approved documents. Dates are cut to ten characters because a text
    // with a time after the day sorts behind the bare day, and documents of the last day would
    // fall out.
    QString sql = writeOffs
        ? QStringLiteral("SELECT sp.id_storage AS lot, substr(w.wdate, 1, 10) AS day, w.\"№docum\" AS num, w.id AS did, "
                         "sp.quantity AS q FROM %1 WHERE w.status = -1 AND substr(w.wdate, 1, 10) >= ? "
                         "AND substr(w.wdate, 1, 10) <= ? ORDER BY day, w.id, sp.id")
              .arg(byLots ? QStringLiteral("json_each(?) AS j CROSS JOIN spisanie_point AS sp ON sp.id_storage = j.value "
                                           "JOIN spisanie AS w ON w.id = sp.id_spisanie")
                          : QStringLiteral("spisanie AS w CROSS JOIN spisanie_point AS sp ON w.id = sp.id_spisanie"))
        : QStringLiteral("SELECT e.id_storage AS lot, substr(d.ddate, 1, 10) AS day, d.\"№docum\" AS num, d.id AS did, "
                         "e.quantity AS q FROM %1 WHERE d.status = -1 AND substr(d.ddate, 1, 10) >= ? "
                         "AND substr(d.ddate, 1, 10) <= ? ORDER BY day, d.id, e.id")
              .arg(byLots ? QStringLiteral("json_each(?) AS j CROSS JOIN expense AS e ON e.id_storage = j.value "
                                           "JOIN expence_docum AS d ON e.id_expence_docum = d.id")
                          : QStringLiteral("expence_docum AS d CROSS JOIN expense AS e ON e.id_expence_docum = d.id"));
    QList<OutLine> lines;
    const QString from = start.isValid() ? start.toString(Qt::ISODate) : QString();
    QVariantList params{from, end.toString(Qt::ISODate)};
    // The json_each placeholder stands in the FROM clause, ahead of the two dates, so its value
    // has to come first.
    if (byLots)
        params.prepend(costing::detail::jsonIds(lotIds));
    for (dao::Recordset rs = db.snapshot(sql, params); !rs.eof(); rs.moveNext())
        lines << OutLine{rs.value(QStringLiteral("lot")).toInt(),
                         QDate::fromString(rs.value(QStringLiteral("day")).toString(), Qt::ISODate),
                         rs.value(QStringLiteral("num")).toString(), rs.value(QStringLiteral("did")).toInt(),
                         dao::numberValue(rs.value(QStringLiteral("q")))};
    return lines;
}

// Frames columns 1 to lastColumn of one row, empty cells included; headings of groups and total
// rows ask for bold as well.
void framedRow(wb::Sheet &sh, int row, int lastColumn, bool bold)
{
    wb::DrawExcelBorders(sh, wb::Range(row, 1, row, lastColumn));
    if (bold)
        sh.setBold(wb::Range(row, 1, row, lastColumn), true);
}

}  // namespace

// ---- balance on a date ------------------------------------------------

QList<BalanceRow> stockBalanceRows(dao::Database &db, int storageId, const QDate &date)
{
    // The filter carries the same storage and date as the countedLots call below. The two results
    // are joined by lot id: one gives the remaining amount, the other the names, unit and cost.
    costing::StockFilter filter;
    filter.date = date;
    filter.storageId = storageId;
    const QHash<int, double> balances = costing::lotBalances(db, filter);
    QList<BalanceRow> rows;
    // Product id to position in rows. Positions stay right while the list grows, where pointers to
    // its elements might not.
    QHash<int, int> index;
    for (const Lot &l : countedLots(db, storageId, {}, date)) {
        const double balance = balances.value(l.id, 0.0);
        // A lot spent to the last gram may keep a binary remainder: it holds nothing.
        if (dao::roundHalfEven(balance, 3) == 0)
            continue;
        auto it = index.constFind(l.productId);
        if (it == index.constEnd()) {
            // The size before the append is the position the new row is about to take.
            it = index.insert(l.productId, int(rows.size()));
            rows.append({l.productId, l.product, l.unit, 0, 0});
        }
        // The quantity is converted but the sum is not, since the cost is per lot unit. With koefs
        // 10 and 2, a balance of 3 at cost 20 adds 15 to the quantity and 60 to the sum.
        rows[*it].quantity += l.toProduct(balance);
        rows[*it].sum += balance * l.cost;
    }
    return rows;
}

// Writes into the first sheet: headings in the row just above kStatementFirstRow, then one row per
// product and the total directly below them.
void fillStockBalance(dao::Database &db, wb::Workbook &book, int storageId, const QDate &date)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(1, 1, QStringLiteral("Остатки продуктов на складе на ") + date.toString(kDate));
    sh.setText(2, 2, storageName(db, storageId));
    sh.setText(3, 2, date.toString(kDate));
    const int head = kStatementFirstRow - 1;
    const QStringList heads = {QStringLiteral("№ п/п"), QStringLiteral("Продукт"), QStringLiteral("Ед. изм."),
                               QStringLiteral("Количество"), QStringLiteral("Сумма")};
    for (int i = 0; i < heads.size(); ++i)
        putHeader(sh, wb::Range(head, i + 1), heads[i]);
    const int digits = moneyDigits();
    int r = kStatementFirstRow;
    double total = 0;
    for (const BalanceRow &row : stockBalanceRows(db, storageId, date)) {
        sh.setNumber(r, 1, r - head);
        sh.setText(r, 2, row.product);
        sh.setText(r, 3, row.unit);
        putNumber(sh, r, 4, row.quantity, 3);
        putMoney(sh, r, 5, row.sum, digits);
        // Adds the rounded sums so that the total agrees with the printed column. At two digits,
        // rows of 0.004 and 0.004 print as 0.00 and total 0.00; adding them unrounded would give
        // 0.008, printed as 0.01.
        total += dao::roundHalfEven(row.sum, digits);
        ++r;
    }
    // With no products r has not moved, and a range ending at r - 1 would end above its first row.
    // The total row is still written.
    if (r > kStatementFirstRow)
        wb::DrawExcelBorders(sh, wb::Range(kStatementFirstRow, 1, r - 1, 5));
    sh.setText(r, 2, QStringLiteral("Итого"));
    putMoney(sh, r, 5, total, digits);
    framedRow(sh, r, 5, true);
}

wb::SaveResult printStockBalance(dao::Database &db, int storageId, const QDate &date, const PrintTarget &target)
{
    // The callback refers to this function's arguments by reference, so it has to run before this
    // call returns.
    return runDesignedPrint(kStockBalanceTemplate,
                            QStringLiteral("Остатки на складе ") + storageName(db, storageId) + QStringLiteral(" на ") +
                                date.toString(kDate),
                            [&](wb::Workbook &book) {
                                fillStockBalance(db, book, storageId, date);
                                return true;
                            },
                            target);
}

// ---- turnover statement -----------------------------------------------

QList<TurnoverRow> turnoverRows(dao::Database &db, const TurnoverRequest &request)
{
    // The opening balance is taken at the end of the day before the start and the closing one on
    // the end date, both from a single costing call. Movements are read separately; no figure is
    // worked out from the others.
    costing::StockFilter after;
    after.date = request.end;
    after.storageId = request.storageId;
    const QHash<int, costing::TwoDayBalance> balances =
        costing::lotBalancesOnTwoDays(db, after, request.start.addDays(-1));
    // Totals by lot, in the lot's unit. They may include lots of other storages, which do no harm:
    // the loop below looks up just the lots countedLots returned.
    QHash<int, double> expenses, writeOffs;
    for (const OutLine &l : outLines(db, false, request.start, request.end))
        expenses[l.lot] += l.quantity;
    for (const OutLine &l : outLines(db, true, request.start, request.end))
        writeOffs[l.lot] += l.quantity;

    QList<TurnoverRow> rows;
    QHash<qint64, int> index;
    const bool byStorage = request.layout == TurnoverLayout::Storages;
    for (const Lot &l : countedLots(db, request.storageId, {}, request.end)) {
        // The storage goes into the upper 32 bits and the product into the lower: storage 2 with
        // product 5 gives 2 * 4294967296 + 5 = 8589934597. The unsigned cast keeps a negative
        // product id from spreading into the storage half. Other layouts use 0 above, so a
        // product's lots from all storages share one row.
        const qint64 key = (qint64(byStorage ? l.storageId : 0) << 32) | quint32(l.productId);
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, int(rows.size()));
            TurnoverRow row;
            row.productId = l.productId;
            row.storageId = byStorage ? l.storageId : 0;
            row.product = l.product;
            row.unit = l.unit;
            row.group = l.group;
            // Taken from the product's first lot. Where storages are not kept apart, the row may
            // cover several, and storageId 0 marks that.
            row.storage = l.storage;
            rows.append(row);
        }
        TurnoverRow &row = rows[*it];
        const costing::TwoDayBalance balance = balances.value(l.id);
        const double open = balance.earlier;
        // A lot dated before the start is already part of the opening balance, so counting it here
        // too would double it. Lots after the end were left out by countedLots.
        const double in = l.date >= request.start ? l.quantity : 0.0;
        const double out = expenses.value(l.id, 0.0);
        const double lost = writeOffs.value(l.id, 0.0);
        const double close = balance.later;
        row.opening += l.toProduct(open);
        row.receipts += l.toProduct(in);
        row.expenses += l.toProduct(out);
        row.writeOffs += l.toProduct(lost);
        row.closing += l.toProduct(close);
        // Sums use the amounts before conversion, because the cost is per lot unit.
        row.openingSum += open * l.cost;
        row.receiptsSum += in * l.cost;
        row.expensesSum += out * l.cost;
        row.writeOffsSum += lost * l.cost;
        row.closingSum += close * l.cost;
    }
    // Products without any balance or movement in the period stay out.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const TurnoverRow &r) {
                                  // One nonzero figure is enough to stay: a product received and
                                  // used up within the period has zero at both ends and is still
                                  // listed.
                                  return r.opening == 0 && r.receipts == 0 && r.expenses == 0 && r.writeOffs == 0 &&
                                         r.closing == 0;
                              }),
               rows.end());
    // The text a row is grouped by. For the plain product layout it is empty for every row, so the
    // sort below changes nothing.
    auto text = [&](const TurnoverRow &r) {
        switch (request.layout) {
        case TurnoverLayout::ProductGroups: return r.group;
        case TurnoverLayout::Storages: return r.storage;
        case TurnoverLayout::Products: break;
        }
        return QString();
    };
    // Stability matters: within a group the rows keep the product name order of countedLots.
    // fillTurnover opens a new group whenever the heading changes, so rows of one group must stand
    // together.
    std::stable_sort(rows.begin(), rows.end(), [&](const TurnoverRow &a, const TurnoverRow &b) {
        return QString::localeAwareCompare(text(a), text(b)) < 0;
    });
    return rows;
}

void fillTurnover(dao::Database &db, wb::Workbook &book, const TurnoverRequest &request)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(2, 2, storageName(db, request.storageId));
    sh.setText(3, 2, periodText(request.start, request.end));
    // With neither form requested the quantities are shown, so at least one block of five columns
    // exists.
    const bool quantity = request.byQuantity || !request.bySum;
    const QStringList columns = {QStringLiteral("Остаток на начало"), QStringLiteral("Приход"),
                                 QStringLiteral("Расход"), QStringLiteral("Списание"),
                                 QStringLiteral("Остаток на конец")};
    // The heading takes two rows: a caption across each block and the five column names beneath
    // it.
    const int head = kStatementFirstRow - 2;
    putHeader(sh, wb::Range(head, 1, head + 1, 1), QStringLiteral("№ п/п"));
    putHeader(sh, wb::Range(head, 2, head + 1, 2), QStringLiteral("Продукт"));
    putHeader(sh, wb::Range(head, 3, head + 1, 3), QStringLiteral("Ед. изм."));
    int c = 4;
    // First column of the block, or 0 when it is absent; the tests below depend on that. With both
    // blocks they start at 4 and 9 and the last column is 13; with sums alone they start at 4 and
    // end at 8.
    const int quantityColumn = quantity ? c : 0;
    if (quantity) {
        putHeader(sh, wb::Range(head, c, head, c + 4), QStringLiteral("Количество"));
        for (int i = 0; i < 5; ++i)
            putHeader(sh, wb::Range(head + 1, c + i), columns[i]);
        c += 5;
    }
    const int sumColumn = request.bySum ? c : 0;
    if (request.bySum) {
        putHeader(sh, wb::Range(head, c, head, c + 4), QStringLiteral("Сумма"));
        for (int i = 0; i < 5; ++i)
            putHeader(sh, wb::Range(head + 1, c + i), columns[i]);
        c += 5;
    }
    const int last = c - 1;
    const int digits = moneyDigits();
    // the columns as wide as their numbers, whichever of them the statement shows
    for (int i = 0; i < 5; ++i) {
        // Sums printed alone move into columns 4 to 8, which the default template sizes for
        // quantities. The width is raised to the minimum but a wider column is left as it is.
        if (quantityColumn)
            sh.setColumnWidth(quantityColumn + i, std::max(sh.columnWidth(quantityColumn + i), kQuantityWidth));
        if (sumColumn)
            sh.setColumnWidth(sumColumn + i, std::max(sh.columnWidth(sumColumn + i), kSumWidth));
    }
    // too wide to read on one page: across pages, each with the products' names
    if (sh.pageSetup().titleFirstColumn == 0) {
        // A template that sets its own repeated columns keeps them; otherwise the number, product
        // and unit columns are repeated.
        sh.pageSetup().titleFirstColumn = 1;
        sh.pageSetup().titleLastColumn = 3;
    }

    int r = kStatementFirstRow;
    int n = 0;
    QList<double> groupSums(5, 0.0), totalSums(5, 0.0);
    QString current;
    // Needed beside current because a heading may be empty: a first group without a name would
    // equal the initial current and get no heading row.
    bool open = false;
    // The order must match the column names above, as totals and cells go by position.
    auto sumsOf = [](const TurnoverRow &row) {
        return QList<double>{row.openingSum, row.receiptsSum, row.expensesSum, row.writeOffsSum, row.closingSum};
    };
    // Writes at the shared r and moves it on. When sums are not shown the row carries its caption
    // alone.
    auto totalRow = [&](const QString &caption, const QList<double> &sums) {
        sh.setText(r, 2, caption);
        if (sumColumn)
            for (int i = 0; i < 5; ++i)
                putMoney(sh, r, sumColumn + i, sums[i], digits);
        framedRow(sh, r, last, true);
        ++r;
    };
    const QString groupWord = request.layout == TurnoverLayout::Storages ? QStringLiteral("Итого по складу")
                                                                          : QStringLiteral("Итого по группе");
    for (const TurnoverRow &row : turnoverRows(db, request)) {
        if (request.layout != TurnoverLayout::Products) {
            const QString heading = request.layout == TurnoverLayout::Storages ? row.storage : row.group;
            if (!open || heading != current) {
                // The finished group's total has to be written before its sums are cleared.
                if (open)
                    totalRow(groupWord, groupSums);
                groupSums = QList<double>(5, 0.0);
                current = heading;
                open = true;
                sh.merge(wb::Range(r, 1, r, last));
                sh.setText(r, 1, heading.isEmpty() ? QStringLiteral("Без группы") : heading);
                sh.setBold(wb::Range(r, 1), true);
                framedRow(sh, r, last, true);
                ++r;
            }
        }
        // The numbering runs on across groups and does not count heading or total rows.
        sh.setNumber(r, 1, ++n);
        sh.setText(r, 2, row.product);
        sh.setWrapText(wb::Range(r, 2), true);
        sh.setText(r, 3, row.unit);
        if (quantityColumn) {
            const QList<double> q = {row.opening, row.receipts, row.expenses, row.writeOffs, row.closing};
            for (int i = 0; i < 5; ++i)
                putNumber(sh, r, quantityColumn + i, q[i], 3);
        }
        const QList<double> sums = sumsOf(row);
        for (int i = 0; i < 5; ++i) {
            // Rounded before it is added, so the group and grand totals match the figures in the
            // rows above them.
            const double s = dao::roundHalfEven(sums[i], digits);
            if (sumColumn)
                putMoney(sh, r, sumColumn + i, s, digits);
            groupSums[i] += s;
            totalSums[i] += s;
        }
        framedRow(sh, r, last, false);
        ++r;
    }
    // The loop closes a group when the next one begins, so the last group is closed here. Without
    // rows no group was opened and nothing is written.
    if (open)
        totalRow(groupWord, groupSums);
    // Quantities of different products come in different units and have no common total, so a
    // statement without sums ends without this row.
    if (sumColumn)
        totalRow(QStringLiteral("Итого"), totalSums);
}

wb::SaveResult printTurnover(dao::Database &db, const TurnoverRequest &request, const PrintTarget &target)
{
    // The figures need both ends, since the opening balance is read for the day before the start.
    // A period of a single day passes. On refusal an empty result is returned before a workbook is
    // made.
    if (!request.start.isValid() || !request.end.isValid() || request.end < request.start) {
        prompts::warning(QStringLiteral("Неверно задан период. Печать невозможна."));
        return {};
    }
    // The layout becomes part of the file name, so statements of the same period in different
    // layouts have different names.
    QString base = QStringLiteral("Оборотная ведомость");
    if (request.layout == TurnoverLayout::ProductGroups)
        base += QStringLiteral(" по группам продуктов");
    else if (request.layout == TurnoverLayout::Storages)
        base += QStringLiteral(" по складам");
    base += QStringLiteral(" с ") + request.start.toString(kDate) + QStringLiteral(" по ") + request.end.toString(kDate);
    return runDesignedPrint(kTurnoverTemplate, base,
                            [&](wb::Workbook &book) {
                                fillTurnover(db, book, request);
                                return true;
                            },
                            target);
}

// ---- stock card --------------------------------------------------------

QHash<int, QList<MovementRow>> movementRows(dao::Database &db, int storageId, const QList<int> &productIds,
                                            const QDate &start, const QDate &end)
{
    // The early return is needed because countedLots takes an empty list to mean every product.
    if (productIds.isEmpty())
        return {};
    const QList<Lot> lots = countedLots(db, storageId, productIds, end);
    // Points into lots, which must therefore stay unchanged for as long as the map is used.
    QHash<int, const Lot *> byId;
    QList<int> lotIds;
    for (const Lot &l : lots) {
        byId.insert(l.id, &l);
        lotIds << l.id;
    }
    // In the product's unit. Without a valid start it stays empty and each product begins from 0,
    // its whole history following as movements.
    QHash<int, double> balances;  // by product
    if (start.isValid() && !lots.isEmpty()) {
        costing::StockFilter before;
        before.date = start.addDays(-1);
        before.storageId = storageId;
        before.productIds = productIds;
        const QHash<int, double> opening = costing::lotBalances(db, before);
        // In the order of the lots, as a product's own read adds them up.
        for (const Lot &l : lots)
            if (const auto it = opening.constFind(l.id); it != opening.constEnd())
                balances[l.productId] += l.toProduct(it.value());
    }

    // Receipts first on a day, then expenses, then write-offs.
    struct Event {
        QDate date;
        // 0 is a receipt, 1 an expense, 2 a write-off; it decides both the sorting within a day
        // and the column the quantity goes to.
        int order = 0;
        // For a receipt this holds the lot's id, for the other kinds the document's.
        int documentId = 0;
        QString document;
        double quantity = 0;
    };
    QHash<int, QList<Event>> events;  // by product
    // Each lot makes its own row, even when several came with one receipt. Lots dated before the
    // start are skipped, being in the opening balance already.
    for (const Lot &l : lots)
        if (!start.isValid() || l.date >= start)
            events[l.productId].append({l.date, 0, l.id,
                                        l.opening ? QStringLiteral("Ввод остатков") : QStringLiteral("Приход № ") + l.number,
                                        l.toProduct(l.quantity)});
    // The numbers equal Event::order. The document map is made anew for each kind, so an expense
    // and a write-off with the same id and day stay separate.
    for (int kind = 1; kind <= 2; ++kind) {
        // One row per document and product.
        QHash<int, QMap<std::pair<QDate, int>, int>> documents;
        for (const OutLine &line : outLines(db, kind == 2, start, end, lotIds)) {
            const Lot *l = byId.value(line.lot);
            // For a period with a start outLines also returns lines of other products and
            // storages; they have no entry here and are passed over.
            if (!l)
                continue;
            QList<Event> &own = events[l->productId];
            auto &ownDocuments = documents[l->productId];
            const auto key = std::make_pair(line.date, line.documentId);
            auto at = ownDocuments.constFind(key);
            if (at == ownDocuments.constEnd()) {
                // Stores the position in own, not a pointer, because appending may move the
                // elements.
                at = ownDocuments.insert(key, int(own.size()));
                own.append({line.date, kind, line.documentId,
                            (kind == 1 ? QStringLiteral("Расход № ") : QStringLiteral("Списание № ")) + line.number, 0});
            }
            // A document that draws on several lots adds up in one row: lines of 2, 3 and 1 in the
            // product's unit show as 6.
            own[at.value()].quantity += l->toProduct(line.quantity);
        }
    }

    QHash<int, QList<MovementRow>> out;
    for (int productId : productIds) {
        // A product id given twice would otherwise have its rows appended a second time.
        if (out.contains(productId))
            continue;
        double balance = balances.value(productId, 0.0);
        QList<MovementRow> &rows = out[productId];
        // Written even for a product without lots, so each requested product has at least one row;
        // fillStockCards depends on that. The date is invalid when the period has no start.
        rows.append({start, QStringLiteral("Остаток на начало"), 0, 0, 0, balance});
        QList<Event> own = events.value(productId);
        // The running balance below depends on this order. Receipts come first within a day, so
        // goods received and used the same day are added before they are taken off.
        std::stable_sort(own.begin(), own.end(), [](const Event &a, const Event &b) {
            return std::tie(a.date, a.order, a.documentId) < std::tie(b.date, b.order, b.documentId);
        });
        for (const Event &e : own) {
            MovementRow row{e.date, e.document, 0, 0, 0, 0};
            if (e.order == 0) {
                row.receipt = e.quantity;
                // The balance is carried from row to row: an opening of 10, a receipt of 5 and an
                // expense of 8 give 10, 15 and 7.
                balance += e.quantity;
            } else if (e.order == 1) {
                row.expense = e.quantity;
                balance -= e.quantity;
            } else {
                row.writeOff = e.quantity;
                balance -= e.quantity;
            }
            row.balance = balance;
            rows.append(row);
        }
    }
    return out;
}

void fillStockCards(dao::Database &db, wb::Workbook &book, int storageId, const QList<int> &productIds,
                    const QDate &start, const QDate &end, const QString &title)
{
    // Remembered by name, since the sheet is needed for each copy and again at the end to be
    // deleted.
    const QString pattern = book.sheet(0).name();
    const QString storage = storageName(db, storageId);
    // Read once for all products, so the loop below queries just the name and unit of each.
    const QHash<int, QList<MovementRow>> movements = movementRows(db, storageId, productIds, start, end);
    for (int productId : productIds) {
        dao::Recordset p = db.snapshot(QStringLiteral("SELECT p.pname AS pname, u.ename AS ename FROM products AS p "
                                                      "LEFT JOIN ed_izmer AS u ON u.id = p.id_ed_izmer WHERE p.id = ?"),
                                       {productId});
        // An id without a product gets no sheet.
        if (p.eof())
            continue;
        const QString name = p.value(QStringLiteral("pname")).toString();
        QString sheetName = wb::Workbook::safeSheetName(name);
        // Sheet names must be unique within a workbook. A second product that yields the name
        // "Мука" becomes "Мука (2)", a third "Мука (3)"; the pattern's own name counts as taken
        // too.
        for (int i = 2; book.indexOf(sheetName) >= 0; ++i)
            sheetName = wb::Workbook::safeSheetName(name, QStringLiteral(" (%1)").arg(i));
        wb::Sheet *sh = book.copySheet(pattern, sheetName);
        if (!sh)
            continue;
        // An empty title leaves the one in the template.
        if (!title.isEmpty())
            sh->setText(1, 1, title);
        sh->setText(2, 2, storage);
        sh->setText(3, 2, periodText(start, end));
        sh->setText(4, 2, name + QStringLiteral(", ") + p.value(QStringLiteral("ename")).toString());
        const int head = kStatementFirstRow - 1;
        const QStringList heads = {QStringLiteral("Дата"), QStringLiteral("Документ"), QStringLiteral("Приход"),
                                   QStringLiteral("Расход"), QStringLiteral("Списание"), QStringLiteral("Остаток")};
        for (int i = 0; i < heads.size(); ++i)
            putHeader(*sh, wb::Range(head, i + 1), heads[i]);
        int r = kStatementFirstRow;
        double in = 0, out = 0, lost = 0, balance = 0;
        for (const MovementRow &row : movements.value(productId)) {
            // The opening row of a period without a start has no date, and its cell stays blank.
            if (row.date.isValid())
                sh->setDate(r, 1, row.date);
            sh->setText(r, 2, row.document);
            // Zero movements are left blank, while the balance is written in every row.
            if (row.receipt)
                putNumber(*sh, r, 3, row.receipt, 3);
            if (row.expense)
                putNumber(*sh, r, 4, row.expense, 3);
            if (row.writeOff)
                putNumber(*sh, r, 5, row.writeOff, 3);
            putNumber(*sh, r, 6, row.balance, 3);
            in += row.receipt;
            out += row.expense;
            lost += row.writeOff;
            // Ends up as the balance after the last movement, which the total row shows as the
            // closing one; the other three are added up.
            balance = row.balance;
            ++r;
        }
        // The opening row guarantees that r - 1 is not above the first row.
        wb::DrawExcelBorders(*sh, wb::Range(kStatementFirstRow, 1, r - 1, 6));
        sh->setText(r, 2, QStringLiteral("Итого / остаток на конец"));
        putNumber(*sh, r, 3, in, 3);
        putNumber(*sh, r, 4, out, 3);
        putNumber(*sh, r, 5, lost, 3);
        putNumber(*sh, r, 6, balance, 3);
        framedRow(*sh, r, 6, true);
    }
    // The pattern goes once all copies are made. If it is the sole sheet, because no product was
    // found, it stays, as a workbook needs at least one sheet.
    if (book.sheetCount() > 1)
        book.deleteSheet(pattern);
}

namespace {

// Shared by the two prints below, which differ in period, title and file name. An empty product
// list is refused with a warning before a workbook is made.
wb::SaveResult printMovements(dao::Database &db, int storageId, const QList<int> &productIds, const QDate &start,
                              const QDate &end, const QString &title, const QString &baseName,
                              const PrintTarget &target)
{
    if (productIds.isEmpty()) {
        prompts::warning(QStringLiteral("Нет продуктов для печати."));
        return {};
    }
    return runDesignedPrint(kStockCardTemplate, baseName,
                            [&](wb::Workbook &book) {
                                fillStockCards(db, book, storageId, productIds, start, end, title);
                                return true;
                            },
                            target);
}

}  // namespace

wb::SaveResult printStockCards(dao::Database &db, int storageId, const QList<int> &productIds, const QDate &start,
                               const QDate &end, const QString &baseName, const PrintTarget &target)
{
    // The empty title keeps the template's heading on each card.
    return printMovements(db, storageId, productIds, start, end, {}, baseName, target);
}

wb::SaveResult printGoodsMovement(dao::Database &db, int storageId, const QList<int> &productIds, const QDate &end,
                                  const PrintTarget &target)
{
    // The invalid start asks for all movements up to the end: cards open at 0, and outLines reads
    // by lot instead of by document date.
    return printMovements(db, storageId, productIds, QDate(), end, kGoodsMovementTitle,
                          kGoodsMovementTitle + u' ' + storageName(db, storageId) + QStringLiteral(" по ") +
                              end.toString(kDate),
                          target);
}

}  // namespace reports
