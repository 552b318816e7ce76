#pragma once
// A complete database of the program's current structure for the list
// tests: made once per test program by the create and open runs, then copied
// for every fixture, so each test starts from the same empty tables and with
// the commands the list module registers.

#include "core/commands.h"
#include "db/opendatabase.h"
#include "lists/listcommands.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/templatedb.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace liststest {

class Fixture {
    QString m_template = templateDatabase();  // made before this fixture's environment is set up
    TestEnvironment m_env;                    // outlives the database file it holds
    PromptScript m_prompts;

public:
    Fixture()
    {
        // The commands the list module provides, and no others.
        core::unregisterCommands();
        lists::registerListCommands();
        const QString path = m_env.filePath(QStringLiteral("lists.db"));
        QFile::copy(m_template, path);
        db = dao::Database::open(path);
        // Rows the new database brings are not part of the cases.
        for (const char *table : {"type_meal", "type_culinary", "card_recipes", "type_eating", "norms", "products",
                                  "product_group", "ed_izmer", "vitamin", "card_vitamin", "fnorms", "fnorms_vit",
                                  "storage", "STORAGES", "receipt", "expense", "expence_docum", "spisanie",
                                  "spisanie_point", "orders", "supplier", "day_menu", "days", "type_menu", "valuta",
                                  "receptur", "vitamin_report", "MENUTR", "MENUTM"})
            db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    }

    void exec(const QString &sql, const dao::Params &params = {}) { db->execute(sql, params); }

    std::unique_ptr<dao::Database> db;
};

}  // namespace liststest
