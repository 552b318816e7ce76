/*
 * Runs a statement through dao::RowReader and hands its rows one at a time to a callback, either
 * all of them or until the callback answers false; a list of ids travels as one JSON text, where
 * an empty list becomes [].
 */
#include "costing/rawquery.h"

namespace costing::detail {

void forEachRow(dao::Database &db, const QString &sql, const QVariantList &params,
                const std::function<void(const dao::RowReader &)> &row)
{
    dao::RowReader reader(db, sql, params);
    while (reader.next())
        row(reader);
}

void forEachRowWhile(dao::Database &db, const QString &sql, const QVariantList &params,
                     const std::function<bool(const dao::RowReader &)> &row)
{
    dao::RowReader reader(db, sql, params);
    while (reader.next()) {
        if (!row(reader))
            return;
    }
}

QString jsonIds(const QList<int> &ids)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += QString::number(ids.at(i));
    }
    return out + QLatin1Char(']');
}

}  // namespace costing::detail
