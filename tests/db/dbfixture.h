#pragma once
// Helpers of the database-structure tests: a complete new database, a raw
// connection to it, and a text image of a whole file (structure and rows) to
// compare two states of it (or its rows alone).

#include "db/opendatabase.h"
#include "platform/dao/dao.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

namespace dbtest {

// The create run and the open run on a new path.
inline bool makeDatabase(const QString &path)
{
    return db::OpenAndVerifyDatabase(path, true) && db::OpenAndVerifyDatabase(path, false);
}

inline std::unique_ptr<dao::Database> openDatabase(const QString &path)
{
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    std::unique_ptr<dao::Database> d = dao::Database::open(path, &outcome, &message);
    if (!d)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(message));
    return d;
}

inline qlonglong count(dao::Database &d, const QString &sql, const dao::Params &params = {})
{
    return d.scalar(sql, params).toLongLong();
}

// A table's rows, one line each.
inline QStringList tableRows(dao::Database &d, const QString &table)
{
    QStringList out;
    dao::Recordset rs = d.snapshot(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int c = 0; c < rs.fieldCount(); ++c)
            row << (rs.value(c).isNull() ? QStringLiteral("<null>") : rs.value(c).toString());
        out << QStringLiteral("  row ") + row.join(QLatin1Char('|'));
    }
    return out;
}

// Every table with its fields (name, type, size), indexes and rows.
inline QString dump(dao::Database &d)
{
    QStringList out;
    QStringList tables = d.tableNames();
    std::sort(tables.begin(), tables.end());
    for (const QString &t : tables) {
        const dao::TableDef def = d.tableDef(t);
        out << QStringLiteral("table ") + t;
        for (const dao::FieldDef &f : def.fields)
            out << QStringLiteral("  field %1 %2 %3 %4").arg(f.name).arg(int(f.type)).arg(f.size).arg(f.attributes);
        QStringList indexes;
        for (const dao::IndexDef &i : def.indexes)
            indexes << QStringLiteral("  index %1 %2").arg(i.name, i.fields);
        indexes.sort();
        out << indexes;
        out << tableRows(d, t);
    }
    return out.join(QLatin1Char('\n'));
}

// Every table's rows, without the structure: what an operation that
// changes no structure left.
inline QString rowsDump(dao::Database &d)
{
    QStringList out;
    QStringList tables = d.tableNames();
    std::sort(tables.begin(), tables.end());
    for (const QString &t : tables)
        out << QStringLiteral("table ") + t << tableRows(d, t);
    return out.join(QLatin1Char('\n'));
}

// Files in a folder other than the ones named (temporary leftovers).
inline QStringList otherFiles(const QString &folder, const QStringList &expected)
{
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList extra;
    for (const QString &f : found)
        if (!expected.contains(f))
            extra << f;
    return extra;
}

}  // namespace dbtest
