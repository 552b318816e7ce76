// The quantity grid of the menu-requirement window: cell texts by quantity
// mode, totals read back from the cells, lines of one product adding up,
// whole-unit rounding, and the merging of equal neighbours.
#include "requirement/requirementfixture.h"
#include "requirement/requirementgrid.h"

#include <QtTest/QTest>

using namespace reqtest;
using requirement::GridRequest;
using requirement::QuantityMode;
using requirement::RequirementGrid;

Q_DECLARE_METATYPE(requirement::QuantityMode)

namespace {

// An empty working copy of day menu 1; returns its IDM1.
int workCopy(dao::Database &db)
{
    db.execute("INSERT INTO MENUTR1 (nk, status) VALUES (1, 0)");
    const int id = int(db.lastInsertId());
    db.execute("INSERT INTO MENUTM1 (IDM1, ID_day_menu, IDSkl) VALUES (?, 1, 0)", {id});
    return id;
}

void workLine(dao::Database &db, int work, int product, int type, int card, double kol, double kolN, double kolv,
              double kolNv, int eating = 1)
{
    db.execute("INSERT INTO MENUTR_POINT1 (IDM1, id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, kolNv, "
               "ost, output) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 100)",
               {work, product, type, eating, card, kol, kolN, kolv, kolNv});
}

// The kitchen with a second dish (porridge, No. 5) at the same meal and
// eggs counted in whole pieces.
void twoDishes(dao::Database &db)
{
    kitchen(db);
    dayMenu(db, 1, "2024-03-10", 10, 0);
    card(db, 2, "Каша");
    db.execute("UPDATE card_recipes SET number = '5' WHERE id = 2");
    unit(db, 3, "шт", 50);
    product(db, 2, "Яйцо", 3);
    db.execute("UPDATE products SET rule_okr = 1 WHERE id = 2");
}

GridRequest request(int work, QuantityMode mode)
{
    GridRequest r;
    r.workId = work;
    r.grouping = 2;
    r.mode = mode;
    return r;
}

bool hasSpan(const RequirementGrid &g, int row, int column, int rows, int columns)
{
    return g.spans().contains(RequirementGrid::Span{row, column, rows, columns});
}

}  // namespace

class TestRequirementGrid : public QObject {
    Q_OBJECT

private slots:
    // Two dishes with 120 g gross / 100 g net of flour each: the cells by
    // quantity mode, the column totals, and the row totals adding the gross
    // and net parts separately.
    void allConsumersByMode_data()
    {
        QTest::addColumn<QuantityMode>("mode");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("rowTotal");
        QTest::addColumn<QString>("unitTotal");
        QTest::newRow("gross") << QuantityMode::Gross << "120" << "1,2" << "240" << "2,4";
        QTest::newRow("net") << QuantityMode::Net << "100" << "1" << "200" << "2";
        QTest::newRow("both") << QuantityMode::Both << "120/100" << "1,2/1" << "240/200" << "2,4/2";
    }
    void allConsumersByMode()
    {
        QFETCH(QuantityMode, mode);
        QFETCH(QString, cell);
        QFETCH(QString, units);
        QFETCH(QString, rowTotal);
        QFETCH(QString, unitTotal);
        auto db = makeDatabase();
        twoDishes(*db);
        const int work = workCopy(*db);
        workLine(*db, work, 1, 1, 1, 120, 100, 1.2, 1);
        workLine(*db, work, 1, 1, 2, 120, 100, 1.2, 1);

        const RequirementGrid g = requirement::buildGridAllConsumers(*db, request(work, mode));
        QCOMPARE(g.rows(), 7);     // header rows, one product pair, two totals rows
        QCOMPARE(g.columns(), 7);  // caption, two dish pairs, spacer, total
        QCOMPARE(g.text(1, 1), QStringLiteral("Обед"));
        QCOMPARE(g.text(2, 2), QStringLiteral("Блины"));
        QCOMPARE(g.text(2, 4), QStringLiteral("Каша №5"));
        QCOMPARE(g.cardOfColumn(2), 1);
        QCOMPARE(g.cardOfColumn(4), 2);
        QCOMPARE(g.cardOfColumn(3), 0);
        QCOMPARE(g.text(3, 0), QStringLiteral("Мука"));
        QCOMPARE(g.text(3, 2), cell);
        QCOMPARE(g.text(4, 4), units);
        QVERIFY(g.cell(4, 4).large);
        QCOMPARE(g.text(5, 2), cell);       // the dish's column total
        QCOMPARE(g.text(3, 6), rowTotal);   // the product across the dishes
        QCOMPARE(g.text(4, 6), unitTotal);
        QCOMPARE(g.text(5, 6), rowTotal);   // the grand totals
        QCOMPARE(g.text(6, 6), unitTotal);
        QVERIFY(g.cell(5, 6).bold);
        QCOMPARE(g.text(1, 6), QStringLiteral("Итого"));
        QCOMPARE(g.text(5, 0), QStringLiteral("Итого"));
    }

    // Merging: the meal over both dishes, the product name over its two
    // rows, the "Итого" captions, the blank corner; equal quantities of
    // neighbouring dishes stay apart and the totals rows never merge.
    void mergesEqualNeighbours()
    {
        auto db = makeDatabase();
        twoDishes(*db);
        const int work = workCopy(*db);
        workLine(*db, work, 1, 1, 1, 120, 100, 1.2, 1);
        workLine(*db, work, 1, 1, 2, 120, 100, 1.2, 1);
        RequirementGrid g = requirement::buildGridAllConsumers(*db, request(work, QuantityMode::Gross));
        requirement::layoutGrid(g, 0);

        QVERIFY(hasSpan(g, 1, 1, 1, 4));  // "Обед" over both dish pairs
        QVERIFY(hasSpan(g, 3, 0, 2, 1));  // "Мука" over grams and units
        QVERIFY(hasSpan(g, 5, 0, 2, 1));  // "Итого" of the totals rows
        QVERIFY(hasSpan(g, 1, 6, 2, 1));  // "Итого" over the total column's header
        QVERIFY(hasSpan(g, 1, 0, 2, 1));  // the blank corner
        for (const auto &s : g.spans()) {
            QVERIFY2(s.row != 3 || s.columnSpan == 1, "equal quantities of two dishes merged");
            QVERIFY2(s.row < 5 || s.column == 0, "a totals row merged");
        }
        // Spacers are hidden, the quantity and total columns shown.
        QCOMPARE(g.columnWidth(1), 0);
        QCOMPARE(g.columnWidth(2), 1300);
        QCOMPARE(g.columnWidth(5), 0);
        QCOMPARE(g.columnWidth(6), 1300);
        QCOMPARE(g.columnWidth(0), 900);
        QCOMPARE(g.rowHeight(0), 5);
    }

    // Two lines of one product in one cell add up in every view (the one-type
    // and by-type views read the lines one by one).
    void linesOfOneProductAddUp()
    {
        auto db = makeDatabase();
        twoDishes(*db);
        const int work = workCopy(*db);
        workLine(*db, work, 1, 1, 1, 100, 80, 1, 0.8);
        workLine(*db, work, 1, 1, 1, 50, 40, 0.5, 0.4);
        GridRequest r = request(work, QuantityMode::Both);
        r.productName = QStringLiteral("Мука");
        r.consumerTypeId = 1;
        r.consumerTypeName = QStringLiteral("А ");

        const RequirementGrid all = requirement::buildGridAllConsumers(*db, r);
        QCOMPARE(all.text(3, 2), QStringLiteral("150/120"));
        const RequirementGrid one = requirement::buildGridOneConsumerType(*db, r);
        QCOMPARE(one.rows(), 8);
        QCOMPARE(one.text(3, 0), QStringLiteral("А"));
        QCOMPARE(one.text(3, 2), QStringLiteral("150/120"));
        QCOMPARE(one.text(5, 2), QStringLiteral("1,5/1,2"));
        QCOMPARE(one.text(7, 4), QStringLiteral("1,5/1,2"));  // grand total of the units
        QCOMPARE(one.rowHeight(4), 0);
        const RequirementGrid byType = requirement::buildGridByConsumerType(*db, r);
        QCOMPARE(byType.text(3, 2), QStringLiteral("150/120"));
        QCOMPARE(byType.text(5, 2), QStringLiteral("1,5/1,2"));
    }

    // A dish at two meals: grouped by meals, a column a meal with that meal's
    // lines only; grouped by dish categories, one column adding both, in
    // every view.
    void dishAtTwoMeals_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("view");  // 0 every consumer, 1 one type, 2 by type
        QTest::addColumn<QStringList>("cells");  // row 3 of the dish columns
        for (int view = 0; view <= 2; ++view) {
            QTest::addRow("by meals, view %d", view) << 2 << view << QStringList{"100", "60"};
            QTest::addRow("by categories, view %d", view) << 1 << view << QStringList{"160"};
        }
    }
    void dishAtTwoMeals()
    {
        QFETCH(int, grouping);
        QFETCH(int, view);
        QFETCH(QStringList, cells);
        auto db = makeDatabase();
        twoDishes(*db);
        db->execute("INSERT INTO eating (id, ename) VALUES (2, 'Полдник')");
        db->execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка')");
        const int work = workCopy(*db);
        workLine(*db, work, 1, 1, 1, 100, 80, 1, 0.8, 1);
        workLine(*db, work, 1, 1, 1, 60, 50, 0.6, 0.5, 2);
        workLine(*db, work, 1, 2, 1, 30, 20, 0.3, 0.2, 1);  // another type: in no cell of type "А"'s rows
        GridRequest r = request(work, QuantityMode::Gross);
        r.grouping = grouping;
        r.productName = QStringLiteral("Мука");
        r.consumerTypeId = 1;
        r.consumerTypeName = QStringLiteral("А");
        const RequirementGrid g = view == 0   ? requirement::buildGridAllConsumers(*db, r)
                                  : view == 1 ? requirement::buildGridOneConsumerType(*db, r)
                                              : requirement::buildGridByConsumerType(*db, r);
        QCOMPARE(g.columns(), 3 + 2 * int(cells.size()));
        for (int i = 0; i < cells.size(); ++i) {
            QCOMPARE(g.text(2, 2 + 2 * i), QStringLiteral("Блины"));
            // every consumer adds type "Б"'s 30 g to the lunch
            QCOMPARE(g.text(3, 2 + 2 * i),
                     view == 0 && i == 0 ? QString::number(cells[i].toInt() + 30) : cells[i]);
        }
    }

    // A product counted in whole units shows each dish's sum rounded up; a
    // missing net half counts 0 in the totals.
    void wholeUnitsAndMissingParts()
    {
        auto db = makeDatabase();
        twoDishes(*db);
        const int work = workCopy(*db);
        workLine(*db, work, 2, 1, 1, 112.5, 100, 2.25, 2);
        workLine(*db, work, 2, 1, 2, 100, 100, 2, 2);
        db->execute("UPDATE MENUTR_POINT1 SET kolNv = NULL WHERE id_card = 2");
        const RequirementGrid g = requirement::buildGridAllConsumers(*db, request(work, QuantityMode::Both));
        QCOMPARE(g.text(4, 2), QStringLiteral("3/2"));
        QCOMPARE(g.text(4, 4), QStringLiteral("2/"));
        QCOMPARE(g.text(4, 6), QStringLiteral("5/2"));
    }

    // The by-type view: a block of rows a consumer type; without "Показать
    // все блюда" only the dishes holding the product get columns.
    void byConsumerType_data()
    {
        QTest::addColumn<bool>("allDishes");
        QTest::addColumn<int>("columns");
        QTest::newRow("all dishes") << true << 7;
        QTest::newRow("dishes with the product") << false << 5;
    }
    void byConsumerType()
    {
        QFETCH(bool, allDishes);
        QFETCH(int, columns);
        auto db = makeDatabase();
        twoDishes(*db);
        const int work = workCopy(*db);
        workLine(*db, work, 1, 1, 1, 100, 80, 1, 0.8);
        workLine(*db, work, 1, 2, 1, 100, 80, 2, 1.6);
        workLine(*db, work, 2, 1, 2, 50, 50, 1, 1);
        GridRequest r = request(work, QuantityMode::Gross);
        r.productName = QStringLiteral("Мука");
        r.allDishes = allDishes;
        const RequirementGrid g = requirement::buildGridByConsumerType(*db, r);
        QCOMPARE(g.rows(), 13);  // 4 rows a type and 5 more
        QCOMPARE(g.columns(), columns);
        QCOMPARE(g.text(3, 0), QStringLiteral("А"));
        QCOMPARE(g.text(7, 0), QStringLiteral("Б"));
        QCOMPARE(g.text(5, 2), QStringLiteral("1"));
        QCOMPARE(g.text(9, 2), QStringLiteral("2"));
        QCOMPARE(g.text(12, 2), QStringLiteral("3"));            // units of both types
        QCOMPARE(g.text(12, columns - 1), QStringLiteral("3"));  // grand total
        QCOMPARE(g.text(11, columns - 1), QStringLiteral("200"));
        QCOMPARE(g.rowHeight(4), 0);
        QCOMPARE(g.rowHeight(6), 0);
        QVERIFY(hasSpan(g, 3, 0, 3, 1));  // the type's name over its rows
    }

    void emptyWorkingCopy()
    {
        auto db = makeDatabase();
        twoDishes(*db);
        const int work = workCopy(*db);
        const RequirementGrid g = requirement::buildGridAllConsumers(*db, request(work, QuantityMode::Both));
        QCOMPARE(g.rows(), 5);
        QCOMPARE(g.columns(), 3);
        QCOMPARE(g.text(3, 0), QStringLiteral("Итого"));
        QCOMPARE(g.text(3, 2), QStringLiteral("0/0"));
        QCOMPARE(g.text(4, 2), QStringLiteral("0/0"));
        QCOMPARE(g.text(1, 2), QStringLiteral("Итого"));
    }

    void extraColumnWidth()
    {
        QCOMPARE(requirement::extraColumnWidth(14999), 0.0);
        QCOMPARE(requirement::extraColumnWidth(16000), 425.0);
    }
};

QTEST_GUILESS_MAIN(TestRequirementGrid)
#include "tst_requirement_grid.moc"
