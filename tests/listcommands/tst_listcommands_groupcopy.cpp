// The bulk copies of the list window: substitutes, dish outputs, norms with
// their split by meals, seasonal losses, a recipe and a planned day, each
// run from its list window with the choices scripted.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "costing/seasonal.h"
#include "groupfixture.h"
#include "listcommands/groupcopies.h"
#include "listcommands/registerlistcommands.h"
#include "listcommands/commandcontext.h"

#include <QtTest/QTest>

namespace kind = core::kind;
using grouptest::Fixture;
using listcommands::DishChoice;

namespace {

void productsFixture(Fixture &f)
{
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Овощи')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
           "(1, 'Рис', 1, 10), (2, 'Пшено', 1, 10), (3, 'Гречка', 1, 10), (4, 'Морковь', 1, 20), (5, 'Свёкла', 1, 20)");
}

void dishesFixture(Fixture &f)
{
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы'), (2, 'Каши')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (id, namesh) VALUES (1, 'Сб.')");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(5, 'Щи', 1, 1, 1), (6, 'Борщ', 1, 1, 1), (7, 'Каша рисовая', 2, 1, 1), (8, 'Заправка', 2, 1, 1)");
}

}  // namespace

class TestGroupCopy : public QObject {
    Q_OBJECT

private slots:
    // A product never becomes its own substitute; substitutes the target has
    // and substitutes that no longer exist are passed over; the message
    // counts what was appended, and the window moves to the target.
    void replacements_data()
    {
        QTest::addColumn<QString>("targetHas");  // the target's own substitutes
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("new substitutes") << "" << QStringList{"2", "3"}
                                         << "Копирование выполнено! Скопировано продуктов-заменителей - 2.";
        QTest::newRow("one the target has") << "3" << QStringList{"2", "3"}
                                            << "Копирование выполнено! Скопировано продуктов-заменителей - 1.";
        QTest::newRow("all the target has: no message") << "2,3" << QStringList{"2", "3"} << "";
    }

    void replacements()
    {
        QFETCH(QString, targetHas);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        Fixture f;
        productsFixture(f);
        // Рис (1) is replaced by Пшено, Гречка, Морковь (the target) and a product that is gone.
        f.exec("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES "
               "(1, 2, 100, 110), (1, 3, 100, 120), (1, 4, 100, 90), (1, 99, 100, 100)");
        for (const QString &s : targetHas.split(',', Qt::SkipEmptyParts))
            f.exec("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES (4, ?, 1, 1)",
                   {s.toInt()});
        auto list = f.open(kind::Substitutes, 10);
        Fixture::selectId(*list, 1);
        f.listAnswers.push_back(4);
        QVERIFY(list->toolbarButton("keyCopy1"));

        QCOMPARE(f.offers.size(), 1);
        QCOMPARE(f.offers.first().items.size(), 4);  // every product but the source
        QCOMPARE(f.rows("select id_product_replace from replace where id_product = 4 order by id_product_replace"), expected);
        QCOMPARE(f.prompts().texts().join('\n'), message);
        if (!message.isEmpty()) {
            QCOMPARE(list->filterChoice(), std::optional<int>(20));  // the target's product group
            QCOMPARE(list->masterRowId(list->currentMasterRow()), 4);
        }
        QCOMPARE(f.count("select count(*) from replace where id_product = 4 and id_product_replace = 4"), 0);
    }

    void replacementRefusals_data()
    {
        QTest::addColumn<bool>("withSubstitutes");
        QTest::addColumn<int>("answer");  // -1 nothing chosen
        QTest::addColumn<QString>("message");
        QTest::newRow("no rows") << false << 0 << "Нет строк для копирования!";
        QTest::newRow("nothing chosen") << true << -1 << "Не был выбран продукт. Копирование невозможно.";
    }

    void replacementRefusals()
    {
        QFETCH(bool, withSubstitutes);
        QFETCH(int, answer);
        QFETCH(QString, message);
        Fixture f;
        productsFixture(f);
        if (withSubstitutes)
            f.exec("INSERT INTO replace (id_product, id_product_replace) VALUES (1, 2)");
        auto list = f.open(kind::Substitutes, 10);
        Fixture::selectId(*list, 1);
        if (withSubstitutes)
            f.listAnswers.push_back(answer);
        list->toolbarButton("keyCopy1");
        QCOMPARE(f.prompts().texts(), QStringList{message});
        QCOMPARE(f.count("select count(*) from replace"), withSubstitutes ? 1 : 0);
    }

    // Outputs onto a consumer type that has some: Yes replaces all of them
    // (also those of dishes the source has none for), No changes nothing.
    void outputs_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("expected");  // dish|output1 of the target
        QTest::newRow("replace") << true << QStringList{"5|150", "6|200"};
        QTest::newRow("cancel") << false << QStringList{"7|50"};
    }

    void outputs()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, expected);
        Fixture f;
        dishesFixture(f);
        f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Ясли', 'Я', -1), (2, 'Сад', 'С', -1),"
               " (3, 'Персонал', 'П', 0)");
        f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
               "(5, 1, 150, 0, 0), (6, 1, 200, 0, 0), (7, 2, 50, 0, 0), (5, 3, 300, 0, 0)");
        auto list = f.open(kind::Outputs, 1);
        f.listAnswers = {1, 2};
        f.prompts().expect(yes ? prompts::Answer::Yes : prompts::Answer::No);
        list->toolbarButton("keyCopy1");

        QCOMPARE(f.offers.size(), 2);
        QCOMPARE(f.offers.at(0).items.size(), 2);  // the types on allowance that have outputs
        QCOMPARE(f.offers.at(1).items, (QList<core::ComboItem>{{"С", 2}}));  // on allowance, not the source
        QCOMPARE(f.rows("select id_card_recipe, output1 from output where id_type_eating = 2 order by id_card_recipe"),
                 expected);
        QCOMPARE(f.prompts().lastText(), yes ? QStringLiteral("Копирование выполнено успешно!")
                                             : QStringLiteral("У выбранного типа довольствующегося, в который будем "
                                                              "копировать выходы, данные уже заполнены. Продолжить "
                                                              "копирование?"));
    }

    // Norms with their split by meals. "Да" replaces the target's norms and
    // their splits; "Нет" appends the norms of the products the target
    // lacks. Of two source norms for one product only the first is copied.
    void norms_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("norms");   // product|norm of the target
        QTest::addColumn<QStringList>("splits");  // product|meal|kol of the target
        QTest::newRow("replace") << true << QStringList{"1|100", "2|50"}
                                 << QStringList{"1|1|60", "1|2|40", "2|1|50"};
        QTest::newRow("append") << false << QStringList{"1|70", "2|50"} << QStringList{"1|1|70", "2|1|50"};
    }

    void norms()
    {
        QFETCH(bool, replace);
        QFETCH(QStringList, norms);
        QFETCH(QStringList, splits);
        Fixture f;
        productsFixture(f);
        f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')");
        f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Ясли', 'Я', -1), (2, 'Сад', 'С', -1)");
        f.exec("INSERT INTO norms (id, id_type_eating, id_product, norm, gname) VALUES "
               "(11, 1, 1, 100, 'Крупы'), (12, 1, 2, 50, 'Крупы'), (13, 1, 2, 999, 'Крупы'), (21, 2, 1, 70, 'Крупы')");
        f.exec("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (11, 1, 60), (11, 2, 40), (12, 1, 50),"
               " (13, 1, 999), (21, 1, 70)");
        auto list = f.open(kind::Norms, 1);
        f.listAnswers.push_back(2);
        f.prompts().expect(replace ? prompts::Answer::Yes : prompts::Answer::No);
        QVERIFY(list->toolbarButton("keyCopy1"));

        QCOMPARE(f.rows("select id_product, norm from norms where id_type_eating = 2 order by id_product"), norms);
        QCOMPARE(f.rows("select n.id_product, p.id_eating, p.kol from norms_point as p join norms as n on n.id = p.id_norms"
                        " where n.id_type_eating = 2 order by n.id_product, p.id_eating"),
                 splits);
        QCOMPARE(f.count("select count(*) from norms_point where id_norms not in (select id from norms)"), 0);
        QCOMPARE(f.prompts().lastText(), QStringLiteral("Копирование выполнено."));
        QCOMPARE(list->filterChoice(), std::optional<int>(2));  // the window shows the target's norms
    }

    // Seasonal periods compared as ranges of days of the year, a period
    // over the year end included: a source row that shares a day with a
    // target row is refused.
    void seasonalPeriods_data()
    {
        QTest::addColumn<QList<int>>("source");  // day_n, mes_n, day_o, mes_o (months 0-11)
        QTest::addColumn<QList<int>>("target");
        QTest::addColumn<bool>("copied");
        QTest::newRow("inside") << QList<int>{1, 0, 28, 1} << QList<int>{10, 0, 20, 0} << false;
        QTest::newRow("target wider") << QList<int>{10, 0, 20, 0} << QList<int>{1, 0, 28, 1} << false;
        QTest::newRow("overlapping ends") << QList<int>{1, 2, 30, 4} << QList<int>{15, 4, 31, 7} << false;
        QTest::newRow("apart") << QList<int>{1, 2, 30, 4} << QList<int>{1, 5, 31, 7} << true;
        QTest::newRow("over the year end meets January") << QList<int>{15, 10, 10, 1} << QList<int>{1, 0, 31, 0} << false;
        QTest::newRow("over the year end misses June") << QList<int>{15, 10, 10, 1} << QList<int>{1, 5, 30, 5} << true;
        QTest::newRow("both over the year end") << QList<int>{1, 11, 5, 0} << QList<int>{20, 10, 2, 0} << false;
    }

    void seasonalPeriods()
    {
        QFETCH(QList<int>, source);
        QFETCH(QList<int>, target);
        QFETCH(bool, copied);
        Fixture f;
        productsFixture(f);
        auto insert = [&f](int product, const QList<int> &p) {
            f.exec("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES (?, ?, ?, ?, ?, 10)",
                   {product, p[0], p[1], p[2], p[3]});
        };
        insert(4, source);
        insert(5, target);
        const listcommands::SeasonalCopyResult result = listcommands::copySeasonalLosses(*f.db, 4, 5);
        QCOMPARE(result.copied, copied ? 1 : 0);
        QCOMPARE(result.refused.size(), copied ? 0 : 1);
        QCOMPARE(f.count("select count(*) from sezon where id_product = 5"), copied ? 2 : 1);
    }

    // From the window: one message per refused row, then the final one.
    void seasonalMessages()
    {
        Fixture f;
        productsFixture(f);
        f.exec("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES "
               "(4, 15, 10, 10, 1, 12.5), (4, 1, 5, 31, 7, 5), (5, 1, 0, 31, 0, 20)");
        auto list = f.open(kind::SeasonalLosses, 4);
        f.listAnswers.push_back(5);
        list->toolbarButton("keyCopy1");
        QCOMPARE(f.prompts().texts(),
                 (QStringList{"Процент сезонных отходов 12,5% на период с 15.11 по 10.02 не будет скопирован, так как в "
                              "продукте \"Свёкла\" уже добавлен процент.",
                              "Копирование выполнено."}));
        QCOMPARE(f.rows("select day_n, mes_n from sezon where id_product = 5 order by mes_n"),
                 (QStringList{"1|0", "1|5"}));
        QCOMPARE(list->filterChoice(), std::optional<int>(5));
    }

    // A main line with two variants and a comment, and a second main line,
    // appended after the target's own line: the sub-lines name the new main
    // line. Choosing the source dish itself asks again.
    void recipe()
    {
        Fixture f;
        productsFixture(f);
        dishesFixture(f);
        f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, iscomment, isvariant, id_maincard,"
               " comment, iscard) VALUES "
               "(100, 5, 1, 20, 18, 0, 0, 0, NULL, 0), (101, 5, 2, 22, 19, 0, -1, 100, NULL, 0),"
               "(102, 5, 0, 0, 0, -1, 0, 100, 'крупу промыть', 0), (103, 5, 3, 21, 18, 0, -1, 100, NULL, 0),"
               "(104, 5, 8, 10, 10, 0, 0, 0, NULL, -1), (200, 7, 4, 5, 4, 0, 0, 0, NULL, 0)");
        auto list = f.open(kind::Recipes, 1);
        Fixture::selectId(*list, 5);
        f.dishAnswers = {DishChoice{1, 5}, DishChoice{2, 7}};
        QVERIFY(list->toolbarButton("keyCopy1"));

        QCOMPARE(f.dishRequests, (QList<int>{1, 1}));
        QCOMPARE(f.dishSources, (QList<int>{5, 5}));
        QCOMPARE(f.prompts().texts(), QStringList{"Невозможно копировать ингредиенты блюда самого в себя. Выберите "
                                                  "другое блюдо куда копировать."});
        const QStringList lines = f.rows(
            "select r.id_product, r.iscomment, r.isvariant, r.comment, r.iscard,"
            " case when r.id_maincard = 0 then '-' else (select m.id_product from recipes as m where m.id = r.id_maincard) end"
            " from recipes as r where r.id_card_recipes = 7 order by r.id");
        QCOMPARE(lines, (QStringList{"4|false|false||false|-", "1|false|false||false|-", "2|false|true||false|1",
                                     "0|true|false|крупу промыть|false|1", "3|false|true||false|1",
                                     "8|false|false||true|-"}));
        QCOMPARE(list->filterChoice(), std::optional<int>(2));
        QCOMPARE(list->masterRowId(list->currentMasterRow()), 7);
    }

    // A copy that would make a card contain itself, directly or through
    // another card, writes nothing.
    void recipeCycle_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("the nested card is the target") << 8;
        QTest::newRow("the nested card holds the target") << 6;
    }

    void recipeCycle()
    {
        QFETCH(int, target);
        Fixture f;
        productsFixture(f);
        dishesFixture(f);
        // Щи (5) holds Заправка (8); Заправка holds Борщ (6).
        f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, iscomment, isvariant, id_maincard, iscard)"
               " VALUES (5, 8, 10, 10, 0, 0, 0, -1), (5, 1, 10, 10, 0, 0, 0, 0), (8, 6, 10, 10, 0, 0, 0, -1)");
        const qlonglong before = f.count("select count(*) from recipes");
        auto list = f.open(kind::Recipes, 1);
        Fixture::selectId(*list, 5);
        f.dishAnswers = {DishChoice{1, target}};
        list->toolbarButton("keyCopy1");
        QCOMPARE(f.count("select count(*) from recipes"), before);
        QCOMPARE(f.prompts().texts().size(), 1);
        QVERIFY(f.prompts().lastText().startsWith(QStringLiteral("Рецептура не скопирована")));
    }

    // The planned-days list copies a day: the dishes are appended to the
    // chosen day, with their meal only between menus planned by meals, and
    // the window moves to the target menu and day.
    void planDay_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("copied");  // meal|category|dish
        QTest::newRow("by meals") << 2 << QStringList{"1|1|5", "2|2|7"};
        QTest::newRow("by categories") << 1 << QStringList{"|1|5", "|2|7"};
    }

    void planDay()
    {
        QFETCH(int, grouping);
        QFETCH(QStringList, copied);
        Fixture f;
        dishesFixture(f);
        f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')");
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Зима', ?), (2, 'Лето', ?), (3, 'Осень', ?)",
               {grouping, grouping, grouping == 1 ? 2 : 1});
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (12, 'День 2', 1), (21, 'День 1', 2),"
               " (22, 'День 2', 2)");
        f.exec("INSERT INTO plan_menu (id_day, id_eating, id_type_meal, id_card_recipes) VALUES "
               "(11, 1, 1, 5), (11, 2, 2, 7)");
        auto list = f.open(kind::PlannedDays, 1);
        Fixture::selectId(*list, 11);
        f.listAnswers = {2, 22};
        QVERIFY(list->toolbarButton("keyCopy1"));

        QCOMPARE(f.offers.size(), 2);
        QCOMPARE(f.offers.at(0).items.size(), 2);  // the menus of the same grouping, the source's own included
        QCOMPARE(f.offers.at(0).preselected, 1);
        QCOMPARE(f.offers.at(1).items.size(), 2);
        QCOMPARE(f.rows("select id_eating, id_type_meal, id_card_recipes from plan_menu where id_day = 22 order by id"),
                 copied);
        QCOMPARE(f.count("select count(*) from plan_menu where id_day = 11"), 2);
        QCOMPARE(list->filterChoice(), std::optional<int>(2));
        QCOMPARE(list->masterRowId(list->currentMasterRow()), 22);
    }

    // A double click in the dishes' detail list opens the card; afterwards
    // the window shows the card and category the editor handed back.
    void cardEditorHandsBackItsCard()
    {
        Fixture f;
        dishesFixture(f);
        listcommands::registerListCommands();  // the row editor's command, which opens the card editor
        listcommands::openers().requireReferences = {};
        listcommands::openers().window = [](const core::WindowRequest &r) {
            QCOMPARE(r.context.cardId, 5);
            r.handBack->id = 8;  // saved as another card, in another category
            r.handBack->groupId = 2;
        };
        auto list = f.open(kind::Dishes, 1);
        Fixture::selectId(*list, 5);
        list->detailDoubleClicked();
        QCOMPARE(list->filterChoice(), std::optional<int>(2));
        QCOMPARE(list->masterRowId(list->currentMasterRow()), 8);
    }
};

QTEST_MAIN(TestGroupCopy)
#include "tst_listcommands_groupcopy.moc"
