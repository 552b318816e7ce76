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

QString stockBalanceCte()
{
    return QStringLiteral(
               "WITH prihod AS (SELECT s.id AS id, s.quantity AS quantity FROM storage AS s "
               "LEFT JOIN receipt AS r ON s.id_receipt = r.id WHERE s.IDSS = ? AND ")
        + lotDateSql() +
        QStringLiteral(
            " <= ?), "
            "rashod AS (SELECT e.id_storage AS id_storage, sum(e.quantity) AS r FROM expense AS e "
            "JOIN expence_docum AS d ON e.id_expence_docum = d.id JOIN storage AS s ON e.id_storage = s.id "
            "WHERE d.status = -1 AND s.IDSS = ? AND substr(d.ddate, 1, 10) <= ? GROUP BY e.id_storage), "
            "spisano AS (SELECT sp.id_storage AS id_storage, sum(sp.quantity) AS s FROM spisanie_point AS sp "
            "JOIN spisanie AS w ON w.id = sp.id_spisanie JOIN storage AS s ON sp.id_storage = s.id "
            "WHERE w.status = -1 AND s.IDSS = ? AND substr(w.wdate, 1, 10) <= ? GROUP BY sp.id_storage), "
            "ostatok AS (SELECT p.id AS id, p.quantity - (CASE WHEN r.r > 0 THEN r.r ELSE 0 END) "
            "- (CASE WHEN w.s > 0 THEN w.s ELSE 0 END) AS ostatok FROM prihod AS p "
            "LEFT JOIN rashod AS r ON p.id = r.id_storage LEFT JOIN spisano AS w ON w.id_storage = p.id)");
}

QVariantList stockBalanceParams(int storageId, const QDate &date)
{
    const QString day = date.toString(Qt::ISODate);
    return {storageId, day, storageId, day, storageId, day};
}

}  // namespace costing
