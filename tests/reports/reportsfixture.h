#pragma once
// A database of the program's current structure for the report tests,
// copied from the template for every fixture and emptied of the rows a new
// database brings, opened as the program's database.

#include "core/database.h"
#include "core/statereset.h"
#include "core/commands.h"
#include "core/options.h"
#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/templatedb.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

namespace reportstest {

class Fixture {
    QString m_template = templateDatabase();  // made before this fixture's environment is set up
    TestEnvironment m_env;

public:
    PromptScript prompts;
    dao::Database *db = nullptr;

    Fixture()
    {
        core::resetState();
        const QString path = m_env.filePath(QStringLiteral("reports.db"));
        QFile::copy(m_template, path);
        db = core::setDatabase(dao::Database::open(path));
        for (const char *table : {"type_meal", "card_recipes", "type_eating", "products", "product_group", "ed_izmer",
                                  "vitamin", "storage", "STORAGES", "receipt", "orders", "day_menu", "days",
                                  "type_menu", "sezon", "vitamin_quantity"})
            db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
        core::reloadOptions();
    }
    ~Fixture() { core::resetState(); }

    QString folder() const { return m_env.folder(); }
    void exec(const QString &sql, const dao::Params &params = {}) { db->execute(sql, params); }
    int insert(const QString &sql, const dao::Params &params = {})
    {
        db->execute(sql, params);
        return db->scalar(QStringLiteral("select last_insert_rowid()")).toInt();
    }
    // The kitchen's options kept in the INF row.
    void setWarehouse(bool on)
    {
        exec(QStringLiteral("update INF set VestSkl = ?"), {on ? -1 : 0});
        core::reloadOptions();
    }
    void setWorkingWeek(int week)
    {
        exec(QStringLiteral("update INF set \"5week\" = ?"), {week});
        core::reloadOptions();
    }
    int storage(const QString &name) { return insert(QStringLiteral("insert into STORAGES (name) values (?)"), {name}); }
    int product(const QString &name) { return insert(QStringLiteral("insert into products (pname) values (?)"), {name}); }
    void lot(int storageId, int productId, double quantity = 1)
    {
        exec(QStringLiteral("insert into storage (idss, id_product, quantity) values (?, ?, ?)"),
             {storageId, productId, quantity});
    }
};

}  // namespace reportstest
