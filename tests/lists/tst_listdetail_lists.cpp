// Detail lists of the recipes, outputs, vitamins, replacements and stock
// windows, the marking of the master row and opening related rows.

#include "core/statereset.h"
#include "core/catalogue.h"
#include "core/widgets/listview.h"
#include "lists/listcontroller.h"
#include "lists/listdetail.h"
#include "lists/listdetailfill.h"
#include "lists/relatedrows.h"
#include "listsfixture.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using lists::DetailLine;
using lists::DetailLineKind;

namespace {

QStringList cellsOf(const DetailLine &l) { return l.cells; }

// One product spread over seven lots, each differing from lot 1 in one respect that decides
// whether it is listed or what balance it shows.
void fillStock(liststest::Fixture &f)
{
    f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Второй')");
    f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'шт', 1)");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Мука', 1)");
    f.exec("INSERT INTO receipt (id, rdate, rtime, status, \"№docum\") VALUES (1, '2024-03-01', '08:30:00', -1, 'Н-1'), "
           "(2, '2024-03-02', '09:00:00', -1, 'Н-2'), (3, '2024-03-03', NULL, 0, 'Н-3'), "
           "(4, '2024-03-20', NULL, -1, 'Н-4')");
    // Lot 1: 10, less 3 spent and 2 written off by the date; lot 2 fully
    // spent; lot 3 a draft; lot 4 after the date; lot 5 in pieces; lot 6 at
    // the other storage; lot 7 an opening lot without a date.
    f.exec("INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate, "
           "date_realization, tempHr, izg) VALUES "
           "(1, 1, 10, 1, 45.5, 1, 0, 1, NULL, '2024-04-01', 18, 'Мельница'), (2, 1, 4, 2, 46, 1, 0, 1, NULL, NULL, 0, NULL), "
           "(3, 1, 7, 3, 40, 1, 0, 1, NULL, NULL, 0, NULL), (4, 1, 8, 4, 41, 1, 0, 1, NULL, NULL, 0, NULL), "
           "(5, 1, 9, 1, 2, 2, 0, 1, NULL, NULL, 0, NULL), (6, 1, 6, 1, 45, 1, 0, 2, NULL, NULL, 0, NULL), "
           "(7, 1, 1.5, 0, 30, 1, -1, 1, NULL, NULL, 0, NULL)");
    // Document 2 is dated the 12th and document 3 is a draft, so on the 10th only document 1
    // counts.
    f.exec("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2024-03-05', -1), (2, '2024-03-12', -1), "
           "(3, '2024-03-06', 0)");
    // Lot 1 loses 3 through document 1 and 2 more from the 12th on; the 1 of the draft never
    // counts. Lot 2 loses all of its 4.
    f.exec("INSERT INTO expense (id, id_storage, quantity, id_expence_docum) VALUES (1, 1, 3, 1), (2, 1, 2, 2), "
           "(3, 1, 1, 3), (4, 2, 4, 1)");
    f.exec("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2024-03-06', -1)");
    // Write-offs reduce the balance beside the expenses. Lot 1 on the 10th: 10 - 3 - 2 = 5.
    f.exec("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 1, 2)");
}

}  // namespace

class TestListDetailLists : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { core::resetState(); }

    void stockLotsWithTheirBalances()
    {
        liststest::Fixture f;
        fillStock(f);
        // Lots 1, 2 and 7 remain. Lot 3 drops out as a draft, 4 by date, 5 by unit and 6 by
        // storage.
        const QList<DetailLine> lines = lists::stockLotDetailLines(*f.db, 1, QDate(2024, 3, 10), 1, 1);
        QCOMPARE(lines.size(), 3);
        // Cells are display text: a decimal comma, an hour without a leading zero, a single space
        // where the lot has no value. The last cell carries the lot id, which the checks below use
        // to tell the lots apart.
        QCOMPARE(cellsOf(lines.at(0)),
                 QStringList({"Мука", "кг", "10", "5", "45,5", "18", "01.04.2024", "01.03.2024 8:30:00", "Н-1", " ",
                              "Мельница", " ", "1", "1"}));
        // Fully spent: still listed, with 0.
        QCOMPARE(lines.at(1).cells.at(3), QStringLiteral("0"));
        QCOMPARE(lines.at(1).cells.last(), QStringLiteral("2"));
        // The opening lot without a date of its own.
        QCOMPARE(lines.at(2).cells.at(3), QStringLiteral("1,5"));
        // Lot 7 has neither a receipt nor a date, so the cell shows 01.01.1990 and no time part.
        QCOMPARE(lines.at(2).cells.at(7), QStringLiteral("01.01.1990"));
        QCOMPARE(lines.at(2).cells.last(), QStringLiteral("7"));

        // A later date counts the later expense; the pieces are another master row.
        QCOMPARE(lists::stockLotDetailLines(*f.db, 1, QDate(2024, 3, 12), 1, 1).at(0).cells.at(3), QStringLiteral("3"));
        // Only lot 5 is kept in pieces. Lots in different units are not mixed in one detail list.
        QCOMPARE(lists::stockLotDetailLines(*f.db, 1, QDate(2024, 3, 10), 1, 2).size(), 1);
        // Lot 4 arrived on the 20th itself, so the date is inclusive and the list grows to lots 1,
        // 2, 4 and 7.
        QCOMPARE(lists::stockLotDetailLines(*f.db, 1, QDate(2024, 3, 20), 1, 1).size(), 4);

        // A receipt's lot whose own status was never written is still dated by its receipt.
        f.exec("UPDATE storage SET status = NULL WHERE id = 2");
        // In SQL a comparison with NULL is not true, so a plain test on the lot's status would
        // lose the receipt date here.
        QCOMPARE(lists::stockLotDetailLines(*f.db, 1, QDate(2024, 3, 10), 1, 1).at(1).cells.at(7),
                 QStringLiteral("02.03.2024 9:00:00"));
    }

    void recipeLinesInCardOrderWithNestedDishes()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Рис', 1), (2, 'Изюм', 1), (3, 'Курага', 1), "
               "(4, 'Молоко', 1)");
        // The sauce has both number and numRec, the syrup only number; the headings below show
        // both forms.
        f.exec("INSERT INTO card_recipes (id, cname, number, numRec) VALUES (1, 'Плов', '3', NULL), "
               "(2, 'Соус сладкий', '12', '5'), (3, 'Сироп', '9', NULL)");
        // Main line 12 with variants 99 and 100, then line 13; the nested sauce
        // (line 14, 50 g) holds milk and the syrup; a comment last.
        f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, "
               "comment, isCard) VALUES "
               "(100, 1, 3, 10, 10, 0, -1, 12, NULL, 0), (13, 1, 4, 20, 20, 0, 0, 0, NULL, 0), "
               "(99, 1, 2, 10, 10, 0, -1, 12, NULL, 0), (12, 1, 1, 60, 50, 0, 0, 0, NULL, 0), "
               "(14, 1, 2, 50, 45.5, 0, 0, 0, NULL, -1), (15, 1, 0, 0, 0, -1, 0, 0, 'Подавать теплым', 0), "
               "(30, 2, 4, 80, 80, 0, 0, 0, NULL, 0), (31, 2, 3, 20, 20, 0, 0, 0, NULL, -1), "
               "(32, 2, 1, 5, 5, 0, -1, 30, NULL, 0)");
        // Eight lines: four products, the sauce with its two inner lines, and the comment. The
        // rows were inserted out of order on purpose of the check, so the order seen here comes
        // from sorting.
        const QList<DetailLine> lines = lists::recipeDetailLines(*f.db, 1);
        QCOMPARE(lines.size(), 8);
        // For product and dish lines the fifth cell is the id of the product or nested card, and
        // the sixth is the id of the recipe line.
        QCOMPARE(cellsOf(lines.at(0)), QStringList({" ", "Рис", "60", "50", "1", "12"}));
        QCOMPARE(cellsOf(lines.at(1)), QStringList({"или", "Изюм", "10", "10", "2", "99"}));
        QCOMPARE(cellsOf(lines.at(2)), QStringList({"или", "Курага", "10", "10", "3", "100"}));
        QCOMPARE(cellsOf(lines.at(3)), QStringList({" ", "Молоко", "20", "20", "4", "13"}));
        QCOMPARE(cellsOf(lines.at(4)), QStringList({" ", "Соус №12 (5):", "", "45,5", "2", "14"}));
        QVERIFY(lines.at(4).kind == DetailLineKind::NestedDish && lines.at(4).bold);
        // The sauce's lines for 45.5 g, without its variant.
        QCOMPARE(cellsOf(lines.at(5)), QStringList({"   ", "      >Молоко", "36,4", "36,4", "4", ""}));
        // Inner lines are scaled by the net weight of the sauce over its own net total: 45.5 / (80
        // + 20) = 0.455, so milk is 80 * 0.455 = 36.4 and syrup 20 * 0.455 = 9.1. Counting the
        // variant's 5 would make the total 105 and give about 34.7 for milk. The line id stays
        // empty, since these lines belong to another card.
        QCOMPARE(cellsOf(lines.at(6)), QStringList({"   ", "    >Сироп №9", "", "9,1", "3", ""}));
        QVERIFY(lines.at(6).kind == DetailLineKind::NestedInnerDish);
        QCOMPARE(cellsOf(lines.at(7)), QStringList({"Комментарий", "Подавать теплым", "0", "0", "1", "15"}));

        const lists::RecipeOrderKey v99 = lists::recipeOrderKey(99, 12), v100 = lists::recipeOrderKey(100, 12);
        QVERIFY(v99 < v100);
        QVERIFY(v100 < lists::recipeOrderKey(13, 0));

        // The recipe rows are still there, but without any products the whole list is empty,
        // including the comment and the nested sauce.
        f.exec("DELETE FROM products");
        QCOMPARE(lists::recipeDetailLines(*f.db, 1).size(), 0);
    }

    // A nested dish shows its products first and the dishes inside it after
    // them, whatever their line ids.
    void nestedDishListsItsProductsBeforeItsDishes()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Мука', 1), (2, 'Молоко', 1)");
        f.exec("INSERT INTO card_recipes (id, cname, number) VALUES (1, 'Блины', '4'), (2, 'Тесто', '7'), (3, 'Опара', '8')");
        // Inside card 2 the dish has line id 5, lower than the products' 6 and 7, so sorting by
        // line id alone would put it first and fail the checks below.
        f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, "
               "isCard) VALUES (1, 1, 2, 100, 100, 0, 0, 0, -1), (5, 2, 3, 10, 10, 0, 0, 0, -1), "
               "(6, 2, 1, 60, 60, 0, 0, 0, 0), (7, 2, 2, 30, 30, 0, 0, 0, 0)");
        const QList<DetailLine> lines = lists::recipeDetailLines(*f.db, 1);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(1).cells.at(1), QStringLiteral("      >Мука"));
        QCOMPARE(lines.at(2).cells.at(1), QStringLiteral("      >Молоко"));
        QCOMPARE(lines.at(3).cells.at(1), QStringLiteral("    >Опара №8"));
    }

    void outputsGroupedByMenuType()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2), (2, 'Диета', 2)");
        // Type 4 has status 0 and must disappear together with its output; type 5 has no menu type
        // and so gets no heading.
        f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
               "(1, 'Ясли', '1-3', -1, 1), (2, 'Сад', '3-7', -1, 1), (3, 'Диета', 'Д', -1, 2), (4, 'Архив', 'А', 0, 1), "
               "(5, 'Без меню', 'Б', -1, NULL)");
        f.exec("INSERT INTO card_recipes (id, cname) VALUES (1, 'Каша')");
        f.exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
               "(1, 1, 1, 150, 50, 0), (2, 1, 2, 200, 0, 0), (3, 1, 3, 180, 20, 10), (4, 1, 4, 100, 0, 0), "
               "(5, 1, 5, 0, 0, 0)");
        const QList<DetailLine> lines = lists::outputDetailLines(*f.db, 1);
        QStringList texts;
        for (const DetailLine &l : lines)
            texts << l.cells.join(QLatin1Char('|'));
        // The type without a menu comes first, then each heading with its lines. Zero outputs at
        // the end are dropped (150, 50, 0 becomes 150/50), but when all are zero a single 0
        // remains. The last cell is the output id, empty on headings.
        QCOMPARE(texts, QStringList({"Б|0|5", "Диета||", "Д|180/20/10|3", "Основное||", "3-7|200|2", "1-3|150/50|1"}));
        QVERIFY(lines.at(1).kind == DetailLineKind::MenuType && lines.at(1).bold);
    }

    // The window's fill: marking, sorting by a detail header, focus and the
    // recipes window that closes itself after the call when there are no products.
    void fillThroughTheWindowController()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи')");
        f.exec("INSERT INTO products (id, pname, id_product_group) VALUES (1, 'Капуста', 1), (2, 'Морковь', 1)");
        f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), (2, 'Кальций', 'Ca', 0)");
        f.exec("INSERT INTO vitamin_quantity (id, id_product, id_vitamin, quantity) VALUES (1, 1, 1, 45), (2, 1, 2, 48)");
        lists::ListController list(14, f.db.get());
        list.open();
        list.setFilterIndex(0);
        QCOMPARE(list.masterModel()->rowCount(), 2);
        int focus = 0;
        // Only requests for the master list are counted, so focus moves to other targets do not
        // disturb the check for exactly one.
        connect(&list, &lists::ListController::focusRequested, this, [&](lists::FocusTarget t) {
            if (t == lists::FocusTarget::MasterList)
                ++focus;
        });
        // The row is looked up by id, so the test does not depend on the sort order of the list.
        // With two rows, 1 - cabbage is the other one.
        const int cabbage = list.masterModel()->rowOfId(1);
        list.selectMasterRow(cabbage);
        list.masterItemClicked(cabbage);
        QCOMPARE(focus, 1);
        // The reference is kept across later fills, so a fill has to renew the contents of this
        // model and not replace the object.
        const core::ListViewModel &d = *list.detailModel();
        QCOMPARE(d.rowCount(), 2);
        QCOMPARE(d.text(0, 0), QStringLiteral("Витамин C (C)"));
        QCOMPARE(d.text(1, 0), QStringLiteral("Кальций (Ca)"));
        QVERIFY(list.masterModel()->rowBold(cabbage));
        QVERIFY(!list.masterModel()->rowBold(1 - cabbage));
        // A second click on the sorted column reverses the order, and the next fill keeps it.
        list.detailColumnClicked(2);
        QCOMPARE(d.text(0, 0), QStringLiteral("Кальций (Ca)"));
        // Clicking the same master row fills the details again; the reversed order has to outlive
        // that.
        list.masterItemClicked(cabbage);
        QCOMPARE(d.text(0, 0), QStringLiteral("Кальций (Ca)"));

        // Another row: the marking moves.
        list.masterItemClicked(1 - cabbage);
        QVERIFY(!list.masterModel()->rowBold(cabbage));
        // Carrot has no vitamin rows, so the cabbage lines must be cleared even though there is
        // nothing to put in their place.
        QCOMPARE(d.rowCount(), 0);
    }

    void recipesWindowWithoutProductsCloses()
    {
        liststest::Fixture f;
        PromptScript prompts;
        // The other reference books are filled so that the missing products are the only reason
        // for the window to close.
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES (1, 'Щи', 1, 1, 1)");
        QWidget window;
        // The window owns the controller as its parent. Being declared after the fixture, it is
        // destroyed first, so the controller is gone before the fixture and its database.
        auto *list = new lists::ListController(kind::Recipes, f.db.get(), &window);
        window.show();
        list->open();
        list->setFilterIndex(0);
        QVERIFY(prompts->texts().contains(QStringLiteral("Сначала заполните справочник продуктов.")));
        QVERIFY(window.isVisible());  // not closed under the running fill
        // The close arrives through the event loop, which this macro keeps running while it waits;
        // a plain QVERIFY would check too early.
        QTRY_VERIFY(!window.isVisible());
    }

    void goToNestedDishSwitchesCategory()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые'), (2, 'Соусы')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Рис', 1)");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) VALUES "
               "(1, 'Плов', 1, 1, 1, '3'), (2, 'Соус', 2, 1, 1, '4'), (3, 'Подлива', 2, 1, 1, '5')");
        f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, "
               "isCard) VALUES (1, 1, 1, 60, 50, 0, 0, 0, 0), (2, 1, 3, 30, 30, 0, 0, 0, -1)");
        lists::ListController list(4, f.db.get());
        list.open();
        // Finds the filter position by the category id stored in the entry, as the position itself
        // is not the id. If the category is missing, it returns -1.
        const int first = [&] {
            for (int i = 0; i < list.filterEntries().size(); ++i)
                if (list.filterEntries().at(i).itemData == 1)
                    return i;
            return -1;
        }();
        list.setFilterIndex(first);
        list.selectMasterRow(list.masterModel()->rowOfId(1));
        list.masterItemClicked(list.masterModel()->rowOfId(1));
        // Rice and the nested dish; card 3 is empty, so no inner lines are added under it.
        QCOMPARE(list.detailModel()->rowCount(), 2);

        list.selectDetailRow(0);
        list.detailClicked();
        // The mode follows the clicked detail row: a product on row 0, a dish on row 1. The button
        // below acts on the row clicked last, so the dish has to be clicked before it.
        QCOMPARE(lists::IngredientOpenMode(list), int(lists::OpenProduct));
        list.selectDetailRow(1);
        list.detailClicked();
        QCOMPARE(lists::IngredientOpenMode(list), int(lists::OpenDish));
        list.toolbarButton(QStringLiteral("keyFind"));
        // Category 2 had to be chosen by the command itself, because card 3 is not listed under
        // category 1. No choice at all would read as 0 and fail.
        QCOMPARE(list.filterChoice().value_or(0), 2);
        // Category 2 also holds card 2, so this proves that the very dish was selected and not
        // just some row of the right category.
        QCOMPARE(list.masterRowId(list.currentMasterRow()), 3);
        // Card 3 has no lines, so the two lines of the former card must be gone.
        QCOMPARE(list.detailModel()->rowCount(), 0);
    }
};

QTEST_MAIN(TestListDetailLists)
#include "tst_listdetail_lists.moc"
