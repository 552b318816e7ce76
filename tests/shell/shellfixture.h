#pragma once
// A small database for the main-window tests: the INF row with the options
// the main window reads, and the menu-requirement working tables.

#include "core/appstate.h"
#include "platform/dao/dao.h"

#include <QtCore/QString>

namespace shelltest {

inline void makeFixture(const QString &path, bool norms = true, bool warehouse = true)
{
    auto db = dao::Database::create(path);
    db->execute(QStringLiteral(
        "CREATE TABLE INF (IDLU INTEGER PRIMARY KEY AUTOINCREMENT, Naim TEXT, norms BOOLEAN, VestSkl BOOLEAN, "
        "nazvSbornik TEXT, NewSanpin INTEGER, schab INTEGER, AvtSpis BOOLEAN, Sezonnost BOOLEAN, NACEN BOOLEAN, "
        "NACEN_PR FLOAT, NDS BOOLEAN, NDS_PR FLOAT, \"5week\" INTEGER, eatings BOOLEAN, appMajor INTEGER)"));
    db->execute(QStringLiteral("INSERT INTO INF (Naim, norms, VestSkl, NewSanpin, schab, AvtSpis, Sezonnost, NACEN, "
                               "NACEN_PR, NDS, NDS_PR, \"5week\", eatings) VALUES ('Школа', ?, ?, 1, 0, 0, 0, 0, 0, 0, 0, 1, -1)"),
                {norms, warehouse});
    for (const char *t : {"menutr1", "menutm1", "menutr_point1"})
        db->execute(QStringLiteral("CREATE TABLE ") + QString::fromLatin1(t) + QStringLiteral(" (id INTEGER PRIMARY KEY, v INTEGER)"));
    for (const char *t : {"menutr1", "menutm1", "menutr_point1"})
        db->execute(QStringLiteral("INSERT INTO ") + QString::fromLatin1(t) + QStringLiteral(" (v) VALUES (1)"));
}

// Opens the file as the program's current database.
inline void openAsCurrent(const QString &path)
{
    core::state().setCurrentDatabase(dao::Database::open(path), path);
}

inline int rows(const QString &table)
{
    return core::state().db()->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

}  // namespace shelltest
