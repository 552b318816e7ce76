// Form OKUD 0504202 of the printed menu-requirement, printed through the
// print frame and read back from the saved workbook: the heading, the
// children's consumer types with their totals and the staff count, the dish
// columns of children and staff, the expense pairs with their formulas (all
// staff types in one pair), quantities by the portion setting, two lines of
// one product, the heading repeated by "Dub", and the signature block.
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "requirement/printfixture.h"
#include "requirement/requirementprint.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

using namespace reqtest;
using requirement::PrintForm;
using requirement::PrintJob;

namespace {

const QString Names[] = {"А", "Б", "В", "Г", "Д", "Е"};

// Day menu 1 of 10.03.2024 (number "15"): pancakes at lunch for `children`
// children's consumer types, then `staff` staff types, type t with 10·t
// consumers and a planned cost of 50 a person; `products` products in the
// pancakes (flour, then "Продукт 2"... of 10 g in grams); opening flour at 10
// a kilogram; the kitchen's INF row; with `again` a second line of the
// pancakes for that many children of type 1. Returns the saved menu-requirement.
int okudDay(dao::Database &db, int children, int staff, int products = 1, int grouping = 2, int again = 0)
{
    kitchen(db);
    const int types = children + staff;
    for (int t = 3; t <= types; ++t) {
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (?, ?, -1, 1)", {t, Names[t - 1]});
        output(db, 1, t, 100);
    }
    db.execute("UPDATE type_eating SET Pes = -1 WHERE id > ?", {children});
    for (int p = 2; p <= products; ++p) {
        product(db, p, QStringLiteral("Продукт %1").arg(p), 1);
        line(db, 1, p, 10, 10);
    }
    if (grouping == 1) {
        db.execute("UPDATE type_menu SET status = 1");
        db.execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка')");
    }
    dayMenu(db, 1, "2024-03-10", 10, types >= 2 ? 20 : 0, "15");
    const int point = db.scalar("SELECT id FROM day_menu_point WHERE id_day_menu = 1").toInt();
    for (int t = 3; t <= types; ++t)
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                   {point, t, 10 * t});
    if (again) {
        db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (1, 1, 1)");
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, 1, ?)",
                   {db.lastInsertId(), again});
    }
    for (int t = 1; t <= types; ++t)
        db.execute("INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (?, '2024-01-01', 50)", {t});
    openingLot(db, 1, "2024-01-01", 10, 2);
    db.execute("UPDATE products SET schif = '007' WHERE id = 1");
    db.execute("INSERT INTO INF (IDLU, Naim, struktur, okpo, INN, FamDir, ImDir, OtchDir, FamMat, ImMat, OtchMat, FamB, "
               "ImB, OtchB, FamP, ImP, OtchP, FamK, ImK) VALUES (1, ?, 'Пищеблок', '00123', '456', 'Петров', 'пётр', "
               "'петрович', 'Смирнова', 'Анна', NULL, 'Иванов', 'Иван', 'Иванович', 'Сидоров', 'Семён', NULL, "
               "'Козлов', NULL)",
               {QStringLiteral("Школа\r\n№1")});
    return savedRequirement(db, 1, grouping);
}

// A second saved line of flour for the consumer type in the pancakes at lunch.
void secondFlourLine(dao::Database &db, int requirementId, int type, const QVariant &meal = 1)
{
    db.execute("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, kolNv, "
               "output) VALUES (?, 1, ?, ?, 1, 25, 20, 0.25, 0.2, 100)",
               {requirementId, type, meal});
}

// Prints the form through the frame, from a template that keeps every cell
// where the form writes it (tst_requirement_print::printedAcrossPages prints
// the default page), and reads the saved workbook back.
std::optional<wb::Workbook> printed(dao::Database &db, const PrintJob &job,
                                    const core::ProgramOptions &options = warehouseOptions(),
                                    QString *fileName = nullptr)
{
    writeTemplateAsWritten(PrintForm::Okud0504202);
    return printedForm(db, PrintForm::Okud0504202, job, options, fileName);
}

// Positions on the finished sheet, whose working rows under the dish
// headings and whose first column are gone: `children` children's consumer
// types, `dishes` dish columns, products without heading copies.
struct Layout {
    int children = 1;
    int dishes = 1;
    int r() const { return 10 + children; }                        // the dish headings are r+1..r+7
    int dish(int i) const { return 8 + i; }                        // the i-th dish column
    int pair(int k) const { return 8 + dishes + 2 * k; }  // k == children: the staff pair
    int product(int i) const { return r() + 8 + 2 * i; }           // the upper row of the i-th product
};

}  // namespace

class TestRequirementOkud0504202 : public QObject {
    Q_OBJECT

private slots:
    // The fixture's template database is made once, in a program folder of its own.
    void initTestCase() { QVERIFY(makeDatabase()); }

    // The heading from the day menu and the kitchen's row, the file name of
    // the form, and the signature block right under the last product.
    void headingAndSignatures()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, 1, 1);
        QString fileName;
        const auto book = printed(*db, jobFor(saved), warehouseOptions(), &fileName);
        QVERIFY(book);
        QCOMPARE(fileName, QStringLiteral("Меню-требование (ОКУД 0504202) на 10.03.2024.xlsx"));
        const wb::Sheet &sh = book->sheet(0);
        QCOMPARE(sh.name(), QStringLiteral("Лист1"));
        QCOMPARE(sh.text(1, 28), QStringLiteral("15"));
        QCOMPARE(sh.text(2, 9), QStringLiteral("Петров П.П."));
        QCOMPARE(sh.text(5, 20), QStringLiteral("10.03.2024"));
        QCOMPARE(sh.text(6, 31), QStringLiteral("10.03.2024"));
        QCOMPARE(sh.text(6, 21), QStringLiteral("Школа №1"));  // one line, and not taken by the unit
        QCOMPARE(sh.text(7, 23), QStringLiteral("456"));
        QCOMPARE(sh.text(7, 31), QStringLiteral("00123"));
        QCOMPARE(sh.text(8, 23), QStringLiteral("Пищеблок"));
        QCOMPARE(sh.text(9, 24), QStringLiteral("Смирнова А."));
        QCOMPARE(sh.text(5, 31), QStringLiteral("0504202"));

        const Layout at{1, 2};
        QCOMPARE(sh.text(at.product(0), 2), QStringLiteral("Мука"));
        QCOMPARE(sh.text(at.product(0), 6), QStringLiteral("007"));
        QCOMPARE(sh.text(at.product(0), 7), QStringLiteral("кг"));
        const int sign = at.product(0) + 2;
        QCOMPARE(sh.text(sign, 2), QStringLiteral("Бухгалтер"));
        QCOMPARE(sh.text(sign, 9), QStringLiteral("Иванов И.И."));
        QCOMPARE(sh.text(sign, 22), QStringLiteral("Сидоров С."));
        QCOMPARE(sh.text(sign + 3, 22), QStringLiteral("Козлов "));

        // A print that fails half-way says so and leaves no file.
        const QDir documents(programfolder::subfolder(QStringLiteral("Документы")));
        const int files = int(documents.entryList(QDir::Files).size());
        db->execute("DROP TABLE PLSTOIM");
        QVERIFY(!printed(*db, jobFor(saved)));
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Не удалось сформировать печатную форму меню-требования: ")));
        QCOMPARE(int(documents.entryList(QDir::Files).size()), files);
    }

    // Children's consumer types as rows (rows inserted from the third on),
    // the totals row with its formulas and the staff count of every staff
    // type; dish columns for children and staff; one expense pair a child
    // type and one pair summing every staff type (zeros without staff dishes).
    void blocksAndTotals_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("staff");
        QTest::addColumn<int>("staffCount");
        QTest::newRow("1 child, 1 staff type") << 1 << 1 << 20;
        QTest::newRow("2 children, 2 staff types") << 2 << 2 << 70;
        QTest::newRow("1 child, 3 staff types") << 1 << 3 << 90;
        QTest::newRow("4 children, no staff") << 4 << 0 << 0;
        QTest::newRow("no children, 2 staff types") << 0 << 2 << 30;
    }
    void blocksAndTotals()
    {
        QFETCH(int, children);
        QFETCH(int, staff);
        QFETCH(int, staffCount);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, children, staff);
        const auto book = printed(*db, jobFor(saved));
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);

        // Consumer types from row 9: name, planned cost a person, consumers,
        // planned cost in all and the cost a person at the flour's price
        // (100 g at 10 a kilogram).
        int consumers = 0;
        for (int t = 0; t < children; ++t) {
            QCOMPARE(sh.text(9 + t, 2), Names[t]);
            QCOMPARE(sh.value(9 + t, 7).toDouble(), 50.0);
            QCOMPARE(sh.value(9 + t, 9).toInt(), 10 * (t + 1));
            QCOMPARE(result(sh, 9 + t, 12), 500.0 * (t + 1));
            QCOMPARE(sh.value(9 + t, 14).toDouble(), 1.0);
            // money in roubles and kopecks
            for (int c : {7, 12, 14})
                QCOMPARE(sh.style(9 + t, c).numberFormat, QStringLiteral("0.00"));
            consumers += 10 * (t + 1);
        }
        const int totals = 9 + children;
        QCOMPARE(sh.text(totals, 2), QStringLiteral("Всего"));
        if (children > 0) {
            QCOMPARE(result(sh, totals, 9), double(consumers));
            QCOMPARE(result(sh, totals, 12), 50.0 * consumers);
            QCOMPARE(result(sh, totals, 14), 1.0 * children);
            QCOMPARE(sh.style(totals, 12).numberFormat, QStringLiteral("0.00"));
            QCOMPARE(sh.style(totals, 14).numberFormat, QStringLiteral("0.00"));
        } else {
            QVERIFY(sh.formula(totals, 9).isEmpty());
        }
        QCOMPARE(sh.value(totals, 16).toInt(), staffCount);

        // The dish columns, numbered on from the template's 3.
        const Layout at{children, children + staff};
        const int r = at.r();
        // The template's captions stand beside the rows they name.
        QCOMPARE(sh.text(r + 6, 2), QStringLiteral("Количество довольствующихся"));
        QCOMPARE(sh.text(r + 2, at.dish(0)), children > 0 ? QStringLiteral("Обед") : QStringLiteral("Для обслуживающего персонала"));
        QCOMPARE(sh.style(r + 2, at.dish(0)).hAlign, wb::HAlign::Center);  // the last heading too
        for (int i = 0; i < children + staff; ++i) {
            QCOMPARE(sh.text(r + 4, at.dish(i)), QStringLiteral("Блины"));
            QCOMPARE(sh.value(r + 5, at.dish(i)).toInt(), 4 + i);
            QCOMPARE(sh.value(r + 6, at.dish(i)).toInt(), 10 * (i + 1));
            QCOMPARE(sh.value(r + 7, at.dish(i)).toInt(), 100);
            if (i < children)
                QCOMPARE(sh.text(r + 3, at.dish(i)), Names[i]);
        }
        if (staff > 0)
            QCOMPARE(sh.text(r + 2, at.dish(children)), QStringLiteral("Для обслуживающего персонала"));

        // The expense pairs: 80 g net a portion, 0.8 kg for ten consumers.
        const int row = at.product(0);
        QCOMPARE(sh.text(r + 1, at.pair(0)), QStringLiteral("Расход продуктов питания (количество)"));
        for (int k = 0; k < children; ++k) {
            QCOMPARE(sh.text(r + 4, at.pair(k)), Names[k]);
            QCOMPARE(sh.value(r + 5, at.pair(k)).toInt(), 4 + children + staff + k);
            QCOMPARE(result(sh, row, at.pair(k)), 80.0);
            QCOMPARE(result(sh, row + 1, at.pair(k)), 0.8 * (k + 1));
        }
        const int staffPair = at.pair(children);
        QCOMPARE(sh.text(r + 4, staffPair), QStringLiteral("на персонал"));
        if (staff == 0) {
            QCOMPARE(sh.value(row, staffPair).toDouble(), 0.0);
            QCOMPARE(sh.value(row + 1, staffPair).toDouble(), 0.0);
        } else {
            double all = 0;
            for (int t = children + 1; t <= children + staff; ++t)
                all += 0.8 * t;
            QCOMPARE(result(sh, row, staffPair), 80.0 * staff);
            QCOMPARE(result(sh, row + 1, staffPair), all);
        }
    }

    // Quantities by the portion setting and gross or net; a second saved line
    // of flour for the child type adds up in its cell and in the pair; sizes
    // by the print settings, the general one where none is set.
    void quantities_data()
    {
        QTest::addColumn<bool>("portion");
        QTest::addColumn<bool>("gross");
        QTest::addColumn<double>("childUpper");
        QTest::addColumn<double>("childLower");  // -1: merged with the upper cell
        QTest::addColumn<double>("staffUpper");
        QTest::addColumn<double>("staffLower");
        QTest::newRow("portion, net") << true << false << 100.0 << 1.0 << 80.0 << 1.6;
        QTest::newRow("portion, gross") << true << true << 125.0 << 1.25 << 100.0 << 2.0;
        QTest::newRow("all portions, net") << false << false << 1.0 << -1.0 << 1.6 << -1.0;
        QTest::newRow("all portions, gross") << false << true << 1.25 << -1.0 << 2.0 << -1.0;
    }
    void quantities()
    {
        QFETCH(bool, portion);
        QFETCH(bool, gross);
        QFETCH(double, childUpper);
        QFETCH(double, childLower);
        QFETCH(double, staffUpper);
        QFETCH(double, staffLower);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, 1, 1);
        secondFlourLine(*db, saved, 1);
        settings::setValue(QStringLiteral("User"), QStringLiteral("Schrif2"), QStringLiteral("12"));
        core::ProgramOptions options = warehouseOptions();
        options.portionQuantity = portion;
        PrintJob job = jobFor(saved);
        job.gross = gross;
        const auto book = printed(*db, job, options);
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        const Layout at{1, 2};
        const int row = at.product(0);
        QCOMPARE(sh.value(row, at.dish(0)).toDouble(), childUpper);
        QCOMPARE(result(sh, row, at.pair(0)), childUpper);
        QCOMPARE(result(sh, row, at.pair(1)), staffUpper);
        if (childLower < 0) {
            QCOMPARE(sh.mergedAreaAt(row, at.dish(0)), std::optional(wb::Range(row, at.dish(0), row + 1, at.dish(0))));
            QCOMPARE(sh.mergedAreaAt(row, at.pair(1)), std::optional(wb::Range(row, at.pair(1), row + 1, at.pair(1) + 1)));
            QCOMPARE(sh.style(row, at.pair(1)).fontSize, 12.0);
        } else {
            QCOMPARE(sh.value(row + 1, at.dish(0)).toDouble(), childLower);
            QCOMPARE(result(sh, row + 1, at.pair(0)), childLower);
            QCOMPARE(result(sh, row + 1, at.pair(1)), staffLower);
            // A portion's total in the general size, all portions' in "Schrif2".
            QCOMPARE(sh.style(row, at.pair(0)).fontSize, 8.0);
            QCOMPARE(sh.style(row + 1, at.pair(0)).fontSize, 12.0);
            QVERIFY(sh.style(row + 1, at.dish(0)).bold);
            QVERIFY(!sh.style(row, at.dish(0)).bold);
            // all portions' quantity with "Schrif1" never set: the general size
            QCOMPARE(sh.style(row + 1, at.dish(0)).fontSize, 8.0);
        }
    }

    // With "Dub" on (or never set) the heading rows are copied two rows under
    // the fourth of six products (the first page is short by the consumer
    // table); with it off the products run on.
    void headingCopies_data()
    {
        QTest::addColumn<QString>("dub");  // empty: never set
        QTest::addColumn<bool>("copied");
        QTest::newRow("on") << "1" << true;
        QTest::newRow("never set") << "" << true;
        QTest::newRow("off") << "0" << false;
    }
    void headingCopies()
    {
        QFETCH(QString, dub);
        QFETCH(bool, copied);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, 2, 0, 6);
        if (!dub.isEmpty())
            settings::setValue(QStringLiteral("User"), QStringLiteral("Dub"), dub);
        const auto book = printed(*db, jobFor(saved));
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        const Layout at{2, 2};
        const int r = at.r();
        // Products 1..4 stay in place; the fifth comes under the copy.
        QCOMPARE(sh.text(at.product(3), 2), QStringLiteral("Продукт 4"));
        const int fifth = copied ? at.product(4) + 9 : at.product(4);
        QCOMPARE(sh.text(fifth, 2), QStringLiteral("Продукт 5"));
        QCOMPARE(result(sh, fifth, at.pair(0)), 10.0);
        QCOMPARE(result(sh, fifth + 1, at.pair(0)), 100.0);  // 10 g for 10 consumers, in grams
        QCOMPARE(result(sh, fifth + 1, at.pair(1)), 200.0);
        QCOMPARE(sh.value(fifth, at.pair(2)).toDouble(), 0.0);
        const int copy = at.product(4) + 2;  // two empty rows, then the heading rows r+1..r+7
        if (copied) {
            QCOMPARE(sh.text(copy, at.pair(0)), QStringLiteral("Расход продуктов питания (количество)"));
            QCOMPARE(sh.text(copy + 1, at.dish(0)), QStringLiteral("Обед"));
            QCOMPARE(sh.text(copy + 3, at.dish(1)), QStringLiteral("Блины"));
            QCOMPARE(sh.text(copy + 3, at.pair(1)), QStringLiteral("Б"));
            QCOMPARE(sh.value(copy + 5, at.dish(1)).toInt(), 20);
            QVERIFY(sh.text(at.product(4), 2).isEmpty());
        } else {
            QCOMPARE(sh.text(copy, 2), QStringLiteral("Продукт 6"));
        }
        QCOMPARE(sh.text(r + 1, at.pair(0)), QStringLiteral("Расход продуктов питания (количество)"));
        QCOMPARE(sh.text(fifth + 4, 2), QStringLiteral("Бухгалтер"));
    }

    // Each later page holds twelve products under its copy of the heading:
    // of seventeen, the fifth and the seventeenth come under a copy (by
    // name: flour, products 10 to 17, then 2 to 9).
    void headingCopiedForEveryLaterPage()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, 2, 0, 17);
        settings::setValue(QStringLiteral("User"), QStringLiteral("Dub"), QStringLiteral("1"));
        const auto book = printed(*db, jobFor(saved));
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        const Layout at{2, 2};
        QCOMPARE(sh.text(at.product(4) + 9, 2), QStringLiteral("Продукт 13"));
        QCOMPARE(sh.text(at.product(15) + 9, 2), QStringLiteral("Продукт 8"));
        const int copy = at.product(16) + 9 + 2;
        QCOMPARE(sh.text(copy, at.pair(0)), QStringLiteral("Расход продуктов питания (количество)"));
        QCOMPARE(sh.text(copy + 3, at.dish(1)), QStringLiteral("Блины"));
        QCOMPARE(sh.text(at.product(16) + 18, 2), QStringLiteral("Продукт 9"));
        QCOMPARE(result(sh, at.product(16) + 19, at.pair(0)), 100.0);
    }

    // Printed across pages (the default page, too wide to read at one page
    // wide), the pages of products end where the heading copies would stand:
    // after the fourth of seventeen and after the sixteenth, each page under
    // the repeated heading; with "Dub" off wherever the paper ends.
    void pageEndsAcrossPages_data()
    {
        QTest::addColumn<QString>("dub");  // empty: never set
        QTest::addColumn<bool>("copies");  // pages as the heading copies make them
        QTest::newRow("on") << "1" << true;
        QTest::newRow("never set") << "" << true;
        QTest::newRow("off") << "0" << false;
    }
    void pageEndsAcrossPages()
    {
        QFETCH(QString, dub);
        QFETCH(bool, copies);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, 2, 0, 17);
        if (!dub.isEmpty())
            settings::setValue(QStringLiteral("User"), QStringLiteral("Dub"), dub);
        const auto book = printedForm(*db, PrintForm::Okud0504202, jobFor(saved));
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        const wb::PageSetup &page = sh.pageSetup();
        QVERIFY(!page.fitToPages);
        const Layout at{2, 2};
        QList<int> heads;
        for (int i = 0; i < 17; ++i)
            if (std::count(page.rowBreaks.begin(), page.rowBreaks.end(), at.product(i)))
                heads << i;
        QCOMPARE(sh.text(at.product(4), 2), QStringLiteral("Продукт 13"));  // no copy between
        if (!copies) {
            QVERIFY(!heads.contains(4) && !heads.contains(16));
        } else {
            QCOMPARE(heads, (QList<int>{4, 16}));
            QCOMPARE(page.titleFirstRow, at.r() + 1);
            QCOMPARE(page.titleLastRow, at.r() + 7);
            // and the paper ends nowhere else
            const std::vector<int> starts = wb::pageStartRows(sh, 1.0);
            QCOMPARE(QList<int>(starts.begin(), starts.end()), (QList<int>{at.product(4), at.product(16)}));
        }
    }

    // By dish categories a column stands for each line of the day menu; a dish
    // on two lines shows its saved quantities once, so the pair counts them once.
    void byCategories()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = okudDay(*db, 1, 1, 1, 1, 5);
        const auto book = printed(*db, jobFor(saved, 1));
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        const Layout at{1, 3};
        const int r = at.r();
        const int row = at.product(0);
        QCOMPARE(sh.text(r + 2, at.dish(0)), QStringLiteral("Выпечка"));
        QCOMPARE(sh.text(r + 3, at.dish(0)), QStringLiteral("А"));
        QCOMPARE(sh.text(r + 2, at.dish(2)), QStringLiteral("Для обслуживающего персонала"));
        QCOMPARE(sh.value(r + 6, at.dish(0)).toInt(), 10);
        QCOMPARE(sh.value(row + 1, at.dish(0)).toDouble(), 1.2);  // 0.8 + 0.4 kg saved as one line
        QVERIFY(sh.value(row + 1, at.dish(1)).isNull());
        QCOMPARE(sh.value(row + 1, at.dish(2)).toDouble(), 1.6);
        QCOMPARE(result(sh, row + 1, at.pair(0)), 1.2);
        QCOMPARE(result(sh, row + 1, at.pair(1)), 1.6);
    }
};

QTEST_GUILESS_MAIN(TestRequirementOkud0504202)
#include "tst_requirement_okud0504202.moc"
