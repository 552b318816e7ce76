// Edit, copy and add in the list windows: the refusals before an editor
// opens, the context an editor gets, what follows a confirmed editor (the
// saved row selected alone, the stock re-posted after a lot), the questions
// when what a new row needs is missing, and the menu-requirement of a day menu.

#include "commandsfixture.h"
#include "listcommands/addrow.h"
#include "listcommands/deleterows.h"
#include "listcommands/roweditor.h"
#include "warehouse/dayrequirement.h"
#include "platform/settings.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using namespace cmdtest;
using prompts::Answer;

class TestEditing : public QObject {
    Q_OBJECT
private slots:
    void editRefusals_data();
    void editRefusals();
    void confirmedEditSelectsTheSavedRowAlone();
    void newCardOpensItsOutputsAndRecipes();
    void editedRowFollowedWhereItWent_data();
    void editedRowFollowedWhereItWent();
    void copyOfDayMenu();
    void unreadableMenuTypeOpensNoDayMenu_data();
    void unreadableMenuTypeOpensNoDayMenu();
    void copyOfDishAfterItsCardEditor();
    void dishListFollowsTheCardEditor();
    void doubleClickedDishIsReadAgainAfterItsCard();
    void productListFollowsTheProductCard();
    void lotAfterItsEditor_data();
    void lotAfterItsEditor();
    void unreadableLotDateIsToldNotReposted();
    void lotGoesWithItsLinesAndTheSumsFollow();
    void newLotTakesTheChosenStorage();
    void addWithMissingPrerequisite_data();
    void addWithMissingPrerequisite();
    void newNormTakesItsGroup_data();
    void newNormTakesItsGroup();
    void newRequirement();
    void failedChoiceListIsReported();
    void planDaysOfANewMenuType();
    void requirementFromJournal_data();
    void requirementFromJournal();
    void normMealSplitTakesTheNormOfItsLine_data();
    void normMealSplitTakesTheNormOfItsLine();
    void copiedOutputKeepsItsDish();
    void pickerKeepsEntriesOfOneTextApart();
    void menuTypeFillOfferLivesWithItsEditor();
    void editorsStatusTextOutlastsTheListsOwn();
};

namespace {

// A storage with one product: a lot of an approved receipt and an opening
// lot, an approved expense drawing 2 and a write-off drawing 1 on the first.
void stockFixture(Fixture &f)
{
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Крупы')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 1)");
    f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Склад')");
    f.exec("INSERT INTO receipt (id, rdate, status, sum, \"№docum\") VALUES (1, '2024-03-01', -1, 100, '1')");
    f.exec("INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) VALUES "
           "(1, 1, 10, 1, 10, 1, 0, 1)");
    f.exec("INSERT INTO storage (id, id_product, quantity, cost, id_ed_izmer, status, IDSS, rddate) VALUES "
           "(2, 1, 5, 10, 1, -1, 1, '2024-02-20')");
    f.exec("INSERT INTO expence_docum (id, ddate, status, sum) VALUES (1, '2024-03-02', -1, 20)");
    f.exec("INSERT INTO expense (id, id_expence_docum, id_storage, quantity) VALUES (1, 1, 1, 2)");
    f.exec("INSERT INTO spisanie (id, wdate, status, sum) VALUES (1, '2024-03-03', -1, 10)");
    f.exec("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 1, 1)");
}

std::unique_ptr<ListController> openStock(Fixture &f)
{
    auto list = f.openList(kind::StockLots);
    listcommands::chooseFilterId(*list, 1);
    list->ref();
    listcommands::refillDetail(*list);
    return list;
}

}  // namespace

void TestEditing::editRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("limited");
    QTest::newRow("base unit") << kind::Units << 2
                               << QStringList{"Невозможно редактировать базовую единицу измерения \"шт\"!"} << QStringList{}
                               << false;
    QTest::newRow("other unit") << kind::Units << 3 << QStringList{} << QStringList{"row editor 30:3"} << false;
    QTest::newRow("base vitamin 6")
        << kind::Vitamins << 6
        << QStringList{"У базового витамина/минерала \"E\" возможно отредактировать только поле \"Участвует в расчетах\"!"}
        << QStringList{"row editor 13:6"} << true;
    QTest::newRow("vitamin 7") << kind::Vitamins << 7 << QStringList{} << QStringList{"row editor 13:7"} << false;
}

void TestEditing::editRefusals()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, opened);
    QFETCH(bool, limited);
    Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг'), (2, 'шт'), (3, 'л')");
    f.exec("INSERT INTO vitamin (id, vname, shname) VALUES (6, 'E', 'E'), (7, 'K', 'K')");
    auto list = f.openList(kind);
    Fixture::select(*list, ListSide::Master, {id});
    f.editorConfirms = false;

    listcommands::EditSelectedRow(*list, ListSide::Master);

    QCOMPARE(f.prompts->texts(), asked);
    QCOMPARE(f.log, opened);
    if (!opened.isEmpty())
        QCOMPARE(f.rowEditors[0].vitaminEditLimited, limited);
}

void TestEditing::confirmedEditSelectsTheSavedRowAlone()
{
    Fixture f;
    f.exec("INSERT INTO supplier (id, sname) VALUES (1, 'А'), (2, 'Б'), (3, 'В')");
    auto list = f.openList(kind::Suppliers);
    Fixture::select(*list, ListSide::Master, {1, 2});
    f.editorSavedRow = 3;

    listcommands::EditSelectedRow(*list, ListSide::Master);

    QCOMPARE(f.log, QStringList{"row editor 29:1"});
    const QList<int> rows = listcommands::selectedRowsOf(*list, ListSide::Master);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(listcommands::rowIdOf(*list, ListSide::Master, rows[0]), 3LL);
}

// A copy of a dish opens as a copy, not as an edit of its source; the double
// click opens the card as it is.
void TestEditing::copyOfDishAfterItsCardEditor()
{
    Fixture f;
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (ID) VALUES (1)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(7, 'Суп', 1, 1, 1)");
    auto list = f.openList(kind::Dishes);
    list->selectMasterRow(0);
    listcommands::CopySelectedRow(*list, ListSide::Master);
    QCOMPARE(f.windows.size(), 1);
    QCOMPARE(f.windows[0].kind, int(kind::CardEditor));
    QCOMPARE(f.windows[0].context.cardId, 7);
    QVERIFY(f.windows[0].context.copy);

    // The double click still opens the card as it is.
    f.windows.clear();
    list->masterDoubleClicked();
    QCOMPARE(f.windows.size(), 1);
    QCOMPARE(f.windows[0].context.cardId, 7);
    QVERIFY(!f.windows[0].context.copy);
}

// The card editor hands back the card it ended on and its category: after a
// new card is saved the dishes window moves to that category and selects it.
void TestEditing::dishListFollowsTheCardEditor()
{
    Fixture f;
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Гарниры'), (2, 'Супы')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (ID) VALUES (1)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(7, 'Каша', 1, 1, 1)");
    auto list = f.openList(kind::Dishes);
    QCOMPARE(list->filterChoice(), std::optional<int>(1));
    f.onWindow = [&f](const core::WindowRequest &r) {
        QCOMPARE(r.kind, int(kind::CardEditor));
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
               "(8, 'Борщ', 2, 1, 1)");
        r.handBack->id = 8;
        r.handBack->groupId = 2;
    };

    listcommands::AddRow(*list);

    QCOMPARE(f.windows.size(), 1);
    QCOMPARE(f.windows[0].context.cardId, 0);
    QCOMPARE(list->filterChoice(), std::optional<int>(2));
    QCOMPARE(listcommands::rowIdOf(*list, ListSide::Master, list->currentMasterRow()), 8LL);
}

// A dish opened by a double click: once its card is saved and closed, the
// list shows what the card now holds, on the same card.
void TestEditing::doubleClickedDishIsReadAgainAfterItsCard()
{
    Fixture f;
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Гарниры')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (ID) VALUES (1)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(7, 'Каша', 1, 1, 1), (9, 'Пюре', 1, 1, 1)");
    auto list = f.openList(kind::Dishes);
    Fixture::select(*list, ListSide::Master, {9});
    f.onWindow = [&f](const core::WindowRequest &r) {
        QCOMPARE(r.kind, int(kind::CardEditor));
        QCOMPARE(r.context.cardId, 9);
        f.exec("UPDATE card_recipes SET cname = 'Пюре картофельное' WHERE id = 9");
        r.handBack->id = 9;
        r.handBack->groupId = 1;
    };

    list->masterDoubleClicked();

    QCOMPARE(f.windows.size(), 1);
    const int row = list->currentMasterRow();
    QCOMPARE(listcommands::rowIdOf(*list, ListSide::Master, row), 9LL);
    QVERIFY(list->masterModel()->text(row, 2).startsWith(QStringLiteral("Пюре картофельное")));
    // The status line names the row chosen again, not the first one the
    // reload left current.
    QVERIFY2(list->lastStatus().startsWith(QStringLiteral("Строка: %1. Всего строк: 2.").arg(row + 1)),
             qPrintable(list->lastStatus()));
}

// A copy saved in the product card under another group: the products
// window moves to that group and selects the new product.
void TestEditing::productListFollowsTheProductCard()
{
    Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Крупы'), (2, 'Мясо')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 1)");
    auto list = f.openList(kind::Products);
    QCOMPARE(list->filterChoice(), std::optional<int>(1));
    list->selectMasterRow(0);
    f.onWindow = [&f](const core::WindowRequest &r) {
        QCOMPARE(r.kind, int(kind::ProductEditor));
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (5, 'Говядина', 1, 2)");
        r.handBack->id = 5;
        r.handBack->groupId = 2;
    };

    listcommands::CopySelectedRow(*list, ListSide::Master);

    QCOMPARE(f.windows.size(), 1);
    QCOMPARE(f.windows[0].context.productId, 1);
    QCOMPARE(list->filterChoice(), std::optional<int>(2));
    QCOMPARE(listcommands::rowIdOf(*list, ListSide::Master, list->currentMasterRow()), 5LL);
}

// A row editor that saved a new technological card hands it back; the
// launcher, once its own list stands on the saved row, opens the outputs
// list on the card, tells about its ingredients, then opens the recipes list
// on the card. A cancelled editor opens nothing.
void TestEditing::newCardOpensItsOutputsAndRecipes()
{
    Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг'), (2, 'шт'), (3, 'л')");
    auto list = f.openList(kind::Units);
    Fixture::select(*list, ListSide::Master, {3});
    f.editorNewCard = 40;
    f.editorNewCardCategory = 6;
    QStringList seen;
    f.onWindow = [&](const core::WindowRequest &r) {
        seen << QStringLiteral("window %1 at %2/%3 after %4 messages")
                    .arg(r.kind)
                    .arg(r.positionAt ? r.positionAt->rowId : 0)
                    .arg(r.positionAt ? r.positionAt->groupId : 0)
                    .arg(f.prompts->texts().size());
    };

    listcommands::EditSelectedRow(*list, ListSide::Master);

    QCOMPARE(seen, (QStringList{"window 5 at 40/6 after 0 messages", "window 4 at 40/6 after 1 messages"}));
    QCOMPARE(f.prompts->texts(),
             QStringList{"Для корректной работы программы необходимо добавить ингредиенты в справочник \"Рецептуры\"."});
    QCOMPARE(list->masterRowId(list->currentMasterRow()), qlonglong(3));

    f.windows.clear();
    f.editorConfirms = false;
    listcommands::EditSelectedRow(*list, ListSide::Master);
    QVERIFY(f.windows.isEmpty());
}

// After a confirmed edit the list stands on what the editor handed back: a
// norm moved to another consumer type, a recipe line or an output moved to
// another dish and vitamin content moved to another product are followed
// there (the filter entry, the master row and the saved row); a cancelled
// editor leaves the list where it was.
void TestEditing::editedRowFollowedWhereItWent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("filter");  // the filter entry (item data) the list shows afterwards
    QTest::addColumn<int>("master");  // the master row stood on (0: none checked)
    QTest::addColumn<int>("card");    // the dish the editor lists the line's card by (0: none checked)
    QTest::newRow("norm") << kind::Norms << true << 2 << 0 << 0;
    QTest::newRow("recipe line") << kind::Recipes << true << 2 << 2 << 1;
    QTest::newRow("output") << kind::Outputs << true << 2 << 2 << 0;
    QTest::newRow("vitamin content") << kind::VitaminContents << true << 20 << 2 << 0;
    QTest::newRow("recipe line, cancelled") << kind::Recipes << false << 1 << 1 << 1;
}

void TestEditing::editedRowFollowedWhereItWent()
{
    QFETCH(int, kind);
    QFETCH(bool, confirmed);
    QFETCH(int, filter);
    QFETCH(int, master);
    QFETCH(int, card);
    Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Овощи')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 10), "
           "(2, 'Морковь', 1, 20)");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые'), (2, 'Супы')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (ID) VALUES (1)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(1, 'Плов', 1, 1, 1), (2, 'Щи', 2, 1, 1)");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети', 'Д', -1, 1), "
           "(2, 'Взрослые', 'В', -1, 1)");
    f.exec("INSERT INTO vitamin (id, vname, shname) VALUES (7, 'K', 'K')");
    // The edited row (9) of each kind, under the first consumer type, dish or product.
    f.exec("INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES (9, 1, 1, 'Крупы', 40)");
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, iscard) VALUES (9, 1, 1, 50, 40, 0)");
    f.exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (9, 1, 1, 200)");
    f.exec("INSERT INTO vitamin_quantity (id, id_product, id_vitamin, quantity) VALUES (9, 1, 7, 3)");
    auto list = f.openList(kind);
    QVERIFY(listcommands::chooseFilterId(*list, kind == kind::VitaminContents ? 10 : 1));
    const ListSide side = kind == kind::Norms ? ListSide::Master : ListSide::Detail;
    if (side == ListSide::Detail) {
        QVERIFY(listcommands::selectOnlyId(*list, ListSide::Master, 1));
        listcommands::refillDetail(*list);
    }
    QVERIFY(listcommands::selectOnlyId(*list, side, 9));

    // The editor moves the row to the second consumer type, dish or product.
    f.editorConfirms = confirmed;
    if (confirmed) {
        switch (kind) {
        case kind::Norms:
            f.exec("UPDATE norms SET id_type_eating = 2 WHERE id = 9");
            f.editorFilterBack = 2;
            break;
        case kind::Recipes:
            f.exec("UPDATE recipes SET id_card_recipes = 2 WHERE id = 9");
            f.editorMasterBack = 2;
            break;
        case kind::Outputs:
            f.exec("UPDATE output SET id_card_recipe = 2 WHERE id = 9");
            f.editorFilterBack = 2;
            f.editorMasterBack = 2;
            break;
        default:
            f.exec("UPDATE vitamin_quantity SET id_product = 2 WHERE id = 9");
            f.editorMasterBack = 2;
            break;
        }
    }

    listcommands::EditSelectedRow(*list, side);

    QCOMPARE(f.rowEditors.size(), 1);
    // A recipe line is edited within the dish the list stands on.
    if (card > 0) {
        QCOMPARE(f.rowEditors[0].editorParentId, card);
        QCOMPARE(f.rowEditors[0].editorCardId, card);
    }
    QCOMPARE(listcommands::filterId(*list), filter);
    if (master > 0)
        QCOMPARE(listcommands::selectedIdOf(*list, ListSide::Master), qlonglong(master));
    QCOMPARE(listcommands::selectedIdOf(*list, side), qlonglong(9));
}

void TestEditing::copyOfDayMenu()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (4, 'Ясли', 2)");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, status, nom) VALUES (9, '2024-03-09', 4, 0, '1')");
    auto list = f.openList(kind::DayMenus);
    Fixture::select(*list, ListSide::Master, {9});

    listcommands::CopySelectedRow(*list, ListSide::Master);

    QCOMPARE(f.documents.size(), 1);
    QVERIFY(f.documents[0].copy);
    QCOMPARE(f.documents[0].copySourceId, 9);
    QCOMPARE(f.documents[0].typeMenuId, 4);
}

// The day menu's type is handed to its window: a read that fails opens
// nothing and says why, never a menu of type 0.
void TestEditing::unreadableMenuTypeOpensNoDayMenu_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("edit") << false;
    QTest::newRow("copy") << true;
}

void TestEditing::unreadableMenuTypeOpensNoDayMenu()
{
    QFETCH(bool, copy);
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (4, 'Ясли', 2)");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, status, nom) VALUES (9, '2024-03-09', 4, 0, '1')");
    auto list = f.openList(kind::DayMenus);
    Fixture::select(*list, ListSide::Master, {9});
    f.exec("ALTER TABLE day_menu RENAME COLUMN id_type_menu TO t_away");

    if (copy)
        listcommands::CopySelectedRow(*list, ListSide::Master);
    else
        listcommands::EditSelectedRow(*list, ListSide::Master);

    QCOMPARE(f.documents.size(), 0);
    QCOMPARE(f.prompts->texts().size(), 1);
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать данные из базы данных.")),
             qPrintable(f.prompts->lastText()));
}

void TestEditing::lotAfterItsEditor_data()
{
    QTest::addColumn<int>("lot");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("receipt lot: from the receipt's date, its sum") << 1 << true
                                                                   << QStringList{"repost 2024-03-01", "sum 24:1"};
    QTest::newRow("opening lot: from its own date") << 2 << true << QStringList{"repost 2024-02-20"};
    QTest::newRow("cancelled receipt lot: the sum alone") << 1 << false << QStringList{"sum 24:1"};
}

void TestEditing::lotAfterItsEditor()
{
    QFETCH(int, lot);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, after);
    Fixture f;
    stockFixture(f);
    auto list = openStock(f);
    QVERIFY(list->detailModel()->rowCount() >= 2);
    Fixture::select(*list, ListSide::Detail, {lot});
    f.editorConfirms = confirmed;

    listcommands::EditSelectedRow(*list, ListSide::Detail);

    QCOMPARE(f.log, QStringList{QStringLiteral("row editor 19:%1").arg(lot)} + after);
    QVERIFY(f.rowEditors[0].editorFromDocument);
    if (confirmed)
        QCOMPARE(listcommands::selectedIdOf(*list, ListSide::Detail), qlonglong(lot));
}

// The stock is re-posted from the lot's date: when that date cannot be read
// the user is told the stock was not re-posted.
void TestEditing::unreadableLotDateIsToldNotReposted()
{
    Fixture f;
    stockFixture(f);
    auto list = openStock(f);
    Fixture::select(*list, ListSide::Detail, {2});
    f.exec("ALTER TABLE storage RENAME COLUMN rddate TO rd_away");

    listcommands::EditSelectedRow(*list, ListSide::Detail);

    QCOMPARE(f.log, QStringList{QStringLiteral("row editor 19:2")});
    QVERIFY2(f.prompts->texts().value(0).startsWith(QStringLiteral("Не удалось прочитать данные из базы данных.")) &&
                 f.prompts->texts().value(0).endsWith(QStringLiteral("Остатки продуктов не пересчитаны.")),
             qPrintable(f.prompts->texts().join(QLatin1Char('|'))));
}

// A new lot entered in "Остатки" goes to the storage chosen there: the
// storage's key goes to the editor in its request.
void TestEditing::newLotTakesTheChosenStorage()
{
    Fixture f;
    stockFixture(f);
    f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (7, 'Кладовая')");
    auto list = openStock(f);
    QVERIFY(listcommands::chooseFilterId(*list, 7));
    f.editorConfirms = false;

    listcommands::AddRow(*list);

    QCOMPARE(f.log, QStringList{"row editor 19:0"});
    QCOMPARE(f.rowEditors[0].storageId, 7);
}

// A lot goes with its expense and write-off lines; the documents that held
// them are summed again.
void TestEditing::lotGoesWithItsLinesAndTheSumsFollow()
{
    Fixture f;
    stockFixture(f);
    auto list = openStock(f);
    Fixture::select(*list, ListSide::Detail, {1});
    // The product's row taken off with Ctrl+click: the lots chosen are still what is deleted.
    list->masterSelection()->clearSelection();
    f.prompts->expect(Answer::Yes);
    f.prompts->expect(Answer::Ok);

    listcommands::DeleteSelectedRows(*list, ListSide::Master);  // the lots' own list, whichever had the focus

    QCOMPARE(f.prompts->texts().value(1),
             QStringLiteral("Удалить продукт Рис вместе со строками приходов, расходов и списания? Внимание! После "
                            "удаления данные восстановить будет невозможно. Продолжить?"));
    QCOMPARE(f.count("SELECT (SELECT count(*) FROM storage) * 100 + (SELECT count(*) FROM expense) * 10 + "
                     "(SELECT count(*) FROM spisanie_point)"),
             100LL);
    QCOMPARE(f.db->scalar("SELECT sum FROM expence_docum").toDouble(), 0.0);
    QCOMPARE(f.db->scalar("SELECT sum FROM spisanie").toDouble(), 0.0);
    QCOMPARE(f.db->scalar("SELECT sum FROM receipt").toDouble(), 0.0);
    QCOMPARE(list->lastStatus(), QStringLiteral("Удалено строк: 1"));
}

void TestEditing::addWithMissingPrerequisite_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("opened");
    const int yes = int(Answer::Yes), no = int(Answer::No), none = -1;
    QTest::newRow("products without groups: Yes opens the groups")
        << kind::Products << QStringList{} << yes
        << "Справочник групп продуктов пуст. Сначала заполните справочник \"Группы продуктов\", после чего можно будет "
           "создавать и/или редактировать справочник продуктов. Открыть справочник групп продуктов?"
        << QStringList{"window 10"};
    QTest::newRow("planned days without menu types: No")
        << kind::PlannedDays << QStringList{} << no
        << "Справочник типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего можно будет создавать "
           "и/или редактировать справочник плановых дней. Открыть справочник типов меню?"
        << QStringList{};
    QTest::newRow("outputs without dishes")
        << kind::Outputs << QStringList{"INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')"} << yes
        << "Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего можно будет вводить "
           "выходы. Открыть справочник технологических карт?"
        << QStringList{"window 32"};
    QTest::newRow("recipe lines with no dish chosen")
        << kind::Recipes
        << QStringList{"INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')",
                       "INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')", "INSERT INTO receptur (ID) VALUES (1)",
                       "INSERT INTO products (id, pname) VALUES (1, 'Рис')",
                       "INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) "
                       "VALUES (1, 'Суп', 1, 1, 1)"}
        << none << "Сначала выберите блюдо, для которого необходимо ввести рецептуру." << QStringList{};
    QTest::newRow("vitamin content without product groups")
        << kind::VitaminContents << QStringList{} << no
        << "Списки групп продуктов и продуктов пусты. Сначала заполните справочник \"Группы продуктов\", затем "
           "справочник \"Продукты\", после чего возможно заполнение справочника \"Содержание витаминов\". Открыть "
           "справочник \"Группы продуктов\"?"
        << QStringList{};
    QTest::newRow("products of a chosen group")
        << kind::Products << QStringList{"INSERT INTO product_group (id, pname) VALUES (5, 'Крупы')"} << none << QString()
        << QStringList{"window 56"};
}

void TestEditing::addWithMissingPrerequisite()
{
    QFETCH(int, kind);
    QFETCH(QStringList, setup);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(QStringList, opened);
    Fixture f;
    for (const QString &sql : setup)
        f.exec(sql);
    auto list = f.openList(kind);
    Fixture::select(*list, ListSide::Master, {});
    if (answer >= 0)
        f.prompts->expect(static_cast<Answer>(answer));

    listcommands::AddRow(*list);

    QCOMPARE(f.prompts->texts(), asked.isEmpty() ? QStringList{} : QStringList{asked});
    QCOMPARE(f.log, opened);
    if (opened == QStringList{"window 10"})
        QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("DG10")), QStringLiteral("-1"));
    if (opened == QStringList{"window 56"}) {
        QCOMPARE(f.windows[0].context.productId, 0);
        QCOMPARE(f.windows[0].context.groupId, 5);
    }
}

void TestEditing::newNormTakesItsGroup_data()
{
    QTest::addColumn<int>("row");  // the row selected: 0..2 the group's products, 3 its total row
    QTest::newRow("third product") << 2;
    QTest::newRow("the group's total row") << 3;
}

// The group of a new norm comes from the first row of its group, never from
// the caption of the group's total row.
void TestEditing::newNormTakesItsGroup()
{
    QFETCH(int, row);
    Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Гречка', 1), (2, 'Пшено', 1), (3, 'Рис', 1)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Д', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES (1, 1, 1, 'Крупы', 40), "
           "(2, 1, 2, 'Крупы', 40), (3, 1, 3, 'Крупы', 40)");
    auto list = f.openList(kind::Norms);
    QCOMPARE(listcommands::cellText(*list, ListSide::Master, 3, 1), QStringLiteral("Норма по группе продуктов, г"));
    list->selectMasterRow(row);

    listcommands::AddRow(*list);

    QCOMPARE(f.rowEditors.size(), 1);
    QCOMPARE(f.rowEditors[0].selectedLineText, QStringLiteral("Крупы"));
    QCOMPARE(f.rowEditors[0].editorParentId, 1);
}

// A choice list whose query fails is reported, never offered as "no day menus".
void TestEditing::failedChoiceListIsReported()
{
    Fixture f;
    auto list = f.openList(kind::Requirements);
    f.exec("ALTER TABLE day_menu RENAME TO day_menu_away");
    listcommands::AddRow(*list);
    QCOMPARE(f.prompts->texts().size(), 1);
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать список для выбора: ")),
             qPrintable(f.prompts->lastText()));
    QVERIFY(f.picks.isEmpty());
    QVERIFY(f.log.isEmpty());
}

void TestEditing::newRequirement()
{
    Fixture f;
    auto list = f.openList(kind::Requirements);
    listcommands::AddRow(*list);
    QCOMPARE(f.prompts->texts(),
             QStringList{"Нет документов меню на день. Создание меню-требования невозможно."});

    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, nom) VALUES (3, '2024-03-09', 1, '5')");
    f.pickAnswer = {true, 3};
    listcommands::AddRow(*list);
    QCOMPARE(f.picks.size(), 1);
    QCOMPARE(f.picks[0].frameCaption, QStringLiteral("Выберите меню на день:"));
    QCOMPARE(f.log, (QStringList{"pick Вельмора", "write-off offered", "requirement of 3 calculated"}));
}

// A menu type without planned days gets a whole set of them and no editor
// opens; with days, the editor opens for one more.
void TestEditing::planDaysOfANewMenuType()
{
    Fixture f;
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', 2)");
    f.prompts->expectInput(QString(), false);  // the offer the window makes when it opens
    auto list = f.openList(kind::PlannedDays);
    f.prompts->expectInput(QStringLiteral("3"));

    listcommands::AddRow(*list);

    QCOMPARE(f.count("SELECT count(*) FROM days WHERE id_type_menu = 1"), 3LL);
    QCOMPARE(list->masterModel()->rowCount(), 3);
    QVERIFY(f.log.isEmpty());

    listcommands::AddRow(*list);
    QCOMPARE(f.log, QStringList{"row editor 31:0"});
    QCOMPARE(f.rowEditors[0].editorParentId, 1);
    QVERIFY(f.prompts->allAnswered());
}

void TestEditing::requirementFromJournal_data()
{
    QTest::addColumn<bool>("writeOffSwitchedOff");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("write-off on: shown first") << false
                                               << QStringList{"write-off offered", "document 25:5", "requirement 7 of 3"};
    QTest::newRow("write-off switched off") << true << QStringList{"requirement 7 of 3"};
}

void TestEditing::requirementFromJournal()
{
    QFETCH(bool, writeOffSwitchedOff);
    QFETCH(QStringList, opened);
    Fixture f;
    f.exec("UPDATE INF SET AvtSpis = ?", {writeOffSwitchedOff ? -1 : 0});
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, nom) VALUES (3, '2024-03-09', 1, '5')");
    f.exec("INSERT INTO MENUTR (IDM, date, status) VALUES (7, '2024-03-09', 0)");
    f.exec("INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (7, 3)");
    f.expiredWriteOff = 5;
    auto list = f.openList(kind::Requirements);
    Fixture::select(*list, ListSide::Master, {7});

    listcommands::EditSelectedRow(*list, ListSide::Master);

    QCOMPARE(f.log, opened);
}

void TestEditing::normMealSplitTakesTheNormOfItsLine_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("selected");
    QTest::newRow("add") << false << true;
    QTest::newRow("copy") << true << true;
    QTest::newRow("add, no line") << false << false;
    QTest::newRow("copy, no line") << true << false;
}

// A meal's share added or copied in the norm-lines list belongs to the norm
// of the selected line; with no line selected nothing opens.
void TestEditing::normMealSplitTakesTheNormOfItsLine()
{
    QFETCH(bool, copy);
    QFETCH(bool, selected);
    Fixture f;
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')");
    f.exec("INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES (4, 1, 1, 'Крупы', 40), "
           "(5, 1, 2, 'Крупы', 30)");
    f.exec("INSERT INTO norms_point (IDNP, id_norms, id_eating, kol) VALUES (7, 4, 1, 20), (8, 5, 2, 10)");
    auto list = f.openList(kind::NormLines);
    Fixture::select(*list, ListSide::Master, selected ? QList<qlonglong>{8} : QList<qlonglong>{});

    if (copy)
        listcommands::CopySelectedRow(*list, ListSide::Master);
    else
        listcommands::AddRow(*list);

    if (!selected) {
        QVERIFY(f.rowEditors.isEmpty());
        QCOMPARE(f.prompts->texts(),
                 QStringList{"Сначала выберите строку нормы, для которой необходимо ввести норму на прием пищи."});
        return;
    }
    QCOMPARE(f.rowEditors.size(), 1);
    QCOMPARE(f.rowEditors[0].currentDocumentId, 5);
    QCOMPARE(f.rowEditors[0].currentRowId, copy ? 8 : 0);
    QCOMPARE(f.rowEditors[0].copyFlag, copy);
}

// A copied output keeps the dish it belongs to, never the dish whose id
// happens to equal the output's own id.
void TestEditing::copiedOutputKeepsItsDish()
{
    Fixture f;
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Горячее')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (ID, namesh) VALUES (1, 'Сб')");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, number, id_receptur) VALUES "
           "(1, 'Суп', 1, 1, '1', 1), (2, 'Каша', 1, 1, '2', 1)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети', 'Д', -1, 1)");
    f.exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (1, 2, 1, 200)");
    auto list = f.openList(kind::Outputs);
    listcommands::chooseFilterId(*list, 1);
    list->ref();
    Fixture::select(*list, ListSide::Master, {2});
    listcommands::refillDetail(*list);
    Fixture::select(*list, ListSide::Detail, {1});

    listcommands::CopySelectedRow(*list, ListSide::Detail);

    QCOMPARE(f.rowEditors.size(), 1);
    QCOMPARE(f.rowEditors[0].currentRowId, 1);
    QVERIFY(f.rowEditors[0].copyFlag);
    QCOMPARE(f.rowEditors[0].editorParentId, 2);
    QCOMPARE(f.rowEditors[0].parentRowId, 2);
}

// Two draft menu-requirements of one day read alike in the choice list; the
// program's picker asks the prompt service and opens the one chosen by its
// place in the list, never the first of that text.
void TestEditing::pickerKeepsEntriesOfOneTextApart()
{
    Fixture f;
    warehouse::requirementHooks().pickRequirement = warehouse::pickRequirementFromList;
    f.exec("UPDATE INF SET AvtSpis = -1");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, nom) VALUES (3, '2024-03-09', 1, '5')");
    f.exec("INSERT INTO MENUTR (IDM, date, status) VALUES (7, '2024-03-09', 0), (8, '2024-03-09', 0)");
    f.exec("INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (7, 3), (8, 3)");
    f.prompts->expect(Answer::No);  // open one made already
    f.prompts->expectChoice(1);

    QVERIFY(warehouse::OpenDayMenuRequirement(*f.db, 3));

    QCOMPARE(f.prompts->records().last().prompt.text, QStringLiteral("Меню-требования"));
    QCOMPARE(f.log, (QStringList{"requirement 8 of 3"}));
    QVERIFY(f.prompts->allAnswered());
}

// The add command's new menu type is told to its own editor; a cancelled
// one leaves nothing for the next edit of a menu type.
void TestEditing::menuTypeFillOfferLivesWithItsEditor()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    auto list = f.openList(kind::MenuTypes);
    f.editorConfirms = false;
    listcommands::AddRow(*list);
    Fixture::select(*list, ListSide::Master, {1});
    listcommands::EditSelectedRow(*list, ListSide::Master);
    listcommands::CopySelectedRow(*list, ListSide::Master);

    QCOMPARE(f.log, (QStringList{"row editor 35:0", "row editor 35:1", "row editor 35:1"}));
    QVERIFY(f.rowEditors[0].typeMenuCreatedFromDialog);
    QVERIFY(!f.rowEditors[1].typeMenuCreatedFromDialog);
    QVERIFY(!f.rowEditors[2].typeMenuCreatedFromDialog);
}

// What the editor hands back for the status bar (the conversion of a
// plan-menu) is said after the list has followed the save, so the list's
// row count does not replace it.
void TestEditing::editorsStatusTextOutlastsTheListsOwn()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (4, 'Ясли', 2), (5, 'Сад', 2)");
    auto list = f.openList(kind::MenuTypes);
    Fixture::select(*list, ListSide::Master, {4});
    f.editorStatusText = QStringLiteral("Преобразование плана-меню успешно выполненно.");

    listcommands::EditSelectedRow(*list, ListSide::Master);

    QCOMPARE(f.log, QStringList{"row editor 35:4"});
    QCOMPARE(list->lastStatus(), f.editorStatusText);
}

QTEST_MAIN(TestEditing)
#include "tst_listcommands_editing.moc"
