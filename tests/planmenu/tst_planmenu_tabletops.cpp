// The tablet's writes: pasting a copied dish, meal or day, moving a cut or
// dragged dish with the repeat question, and what the delete of a cell
// removes.

#include "planfixture.h"
#include "planmenu/tabletops.h"
#include "support/scriptedprompts.h"

#include <QtTest/QTest>

using namespace planmenu;
using prompts::Answer;

namespace {

// Six days by meals; soup at lunch of day 1, porridge and tea at breakfast of day 3.
struct Week {
    explicit Week(plantest::Fixture &f)
    {
        menu = f.menuType("Основное", 2);
        days = f.days(menu, 6);
        breakfast = f.meal("Завтрак");
        lunch = f.meal("Обед");
        soup = f.card("Суп");
        porridge = f.card("Каша");
        tea = f.card("Чай");
        // The three rows go in one after another, soup first. The drop test relies on the soup
        // having a smaller key than rows planned later, and the delete and refusal tests count
        // from these three rows.
        soupRow = f.plan(days[0], lunch, soup);
        porridgeRow = f.plan(days[2], breakfast, porridge);
        teaRow = f.plan(days[2], breakfast, tea);
    }
    int menu = 0, breakfast = 0, lunch = 0, soup = 0, porridge = 0, tea = 0;
    int soupRow = 0, porridgeRow = 0, teaRow = 0;
    QList<int> days;
};

}  // namespace

// Qt Test runs a slot once for each row of its _data partner. Each run builds its own Fixture and
// Week, so the counts and row lists below start from the same three plan rows.
class TestTabletOps : public QObject {
    Q_OBJECT
private slots:
    void pasteDish_data();
    void pasteDish();
    void pasteMealSkipsDishesAlreadyThere();
    void pasteDayKeepsMeals();
    void nothingWrittenWithoutDay();
    void moveAsksByOrigin_data();
    void moveAsksByOrigin();
    void dropOnSmallerKeySwaps();
    void deleteScope_data();
    void deleteScope();
};

void TestTabletOps::pasteDish_data()
{
    QTest::addColumn<int>("day");       // index of the target day
    QTest::addColumn<bool>("toLunch");  // else breakfast
    QTest::addColumn<bool>("repeatCheck");
    QTest::addColumn<int>("answer");    // -1 none expected, else Answer
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");
    const QString refusal = "Выполнение операции невозможно. Блюдо \"Суп\" для Обеда в дне \"День 1\" уже добавлено.";
    // The soup stands on day index 0. Index 2 is still near enough to raise the repeat question,
    // index 3 is not. The same meal of the same day is refused outright, without a question, even
    // with the check on.
    QTest::newRow("same day and meal") << 0 << true << true << -1 << false << refusal;
    QTest::newRow("same day, other meal, asked, yes") << 0 << false << true << int(Answer::Yes) << true << RepeatQuestion;
    QTest::newRow("two days later, asked, no") << 2 << true << true << int(Answer::No) << false << RepeatQuestion;
    QTest::newRow("three days later") << 3 << true << true << -1 << true << QString();
    // Index 1 lies inside the repeat distance, so it is the switched-off check that keeps the
    // question away.
    QTest::newRow("check off") << 1 << true << false << -1 << true << QString();
}

void TestTabletOps::pasteDish()
{
    QFETCH(int, day);
    QFETCH(bool, toLunch);
    QFETCH(bool, repeatCheck);
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(QString, message);
    plantest::Fixture f;
    Week w(f);
    PromptScript script;
    // An answer is queued before the call, and just for the rows that expect a question. The
    // refusal is a plain message: it shows up in texts() with no answer queued.
    if (answer >= 0)
        script->expect(Answer(answer));
    // Ids go in the order card, meal, day, plan row. Zero card and row in the target describe an
    // empty slot.
    const TabletWriteResult r = PasteTabletCopy(*f.db, w.menu, {w.soup, w.lunch, w.days[0], w.soupRow},
                                                {0, toLunch ? w.lunch : w.breakfast, w.days[day], 0}, repeatCheck);
    QCOMPARE(r.written, written);
    QCOMPARE(script->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The refused row still finds the soup at lunch of day 1, because the Week put it there; hence
    // the second half of the condition.
    QCOMPARE(f.rowsOf(w.days[day]).contains(QStringLiteral("Суп/") + (toLunch ? "Обед" : "Завтрак")), written || (day == 0 && toLunch));
    if (written)
        QCOMPARE(f.count("select id_card_recipes from plan_menu where id = ?", {r.lastPlanRowId}), w.soup);
}

void TestTabletOps::pasteMealSkipsDishesAlreadyThere()
{
    plantest::Fixture f;
    Week w(f);
    // This tea is planned before the paste, so it is listed ahead of the pasted porridge and has
    // the smallest id of day 5.
    f.plan(w.days[4], w.lunch, w.tea);
    f.plan(w.days[2], w.lunch, w.soup);  // another meal of the source day: not pasted
    PromptScript script;
    // Breakfast of day 3 into lunch of day 5, which has tea already.
    const TabletWriteResult r =
        PasteTabletCopy(*f.db, w.menu, {0, w.breakfast, w.days[2], 0}, {0, w.lunch, w.days[4], 0}, true);
    QVERIFY(r.written);
    QCOMPARE(r.skipped, QStringList{"Чай"});
    QVERIFY(script->records().isEmpty());  // no repeat question for a meal
    QCOMPARE(f.rowsOf(w.days[4]), (QStringList{"Чай/Обед", "Каша/Обед"}));
    // The row reported is the tea that was already there, not the new porridge: a skipped dish
    // still counts as the last one handled.
    QCOMPARE(r.lastPlanRowId, f.count("select min(id) from plan_menu where id_day = ?", {w.days[4]}));
}

void TestTabletOps::pasteDayKeepsMeals()
{
    plantest::Fixture f;
    Week w(f);
    // With card and meal both zero the source is the whole day, and each dish keeps its own meal.
    // Day 4 is next to day 3, yet a day paste expects no repeat question although the check is on.
    const TabletWriteResult r = PasteTabletCopy(*f.db, w.menu, {0, 0, w.days[2], 0}, {0, 0, w.days[3], 0}, true);
    QVERIFY(r.written);
    QCOMPARE(f.rowsOf(w.days[3]), (QStringList{"Каша/Завтрак", "Чай/Завтрак"}));
    // Pasting it again skips both.
    const TabletWriteResult again = PasteTabletCopy(*f.db, w.menu, {0, 0, w.days[2], 0}, {0, 0, w.days[3], 0}, true);
    // A paste whose dishes are all skipped reports nothing written.
    QVERIFY(!again.written);
    QCOMPARE(again.skipped, (QStringList{"Каша", "Чай"}));
}

void TestTabletOps::nothingWrittenWithoutDay()
{
    plantest::Fixture f;
    Week w(f);
    PromptScript script;
    // Three ways to lack a cell: a paste and a move to a target without a day, then a paste from
    // an empty source. Each is refused with the same message, so three texts are expected.
    QVERIFY(PasteTabletCopy(*f.db, w.menu, {w.soup, w.lunch, w.days[0], w.soupRow}, {0, w.lunch, 0, 0}, false).refused);
    QVERIFY(MoveTabletDish(*f.db, w.menu, {w.soup, w.lunch, w.days[0], w.soupRow}, {0, w.lunch, 0, 0}, false, true).refused);
    QVERIFY(PasteTabletCopy(*f.db, w.menu, {}, {0, w.lunch, w.days[1], 0}, false).refused);
    QCOMPARE(script->texts(), QStringList(3, NoCellMessage));
    QCOMPARE(f.count("select count(*) from plan_menu"), 3);
    // The total alone would miss a move that cleared the day of an existing row, since the count
    // would stay 3.
    QCOMPARE(f.count("select count(*) from plan_menu where id_day = 0 or id_day is null"), 0);
}

void TestTabletOps::moveAsksByOrigin_data()
{
    QTest::addColumn<bool>("cut");      // a paste after a cut, else a drag
    QTest::addColumn<bool>("elsewhere"); // the soup also stands on day 3
    QTest::addColumn<bool>("asked");
    // After a cut the source row on day 1 still counts as a repeat near day 2, so the question
    // comes. A drag leaves the moved row out, and asks when another soup stands nearby, here on
    // day 3.
    QTest::newRow("cut, counts itself") << true << false << true;
    QTest::newRow("drag, alone") << false << false << false;
    QTest::newRow("drag, also nearby") << false << true << true;
}

void TestTabletOps::moveAsksByOrigin()
{
    QFETCH(bool, cut);
    QFETCH(bool, elsewhere);
    QFETCH(bool, asked);
    plantest::Fixture f;
    Week w(f);
    if (elsewhere)
        f.plan(w.days[2], w.lunch, w.soup);
    PromptScript script;
    if (asked)
        script->expect(Answer::Yes);
    // The soup of day 1 to lunch of day 2.
    const TabletWriteResult r =
        MoveTabletDish(*f.db, w.menu, {w.soup, w.lunch, w.days[0], w.soupRow}, {0, w.lunch, w.days[1], 0}, true, cut);
    QVERIFY(r.written);
    QCOMPARE(script->texts(), asked ? QStringList{RepeatQuestion} : QStringList());
    QCOMPARE(f.rowsOf(w.days[1]), QStringList{"Суп/Обед"});
    QVERIFY(f.rowsOf(w.days[0]).isEmpty());
    // A move to an empty slot keeps the plan row's key.
    QCOMPARE(r.lastPlanRowId, w.soupRow);
}

void TestTabletOps::dropOnSmallerKeySwaps()
{
    plantest::Fixture f;
    Week w(f);
    const int late = f.plan(w.days[3], w.lunch, w.porridge);
    // Porridge of day 4 dropped on the soup of day 1, whose row key is smaller.
    const TabletWriteResult r = MoveTabletDish(*f.db, w.menu, {w.porridge, w.lunch, w.days[3], late},
                                               {w.soup, w.lunch, w.days[0], w.soupRow}, false, false);
    QVERIFY(r.written);
    // Both dishes end on day 1, the porridge listed before the soup, and nothing goes back to day
    // 4. The key reported is the one the soup had, not that of the dragged row.
    QCOMPARE(r.lastPlanRowId, w.soupRow);
    QCOMPARE(f.rowsOf(w.days[0]), (QStringList{"Каша/Обед", "Суп/Обед"}));
    QVERIFY(f.rowsOf(w.days[3]).isEmpty());
}

void TestTabletOps::deleteScope_data()
{
    // The first four columns are 0 or 1 flags, because the real ids do not exist until the test
    // body has built its Week.
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("meal");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("left");  // plan rows left after the delete
    QTest::newRow("dish") << 1 << 1 << 1 << 1 << "Каша" << int(TabletDeleteScope::Dish) << 2;
    QTest::newRow("dish without text") << 1 << 1 << 1 << 1 << "" << int(TabletDeleteScope::Dish) << 2;
    // Breakfast of day 3 holds porridge and tea, so 3 - 2 leaves the soup. The day header below
    // removes the same two rows.
    QTest::newRow("meal title") << 0 << 1 << 1 << 0 << "Завтрак" << int(TabletDeleteScope::Meal) << 1;
    QTest::newRow("day header") << 0 << 0 << 1 << 0 << "День 3" << int(TabletDeleteScope::Day) << 1;
    // This row and the next two carry the same ids as the meal title; the cell's text alone tells
    // them apart. A dish cell is known by its ids, so it is deleted even with an empty text.
    QTest::newRow("empty slot") << 0 << 1 << 1 << 0 << "" << int(TabletDeleteScope::None) << 3;
    QTest::newRow("volume row") << 0 << 1 << 1 << 0 << "Суммарный объем (0г)" << int(TabletDeleteScope::None) << 3;
    QTest::newRow("energy row") << 0 << 1 << 1 << 0 << "Калорийность (0%)" << int(TabletDeleteScope::None) << 3;
    QTest::newRow("no ids") << 0 << 0 << 0 << 0 << "1" << int(TabletDeleteScope::None) << 3;
}

void TestTabletOps::deleteScope()
{
    QFETCH(int, card);
    QFETCH(int, meal);
    QFETCH(int, day);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(int, scope);
    QFETCH(int, left);
    plantest::Fixture f;
    Week w(f);
    // The flags of the row name which ids the cell has; the ids are the third day's.
    const TabletCellIds ids{card ? w.porridge : 0, meal ? w.breakfast : 0, day ? w.days[2] : 0, row ? w.porridgeRow : 0};
    const TabletDeleteScope s = tabletDeleteScope(ids, text);
    QCOMPARE(int(s), scope);
    // The delete is called for the None scope too, which must leave all three rows.
    DeleteTabletCell(*f.db, s, ids);
    QCOMPARE(f.count("select count(*) from plan_menu"), left);
    // Even the day scope empties the plan of the day and keeps the day itself.
    QCOMPARE(f.count("select count(*) from days"), 6);
}

// The guiless main creates a QCoreApplication, so no real dialog can open here. The moc include
// must follow, because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTabletOps)
#include "tst_planmenu_tabletops.moc"
