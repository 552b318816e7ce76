#include "costing/rawquery.h"

#include "platform/dao/dao.h"

#include <sqlite3.h>

namespace costing::detail {

void forEachRow(dao::Database &db, const QString &sql, const QVariantList &params,
                const std::function<void(sqlite3_stmt *)> &row)
{
    forEachRowWhile(db, sql, params, [&](sqlite3_stmt *st) {
        row(st);
        return true;
    });
}

void forEachRowWhile(dao::Database &db, const QString &sql, const QVariantList &params,
                     const std::function<bool(sqlite3_stmt *)> &row)
{
    sqlite3 *h = db.liveHandle();
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr); rc != SQLITE_OK)
        dao::throwEngineError(h, rc, sql);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(st, sqlite3_finalize);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        switch (p.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(st, i + 1, p.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st, i + 1, p.toDouble());
            break;
        default: {
            const QByteArray v = p.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!row(st))
            return;
    }
    if (rc != SQLITE_DONE)
        dao::throwEngineError(h, rc, sql);
}

QVariant columnValue(sqlite3_stmt *st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, column));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                          sqlite3_column_bytes(st, column)));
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
