/*
 * Works out what is left of each stock lot on a day: its quantity less the approved expense and
 * write-off lines up to that day. The SQL builders share one lot rule and return text with its
 * parameters, which callers complete with their own SELECT. A summary of spent lots can shorten
 * the reading, and without it all lines are read. StockLedger does the same sums in memory for
 * runs over many days, moving its totals from day to day. Both routes must keep the same counting,
 * drawing order and used-up rule, or their results part.
 */
#include "costing/stocklots.h"

#include "costing/lotsummary.h"
#include "costing/rawquery.h"
#include "platform/dao/dao.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace costing {

// A missing sum and a negative one both take nothing off: quantity 10, expense 4 and no write-off
// leave 10 - 4 - 0 = 6. A NULL quantity makes the whole balance NULL. Keep it in step with
// lotBalance, which does the same on numbers.
QString lotBalanceSql(const QString &quantity, const QString &expense, const QString &writeOff)
{
    return QStringLiteral("%1 - max(coalesce(%2, 0), 0) - max(coalesce(%3, 0), 0)").arg(quantity, expense, writeOff);
}

// The caller passes 0 for a sum that does not exist. The balance itself may fall below zero when
// more was taken than the lot held.
double lotBalance(double quantity, double expense, double writeOff)
{
    return quantity - std::max(expense, 0.0) - std::max(writeOff, 0.0);
}

namespace {

// The places of a product without a rounding rule.
constexpr int FinestPlaces = 6;
// A balance is first taken to these places, two finer than any product is
// weighed to: the order a lot's lines were added in leaves a difference far
// below them, and it must not decide whether the lot is used up (the ledger
// adds line by line, the summary document by document).
constexpr int SumPlaces = 8;

}  // namespace

// The rule is one more than the number of decimal places: 1 gives whole units, 3 gives two places,
// and a fraction is cut, so 2.7 gives one. An empty rule, one that is no number and one below 1
// all fall back to FinestPlaces.
int usedUpDigits(const QVariant &rule)
{
    bool ok = false;
    const double value = rule.isNull() ? 0.0 : dao::numberValue(rule, &ok);
    return ok && value >= 1 ? int(value) - 1 : FinestPlaces;
}

double balanceAtPlaces(double balance, int digits)
{
    return dao::roundHalfEven(dao::roundHalfEven(balance, SumPlaces), digits);
}

bool usedUp(double balance, const QVariant &rule)
{
    return balanceAtPlaces(balance, usedUpDigits(rule)) == 0;
}

// The SQL twin of usedUp; change both together. A NULL rule fails the CASE test and gets
// FinestPlaces, and a NULL balance gives NULL, not true. The two texts are put in before the
// numbers, so they must not contain place marks such as %3 themselves, or the later arg calls
// would fill those.
QString usedUpSql(const QString &balance, const QString &rule)
{
    return QStringLiteral("round(round(%1, %4), CASE WHEN CAST(%2 AS REAL) >= 1 THEN CAST(%2 AS INTEGER) - 1 ELSE %3 END) = 0")
        .arg(balance, rule)
        .arg(FinestPlaces)
        .arg(SumPlaces);
}

QString openingLotSql(const QString &lot)
{
    return lot + QStringLiteral(".status <> 0");
}

// The conditions come without outer brackets, so a caller that puts NOT or OR beside them has to
// add its own. For a lot without a receipt the LEFT JOIN leaves these fields NULL, and the
// condition does not hold.
QString countingReceiptSql(const QString &receipt)
{
    return QStringLiteral("%1.status <> 0 AND %1.rdate IS NOT NULL AND %1.rdate <> ''").arg(receipt);
}

// The opening test comes first, so the receipt of an opening lot is not looked at. There is no
// outer ELSE: a lot that is neither an opening lot nor on a counting receipt gets NULL, and
// callers rely on that to drop it. With dayOnly a stored date and time is cut to its first ten
// characters, so that it compares equal to its day.
QString lotDateSql(const QString &lot, const QString &receipt, bool dayOnly)
{
    const QString rddate = lot + QStringLiteral(".rddate");
    auto day = [dayOnly](const QString &field) {
        return dayOnly ? QStringLiteral("substr(%1, 1, 10)").arg(field) : field;
    };
    return QStringLiteral("(CASE WHEN %1 THEN (CASE WHEN %3 IS NULL OR %3 = '' "
                          "THEN '1990-01-01' ELSE %4 END) "
                          "WHEN %2 THEN %5 "
                          "END)")
        .arg(openingLotSql(lot), countingReceiptSql(receipt), rddate, day(rddate), day(receipt + QStringLiteral(".rdate")));
}

namespace {

// The lots that count on the filter's day (the `prihod` expression),
// their parameters appended.
QString countedLotsSql(const StockFilter &f, const QString &day, QVariantList &params)
{
    const QString lotDate = lotDateSql();
    QString lots = QStringLiteral("SELECT s.id AS id, s.id_product AS id_product, s.quantity AS quantity, "
                                  "s.IDSS AS IDSS, s.id_ed_izmer AS id_ed_izmer, s.date_realization AS date_realization, ") +
                   lotDate + QStringLiteral(" AS lotdate FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id");
    if (f.knownStoragesOnly)
        lots += QStringLiteral(" JOIN STORAGES AS st ON st.IDSS = s.IDSS");
    // The comparison also drops the lots that do not count, since their date is NULL. Parameters
    // are positional: each one must be appended in the same order as its question mark enters the
    // text.
    lots += QStringLiteral(" WHERE ") + lotDate + QStringLiteral(" <= ?");
    params << day;
    if (f.storageId != 0) {
        lots += QStringLiteral(" AND s.IDSS = ?");
        params << f.storageId;
    }
    if (f.productId != 0) {
        lots += QStringLiteral(" AND s.id_product = ?");
        params << f.productId;
    }
    if (!f.productIds.isEmpty()) {
        // Bound as one JSON list: the lots are picked by product first.
        lots += QStringLiteral(" AND s.id_product IN (SELECT value FROM json_each(?))");
        params << detail::jsonIds(f.productIds);
    }
    // A list that is set but empty finds no lot at all, while a list that is not set does not
    // narrow the search.
    if (f.lotIds) {
        lots += QStringLiteral(" AND s.id IN (SELECT value FROM json_each(?))");
        params << detail::jsonIds(*f.lotIds);
    }
    if (f.lotId > 0) {
        lots += QStringLiteral(" AND s.id = ?");
        params << f.lotId;
    }
    return lots;
}

// What leaves out lines of one kind besides their status and day: the
// excluded expense document and the lines being edited.
QString expenseExclusions(const StockFilter &f, QVariantList &params)
{
    // The text names the aliases d and e, so the expense query it is added to must use them for
    // the document and the line. For the document -1 means none, for the lines it is 0.
    QString sql;
    if (f.excludedExpenseId != -1) {
        sql += QStringLiteral(" AND d.id <> ?");
        params << f.excludedExpenseId;
    }
    if (f.excludedExpenseLineId != 0) {
        sql += QStringLiteral(" AND e.id <> ?");
        params << f.excludedExpenseLineId;
    }
    return sql;
}

// Needs the alias sp for the write-off line in the query it is added to. Without an excluded line
// it adds neither text nor a parameter.
QString writeOffExclusions(const StockFilter &f, QVariantList &params)
{
    if (f.excludedWriteOffLineId == 0)
        return {};
    params << f.excludedWriteOffLineId;
    return QStringLiteral(" AND sp.id <> ?");
}

// Whether the filter leaves some lines out besides their status and day.
bool leavesLinesOut(const StockFilter &f)
{
    return f.excludedExpenseId != -1 || f.excludedExpenseLineId != 0 || f.excludedWriteOffLineId != 0;
}

}  // namespace

// The text ends after the table `ostatok`, without a main SELECT: a caller goes on with its
// SELECT, or with a comma and further tables of the same WITH. `prihod` holds the counted lots,
// `ostatok` the same lots with their balance, including those that come to zero or below.
StockSql stockOnDate(const StockFilter &f)
{
    // No valid day: an empty text that no date reaches, so nothing counts.
    const QString day = f.date.isValid() ? f.date.toString(Qt::ISODate) : QString();
    StockSql out;
    const QString lots = countedLotsSql(f, day, out.params);

    // The sums weigh on the counted lots only: lines of a lot that does not
    // count on the day change nothing.
    QString expense = QStringLiteral(
        "SELECT sum(e.quantity) FROM expense AS e JOIN expence_docum AS d ON e.id_expence_docum = d.id "
        "WHERE e.id_storage = p.id AND d.status = -1 AND substr(d.ddate, 1, 10) <= ?");
    // The day is bound once for each place it appears in: the lots, the expense sum, the write-off
    // sum and, further down, the join to the summary. The exclusions of a kind follow directly
    // after its day, as they do in the text.
    out.params << day;
    expense += expenseExclusions(f, out.params);
    QString writeOff = QStringLiteral(
        "SELECT sum(sp.quantity) FROM spisanie_point AS sp JOIN spisanie AS w ON w.id = sp.id_spisanie "
        "WHERE sp.id_storage = p.id AND w.status = -1 AND substr(w.wdate, 1, 10) <= ?");
    out.params << day;
    writeOff += writeOffExclusions(f, out.params);

    // Each sum is a lookup of the lot's own lines through their index by lot
    // (which carries the document and the quantity), so a lot costs its own
    // lines and no more, whether one lot is asked about or every lot.
    QString balance = lotBalanceSql(QStringLiteral("p.quantity"), QLatin1Char('(') + expense + QLatin1Char(')'),
                                    QLatin1Char('(') + writeOff + QLatin1Char(')'));
    QString from = QStringLiteral("prihod AS p");
    // A spent lot's balance as the summary keeps it: its lines are not read.
    if (f.spentBalancesFromSummary && !leavesLinesOut(f)) {
        // The summary's balance counts all of a lot's lines, so it cannot stand in when the filter
        // leaves some out. The CASE works out the two sums only for lots that have no summary row.
        balance = QStringLiteral("CASE WHEN spent.id IS NULL THEN %1 ELSE spent.balance END").arg(balance);
        from += detail::spentJoinSql(QStringLiteral("p.id"));
        // Comes last because the join stands in FROM, after both sums in the column list.
        out.params << day;
    }
    out.sql = QStringLiteral("WITH prihod AS (") + lots +
              QStringLiteral("), ostatok AS (SELECT p.id AS id, p.IDSS AS IDSS, p.id_product AS id_product, "
                             "p.id_ed_izmer AS id_ed_izmer, p.date_realization AS date_realization, "
                             "p.lotdate AS lotdate, ") +
              balance + QStringLiteral(" AS ostatok FROM ") + from + QLatin1Char(')');
    return out;
}

// Sorted by product, then by use-by date, lot date and id; in SQLite a lot without a use-by date
// sorts first. StockLedger loads its lots in this same order, so a change here has to be made
// there too. A lot whose unit is not found stays in the result with a NULL factor.
StockSql lotsInDrawingOrder(const StockFilter &filter)
{
    StockSql out = stockOnDate(filter);
    out.sql += QStringLiteral(" SELECT o.id, o.ostatok, o.id_product, e.koef FROM ostatok AS o "
                              "LEFT JOIN ed_izmer AS e ON e.id = o.id_ed_izmer "
                              "ORDER BY o.id_product, o.date_realization, o.lotdate, o.id");
    return out;
}

// Turns lots in different units into one figure in the product's own unit. With 2 in a unit of
// factor 1000 and 500 in a unit of factor 1, the grams are 2000 + 500 = 2500, and a product unit
// of factor 1000 makes that 2.5. Used-up lots add 0. The result is the table `rr`, again left open
// for the caller's SELECT.
StockSql productStockOnDate(const StockFilter &filter, GramRounding rounding)
{
    StockSql out = stockOnDate(filter);
    // Rounds the product's total over all its units, not each part: 0.4 g and 0.4 g give 0.8 and
    // so 1, where rounding them apart would give 0.
    const QString grams = rounding == GramRounding::WholeGrams ? QStringLiteral("round(sum(ost), 0)")
                                                               : QStringLiteral("sum(ost)");
    // The leading comma continues the WITH list of stockOnDate. The factor 1.0 further down forces
    // a real division, since two integers such as 2500 / 1000 would give 2 in SQL. The joins to
    // the units and products drop a lot without a known unit and a product whose card or unit is
    // gone.
    out.sql += QStringLiteral(", ostGramm AS (SELECT o.id_product AS id, sum(CASE WHEN ") +
               usedUpSql(QStringLiteral("o.ostatok"), QStringLiteral("u.rule_okr")) +
               QStringLiteral(" THEN 0 ELSE o.ostatok END * e.koef) AS ost "
                              "FROM ostatok AS o JOIN ed_izmer AS e ON e.id = o.id_ed_izmer "
                              "LEFT JOIN products AS u ON u.id = o.id_product GROUP BY e.id, o.id_product), "
                              "ostEd AS (SELECT id AS pid, ") +
               grams +
               QStringLiteral(" AS ostEd FROM ostGramm GROUP BY id), "
                              "rr AS (SELECT o.pid AS id_product, 1.0 * o.ostEd / pe.koef AS os FROM ostEd AS o "
                              "JOIN products AS pr ON pr.id = o.pid JOIN ed_izmer AS pe ON pe.id = pr.id_ed_izmer)");
    return out;
}

namespace {

// The join to STORAGES is asked for only when the scope covers all storages; a scope with one
// storage is narrowed by its key alone.
StockFilter filterOf(const StockScope &scope, const QDate &date)
{
    StockFilter f;
    f.date = date;
    f.storageId = scope.storageId;
    f.knownStoragesOnly = scope.storageId == 0;
    f.lotId = scope.lotId;
    f.excludedExpenseLineId = scope.excludedExpenseLineId;
    f.excludedWriteOffLineId = scope.excludedWriteOffLineId;
    return f;
}

}  // namespace

// The text does not depend on the day (it is bound), so the two halves agree.
QString stockBalanceCte(const StockScope &scope)
{
    return stockOnDate(filterOf(scope, QDate())).sql;
}

// Give the same scope as to stockBalanceCte: each field that is set adds a question mark there and
// a value here. Only the date may differ between calls.
QVariantList stockBalanceParams(const StockScope &scope, const QDate &date)
{
    return stockOnDate(filterOf(scope, date)).params;
}

namespace {

// No storage has this key: the bound form's storage 0 finds nothing.
constexpr int NoStorage = std::numeric_limits<int>::min();

}  // namespace

// A text that stays the same for all storages: NoStorage is not 0, so the storage condition is
// always written and its value can be bound later by stockBalanceParams.
QString stockBalanceCte()
{
    StockFilter f;
    f.storageId = NoStorage;
    return stockOnDate(f).sql;
}

QVariantList stockBalanceParams(int storageId, const QDate &date)
{
    StockFilter f;
    f.date = date;
    // Passing 0 on would drop the storage condition and its value, and the list would be one value
    // short of the text.
    f.storageId = storageId != 0 ? storageId : NoStorage;
    return stockOnDate(f).params;
}

// A lot missing from the result does not count on the filter's day, or the filter leaves it out; a
// lot that is used up is still there with its balance.
QHash<int, double> lotBalances(dao::Database &db, const StockFilter &filter)
{
    const StockSql q = stockOnDate(filter);
    QHash<int, double> out;
    dao::Recordset rs = db.snapshot(q.sql + QStringLiteral(" SELECT id, ostatok FROM ostatok"), q.params);
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toInt(), rs.value(1).toDouble());
    return out;
}

// Gives both balances from one read. If a lot of 10 lost 3 by the earlier day and 7 by the later
// one, early is 3 and late is 7, and the balances are 7 and 3. The two kinds are summed in tables
// of their own before the join; joining their lines directly would multiply them. The spent-lot
// summary is not used here.
QHash<int, TwoDayBalance> lotBalancesOnTwoDays(dao::Database &db, const StockFilter &filter, const QDate &earlier)
{
    const QString day = filter.date.isValid() ? filter.date.toString(Qt::ISODate) : QString();
    // An earlier day that is invalid or lies after the filter's day becomes an empty text: no lot
    // and no line then counts as earlier.
    const QString first = earlier.isValid() && earlier <= filter.date ? earlier.toString(Qt::ISODate) : QString();
    QVariantList params;
    const QString lots = countedLotsSql(filter, day, params);
    // Each kind's lines up to the later day summed by lot once, the earlier
    // day's share beside them, in the order the balance of one lot reads them.
    QString expense = QStringLiteral(
        "SELECT e.id_storage AS lot, sum(CASE WHEN substr(d.ddate, 1, 10) <= ? THEN e.quantity END) AS early, "
        "sum(e.quantity) AS late FROM expense AS e JOIN expence_docum AS d ON e.id_expence_docum = d.id "
        "WHERE d.status = -1 AND substr(d.ddate, 1, 10) <= ?");
    params << first << day;
    expense += expenseExclusions(filter, params) + QStringLiteral(" GROUP BY e.id_storage");
    QString writeOff = QStringLiteral(
        "SELECT sp.id_storage AS lot, sum(CASE WHEN substr(w.wdate, 1, 10) <= ? THEN sp.quantity END) AS early, "
        "sum(sp.quantity) AS late FROM spisanie_point AS sp JOIN spisanie AS w ON w.id = sp.id_spisanie "
        "WHERE w.status = -1 AND substr(w.wdate, 1, 10) <= ?");
    params << first << day;
    writeOff += writeOffExclusions(filter, params) + QStringLiteral(" GROUP BY sp.id_storage");
    // Belongs to the lot date test in the final SELECT, so it must follow the parameters of all
    // three tables.
    params << first;
    const QString sql = QStringLiteral("WITH prihod AS (") + lots + QStringLiteral("), x AS (") + expense +
                        QStringLiteral("), w AS (") + writeOff +
                        QStringLiteral(") SELECT p.id, p.quantity, p.lotdate <= ?, x.early, x.late, w.early, w.late "
                                       "FROM prihod AS p LEFT JOIN x ON x.lot = p.id LEFT JOIN w ON w.lot = p.id");
    // A sum missing takes nothing off (lotBalance leaves out the negative ones).
    auto sum = [](const dao::RowReader &st, int column) {
        return st.isNull(column) ? 0.0 : st.toDouble(column);
    };
    QHash<int, TwoDayBalance> out;
    detail::forEachRow(db, sql, params, [&](const dao::RowReader &st) {
        // A lot without a quantity holds nothing (its balance is null).
        const bool none = st.isNull(1);
        const double quantity = st.toDouble(1);
        TwoDayBalance b;
        b.later = none ? 0.0 : lotBalance(quantity, sum(st, 4), sum(st, 6));
        // Kept apart from the balance, because a zero alone would not tell a lot that had not yet
        // come in from one that was already empty.
        b.countsEarlier = st.toInt(2) != 0;
        if (b.countsEarlier && !none)
            b.earlier = lotBalance(quantity, sum(st, 3), sum(st, 5));
        out.insert(st.toInt(0), b);
    });
    return out;
}

// Used-up lots add 0 to the sums, so the lots can be narrowed first without changing a product's
// figure. A product with no row in `rr` is missing from the result, while one whose stock comes
// out NULL is entered as 0.
QHash<int, double> productStock(dao::Database &db, const StockFilter &filter, GramRounding rounding)
{
    const StockSql q = productStockOnDate(withoutSpentLots(db, filter), rounding);
    QHash<int, double> out;
    dao::Recordset rs = db.snapshot(q.sql + QStringLiteral(" SELECT id_product, os FROM rr"), q.params);
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toInt(), rs.value(1).isNull() ? 0.0 : rs.value(1).toDouble());
    return out;
}

// Changes only where the balances of spent lots come from and keeps those lots in the result;
// withoutSpentLots drops them instead. A filter without a valid day, or one that leaves lines out,
// comes back as it was.
StockFilter withSpentBalances(dao::Database &db, const StockFilter &filter)
{
    StockFilter out = filter;
    if (!filter.date.isValid() || leavesLinesOut(filter))
        return out;
    // No summary: every lot's lines are read.
    out.spentBalancesFromSummary = prepareSpentLots(db);
    return out;
}

// False tells the caller to do without the summary, which costs time but not correctness. An error
// that reaches beyond this step is thrown on, since the caller's outer transaction could not
// simply continue.
bool prepareSpentLots(dao::Database &db)
{
    try {
        return detail::prepare(db);
    } catch (const dao::Error &e) {
        if (db.failsOuterLevels(e))
            throw;
        return false;
    }
}

StockFilter withoutSpentLots(dao::Database &db, const StockFilter &filter, bool keepLastLots)
{
    // Joining the single product to the list can only widen the choice of lots: the returned
    // filter keeps its own product conditions, and the query built from it applies them again.
    QList<int> products = filter.productIds;
    if (filter.productId != 0)
        products << filter.productId;
    // Without named products, with lots already chosen or without a valid day the filter goes back
    // unchanged.
    if (products.isEmpty() || filter.lotIds || filter.lotId > 0 ||
        !filter.date.isValid())
        return filter;
    const QString day = filter.date.toString(Qt::ISODate);
    std::optional<QList<int>> unspent;
    try {
        unspent = detail::unspentLots(db, products, day.toLatin1());
    } catch (const dao::Error &e) {
        // No summary: every lot of the products is read, and a read that
        // cannot be made reports itself; an error that ended the
        // transaction goes to its owner.
        if (db.failsOuterLevels(e))
            throw;
        return filter;
    }
    if (!unspent)
        return filter;
    QSet<int> lots(unspent->begin(), unspent->end());
    auto add = [&](const QString &sql, const QVariantList &params) {
        detail::forEachRow(db, sql, params, [&](const dao::RowReader &st) {
            if (!st.isNull(0))
                lots.insert(st.toInt(0));
        });
    };
    // Lines left out give back what they took.
    if (filter.excludedExpenseId != -1)
        add(QStringLiteral("SELECT id_storage FROM expense WHERE id_expence_docum = ?"), {filter.excludedExpenseId});
    // A lot of 10 emptied by one line of 10 is spent, but with that line left out it holds 10
    // again. Its id therefore has to be added here, or the lot would be missing from the stock.
    if (filter.excludedExpenseLineId != 0)
        add(QStringLiteral("SELECT id_storage FROM expense WHERE id = ?"), {filter.excludedExpenseLineId});
    if (filter.excludedWriteOffLineId != 0)
        add(QStringLiteral("SELECT id_storage FROM spisanie_point WHERE id = ?"), {filter.excludedWriteOffLineId});
    if (keepLastLots && !products.isEmpty()) {
        // Each product's last lot in drawing order with a unit factor, found
        // from the latest use-by date back through the lots' index by product.
        const QString lotDate = lotDateSql();
        // One subquery runs for each product of the JSON list. A product with no fitting lot gives
        // a NULL, which add passes over. The descending order below is the exact reverse of the
        // drawing order, so the first hit is the last lot to be drawn.
        QString last = QStringLiteral("SELECT (SELECT s.id FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id "
                                      "JOIN ed_izmer AS u ON u.id = s.id_ed_izmer");
        if (filter.knownStoragesOnly)
            last += QStringLiteral(" JOIN STORAGES AS st ON st.IDSS = s.IDSS");
        last += QStringLiteral(" WHERE s.id_product = j.value AND u.koef > 0 AND ") + lotDate + QStringLiteral(" <= ?");
        QVariantList params{day};
        if (filter.storageId != 0) {
            last += QStringLiteral(" AND s.IDSS = ?");
            params << filter.storageId;
        }
        last += QStringLiteral(" ORDER BY s.date_realization DESC, ") + lotDate +
                QStringLiteral(" DESC, s.id DESC LIMIT 1) FROM json_each(?) AS j");
        // The list is bound last, because json_each stands in the outer FROM, after the day and
        // the storage of the subquery.
        params << detail::jsonIds(products);
        add(last, params);
    }
    StockFilter out = filter;
    QList<int> ids(lots.begin(), lots.end());
    // A QSet has no fixed order; sorting gives the same parameter text for the same lots.
    std::sort(ids.begin(), ids.end());
    out.lotIds = ids;
    return out;
}

namespace {

QByteArray dayText(const dao::RowReader &st, int column)
{
    if (st.isNull(column))
        return QByteArray();
    return st.utf8(column).toByteArray();
}

}  // namespace

// Reads lots, approved expense documents and write-offs once. Later changes in the database are
// not noticed, except for an expense document passed to setExpenseLines. The totals start at zero
// and are brought to a day by moveTo.
StockLedger::StockLedger(dao::Database &db) : m_db(db)
{
    // Every lot that ever counts, in drawing order; lots of a product whose
    // card is gone are never drawn.
    const QString lotDate = lotDateSql();
    detail::forEachRow(
        db,
        QStringLiteral("SELECT s.id, s.id_product, s.IDSS, e.koef, ") + lotDate +
            QStringLiteral(", s.quantity, pr.rule_okr FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id "
                           "JOIN products AS pr ON pr.id = s.id_product LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
                           "WHERE ") +
            lotDate + QStringLiteral(" IS NOT NULL ORDER BY s.id_product, s.date_realization, ") + lotDate +
            QStringLiteral(", s.id"),
        {}, [&](const dao::RowReader &st) {
            LotRow lot;
            lot.id = st.toInt(0);
            lot.product = st.toInt(1);
            lot.storage = st.value(2);
            lot.koef = st.value(3);
            lot.day = dayText(st, 4);
            lot.noQuantity = st.isNull(5);
            lot.quantity = st.toDouble(5);
            lot.rule = st.value(6);
            lot.weighed = !lot.koef.isNull() && dao::numberValue(lot.koef) > 0;
            // Both indexes store the position the lot is about to take in m_lots, so m_lots must
            // not be sorted or shortened afterwards. Positions enter m_byProduct in reading order,
            // which keeps each product's lots in drawing order.
            m_lotAt.insert(lot.id, m_lots.size());
            m_byProduct[lot.product].push_back(m_lots.size());
            m_lots.push_back(lot);
        });
    detail::forEachRow(db, QStringLiteral("SELECT id, substr(ddate, 1, 10) FROM expence_docum WHERE status = -1"), {},
                       [&](const dao::RowReader &st) {
                           const int id = st.toInt(0);
                           const QByteArray day = dayText(st, 1);
                           // A document without a day is kept with its lines but gets no entry in
                           // m_documentDays, so moveTo never reaches it.
                           m_documents.insert(id, Document{day, {}});
                           if (!day.isEmpty())
                               m_documentDays.emplace(day, id);
                       });
    // The lines of the approved documents just read (the others are passed over).
    detail::forEachRow(db,
                       QStringLiteral("SELECT id_expence_docum, id_storage, quantity FROM expense "
                                      "WHERE id_storage IS NOT NULL AND quantity IS NOT NULL ORDER BY id"),
                       {}, [&](const dao::RowReader &st) {
                           auto it = m_documents.find(st.toInt(0));
                           if (it != m_documents.end())
                               it->lines.emplace_back(st.toInt(1), st.toDouble(2));
                       });
    detail::forEachRow(db,
                       QStringLiteral("SELECT substr(w.wdate, 1, 10) AS day, sp.id_storage, sp.quantity "
                                      "FROM spisanie_point AS sp JOIN spisanie AS w ON w.id = sp.id_spisanie "
                                      "WHERE w.status = -1 AND w.wdate IS NOT NULL AND sp.id_storage IS NOT NULL "
                                      "AND sp.quantity IS NOT NULL ORDER BY day, sp.id"),
                       {}, [&](const dao::RowReader &st) {
                           // moveTo walks this list with a single counter, which works only
                           // because the query sorts it by day.
                           m_writeOffs.push_back({dayText(st, 0), {st.toInt(1), st.toDouble(2)}});
                       });
}

// A sign of 1 takes the lines from their lots, -1 gives them back. Lines of a lot the ledger does
// not hold are passed over. Adding and taking back may leave a tiny difference in the total, which
// the first rounding of balanceAtPlaces absorbs.
void StockLedger::weigh(const std::vector<std::pair<int, double>> &lines, double sign)
{
    for (const auto &[lotId, quantity] : lines) {
        auto at = m_lotAt.constFind(lotId);
        if (at != m_lotAt.constEnd())
            m_lots[*at].expense += sign * quantity;
    }
}

// Brings the totals of all lots to the end of the given day. Going forward adds only what lies
// between: from the 5th to the 8th it takes the 6th, 7th and 8th. Going back starts again from
// zero, so a run over many days is cheapest in rising order. Days compare as 'YYYY-MM-DD' text,
// which sorts like the calendar.
void StockLedger::moveTo(const QByteArray &day)
{
    if (m_day == day)
        return;
    auto from = m_documentDays.begin();
    if (m_day.isEmpty() || day < m_day) {
        // Worked out afresh from the start.
        for (LotRow &lot : m_lots)
            lot.expense = lot.writeOff = 0.0;
        m_writeOffsTaken = 0;
    } else {
        // Documents of m_day itself are already in the totals, so the walk starts after them.
        from = m_documentDays.upper_bound(m_day);
    }
    const auto to = m_documentDays.upper_bound(day);
    for (auto it = from; it != to; ++it) {
        auto document = m_documents.constFind(it->second);
        if (document != m_documents.constEnd())
            weigh(document->lines, 1.0);
    }
    // Takes the write-offs up to and including the day; the counter stays on the first later one
    // for the next move.
    for (; m_writeOffsTaken < m_writeOffs.size() && !(day < m_writeOffs[m_writeOffsTaken].first); ++m_writeOffsTaken) {
        const auto &[lotId, quantity] = m_writeOffs[m_writeOffsTaken].second;
        auto at = m_lotAt.constFind(lotId);
        if (at != m_lotAt.constEnd())
            m_lots[*at].writeOff += quantity;
    }
    m_day = day;
}

// Gives the lots of the products in drawing order, by rising product id. The call moves the
// ledger's totals to the date, so the order in which dates are asked for affects the cost. An
// invalid date or an unknown product gives no lots.
std::vector<StockLedger::Lot> StockLedger::lots(const QDate &date, int storageId, const QList<int> &productIds)
{
    std::vector<Lot> out;
    if (!date.isValid())
        return out;
    const QByteArray day = date.toString(Qt::ISODate).toLatin1();
    moveTo(day);
    QList<int> products = productIds;
    std::sort(products.begin(), products.end());
    // A product named twice would otherwise have its lots returned twice, and its stock would look
    // doubled.
    products.erase(std::unique(products.begin(), products.end()), products.end());
    for (int product : products) {
        auto it = m_byProduct.constFind(product);
        if (it == m_byProduct.constEnd())
            continue;
        const size_t from = out.size();
        std::optional<size_t> lastWeighed;  // the product's last lot with a unit factor
        std::vector<bool> spent;
        for (size_t i : *it) {
            LotRow &lot = m_lots[i];
            // Lots are ordered by use-by date, not by the day they came in, so a later one may
            // still count and the loop cannot end here.
            if (day < lot.day)
                continue;
            if (storageId != 0 && (lot.storage.isNull() || lot.storage.toLongLong() != storageId))
                continue;
            const double balance = lot.noQuantity ? 0.0 : lotBalance(lot.quantity, lot.expense, lot.writeOff);
            if (lot.weighed)
                lastWeighed = out.size();
            out.push_back({lot.id, lot.product, balance, lot.koef});
            // Most lots stand as they stood the day before: their rule is
            // not worked out again.
            if (!lot.checked || lot.checkedExpense != lot.expense || lot.checkedWriteOff != lot.writeOff) {
                // The stored answer depends only on the two totals: a lot's quantity and rule do
                // not change after loading.
                lot.spent = usedUp(balance, lot.rule);
                lot.checked = true;
                lot.checkedExpense = lot.expense;
                lot.checkedWriteOff = lot.writeOff;
            }
            spent.push_back(lot.spent);
        }
        // Used-up lots give nothing: only the last weighed one stays of them.
        size_t kept = from;
        // Moves the kept lots together in place; kept never passes i, so no unread lot is
        // overwritten. Of three lots with the first and third spent and the third the last weighed
        // one, the second and third remain. With no weighed lot the comparison with the empty
        // optional is false.
        for (size_t i = from; i < out.size(); ++i)
            if (i == lastWeighed || !spent[i - from])
                out[kept++] = out[i];
        out.resize(kept);
    }
    return out;
}

// Replaces what the ledger knows of one expense document: the old lines are given back and
// forgotten, then the new ones are entered if the document is approved. Its status and day are
// read from the database, so they must be stored before the call, while the lines are taken as
// given.
void StockLedger::setExpenseLines(int documentId, const std::vector<std::pair<int, double>> &lines)
{
    // Tells whether the totals already include documents of that day. Giving back lines of a later
    // document would return goods that were never taken off.
    auto weighs = [this](const QByteArray &day) { return !day.isEmpty() && !m_day.isEmpty() && !(m_day < day); };
    auto it = m_documents.find(documentId);
    if (it != m_documents.end()) {
        if (weighs(it->day))
            weigh(it->lines, -1.0);
        auto [first, last] = m_documentDays.equal_range(it->day);
        for (auto d = first; d != last; ++d) {
            // Several documents can share a day, so only this one's entry goes. The loop ends at
            // once because erase invalidates the iterator.
            if (d->second == documentId) {
                m_documentDays.erase(d);
                break;
            }
        }
        m_documents.erase(it);
    }
    QByteArray day;
    bool approved = false;
    detail::forEachRow(m_db, QStringLiteral("SELECT status = -1, substr(ddate, 1, 10) FROM expence_docum WHERE id = ?"),
                       {documentId}, [&](const dao::RowReader &st) {
                           approved = st.toInt(0) != 0;
                           day = dayText(st, 1);
                       });
    if (!approved)
        return;
    m_documents.insert(documentId, Document{day, lines});
    if (day.isEmpty())
        return;
    m_documentDays.emplace(day, documentId);
    // A document later than m_day is left for moveTo to take when it gets there.
    if (weighs(day))
        weigh(lines, 1.0);
}

// Adds the product's storage time to the given moment. The moment comes back unchanged when the
// product is not found, when either field is empty, when the amount is no number or when the
// period code is none of those below.
QDateTime ExpiryDate(dao::Database &db, int productId, const QDateTime &from)
{
    dao::Recordset rs =
        db.snapshot(QStringLiteral("SELECT time_storage, time_period FROM products WHERE id = ?"), {productId});
    if (rs.eof() || rs.value(0).isNull() || rs.value(1).isNull())
        return from;
    bool ok = false;
    const double amount = dao::numberValue(rs.value(0), &ok);
    if (!ok)
        return from;
    const qint64 n = static_cast<qint64>(dao::roundHalfEven(amount, 0));
    const QDate day = from.date();
    switch (rs.value(1).toInt()) {
    case 1: {
        // Hours: wall-clock arithmetic on the day and the time of day, so a
        // change of daylight saving never moves the result.
        const qint64 seconds = from.time().msecsSinceStartOfDay() / 1000 + n * 3600;
        // Rounds down for negative totals too, so the rest stays within one day. From 20:00, 10
        // hours make 108000 seconds: 1 day and 21600, which is 06:00. From 01:00, -2 hours make
        // -3600: day -1 and 82800, which is 23:00.
        const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
        return QDateTime(day.addDays(days), QTime(0, 0).addSecs(static_cast<int>(seconds - days * 86400)));
    }
    case 2: return QDateTime(day.addDays(n), from.time());
    case 3: return QDateTime(day.addDays(7 * n), from.time());
    // When the target month is too short, QDate takes its last day: one month after 31 January is
    // the end of February.
    case 4: return QDateTime(day.addMonths(static_cast<int>(n)), from.time());
    case 5: return QDateTime(day.addYears(static_cast<int>(n)), from.time());
    default: return from;
    }
}

// Counts from midnight and drops the time: 36 hours give the next day, and less than 24 hours give
// the same day.
QDate ExpiryDate(dao::Database &db, int productId, const QDate &from)
{
    return ExpiryDate(db, productId, QDateTime(from, QTime(0, 0))).date();
}

}  // namespace costing
