#pragma once
// A database of the program's current structure for the card editor tests:
// built once per test program, copied for every fixture, emptied of the
// reference rows a new database brings and filled with a small kitchen:
// two dish categories, two treatments, one recipe collection, products,
// vitamin C marked for cards, and two menu types with consumer types.

#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/templatedb.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace cardstest {

class Fixture {
    QString m_template = templateDatabase();
    TestEnvironment m_env;

public:
    PromptScript prompts;
    std::unique_ptr<dao::Database> db;

    Fixture()
    {
        const QString path = m_env.filePath(QStringLiteral("cards.db"));
        QFile::copy(m_template, path);
        db = dao::Database::open(path);
        for (const char *table : {"type_meal", "type_culinary", "card_recipes", "recipes", "output", "type_eating",
                                  "type_menu", "products", "vitamin", "card_vitamin", "vitamin_quantity", "receptur",
                                  "valuta", "plan_menu", "days", "day_menu", "day_menu_point", "MENUTR_POINT"})
            db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
        exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы'), (2, 'Гарниры')");
        exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка'), (2, 'Без обработки')");
        exec("INSERT INTO receptur (ID, namev, namesh) VALUES (1, 'Сборник 1996', 'Сб96')");
        exec("INSERT INTO products (id, pname, protein, fat, carbohyd, calories) VALUES "
             "(1, 'Картофель', 2, 0.4, 16, 77), (2, 'Морковь', 1.3, 0.1, 7, 35), (3, 'Лук', 1.4, 0, 9, 41)");
        exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), (2, 'Кальций', 'Ca', 0)");
        exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', 2), (2, 'Сад', 2)");
        exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
             "(1, 'Дети 1-3 лет', '1-3', -1, 1), (2, 'Дети 3-7 лет', '3-7', -1, 2), (3, 'Сотрудники', 'Сотр', 0, 2)");
    }

    void exec(const char *sql, const dao::Params &params = {}) { db->execute(QString::fromUtf8(sql), params); }
    void exec(const QString &sql, const dao::Params &params = {}) { db->execute(sql, params); }
    QVariant value(const QString &sql, const dao::Params &params = {}) { return db->scalar(sql, params); }
    int count(const QString &sql, const dao::Params &params = {}) { return db->scalar(sql, params).toInt(); }

    // A stored card with its number and name in category 1.
    int addCard(const QString &name, const QString &number, int collection = 1)
    {
        db->execute(QStringLiteral("INSERT INTO card_recipes (cname, number, id_type_meal, id_type_culinary, id_receptur) "
                                   "VALUES (?, ?, 1, 1, ?)"),
                    {name, number, collection});
        return static_cast<int>(db->lastInsertId());
    }
    int addLine(int card, int product, double brutto, double netto, int main = 0, bool variant = false,
                bool isCard = false)
    {
        db->execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, id_MainCard, "
                                   "isVariant, isComment, isCard) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
                    {card, product, brutto, netto, main, variant, isCard});
        return static_cast<int>(db->lastInsertId());
    }
};

}  // namespace cardstest
