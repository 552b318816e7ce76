// The composition of a dish at the latest receipt prices: the lines of a
// fixture dish with two consumer types, a variant, a comment, a nested dish,
// seasonal losses and two lots on the latest date; the price rule.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/widgets/windows.h"
#include "core/widgets/listview.h"
#include "costing/costingoptions.h"
#include "lists/dishcomposition.h"
#include "lists/listcontroller.h"
#include "lists/listdetailfill.h"
#include "lists/relatedrows.h"
#include "listsfixture.h"

#include <QtTest/QTest>

using lists::DetailLine;
using lists::DetailLineKind;
using lists::LineColour;

namespace {

const QDate kToday(2024, 3, 15);

// The dish "Рагу овощное" (10) for two consumer types, with its nested
// sauce (20); prices, seasonal losses and the markup of the kitchen.
void fillDish(liststest::Fixture &f)
{
    f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1), (2, 'кг', 1000)");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, protein, fat, carbohyd, calories) VALUES "
           "(1, 'Картофель', 2, 2, 0.1, 16.3, 77), (2, 'Масло сливочное', 1, 0.5, 82.5, 0.8, 748), "
           "(3, 'Морковь', 2, 1.3, 0.1, 6.9, 35), (4, 'Соль', 1, 0, 0, 0, 0)");
    f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)");
    f.exec("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (1, 1, 20)");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые блюда')");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, number, numRec, protein, fat, carbohyd, calories, cost) "
           "VALUES (10, 'Рагу овощное', 1, '7', NULL, 2, 4, 12, 95, 50), "
           "(20, 'Соус томатный', 1, '12', '5', 4, 2, 6, 60, 30)");
    f.exec("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol) VALUES (1, 10, 3.5)");
    // The dish: a product with its variant, a comment, the nested sauce and butter.
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, "
           "comment, isCard) VALUES "
           "(1, 10, 1, 150, 110, 0, 0, 0, NULL, 0), (2, 10, 3, 150, 120, 0, -1, 1, NULL, 0), "
           "(3, 10, 0, 0, 0, -1, 0, 0, 'Подавать' || char(13) || char(10) || 'горячим', 0), "
           "(4, 10, 20, 50, 50, 0, 0, 0, NULL, -1), (5, 10, 2, 5, 5, 0, 0, 0, NULL, 0), "
           "(6, 20, 4, 10, 10, 0, 0, 0, NULL, 0), (7, 20, 2, 20, 20, 0, 0, 0, NULL, 0)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети 1-3', '1-3', -1), "
           "(2, 'Дети 3-7', '3-7', -1), (3, 'Архив', 'А', 0)");
    f.exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
           "(101, 10, 1, 100, 0, 0), (102, 10, 2, 200, 50, 0), (103, 10, 3, 100, 0, 0), "
           "(201, 20, 1, 100, 0, 0), (202, 20, 2, 100, 0, 0)");
    // Potatoes: two approved lots on the latest date (150 and 120 per kg), an
    // older dearer lot, one dated tomorrow and a draft; carrots at 150 per kg;
    // butter from an opening lot without a date.
    f.exec("INSERT INTO receipt (id, rdate, status) VALUES (1, '2024-03-10', -1), (2, '2024-03-10', -1), "
           "(3, '2024-03-01', -1), (4, '2024-03-16', -1), (5, '2024-03-15', 0), (6, '2024-03-12', -1)");
    f.exec("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) VALUES "
           "(1, 10, 1, 150, 2, 0, 1, NULL), (1, 10, 2, 120, 2, 0, 1, NULL), (1, 10, 3, 200, 2, 0, 1, NULL), "
           "(1, 10, 4, 500, 2, 0, 1, NULL), (1, 10, 5, 600, 2, 0, 1, NULL), (3, 10, 6, 150, 2, 0, 1, NULL), "
           "(2, 1000, 0, 0.8, 1, -1, 1, NULL)");
    // Potatoes lose 25 % in March and 10 % in summer.
    f.exec("INSERT INTO SEZON (id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ) VALUES (1, 1, 2, 31, 2, 25), "
           "(1, 1, 5, 31, 7, 10)");
    f.exec("UPDATE INF SET Sezonnost = -1, NACEN = -1, NACEN_PR = 10");
}

lists::DishCompositionOptions options(dao::Database &db)
{
    lists::DishCompositionOptions o;
    o.today = kToday;
    o.roundingDigits = 3;
    o.vitamins = {{1, QStringLiteral("C")}};
    Q_UNUSED(db);
    return o;
}

// Cells by their numbers in the dish layout (1 product ... 10 cost, 11 the
// vitamin C, 12 planned cost, 13 id_c, 14 output id, 15 line id).
QString cell(const DetailLine &l, int c) { return l.cells.value(c - 1); }

}  // namespace

class TestListDetailComposition : public QObject {
    Q_OBJECT

private slots:
    void init() { costing::setTodayProvider([] { return kToday; }); }
    void cleanup() { costing::setTodayProvider({}); }

    void compositionLineByLine()
    {
        liststest::Fixture f;
        fillDish(f);
        const QList<DetailLine> lines = lists::dishComposition(*f.db, 10, options(*f.db));

        struct Expect {
            DetailLineKind kind;
            QStringList cells;  // cells 1 to 15
            bool bold;
            LineColour colour;
        };
        using K = DetailLineKind;
        const QString b = QStringLiteral(" ");
        const QList<Expect> expected = {
            {K::Header, {"1-3", "", "", "", "", "", "", "", b, b, "", "", "", "", ""}, true, LineColour::Red},
            // Potatoes: 150 g gross through the March loss (90 / 75), the higher of the two latest lots.
            {K::Product, {"Картофель", "кг", "180", "110", "2,2", "0,11", "17,93", "84,7", b, "27", "22", "", "1", "101", "1"},
             false, LineColour::Text},
            {K::Variant, {"   или Морковь", "кг", "150", "120", "1,56", "0,12", "8,28", "42", b, "22,5", "0", "", "3", "101", "2"},
             false, LineColour::Grey},
            {K::Comment, {"Подавать горячим", "кг", "0", "0", "-", "-", "-", "-", b, b, "-", "", "1", "101", "3"}, false,
             LineColour::Grey},
            // The sauce: 50 g at 0.8 per g of butter for 10 g, with 10 % markup.
            {K::NestedDish, {"Соус №12 (5):", "", "", "50", "2", "1", "3", "30", "8,8", b, "-", "", "20", "101", "4"}, true,
             LineColour::Text},
            {K::NestedProduct, {"              >Соль", "г", "5", "5", "0", "0", "0", "0", b, "0", "", "", "4", "201", "6"},
             false, LineColour::Text},
            {K::NestedProduct,
             {"              >Масло сливочное", "г", "10", "10", "0,05", "8,25", "0,08", "74,8", b, "8", "", "", "2", "201", "7"},
             false, LineColour::Text},
            {K::Product, {"Масло сливочное", "г", "5", "5", "0,02", "4,12", "0,04", "37,4", b, "4", "0", "", "2", "101", "5"},
             false, LineColour::Text},
            // 27 + 4 + 8 = 39 without markup, 42.9 with it.
            {K::Output, {"Выход блюда, г", "", "", "100", "2", "4", "12", "95", "42,9", "39", "3,5", "50", "", "", ""}, true,
             LineColour::Caption},
            {K::Header, {"3-7", "", "", "", "", "", "", "", b, b, "", "", "", "", ""}, true, LineColour::Red},
            {K::Product, {"Картофель", "кг", "360", "220", "4,4", "0,22", "35,86", "169,4", b, "54", "44", "", "1", "102", "1"},
             false, LineColour::Text},
            // 300 g of carrots at 150.00 per kg cost 45.
            {K::Variant, {"   или Морковь", "кг", "300", "240", "3,12", "0,24", "16,56", "84", b, "45", "0", "", "3", "102", "2"},
             false, LineColour::Grey},
            {K::Comment, {"Подавать горячим", "кг", "0", "0", "-", "-", "-", "-", b, b, "-", "", "1", "102", "3"}, false,
             LineColour::Grey},
            {K::NestedDish, {"Соус №12 (5):", "", "", "100", "4", "2", "6", "60", "17,6", b, "-", "", "20", "102", "4"}, true,
             LineColour::Text},
            {K::NestedProduct, {"              >Соль", "г", "10", "10", "0", "0", "0", "0", b, "0", "", "", "4", "202", "6"},
             false, LineColour::Text},
            {K::NestedProduct,
             {"              >Масло сливочное", "г", "20", "20", "0,1", "16,5", "0,16", "149,6", b, "16", "", "", "2", "202", "7"},
             false, LineColour::Text},
            {K::Product, {"Масло сливочное", "г", "10", "10", "0,05", "8,25", "0,08", "74,8", b, "8", "0", "", "2", "102", "5"},
             false, LineColour::Text},
            // 54 + 8 + 16 = 78 for the first weight of "200/50".
            {K::Output, {"Выход блюда, г", "", "", "200/50", "4", "8", "24", "190", "85,8", "78", "7", "100", "", "", ""}, true,
             LineColour::Caption},
        };
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const DetailLine &l = lines.at(i);
            const Expect &e = expected.at(i);
            for (int c = 1; c <= 15; ++c)
                QVERIFY2(cell(l, c) == e.cells.at(c - 1),
                         qPrintable(QStringLiteral("line %1 cell %2: '%3' instead of '%4'")
                                        .arg(i + 1)
                                        .arg(c)
                                        .arg(cell(l, c), e.cells.at(c - 1))));
            QVERIFY2(l.kind == e.kind, qPrintable(QStringLiteral("line %1 kind").arg(i + 1)));
            QCOMPARE(l.bold, e.bold);
            QVERIFY2(l.colour == e.colour, qPrintable(QStringLiteral("line %1 colour").arg(i + 1)));
        }
    }

    // The price per gram is kept as it is; only the line's cost is rounded:
    // potatoes at 32.50 per kg cost 0.0325 per gram, butter at 0.4 per kg
    // still costs something.
    void pricePerGramIsNotRounded()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("UPDATE storage SET cost = 32.5 WHERE id_product = 1 AND cost IN (150, 120)");
        f.exec("UPDATE storage SET cost = 0.0004 WHERE id_product = 2");
        const QList<DetailLine> lines = lists::dishComposition(*f.db, 10, options(*f.db));
        QCOMPARE(cell(lines.at(1), 1), QStringLiteral("Картофель"));
        QCOMPARE(cell(lines.at(1), 10), QStringLiteral("5,85"));  // 180 g (0.032 a gram gave 5,76)
        QCOMPARE(cell(lines.at(7), 1), QStringLiteral("Масло сливочное"));
        QCOMPARE(cell(lines.at(7), 10), QStringLiteral("0,002"));  // 5 g
        QCOMPARE(cell(lines.at(15), 1), QStringLiteral("              >Масло сливочное"));
        QCOMPARE(cell(lines.at(15), 10), QStringLiteral("0,01"));  // 20 g in the sauce
    }

    void dishWithoutLinesShowsTheCaptionAlone()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (30, 'Пустое', 1)");
        f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (30, 1, 0)");
        const QList<DetailLine> lines = lists::dishComposition(*f.db, 30, options(*f.db));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(cell(lines.at(0), 1), lists::kDishOutputCaption);
        QVERIFY(!lines.at(0).bold);
        QCOMPARE(lists::dishComposition(*f.db, 0, options(*f.db)).size(), 0);
    }

    void outputWeightsAllZeroGiveNoCost()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("UPDATE output SET output1 = 0, output2 = 0, output3 = 0 WHERE id = 101");
        const QList<DetailLine> lines = lists::dishComposition(*f.db, 10, options(*f.db));
        const DetailLine &out = lines.at(8);
        QCOMPARE(cell(out, 1), lists::kDishOutputCaption);
        QCOMPARE(cell(out, 4), QString());
        QCOMPARE(cell(out, 9), QStringLiteral("0"));
        QCOMPARE(cell(out, 10), QStringLiteral("0"));
    }

    void nestedVariantDishIsNotExpanded()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("UPDATE recipes SET isVariant = -1, id_MainCard = 1 WHERE id = 4");
        f.exec("UPDATE card_recipes SET cname = 'Соус' WHERE id = 20");
        const QList<DetailLine> lines = lists::dishComposition(*f.db, 10, options(*f.db));
        // Per consumer type: header, potatoes, both variants (by line id), the
        // comment, butter, output.
        QCOMPARE(lines.size(), 14);
        const DetailLine &v = lines.at(3);
        QVERIFY(v.kind == DetailLineKind::VariantDish);
        QCOMPARE(cell(v, 1), QStringLiteral("   или Соус №12 (5)"));
        QCOMPARE(cell(v, 9), QStringLiteral(" "));
        QVERIFY(v.bold);
        QVERIFY(v.colour == LineColour::Grey);
    }

    // The sauce has no output for the second consumer type: under that type
    // it is listed and costed, but its own lines are not shown.
    void nestedDishWithoutOutputForTheTypeIsNotExpanded()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("DELETE FROM output WHERE id = 202");
        const QList<DetailLine> lines = lists::dishComposition(*f.db, 10, options(*f.db));
        QCOMPARE(lines.size(), 16);
        QVERIFY(lines.at(5).kind == DetailLineKind::NestedProduct);
        const DetailLine &sauce = lines.at(13);
        QVERIFY(sauce.kind == DetailLineKind::NestedDish);
        QCOMPARE(cell(sauce, 9), QStringLiteral("17,6"));
        QVERIFY(lines.at(14).kind == DetailLineKind::Product);
        QCOMPARE(cell(lines.at(14), 1), QStringLiteral("Масло сливочное"));
    }

    void latestReceiptPrice_data()
    {
        QTest::addColumn<QString>("lots");  // rdate:status:cost;...
        QTest::addColumn<double>("koef");
        QTest::addColumn<QVariant>("price");
        QTest::newRow("two lots on the latest date: the higher") << "2024-03-10:-1:0.12;2024-03-10:-1:0.15" << 1.0
                                                                 << QVariant(0.15);
        QTest::newRow("older dearer lot ignored") << "2024-03-01:-1:0.9;2024-03-10:-1:0.12" << 1.0 << QVariant(0.12);
        QTest::newRow("a lot dated today counts") << "2024-03-10:-1:0.12;2024-03-15:-1:0.2" << 1.0 << QVariant(0.2);
        QTest::newRow("a lot dated tomorrow ignored") << "2024-03-10:-1:0.12;2024-03-16:-1:0.2" << 1.0 << QVariant(0.12);
        QTest::newRow("a draft receipt never counts") << "2024-03-10:-1:0.12;2024-03-14:0:0.2" << 1.0 << QVariant(0.12);
        QTest::newRow("kilograms: 150.00 per kg") << "2024-03-10:-1:150" << 1000.0 << QVariant(0.15);
        QTest::newRow("not rounded") << "2024-03-10:-1:32.5" << 1000.0 << QVariant(0.0325);
        QTest::newRow("no lot: no price") << "" << 1.0 << QVariant();
    }

    void latestReceiptPrice()
    {
        QFETCH(QString, lots);
        QFETCH(double, koef);
        QFETCH(QVariant, price);
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'u', ?)", {koef});
        f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Продукт', 1)");
        int id = 0;
        for (const QString &lot : lots.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList p = lot.split(QLatin1Char(':'));
            ++id;
            f.exec("INSERT INTO receipt (id, rdate, status) VALUES (?, ?, ?)", {id, p.at(0), p.at(1).toInt()});
            f.exec("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) "
                   "VALUES (1, 1, ?, ?, 1, 0, 1)",
                   {id, p.at(2).toDouble()});
        }
        const std::optional<double> got = lists::latestReceiptPrice(*f.db, 1, kToday);
        QCOMPARE(got.has_value(), price.isValid());
        if (got)
            QCOMPARE(*got, price.toDouble());
        if (koef == 1000.0 && price.toDouble() == 0.15)
            QCOMPARE(dao::roundHalfEven(*got * 300, 3), 45.0);  // 300 g of it
    }

    // Through the dishes window: the selected dish's composition, the marked
    // master row and what keyFind would open for a chosen line.
    void dishesWindowShowsTheCompositionAndClassifiesLines()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, number) VALUES (11, 'Каша', 1, '8')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Тушение')");
        f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        f.exec("UPDATE card_recipes SET id_type_culinary = 1, id_receptur = 1");
        lists::ListController list(2, f.db.get());
        list.open(kToday);
        list.setFilterIndex(0);
        const core::ListViewModel &master = *list.masterModel();
        const int dishRow = master.rowOfId(10);
        QVERIFY(dishRow >= 0);
        list.selectMasterRow(dishRow);
        list.masterItemClicked(dishRow);

        const core::ListViewModel &detail = *list.detailModel();
        QCOMPARE(detail.rowCount(), 18);
        QCOMPARE(detail.text(0, 0), QStringLiteral("1-3"));
        QVERIFY(lists::detailLineKind(detail, 0) == DetailLineKind::Header);
        QCOMPARE(detail.rowColor(0), QColor(255, 0, 0));
        for (int r = 0; r < master.rowCount(); ++r) {
            QCOMPARE(master.rowBold(r), r == dishRow);
            QCOMPARE(master.rowColor(r) == QColor(255, 0, 0), r == dishRow);
        }

        struct Case {
            int row;
            int mode;
            int id;
        };
        // Header, product, variant, comment, nested dish, its product, output.
        for (const Case &c : {Case{0, lists::OpenNothing, 0}, Case{1, lists::OpenProduct, 1}, Case{2, lists::OpenProduct, 3},
                              Case{3, lists::OpenNothing, 1}, Case{4, lists::OpenDish, 20}, Case{6, lists::OpenProduct, 2},
                              Case{8, lists::OpenNothing, 0}}) {
            list.selectDetailRow(c.row);
            list.detailClicked();
            QCOMPARE(lists::IngredientOpenMode(list), c.mode);
            QCOMPARE(lists::ingredientIdOfLine(list, c.row), c.id);
        }

        // The detail list of the dishes window keeps its order on a header click.
        const QString first = detail.text(1, 0);
        list.detailColumnClicked(2);
        QCOMPARE(detail.text(1, 0), first);
    }

    // Two "Блюда" windows each keep what their own chosen line opens: window
    // A on a product line, then window B on the nested dish's line; keyFind
    // in A opens the product's card with the product, not a technological
    // card with the product's id.
    void twoDishesWindowsOpenEachTheirOwnLine()
    {
        liststest::Fixture f;
        fillDish(f);
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Тушение')");
        f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        f.exec("UPDATE card_recipes SET id_type_culinary = 1, id_receptur = 1");
        QList<QPair<int, int>> opened;  // the editor kind and the card or product it was asked for
        for (const int editor : {int(core::kind::CardEditor), int(core::kind::ProductEditor)})
            core::registerWindowFactory(editor, [&opened](const core::WindowRequest &r) -> QWidget * {
                opened.append({r.kind, r.kind == core::kind::CardEditor ? r.context.cardId : r.context.productId});
                return nullptr;
            });
        auto standOnLine = [&f](lists::ListController &list, int line) {
            list.open(kToday);
            list.setFilterIndex(0);
            list.selectMasterRow(list.masterModel()->rowOfId(10));
            list.masterItemClicked(list.currentMasterRow());
            list.selectDetailRow(line);
            list.detailClicked();
        };
        lists::ListController a(2, f.db.get());
        lists::ListController b(2, f.db.get());
        standOnLine(a, 1);  // Картофель
        standOnLine(b, 4);  // the nested sauce
        QCOMPARE(lists::IngredientOpenMode(a), int(lists::OpenProduct));
        QCOMPARE(lists::IngredientOpenMode(b), int(lists::OpenDish));
        a.toolbarButton(QStringLiteral("keyFind"));
        b.toolbarButton(QStringLiteral("keyFind"));
        core::unregisterWindowFactories();
        QCOMPARE(opened, (QList<QPair<int, int>>{{core::kind::ProductEditor, 1}, {core::kind::CardEditor, 20}}));
    }
};

QTEST_MAIN(TestListDetailComposition)
#include "tst_listdetail_composition.moc"
