/*
 * Turns database rows and failures into what the document code works with. firstRow() takes a
 * snapshot and hands its first record to rowOf(), whose map values intOf() and dateOf() then read
 * into plain types; the other helpers word and show messages.
 */
#include "warehouse/documentsupport.h"

#include "core/dbhelpers.h"
#include "core/lookuplists.h"

#include <QtCore/QDateTime>

namespace warehouse::detail {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

prompts::Answer ask(const QString &text, prompts::Buttons buttons, prompts::Icon icon, prompts::Answer defaultAnswer)
{
    return prompts::question(text, buttons, icon, defaultAnswer);
}

void exclaim(const QString &text)
{
    prompts::message(text, prompts::Icon::Warning);
}

QString readErrorText(const QString &error)
{
    return QStringLiteral("Не удалось прочитать документ из базы данных. Ошибка: ") + error;
}

QVariantMap rowOf(const dao::Recordset &rs)
{
    QVariantMap row;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        // Lookups in the map must use lower case. In a join that yields both "id" and "ID", the
        // leftmost column supplies the value.
        const QString name = rs.fieldName(i).toLower();
        if (!row.contains(name))
            row.insert(name, rs.value(i));
    }
    return row;
}

std::optional<QVariantMap> firstRow(dao::Database &db, const QString &sql, const dao::Params &params)
{
    dao::Recordset rs = db.snapshot(sql, params);
    // No record gives nullopt, which differs from a record whose fields are null.
    if (rs.eof())
        return std::nullopt;
    return rowOf(rs);
}

int intOf(const QVariant &v)
{
    return core::itemDataOf(v);
}

QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Text keeps its date part: "2024-03-05 10:20:00" gives 5 March 2024. Null or malformed text
    // gives an invalid QDate.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString saveErrorText(const QString &what, const dao::Error &e)
{
    return core::saveFailureText(what, e);
}

void exclaimSaveError(const QString &what, const dao::Error &e)
{
    if (!e.alreadyTold())
        exclaim(saveErrorText(what, e));
}

}  // namespace warehouse::detail
