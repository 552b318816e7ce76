// The plan-menu's reading and writing: the days and dishes of a day, the
// creation of numbered days, the one-dish-per-day-and-meal rule, the repeat
// check over neighbour days, copying a day, swapping rows and deleting.

#include "planfixture.h"
#include "lists/listcommands.h"
#include "planmodel/plantools.h"
#include "support/scriptedprompts.h"

#include <QtTest/QTest>

using namespace planmenu;

// Checks the plan-menu functions against a database that each test fills for itself through
// plantest::Fixture: menu type, days, meals, cards, then plan rows, since each step uses ids
// returned by the earlier ones. A test then calls the function on the fixture's database and
// compares its return value, the rows left behind, or both. Tests of functions that may speak to
// the user also hold a PromptScript, which must have its answers queued before the call and keeps
// records to examine afterwards. The grouping number runs through many tests: 2 is by meals, 1 is
// by categories. Functions ending in _data supply the rows that QtTest feeds one at a time to the
// test of the same name.
class TestPlanTools : public QObject {
    Q_OBJECT
private slots:
    void loadsDishesByGrouping_data();
    void loadsDishesByGrouping();
    void createsNumberedDays_data();
    void createsNumberedDays();
    void leavesPlanMenuWithDaysAlone();
    void unreadableDaysAddNone();
    void dishUniqueInDay_data();
    void dishUniqueInDay();
    void neighbourDaysWrap_data();
    void neighbourDaysWrap();
    void repeatNearby();
    void copyDayAppendsAndSkipsDuplicates();
    void copyDayByCategoriesWritesNoMeal();
    void swapTradesContents();
    void deletesOnlyPlanRows();
    void productsOfNestedCards();
};

void TestPlanTools::loadsDishesByGrouping_data()
{
    QTest::addColumn<int>("grouping");
    // Each entry is group|dish|number. A card with two numbers shows the second in brackets, as in
    // "12 (45)", and a card without a number ends in a bare bar.
    QTest::addColumn<QStringList>("expected");
    // Meals come in meal order, then in the order the dishes were planned;
    // categories come in category order whatever the meal.
    QTest::newRow("by meals") << 2
                              << QStringList{"Завтрак|Каша|12 (45)", "Завтрак|Чай с лимоном|7", "Обед|Суп|"};
    QTest::newRow("by categories") << 1
                                   << QStringList{"Первые|Суп|", "Вторые|Каша|12 (45)", "Напитки|Чай с лимоном|7"};
}

void TestPlanTools::loadsDishesByGrouping()
{
    QFETCH(int, grouping);
    QFETCH(QStringList, expected);
    plantest::Fixture f;
    const int tm = f.menuType("Основное", grouping);
    const int d = f.day(tm, "День 1");
    const int breakfast = f.meal("Завтрак"), lunch = f.meal("Обед");
    const int first = f.category("Первые"), second = f.category("Вторые"), drinks = f.category("Напитки");
    const int soup = f.card("Суп", first), porridge = f.card("Каша", second, "12", "45");
    // The line break inside the name must come out as a single space, "Чай с лимоном", in the
    // loaded list.
    const int tea = f.card("Чай с\r\nлимоном", drinks, "7");
    // Lunch is planned before breakfast on purpose: by meals breakfast must still come first, so a
    // list merely in planning order would fail.
    f.plan(d, lunch, soup);
    f.plan(d, breakfast, porridge);
    f.plan(d, breakfast, tea);
    QStringList got;
    for (const PlanDish &dish : loadDayDishes(*f.db, d, grouping))
        got << dish.groupName + '|' + dish.name + '|' + dish.number;
    QCOMPARE(got, expected);
}

void TestPlanTools::createsNumberedDays_data()
{
    QTest::addColumn<int>("count");
    // The "-" is only a marker of this table, needed because an empty answer that was confirmed is
    // a separate case from a cancelled box.
    QTest::addColumn<QString>("typed");    // what the input box answers; "-" cancels
    QTest::addColumn<int>("expectedDays");
    QTest::addColumn<QString>("message");  // the warning shown, if any
    QTest::newRow("given 10") << 10 << QString() << 10 << QString();
    QTest::newRow("asked 3") << 0 << "3" << 3 << QString();
    // An empty answer ends as quietly as a cancel, while text that is no number, zero and negative
    // numbers bring the warning.
    QTest::newRow("empty answer") << 0 << "" << 0 << QString();
    QTest::newRow("cancelled") << 0 << "-" << 0 << QString();
    QTest::newRow("not a number") << 0 << "дюжина" << 0 << "Не введено количество дней!";
    QTest::newRow("zero") << 0 << "0" << 0 << "Не введено количество дней!";
    QTest::newRow("negative") << 0 << "-4" << 0 << "Не введено количество дней!";
}

void TestPlanTools::createsNumberedDays()
{
    QFETCH(int, count);
    QFETCH(QString, typed);
    QFETCH(int, expectedDays);
    QFETCH(QString, message);
    plantest::Fixture f;
    PromptScript script;
    const int tm = f.menuType("Летнее");
    // Only a count of 0 makes the function ask, so an answer is queued just for those rows.
    // Cancelling is an empty text with the accepted flag false.
    if (count == 0)
        script->expectInput(typed == "-" ? QString() : typed, typed != "-");
    // The return value tells whether days were created, so it is false after a cancel as well as
    // after a bad number.
    QCOMPARE(lists::CreatePlanDays(*f.db, tm, count), expectedDays > 0);
    QStringList names;
    for (const PlanDay &d : loadPlanDays(*f.db, tm))
        names << d.name;
    QCOMPARE(names.size(), expectedDays);
    // first() and last() must not be called on an empty list, which is what the refused rows
    // leave.
    if (expectedDays > 0) {
        QCOMPARE(names.first(), QStringLiteral("День 1"));
        QCOMPARE(names.last(), QStringLiteral("День %1").arg(expectedDays));
    }
    // The first record is the input box itself, and its text must name the plan-menu being filled.
    if (count == 0)
        QVERIFY(script->records().first().prompt.text.contains("план-меню \"Летнее\" (например"));
    // The question takes one record, so a warning exists only from the second on: "дюжина" leaves
    // two records and the last is the warning, "3" leaves one, and a given count of 10 leaves
    // none.
    QCOMPARE(script->records().size() > 1 ? script->lastText() : QString(), message);
}

// Whether the plan-menu has days cannot be read: none are added, the user is told.
void TestPlanTools::unreadableDaysAddNone()
{
    plantest::Fixture f;
    PromptScript script;
    const int tm = f.menuType("Зимнее");
    f.day(tm, "Понедельник");
    // With the column renamed, a query that names days.id fails, while the count(*) below names no
    // column and can still show that the one day is alone.
    f.exec(QStringLiteral("ALTER TABLE days RENAME COLUMN id TO id_away"));
    QVERIFY(!lists::CreatePlanDays(*f.db, tm, 5));
    QCOMPARE(f.db->scalar(QStringLiteral("SELECT count(*) FROM days")).toInt(), 1);
    QVERIFY(script->lastText().startsWith(QStringLiteral("Не удалось создать дни плана-меню: ")));
}

void TestPlanTools::leavesPlanMenuWithDaysAlone()
{
    plantest::Fixture f;
    PromptScript script;
    const int tm = f.menuType("Зимнее");
    f.day(tm, "Понедельник");
    // A count of 0 would bring up the input box for an empty plan-menu. No prompt may appear here,
    // so existing days have to be noticed before the question is asked.
    QVERIFY(!lists::CreatePlanDays(*f.db, tm, 0));
    QVERIFY(script->records().isEmpty());
    QCOMPARE(loadPlanDays(*f.db, tm).size(), 1);
}

void TestPlanTools::dishUniqueInDay_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<bool>("sameMeal");
    QTest::addColumn<bool>("ownRow");   // the row being edited is the one already there
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("meals, same meal") << 2 << true << false << false << false;
    // By meals the same dish may stand once in each meal of a day. By categories, in the next row,
    // the meal does not count and the dish may stand once in the whole day.
    QTest::newRow("meals, other meal") << 2 << false << false << false << true;
    QTest::newRow("categories, other meal") << 1 << false << false << false << false;
    QTest::newRow("editing its own row") << 2 << true << true << false << true;
    // Editing leaves the row's own entry out of the check, but a copy adds a second row beside it,
    // so the same row id no longer excuses the duplicate.
    QTest::newRow("copying its own row") << 2 << true << true << true << false;
}

void TestPlanTools::dishUniqueInDay()
{
    QFETCH(int, grouping);
    QFETCH(bool, sameMeal);
    QFETCH(bool, ownRow);
    QFETCH(bool, copy);
    QFETCH(bool, allowed);
    plantest::Fixture f;
    PromptScript script;
    const int tm = f.menuType("М", grouping);
    const int d = f.day(tm, "День 3");
    const int lunch = f.meal("Обед"), dinner = f.meal("Ужин");
    const int soup = f.card("Борщ");
    const int row = f.plan(d, lunch, soup);
    // The last argument is the id of the row being edited, with 0 for none.
    QCOMPARE(CheckDishUniqueInDay(*f.db, d, soup, sameMeal ? lunch : dinner, grouping, copy, ownRow ? row : 0), allowed);
    if (allowed) {
        QVERIFY(script->records().isEmpty());
    } else {
        QCOMPARE(script->records().size(), 1);
        // By meals the text names the meal in the genitive, "для Обеда". By categories that part
        // is empty, which leaves two spaces after the dish name.
        QCOMPARE(script->lastText(), grouping == 2
                     ? QStringLiteral("Выполнение операции невозможно. Блюдо \"Борщ\" для Обеда в дне \"День 3\" уже добавлено.")
                     : QStringLiteral("Выполнение операции невозможно. Блюдо \"Борщ\"  в дне \"День 3\" уже добавлено."));
    }
}

void TestPlanTools::neighbourDaysWrap_data()
{
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<int>("dayIndex");  // 0-based
    QTest::addColumn<QList<int>>("before");  // indexes, nearest first; -1 none
    QTest::addColumn<QList<int>>("after");
    // A lone day is its own nearest neighbour on both sides and has no second one. With two days,
    // two steps from the first lead back to itself, hence {1, 0}.
    QTest::newRow("1 day") << 1 << 0 << QList<int>{0, -1} << QList<int>{0, -1};
    QTest::newRow("2 days, first") << 2 << 0 << QList<int>{1, 0} << QList<int>{1, 0};
    QTest::newRow("3 days, middle") << 3 << 1 << QList<int>{0, 2} << QList<int>{2, 0};
    QTest::newRow("3 days, last") << 3 << 2 << QList<int>{1, 0} << QList<int>{0, 1};
    // Going back from index 0 of five days wraps to 4 and then 3.
    QTest::newRow("5 days, first") << 5 << 0 << QList<int>{4, 3} << QList<int>{1, 2};
    QTest::newRow("5 days, middle") << 5 << 2 << QList<int>{1, 0} << QList<int>{3, 4};
}

void TestPlanTools::neighbourDaysWrap()
{
    QFETCH(int, dayCount);
    QFETCH(int, dayIndex);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    plantest::Fixture f;
    // A search not limited to one plan-menu could pick up these days and give wrong ids.
    f.days(f.menuType("Другое"), 2);  // days of another plan-menu in between
    const int tm = f.menuType("Цикл");
    const QList<int> ids = f.days(tm, dayCount);
    // Index -1 in the table becomes id 0, which the result uses for a missing neighbour.
    auto idOf = [&](int i) { return i < 0 ? 0 : ids.at(i); };
    const NeighbourDays n = FindNeighbourPlanDays(*f.db, tm, ids.at(dayIndex));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{n.before[0], n.before[1]}), (QList<int>{idOf(before[0]), idOf(before[1])}));
    QCOMPARE((QList<int>{n.after[0], n.after[1]}), (QList<int>{idOf(after[0]), idOf(after[1])}));
}

void TestPlanTools::repeatNearby()
{
    plantest::Fixture f;
    const int tm = f.menuType("Цикл");
    const QList<int> d = f.days(tm, 6);
    const int lunch = f.meal("Обед");
    const int soup = f.card("Щи"), tea = f.card("Чай");
    const int soupRow = f.plan(d[3], lunch, soup);  // day 4
    const int teaRow = f.plan(d[0], lunch, tea);    // day 1
    // The day argument is a 0-based index, while the remarks beside the checks count days from 1:
    // index 3 is day 4. The neighbours are looked up afresh for the day asked about.
    auto nearby = [&](int card, int day, int ignore, bool moving) {
        return IsDishRepeatedNearby(*f.db, tm, card, d[day], FindNeighbourPlanDays(*f.db, tm, d[day]), ignore, moving);
    };
    QVERIFY(nearby(soup, 1, 0, false));   // two days before day 4
    QVERIFY(nearby(soup, 5, 0, false));   // two days after
    QVERIFY(!nearby(soup, 0, 0, false));  // three days away either way
    // Index 4 has indexes 5 and 0 after it, and the tea stands at index 0.
    QVERIFY(nearby(tea, 4, 0, false));    // day 1 follows day 6 in the cycle
    QVERIFY(nearby(soup, 3, 0, false));   // already on the day itself
    QVERIFY(!nearby(soup, 3, 0, true));   // a move counts the row itself once
    // Index 3 is a direct neighbour of index 2, so without soupRow to ignore this would be a
    // repeat.
    QVERIFY(!nearby(soup, 2, soupRow, false));  // the row being changed is left out
    QVERIFY(!nearby(tea, 1, teaRow, false));
}

void TestPlanTools::copyDayAppendsAndSkipsDuplicates()
{
    plantest::Fixture f;
    const int tm = f.menuType("М");
    const int source = f.day(tm, "День 1"), target = f.day(tm, "День 2");
    const int breakfast = f.meal("Завтрак"), lunch = f.meal("Обед");
    const int porridge = f.card("Каша"), soup = f.card("Суп"), tea = f.card("Чай");
    // Planned first so that the target already has a row, which shows that copies are added after
    // it.
    f.plan(target, lunch, soup);
    f.plan(source, breakfast, porridge);
    f.plan(source, lunch, soup);  // already in the target's lunch
    f.plan(source, breakfast, tea);
    // Grouping 2 compares dish and meal together, so only the soup at lunch counts as already
    // there.
    const CopyDayResult r = CopyPlanDayRows(*f.db, source, target, 2);
    QCOMPARE(r.copied, 2);
    QCOMPARE(r.skipped, QStringList{"Суп"});
    QCOMPARE(f.rowsOf(target), (QStringList{"Суп/Обед", "Каша/Завтрак", "Чай/Завтрак"}));
    // The source keeps its three rows: this is a copy, not a move.
    QCOMPARE(f.rowsOf(source).size(), 3);
    // A second copy finds every dish there.
    QCOMPARE(CopyPlanDayRows(*f.db, source, target, 2).copied, 0);
    QCOMPARE(f.rowsOf(target).size(), 3);
}

void TestPlanTools::copyDayByCategoriesWritesNoMeal()
{
    plantest::Fixture f;
    const int tm = f.menuType("К", 1);
    const int source = f.day(tm, "День 1"), target = f.day(tm, "День 2");
    const int card = f.card("Котлета", f.category("Вторые"));
    f.plan(source, f.meal("Обед"), card);
    QCOMPARE(CopyPlanDayRows(*f.db, source, target, 1).copied, 1);
    // The source row has a meal, yet its copy must have a null id_eating when the plan-menu is
    // grouped by categories.
    QCOMPARE(f.count("select count(*) from plan_menu where id_day = ? and id_eating is null", {target}), 1);
}

void TestPlanTools::swapTradesContents()
{
    plantest::Fixture f;
    const int tm = f.menuType("М");
    const int d = f.day(tm, "День 1");
    const int breakfast = f.meal("Завтрак"), lunch = f.meal("Обед");
    const int a = f.plan(d, breakfast, f.card("Каша"));
    const int b = f.plan(d, lunch, f.card("Суп"));
    QVERIFY(SwapPlanRows(*f.db, a, b));
    // Dish and meal travel together: the row that held porridge at breakfast now holds soup at
    // lunch.
    QCOMPARE(f.rowsOf(d), (QStringList{"Суп/Обед", "Каша/Завтрак"}));
    // A row that no longer exists changes neither row.
    QVERIFY(!SwapPlanRows(*f.db, a, b + 100));
    // Row a does exist, so a swap that wrote one side before finding the other missing would show
    // here.
    QCOMPARE(f.rowsOf(d), (QStringList{"Суп/Обед", "Каша/Завтрак"}));
}

void TestPlanTools::deletesOnlyPlanRows()
{
    plantest::Fixture f;
    const int tm = f.menuType("М"), other = f.menuType("Другое");
    const QList<int> d = f.days(tm, 3);
    const int od = f.day(other, "День 1");
    const int breakfast = f.meal("Завтрак"), lunch = f.meal("Обед");
    const int card = f.card("Каша");
    // This row belongs to the card, not to the plan, and must outlive all the deletions below.
    f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, 1, 200)", {card});
    const int r1 = f.plan(d[0], breakfast, card);
    f.plan(d[0], lunch, card);
    f.plan(d[1], breakfast, card);
    f.plan(d[1], lunch, card);
    f.plan(d[2], lunch, card);
    f.plan(od, lunch, card);
    // The counts depend on this order. The plan-menu starts with five rows; this leaves four,
    // emptying lunch of the second day leaves three, and emptying the second and third days
    // removes one row each and leaves one for the final clearing.
    QCOMPARE(DeletePlanRows(*f.db, {r1}), 1);
    QCOMPARE(EmptyPlanMeal(*f.db, d[1], lunch), 1);
    QCOMPARE(EmptyPlanDays(*f.db, {d[1], d[2]}), 2);
    QCOMPARE(countPlanMenuRows(*f.db, tm), 1);
    QCOMPARE(ClearPlanMenuRows(*f.db, tm), 1);
    QCOMPARE(countPlanMenuRows(*f.db, tm), 0);
    QCOMPARE(countPlanMenuRows(*f.db, other), 1);
    // Emptying days removes their dishes but keeps the days themselves.
    QCOMPARE(loadPlanDays(*f.db, tm).size(), 3);
    QCOMPARE(f.count("select count(*) from output"), 1);
}

void TestPlanTools::productsOfNestedCards()
{
    plantest::Fixture f;
    const int sauce = f.card("Соус"), garnish = f.card("Гарнир"), dish = f.card("Котлета с гарниром");
    // The isCard flag decides what id_product means: with -1 it is the id of a nested card, with 0
    // that of a product. That is why item 1 of the dish is a product even if some card has the
    // same id.
    auto line = [&](int card, int item, bool isCard, double netto) {
        f.exec("insert into recipes (id_card_recipes, id_product, isCard, isComment, isVariant, netto, brutto)"
               " values (?, ?, ?, 0, 0, ?, ?)",
               {card, item, isCard ? -1 : 0, netto, netto});
    };
    line(dish, 1, false, 50);
    line(dish, sauce, true, 20);
    line(dish, garnish, true, 30);
    line(dish, sauce, true, 10);   // the same nested card on a second line
    line(garnish, sauce, true, 50);
    line(sauce, dish, true, 10);   // a cycle back to the dish
    QString sql;
    ПродСанпин(*f.db, dish, 250, sql);
    // The text holds one query per visited card, parted by semicolons; empty pieces are dropped so
    // that parts lines up with the visits.
    const QStringList parts = sql.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList cards;
    for (const QString &part : parts)
        cards << part.section(QStringLiteral("r.id_card_recipes="), 1).section(QLatin1Char(' '), 0, 0);
    // dish; sauce (50 g); garnish (75 g) with its sauce; sauce again (25 g); the cycle is not entered.
    QCOMPARE(cards, (QStringList{QString::number(dish), QString::number(sauce), QString::number(garnish),
                                 QString::number(sauce), QString::number(sauce)}));
    QVERIFY(parts.at(1).contains("netto*50/100"));
    // Part 3 is the sauce inside the garnish, the one weight here with a fraction; a decimal comma
    // would break the SQL.
    QVERIFY(parts.at(3).contains("netto*37.5/100"));  // a decimal point whatever the locale
}

QTEST_GUILESS_MAIN(TestPlanTools)
#include "tst_planmenu_tools.moc"
