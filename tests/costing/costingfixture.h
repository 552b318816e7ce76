#pragma once
// A small kitchen database for the costing tests: the program's own
// structure (made once per test program by the create and open runs) with
// every table emptied, so each test starts from the tables costing reads in
// the program, with nothing in them but the test's rows.

#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/templatedb.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace costingtest {

inline QTemporaryDir &fixtureFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// waitForDisk false: no commit waits for the disk (the data read back are
// the same; only a crash could lose them), for tests that write many
// databases.
inline std::unique_ptr<dao::Database> makeDatabase(bool waitForDisk = true)
{
    static int made = 0;
    const QString path = fixtureFolder().filePath(QStringLiteral("costing%1.db").arg(++made));
    QFile::copy(templateDatabase(), path);
    auto db = dao::Database::open(path);
    if (!db)
        return db;
    if (!waitForDisk)
        db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    for (const QString &table : db->tableNames())
        db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    return db;
}

// Shorthands for fixture rows.
inline void unit(dao::Database &db, int id, const QString &name, double koef)
{
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (?, ?, ?)", {id, name, koef});
}

inline void product(dao::Database &db, int id, const QString &name, int unitId, double plpris = 0)
{
    db.execute("INSERT INTO products (id, PNAME, id_ed_izmer, plpris) VALUES (?, ?, ?, ?)", {id, name, unitId, plpris});
}

inline void card(dao::Database &db, int id, const QString &name, int category = 1)
{
    db.execute("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (?, ?, ?)", {id, name, category});
}

enum LineKind { Product, Nested, Comment, Variant };

inline void line(dao::Database &db, int cardId, int item, double brutto, double netto, LineKind kind = Product)
{
    db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {cardId, item, brutto, netto, kind == Comment ? -1 : 0, kind == Variant ? -1 : 0, kind == Nested ? -1 : 0});
}

inline void output(dao::Database &db, int cardId, int typeId, int grams)
{
    db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)", {cardId, typeId, grams});
}

inline void receiptLot(dao::Database &db, int productId, const QString &date, bool approved, double cost, int unitId,
                       int storageId = 1)
{
    db.execute("INSERT INTO receipt (rdate, status) VALUES (?, ?)", {date, approved ? -1 : 0});
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) "
               "VALUES (?, 10, ?, ?, ?, 0, ?)",
               {productId, db.lastInsertId(), cost, unitId, storageId});
}

inline void openingLot(dao::Database &db, int productId, const QVariant &date, double cost, int unitId, int storageId = 1)
{
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (?, 10, 0, ?, ?, -1, ?, ?)",
               {productId, cost, unitId, storageId, date});
}

inline void options(dao::Database &db, bool seasonal, bool markup, double general)
{
    db.execute("DELETE FROM INF");
    db.execute("INSERT INTO INF (IDLU, Sezonnost, NACEN, NACEN_PR) VALUES (1, ?, ?, ?)",
               {seasonal ? -1 : 0, markup ? -1 : 0, general});
}

inline void window(dao::Database &db, int productId, int mesN, int mesO, double proz)
{
    db.execute("INSERT INTO SEZON (id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ) VALUES (?, 1, ?, 31, ?, ?)",
               {productId, mesN, mesO, proz});
}

}  // namespace costingtest
