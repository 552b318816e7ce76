// Form No. 299 of the printed menu-requirement, printed through the print
// frame into the documents folder and read back from the saved workbook:
// the heading, the consumer-type table with its inserted rows, the dish and
// issue columns, the product rows with their quantities, prices and formula
// totals, and the signature block.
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
const int StaffType = 9;

// Day menu 1 of 10.03.2024 grouped by meals: pancakes for `types` children's
// consumer types of 10, 20, 30 ... consumers (codes "К1", "К2" ...) and, with
// `staff`, 5 staff members; flour at 10 a kilogram from the last delivery,
// 12.3456 planned. Returns the saved menu-requirement.
int day299(dao::Database &db, int types, bool staff, int grouping = 2)
{
    kitchen(db);
    db.execute("UPDATE type_eating SET Pes = 0, Kod = 'К' || id");
    db.execute("UPDATE products SET plpris = 12.3456 WHERE id = 1");
    for (int t = 3; t <= types; ++t) {
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu, Pes, Kod) VALUES (?, ?, -1, 1, 0, ?)",
                   {t, Names[t - 1], QStringLiteral("К%1").arg(t)});
        output(db, 1, t, 100);
    }
    if (staff) {
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu, Pes) VALUES (?, 'Сотр', -1, 1, -1)",
                   {StaffType});
        output(db, 1, StaffType, 100);
    }
    if (grouping == 1) {
        db.execute("UPDATE type_menu SET status = 1");
        db.execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка'), (2, 'Каши')");
    }
    dayMenu(db, 1, "2024-03-10", 10, 20, "15");
    const int point = db.scalar("SELECT id FROM day_menu_point WHERE id_day_menu = 1").toInt();
    for (int t = 3; t <= types; ++t)
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                   {point, t, 10 * t});
    if (staff)
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, 5)",
                   {point, StaffType});
    for (int t = 1; t <= types; ++t)
        db.execute("INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (?, '2024-01-01', 50)", {t});
    // Type "А": the latest cost on or before the day counts (here one dated on
    // the day itself), a later one not.
    db.execute("INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (1, '2024-03-10', 55.5555), "
               "(1, '2024-04-01', 99)");
    flourLot(db, "2024-03-01", 100, QVariant(), 10);
    db.execute("INSERT INTO INF (IDLU, Naim, struktur, FamDir, ImDir, OtchDir, okpo, INN, FamB, ImB, OtchB, FamP, ImP, "
               "OtchP, FamK, ImK) VALUES (1, ?, 'Пищеблок', 'Петров', 'пётр', 'петрович', '123', '456', 'Иванов', "
               "'Иван', 'Иванович', 'Сидоров', 'Семён', NULL, 'Козлов', NULL)",
               {QStringLiteral("Школа №1\r\nгорода")});
    return savedRequirement(db, 1, grouping);
}

// Prints form No. 299 with the default templates and reads the saved file back.
std::optional<wb::Workbook> print299(dao::Database &db, const PrintJob &job, const core::ProgramOptions &options)
{
    return printedForm(db, PrintForm::Form299, job, options);
}

// The job of day menu 1 with the window's warehouse 1.
PrintJob job299(int requirementId, int grouping = 2)
{
    return jobFor(requirementId, grouping, 1);
}

}  // namespace

class TestRequirementForm299 : public QObject {
    Q_OBJECT

private slots:
    // The layout grows with the consumer types: a table row each (rows are
    // inserted from the fourth on, moving everything below), a dish column
    // and two issue columns for each children's type; staff only in the table.
    void layout_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("portion");
        QTest::addColumn<int>("inserted");
        QTest::newRow("2 types") << 2 << false << true << 0;
        QTest::newRow("2 types and staff") << 2 << true << true << 0;
        QTest::newRow("2 types, no portion") << 2 << false << false << 0;
        QTest::newRow("4 types") << 4 << false << true << 1;
        QTest::newRow("4 types and staff") << 4 << true << false << 2;
        QTest::newRow("6 types") << 6 << false << true << 3;
    }
    void layout()
    {
        QFETCH(int, types);
        QFETCH(bool, staff);
        QFETCH(bool, portion);
        QFETCH(int, inserted);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = day299(*db, types, staff);
        core::ProgramOptions options = warehouseOptions();
        options.portionQuantity = portion;
        settings::setValue(QStringLiteral("User"), QStringLiteral("Schrif2"), 11);
        writeTemplateAsWritten(PrintForm::Form299);
        const auto book = print299(*db, job299(saved), options);
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);

        // The heading; the cells under the consumer table moved down.
        QCOMPARE(sh.text(2, 5), QStringLiteral("Петров П.П."));
        QCOMPARE(sh.text(3, 17), QStringLiteral("15"));
        QCOMPARE(sh.value(3, 19).toDate(), QDate(2024, 3, 10));
        QCOMPARE(sh.value(4, 35).toDate(), QDate(2024, 3, 10));
        QCOMPARE(sh.text(5, 35), QStringLiteral("123"));
        QCOMPARE(sh.text(6, 26), QStringLiteral("Школа №1 города"));
        QCOMPARE(sh.text(7, 26), QStringLiteral("Пищеблок"));
        QCOMPARE(sh.text(10, 29), QStringLiteral("Козлов "));
        QCOMPARE(sh.text(11 + inserted, 26), QStringLiteral("456"));

        // The consumer-type table: staff listed last (highest id), totals as formulas.
        const int rowsOfTypes = types + (staff ? 1 : 0);
        int consumers = 0;
        for (int t = 0; t < types; ++t) {
            QCOMPARE(sh.text(7 + t, 3), Names[t]);
            QCOMPARE(sh.text(7 + t, 5), QStringLiteral("К%1").arg(t + 1));
            QCOMPARE(sh.value(7 + t, 9).toInt(), 10 * (t + 1));
            QCOMPARE(sh.value(7 + t, 13).toDouble(), t == 0 ? 55.556 : 50.0);
            QCOMPARE(sh.value(7 + t, 17).toDouble(), 1.0);  // 100 g gross at 10 a kilogram
            consumers += 10 * (t + 1);
        }
        if (staff) {
            QCOMPARE(sh.text(6 + rowsOfTypes, 3), QStringLiteral("Сотр"));
            QCOMPARE(sh.value(6 + rowsOfTypes, 9).toInt(), 5);
            consumers += 5;
        }
        const int totals = 7 + rowsOfTypes;
        QCOMPARE(sh.text(totals, 3), QStringLiteral("Всего"));
        QCOMPARE(sh.formula(totals, 13), QStringLiteral("=SUM($M$7:$N$%1)").arg(totals - 1));
        QCOMPARE(result(sh, totals, 9), double(consumers));
        QCOMPARE(result(sh, totals, 13), 55.556 + 50.0 * (types - 1));
        QCOMPARE(result(sh, totals, 17), double(types + (staff ? 1 : 0)));

        // The dish block: a column per children's type under the meal and the dish.
        const int R = 12 + inserted;
        QCOMPARE(sh.text(R, 9), QStringLiteral("Обед"));
        QCOMPARE(sh.mergedAreaAt(R, 9), wb::Range(R, 9, R, 8 + types));
        QCOMPARE(sh.text(R + 1, 9), QStringLiteral("Блины"));
        QCOMPARE(sh.mergedAreaAt(R + 1, 9), wb::Range(R + 1, 9, R + 4, 8 + types));
        const int D = 9 + types;
        for (int t = 0; t < types; ++t) {
            QCOMPARE(sh.text(R + 5, 9 + t), Names[t]);
            QCOMPARE(sh.value(R + 9, 9 + t).toInt(), 100);
            QCOMPARE(sh.value(R + 10, 9 + t).toInt(), 1000 * (t + 1));
            QCOMPARE(sh.text(R + 5, D + t), Names[t]);           // daily output
            QCOMPARE(sh.text(R + 5, D + types + 1 + t), Names[t]);  // reductions and additions
        }
        QCOMPARE(sh.text(R, D), QStringLiteral("Выход на день (дети)"));
        const int issue = D + types;
        QCOMPARE(sh.text(R, issue), QStringLiteral("Отпуск продуктов питания со склада (дети)"));
        QCOMPARE(sh.text(R, issue + 1), QStringLiteral("Снятие (-) добавление (+)"));
        QCOMPARE(sh.text(R + 5, issue + types + 1), QStringLiteral("Всего"));
        const int price = issue + types + 3;
        QCOMPARE(sh.text(R, price), QStringLiteral("Цена"));
        const int last = D + 2 * types + 10;
        QCOMPARE(sh.text(R, last - 5), QStringLiteral("Меню сотрудников"));
        QCOMPARE(sh.text(R + 5, last), QStringLiteral("сумма"));
        // Column numbers run on from the template's 1, 2, 3 without a gap.
        for (int c : {9, D, last})
            QCOMPARE(sh.value(R + 8, c).toInt(), c - 5);

        // The product rows, straight under the heading once the lookup rows went.
        const int p = R + 11;
        QCOMPARE(sh.text(p, 3), QStringLiteral("1"));
        QCOMPARE(sh.text(p, 4), QStringLiteral("Мука"));
        QCOMPARE(sh.text(p, 8), QStringLiteral("кг"));
        QVERIFY(sh.text(p, 1).isEmpty());
        QCOMPARE(sh.value(p, price).toDouble(), 10.0);
        const double all = 0.8 * types * (types + 1) / 2;  // 80 g net a consumer
        if (portion) {
            QCOMPARE(sh.value(p, 9).toDouble(), 80.0);
            QCOMPARE(sh.value(p + 1, 9).toDouble(), 0.8);
            QCOMPARE(sh.value(p + 1, 10).toDouble(), 1.6);
            QCOMPARE(result(sh, p, D), 80.0);
            QCOMPARE(result(sh, p + 1, D + 1), 1.6);
            QCOMPARE(result(sh, p, issue), 80.0 * types);
            QCOMPARE(result(sh, p + 1, issue), all);
            QCOMPARE(result(sh, p + 1, price + 1), 10 * all);
            QCOMPARE(result(sh, p, price + 1), 80.0 * types * 10 / 1000);
            // The quantity for all portions in the totals' size, the portion
            // in the general one, whichever parity the band's rows have.
            for (int c : {D, issue}) {
                QCOMPARE(sh.style(p, c).fontSize, 8.0);
                QCOMPARE(sh.style(p + 1, c).fontSize, 11.0);
            }
            QVERIFY(sh.style(p + 1, 9).bold);
            // without a size of its own ("Schrif1") at the general size, below the template's rows too
            QCOMPARE(sh.style(p + 1, 9).fontSize, 8.0);
        } else {
            QCOMPARE(sh.value(p, 9).toDouble(), 0.8);
            QCOMPARE(sh.mergedAreaAt(p, 9), wb::Range(p, 9, p + 1, 9));
            QCOMPARE(sh.mergedAreaAt(p, last), wb::Range(p, last, p + 1, last));
            QCOMPARE(result(sh, p, D + 1), 1.6);
            QCOMPARE(result(sh, p, issue), all);
            QCOMPARE(sh.style(p, issue).fontSize, 11.0);
            QCOMPARE(result(sh, p, price + 1), 10 * all);
        }

        // The signature block two rows under the product.
        QCOMPARE(sh.text(p + 3, 2), QStringLiteral("Бухгалтер"));
        QCOMPARE(sh.text(p + 3, 9), QStringLiteral("Иванов И.И."));
        QCOMPARE(sh.text(p + 3, 22), QStringLiteral("Сидоров С."));
        QCOMPARE(sh.text(p + 6, 22), QStringLiteral("Козлов "));
    }

    // Prices by the day menu's price mode: the last delivery (of the
    // window's warehouse) per kilogram, the planned price, or none; planned
    // card prices are printed with planned product prices after a notice.
    void prices_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("storage");
        QTest::addColumn<double>("price");  // -1: no price
        QTest::addColumn<bool>("notice");
        QTest::newRow("last delivery") << 0 << 1 << 10.0 << false;
        QTest::newRow("last delivery, other warehouse") << 0 << 2 << 0.0 << false;
        QTest::newRow("last delivery, every warehouse") << 0 << 0 << 12.5 << false;
        QTest::newRow("planned") << 1 << 1 << 12.346 << false;
        QTest::newRow("planned cards") << 2 << 1 << 12.346 << true;
        QTest::newRow("unknown mode") << 3 << 1 << -1.0 << false;
    }
    void prices()
    {
        QFETCH(int, mode);
        QFETCH(int, storage);
        QFETCH(double, price);
        QFETCH(bool, notice);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = day299(*db, 2, false);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй'), (3, 'Третий')");
        // A dearer lot of the same day in warehouse 3, kept in grams: 0.0125 a gram.
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 1000, 0, 0.0125, 1, -1, 3, '2024-03-01')");
        db->execute("UPDATE day_menu SET filtr = ?", {mode});
        PrintJob job = job299(saved);
        job.storageId = storage;
        const auto book = print299(*db, job, warehouseOptions());
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        const int price299 = 11 + 2 * 2 + 3;  // D + 2m + 3 with two types
        const int p = 23;
        if (price < 0)
            QVERIFY(sh.value(p, price299).isNull());
        else
            QCOMPARE(sh.value(p, price299).toDouble(), price);
        QCOMPARE(result(sh, p + 1, price299 + 1), std::max(price, 0.0) * 2.4);
        const QString text = QStringLiteral("В Меню на день установлен расчет цен по плановым ценам технологических "
                                            "карт, однако данный тип расчета цен неприменим для меню-требования. "
                                            "Расчет цен будет выполнен по плановым ценам продуктов.");
        QCOMPARE(prompts->texts().contains(text), notice);
    }

    // Several lines of one product in a dish column add up, gross or net.
    void twoLinesOfOneProduct_data()
    {
        QTest::addColumn<bool>("gross");
        QTest::addColumn<double>("portion");
        QTest::addColumn<double>("all");
        QTest::newRow("net") << false << 100.0 << 1.0;
        QTest::newRow("gross") << true << 125.0 << 1.25;
    }
    void twoLinesOfOneProduct()
    {
        QFETCH(bool, gross);
        QFETCH(double, portion);
        QFETCH(double, all);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = day299(*db, 2, false);
        db->execute("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, "
                    "kolNv, output) VALUES (?, 1, 1, 1, 1, 25, 20, 0.25, 0.2, 100)",
                    {saved});
        PrintJob job = job299(saved);
        job.gross = gross;
        const auto book = print299(*db, job, warehouseOptions());
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        // The dish columns follow the order the lines were saved in: the
        // added line was saved last, so type "А" comes second.
        QCOMPARE(sh.text(17, 10), QStringLiteral("А"));
        QCOMPARE(sh.value(23, 10).toDouble(), portion);
        QCOMPARE(sh.value(24, 10).toDouble(), all);
        QCOMPARE(result(sh, 24, 11), all);
        QCOMPARE(result(sh, 24, 13), all + (gross ? 2.0 : 1.6));
    }

    // Without its template the form is not printed; its message ends with a point.
    void missingTemplate()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = day299(*db, 2, false);
        QVERIFY(!requirement::printRequirement(*db, PrintForm::Form299, job299(saved), warehouseOptions(), noOpen).saved);
        QCOMPARE(prompts->lastText(), QStringLiteral("Шаблон Меню-требования не найден! Он должен находиться в файле "
                                                     "\"Меню-требование№299.xlsx\" в папке \"Шаблоны\". Печать "
                                                     "невозможна."));
    }

    // Nobody but staff: no dish or children's columns, the issue part starts
    // at column 9 and the product rows stay empty of quantities.
    void staffOnly()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = day299(*db, 2, false);
        db->execute("UPDATE type_eating SET Pes = -1");
        writeTemplateAsWritten(PrintForm::Form299);
        const auto book = print299(*db, job299(saved), warehouseOptions());
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        QCOMPARE(sh.text(7, 3), QStringLiteral("А"));
        QCOMPARE(sh.text(12, 9), QStringLiteral("Отпуск продуктов питания со склада (дети)"));
        QCOMPARE(sh.text(12, 14), QStringLiteral("Меню сотрудников"));
        QCOMPARE(sh.text(23, 4), QStringLiteral("Мука"));
        QVERIFY(sh.value(24, 9).isNull());
        QCOMPARE(sh.text(26, 2), QStringLiteral("Бухгалтер"));
    }

    // Grouped by dish categories: a heading a category over its columns, a
    // type's daily output adds its columns of every dish.
    void byCategories()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        card(*db, 2, "Каша", 2);
        line(*db, 2, 1, 50, 40);
        output(*db, 2, 1, 100);
        // A dish of the second category for type "А" only, then the day's requirement.
        const int saved = [&] {
            db->execute("UPDATE type_menu SET status = 1");
            db->execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка'), (2, 'Каши')");
            dayMenu(*db, 1, "2024-03-10", 10, 20, "15");
            db->execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (2, 1, 1)");
            db->execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, 1, 10)",
                        {db->lastInsertId()});
            return savedRequirement(*db, 1, 1);
        }();
        const auto book = print299(*db, job299(saved, 1), warehouseOptions());
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        QCOMPARE(sh.text(12, 9), QStringLiteral("Выпечка"));
        QCOMPARE(sh.mergedAreaAt(12, 9), wb::Range(12, 9, 12, 10));
        QCOMPARE(sh.text(12, 11), QStringLiteral("Каши"));
        QCOMPARE(sh.text(13, 11), QStringLiteral("Каша"));
        QCOMPARE(sh.value(21, 11).toInt(), 100);
        QCOMPARE(sh.value(22, 11).toInt(), 1000);
        QCOMPARE(sh.text(12, 12), QStringLiteral("Выход на день (дети)"));
        QCOMPARE(sh.value(23, 11).toDouble(), 40.0);
        QCOMPARE(result(sh, 23, 12), 120.0);  // 80 g + 40 g a portion of type "А"
        QCOMPARE(result(sh, 24, 12), 1.2);
        QCOMPARE(result(sh, 24, 14), 2.8);
    }

    // A dish listed twice in the day menu shows its lines in its first
    // column only, so that the day's output counts them once.
    void dishListedTwice()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        const int saved = [&] {
            db->execute("UPDATE type_menu SET status = 1");
            db->execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка')");
            dayMenu(*db, 1, "2024-03-10", 10, 20, "15");
            db->execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (1, 1, 1)");
            db->execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, 1, 10)",
                        {db->lastInsertId()});
            return savedRequirement(*db, 1, 1);
        }();
        const double all = db->scalar("SELECT sum(kolNv) FROM MENUTR_POINT WHERE IDM = ? AND id_type_eating = 1",
                                      {saved})
                               .toDouble();
        const auto book = print299(*db, job299(saved, 1), warehouseOptions());
        QVERIFY(book);
        const wb::Sheet &sh = book->sheet(0);
        // The pancakes twice for type "А", then for type "Б".
        QCOMPARE(sh.text(13, 9), QStringLiteral("Блины"));
        QCOMPARE(sh.text(17, 9), QStringLiteral("А"));
        QCOMPARE(sh.text(17, 10), QStringLiteral("А"));
        QCOMPARE(sh.value(24, 9).toDouble(), all);
        QVERIFY(sh.value(24, 10).isNull());
        QCOMPARE(result(sh, 24, 12), all);
    }
};

QTEST_GUILESS_MAIN(TestRequirementForm299)
#include "tst_requirement_form299.moc"
