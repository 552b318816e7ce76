// Column layouts, the width rule, the list geometry, the toolbar per kind and
// the restore of the remembered filter choice: pure functions, no database.

#include "core/catalogue.h"
#include "lists/listfilter.h"
#include "lists/listkind.h"
#include "lists/listlayout.h"
#include "lists/listtoolbar.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using namespace lists;

namespace {

// Returns one width per column, in column order, so an index into the result is also an index into
// the layout. The tests can then check a width and its caption by the same position.
QList<int> widths(const QList<ColumnSpec> &cols, int listWidth)
{
    QList<int> out;
    for (const ColumnSpec &c : cols)
        out << columnWidth(listWidth, c.divisor, c.minWidth);
    return out;
}

// Hidden columns are included too: their captions stay in the list even where their width comes
// out as 0.
QStringList captions(const QList<ColumnSpec> &cols)
{
    QStringList out;
    for (const ColumnSpec &c : cols)
        out << c.caption;
    return out;
}

// Numbers the vitamins 1, 2, 3 in the order of the names and leaves the other inputs at their
// defaults. A test can thus vary the vitamin columns without touching currency or the meal
// settings.
LayoutInputs withVitamins(const QStringList &names)
{
    LayoutInputs in;
    int id = 1;
    for (const QString &n : names)
        in.vitamins.append(VitaminColumn{id++, n});
    return in;
}

}  // namespace

class TestListsLayout : public QObject {
    Q_OBJECT

private slots:
    // Each row gives its values in the order of the addColumn calls; widthRule() runs once per row
    // and fetches them by name.
    void widthRule_data()
    {
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("expected");
        // The share is 10000 / 25 = 400, which lies below the minimum, so 1000 wins.
        QTest::newRow("share raised to the minimum") << 10000 << 25 << 1000 << 1000;
        QTest::newRow("1666.7 rounds, then the minimum") << 10000 << 6 << 2000 << 2000;
        QTest::newRow("plain share") << 10000 << 8 << 1000 << 1250;
        QTest::newRow("666.7 rounds up") << 10000 << 15 << 500 << 667;
        // 10001 / 2 = 5000.5 goes to the even 5000, while 10003 / 2 = 5001.5 in the next row goes
        // to the even 5002. Rounding halves upwards would give 5001 in the first case.
        QTest::newRow("half rounds to even, down") << 10001 << 2 << 0 << 5000;
        QTest::newRow("half rounds to even, up") << 10003 << 2 << 0 << 5002;
        // A divisor of 0 means no share at all rather than a division: the width is then just the
        // minimum, 0 here and 300 in the next row.
        QTest::newRow("divisor 0 hides") << 10000 << 0 << 0 << 0;
        QTest::newRow("divisor 0 keeps a minimum") << 10000 << 0 << 300 << 300;
        // The share would be 2000, but the minimum equals the whole list width. Next to other
        // columns the total then exceeds the list, and the list has to scroll.
        QTest::newRow("wide minimum scrolls") << 10000 << 5 << 10000 << 10000;
    }

    void widthRule()
    {
        QFETCH(int, listWidth);
        QFETCH(int, divisor);
        QFETCH(int, minWidth);
        QFETCH(int, expected);
        QCOMPARE(columnWidth(listWidth, divisor, minWidth), expected);
    }

    void dishesWindowGeometryAndWidths()
    {
        const LayoutInputs in = withVitamins({"C", "B1"});
        const ListLayout l = buildListLayout(kind::Dishes, in);
        const ListGeometry g = listGeometry(2, 10100, 6000);
        // The master is 100 narrower than the window, 50 on each side. It ends at 400 + 2400 =
        // 2800, the detail starts 50 below that at 2850 and ends at 5950, 50 short of the window's
        // 6000.
        QCOMPARE(g.master, (Rect{50, 400, 10000, 2400}));
        QVERIFY(g.hasDetail);
        QCOMPARE(g.detail, (Rect{50, 2850, 10000, 3100}));
        // The fourth to sixth columns get 10000 / 8 = 1250. The closing 0 is a hidden column,
        // which still takes a place in the layout.
        QCOMPARE(widths(l.master, g.master.width), (QList<int>{1000, 1000, 2000, 1250, 1250, 1250, 0}));
        const QList<int> detail = widths(l.detail, g.detail.width);
        QCOMPARE(detail.at(6), 667);  // "Углеводы, г"
        // Pins the caption at index 6, so the width checked above is known to belong to this
        // column and not to a neighbour that moved there.
        QCOMPARE(l.detail.at(6).caption, QStringLiteral("Углеводы, г"));
        QCOMPARE(detail.at(10), 500);  // the vitamin columns
        QCOMPARE(detail.at(11), 500);

        // Without a detail list the master takes the window height less a fixed margin, and that
        // margin depends on the kind: 650 here, 450 in the next check.
        QCOMPARE(listGeometry(8, 10100, 6000).master.height, 6000 - 650);
        QCOMPARE(listGeometry(12, 10100, 6000).master.height, 6000 - 450);
        QVERIFY(!listGeometry(12, 10100, 6000).hasDetail);
        QCOMPARE(widths(buildListLayout(kind::DishCategories, {}).master, 10000).first(), 10000);
    }

    void vitaminColumnsFromData()
    {
        // No vitamin: the cards have 17 columns after the sort-key column, the dish detail 14.
        QCOMPARE(buildListLayout(kind::TechCards, {}).master.size(), 17);
        QCOMPARE(buildListLayout(kind::Dishes, {}).detail.size(), 14);
        QCOMPARE(captions(buildListLayout(kind::PhysiologicalNorms, {}).master),
                 (QStringList{"Тип довольствующихся", "Белки, г", "Жиры, г", "Углеводы, г", "Калорийность, ккал", "IDF"}));

        // A "/" in a short name is a character of its caption, not a column break.
        const ListLayout norms = buildListLayout(kind::PhysiologicalNorms, withVitamins({"C", "A/E", "Fe"}));
        // Six fixed columns plus one per vitamin. The vitamins go in before the closing IDF
        // column, so C, A/E and Fe take indexes 5 to 7 and IDF moves from 5 to 8.
        QCOMPARE(norms.master.size(), 9);
        QCOMPARE(norms.master.at(6).caption, QStringLiteral("A/E, мг"));
        // The field is "$" plus the short name exactly as stored, slash included. The query has to
        // offer a column of the same name, or the cell stays empty.
        QCOMPARE(norms.master.at(6).field, QStringLiteral("$A/E"));
        QCOMPARE(norms.master.at(6).divisor, 20);
        QCOMPARE(norms.master.at(6).minWidth, 150);
        QCOMPARE(norms.master.at(6).align, 2);
        QCOMPARE(norms.master.at(6).sortKind, 1);
        QCOMPARE(norms.master.last().field, QStringLiteral("IDF"));

        const ListLayout cards = buildListLayout(kind::TechCards, withVitamins({"C", "A/E", "Fe", "B1"}));
        // A card shows each vitamin twice, so four vitamins add eight columns. The first block
        // takes indexes 7 to 10, seven fixed columns follow at 11 to 17, and the percent block
        // takes 18 to 21.
        QCOMPARE(cards.master.size(), 17 + 8);
        QCOMPARE(cards.master.at(7).caption, QStringLiteral("C, мг"));
        QCOMPARE(cards.master.at(10).caption, QStringLiteral("B1, мг"));
        QCOMPARE(cards.master.at(11).caption, QStringLiteral("Вид обработки"));
        QCOMPARE(cards.master.at(18).caption, QStringLiteral("C,%"));
        QCOMPARE(cards.master.at(19).caption, QStringLiteral("A/E,%"));
        // "#" marks the field of the percent block and "$" that of the amount block, which keeps
        // the two columns of one vitamin apart.
        QCOMPARE(cards.master.at(19).field, QStringLiteral("#A/E"));
        QCOMPARE(cards.master.at(22).caption, QStringLiteral("Технология приготовления"));
        QCOMPARE(cards.master.last().field, QStringLiteral("id"));
    }

    void captionsFromData()
    {
        LayoutInputs in;
        // With no currency set the caption keeps its comma and trailing space; the currency text
        // is simply appended.
        QCOMPARE(buildListLayout(kind::Products, in).master.at(10).caption, QStringLiteral("Плановая цена, "));
        in.currency = QStringLiteral("р/с");
        QCOMPARE(buildListLayout(kind::Products, in).master.at(10).caption, QStringLiteral("Плановая цена, р/с"));
        QCOMPARE(buildListLayout(kind::Receipts, in).master.at(3).caption, QStringLiteral("Сумма, р/с"));

        in.newSanpin = 4;
        // The value 4 drops the time column from the layout altogether, instead of hiding it by
        // width, so the id moves from index 2 to index 1.
        QCOMPARE(captions(buildListLayout(kind::Meals, in).master), (QStringList{"Наименование", "id"}));
        in.newSanpin = 0;
        QCOMPARE(captions(buildListLayout(kind::Meals, in).master), (QStringList{"Наименование", "Время приема", "id"}));
        QCOMPARE(buildListLayout(kind::Meals, in).masterSortColumn, 1);  // the query's order
        QCOMPARE(buildListLayout(kind::PlannedDays, in).masterSortColumn, 3);  // the hidden id column
        QCOMPARE(buildListLayout(kind::Norms, in).master.at(2).divisor, 0);  // the norm column is hidden
        QVERIFY(buildListLayout(kind::Norms, in).singleSelect);
        // A kind without a list layout is reported through the known flag, so callers test that
        // flag before they use the columns.
        QVERIFY(!buildListLayout(kind::FryingFats, in).known);
        QVERIFY(!buildListLayout(kind::Products, in).hasDetail());
        QVERIFY(buildListLayout(kind::StockLots, in).hasDetail());
    }

    void toolbarPerKind()
    {
        // The comparison covers the order of the keys as well as their presence, so moving a
        // button in the policy fails here too.
        QCOMPARE(listKindPolicy(kind::MenuTypes).toolbar.shownKeys, (QStringList{"keyAdd", "keyEdit", "keyCopy", "keyDel", "keyFi", "keyPl", "keySepUD"}));
        // The planned days: no day copy and no clearing of the plan-menu,
        // which the plan-menu window offers.
        QCOMPARE(listKindPolicy(kind::PlannedDays).toolbar.shownKeys,
                 (QStringList{"keyAdd", "keyEdit", "keyCopy", "keyDel", "keySepImp", "keyImp", "keyFi", "keyUp", "keyDown",
                              "keySepP", "keyPl"}));
        const KindToolbar &meals = listKindPolicy(kind::Meals).toolbar;
        QVERIFY(!meals.filterFrameVisible);
        QVERIFY(meals.shows("keyUp") && meals.shows("keyDown"));
        QVERIFY(!meals.shows("keyPl"));
        const KindToolbar &norms = listKindPolicy(kind::Norms).toolbar;
        QCOMPARE(norms.frameWidth, 3000);
        QCOMPARE(norms.sepAllWidth, 3050);
        QCOMPARE(norms.tooltip("keyDelAll"), QStringLiteral("Удалить нормы полностью"));
        QCOMPARE(norms.tooltip("keyAdd"), QStringLiteral("Новая запись"));
        QCOMPARE(listKindPolicy(kind::Dishes).toolbar.printMenuKeys, (QStringList{"keyCard", "keyCalc", "HimSostav"}));
        // Products show PrintV1 and not PrintV: the two are separate keys, and shows() must match
        // the whole name.
        QVERIFY(!listKindPolicy(kind::Products).toolbar.shows("PrintV"));
        QVERIFY(listKindPolicy(kind::Products).toolbar.shows("PrintV1"));
        QVERIFY(listKindPolicy(kind::VitaminJournal).toolbar.shows("keyAvtoJ1"));
        QVERIFY(!listKindPolicy(kind::Products).toolbar.shows("keyAvtoJ1"));
        QCOMPARE(listKindPolicy(kind::Products).toolbar.windowHeight, 8500);
        QCOMPARE(listKindPolicy(kind::MenuTypes).toolbar.windowHeight, 0);
        // Counts the buttons of the whole toolbar, not those of one kind; adding or removing a
        // button means changing this number.
        QCOMPARE(toolbarButtons().size(), 43);
    }

    void restoreFilter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("expected");
        QTest::newRow("stored position") << "3" << 10 << 3;
        // Position 12 does not exist among 5 entries, so the choice is clamped to the last index,
        // 5 - 1 = 4.
        QTest::newRow("beyond the last entry") << "12" << 5 << 4;
        // A negative, empty or unreadable value falls back to the first entry, index 0.
        QTest::newRow("none stored") << "-1" << 5 << 0;
        QTest::newRow("empty") << "" << 5 << 0;
        QTest::newRow("not a number") << "abc" << 5 << 0;
        // With nothing to choose from the result is -1, no selection, whatever was stored.
        QTest::newRow("no entries") << "2" << 0 << -1;
        QTest::newRow("no entries, nothing stored") << "" << 0 << -1;
        // 2.5 lies halfway between 2 and 3 and goes to the even 2, the same rounding as in the
        // width rule.
        QTest::newRow("fraction rounds to even") << "2.5" << 5 << 2;
    }

    void restoreFilter()
    {
        QFETCH(QString, stored);
        QFETCH(int, entries);
        QFETCH(int, expected);
        QCOMPARE(restoreFilterIndex(stored, entries), expected);
    }

    void filterKinds()
    {
        QCOMPARE(filterSettingKey(kind::Products), QStringLiteral("DG12"));
        QCOMPARE(listKindPolicy(kind::Products).filter.listCode, 2);
        QCOMPARE(listKindPolicy(kind::StockLots).filter.listCode, 26);
        QCOMPARE(listKindPolicy(kind::Norms).filter.listCode, 18);
        // Having a combo and restoring the choice are separate properties: this kind has no combo,
        // yet its filter choice is restored.
        QVERIFY(!listKindPolicy(kind::RecipeCollections).filter.hasCombo);
        QVERIFY(restoresFilterChoice(kind::RecipeCollections));
        QCOMPARE(listKindPolicy(kind::Receipts).period, PeriodMode::Period);
        QCOMPARE(listKindPolicy(kind::StockLots).period, PeriodMode::StockDate);
        QCOMPARE(listKindPolicy(kind::Products).period, PeriodMode::None);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestListsLayout)
#include "tst_lists_layout.moc"
