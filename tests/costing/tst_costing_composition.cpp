// Chemical composition of cards, the recalculation offer, and the vitamin
// sets and column texts.
#include "core/options.h"
#include "costing/composition.h"
#include "costing/costingoptions.h"
#include "costing/costingfixture.h"
#include "costing/vitamins.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtTest/QTest>

using namespace costingtest;

// Checks that the composition functions turn recipe lines, product data and loss percentages into
// the nutrient and vitamin figures stored with a card. Qt Test calls init() before each test and
// each data row, so all of them start from the same two products and two cards in a new database
// and may change rows freely. The calculation tests run a recalculation and then read the tables
// back through cardRow() and vitaminRow(), so returned and stored values are both covered. The
// later tests cover the questions put to the user, the choice of calculated vitamins, and the
// column texts, which live in one shared object that successive builds update.
class TestCostingComposition : public QObject {
    Q_OBJECT

    std::unique_ptr<dao::Database> db;

    // The order of the selected columns is the order of the expected lists: four nutrients per 100
    // g, then the same four for the card's yield. With a yield of 250 g, a protein value of 6.3 is
    // followed four places later by 6.3 * 2.5 = 15.75.
    QVector<double> cardRow(int id)
    {
        dao::Recordset rs = db->snapshot("SELECT protein, fat, carbohyd, calories, protein_vih, fat_vih, carbohyd_vih, "
                                         "calories_vih FROM card_recipes WHERE id = ?", {id});
        QVector<double> v;
        for (int i = 0; i < 8; ++i)
            v << rs.value(i).toDouble();
        return v;
    }
    // Joins amount, loss percentage, amount in the yield, and yield into one string. A missing row
    // gives "-", while a NULL column reads as 0. QString::number keeps six significant digits, so
    // tiny floating-point differences do not reach the comparison.
    QString vitaminRow(int card, int vitamin)
    {
        dao::Recordset rs = db->snapshot("SELECT kol, kolpr, kol_vih, vih FROM CARD_VITAMIN WHERE id_card_recipes = ? "
                                         "AND id_vitamin = ?", {card, vitamin});
        if (rs.eof())
            return "-";
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << QString::number(rs.value(i).toDouble());
        return parts.join(' ');
    }

private slots:
    // makeDatabase() picks a new file name on each call, so replacing db never reopens the data of
    // the previous test.
    void init()
    {
        db = makeDatabase();
        // ispCard -1 puts a vitamin into the calculation and 0 keeps it out. B1 is left out on
        // purpose, although product A holds some of it.
        db->execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), "
                    "(2, 'Витамин B1', 'B1', 0), (3, 'Кальций', 'Ca', -1)");
        unit(*db, 1, "г", 1);
        product(*db, 1, "A", 1);
        product(*db, 2, "B", 1);
        // Nutrients are per 100 g of product. procNe is the inedible share in percent, which
        // matters for a line that has no net weight.
        db->execute("UPDATE products SET protein = 10, fat = 5, carbohyd = 20, calories = 150, procNe = 20 WHERE id = 1");
        db->execute("UPDATE products SET protein = 2, fat = 0, carbohyd = 10, calories = 50 WHERE id = 2");
        db->execute("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (1, 1, 30), (1, 3, 40), "
                    "(1, 2, 7), (2, 1, 10)");
        // 100: 50 g net of A, and a line of 25 g gross without a net weight.
        card(*db, 100, "Внутренняя");
        // The losses for fat and carbohydrates stay unset and must count as zero. The yield of 250
        // g differs from 100 g so that the two groups of stored columns can be told apart.
        db->execute("UPDATE card_recipes SET pr_protein = 10, pr_calories = 20, vih = 250 WHERE id = 100");
        line(*db, 100, 1, 60, 50);
        line(*db, 100, 1, 25, 0);
        // The amount 999 is stale and must be replaced, while the 50 % loss beside it is input and
        // must survive. The B1 row shows whether a vitamin outside the calculation is left alone.
        db->execute("INSERT INTO CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kolpr, kol_vih, vih) VALUES "
                    "(1, 100, 999, 50, 0, 100), (2, 100, 5, 3, 5, 100)");
        // 200: 40 g of B and 50 g of card 100.
        card(*db, 200, "Внешняя");
        db->execute("UPDATE card_recipes SET pr_protein = 20 WHERE id = 200");
        line(*db, 200, 2, 40, 40);
        line(*db, 200, 100, 50, 50, Nested);
        // There is no calcium row here, so a recalculation has to add one and treat its loss as
        // zero.
        db->execute("INSERT INTO CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kolpr) VALUES (1, 200, 0, 20)");
    }

    void ownLinesWithLosses()
    {
        const auto cells = costing::RecalcCardComposition(*db, 100, true);
        QVERIFY(cells.has_value());
        // 70 g of A eaten: 50 net + 25 gross less 20 % inedible.
        QCOMPARE(cardRow(100), QVector<double>({6.3, 3.5, 14, 84, 15.75, 8.75, 35, 210}));
        QCOMPARE(cells->cardId, 100);
        // The values are for the 250 g yield: four nutrients, then the calculated vitamins in id
        // order. Vitamin C is 30 * 0.7 = 21, halved by its loss to 10.5, then multiplied by 2.5 to
        // give 26.25.
        QCOMPARE(cells->values, QVector<double>({15.75, 8.75, 35, 210, 26.25, 70}));
        QCOMPARE(vitaminRow(100, 1), QString("10.5 50 26.25 250"));  // loss kept, updated in place
        QCOMPARE(vitaminRow(100, 3), QString("28 0 70 250"));        // added
        QCOMPARE(vitaminRow(100, 2), QString("5 3 5 100"));          // not calculated: untouched
        QCOMPARE(db->scalar("SELECT count(*) FROM CARD_VITAMIN WHERE id_card_recipes = 100").toInt(), 3);
        // With the last argument false no cells come back even though the card exists, so an empty
        // result alone does not mean a missing card. The repeated run must not add a second row
        // per vitamin.
        QVERIFY(!costing::RecalcCardComposition(*db, 100, false).has_value());
        QCOMPARE(db->scalar("SELECT count(*) FROM CARD_VITAMIN WHERE id_card_recipes = 100").toInt(), 3);
    }

    // Card 100 has not been recalculated here and its stored nutrients are still unset, so its
    // share has to come from its own lines. The 50 g scale against 100 g and not against its 250 g
    // yield: 70 g of A becomes 35 g.
    void nestedCardPassesThroughBothLosses()
    {
        costing::CompositionCalculator calc(*db);
        const costing::CardComposition c = calc.recalc(200);
        QVERIFY(c.found);
        // B: 40 g; card 100 at 50 g brings 35 g of A after its own losses, then
        // the outer card's 20 % protein loss acts on both.
        QCOMPARE(c.protein, 0.64 + 2.52);
        QCOMPARE(c.fat, 1.75);
        QCOMPARE(c.carbohyd, 11.0);
        QCOMPARE(c.calories, 20.0 + 42.0);
        QCOMPARE(c.vitaminIds, std::vector<int>({1, 3}));
        // Vitamin C follows the same path: 4 from B and 5.25 from card 100, each reduced by the
        // outer 20 %.
        QCOMPARE(c.vitamins[0], 3.2 + 4.2);
        QCOMPARE(c.vitamins[1], 14.0);
        QCOMPARE(c.vih, 100.0);  // empty: 100
        // An unset yield counts as 100 g, so both halves of the row are equal.
        QCOMPARE(cardRow(200), QVector<double>({3.16, 1.75, 11, 62, 3.16, 1.75, 11, 62}));
        QCOMPARE(vitaminRow(200, 1), QString("7.4 20 7.4 100"));
    }

    void cycleIsSkippedAndReported()
    {
        line(*db, 100, 200, 10, 10, Nested);  // 100 in 200 in 100
        costing::CompositionCalculator calc(*db);
        const costing::CardComposition c = calc.compute(200);
        QCOMPARE(int(c.cycles.size()), 1);
        QCOMPARE(c.cycles[0].path, QVector<int>({200, 100, 200}));
        // Fat has no loss on either card, so 1.75 equals the result without the loop; one more
        // pass through card 200 would raise it.
        QCOMPARE(c.fat, 1.75);  // the loop adds nothing

        // The entry points tell the user which cards, by name and number.
        db->execute("UPDATE card_recipes SET number = '7' WHERE id = 200");
        db->execute("UPDATE card_recipes SET number = '3' WHERE id = 100");
        PromptScript script;
        costing::RecalcCardComposition(*db, 200, false);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Warning);
        QVERIFY2(script->lastText().contains(QStringLiteral("«Внешняя» (№ 7) → «Внутренняя» (№ 3) → «Внешняя» (№ 7)")),
                 qPrintable(script->lastText()));
        // A card clear of the loop says nothing.
        script->clear();
        db->execute("DELETE FROM recipes WHERE id_card_recipes = 100 AND id_product = 200");
        costing::RecalcCardComposition(*db, 200, false);
        QCOMPARE(script->records().size(), 0);
    }

    void missingCardWritesNothing()
    {
        QVERIFY(!costing::RecalcCardComposition(*db, 999, true).has_value());
        QCOMPARE(db->scalar("SELECT count(*) FROM CARD_VITAMIN WHERE id_card_recipes = 999").toInt(), 0);
    }

    void offerRecalculation_data()
    {
        // gate is the text stored in the setting, and planned tells whether product A gets a
        // planned price. An empty gate asks just as "1" does; "0" suppresses both questions.
        QTest::addColumn<QString>("gate");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("recalculated");
        QTest::addColumn<bool>("costStored");
        const int yes = int(prompts::Answer::Yes), no = int(prompts::Answer::No);
        QTest::newRow("switched off") << "0" << true << QList<int>{} << 0 << false << false;
        QTest::newRow("both yes") << "" << true << QList<int>{yes, yes} << 2 << true << true;
        QTest::newRow("setting 1, composition only") << "1" << true << QList<int>{yes, no} << 2 << true << false;
        QTest::newRow("no planned price: one question") << "" << false << QList<int>{no} << 1 << false << false;
    }

    void offerRecalculation()
    {
        QFETCH(QString, gate);
        QFETCH(bool, planned);
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(bool, recalculated);
        QFETCH(bool, costStored);
        TestEnvironment env;
        // TestEnvironment has to exist before the setting is written, and the options must be
        // reloaded afterwards, because the value written does not reach the already loaded options
        // by itself.
        settings::setValue("User", "ispAvtRas", gate);
        core::reloadOptions();  // as the settings dialog does when it saves
        if (planned)
            db->execute("UPDATE products SET plpris = 2 WHERE id = 1");
        PromptScript script;
        for (int a : answers)
            script->expect(prompts::Answer(a));
        costing::CostingOptions o;
        const auto cells = costing::OfferCardRecalculation(*db, o, QDate(2024, 3, 1), "Суп \"Летний\"", 100, true);
        QCOMPARE(script->records().size(), questions);
        // Checks that no scripted answer is left over, so an unasked question is noticed as well
        // as an extra one.
        QVERIFY(script->allAnswered());
        if (questions > 0) {
            const prompts::Prompt &p = script->records().first().prompt;
            QCOMPARE(p.text, QString("Вы изменили рецептуру. Пересчитать пищевую ценность технологической карты \"Суп "
                                     "\"Летний\"\" с учетом химического состава продуктов и  \"% несъедобной части\" "
                                     "продукта  из справочника \"Продукты\", а также с учетом \"Потери при тепловой "
                                     "обработке, %\"?"));
            QCOMPARE(p.defaultAnswer, prompts::Answer::No);
        }
        if (questions > 1)
            QCOMPARE(script->records().at(1).prompt.text,
                     QString("Вы изменили рецептуру, пересчитать стоимость технологической карты \"Суп \"Летний\"\"?"));
        QCOMPARE(cells.has_value(), recalculated);
        // A NULL column reads as 0.0, which is how "not stored" is expressed here and for the cost
        // below.
        QCOMPARE(db->scalar("SELECT protein FROM card_recipes WHERE id = 100").toDouble(), recalculated ? 6.3 : 0.0);
        // 85 g of A at 2 per g.
        QCOMPARE(db->scalar("SELECT cost FROM card_recipes WHERE id = 100").toDouble(), costStored ? 170.0 : 0.0);
    }

    void calculatedVitaminSets_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("marked");
        QTest::newRow("edition 1") << 1 << "C";
        QTest::newRow("edition 0") << 0 << "B1 C Fe Ca A Mg E P Zn I";
        QTest::newRow("other editions") << 7 << "B1 B2 C Fe Ca A Mg D K P I Se F";
    }

    void calculatedVitaminSets()
    {
        QFETCH(int, edition);
        QFETCH(QString, marked);
        db->execute("DELETE FROM vitamin");
        // Row 1 differs from the wanted "C" in case and name, and is unmarked. Row 2 is marked but
        // belongs to none of the sets, so it must be unmarked yet kept.
        db->execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'старое', 'c', 0), "
                    "(2, 'Что-то', 'X', -1)");
        costing::SetCalculatedVitamins(*db, edition);
        QStringList want = marked.split(' ');
        QStringList got;
        for (const auto &v : costing::calculatedVitamins(*db))
            got << v.shname;
        want.sort();
        got.sort();
        QCOMPARE(got, want);
        // The existing "c" is found without regard to case and renamed; nothing doubled.
        QCOMPARE(db->scalar("SELECT vname || '/' || shname FROM vitamin WHERE id = 1").toString(), QString("Витамин C/C"));
        QCOMPARE(db->scalar("SELECT count(*) FROM vitamin WHERE shname = 'C'").toInt(), 1);
        QCOMPARE(db->scalar("SELECT ispCard FROM vitamin WHERE id = 2").toInt(), 0);
        // The extra one is the retained "X" row. Edition 1 therefore leaves 2 rows and edition 0
        // leaves 11; a duplicated vitamin would raise the total.
        QCOMPARE(db->scalar("SELECT count(*) FROM vitamin").toInt(), 1 + int(want.size()));
    }

    void vitaminColumns()
    {
        db->execute("DELETE FROM vitamin");
        // The rows are inserted out of id order, and the texts must follow the ids: C (2), A (3),
        // Fe (5). A is unmarked, so it appears only when all vitamins are asked for.
        db->execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (5, 'Железо', 'Fe', -1), "
                    "(2, 'Витамин C', 'C', -1), (3, 'Витамин A', 'A', 0)");
        costing::BuildVitaminColumns(*db, true, false, false);
        costing::BuildVitaminColumns(*db, false, true, false);
        // This is a reference to the shared object, so the checks after the later builds see their
        // results through it. A copy would keep the first texts.
        const auto &t = costing::VitaminColumns();
        QCOMPARE(t.list.captions, QString("C, мг/Fe, мг"));
        QCOMPARE(t.list.widthDivisors, QString("20/20"));
        QCOMPARE(t.list.minWidths, QString("500/500"));
        QCOMPARE(t.list.alignments, QString("2/2"));
        QCOMPARE(t.list.fieldNames, QString("$C/$Fe"));
        QCOMPARE(t.list.sortKinds, QString("1/1"));
        // The descriptor form stays as it was built.
        QCOMPARE(t.fields.captions, QString("C/Fe"));
        QCOMPARE(t.fields.widthUnits, QString("1/1"));
        QCOMPARE(t.fields.controlKinds, QString("0/0"));
        QCOMPARE(t.fields.columns, QString("$C/$Fe"));
        QCOMPARE(t.fields.maxLengths, QString("0/0"));
        QCOMPARE(t.fields.required, QString("0/0"));
        QCOMPARE(t.fields.readOnly, QString("0/0"));
        QCOMPARE(t.fields.numberKinds, QString("2/2"));

        // The third flag takes in unmarked vitamins and narrows the minimum width from 500 to 150.
        // It rebuilds the list texts and leaves the descriptor texts alone.
        costing::BuildVitaminColumns(*db, false, false, true);
        QCOMPARE(t.list.captions, QString("C, мг/A, мг/Fe, мг"));
        QCOMPARE(t.list.minWidths, QString("150/150/150"));
        QCOMPARE(t.fields.captions, QString("C/Fe"));

        // With no vitamin marked the list texts must become empty, not keep those of the previous
        // build.
        db->execute("UPDATE vitamin SET ispCard = 0");
        costing::BuildVitaminColumns(*db, false, false, false);
        QCOMPARE(t.list.captions, QString());
        QCOMPARE(t.list.fieldNames, QString());
    }
};

// This main creates no GUI application object, so code run by these tests must not create widgets.
QTEST_GUILESS_MAIN(TestCostingComposition)
#include "tst_costing_composition.moc"
