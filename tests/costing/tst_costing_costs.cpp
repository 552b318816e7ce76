// Dish costs at receipt and planned prices, plan-menu costs and the
// recalculation of planned card costs.
#include "costing/costingfixture.h"
#include "costing/dishcost.h"
#include "core/database.h"
#include "core/statereset.h"
#include "support/scriptedprompts.h"

#include <QtTest/QTest>

using namespace costingtest;
using costing::MarkupMode;
using costing::PlanScope;
using costing::RequirementSource;

// Checks dish and card costs worked out from recipe lines with receipt or planned prices, seasonal
// losses and markups. Before each test and data row, init() builds a small price list and three
// cards whose costs can be followed by hand. A test first sets the switches in the database and
// then calls opts(), which reads them into the options passed to the cost functions. The same
// cards are then costed singly, through an engine that serves several cards, over a planned menu,
// and in the run that stores costs and reports to the user.
class TestCostingCosts : public QObject {
    Q_OBJECT

    std::unique_ptr<dao::Database> db;
    // Later than all the receipt lots in init(), so their prices apply, and inside the 40 % potato
    // loss window.
    const QDate march{2024, 3, 1};

    // Reads the options from the database on each call, so call it after options(); a result kept
    // from before would hold the old switches. digits is the number of decimals that amounts are
    // rounded to.
    costing::CostingOptions opts(int digits = 3) { return costing::readCostingOptions(*db, digits); }

private slots:
    // Leaves seasonal losses and markup switched off, with a general markup of 15 % ready for
    // tests that turn it on.
    void init()
    {
        db = makeDatabase();
        unit(*db, 1, "г", 1);
        unit(*db, 2, "кг", 1000);
        product(*db, 1, "Картофель", 2, 40);  // planned 0.04 per g
        product(*db, 3, "Масло", 1, 0.5);
        product(*db, 4, "Соль", 1);           // no price of either kind
        // Potato losses: Sep-Oct 25, Nov-Dec 30, Jan-Feb 35, Mar-Aug 40.
        window(*db, 1, 8, 9, 25);
        window(*db, 1, 10, 11, 30);
        window(*db, 1, 0, 1, 35);
        window(*db, 1, 2, 7, 40);
        receiptLot(*db, 1, "2024-01-10", true, 60, 2);   // 0.06 per g
        receiptLot(*db, 3, "2024-01-10", true, 0.45, 1);
        // This lot is both later and dearer, so a cost taken over all storages differs from one
        // limited to storage 1.
        receiptLot(*db, 1, "2024-02-01", true, 90, 2, 2);  // storage 2: 0.09 per g

        card(*db, 10, "Пюре", 1);
        line(*db, 10, 1, 120, 90);
        // Comment lines have no product or weight and must add nothing to the cost.
        line(*db, 10, 0, 0, 0, Comment);
        line(*db, 10, 3, 5, 5);
        line(*db, 10, 4, 1, 1);
        card(*db, 30, "Гарнир", 1);
        // The card's own 10 % takes the place of the general 15 %; it is not added to it.
        db->execute("UPDATE card_recipes SET nacenka = 10 WHERE id = 30");
        // Makes card 30 reach the potato of card 10 at half weight, as well as using butter
        // directly.
        line(*db, 30, 10, 50, 50, Nested);
        line(*db, 30, 3, 10, 10);
        // The one card in category 2, which lets the recalculation test tell "this category" from
        // "every card".
        card(*db, 40, "Бутерброд", 2);
        line(*db, 40, 3, 10, 10);
        db->execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Гарниры'), (2, 'Закуски')");
        db->execute("INSERT INTO type_eating (id, shname, status) VALUES (1, 'Д', -1), (2, 'В', -1)");
        output(*db, 10, 1, 200);
        output(*db, 30, 1, 100);
        options(*db, false, false, 15);
    }

    void receiptCost_data()
    {
        QTest::addColumn<bool>("seasonal");
        QTest::addColumn<bool>("markup");
        QTest::addColumn<bool>("noMarkup");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("storageId");
        QTest::addColumn<double>("expected");
        const QDate mar(2024, 3, 1);
        // 240 g potato at 0.06 + 10 g butter at 0.45 + salt without a price.
        QTest::newRow("plain") << false << false << false << mar << 1 << 18.9;
        // Storage 0 means all storages: 240 g at 0.09 is 21.6, plus 4.5 for butter.
        QTest::newRow("all storages take the later lot") << false << false << false << mar << 0 << 26.1;
        QTest::newRow("general markup") << false << true << false << mar << 1 << 21.735;
        QTest::newRow("markup asked off") << false << true << true << mar << 1 << 18.9;
        // The seasonal gross is worked back from the net weight: 90 / (1 - 0.40) = 150 g per 100 g
        // of dish, so 300 g for 200 g.
        QTest::newRow("seasonal March: 300 g") << true << false << false << mar << 1 << 22.5;
        // The 30 % loss gives 90 / 0.7 * 2 = 257.142857 g. The expected sum matches a weight
        // rounded to 257.14 g: 15.4284 becomes 15.428, plus 4.5. The unrounded weight would give
        // 15.429 and a total of 19.929.
        QTest::newRow("seasonal December, lines rounded") << true << false << false << QDate(2024, 12, 1) << 1 << 19.928;
        QTest::newRow("seasonal switch off ignores windows") << false << false << false << QDate(2024, 12, 1) << 1 << 18.9;
        // A product without a usable lot costs zero and does not make the calculation fail.
        QTest::newRow("before any lot") << false << false << false << QDate(2023, 12, 1) << 0 << 0.0;
    }

    void receiptCost()
    {
        QFETCH(bool, seasonal);
        QFETCH(bool, markup);
        QFETCH(bool, noMarkup);
        QFETCH(QDate, date);
        QFETCH(int, storageId);
        QFETCH(double, expected);
        // The switches must be in place before opts() reads them and before the engine below is
        // built from them.
        options(*db, seasonal, markup, 15);
        QCOMPARE(costing::DishCostAtReceiptPrices(*db, opts(), storageId, 10, 200, date, noMarkup), expected);
        // A run over many cards (everything read at once, each product's
        // price and loss found once) costs the same; card 30 holds the
        // products of card 10 at other weights first.
        costing::CostEngine run(*db, opts(), date, storageId);
        run.preloadAll();
        // The result is ignored on purpose. This call makes the engine use potato and butter at
        // card 30's weights, so a remembered value tied to those weights would spoil the next
        // result.
        costing::DishCostAtReceiptPrices(run, 30, 100, noMarkup);
        QCOMPARE(costing::DishCostAtReceiptPrices(run, 10, 200, noMarkup), expected);
    }

    void receiptCostOfNestedCardWithOwnMarkup()
    {
        // Without markup: 60 * 0.06 = 3.6, 2.5 * 0.45 = 1.125 and 10 * 0.45 = 4.5, together 9.225.
        // Adding 10 % gives 10.1475, while the general 15 % would give about 10.609.
        options(*db, false, true, 15);
        // 100 g: card 10 at 50 g (60 g potato, 2.5 g butter) and 10 g butter.
        QCOMPARE(costing::DishCostAtReceiptPrices(*db, opts(), 1, 30, 100, march, true), 9.225);
        QCOMPARE(costing::DishCostAtReceiptPrices(*db, opts(), 1, 30, 100, march, false), 10.148);  // 10 %, tie to even
    }

    // Weights in a saved requirement are final. The December loss is switched on, so if it were
    // applied again the potato would no longer be 300 g. The rows of 99 g each differ from the
    // wanted source in meal, card or requirement number and must be filtered out.
    void requirementLinesAreNotAdjustedTwice()
    {
        options(*db, true, false, 0);
        // A saved requirement holding the seasonal gross already, one line twice.
        db->execute("INSERT INTO MENUTR_POINT (id_product, id_type_eating, id_card, kol, output, IDM) VALUES "
                    "(1, 1, 10, 300, 200, 5), (1, 1, 10, 300, 200, 5), (3, 1, 10, 10, 200, 5), "
                    "(3, 2, 10, 99, 200, 5), (3, 1, 30, 99, 100, 5), (3, 1, 10, 99, 200, 6)");
        db->execute("INSERT INTO MENUTR_POINT1 (id_product, id_type_eating, id_card, kol, output, IDM1) VALUES "
                    "(1, 1, 10, 300, 200, 7), (3, 1, 10, 10, 200, 7)");
        // The first number selects the requirement, the flag selects the table (true reads
        // MENUTR_POINT1), and the last number is the meal.
        const RequirementSource saved{5, false, 1};
        const RequirementSource work{7, true, 1};
        const QDate dec(2024, 12, 1);
        // The repeated potato row counts once: 300 * 0.06 + 10 * 0.45 = 22.5, where counting it
        // twice would give 40.5. The dish weight passed is 0 because the stored weights need no
        // scaling.
        QCOMPARE(costing::DishCostAtReceiptPrices(*db, opts(), 1, 10, 0, dec, true, saved), 22.5);
        QCOMPARE(costing::DishCostAtPlannedPrices(*db, opts(), 10, 0, true, dec, saved), 17.0);
        QCOMPARE(costing::DishCostAtPlannedPrices(*db, opts(), 10, 0, true, dec, work), 17.0);
        // Number 7 exists only in the other table, so nothing is found. The result is zero, with
        // no fallback to the recipe.
        QCOMPARE(costing::DishCostAtPlannedPrices(*db, opts(), 10, 0, true, dec, RequirementSource{7, false, 1}), 0.0);
    }

    void plannedCost_data()
    {
        QTest::addColumn<bool>("sezonnost");
        QTest::addColumn<bool>("seasonalAsked");
        QTest::addColumn<bool>("markup");
        QTest::addColumn<double>("expected");
        // 240 g of potato at 0.04 is 9.6 and 10 g of butter at 0.5 is 5.
        QTest::newRow("plain") << false << false << false << 14.6;
        QTest::newRow("no markup even when on") << false << false << true << 14.6;
        // Both the option and the caller's request are needed before the loss applies. Potato then
        // weighs 300 g and costs 12.
        QTest::newRow("seasonal asked and on") << true << true << false << 17.0;
        QTest::newRow("seasonal asked, switch off") << false << true << false << 14.6;
        QTest::newRow("seasonal not asked") << true << false << false << 14.6;
    }

    void plannedCost()
    {
        QFETCH(bool, sezonnost);
        QFETCH(bool, seasonalAsked);
        QFETCH(bool, markup);
        QFETCH(double, expected);
        options(*db, sezonnost, markup, 15);
        QCOMPARE(costing::DishCostAtPlannedPrices(*db, opts(), 10, 200, seasonalAsked, march), expected);
    }

    // Costs the recipe as written, for 100 g. Unlike DishCostAtPlannedPrices, it applies the
    // markup whenever the option is on, and the seasonal loss without a separate request.
    void plannedCardCost()
    {
        QCOMPARE(costing::PlannedCardCost(*db, opts(), 30, march), 8.65);
        options(*db, false, true, 15);
        QCOMPARE(costing::PlannedCardCost(*db, opts(), 30, march), 9.515);   // its own 10 %
        QCOMPARE(costing::PlannedCardCost(*db, opts(), 10, march), 8.395);   // 7.3 + 15 %
        options(*db, true, false, 0);
        // The March gross is 90 / 0.6 = 150 g, which costs 6, and butter adds 2.5.
        QCOMPARE(costing::PlannedCardCost(*db, opts(), 10, march), 8.5);     // 75 g potato in March
    }

    void planMenuCost_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("meal");
        QTest::addColumn<int>("cardId");
        QTest::addColumn<bool>("markupOn");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("planned");
        const int actualOnly = int(MarkupMode::ActualOnly), both = int(MarkupMode::Both), none = int(MarkupMode::None);
        // With potato at 0.09, card 10 at 200 g costs 26.1 and card 30 at 100 g costs 11.025. Day
        // 1 holds both; the whole menu adds card 10 again from day 2.
        QTest::newRow("day") << 2 << 1 << 0 << 0 << false << actualOnly << 37.125 << 23.25;
        QTest::newRow("whole menu") << 1 << 1 << 0 << 0 << false << actualOnly << 63.225 << 37.85;
        QTest::newRow("meal") << 3 << 1 << 2 << 0 << false << actualOnly << 11.025 << 8.65;
        QTest::newRow("dish") << 4 << 1 << 1 << 10 << false << actualOnly << 26.1 << 14.6;
        // In this menu the meal argument is matched against id_type_meal. Day 3 also has a row
        // with id_eating 5, for card 30, so matching the wrong column would give 11.025.
        QTest::newRow("category of a menu by categories") << 3 << 3 << 5 << 0 << false << actualOnly << 26.1 << 14.6;
        // Markup is applied and rounded per dish: 26.1 * 1.15 = 30.015, and 11.025 * 1.1 = 12.1275
        // becomes 12.128.
        QTest::newRow("markup on the actual sum only") << 2 << 1 << 0 << 0 << true << actualOnly << 42.143 << 23.25;
        // The planned sum is 14.6 * 1.15 = 16.79 plus 8.65 * 1.1 = 9.515.
        QTest::newRow("markup on both") << 2 << 1 << 0 << 0 << true << both << 42.143 << 26.305;
        QTest::newRow("no markup") << 2 << 1 << 0 << 0 << true << none << 37.125 << 23.25;
        QTest::newRow("switch off: no markup") << 2 << 1 << 0 << 0 << false << both << 37.125 << 23.25;
        QTest::newRow("type without outputs") << 2 << 99 << 0 << 0 << false << both << 0.0 << 0.0;
    }

    void planMenuCost()
    {
        QFETCH(int, scope);
        QFETCH(int, id);
        QFETCH(int, meal);
        QFETCH(int, cardId);
        QFETCH(bool, markupOn);
        QFETCH(int, mode);
        QFETCH(double, actual);
        QFETCH(double, planned);
        // The status of the menu type decides how its rows are grouped: 2 by meals, 1 by
        // categories.
        db->execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'По приемам', 2), (2, 'По категориям', 1)");
        db->execute("INSERT INTO days (id, dname, id_type_menu) VALUES (1, '1', 1), (2, '2', 1), (3, '1', 2)");
        db->execute("INSERT INTO plan_menu (id_day, id_eating, id_type_meal, id_card_recipes) VALUES "
                    "(1, 1, 0, 10), (1, 2, 0, 30), (2, 1, 0, 10), (3, 9, 5, 10), (3, 5, 6, 30)");
        options(*db, false, markupOn, 15);
        // Every storage: potato at 0.09 per g from the lot of storage 2.
        costing::CostEngine engine(*db, opts(), march);
        // Here 99 is a marker, not a day. It selects day 1 with eating type 2, for which no card
        // has an output weight, so both sums are zero.
        const int type = id == 99 ? 2 : 1;
        const auto r = costing::PlanMenuCost(engine, id == 99 ? 1 : id, type, PlanScope(scope), meal,
                                             MarkupMode(mode), cardId);
        QCOMPARE(r.actual, actual);
        QCOMPARE(r.planned, planned);
    }

    void recalcCardCosts_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("costs");  // cards 10, 30, 40
        QTest::addColumn<int>("done");
        // The costs are per 100 g. A dash stands for a cost that is still NULL, so an untouched
        // card is not mistaken for one that costs nothing.
        QTest::newRow("Yes: the category") << int(prompts::Answer::Yes) << "7.3 8.65 -" << 2;
        QTest::newRow("No: every card") << int(prompts::Answer::No) << "7.3 8.65 5" << 3;
        QTest::newRow("Cancel: nothing") << int(prompts::Answer::Cancel) << "- - -" << 0;
    }

    void recalcCardCosts()
    {
        QFETCH(int, answer);
        QFETCH(QString, costs);
        QFETCH(int, done);
        PromptScript script;
        // Only the question needs an answer here; the closing message is recorded without one.
        script->expect(prompts::Answer(answer));
        QStringList status;
        QCOMPARE(costing::RecalcCardCosts(*db, opts(), march, 1, [&](const QString &s) { status << s; }), done);
        QCOMPARE(script->records().first().prompt.text,
                 QString("Пересчитать стоимость технологических карт категории \"Гарниры\"? \"Да\" - пересчет "
                         "стоимости карт только выбранной категории, \"Нет\" - пересчет стоимости всех технологических "
                         "карт, \"Отмена\" - не пересчитывать."));
        QCOMPARE(script->records().first().prompt.buttons, prompts::Buttons::YesNoCancel);
        QStringList got;
        for (int c : {10, 30, 40}) {
            const QVariant v = db->scalar("SELECT cost FROM card_recipes WHERE id = ?", {c});
            got << (v.isNull() ? QString("-") : QString::number(v.toDouble()));
        }
        QCOMPARE(got.join(' '), costs);
        // After Cancel there must be no progress text and no closing message, so the question is
        // the single record. The checks below need at least one status line.
        if (done == 0) {
            QVERIFY(status.isEmpty());
            QCOMPARE(script->records().size(), 1);
            return;
        }
        QCOMPARE(status.first(), QStringLiteral("Пересчитана стоимость карт 1 из %1").arg(done));
        // arg() replaces both %1 markers with the same number, giving the line for the last card,
        // such as "2 из 2".
        QCOMPARE(status.at(done - 1), QStringLiteral("Пересчитана стоимость карт %1 из %1").arg(done));
        QCOMPARE(status.last(), QString("Готово."));
        QCOMPARE(script->lastText(), QString("Пересчет выполнен."));
    }

    void cardInsideItselfIsNamedAfterTheRun()
    {
        line(*db, 10, 30, 20, 20, Nested);  // 30 holds 10, 10 holds 30
        db->execute("UPDATE card_recipes SET number = '5' WHERE id = 10");
        PromptScript script;
        script->expect(prompts::Answer::Yes);
        // A loop does not stop the run: both cards of the category are still counted as done.
        QCOMPARE(costing::RecalcCardCosts(*db, opts(), march, 1), 2);
        // The question, one warning and the closing message. Cards 10 and 30 both lead into the
        // loop, yet it is reported once. Card 30 has no number, so its name stands alone in the
        // path.
        QCOMPARE(script->records().size(), 3);
        const prompts::Prompt &warning = script->records().at(1).prompt;
        QCOMPARE(warning.icon, prompts::Icon::Warning);
        QVERIFY2(warning.text.contains(QStringLiteral("«Пюре» (№ 5) → «Гарнир» → «Пюре» (№ 5)")), qPrintable(warning.text));
        QCOMPARE(script->lastText(), QString("Пересчет выполнен."));
    }

    // Each line's amount is rounded half to even before the sum is taken, at
    // planned and at receipt prices alike: 5.625 and 0.625 make 5.62 + 0.62,
    // where rounding half up gives 6.26 and rounding only the sum 6.25.
    void linesRoundHalfEvenBeforeTheSum_data()
    {
        QTest::addColumn<bool>("receiptPrices");
        QTest::newRow("planned prices") << false;
        QTest::newRow("receipt prices") << true;
    }

    void linesRoundHalfEvenBeforeTheSum()
    {
        QFETCH(bool, receiptPrices);
        // 0.5625 and 0.625 are exact in binary, so the products are true ties and the result
        // depends on the rounding rule, not on floating-point error. Both price sources get the
        // same figures.
        product(*db, 5, "Мука", 1, 0.5625);
        product(*db, 6, "Дрожжи", 1, 0.625);
        receiptLot(*db, 5, "2024-01-10", true, 0.5625, 1);
        receiptLot(*db, 6, "2024-01-10", true, 0.625, 1);
        card(*db, 45, "Тесто", 2);
        line(*db, 45, 5, 10, 10);
        line(*db, 45, 6, 1, 1);
        // Two digits are essential here: with the usual three, 5.625 and 0.625 would need no
        // rounding. The dish weight of 100 g leaves the line weights unscaled.
        const double cost = receiptPrices ? costing::DishCostAtReceiptPrices(*db, opts(2), 1, 45, 100, march)
                                          : costing::DishCostAtPlannedPrices(*db, opts(2), 45, 100, false, march);
        QCOMPARE(cost, 6.24);
    }

    // A nested card counts by its line's net weight, not its gross.
    void nestedCardScalesByItsNetWeight()
    {
        // Gross and net differ on this card's single line, unlike the nested line of card 30,
        // where both are 50 and the choice would not show.
        card(*db, 31, "Гарнир очищенный", 1);
        line(*db, 31, 10, 80, 50, Nested);
        // 50 g of card 10: 60 g of potato at 0.04 and 2.5 g of butter at 0.5
        // (by the gross of 80 g it would be 5.84).
        QCOMPARE(costing::DishCostAtPlannedPrices(*db, opts(), 31, 100, false, march), 3.65);
    }

    void recalcCardCostsFailureChangesNothing()
    {
        // ABORT undoes the failing statement but leaves an open transaction and its earlier
        // updates in place, so the run itself has to roll back whatever it stored before card 30.
        db->execute("CREATE TRIGGER refuse BEFORE UPDATE OF cost ON card_recipes WHEN NEW.id = 30 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        PromptScript script;
        script->expect(prompts::Answer::Yes);
        QStringList status;
        // A failure returns 0, the same as Cancel. The critical message is what tells the two
        // apart.
        QCOMPARE(costing::RecalcCardCosts(*db, opts(), march, 1, [&](const QString &s) { status << s; }), 0);
        QVERIFY(db->scalar("SELECT cost FROM card_recipes WHERE id = 10").isNull());  // rolled back
        QVERIFY(script->lastText().startsWith("Не удалось пересчитать стоимость технологических карт"));
        QCOMPARE(script->records().last().prompt.icon, prompts::Icon::Critical);
        QVERIFY(!status.contains("Готово."));
    }
};

QTEST_GUILESS_MAIN(TestCostingCosts)
#include "tst_costing_costs.moc"
