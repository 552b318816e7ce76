// Documents the list commands write before a window opens on them: a receipt
// with one stock lot per order line (from the order journal's follow-up and
// from the receipt journal's add), a day menu filled from plan-menu days,
// and the menu-requirement of a day menu.

#include "commandsfixture.h"
#include "listcommands/addrow.h"
#include "listcommands/documentsfromplan.h"
#include "listcommands/followup.h"
#include "warehouse/documentcontroller.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using namespace cmdtest;
using prompts::Answer;

// Runs the list commands that write a document and then open it, with the pickers, prompts and
// document windows replaced by the fixture's records. Prepared answers (expect, pickAnswer,
// daySources) are set before a command runs. The onDocument hook runs when a window would open, so
// a test can see what was already written at that moment or act as the user in the window.
// Afterwards the tests read the tables, the recorded documents and picks, and in the last tests
// the log, where the order of the steps shows. Two functions, useByDate and fillDayMenuFromPlan,
// are also called directly to check their results without a window.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void useByDate_data();
    void useByDate();
    void receiptFromOrderJournal_data();
    void receiptFromOrderJournal();
    void orderThatCannotBeReceived_data();
    void orderThatCannotBeReceived();
    void receiptFromReceiptJournal();
    void writtenDocumentsAreAllOrNothing();
    void dayMenuFromPlanDays_data();
    void dayMenuFromPlanDays();
    void skippedDishesMessage_data();
    void skippedDishesMessage();
    void emptyDayMenuKeepsTheChosenDays();
    void dayMenuWithoutLinesSaysWhy_data();
    void dayMenuWithoutLinesSaysWhy();
    void requirementOfDayMenu();
    void dayMenuToItsRequirementIsOneRoad_data();
    void dayMenuToItsRequirementIsOneRoad();
};

namespace {

// Two products (48 hours and 1 month of shelf life), an approved order of
// both from a supplier, waiting for its receipt.
void orderFixture(Fixture &f)
{
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Разное')");
    // Product 1 keeps for 48 units of period 1, which are hours, and product 2 for 1 unit of
    // period 4, a month. Two different units show that the use-by date is worked out for each lot
    // separately.
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group, time_storage, time_period) VALUES "
           "(1, 'Молоко', 1, 1, 48, 1), (2, 'Крупа', 1, 1, 1, 4)");
    f.exec("INSERT INTO supplier (id, sname) VALUES (4, 'Поставщик')");
    f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (6, 'Склад')");
    // Status -1 is approved and status1 0 means not yet delivered; an order needs both to be
    // received. The sum is that of the two lines: 10 × 5 + 20 × 5 = 150.
    f.exec("INSERT INTO orders (id, odate, status, status1, sum, id_supplier, \"№docum\") VALUES "
           "(1, '2024-03-09', -1, 0, 150, 4, '8')");
    f.exec("INSERT INTO order_point (id, id_orders, id_product, quantity, IDSS, cost, id_ed_izmer) VALUES "
           "(1, 1, 1, 10, 6, 5, 1), (2, 1, 2, 20, 6, 5, 1)");
}

}  // namespace

void TestDocuments::useByDate_data()
{
    // The storage time and its unit are variants so that a row can pass a null as well as a
    // number.
    QTest::addColumn<QVariant>("storage");
    QTest::addColumn<QVariant>("period");
    QTest::addColumn<QDate>("received");
    QTest::addColumn<QDate>("expected");
    // 48 hours are 2 whole days: 10 March becomes 12 March.
    QTest::newRow("48 hours") << QVariant(48) << QVariant(1) << QDate(2024, 3, 10) << QDate(2024, 3, 12);
    // Period 3 counts weeks: 2 × 7 = 14 days after 10 March is 24 March.
    QTest::newRow("2 weeks") << QVariant(2) << QVariant(3) << QDate(2024, 3, 10) << QDate(2024, 3, 24);
    // There is no 31 February, so the result is the last day of that month, the 29th in the leap
    // year 2024. Counting a month as 30 days would give 1 March.
    QTest::newRow("1 month from 31 January") << QVariant(1) << QVariant(4) << QDate(2024, 1, 31) << QDate(2024, 2, 29);
    // A unit that is not known, or is null as in the next row, gives an invalid date and not the
    // day of receipt.
    QTest::newRow("unknown unit") << QVariant(3) << QVariant(0) << QDate(2024, 3, 10) << QDate();
    QTest::newRow("no unit") << QVariant(3) << QVariant() << QDate(2024, 3, 10) << QDate();
}

void TestDocuments::useByDate()
{
    QFETCH(QVariant, storage);
    QFETCH(QVariant, period);
    QFETCH(QDate, received);
    QFETCH(QDate, expected);
    Fixture f;
    f.exec("INSERT INTO products (id, pname, time_storage, time_period) VALUES (1, 'П', ?, ?)", {storage, period});
    QCOMPARE(listcommands::useByDate(*f.db, 1, received), expected);
    // Only product 1 exists. An unknown product must give an invalid date too.
    QCOMPARE(listcommands::useByDate(*f.db, 2, received), QDate());
}

void TestDocuments::receiptFromOrderJournal_data()
{
    QTest::addColumn<bool>("keptApproved");
    QTest::addColumn<int>("delivered");
    // Here -1 is the expected status1 of the order: delivered. A receipt that the user turns into
    // a draft leaves it at 0.
    QTest::newRow("approved: the order is delivered") << true << -1;
    QTest::newRow("saved as a draft: the order still waits") << false << 0;
}

// The follow-up of an order: the receipt and its lots exist before the
// window opens; the order is delivered only when the receipt stays approved.
void TestDocuments::receiptFromOrderJournal()
{
    QFETCH(bool, keptApproved);
    QFETCH(int, delivered);
    Fixture f;
    orderFixture(f);
    auto list = f.openList(kind::Orders);
    QCOMPARE(list->masterModel()->rowCount(), 1);
    // Starts at -1 so that a window that never opened cannot be taken for one that opened before
    // any lot was written.
    int lotsWhenOpened = -1;
    // Stands for the time the window is open. It counts the lots first, then, in the draft case,
    // takes the approval off the receipt as the user could; the command looks at the receipt's
    // status after this returns.
    f.onDocument = [&] {
        lotsWhenOpened = int(f.count("SELECT count(*) FROM storage"));
        if (!keptApproved)
            f.exec("UPDATE receipt SET status = 0");
    };

    listcommands::EnterFollowUpDocument(*list);

    QCOMPARE(f.documents.size(), 1);
    QVERIFY(f.documents[0].fromFollowUp);
    QCOMPARE(f.documents[0].kind, kind::Receipts);
    QCOMPARE(lotsWhenOpened, 2);
    // The receipt carries the date of the system clock, so the expected dates are worked out from
    // today and not written as constants.
    const QDate today = QDate::currentDate();
    dao::Recordset r = f.db->snapshot("SELECT id, sum, id_supplier, \"№docum\", rdate FROM receipt");
    // The window must be opened on the very receipt that was written, not on an empty one.
    QCOMPARE(r.value(0).toInt(), f.documents[0].rowId);
    QCOMPARE(r.value(1).toDouble(), 150.0);
    QCOMPARE(r.value(2).toInt(), 4);
    QCOMPARE(r.value(3).toString(), QStringLiteral("1"));
    QCOMPARE(r.value(4).toString().left(10), today.toString(Qt::ISODate));
    // Sorted by product, so the first row is the one kept 48 hours and the second the one kept a
    // month.
    dao::Recordset lots = f.db->snapshot("SELECT id_product, quantity, IDSS, cost, status, date_realization FROM storage "
                                         "ORDER BY id_product");
    QCOMPARE(lots.value(1).toDouble(), 10.0);
    QCOMPARE(lots.value(2).toInt(), 6);
    // A new lot has status 0, although the receipt it belongs to is written as approved.
    QCOMPARE(lots.value(4).toInt(), 0);
    // Today plus 48 hours, which is 2 days. The second lot gets a calendar month, worked out by
    // addMonths so that short months end up on their last day.
    QCOMPARE(lots.value(5).toString().left(10), today.addDays(2).toString(Qt::ISODate));
    lots.moveNext();
    QCOMPARE(lots.value(5).toString().left(10), today.addMonths(1).toString(Qt::ISODate));
    // Maps any other value, a null included, to 9. A null status1 then fails the comparison and
    // does not pass for 0.
    QCOMPARE(f.count("SELECT CASE status1 WHEN -1 THEN -1 WHEN 0 THEN 0 ELSE 9 END FROM orders"), qlonglong(delivered));

    // A waiting order is offered again; a delivered one is refused.
    f.documents.clear();
    // The second attempt is to open the receipt without changing it, so the hook is taken out.
    f.onDocument = nullptr;
    listcommands::EnterFollowUpDocument(*list);
    // In the draft case the order still waits, and a second receipt can be started from it. In the
    // approved case the command stops with a message before any window.
    QCOMPARE(f.documents.size(), keptApproved ? 0 : 1);
    if (keptApproved)
        QCOMPARE(f.prompts->lastText(), QStringLiteral("По выбранному заказу уже был введен документ прихода."));
}

void TestDocuments::orderThatCannotBeReceived_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("status1");
    QTest::addColumn<QString>("message");
    const QString notApproved = QStringLiteral("Выбранный документ заказа не утвержден. Сначала утвердите документ.");
    QTest::newRow("approved and delivered") << -1 << -1
                                            << QStringLiteral("По выбранному заказу уже был введен документ прихода.");
    QTest::newRow("draft") << 0 << 0 << notApproved;
    // Both reasons apply here, and the missing approval is the one reported: it is checked before
    // the delivery mark.
    QTest::newRow("draft, delivered") << 0 << -1 << notApproved;
}

void TestDocuments::orderThatCannotBeReceived()
{
    QFETCH(int, status);
    QFETCH(int, status1);
    QFETCH(QString, message);
    Fixture f;
    orderFixture(f);
    // No WHERE clause is needed, because orderFixture writes a single order.
    f.exec("UPDATE orders SET status = ?, status1 = ?", {status, status1});
    auto list = f.openList(kind::Orders);
    listcommands::EnterFollowUpDocument(*list);
    // The refusal has to be the only prompt, with no receipt written and no window opened.
    QCOMPARE(f.prompts->texts(), QStringList{message});
    QCOMPARE(f.count("SELECT count(*) FROM receipt"), 0LL);
    QVERIFY(f.documents.isEmpty());
}

// The receipt journal's add: the chosen order is received and marked
// delivered at once, before the window opens on the new receipt.
void TestDocuments::receiptFromReceiptJournal()
{
    Fixture f;
    orderFixture(f);
    auto list = f.openList(kind::Receipts);
    f.prompts->expect(Answer::Yes);
    // The picker is accepted and returns order 1.
    f.pickAnswer = {true, 1};
    // Begins at 0, the value of a waiting order. The -1 checked below can then only come from the
    // hook, at the time the window opens. In the order journal the mark is set later, after the
    // window.
    int deliveredWhenOpened = 0;
    f.onDocument = [&] { deliveredWhenOpened = int(f.count("SELECT CASE status1 WHEN -1 THEN -1 WHEN 0 THEN 0 ELSE 9 END FROM orders")); };

    listcommands::AddRow(*list);

    QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Выполнить приход по заказу?")});
    QCOMPARE(f.picks.size(), 1);
    // The picker offers the one order that is approved and still waits.
    QCOMPARE(f.picks[0].items.size(), 1);
    QCOMPARE(deliveredWhenOpened, -1);
    QCOMPARE(f.count("SELECT count(*) FROM storage WHERE id_receipt = (SELECT id FROM receipt)"), 2LL);
    QCOMPARE(f.documents.size(), 1);
    QVERIFY(f.documents[0].rowId > 0);

    // No order waits any more: no question, an empty receipt.
    f.documents.clear();
    // The order is delivered by now, so nothing is left to offer. The number of prompts stays at 1
    // from the first call, and row id 0 opens an empty receipt.
    listcommands::AddRow(*list);
    QCOMPARE(f.prompts->texts().size(), 1);
    QCOMPARE(f.documents.size(), 1);
    QCOMPARE(f.documents[0].rowId, 0);
}

// A lot or a consumer row that cannot be written leaves no receipt, no
// delivered mark and no day menu behind, and the user is told.
void TestDocuments::writtenDocumentsAreAllOrNothing()
{
    Fixture f;
    orderFixture(f);
    // The trigger rejects only the lot of product 2. The receipt and the lot of product 1 can be
    // written, so the failure comes with part of the work already done, which is the case that
    // needs undoing.
    f.exec("CREATE TRIGGER no_rice BEFORE INSERT ON storage WHEN NEW.id_product = 2 BEGIN SELECT RAISE(ABORT, 'занято'); END");
    auto receipts = f.openList(kind::Receipts);
    f.prompts->expect(Answer::Yes);
    f.pickAnswer = {true, 1};
    listcommands::AddRow(*receipts);
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не удалось выполнить приход по заказу: ")));
    // Adds up the receipts, the lots and the orders whose mark was changed. A sum of 0 shows that
    // none of the three was left behind.
    QCOMPARE(f.count("SELECT (SELECT count(*) FROM receipt) + (SELECT count(*) FROM storage) + "
                     "(SELECT count(*) FROM orders WHERE status1 <> 0)"),
             0LL);
    QVERIFY(f.documents.isEmpty());

    // The least data that gives a day menu with one line: a planned day, a dish with a recipe and
    // an output, and a consumer type with status -1.
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', 2)");
    f.exec("INSERT INTO type_eating (id, ename, status, id_type_menu) VALUES (1, 'Ясли', -1, 1)");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (10, 'День 1', 1)");
    f.exec("INSERT INTO card_recipes (id, cname) VALUES (1, 'Суп')");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product) VALUES (1, 1)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating) VALUES (1, 1)");
    f.exec("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (1, 10, 1, 1)");
    // A consumer row refers to a day-menu line, so the menu and its line are already written when
    // this trigger stops the work.
    f.exec("CREATE TRIGGER no_counts BEFORE INSERT ON quantity_eating BEGIN SELECT RAISE(ABORT, 'занято'); END");
    auto dayMenus = f.openList(kind::DayMenus);
    f.prompts->expect(Answer::Yes);
    // A chosen day is a pair of menu type and day, here day 10 of type 1.
    f.daySources = ChosenPlanDays{{1, 10}};
    listcommands::AddRow(*dayMenus);
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не удалось создать меню на день: ")));
    QCOMPARE(f.count("SELECT (SELECT count(*) FROM day_menu) + (SELECT count(*) FROM day_menu_point)"), 0LL);
    QVERIFY(f.documents.isEmpty());
}

void TestDocuments::dayMenuFromPlanDays_data()
{
    QTest::addColumn<int>("grouping");        // type_menu.status of both menu types
    QTest::addColumn<QString>("lines");       // dish:meal-or-category of the lines, in id order
    QTest::addColumn<qlonglong>("consumers"); // consumer rows written
    // Day 1 of type 1: soup at breakfast twice, porridge at breakfast, a
    // dish without outputs; day 2 of type 2: soup at breakfast.
    QTest::newRow("by meals") << 2 << "1:1 2:1" << 3LL;
    // Grouped by categories, a line takes the category of its dish, 5 for the soup and 6 for the
    // porridge, where grouping by meals gives it the meal 1. The number of consumer rows is the
    // same either way: the soup has outputs for types 1 and 2, the porridge for type 1, together
    // 3.
    QTest::newRow("by categories: category ids") << 1 << "1:5 2:6" << 3LL;
}

// The same dish twice in a meal, and on two chosen days of one meal, gives
// one line; each consumer type gets one row on it.
void TestDocuments::dayMenuFromPlanDays()
{
    QFETCH(int, grouping);
    QFETCH(QString, lines);
    QFETCH(qlonglong, consumers);
    Fixture f;
    f.exec("INSERT INTO type_meal (id, tname) VALUES (5, 'Супы'), (6, 'Каши')");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', ?), (2, 'Сад', ?)", {grouping, grouping});
    f.exec("INSERT INTO type_eating (id, ename, status, id_type_menu) VALUES (1, 'Ясли', -1, 1), (2, 'Сад', -1, 2), "
           "(3, 'Снят', 0, 2)");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (10, 'День 1', 1), (20, 'День 1', 2)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (1, 'Суп', 5), (2, 'Каша', 6), (3, 'Компот', 5)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product) VALUES (1, 1), (2, 1), (3, 1)");
    // The only output of dish 3 is for consumer type 3, which has status 0 and belongs to the
    // other menu type. For this menu the dish counts as having no outputs.
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating) VALUES (1, 1), (1, 2), (2, 1), (3, 3)");
    // Rows 1, 2 and 5 are all the soup at breakfast and must end up as one line. Row 3 is the
    // porridge. Row 4 is dish 3, which is skipped. Five planned rows thus give two lines.
    f.exec("INSERT INTO plan_menu (id, id_day, id_eating, id_type_meal, id_card_recipes) VALUES "
           "(1, 10, 1, 5, 1), (2, 10, 1, 5, 1), (3, 10, 1, 6, 2), (4, 10, 1, 5, 3), (5, 20, 1, 5, 1)");

    const listcommands::DayMenuFill fill =
        listcommands::fillDayMenuFromPlan(*f.db, {{1, 10}, {2, 20}}, QDate(2024, 3, 10));

    QVERIFY(fill.dayMenuId > 0);
    // A skipped dish is returned by name, so that the caller can tell the user about it.
    QCOMPARE(fill.skippedDishes, QStringList{QStringLiteral("Компот")});
    QStringList made;
    for (dao::Recordset rs = f.db->snapshot("SELECT id_card_recipe, id_eating FROM day_menu_point ORDER BY id"); !rs.eof();
         rs.moveNext())
        made << rs.value(0).toString() + ':' + rs.value(1).toString();
    QCOMPARE(made.join(' '), lines);
    QCOMPARE(f.count("SELECT count(*) FROM quantity_eating"), consumers);
    // Counting the distinct pairs of line and consumer type gives the same 3, so no type stands
    // twice on a line although the soup was met three times.
    QCOMPARE(f.count("SELECT count(*) FROM (SELECT DISTINCT id_day_menu_point, id_type_eating FROM quantity_eating)"),
             consumers);
    dao::Recordset menu = f.db->snapshot("SELECT idd_tm, id_type_menu, ddate FROM day_menu");
    // The chosen days are kept in the menu as type*day pairs joined by "/", in the order chosen.
    // The menu's own type, compared next, is that of the first pair.
    QCOMPARE(menu.value(0).toString(), QStringLiteral("1*10/2*20"));
    QCOMPARE(menu.value(1).toInt(), 1);
    QCOMPARE(menu.value(2).toString().left(10), QStringLiteral("2024-03-10"));
}

void TestDocuments::skippedDishesMessage_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");
    // One name needs the singular in the noun, in the verb and in the last word, so the message is
    // a separate text and not the plural with one name in it.
    QTest::newRow("one") << QStringList{"Каша"}
                         << "Блюдо \"Каша\" не добавлено, так как нет данных о выходах и рецептуре.";
    QTest::newRow("two") << QStringList{"Каша", "Суп"}
                         << "Блюда \"Каша\",\"Суп\" не добавлены, так как нет данных о выходах и рецептурах.";
    // 100 names of 8 characters with quotes and commas: 1099 characters.
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QStringLiteral("Блюдо%1").arg(i, 3, 10, QLatin1Char('0'));
    QString all;
    for (const QString &n : many)
        all += ",\"" + n + '"';
    // Takes off the comma put before the first name, which leaves 99 commas for 100 names.
    all.remove(0, 1);
    // The tail is kept, not the beginning, and the cut may fall inside a name. Of 1099 characters
    // the first 299 go: 27 names of 11 characters with quotes and comma make 297, and 2 more take
    // the quote and the first letter of the next, so the text starts at "людо027".
    QTest::newRow("cut to its last 800 characters")
        << many << "Блюда " + all.right(800) + "... не добавлены, так как нет данных о выходах и рецептурах.";
}

void TestDocuments::skippedDishesMessage()
{
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    QCOMPARE(listcommands::skippedDishesMessage(names), message);
}

// Answer No: nothing is written; the window gets the chosen days and the
// first menu type's grouping.
void TestDocuments::emptyDayMenuKeepsTheChosenDays()
{
    Fixture f;
    // The two types have different groupings, 1 and 2, so the check below can tell which of them
    // was passed on.
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (3, 'Ясли', 1), (5, 'Сад', 2)");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (17, 'День 1', 3), (40, 'День 2', 5)");
    auto list = f.openList(kind::DayMenus);
    f.prompts->expect(Answer::No);
    f.daySources = ChosenPlanDays{{3, 17}, {5, 40}};

    listcommands::AddRow(*list);

    QCOMPARE(f.count("SELECT count(*) FROM day_menu"), 0LL);
    QCOMPARE(f.documents.size(), 1);
    // Row id 0 stands for a document not yet written; the choice of days travels in the request
    // instead.
    QCOMPARE(f.documents[0].rowId, 0);
    QCOMPARE(f.documents[0].dayMenuTitle, QStringLiteral("3*17/5*40"));
    QCOMPARE(f.documents[0].menuGrouping, 1);

    // Nothing ticked: the warning, nothing opens.
    f.documents.clear();
    f.prompts->expect(Answer::Yes);
    // The answer was given but no day was chosen. The command ends with the warning and does not
    // fall back to an empty menu.
    f.daySources = ChosenPlanDays{};
    listcommands::AddRow(*list);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Не были выбраны план-меню. Меню на день не создано."));
    QVERIFY(f.documents.isEmpty());
}

void TestDocuments::dayMenuWithoutLinesSaysWhy_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("a planned day without dishes")
        << "INSERT INTO type_eating (id, ename, status, id_type_menu) VALUES (1, 'Ясли', -1, 3)"
        << "Меню на день №1 создано без строк: в плановом дне \"День 1\" плана-меню \"Диетическое\" нет блюд. "
           "Добавьте блюда кнопкой \"Добавить\" или заполните плановые дни.";
    // Here the planned day does have a dish, but the only consumer type has status 0. The message
    // must name this cause and not the empty day of the case above.
    QTest::newRow("no consumer type on allowance")
        << "INSERT INTO type_eating (id, ename, status, id_type_menu) VALUES (1, 'Ясли', 0, 3);"
           "INSERT INTO plan_menu (id_day, id_eating, id_type_meal, id_card_recipes) VALUES (17, 1, 5, 1)"
        << "Меню на день №1 создано без строк: у плана-меню \"Диетическое\" нет типов довольствующихся, стоящих на "
           "довольствии. Добавьте блюда кнопкой \"Добавить\" или заполните плановые дни.";
}

// A day menu filled from plan days holds their dishes, or says why it holds
// none: it is never opened empty without a word.
void TestDocuments::dayMenuWithoutLinesSaysWhy()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    Fixture f;
    f.exec("INSERT INTO type_meal (id, tname) VALUES (5, 'Супы')");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (3, 'Диетическое', 2)");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (17, 'День 1', 3)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (1, 'Суп', 5)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product) VALUES (1, 1)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating) VALUES (1, 1)");
    // The set-up text may hold two statements, and each is run by itself. The split is at each
    // semicolon, so the texts inside the statements must not contain one.
    for (const QString &sql : setup.split(QLatin1Char(';')))
        f.exec(sql);
    auto list = f.openList(kind::DayMenus);
    f.prompts->expect(Answer::Yes);
    f.daySources = ChosenPlanDays{{3, 17}};

    listcommands::AddRow(*list);

    // The menu is written even without lines, the message gives the cause, and the window still
    // opens so that dishes can be added by hand.
    QCOMPARE(f.count("SELECT count(*) FROM day_menu"), 1LL);
    QCOMPARE(f.count("SELECT count(*) FROM quantity_eating"), 0LL);
    QCOMPARE(f.prompts->lastText(), message);
    QCOMPARE(f.documents.size(), 1);
}

// The day-menu journal's follow-up: consumers are needed first; with two
// menu-requirements made already and No, the user picks one of them.
void TestDocuments::requirementOfDayMenu()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', 2)");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, status, nom) VALUES (1, '2024-03-09', 1, -1, '1')");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe) VALUES (1, 1, 1)");
    // The consumer row exists but its quantity is 0, which counts as not entered. The follow-up
    // must stop there.
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 0)");
    auto list = f.openList(kind::DayMenus);
    QCOMPARE(list->masterModel()->rowCount(), 1);

    listcommands::EnterFollowUpDocument(*list);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Сначала введите количество питающихся."));
    // The refused follow-up must leave the day menu approved; the successful one further down
    // expects status 0.
    QCOMPARE(f.count("SELECT CASE status WHEN -1 THEN -1 WHEN 0 THEN 0 ELSE 9 END FROM day_menu"), -1LL);

    f.exec("UPDATE quantity_eating SET quantity = 12");
    // Requirement 7 is a draft and 8 is approved. The approved one has the higher id, so finding
    // it first in the picker shows that the status decides the order.
    f.exec("INSERT INTO MENUTR (IDM, date, status) VALUES (7, '2024-03-09', 0), (8, '2024-03-09', -1)");
    f.exec("INSERT INTO MENUTM (IDM, id_day_menu) VALUES (7, 1), (8, 1)");
    // No to a new requirement leads to the picker of those already made.
    f.prompts->expect(Answer::No);
    f.pickAnswer = {true, 8};
    // Drops what the refused attempt may have logged, so that the log holds the steps of the
    // second call alone.
    f.log.clear();
    listcommands::EnterFollowUpDocument(*list);

    QCOMPARE(f.count("SELECT CASE status WHEN -1 THEN -1 WHEN 0 THEN 0 ELSE 9 END FROM day_menu"), 0LL);
    QCOMPARE(f.picks.size(), 1);
    QCOMPARE(f.picks[0].items.size(), 2);
    QVERIFY(f.picks[0].items[0].text.endsWith(QStringLiteral("(Утверждено)")));
    // The order is fixed: the write-off of expired lots is offered before the choice, and the
    // requirement picked, 8, opens for day menu 1.
    QCOMPARE(f.log, (QStringList{"write-off offered", "pick Выберите меню-требование", "requirement 8 of 1"}));
}

// "Открыть меню-требование" of a day menu in its document window and the
// day-menu journal's follow-up take one road: the expired-lot write-off shown
// in its document window, the question about the menu-requirements made
// already, the one picker of the day's menu-requirements (approved first),
// and the one picked opened. The list commands' own picker and document
// window play no part in it.
void TestDocuments::dayMenuToItsRequirementIsOneRoad_data()
{
    QTest::addColumn<bool>("documentWindow");
    QTest::newRow("document window") << true;
    QTest::newRow("day-menu journal") << false;
}

void TestDocuments::dayMenuToItsRequirementIsOneRoad()
{
    QFETCH(bool, documentWindow);
    Fixture f;
    // Only the picker and the document window of the list commands are replaced, by ones that
    // refuse and do nothing. If the follow-up still went through them, the pick and the document
    // would be missing from the log.
    listcommands::Openers o = listcommands::openers();
    o.pick = [](const PickRequest &) { return PickResult{false, -1}; };
    o.documentWindow = [](const core::DocumentRequest &) { return core::DocumentResult{}; };
    listcommands::setOpeners(std::move(o));
    f.exec("UPDATE INF SET AvtSpis = 0");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', 2)");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, status, nom) VALUES (1, '2024-03-09', 1, -1, '1')");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe) VALUES (1, 1, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 12)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (7, '2024-03-09', 0, 0), (8, '2024-03-09', -1, 0)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, id_day_menu) VALUES (1, 7, 1), (2, 8, 1)");
    // The offered write-off now results in document 5, which has to be shown before the picker.
    // The test above sets none, and its log has no document step.
    f.expiredWriteOff = 5;
    f.pickAnswer = {true, 8};

    if (documentWindow) {
        warehouse::OpenRequest r;
        r.kind = kind::DayMenus;
        r.rowId = 1;
        r.documentId = 1;
        // The date and the time are passed in, so this branch does not depend on the clock.
        warehouse::DocumentController c(*f.db, r, kToday, QTime(9, 30));
        QVERIFY(c.load());
        f.prompts->expect(Answer::Yes);  // open the menu-requirement
        // Confirming only decides that the requirement is to be opened. The way to it starts in
        // runAfterClose, once the window is closed, and its question gets the No queued in
        // between.
        QVERIFY(c.status().confirm());
        f.prompts->expect(Answer::No);  // no new menu-requirement
        c.status().runAfterClose();
    } else {
        auto list = f.openList(kind::DayMenus);
        f.prompts->expect(Answer::No);
        listcommands::EnterFollowUpDocument(*list);
    }

    // One expected log for both branches: this is the proof that the window and the journal take
    // the same steps in the same order.
    QCOMPARE(f.log, (QStringList{"write-off offered", "document 25:5", "pick Выберите меню-требование",
                                 "requirement 8 of 1"}));
    QCOMPARE(f.picks.size(), 1);
    QStringList offered;
    for (const core::ComboItem &item : f.picks[0].items)
        offered << item.text;
    // Both requirements have the same date and 8 was written after 7, yet it is offered first
    // because it is approved.
    QCOMPARE(offered, (QStringList{"09.03.2024 (Утверждено)", "09.03.2024 (Черновик)"}));
    // Only the last text is compared, since the document window asks one question more than the
    // journal does.
    QCOMPARE(f.prompts->texts().last(),
             QStringLiteral("Уже есть составленные меню-требования. Создать новый документ меню-требования?"));
    QVERIFY(f.prompts->allAnswered());
}

QTEST_MAIN(TestDocuments)
#include "tst_listcommands_documents.moc"
