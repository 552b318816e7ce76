#pragma once
// A database of the program's structure with a small store: two products
// (one counted in whole units), a unit, a storage, a supplier, the rouble as
// main currency. Each fixture starts from a copy made once per test program;
// prompts are answered from a script and the requirement hooks record calls.

#include "core/options.h"
#include "lists/listsfixture.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"
#include "warehouse/documentcontroller.h"
#include "warehouse/requirementhooks.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

#include <memory>

namespace warehousetest {

struct Calls {
    QList<QDate> recalc;
    QList<int> skipped;  // the day menu each re-posting left alone
    int calculated = 0;
    QList<int> loaded;
    int requirementWindow = 0;
    int journal = 0;
};

class Fixture {
    QString m_template = templateDatabase();
    TestEnvironment m_env;

public:
    PromptScript prompts;
    Calls calls;
    std::unique_ptr<dao::Database> db;
    warehouse::RequirementHooks previousHooks;

    Fixture()
    {
        const QString path = m_env.filePath(QStringLiteral("store.db"));
        QFile::copy(m_template, path);
        db = dao::Database::open(path);
        for (const char *table : {"storage", "STORAGES", "receipt", "expense", "expence_docum", "spisanie",
                                  "spisanie_point", "orders", "order_point", "supplier", "products", "ed_izmer",
                                  "valuta", "day_menu", "day_menu_point", "quantity_eating", "MENUTR", "MENUTM",
                                  "norms", "NORMS_POINT", "type_eating", "type_menu", "card_recipes", "output",
                                  "eating", "days"})
            db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
        exec("INSERT INTO valuta (IDVAL, namev, shnamev, status) VALUES (1, 'рубль', 'руб.', -1)");
        exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
        exec("INSERT INTO supplier (id, sname) VALUES (1, 'Молокозавод')");
        exec("INSERT INTO products (id, pname, rule_okr) VALUES (1, 'Молоко', 0), (2, 'Яйцо', 1)");
        warehouse::RequirementHooks hooks;
        hooks.recalcBatches = [this](dao::Database &, const QDate &from, int skip) {
            calls.recalc << from;
            calls.skipped << skip;
        };
        hooks.openRequirement = [this](dao::Database &, int, int idm) {
            if (idm == 0)
                ++calls.calculated;
            else
                calls.loaded << idm;
            ++calls.requirementWindow;
        };
        hooks.openRequirementJournal = [this](int) { ++calls.journal; };
        previousHooks = warehouse::setRequirementHooks(hooks);
        core::reloadOptions();
    }
    ~Fixture() { warehouse::setRequirementHooks(previousHooks); }

    void exec(const char *sql, const dao::Params &params = {}) { db->execute(QString::fromUtf8(sql), params); }
    QVariant value(const char *sql, const dao::Params &params = {})
    {
        return db->scalar(QString::fromUtf8(sql), params);
    }

    // A Yes/No value as stored: -1 or 0.
    int flag(const char *sql, const dao::Params &params = {}) { return value(sql, params).toBool() ? -1 : 0; }

    // A document opened as a journal would open it.
    std::unique_ptr<warehouse::DocumentController> open(int kind, int id = 0, bool copy = false,
                                                        const QDate &today = QDate(2024, 3, 10))
    {
        warehouse::OpenRequest r;
        r.kind = kind;
        r.rowId = id;
        r.documentId = id;
        r.copy = copy;
        r.copySourceId = copy ? id : 0;
        auto c = std::make_unique<warehouse::DocumentController>(*db, r, today, QTime(9, 30));
        if (!c->load())
            return nullptr;
        return c;
    }

    void expect(prompts::Answer a) { prompts->expect(a); }
};

}  // namespace warehousetest
