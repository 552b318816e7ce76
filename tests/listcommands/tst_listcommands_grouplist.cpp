// The delete-all commands, the outputs of a dish category and the row
// moves of the list window.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "groupfixture.h"
#include "listcommands/groupcopies.h"

#include <QtCore/QItemSelectionModel>
#include <QtTest/QTest>

namespace kind = core::kind;
using grouptest::Fixture;

class TestGroupList : public QObject {
    Q_OBJECT

private slots:
    // One confirmation removes a whole group: the norms of a consumer type
    // with their split by meals, or every dish planned on the days of a menu
    // type (the days stay). Other groups keep their rows; Cancel keeps all.
    void deleteAll_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("left");
        const QString cannotUndo = QStringLiteral(
            " полностью? Внимание: отменить удаление будет невозможно, все данные придется вводить заново. Продолжить?");
        const QString normsQuestion = "Удалить нормы для типа довольствующего  \"Ясли\"" + cannotUndo;
        const QString planQuestion = "Удалить план-меню \"Зима\"" + cannotUndo;
        // What stays: norms, norms with a split, plan rows, days.
        QTest::newRow("norms") << kind::Norms << true << normsQuestion << "Идет удаление норм питания..."
                               << QStringList{"21", "21", "11,12,21", "11,12,21"};
        QTest::newRow("norms cancelled") << kind::Norms << false << normsQuestion << ""
                                         << QStringList{"11,12,21", "11,21", "11,12,21", "11,12,21"};
        QTest::newRow("plan-menu") << kind::PlannedDays << true << planQuestion << "Идет удаление плана-меню..."
                                   << QStringList{"11,12,21", "11,21", "21", "11,12,21"};
        QTest::newRow("plan-menu cancelled") << kind::PlannedDays << false << planQuestion << ""
                                             << QStringList{"11,12,21", "11,21", "11,12,21", "11,12,21"};
    }

    void deleteAll()
    {
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(QString, question);
        QFETCH(QString, status);
        QFETCH(QStringList, left);
        Fixture f;
        core::setStatusText(QString());
        f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Крупы')");
        f.exec("INSERT INTO products (id, pname, id_product_group) VALUES (1, 'Рис', 1), (2, 'Пшено', 1)");
        f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
        f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Ясли', 'Ясли', -1), (2, 'Сад', 'Сад', -1)");
        // Norm 12 has no split by meals.
        f.exec("INSERT INTO norms (id, id_type_eating, id_product, norm) VALUES (11, 1, 1, 10), (12, 1, 2, 20), (21, 2, 1, 30)");
        f.exec("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (11, 1, 10), (21, 1, 30)");
        f.exec("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (11, 1, 5)");
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Зима', 2), (2, 'Лето', 2)");
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (12, 'День 2', 1), (21, 'День 1', 2)");
        f.exec("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (11, 11, 1, 5), (12, 12, 1, 6),"
               " (21, 21, 1, 5)");
        auto list = f.open(kind, 1);
        f.prompts().expect(ok ? prompts::Answer::Ok : prompts::Answer::Cancel);
        QVERIFY(list->toolbarButton("keyDelAll"));

        QCOMPARE(f.prompts().texts(), QStringList{question});
        QCOMPARE(core::statusText(), status);
        auto ids = [&f](const QString &sql) { return f.rows(sql).join(','); };
        QCOMPARE(ids("select id from norms order by id"), left.at(0));
        QCOMPARE(ids("select distinct n.id from norms_point as p join norms as n on n.id = p.id_norms order by n.id"),
                 left.at(1));
        QCOMPARE(f.count("select count(*) from norms_point where id_norms not in (select id from norms)"), 0);
        QCOMPARE(ids("select id from plan_menu order by id"), left.at(2));
        QCOMPARE(ids("select id from days order by id"), left.at(3));
    }

    // The outputs of a category open the row editor with the window's dish
    // category and the consumer type of the detail row (on a menu type's
    // heading the first consumer type under it); the list is reloaded after.
    void outputsOfACategory_data()
    {
        QTest::addColumn<int>("detailRow");
        QTest::addColumn<int>("consumerType");
        // Detail rows: Зима, С, Я, Лето, С"Б".
        QTest::newRow("a consumer type's row") << 2 << 1;
        QTest::newRow("a menu type's heading") << 0 << 2;
        QTest::newRow("a short name with a quote") << 4 << 3;
        QTest::newRow("no row: the previous use") << -1 << 1;
        QTest::newRow("no row, the previous use in another window: none") << -2 << 0;
    }

    void outputsOfACategory()
    {
        QFETCH(int, detailRow);
        QFETCH(int, consumerType);
        Fixture f;
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы'), (2, 'Каши')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        f.exec("INSERT INTO receptur (id, namesh) VALUES (1, 'Сб.')");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES (5, 'Щи', 2, 1, 1)");
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Зима', 2), (2, 'Лето', 2)");
        f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
               "(1, 'Ясли', 'Я', -1, 1), (2, 'Сад', 'С', -1, 1), (3, 'Сад \"Б\"', 'С\"Б\"', -1, 2)");
        f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (5, 1, 100), (5, 2, 150), (5, 3, 200)");
        auto list = f.open(kind::Outputs, 2);
        Fixture::selectId(*list, 5);
        list->masterItemClicked(list->currentMasterRow());
        QCOMPARE(list->detailModel()->rowCount(), 5);  // Зима, Я, С, Лето, С"Б"
        if (detailRow < 0) {
            // A use on a consumer type's row before this one: in this window,
            // or in another outputs window, whose choice is its own.
            std::unique_ptr<lists::ListController> other = detailRow == -2 ? f.open(kind::Outputs, 2) : nullptr;
            lists::ListController &before = other ? *other : *list;
            Fixture::selectId(before, 5);
            before.masterItemClicked(before.currentMasterRow());
            before.selectDetailRow(2);
            QVERIFY(before.toolbarButton("keyVich"));
            f.editors.clear();
        }
        list->detailSelection()->clearSelection();
        list->detailSelection()->clearCurrentIndex();
        if (detailRow >= 0)
            list->selectDetailRow(detailRow);
        const int reloads = list->reloadCount();
        QVERIFY(list->toolbarButton("keyVich"));

        QCOMPARE(f.editors.size(), 1);
        QCOMPARE(f.editors.first().kind, kind::OutputsByCategory);
        QCOMPARE(f.editors.first().outputCategoryId, 2);
        QCOMPARE(f.editors.first().outputConsumerTypeId, consumerType);
        QCOMPARE(list->reloadCount(), reloads + 1);
    }

    // A meal moves with every row that names it: plan-menu and day-menu
    // lines, menu-requirement lines, the energy distribution, the split of
    // norms and the dish volumes. A planned day moves its name only.
    void moveMeal()
    {
        Fixture f;
        f.exec("INSERT INTO eating (id, ename, time) VALUES (1, 'Завтрак', '08:00:00'), (2, 'Обед', NULL), (3, 'Ужин', NULL)");
        const QStringList tables = listcommands::mealReferenceTables(*f.db);
        QCOMPARE(tables.size(), 7);
        for (const QString &t : tables)
            for (int meal : {1, 2, 3})
                f.exec(QStringLiteral("INSERT INTO \"%1\" (id_eating) VALUES (?)").arg(t), {meal});
        auto list = f.open(kind::Meals);
        Fixture::selectId(*list, 1);
        list->toolbarButton("keyDown");

        QCOMPARE(f.rows("select id, ename, cast(\"TIME\" as text) from eating order by id"),
                 (QStringList{"1|Обед|", "2|Завтрак|08:00:00", "3|Ужин|"}));
        QCOMPARE(list->currentMasterRow(), 1);
        for (const QString &t : tables) {
            // The rows inserted for Завтрак, Обед and Ужин, in that order.
            QCOMPARE(f.rows(QStringLiteral("select id_eating from \"%1\" order by rowid").arg(t)),
                     (QStringList{"2", "1", "3"}));
        }
    }

    void moveRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("selected");  // -1 none
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("message");
        const QString noRow = QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить.");
        QTest::newRow("a day up") << kind::PlannedDays << 2 << "keyUp" << true << "A,C,B" << "";
        QTest::newRow("the first day up") << kind::PlannedDays << 0 << "keyUp" << true << "A,B,C" << "";
        QTest::newRow("the last day down") << kind::PlannedDays << 2 << "keyDown" << true << "A,B,C" << "";
        QTest::newRow("no selected day") << kind::PlannedDays << -1 << "keyDown" << true << "A,B,C" << noRow;
        QTest::newRow("the list without focus") << kind::PlannedDays << 0 << "keyDown" << false << "A,B,C" << "";
    }

    void moveRow()
    {
        QFETCH(int, kind);
        QFETCH(int, selected);
        QFETCH(QString, key);
        QFETCH(bool, focused);
        QFETCH(QString, names);
        QFETCH(QString, message);
        Fixture f;
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Зима', 2)");
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'A', 1), (2, 'B', 1), (3, 'C', 1)");
        f.exec("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (3, 9)");
        auto list = f.open(kind, 1);
        list->masterSelection()->clearSelection();
        list->masterSelection()->clearCurrentIndex();
        if (selected >= 0)
            list->selectMasterRow(selected);
        list->setMasterHasFocus(focused);
        list->toolbarButton(key);
        QCOMPARE(f.rows("select dname from days order by id").join(','), names);
        QCOMPARE(f.prompts().texts().join('\n'), message);
        QCOMPARE(f.count("select id_day from plan_menu"), 3);  // the day's dishes stay on its id
    }
};

QTEST_MAIN(TestGroupList)
#include "tst_listcommands_grouplist.moc"
