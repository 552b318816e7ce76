#include "costing/stocklots.h"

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

namespace {

// The plain form binds its storage whatever it is (0 finds no lot).
constexpr int BoundStorage = -1;

// The lots a scope takes, as a condition on `s` (the `storage` row).
QString lotCondition(const StockScope &scope)
{
    QString where;
    if (scope.storageId != 0)
        where += QStringLiteral(" AND s.IDSS = ?");
    else
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM STORAGES AS st WHERE st.IDSS = s.IDSS)");
    if (scope.lotId > 0)
        where += QStringLiteral(" AND s.id = ?");
    return where;
}

void addLotParams(const StockScope &scope, QVariantList &params, int storageId)
{
    if (scope.storageId != 0)
        params << storageId;
    if (scope.lotId > 0)
        params << scope.lotId;
}

QVariantList balanceParams(const StockScope &scope, const QDate &date, int storageId)
{
    const QString day = date.toString(Qt::ISODate);
    QVariantList params{day};
    addLotParams(scope, params, storageId);
    params << day << scope.excludedExpenseLineId;
    addLotParams(scope, params, storageId);
    params << day << scope.excludedWriteOffLineId;
    addLotParams(scope, params, storageId);
    return params;
}

}  // namespace

QString stockBalanceCte()
{
    return stockBalanceCte(StockScope{BoundStorage});
}

QVariantList stockBalanceParams(int storageId, const QDate &date)
{
    return balanceParams(StockScope{BoundStorage}, date, storageId);
}

QString stockBalanceCte(const StockScope &scope)
{
    const QString lots = lotCondition(scope);
    return QStringLiteral(
               "WITH prihod AS (SELECT s.id AS id, s.quantity AS quantity FROM storage AS s "
               "LEFT JOIN receipt AS r ON s.id_receipt = r.id WHERE ")
        + lotDateSql() + QStringLiteral(" <= ?") + lots +
        QStringLiteral(
            "), "
            "rashod AS (SELECT e.id_storage AS id_storage, sum(e.quantity) AS r FROM expense AS e "
            "JOIN expence_docum AS d ON e.id_expence_docum = d.id JOIN storage AS s ON e.id_storage = s.id "
            "WHERE d.status = -1 AND substr(d.ddate, 1, 10) <= ? AND e.id <> ?")
        + lots +
        QStringLiteral(
            " GROUP BY e.id_storage), "
            "spisano AS (SELECT sp.id_storage AS id_storage, sum(sp.quantity) AS s FROM spisanie_point AS sp "
            "JOIN spisanie AS w ON w.id = sp.id_spisanie JOIN storage AS s ON sp.id_storage = s.id "
            "WHERE w.status = -1 AND substr(w.wdate, 1, 10) <= ? AND sp.id <> ?")
        + lots +
        QStringLiteral(
            " GROUP BY sp.id_storage), "
            "ostatok AS (SELECT p.id AS id, p.quantity - (CASE WHEN r.r > 0 THEN r.r ELSE 0 END) "
            "- (CASE WHEN w.s > 0 THEN w.s ELSE 0 END) AS ostatok FROM prihod AS p "
            "LEFT JOIN rashod AS r ON p.id = r.id_storage LEFT JOIN spisano AS w ON w.id_storage = p.id)");
}

QVariantList stockBalanceParams(const StockScope &scope, const QDate &date)
{
    return balanceParams(scope, date, scope.storageId);
}

}  // namespace costing
