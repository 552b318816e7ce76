// Deleting the selected rows of a list window: the confirmation, the
// refusal protocol over several rows, each kind's rule (its refusals,
// questions and the rows that go with it), and that a rule whose check or
// writes fail leaves everything as it was.

#include "commandsfixture.h"
#include "listcommands/deleterows.h"
#include "platform/settings.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace kind = core::kind;

using namespace cmdtest;
using prompts::Answer;

// Drives DeleteSelectedRows through list windows opened on a test fixture and reads the result
// back from the recorded prompts, the tables and the status line. A test writes its rows, opens
// the list on them, selects rows, queues the answers and only then runs the command, because the
// command takes its answers while it runs. Rules that fit one selection and one counting query are
// data rows of rule(), over the shared kBase rows. Several refused rows, failing writes, user
// rights, norm groups, outputs and recipe lines need another set-up and have tests of their own.
// Each test function builds its own Fixture, so no case sees rows of another.
Q_DECLARE_METATYPE(QList<qlonglong>)

class TestDelete : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a slot named X_data with the slot X and runs X once per data row. Rename both
    // together: otherwise QFETCH in the test finds no data.
    void rule_data();
    void rule();
    void refusalProtocolOverThreeRows_data();
    void refusalProtocolOverThreeRows();
    void failingWritesLeaveTheRowAsItWas();
    void userRightsByLogin_data();
    void userRightsByLogin();
    void normGroupOfOneConsumerType();
    void outputWarningOnceARun();
    void recipeLinesAndTheCardRecalculation();
};

namespace {

// The confirmation for a single selected row. Day menus ask with a text of their own, and several
// selected rows get the plural text, so cases of those two sorts spell their first question out.
const QString kSure = QStringLiteral("Удалить выделенную строку?");

// Reference rows most cases use: a category with one card that has a line,
// an output and a vitamin row; a menu type with a day and a consumer type.
const QStringList kBase = {
    "INSERT INTO type_meal (id, tname) VALUES (1, 'Горячее'), (2, 'Десерты')",
    "INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')",
    "INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг'), (2, 'шт'), (3, 'л')",
    "INSERT INTO product_group (id, pname) VALUES (1, 'Крупы')",
    "INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 1), (2, 'Соль', 1, 1)",
    "INSERT INTO receptur (ID, namesh) VALUES (1, 'Сб')",
    "INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, number, id_receptur) VALUES "
    "(1, 'Суп', 1, 1, '1', 1), (2, 'Рисовая каша', 1, 1, '2', 1)",
    "INSERT INTO recipes (id, id_card_recipes, id_product, iscard) VALUES (1, 1, 1, 0), (2, 2, 1, 0)",
    "INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)",
    "INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети', 'Д', -1, 1)",
    "INSERT INTO output (id, id_card_recipe, id_type_eating) VALUES (1, 1, 1), (2, 2, 1)",
    "INSERT INTO card_vitamin (id_card_recipes) VALUES (1)",
    "INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 1)",
    "INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Склад')",
};

}  // namespace

// Each data row holds one rule of one kind. The ids in it build on kBase: category 1 is used by
// both cards and category 2 by none, product 1 is in both recipes and product 2 in none, so a case
// can pick a used or an unused row without more set-up.
void TestDelete::rule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("setup");
    // Row ids, not row positions. The type is declared as a meta-type at the top of the file
    // because QtTest carries column values through Qt's meta-type system.
    QTest::addColumn<QList<qlonglong>>("selected");
    // Holds Answer values as int; rule() casts them back. The list may be shorter than the texts
    // asked: a refusal of a single row is recorded as a text but takes no queued answer, so
    // "category in use" has two texts and one answer.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");     // the texts asked, in order
    QTest::addColumn<QString>("check");         // a count after the command
    // Compared with the one number that the check query returns. Where several tables matter the
    // query adds their counts, so 0 means that all of them are empty.
    QTest::addColumn<qlonglong>("expected");
    QTest::addColumn<QString>("status");

    const auto yes = int(Answer::Yes), no = int(Answer::No), ok = int(Answer::Ok), cancel = int(Answer::Cancel);
    // The status counts selected rows that were deleted, not the dependent rows that went with
    // them: the nested card case removes rows from four tables and still reports 1.
    const QString none = QStringLiteral("Удалено строк: 0"), one = QStringLiteral("Удалено строк: 1");

    // Both cards of kBase have category 1, so it is refused and the two categories stay.
    QTest::newRow("category in use")
        << kind::DishCategories << QStringList{} << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить категорию блюд \"Горячее\", так как она используется в справочнике "
                              "технологических карт."}
        << "SELECT count(*) FROM type_meal" << 2LL << none;
    // No card of kBase has category 2, so the confirmation is the only question and the row goes.
    QTest::newRow("category unused")
        << kind::DishCategories << QStringList{} << QList<qlonglong>{2} << QList<int>{yes} << QStringList{kSure}
        << "SELECT count(*) FROM type_meal WHERE id = 2" << 0LL << one;
    // The base treatment is recognised by its name, here in capitals. SQLite's built-in case
    // folding covers only ASCII letters, so a comparison left to it would miss a Cyrillic name
    // written like this one.
    QTest::newRow("base culinary treatment, any letter case")
        << kind::CulinaryTypes << QStringList{"INSERT INTO type_culinary (id, cname) VALUES (5, 'БЕЗ ОБРАБОТКИ')"}
        << QList<qlonglong>{5} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить вид кулинарной обработки \"БЕЗ ОБРАБОТКИ\", так как он является базовым."}
        << "SELECT count(*) FROM type_culinary WHERE id = 5" << 1LL << none;
    QTest::newRow("nested card: Yes takes it out of every recipe with its own rows")
        << kind::TechCards << QStringList{"INSERT INTO recipes (id, id_card_recipes, id_product, iscard) VALUES (3, 2, 1, -1)"}
        << QList<qlonglong>{1} << QList<int>{yes, yes}
        << QStringList{kSure, "Технологическая карта \"Суп\" используется в качестве вложенного блюда в: \r\n№2 Рисовая "
                              "каша.\r\nУдалить вложенное блюдо из всех рецептур, где оно используется?"}
        << "SELECT (SELECT count(*) FROM recipes WHERE id_card_recipes = 1 OR id = 3) + (SELECT count(*) FROM output "
           "WHERE id_card_recipe = 1) + (SELECT count(*) FROM card_vitamin) + (SELECT count(*) FROM card_recipes WHERE id = 1)"
        << 0LL << one;
    // The empty text list means that rule() does not compare the texts; the two queued answers
    // must still be used up, which shows that the second question was asked. The two lines of
    // kBase and the added one make the 3 that stay.
    QTest::newRow("nested card: No leaves it")
        << kind::TechCards << QStringList{"INSERT INTO recipes (id, id_card_recipes, id_product, iscard) VALUES (3, 2, 1, -1)"}
        << QList<qlonglong>{1} << QList<int>{yes, no} << QStringList{}
        << "SELECT count(*) FROM recipes" << 3LL << none;
    // The card is used in a plan-menu and in a day menu at once. Only the plan-menu is reported,
    // so the order of the checks is part of the rule and swapping them breaks this case.
    QTest::newRow("card in a plan-menu before a day menu")
        << kind::TechCards
        << QStringList{"INSERT INTO plan_menu (id, id_card_recipes, id_day) VALUES (1, 1, 1)",
                       "INSERT INTO day_menu (id, id_type_menu) VALUES (1, 1)",
                       "INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe) VALUES (1, 1, 1)"}
        << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить технологическую карту \"Суп\", так как она используется в плане-меню. "
                              "Сначала удалите строки с картой из плана-меню."}
        << "SELECT count(*) FROM card_recipes" << 2LL << none;
    // The line of the day menu has to stay while the consumer rows on it go. Its count is
    // multiplied by 10 to keep it apart from the tables that must be empty: 10 means one line kept
    // and nothing left elsewhere, while a lost line with one stray row would give 1. Both outputs
    // of kBase belong to this consumer type and go as well.
    QTest::newRow("consumer type with day menus: OK, then Yes")
        << kind::ConsumerTypes
        << QStringList{"INSERT INTO day_menu (id, id_type_menu) VALUES (1, 1)",
                       "INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe) VALUES (1, 1, 1)",
                       "INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 5)",
                       "INSERT INTO norms (id, id_type_eating, id_product) VALUES (1, 1, 1)",
                       "INSERT INTO fnorms (IDF, ID_type_eating) VALUES (1, 1)", "INSERT INTO fnorms_vit (idf) VALUES (1)"}
        << QList<qlonglong>{1} << QList<int>{yes, ok, yes}
        << QStringList{kSure, "Для типа довольствующихся Дети составлены меню на день. Удалить тип вместе с меню? "
                              "Внимание! Восстановить данные будет невозможно!",
                       "Удалить тип довольствующихся вместе с выходами и нормами?"}
        << "SELECT (SELECT count(*) FROM type_eating) + (SELECT count(*) FROM quantity_eating) + (SELECT count(*) FROM "
           "norms) + (SELECT count(*) FROM output) + (SELECT count(*) FROM fnorms) + (SELECT count(*) FROM fnorms_vit) "
           "+ 10 * (SELECT count(*) FROM day_menu_point)"
        << 10LL << one;
    // A Yes to the question about the norms must not delete anything yet, because a later check
    // can still refuse the product. The lot does so here, and the check finds the product and its
    // norm both in place: 1 + 1 = 2.
    QTest::newRow("product with norms and a lot: the question, then the lot refuses")
        << kind::Products
        << QStringList{"INSERT INTO norms (id, id_type_eating, id_product) VALUES (1, 1, 2)",
                       "INSERT INTO storage (id, id_product, quantity, status, IDSS) VALUES (1, 2, 1, 0, 1)"}
        << QList<qlonglong>{2} << QList<int>{yes, yes}
        << QStringList{kSure, "Для продукта \"Соль\" заполнен справочник \"Нормы питания\". Удалить продукт со всеми данными?",
                       "Невозможно удалить продукт \"Соль\", так как он используется в справочнике поступлений."}
        << "SELECT (SELECT count(*) FROM products WHERE id = 2) + (SELECT count(*) FROM norms)" << 2LL << none;
    // Product 2 stands only on the replacing side of the substitution, so a check that looked at
    // id_product alone would miss it. The table name is quoted because REPLACE is an SQL keyword.
    QTest::newRow("product only a replacement: question B, Yes takes the substitution")
        << kind::Products << QStringList{"INSERT INTO \"replace\" (id, id_product, id_product_replace) VALUES (1, 1, 2)"}
        << QList<qlonglong>{2} << QList<int>{yes, yes}
        << QStringList{kSure, "Для продукта \"Соль\" заполнен справочник \"Замен\". Удалить продукт со всеми данными?"}
        << "SELECT (SELECT count(*) FROM products WHERE id = 2) + (SELECT count(*) FROM \"replace\")" << 0LL << one;
    QTest::newRow("base vitamin")
        << kind::Vitamins << QStringList{"INSERT INTO vitamin (id, vname) VALUES (3, 'C')"} << QList<qlonglong>{3}
        << QList<int>{yes} << QStringList{kSure, "Невозможно удалить базовый витамин/минерал \"C!"}
        << "SELECT count(*) FROM vitamin" << 1LL << none;
    // Status -1 marks an approved document and 0 a draft. Approval blocks the deletion of an
    // expense document, unlike that of the receipt and the write-off further down, which are
    // approved and can be deleted.
    QTest::newRow("approved expense document")
        << kind::Expense
        << QStringList{"INSERT INTO expence_docum (id, ddate, status, \"№docum\") VALUES (1, '2024-03-09', -1, '7')"}
        << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить утвержденный документ, сначала сделайте документ черновиком, только "
                              "потом выполните операцию заново."}
        << "SELECT count(*) FROM expence_docum" << 1LL << none;
    // The check adds the link id_ex itself, not a row count: one line, one document and the link 1
    // give 3 before the command. A result of 0 needs the link reset along with the deletions;
    // otherwise the requirement would go on pointing at a document that is gone.
    QTest::newRow("draft expense document: its lines and the requirement's link go")
        << kind::Expense
        << QStringList{"INSERT INTO expence_docum (id, ddate, status, \"№docum\") VALUES (1, '2024-03-09', 0, '7')",
                       "INSERT INTO expense (id, id_expence_docum, id_storage, quantity) VALUES (1, 1, 1, 2)",
                       "INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-09', 0, 1)"}
        << QList<qlonglong>{1} << QList<int>{yes, ok}
        << QStringList{kSure, "Удалить документ №7 вместе со строками?"}
        << "SELECT (SELECT count(*) FROM expense) + (SELECT count(*) FROM expence_docum) + (SELECT id_ex FROM MENUTR)"
        << 0LL << one;
    // Being approved does not stop a receipt from being deleted as long as nothing has drawn on
    // its lots. The lots are its lines, and the second question names them before they go.
    QTest::newRow("approved receipt with lots: OK takes the lots")
        << kind::Receipts
        << QStringList{"INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (1, '2024-03-09', -1, '12')",
                       "INSERT INTO storage (id, id_product, quantity, id_receipt, status, IDSS) VALUES (1, 1, 5, 1, 0, 1)"}
        << QList<qlonglong>{1} << QList<int>{yes, ok} << QStringList{kSure, "Удалить документ №12 вместе со строками?"}
        << "SELECT (SELECT count(*) FROM receipt) + (SELECT count(*) FROM storage)" << 0LL << one;
    // The write-off line refers to lot 1 of this receipt. The refusal comes in place of the
    // question about the lines, so one answer is enough, and the receipt and its lot stay: 1 + 1 =
    // 2.
    QTest::newRow("receipt whose lot a write-off drew on")
        << kind::Receipts
        << QStringList{"INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (1, '2024-03-09', -1, '12')",
                       "INSERT INTO storage (id, id_product, quantity, id_receipt, status, IDSS) VALUES (1, 1, 5, 1, 0, 1)",
                       "INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 1, 2)"}
        << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить документ прихода №12, так как его строки используются в документах "
                              "расхода или списания. Сначала удалите эти строки из документов."}
        << "SELECT (SELECT count(*) FROM receipt) + (SELECT count(*) FROM storage)" << 2LL << none;
    // Cancel on the second question counts as not deleted. Neither the order nor its line may be
    // touched, although the first confirmation was already given.
    QTest::newRow("order with lines: Cancel leaves it")
        << kind::Orders
        << QStringList{"INSERT INTO orders (id, odate, status, status1, \"№docum\") VALUES (1, '2024-03-09', 0, 0, '3')",
                       "INSERT INTO order_point (id, id_orders, id_product, quantity) VALUES (1, 1, 1, 2)"}
        << QList<qlonglong>{1} << QList<int>{yes, cancel} << QStringList{kSure, "Удалить документ №3 вместе со строками?"}
        << "SELECT (SELECT count(*) FROM orders) + (SELECT count(*) FROM order_point)" << 2LL << none;
    QTest::newRow("approved write-off with lines: OK takes them")
        << kind::WriteOffs
        << QStringList{"INSERT INTO spisanie (id, wdate, status, \"№docum\") VALUES (1, '2024-03-09', -1, '4')",
                       "INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 1, 2)"}
        << QList<qlonglong>{1} << QList<int>{yes, ok} << QStringList{kSure, "Удалить документ №4 вместе со строками?"}
        << "SELECT (SELECT count(*) FROM spisanie) + (SELECT count(*) FROM spisanie_point)" << 0LL << one;
    // Day menus have their own confirmation and their own noun in the status, which is why rule()
    // matches the status with a pattern and not with the two shared texts. The link row in MENUTM
    // is what makes the refusal.
    QTest::newRow("day menu of a menu-requirement")
        << kind::DayMenus
        << QStringList{"INSERT INTO day_menu (id, ddate, id_type_menu, nom) VALUES (1, '2024-03-09', 1, '15')",
                       "INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 1)"}
        << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{"Удалить выделенное меню?", "Невозможно удалить документ меню на день №\"15\", так как на него "
                                                  "составлено меню-требование."}
        << "SELECT count(*) FROM day_menu" << 1LL << "Удалено меню: 0";
    // One menu, two lines and two consumer rows make 5 before the command and 0 after it. Unlike
    // an order or a receipt, a day menu asks no second question about its lines.
    QTest::newRow("day menu with its lines and consumers")
        << kind::DayMenus
        << QStringList{"INSERT INTO day_menu (id, ddate, id_type_menu, nom) VALUES (1, '2024-03-09', 1, '15')",
                       "INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe) VALUES (1, 1, 1), (2, 1, 2)",
                       "INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 5), (2, 1, 5)"}
        << QList<qlonglong>{1} << QList<int>{yes} << QStringList{"Удалить выделенное меню?"}
        << "SELECT (SELECT count(*) FROM day_menu) + (SELECT count(*) FROM day_menu_point) + "
           "(SELECT count(*) FROM quantity_eating)"
        << 0LL << "Удалено меню: 1";
    // No id_ex is set, so there is no expense document behind this draft and the confirmation is
    // the only question. The links to day menus and the product lines go with the document.
    QTest::newRow("draft menu-requirement never posted: with its links and lines")
        << kind::Requirements
        << QStringList{"INSERT INTO MENUTR (IDM, date, status) VALUES (1, '2024-03-09', 0)",
                       "INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 1)",
                       "INSERT INTO MENUTR_POINT (IDM, id_product) VALUES (1, 1)"}
        << QList<qlonglong>{1} << QList<int>{yes} << QStringList{kSure}
        << "SELECT (SELECT count(*) FROM MENUTR) + (SELECT count(*) FROM MENUTM) + (SELECT count(*) FROM MENUTR_POINT)"
        << 0LL << one;
    QTest::newRow("approved menu-requirement")
        << kind::Requirements
        << QStringList{"INSERT INTO MENUTR (IDM, date, status) VALUES (1, '2024-03-09', -1)"}
        << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить меню-требование, так как оно утверждено."}
        << "SELECT count(*) FROM MENUTR" << 1LL << none;
    // The expense document is itself only a draft, and still the requirement is refused: the link
    // is enough, whatever the status of the expense.
    QTest::newRow("draft menu-requirement with its expense")
        << kind::Requirements
        << QStringList{"INSERT INTO expence_docum (id, ddate, status) VALUES (4, '2024-03-09', 0)",
                       "INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-09', 0, 4)"}
        << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить меню-требование, так как на данный документ составлен расходный "
                              "документ. Сначала удалите расход."}
        << "SELECT count(*) FROM MENUTR" << 1LL << none;
    // No row of kBase is measured in unit 2, so the refusal comes from the unit being a base one
    // and not from its use.
    QTest::newRow("base unit")
        << kind::Units << QStringList{} << QList<qlonglong>{2} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить единицу измерения \"шт\", так как она является базовой."}
        << "SELECT count(*) FROM ed_izmer" << 3LL << none;
    // The products of kBase are measured in unit 1. The lot is the only user of unit 3, which
    // isolates the check of the stock from the check of the products.
    QTest::newRow("unit used only by a lot")
        << kind::Units << QStringList{"INSERT INTO storage (id, id_product, id_ed_izmer, status, IDSS) VALUES (1, 1, 3, 0, 1)"}
        << QList<qlonglong>{3} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить единицу измерения \"л\", так как она используется на складе."}
        << "SELECT count(*) FROM ed_izmer" << 3LL << none;
    // Status -1 marks the main currency here, not an approval. Nothing in the case uses the
    // currency, so the mark alone refuses it.
    QTest::newRow("main currency")
        << kind::Currencies << QStringList{"INSERT INTO valuta (IDVAL, namev, status) VALUES (2, 'Рубль', -1)"}
        << QList<qlonglong>{2} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить валюту \"Рубль\", так как она является основной."}
        << "SELECT count(*) FROM valuta" << 1LL << none;
    // The vitamin norms are tied to the norm through idf and go without a further question.
    QTest::newRow("physiological norm with its vitamin norms")
        << kind::PhysiologicalNorms
        << QStringList{"INSERT INTO fnorms (IDF, ID_type_eating) VALUES (1, 1)", "INSERT INTO fnorms_vit (idf) VALUES (1)"}
        << QList<qlonglong>{1} << QList<int>{yes} << QStringList{kSure}
        << "SELECT (SELECT count(*) FROM fnorms) + (SELECT count(*) FROM fnorms_vit)" << 0LL << one;
    // Day 1 of kBase blocks the menu type. The type also has a consumer type, but the planned day
    // is the reason that is reported.
    QTest::newRow("menu type with planned days")
        << kind::MenuTypes << QStringList{} << QList<qlonglong>{1} << QList<int>{yes}
        << QStringList{kSure, "Невозможно удалить тип меню \"Основное\", так как для него введены плановые дни."}
        << "SELECT count(*) FROM type_menu" << 1LL << none;
}

// Runs one row of the table: writes the rows, opens the list of the given kind, selects, queues
// the answers, deletes, and compares prompts, tables, status and write count.
void TestDelete::rule()
{
    QFETCH(int, kind);
    QFETCH(QStringList, setup);
    QFETCH(QList<qlonglong>, selected);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, check);
    QFETCH(qlonglong, expected);
    QFETCH(QString, status);

    Fixture f;
    // kBase goes in first because the set-up rows use its ids. Both go in before the list is
    // opened, so that the list shows them when the rows are selected.
    for (const QString &sql : kBase + setup)
        f.exec(sql);
    auto list = f.openList(kind);
    Fixture::select(*list, ListSide::Master, selected);
    // Makes sure that each id was found in the list. Without this a missing row would shrink the
    // selection, and a case that expects nothing to be deleted could pass without testing its
    // rule.
    QCOMPARE(listcommands::selectedRowsOf(*list, ListSide::Master).size(), selected.size());
    for (int a : answers)
        f.prompts->expect(static_cast<Answer>(a));

    // Read after the set-up and after the list is opened, so that the difference below comes from
    // the command alone.
    const quint64 version = f.db->writeCount();
    listcommands::DeleteSelectedRows(*list, ListSide::Master);

    if (!asked.isEmpty())
        QCOMPARE(f.prompts->texts(), asked);
    // Fails when a queued answer was not used, that is, when a question was not asked. This also
    // covers a case that gives no texts to compare.
    QVERIFY(f.prompts->allAnswered());
    QCOMPARE(f.count(check), expected);
    QCOMPARE(list->lastStatus(), status);
    // A deletion that took rows moves the database's write count: the other open lists reload.
    const QRegularExpressionMatch done = QRegularExpression(QStringLiteral("^Удалено [^:]+: (\\d+)")).match(status);
    // The captured number decides what is expected: "Удалено строк: 1" requires a changed write
    // count, "Удалено меню: 0" an unchanged one. The second half matters as much as the first,
    // since a refused deletion must not make the other lists reload.
    if (done.hasMatch())
        QCOMPARE(f.db->writeCount() != version, done.captured(1).toInt() > 0);
}

// The same selection of three rows with the two possible answers to the refusal; the first answer
// in each row belongs to the confirmation.
void TestDelete::refusalProtocolOverThreeRows_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("status");
    QTest::addColumn<qlonglong>("categoriesLeft");
    const auto yes = int(Answer::Yes), no = int(Answer::No);
    QTest::newRow("Yes goes on with the others") << QList<int>{yes, yes} << "Удалено строк: 2" << 1LL;
    // The used category comes first in the list, so at the time of the No nothing has been deleted
    // yet: 0 rows counted and all 3 categories left.
    QTest::newRow("No stops the loop") << QList<int>{yes, no} << "Удалено строк: 0" << 3LL;
}

// Three categories selected, the first used by a card: its refusal offers
// to go on with the others; the rows deleted are the only ones counted.
void TestDelete::refusalProtocolOverThreeRows()
{
    QFETCH(QList<int>, answers);
    QFETCH(QString, status);
    QFETCH(qlonglong, categoriesLeft);

    Fixture f;
    for (const QString &sql : kBase)
        f.exec(sql);
    // Adds a second unused category. With Yes, ids 2 and 3 go and id 1 stays, which gives the
    // status 2 and the one category left.
    f.exec("INSERT INTO type_meal (id, tname) VALUES (3, 'Салаты')");
    auto list = f.openList(kind::DishCategories);
    // In list order "Горячее" (the used one), "Десерты", "Салаты".
    Fixture::select(*list, ListSide::Master, {1, 2, 3});
    for (int a : answers)
        f.prompts->expect(static_cast<Answer>(a));

    listcommands::DeleteSelectedRows(*list, ListSide::Master);

    // Three rows are selected, so the confirmation is in the plural.
    QCOMPARE(f.prompts->texts().value(0), QStringLiteral("Удалить выделенные строки?"));
    // With rows still to come, the refusal has the question about the others joined to it after a
    // blank line, in the same prompt.
    QCOMPARE(f.prompts->texts().value(1),
             QStringLiteral("Невозможно удалить категорию блюд \"Горячее\", так как она используется в справочнике "
                            "технологических карт.\r\n\r\nУдалить остальные выделенные строки?"));
    // The second prompt needs Yes and No because its answer steers the loop; an OK button alone
    // could not stop it.
    QCOMPARE(f.prompts->records().value(1).prompt.buttons, prompts::Buttons::YesNo);
    QCOMPARE(f.count("SELECT count(*) FROM type_meal"), categoriesLeft);
    QCOMPARE(list->lastStatus(), status);
}

// A check that cannot be read refuses the row; writes that fail part-way
// leave the row and what hangs on it, and the row is not counted.
void TestDelete::failingWritesLeaveTheRowAsItWas()
{
    Fixture f;
    for (const QString &sql : kBase)
        f.exec(sql);
    // Makes the deletion fail in the middle: the card has an output, and the trigger aborts the
    // removal of that row while the card's other rows can be deleted.
    f.exec("CREATE TRIGGER keep_outputs BEFORE DELETE ON output BEGIN SELECT RAISE(ABORT, 'выходы защищены'); END");
    auto cards = f.openList(kind::TechCards);
    Fixture::select(*cards, ListSide::Master, {1});
    f.prompts->expect(Answer::Yes);
    f.prompts->expect(Answer::Ok);
    listcommands::DeleteSelectedRows(*cards, ListSide::Master);
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не удалось удалить строку \"Суп\"")));
    // The recipe line and the card must both be there, whatever was deleted before the trigger
    // fired. A deletion that kept its finished steps would leave a card without its recipe.
    QCOMPARE(f.count("SELECT count(*) FROM recipes WHERE id_card_recipes = 1"), 1LL);
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes WHERE id = 1"), 1LL);
    QCOMPARE(cards->lastStatus(), QStringLiteral("Удалено строк: 0"));

    // Without this table the question whether a planned day is in use has no answer. A failed
    // query must count as a refusal: read as "no rows found", it would let the day be deleted.
    f.exec("DROP TABLE plan_menu");
    auto days = f.openList(kind::PlannedDays);
    Fixture::select(*days, ListSide::Master, {1});
    f.prompts->expect(Answer::Yes);
    listcommands::DeleteSelectedRows(*days, ListSide::Master);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Не удалось проверить, используется ли строка \"День 1\". Строка не удалена."));
    QCOMPARE(f.count("SELECT count(*) FROM days"), 1LL);
}

// Two of the three users are selected, so 3 left means refused and 1 left means that both were
// deleted.
void TestDelete::userRightsByLogin_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<qlonglong>("usersLeft");
    QTest::newRow("operator: no rights") << "Оператор Ольга" << 3LL;
    QTest::newRow("administrator") << "Админ" << 1LL;
    QTest::newRow("no login") << "" << 1LL;
    // Taken as a plain value, this text matches no name in USERS, so the case ends like the one
    // without a login.
    QTest::newRow("a login naming no user, quotes and all") << "x\" OR \"1\"=\"1" << 1LL;
}

// The rights are those of the signed-in user, looked up by the login as it
// stands; a login naming no user lets the deletion go ahead.
void TestDelete::userRightsByLogin()
{
    QFETCH(QString, login);
    QFETCH(qlonglong, usersLeft);
    Fixture f;
    // The roles differ in each row: 0 for the administrator, 1 for the operator who is refused, 2
    // for the third user.
    f.exec("INSERT INTO USERS (IDU, NAIM, ROLE) VALUES (1, 'Админ', 0), (2, 'Оператор Ольга', 1), (3, 'Пётр', 2)");
    // Set in each data row, before the command looks the user up, so that no case depends on the
    // login of the one before.
    settings::setValue(QStringLiteral("User"), QStringLiteral("Login"), login);
    auto list = f.openList(kind::Users);
    Fixture::select(*list, ListSide::Master, {2, 3});
    // One answer is enough in the refused case too: missing rights concern the whole command, so
    // there is no offer to go on with the other row.
    f.prompts->expect(Answer::Yes);

    listcommands::DeleteSelectedRows(*list, ListSide::Master);

    QCOMPARE(f.count("SELECT count(*) FROM USERS"), usersLeft);
    if (usersLeft == 3) {
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Невозможно удалить пользователя \"Оператор Ольга\". Недостаточно прав."));
        // An OK button alone shows that this refusal ends the run, unlike the Yes and No of a
        // refusal that concerns a single row.
        QCOMPARE(f.prompts->records().last().prompt.buttons, prompts::Buttons::Ok);
        QCOMPARE(list->lastStatus(), QStringLiteral("Удалено строк: 0"));
    }
}

// The group row takes the group's norms of the chosen consumer type with
// their split over the meals; one Yes covers the whole command.
void TestDelete::normGroupOfOneConsumerType()
{
    Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Гречка', 1), (2, 'Рис', 1), (3, 'Молоко', 1)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Ясли', 'Я', -1), (2, 'Сад', 'С', -1)");
    // Norm 3 has the same group name as norms 1 and 2 but belongs to consumer type 2, so it shows
    // whether the deletion keeps to the chosen type. The quotes in the name of the other group
    // check that such a name does no harm.
    f.exec("INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES (1, 1, 1, 'Крупы', 40), "
           "(2, 1, 2, 'Крупы', 40), (3, 2, 1, 'Крупы', 45), (4, 1, 3, 'Молоко \"М\"', 300)");
    f.exec("INSERT INTO NORMS_POINT (id_norms) VALUES (1), (2), (3), (4)");
    auto list = f.openList(kind::Norms);
    // Limits the list to consumer type 1. The row positions used below hold only with this filter
    // on.
    listcommands::chooseFilterId(*list, 1);
    // Rows: Крупы: Гречка, Рис, total; Молоко "М": Молоко, total.
    QCOMPARE(listcommands::cellText(*list, ListSide::Master, 2, 1), QStringLiteral("Норма по группе продуктов, г"));
    // The rows are selected by position here, because the total row stands for a whole group and
    // not for one norm.
    QItemSelectionModel &sel = listcommands::selectionOf(*list, ListSide::Master);
    sel.clearSelection();
    // Row 2 is the total of the group "Крупы" and stands for norms 1 and 2; row 3 is the single
    // norm 4.
    for (int r : {2, 3})
        sel.select(list->masterModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.prompts->expect(Answer::Yes);

    listcommands::DeleteSelectedRows(*list, ListSide::Master);

    // The group's question replaces the usual confirmation, and its number counts the products
    // behind the total row, here 2. The second selected row brings no question of its own.
    QCOMPARE(f.prompts->texts(), QStringList{"Удалить нормы для всей группы продуктов Крупы? Продуктов в группе: 2"});
    // The 3 is an id, not a count. Norms 1, 2 and 4 are gone and group_concat over one remaining
    // row gives just "3"; with more rows left it would give a list such as "3,4".
    QCOMPARE(f.count("SELECT group_concat(id) FROM (SELECT id FROM norms ORDER BY id)"), 3LL);
    QCOMPARE(f.count("SELECT group_concat(id_norms) FROM NORMS_POINT"), 3LL);
    // Two selected rows were deleted, the total and the single norm, although three norms went
    // with them.
    QCOMPARE(list->lastStatus(), QStringLiteral("Удалено строк: 2"));
}

void TestDelete::outputWarningOnceARun()
{
    Fixture f;
    for (const QString &sql : kBase)
        f.exec(sql);
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (2, 'Взрослые', 'В', -1, 1)");
    // Gives card 1 a second output, for the second consumer type, so that two rows which both call
    // for the warning can be selected.
    f.exec("INSERT INTO output (id, id_card_recipe, id_type_eating) VALUES (3, 1, 2)");
    auto list = f.openList(kind::Outputs);
    Fixture::select(*list, ListSide::Master, {1});
    // The selection in the upper list was changed by code, so the lower list is filled for card 1
    // before rows are selected in it.
    listcommands::refillDetail(*list);
    // The menu type's heading line (no id) is chosen with the two outputs: it is passed over.
    Fixture::select(*list, ListSide::Detail, {0, 1, 3});
    // The heading is part of the selection at this point. That makes the status of 2 below
    // meaningful: the heading was passed over by the command, not left out by the test.
    QCOMPARE(listcommands::selectedRowsOf(*list, ListSide::Detail).size(), 3);
    // One answer for the confirmation and one for the warning. A warning for each output would
    // need a third.
    f.prompts->expect(Answer::Yes);
    f.prompts->expect(Answer::Yes);

    listcommands::DeleteSelectedRows(*list, ListSide::Detail);

    QCOMPARE(f.prompts->texts(),
             (QStringList{"Удалить выделенные строки?",
                          "Внимание! Для корректной работы в технологических картах должны быть введены выходы для "
                          "каждого типа довольствующихся. Удалить выход?"}));
    QCOMPARE(f.count("SELECT count(*) FROM output WHERE id_card_recipe = 1"), 0LL);
    QCOMPARE(list->lastStatus(), QStringLiteral("Удалено строк: 2"));
}

// A line of a nested dish is refused; after a line is deleted its card's
// recalculation is offered once.
void TestDelete::recipeLinesAndTheCardRecalculation()
{
    Fixture f;
    for (const QString &sql : kBase)
        f.exec(sql);
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, iscard) VALUES (3, 1, 2, -1), (4, 1, 2, 0)");
    auto list = f.openList(kind::Recipes);
    Fixture::select(*list, ListSide::Master, {1});
    listcommands::refillDetail(*list);
    QItemSelectionModel &sel = listcommands::selectionOf(*list, ListSide::Detail);
    sel.clearSelection();
    int nestedRow = -1;
    for (int r = 0; r < list->detailModel()->rowCount(); ++r) {
        const qlonglong id = listcommands::rowIdOf(*list, ListSide::Detail, r);
        if (id == 4 || (id == 0 && nestedRow < 0 && r > 0)) {
            sel.select(list->detailModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (id == 0)
                nestedRow = r;
        }
    }
    // Without a nested row selected there would be no refusal, and the three queued answers would
    // go to the wrong questions.
    QVERIFY(nestedRow >= 0);
    f.prompts->expect(Answer::Yes);  // the confirmation
    f.prompts->expect(Answer::Yes);  // go on after the nested line's refusal
    f.prompts->expect(Answer::No);   // no recalculation

    listcommands::DeleteSelectedRows(*list, ListSide::Detail);

    const QStringList asked = f.prompts->texts();
    // value() gives an empty string when there were fewer prompts, so a missing question fails the
    // check instead of running past the end of the list.
    QVERIFY(asked.value(1).contains(QStringLiteral("так как он/оно является ингредиентом вложенного блюда")));
    // The recalculation is offered as the third prompt, after the deletion, since it depends on a
    // line having really gone.
    QVERIFY(asked.value(2).startsWith(QStringLiteral("Вы изменили рецептуру. Пересчитать пищевую ценность технологической "
                                                     "карты \"Суп\"")));
    QCOMPARE(f.count("SELECT count(*) FROM recipes WHERE id = 4"), 0LL);
    QCOMPARE(f.count("SELECT count(*) FROM recipes WHERE id = 3"), 1LL);
}

QTEST_MAIN(TestDelete)
#include "tst_listcommands_delete.moc"
