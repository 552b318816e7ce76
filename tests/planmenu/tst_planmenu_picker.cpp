// The dish picker of the tablet: the found dishes with their figures, the
// search by name and by product, the typed output and its check, and the
// save of the cell's plan row with the dish's output.

#include "planfixture.h"
#include "planmenu/dishpicker.h"
#include "planmenu/frmsd1map.h"
#include "support/scriptedprompts.h"
#include "support/wholetexts.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>

using namespace planmenu;
using prompts::Answer;

namespace {

// A plan-menu of seven days by meals for pupils; soup (3,2 g protein per
// 100 g, 250 g for pupils) planned at lunch of day 1, porridge without an
// output, and a pie that contains the porridge as a nested card.
struct Menu {
    // The order of the inserts matters: the days and the consumer type need the id of the
    // plan-menu, and the planned row needs the day, the meal and the card. The ids are kept in
    // members so that tests can address the same rows in later queries.
    explicit Menu(plantest::Fixture &f)
    {
        menu = f.menuType("Основное", 2);
        days = f.days(menu, 7);
        breakfast = f.meal("Завтрак");
        lunch = f.meal("Обед");
        pupils = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Ученики', 'Уч.', -1, ?)",
                          {menu});
        // The third and fourth arguments come back in the found list as "Суп "Домашний" - 12
        // (45)"; a card without the fourth shows no brackets. The cards are created in the order
        // soup, porridge, pie, while the picker is expected to list porridge, pie, soup.
        soup = f.card("Суп \"Домашний\"", 0, "12", "45");
        porridge = f.card("Каша молочная", 0, "7");
        pie = f.card("Пирог", 0, "3");
        f.exec("update card_recipes set protein = 3.2, fat = 2, carbohyd = 10, calories = 80 where id = ?", {soup});
        f.exec("update card_recipes set protein = 4, fat = 1, carbohyd = 20, calories = 100 where id = ?", {porridge});
        // 250 g multiply the figures per 100 g by 2.5: 3.2 g of protein become 8 and 80 kcal
        // become 200. The id of this row is kept to read the stored grams back later.
        soupOutput = f.insert("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 250)",
                              {soup, pupils});
        // Both product names contain "мол" and only the second contains "пшено", so one search can
        // match the porridge twice and the other once.
        const int milk = f.insert("insert into products (pname) values ('Молоко')");
        const int millet = f.insert("insert into products (pname) values ('Пшено молочное')");
        f.exec("insert into recipes (id_card_recipes, id_product, isCard) values (?, ?, 0)", {porridge, milk});
        f.exec("insert into recipes (id_card_recipes, id_product, isCard) values (?, ?, 0)", {porridge, millet});
        // A nested card's line holds a card id, which may equal a product's.
        f.exec("insert into recipes (id_card_recipes, id_product, isCard) values (?, ?, -1)", {pie, millet});
        // The only planned row at the start. Saves on day index 0, and on its neighbours 1 and 6,
        // are measured against it.
        soupRow = f.plan(days[0], lunch, soup);
    }
    // day is an index into days, while meal and type are ids; a type of 0 stands for a cell
    // without a consumer type. The card and the plan row are not set here, so a test that replaces
    // a planned dish fills them in itself.
    PickerContext cell(int day, int meal, int type) const
    {
        PickerContext c;
        c.planMenuId = menu;
        c.consumerTypeId = type;
        c.dayId = days[day];
        c.mealId = meal;
        return c;
    }
    int menu = 0, breakfast = 0, lunch = 0, pupils = 0, soup = 0, porridge = 0, pie = 0, soupOutput = 0, soupRow = 0;
    QList<int> days;
};

// Keeps the order of the rows, so a comparison with a literal list checks the sorting as well as
// the contents.
QStringList names(const QList<PickerRow> &rows)
{
    QStringList out;
    for (const PickerRow &r : rows)
        out << r.name;
    return out;
}

// The pointer leads into the list passed in and holds only while that list lives unchanged. A card
// that is not in the list gives nullptr.
const PickerRow *rowOf(const QList<PickerRow> &rows, int card)
{
    for (const PickerRow &r : rows)
        if (r.cardId == card)
            return &r;
    return nullptr;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. Every data row runs the test function anew with its own Fixture, so a
// save in one row cannot disturb the next.
class TestDishPicker : public QObject {
    Q_OBJECT
private slots:
    void figuresByConsumerType_data();
    void figuresByConsumerType();
    void search_data();
    void search();
    void outputCheck_data();
    void outputCheck();
    void applyOutput();
    void save_data();
    void save();
    void replacedRowGone();
    void windowOutputWithoutConsumerType();
    void captionsReadWhole();
};

void TestDishPicker::figuresByConsumerType_data()
{
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QStringList>("soup");      // protein, energy, output
    QTest::addColumn<QStringList>("porridge");
    // Without a consumer type there is no output to scale by, so the figures stay per 100 g and
    // the output is blank, even for the soup, which has one for pupils.
    QTest::newRow("per 100 g") << false << QStringList{"3,2", "80", ""} << QStringList{"4", "100", ""};
    // 250 g of soup: 8 g protein; porridge has no output for pupils.
    QTest::newRow("pupils") << true << QStringList{"8", "200", "250"} << QStringList{"", "", ""};
}

void TestDishPicker::figuresByConsumerType()
{
    QFETCH(bool, withType);
    QFETCH(QStringList, soup);
    QFETCH(QStringList, porridge);
    plantest::Fixture f;
    Menu m(f);
    DishPicker p(*f.db, m.cell(0, m.lunch, withType ? m.pupils : 0));
    QCOMPARE(p.consumerLabel(), withType ? QStringLiteral("Тип довольствующихся: Уч.")
                                         : QStringLiteral("Тип довольствующихся: не определен"));
    QCOMPARE(p.outputEditable(), withType);
    QCOMPARE(names(p.found()), (QStringList{"Каша молочная - 7", "Пирог - 3", "Суп \"Домашний\" - 12 (45)"}));
    const PickerRow *s = rowOf(p.found(), m.soup);
    const PickerRow *k = rowOf(p.found(), m.porridge);
    QCOMPARE((QStringList{s->protein, s->energy, s->output}), soup);
    QCOMPARE((QStringList{k->protein, k->energy, k->output}), porridge);
    // The context names no card, so the picker opens with no choice, and the index of the chosen
    // dish in the found list is -1.
    QVERIFY(!p.chosen());
    QCOMPARE(p.chosenFoundIndex(), -1);
}

void TestDishPicker::search_data()
{
    QTest::addColumn<bool>("byProduct");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("upper case middle of name") << false << "МОЛОЧ" << QStringList{"Каша молочная - 7"};
    QTest::newRow("quote") << false << "\"Дом" << QStringList{"Суп \"Домашний\" - 12 (45)"};
    // The question mark stands for one character, so "к?ша" finds "Каша"; the lower-case "к" also
    // matches the capital.
    QTest::newRow("wildcard") << false << "к?ша" << QStringList{"Каша молочная - 7"};
    // The hint shown in an empty search box counts as no search text rather than as a name to look
    // for.
    QTest::newRow("hint lists all") << false << PickerHintText
                                    << QStringList{"Каша молочная - 7", "Пирог - 3", "Суп \"Домашний\" - 12 (45)"};
    // An empty result is not a failure: the test still expects lastError() to be empty.
    QTest::newRow("nothing") << false << "борщ" << QStringList{};
    // Both products of the porridge match: listed once; the pie's nested
    // card line is no product.
    QTest::newRow("by product") << true << "мол" << QStringList{"Каша молочная - 7"};
    QTest::newRow("by product, one of two") << true << "пшено" << QStringList{"Каша молочная - 7"};
}

void TestDishPicker::search()
{
    QFETCH(bool, byProduct);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    plantest::Fixture f;
    Menu m(f);
    // The porridge gets 200 g for pupils here, so its 4 g of protein per 100 g must show as 8
    // after a search by product.
    f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 200)", {m.porridge, m.pupils});
    DishPicker p(*f.db, m.cell(0, m.lunch, m.pupils));
    // The kind is set before the search, because search() works by the kind in force. Left alone,
    // the picker searches by name.
    if (byProduct)
        p.setSearchKind(PickerSearch::ByProduct);
    p.search(text);
    QCOMPARE(p.lastError(), QString());
    QCOMPARE(names(p.found()), found);
    if (byProduct) {
        // Figures for the output, but no output shown; choosing it shows the stored one.
        QCOMPARE(p.found().first().protein, QStringLiteral("8"));
        QCOMPARE(p.found().first().output, QString());
        // A choice that succeeds returns an empty string, which differs from the std::nullopt
        // returned when nothing was selected.
        QCOMPARE(p.choose(0), QString());
        QCOMPARE(p.chosen()->output, QStringLiteral("200"));
    }
}

void TestDishPicker::outputCheck_data()
{
    QTest::addColumn<QString>("text");
    // The enum travels as int, which Qt Test can store and print without a registered type.
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("after");
    QTest::newRow("negative") << "-5" << int(OutputCheck::Negative) << "-5";
    // Text that is no number is replaced by "0", while a negative number is refused but left as
    // typed.
    QTest::newRow("empty") << "" << int(OutputCheck::NotWhole) << "0";
    QTest::newRow("letters") << "abc" << int(OutputCheck::NotWhole) << "0";
    QTest::newRow("zero") << "0" << int(OutputCheck::Accepted) << "0";
    QTest::newRow("zero with comma") << "0,0" << int(OutputCheck::Accepted) << "0,0";
    // A fraction is accepted too; only the decimal sign is changed, and the rounding happens
    // later, in applyOutput().
    QTest::newRow("point becomes comma") << "12.5" << int(OutputCheck::Accepted) << "12,5";
    QTest::newRow("whole") << "150" << int(OutputCheck::Accepted) << "150";
}

void TestDishPicker::outputCheck()
{
    QFETCH(QString, text);
    QFETCH(int, check);
    QFETCH(QString, after);
    // checkOutputText() edits its argument in place. QFETCH made text a local copy, so the next
    // line sees the corrected text and the data row stays as it was.
    QCOMPARE(int(checkOutputText(text)), check);
    QCOMPARE(text, after);
}

void TestDishPicker::applyOutput()
{
    plantest::Fixture f;
    Menu m(f);
    PickerContext c = m.cell(0, m.lunch, m.pupils);
    // With a card and a plan row in the context, the picker opens with that dish already chosen,
    // and its stored output is shown.
    c.cardId = m.soup;
    c.planRowId = m.soupRow;
    DishPicker p(*f.db, c);
    QCOMPARE(p.chosen()->output, QStringLiteral("250"));
    QCOMPARE(p.chosenFoundIndex(), 2);
    // 12,5 rounds half to even; the figures follow the grams.
    QVERIFY(p.applyOutput(QStringLiteral("12,5")));
    QCOMPARE(p.chosen()->output, QStringLiteral("12"));
    // The energy is computed from the rounded grams: 80 kcal * 12 / 100 = 9,6. The unrounded 12,5
    // g would give 10.
    QCOMPARE(p.chosen()->energy, QStringLiteral("9,6"));
    QVERIFY(!p.applyOutput(QStringLiteral("abc")));
    QCOMPARE(p.chosen()->output, QStringLiteral("12"));
    // Choosing with nothing selected keeps the choice.
    QCOMPARE(p.choose(-1), std::nullopt);
    QCOMPARE(p.chosen()->cardId, m.soup);
    // Nothing reaches the database before "OK".
    QCOMPARE(f.count("select output1 from output where id = ?", {m.soupOutput}), 250);
}

// The soup is planned on day index 0, so indexes 2 and 3 are neither the same day nor a neighbour
// and raise no question. The output column tells a missing row ("-") from a stored 0, which the
// two porridge rows with and without an applied 0 rely on.
void TestDishPicker::save_data()
{
    QTest::addColumn<QString>("dish");       // "soup", "porridge", "" none chosen
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("lunch");
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QString>("typed");      // applied output; empty: none
    QTest::addColumn<bool>("repeatCheck");
    QTest::addColumn<int>("answer");         // -1 none expected
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("output");     // the dish's output for pupils afterwards; "-" no row
    using R = DishPicker::SaveResult;
    QTest::newRow("nothing chosen") << "" << 2 << true << true << "" << true << -1 << int(R::NoDish) << "-";
    QTest::newRow("no output, none applied") << "porridge" << 2 << true << true << "" << true << -1 << int(R::Saved) << "-";
    QTest::newRow("no output, 0 applied") << "porridge" << 2 << true << true << "0" << true << -1 << int(R::Saved) << "0";
    QTest::newRow("output changed to 150") << "soup" << 3 << true << true << "150" << true << -1 << int(R::Saved) << "150";
    QTest::newRow("output kept") << "soup" << 3 << true << true << "" << true << -1 << int(R::Saved) << "250";
    QTest::newRow("no consumer type") << "porridge" << 2 << true << false << "90" << true << -1 << int(R::Saved) << "-";
    QTest::newRow("same day and meal") << "soup" << 0 << true << true << "" << true << -1 << int(R::NotUnique) << "250";
    // Declining must also leave the output alone: 150 was applied in the picker, yet 250 stays
    // stored.
    QTest::newRow("neighbour day, no") << "soup" << 1 << true << true << "150" << true << int(Answer::No)
                                       << int(R::Declined) << "250";
    // The days run in a circle: the last of the seven, index 6, is next to index 0. The meal here
    // is breakfast while the soup is planned at lunch, so the neighbour check does not depend on
    // the meal.
    QTest::newRow("neighbour day over the end, yes") << "soup" << 6 << false << true << "" << true << int(Answer::Yes)
                                        << int(R::Saved) << "250";
    QTest::newRow("neighbour day, check off") << "soup" << 1 << true << true << "" << false << -1 << int(R::Saved)
                                              << "250";
}

void TestDishPicker::save()
{
    QFETCH(QString, dish);
    QFETCH(int, day);
    QFETCH(bool, lunch);
    QFETCH(bool, withType);
    QFETCH(QString, typed);
    QFETCH(bool, repeatCheck);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QString, output);
    plantest::Fixture f;
    Menu m(f);
    PickerContext c = m.cell(day, lunch ? m.lunch : m.breakfast, withType ? m.pupils : 0);
    c.repeatCheck = repeatCheck;
    DishPicker p(*f.db, c);
    // Card 0 means that no dish is to be chosen; the loop below is then skipped and the picker is
    // saved without a choice.
    const int card = dish == "soup" ? m.soup : dish == "porridge" ? m.porridge : 0;
    for (int i = 0; card && i < p.found().size(); ++i)
        if (p.found().at(i).cardId == card)
            p.choose(i);
    // The grams go to the chosen dish, so the choice has to come first. This succeeds without a
    // consumer type as well, as in the row that types 90.
    if (!typed.isEmpty())
        QVERIFY(p.applyOutput(typed));
    PromptScript script;
    // The answer is queued before save(), which asks its question while it runs; allAnswered()
    // afterwards proves that the question really came.
    if (answer >= 0)
        script->expect(Answer(answer));
    const int rowsBefore = f.count("select count(*) from plan_menu");
    QCOMPARE(int(p.save(c.dayId, c.mealId)), result);
    QVERIFY(script->allAnswered());
    const bool saved = result == int(DishPicker::SaveResult::Saved);
    // The context carries no plan row, so a successful save adds exactly one row, and any other
    // result adds none.
    QCOMPARE(f.count("select count(*) from plan_menu"), rowsBefore + (saved ? 1 : 0));
    if (saved) {
        QCOMPARE(f.count("select id_card_recipes from plan_menu where id = ?", {p.savedPlanRowId()}), card);
        QCOMPARE(f.count("select id_day from plan_menu where id = ?", {p.savedPlanRowId()}), c.dayId);
    } else {
        QCOMPARE(script->records().size(), 1);  // the warning or the question
    }
    // A query that finds no row gives a null value, which becomes "-". With card 0 there is no
    // dish to look up, so "-" is expected there whatever the output column says.
    const QVariant stored = f.db->scalar("select output1 from output where id_card_recipe = ? and id_type_eating = ?",
                                         {card, m.pupils});
    QCOMPARE(stored.isNull() ? QStringLiteral("-") : stored.toString(), card ? output : QStringLiteral("-"));
    // A cell without a consumer type must not leave an output row filed under type 0.
    QCOMPARE(f.count("select count(*) from output where id_type_eating = 0"), 0);
}

void TestDishPicker::replacedRowGone()
{
    plantest::Fixture f;
    Menu m(f);
    PickerContext c = m.cell(0, m.lunch, m.pupils);
    c.cardId = m.soup;
    c.planRowId = m.soupRow;
    {
        // Replacing after a change of the day moves the row there.
        DishPicker p(*f.db, c);
        // save() takes the target day and meal as arguments, and they may differ from the cell the
        // picker was opened on. The id stays the same because the planned row is moved, not
        // deleted and inserted again.
        QCOMPARE(p.save(m.days[3], m.breakfast), DishPicker::SaveResult::Saved);
        QCOMPARE(p.savedPlanRowId(), m.soupRow);
        QCOMPARE(f.rowsOf(m.days[3]), QStringList{"Суп \"Домашний\"/Завтрак"});
        QVERIFY(f.rowsOf(m.days[0]).isEmpty());
    }
    // The row deleted while the picker was open: nothing is written.
    DishPicker p(*f.db, c);
    // The delete comes after the picker is built, so the picker still holds the id of a row that
    // no longer exists when save() runs.
    f.exec("delete from plan_menu");
    PromptScript script;
    QCOMPARE(p.applyOutput("300"), true);
    QCOMPARE(p.save(m.days[2], m.lunch), DishPicker::SaveResult::RowGone);
    QCOMPARE(f.count("select count(*) from plan_menu"), 0);
    // The 300 g applied above must not be stored either: the plan row and the output are saved
    // together or not at all.
    QCOMPARE(f.count("select output1 from output where id = ?", {m.soupOutput}), 250);
}

void TestDishPicker::windowOutputWithoutConsumerType()
{
    // Enter in the output box applies the typed grams even without a
    // consumer type, but no output is written for a cell without one.
    plantest::Fixture f;
    Menu m(f);
    PickerContext c = m.cell(2, m.breakfast, 0);
    c.repeatCheck = false;
    frmSD1Map w(*f.db, c);
    QVERIFY(w.outputBox()->isReadOnly());
    QCOMPARE(w.dayCombo()->currentData().toInt(), m.days[2]);
    QCOMPARE(w.mealCombo()->currentData().toInt(), m.breakfast);
    w.show();
    // Key presses and focus depend on a window that is really on screen, so the test waits for it
    // before using the views.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Choose the porridge with Enter in the found list.
    w.foundView()->setFocus();
    // Row 0 is the porridge, because the found list is sorted by name.
    w.foundView()->setCurrentIndex(w.foundView()->model()->index(0, 1));
    QTest::keyClick(w.foundView(), Qt::Key_Return);
    QCOMPARE(w.picker().chosen()->cardId, m.porridge);
    // The lists are drawn in the normal weight; the chosen dish's row alone is bold.
    QVERIFY(!w.foundView()->font().bold());
    QVERIFY(!w.chosenView()->font().bold());
    // The bold type comes from the model's font role for that row, not from the font of the view,
    // which was checked to be normal just above.
    QVERIFY(w.foundView()->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    // Without a consumer type the box opens read-only; the test unlocks it by hand to reach the
    // code that applies the typed grams.
    w.outputBox()->setReadOnly(false);
    w.outputBox()->setText("90");
    QTest::keyClick(w.outputBox(), Qt::Key_Return);
    QCOMPARE(w.picker().chosen()->output, QStringLiteral("90"));
    PromptScript script;
    // Plain Enter in the found list only chooses a dish; Enter with Ctrl saves and closes the
    // window as accepted.
    QTest::keyClick(w.foundView(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(f.rowsOf(m.days[2]), QStringList{"Каша молочная/Завтрак"});
    QCOMPARE(f.count("select count(*) from output where id_card_recipe = ?", {m.porridge}), 0);
    QVERIFY(script->records().isEmpty());
}

// Every column caption of the picker's two lists reads whole at its fixed
// size, on two lines where a column of figures is narrower ("Калории, ккал").
void TestDishPicker::captionsReadWhole()
{
    plantest::Fixture f;
    Menu m(f);
    frmSD1Map w(*f.db, m.cell(2, m.breakfast, 0));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window is shown first so that the headers have their final sizes when the captions are
    // measured. A failure prints the captions that were cut.
    for (const QTreeView *view : {w.foundView(), w.chosenView()}) {
        const QStringList cut = cutCaptions(view->header());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
}

// This test opens real widgets and so needs the full application object that QTEST_MAIN creates.
// The moc file is included below because the class with Q_OBJECT is declared in this source file,
// not in a header.
QTEST_MAIN(TestDishPicker)
#include "tst_planmenu_picker.moc"
