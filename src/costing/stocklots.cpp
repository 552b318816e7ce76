#include "costing/stocklots.h"

#include "platform/dao/dao.h"

#include <cmath>
#include <limits>

namespace costing {

QString lotDateSql(const QString &lot, const QString &receipt, bool dayOnly)
{
    const QString rddate = lot + QStringLiteral(".rddate");
    const QString rdate = receipt + QStringLiteral(".rdate");
    auto day = [dayOnly](const QString &field) {
        return dayOnly ? QStringLiteral("substr(%1, 1, 10)").arg(field) : field;
    };
    return QStringLiteral("(CASE WHEN %1.status <> 0 THEN (CASE WHEN %3 IS NULL OR %3 = '' "
                          "THEN '1990-01-01' ELSE %4 END) "
                          "WHEN %2.status <> 0 AND %5 IS NOT NULL AND %5 <> '' THEN %6 "
                          "END)")
        .arg(lot, receipt, rddate, day(rddate), rdate, day(rdate));
}

StockSql stockOnDate(const StockFilter &f)
{
    // No valid day: an empty text that no date reaches, so nothing counts.
    const QString day = f.date.isValid() ? f.date.toString(Qt::ISODate) : QString();
    StockSql out;
    const QString lotDate = lotDateSql();
    QString lots = QStringLiteral("SELECT s.id AS id, s.id_product AS id_product, s.quantity AS quantity, "
                                  "s.IDSS AS IDSS, s.id_ed_izmer AS id_ed_izmer, ") +
                   lotDate + QStringLiteral(" AS lotdate FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id");
    if (f.knownStoragesOnly)
        lots += QStringLiteral(" JOIN STORAGES AS st ON st.IDSS = s.IDSS");
    lots += QStringLiteral(" WHERE ") + lotDate + QStringLiteral(" <= ?");
    out.params << day;
    if (f.storageId != 0) {
        lots += QStringLiteral(" AND s.IDSS = ?");
        out.params << f.storageId;
    }
    if (f.productId != 0) {
        lots += QStringLiteral(" AND s.id_product = ?");
        out.params << f.productId;
    }
    if (f.lotId > 0) {
        lots += QStringLiteral(" AND s.id = ?");
        out.params << f.lotId;
    }

    // The sums are taken over the counted lots only: lines of a lot that
    // does not count on the day change nothing.
    QString expense = QStringLiteral(
        "SELECT e.id_storage AS id_storage, sum(e.quantity) AS r FROM expense AS e "
        "JOIN expence_docum AS d ON e.id_expence_docum = d.id "
        "WHERE d.status = -1 AND substr(d.ddate, 1, 10) <= ? AND e.id_storage IN (SELECT id FROM prihod)");
    out.params << day;
    if (f.excludedExpenseId != -1) {
        expense += QStringLiteral(" AND d.id <> ?");
        out.params << f.excludedExpenseId;
    }
    if (f.excludedExpenseLineId != 0) {
        expense += QStringLiteral(" AND e.id <> ?");
        out.params << f.excludedExpenseLineId;
    }
    expense += QStringLiteral(" GROUP BY e.id_storage");
    QString writeOff = QStringLiteral(
        "SELECT sp.id_storage AS id_storage, sum(sp.quantity) AS s FROM spisanie_point AS sp "
        "JOIN spisanie AS w ON w.id = sp.id_spisanie "
        "WHERE w.status = -1 AND substr(w.wdate, 1, 10) <= ? AND sp.id_storage IN (SELECT id FROM prihod)");
    out.params << day;
    if (f.excludedWriteOffLineId != 0) {
        writeOff += QStringLiteral(" AND sp.id <> ?");
        out.params << f.excludedWriteOffLineId;
    }
    writeOff += QStringLiteral(" GROUP BY sp.id_storage");

    out.sql = QStringLiteral("WITH prihod AS (") + lots + QStringLiteral("), rashod AS (") + expense +
              QStringLiteral("), spisano AS (") + writeOff +
              QStringLiteral("), ostatok AS (SELECT p.id AS id, p.IDSS AS IDSS, "
                             "p.quantity - (CASE WHEN r.r > 0 THEN r.r ELSE 0 END) "
                             "- (CASE WHEN w.s > 0 THEN w.s ELSE 0 END) AS ostatok FROM prihod AS p "
                             "LEFT JOIN rashod AS r ON p.id = r.id_storage LEFT JOIN spisano AS w ON w.id_storage = p.id)");
    return out;
}

StockSql productStockOnDate(const StockFilter &filter, GramRounding rounding)
{
    StockSql out = stockOnDate(filter);
    const QString grams = rounding == GramRounding::WholeGrams ? QStringLiteral("round(sum(ost), 0)")
                                                               : QStringLiteral("sum(ost)");
    out.sql += QStringLiteral(
                   ", ostGramm AS (SELECT p.id_product AS id, sum(o.ostatok * e.koef) AS ost FROM ostatok AS o "
                   "JOIN prihod AS p ON p.id = o.id JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                   "GROUP BY e.id, p.id_product), "
                   "ostEd AS (SELECT id AS pid, ") +
               grams +
               QStringLiteral(" AS ostEd FROM ostGramm GROUP BY id), "
                              "rr AS (SELECT o.pid AS id_product, 1.0 * o.ostEd / pe.koef AS os FROM ostEd AS o "
                              "JOIN products AS pr ON pr.id = o.pid JOIN ed_izmer AS pe ON pe.id = pr.id_ed_izmer)");
    return out;
}

namespace {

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

QVariantList stockBalanceParams(const StockScope &scope, const QDate &date)
{
    return stockOnDate(filterOf(scope, date)).params;
}

namespace {

// No storage has this key: the bound form's storage 0 finds nothing.
constexpr int NoStorage = std::numeric_limits<int>::min();

}  // namespace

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
    f.storageId = storageId != 0 ? storageId : NoStorage;
    return stockOnDate(f).params;
}

QHash<int, double> lotBalances(dao::Database &db, const StockFilter &filter)
{
    const StockSql q = stockOnDate(filter);
    QHash<int, double> out;
    dao::Recordset rs = db.snapshot(q.sql + QStringLiteral(" SELECT id, ostatok FROM ostatok"), q.params);
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toInt(), rs.value(1).toDouble());
    return out;
}

QHash<int, double> productStock(dao::Database &db, const StockFilter &filter, GramRounding rounding)
{
    const StockSql q = productStockOnDate(filter, rounding);
    QHash<int, double> out;
    dao::Recordset rs = db.snapshot(q.sql + QStringLiteral(" SELECT id_product, os FROM rr"), q.params);
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toInt(), rs.value(1).isNull() ? 0.0 : rs.value(1).toDouble());
    return out;
}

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
        const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
        return QDateTime(day.addDays(days), QTime(0, 0).addSecs(static_cast<int>(seconds - days * 86400)));
    }
    case 2: return QDateTime(day.addDays(n), from.time());
    case 3: return QDateTime(day.addDays(7 * n), from.time());
    case 4: return QDateTime(day.addMonths(static_cast<int>(n)), from.time());
    case 5: return QDateTime(day.addYears(static_cast<int>(n)), from.time());
    default: return from;
    }
}

QDate ExpiryDate(dao::Database &db, int productId, const QDate &from)
{
    return ExpiryDate(db, productId, QDateTime(from, QTime(0, 0))).date();
}

}  // namespace costing
