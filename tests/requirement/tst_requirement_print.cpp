// The printed menu-requirement: the print frame (template lookup, consumer
// check, free file names), the standard form read back from the saved
// workbook (header, consumer block with its inserted columns, dish rows,
// product columns, formula totals) and the signature block.
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "requirement/printfixture.h"
#include "requirement/printedquantity.h"
#include "requirement/requirementprint.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using namespace reqtest;
using requirement::PrintForm;
using requirement::PrintJob;

namespace {

const QString Names[] = {"А", "Б", "В", "Г"};

// Day menu 1 of 10.03.2024 grouped by meals with `types` consumer types of
// 10, 20, 30 ... consumers and a planned cost of 50 a consumer; the kitchen's
// INF row. Returns the saved menu-requirement.
int printableDay(dao::Database &db, int types)
{
    kitchen(db);
    for (int t = 3; t <= types; ++t) {
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (?, ?, -1, 1)", {t, Names[t - 1]});
        output(db, 1, t, 100);
    }
    dayMenu(db, 1, "2024-03-10", 10, types >= 2 ? 20 : 0, "15");
    const int point = db.scalar("SELECT id FROM day_menu_point WHERE id_day_menu = 1").toInt();
    for (int t = 3; t <= types; ++t)
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                   {point, t, 10 * t});
    for (int t = 1; t <= types; ++t)
        db.execute("INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (?, '2024-01-01', 50)", {t});
    db.execute("UPDATE products SET schif = '007' WHERE id = 1");
    db.execute("INSERT INTO INF (IDLU, Naim, FamDir, ImDir, OtchDir, okpo, INN, FamB, ImB, OtchB, FamP, ImP, OtchP, "
               "FamK, ImK) VALUES (1, 'Школа №1', 'Петров', 'пётр', 'петрович', '123', '456', 'Иванов', 'Иван', "
               "'Иванович', 'Сидоров', 'Семён', NULL, 'Козлов', NULL)");
    return savedRequirement(db);
}

// Day menu 1 with the pancakes at lunch (10 of type "А", 20 of "Б") and
// twice at the afternoon snack (7 of "А", then 12 of "А" and 30 of "Б"),
// grouped by meals (2) or by dish categories (1); day menu 2 has the snack
// for 99 of "А". Returns the saved menu-requirement of day menu 1.
int repeatedDishDay(dao::Database &db, int grouping)
{
    kitchen(db);
    if (grouping == 1) {
        db.execute("UPDATE type_menu SET status = 1");
        db.execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка')");
    }
    db.execute("INSERT INTO eating (id, ename) VALUES (2, 'Полдник')");
    dayMenu(db, 1, "2024-03-10", 10, 20, "15");
    dayMenu(db, 2, "2024-03-11", 99, 0, "16");
    db.execute("UPDATE day_menu_point SET id_eating = 2 WHERE id_day_menu = 2");
    auto snack = [&db](const QList<std::pair<int, int>> &counts) {
        db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (1, 1, 2)");
        const qlonglong point = db.lastInsertId();
        for (const auto &[type, count] : counts)
            db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                       {point, type, count});
    };
    snack({{1, 7}});
    snack({{1, 12}, {2, 30}});
    return savedRequirement(db, 1, grouping);
}

// The standard form's default template, set to repeat a column of its own:
// printed so, the form keeps every cell where it writes it. (The default
// page prints across pages and moves the heading and the signatures onto
// the pages they are read on: standardAcrossPages.)
wb::Workbook standardAsWritten()
{
    wb::Workbook book = *wb::defaultTemplate(QStringLiteral("Меню-требованиеПродукты"));
    book.sheet(0).pageSetup().titleFirstColumn = book.sheet(0).pageSetup().titleLastColumn = 1;
    return book;
}

}  // namespace

class TestRequirementPrint : public QObject {
    Q_OBJECT

private slots:
    void signatureNames_data()
    {
        QTest::addColumn<QVariant>("surname");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("patronymic");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << QVariant("Иванов") << QVariant("иван") << QVariant("иванович") << "Иванов И.И.";
        QTest::newRow("no patronymic") << QVariant("Иванов") << QVariant("Иван") << QVariant() << "Иванов И.";
        QTest::newRow("no first name") << QVariant("Иванов") << QVariant() << QVariant("Иванович") << "Иванов ";
        QTest::newRow("empty first name") << QVariant("Иванов") << QVariant("") << QVariant() << "Иванов .";
        QTest::newRow("no surname") << QVariant() << QVariant("Иван") << QVariant("Иванович") << "";
    }
    void signatureNames()
    {
        QFETCH(QVariant, surname);
        QFETCH(QVariant, first);
        QFETCH(QVariant, patronymic);
        QFETCH(QString, text);
        QCOMPARE(requirement::signatureName(surname, first, patronymic), text);
    }

    // The consumer block grows by a column pair a consumer type; from the
    // fourth pair on columns are inserted, moving the header's total cell.
    void standardConsumerBlock_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("totalBlock");
        QTest::addColumn<int>("headerTotal");
        QTest::newRow("2 types") << 2 << 11 << 19;
        QTest::newRow("3 types") << 3 << 13 << 21;
        QTest::newRow("4 types") << 4 << 15 << 23;
    }
    void standardConsumerBlock()
    {
        QFETCH(int, types);
        QFETCH(int, totalBlock);
        QFETCH(int, headerTotal);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = printableDay(*db, types);
        wb::Workbook book = standardAsWritten();
        requirement::fillStandardRequirement(*db, book, jobFor(saved), warehouseOptions());
        const wb::Sheet &sh = book.sheet(0);

        // The print ends by deleting its key column 2: every column named
        // while it was written stands one to the left in the workbook.
        auto at = [](int column) { return column - 1; };
        int consumers = 0;
        for (int t = 0; t < types; ++t) {
            const int c = at(7 + 2 * t);
            QCOMPARE(sh.text(6, c), Names[t]);
            QCOMPARE(sh.value(8, c).toInt(), 10 * (t + 1));
            QCOMPARE(sh.value(13, c).toDouble(), 500.0 * (t + 1));  // planned: consumers x 50
            consumers += 10 * (t + 1);
        }
        QCOMPARE(sh.text(6, at(totalBlock)), QStringLiteral("Всего"));
        QCOMPARE(result(sh, 8, at(totalBlock)), double(consumers));
        QCOMPARE(result(sh, 10, at(totalBlock)), 50.0 * types);
        QCOMPARE(result(sh, 13, at(totalBlock)), 50.0 * consumers);
        QCOMPARE(result(sh, 12, at(headerTotal)), 50.0 * consumers);
        // the costs in roubles and kopecks; the actual total says how it is
        // found (the expense document prices the lots it issues)
        QCOMPARE(sh.style(14, at(totalBlock)).numberFormat, QStringLiteral("0.00"));
        QCOMPARE(sh.style(11, at(7)).numberFormat, QStringLiteral("0.00"));
        QCOMPARE(sh.style(12, at(headerTotal)).numberFormat, QStringLiteral("0.00"));
        QCOMPARE(sh.text(14, at(3)), QStringLiteral("Фактическая стоимость всего (на 1 чел. × количество)"));
        // The header moved with the inserted columns.
        QCOMPARE(sh.text(13, at(headerTotal)), QStringLiteral("456"));
        QCOMPARE(sh.text(4, at(21 + headerTotal - 19)), QStringLiteral("15"));
        QCOMPARE(sh.text(7, at(34 + headerTotal - 19)), QStringLiteral("123"));
        QCOMPARE(sh.text(1, at(3)), QStringLiteral("Школа №1"));
        QCOMPARE(sh.text(1, at(25 + headerTotal - 19)), QStringLiteral("Петров П.П."));
    }

    // The table: a dish row a consumer type, the product's pair (grams of a
    // portion, the total in kilograms), two lines of one product added up,
    // the totals as formulas, then the signature block.
    void standardTable()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = printableDay(*db, 2);
        // A second line of flour for type "А" in the same dish and meal.
        db->execute("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, "
                    "kolNv, output) VALUES (?, 1, 1, 1, 1, 25, 20, 0.25, 0.2, 100)",
                    {saved});
        wb::Workbook book = standardAsWritten();
        requirement::fillStandardRequirement(*db, book, jobFor(saved), warehouseOptions());
        const wb::Sheet &sh = book.sheet(0);

        // After the key column went, the left block is columns 2..7 and the pair 8..9.
        QCOMPARE(sh.text(17, 3), QStringLiteral("Прием пищи"));
        QCOMPARE(sh.text(18, 3), QStringLiteral("Обед"));
        QCOMPARE(sh.text(18, 4), QStringLiteral("А"));
        QCOMPARE(sh.text(19, 4), QStringLiteral("Б"));
        QCOMPARE(sh.text(18, 5), QStringLiteral("Блины"));
        QCOMPARE(sh.value(18, 6).toInt(), 10);  // portions
        QCOMPARE(sh.value(19, 6).toInt(), 20);
        QCOMPARE(sh.text(15, 8), QStringLiteral("Мука"));
        QCOMPARE(sh.text(16, 8), QStringLiteral("кг"));
        QCOMPARE(sh.text(20, 8), QStringLiteral("007"));
        QCOMPARE(sh.value(18, 8).toDouble(), 100.0);  // 80 + 20 net grams
        QCOMPARE(sh.value(18, 9).toDouble(), 1.0);    // 0.8 + 0.2 kg
        QCOMPARE(sh.value(19, 9).toDouble(), 1.6);
        QCOMPARE(sh.text(21, 4), QStringLiteral("А"));
        QCOMPARE(result(sh, 21, 9), 1.0);
        QCOMPARE(result(sh, 22, 9), 1.6);
        QCOMPARE(sh.text(23, 4), QStringLiteral("Всего"));
        QCOMPARE(result(sh, 23, 9), 2.6);
        QCOMPARE(result(sh, 23, 8), 180.0);
        QVERIFY(sh.text(18, 1).isEmpty());
        // The signature block right under the table: rows 24..33.
        QCOMPARE(sh.text(24, 2), QStringLiteral("Бухгалтер"));
        QCOMPARE(sh.text(24, 9), QStringLiteral("Иванов И.И."));
        QCOMPARE(sh.text(24, 22), QStringLiteral("Сидоров С."));
        QCOMPARE(sh.text(27, 22), QStringLiteral("Козлов "));
        QCOMPARE(sh.text(33, 6), QStringLiteral("(подпись)"));
    }

    // Each form reads a dish's consumers of a type from the day menu's lines
    // of that dish, meal and type alone (not those of another meal or day
    // menu): the standard form the largest count as the portions, with the
    // lines of its dish row; No. 299 the largest count in the day's output;
    // OKUD 0504202 the first line's count.
    void consumersOfEachDish_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("cells");  // "row:column=value"
        // Rows lunch "А", lunch "Б", snack "А", snack "Б".
        QTest::newRow("standard") << int(PrintForm::Standard) << 2
                                  << QStringList{"18:6=10", "19:6=20", "20:6=12", "21:6=30", "20:8=160", "20:9=1.52",
                                                 "21:9=2.4"};
        // A row a listing of the dish, "А" three times, "Б" twice: each the
        // largest count of the type and every line of the dish and type.
        QTest::newRow("standard by categories")
            << int(PrintForm::Standard) << 1
            << QStringList{"18:6=12", "20:6=12", "21:6=30", "22:6=30", "18:8=240", "20:8=240", "20:9=2.32", "22:9=4"};
        // Columns lunch "А", "Б", snack "А", "Б": the output of 100 g times the count.
        QTest::newRow("No. 299") << int(PrintForm::Form299) << 2
                                 << QStringList{"22:9=1000", "22:10=2000", "22:11=1200", "22:12=3000"};
        QTest::newRow("OKUD 0504202") << int(PrintForm::Okud0504202) << 2
                                      << QStringList{"18:8=10", "18:9=20", "18:10=7", "18:11=30"};
    }
    void consumersOfEachDish()
    {
        QFETCH(int, form);
        QFETCH(int, grouping);
        QFETCH(QStringList, cells);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = repeatedDishDay(*db, grouping);
        const auto fill = form == int(PrintForm::Standard) ? &requirement::fillStandardRequirement
                          : form == int(PrintForm::Form299) ? &requirement::fillForm299Requirement
                                                              : &requirement::fillOkud0504202Requirement;
        wb::Workbook book = *wb::defaultTemplate(requirement::templateNameOf(PrintForm(form)));
        fill(*db, book, jobFor(saved, grouping), warehouseOptions());
        const wb::Sheet &sh = book.sheet(0);
        for (const QString &cell : cells) {
            const QStringList parts = cell.split(QRegularExpression(QStringLiteral("[:=]")));
            QCOMPARE(sh.value(parts[0].toInt(), parts[1].toInt()).toDouble(), parts[2].toDouble());
        }
    }

    // The default page prints across pages at the body's 8 pt: the heading
    // whole on page 1 (the approval with the head's name, the date and OKPO
    // codes beside the consumer block), the signatures one under another in
    // the columns of page 1 after the repeated ones, on the page of the
    // table's totals.
    void standardAcrossPages()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = printableDay(*db, 2);
        wb::Workbook book = *wb::defaultTemplate(QStringLiteral("Меню-требованиеПродукты"));
        requirement::fillStandardRequirement(*db, book, jobFor(saved), warehouseOptions());
        const wb::Sheet &sh = book.sheet(0);
        const wb::PageSetup &page = sh.pageSetup();
        QVERIFY(!page.fitToPages && page.acrossThenDown);
        QCOMPARE(page.scale, 100);  // 8 pt
        QVERIFY(!page.columnBreaks.empty());
        const int firstPage = page.columnBreaks.front() - 1;
        auto find = [&sh](const QString &text, int fromRow, int toRow) {
            for (int r = fromRow; r <= toRow; ++r)
                for (int c = 1; c <= sh.lastColumn(); ++c)
                    if (sh.text(r, c) == text)
                        return std::pair{r, c};
            return std::pair{0, 0};
        };
        for (const QString &text : {QStringLiteral("Утверждаю:"), QStringLiteral("Петров П.П."),
                                    QStringLiteral("(руководитель учреждения)"), QStringLiteral("Дата"),
                                    QStringLiteral("ОКПО"), QStringLiteral("123"), QStringLiteral("15")}) {
            const auto [row, column] = find(text, 1, 14);
            QVERIFY2(row > 0, qPrintable(text));
            QVERIFY2(column <= firstPage, qPrintable(text + QStringLiteral(" in column %1").arg(column)));
        }
        QCOMPARE(sh.value(find(QStringLiteral("Дата"), 1, 14).first, find(QStringLiteral("Дата"), 1, 14).second + 2)
                     .toDate(),
                 QDate(2024, 3, 10));
        // the signatures: on the last page across, under the table's last
        // rows, none in the repeated columns, all five under one another
        const int code = find(QStringLiteral("Шифр продукта"), 15, sh.lastRow()).first;
        QVERIFY(code > 17);
        int lastSignature = 0;
        for (const QString &caption : {QStringLiteral("Бухгалтер"), QStringLiteral("Врач (диетсестра)"),
                                       QStringLiteral("Ответственный исполнитель"), QStringLiteral("Повар"),
                                       QStringLiteral("Кладовщик")}) {
            const auto [row, column] = find(caption, code, sh.lastRow());
            QVERIFY2(row > lastSignature, qPrintable(caption));
            QVERIFY2(column > page.titleLastColumn && column >= page.columnBreaks.back(),
                     qPrintable(caption + QStringLiteral(" at %1").arg(wb::cellName(row, column))));
            lastSignature = row;
        }
        const int cookRow = find(QStringLiteral("Повар"), code, sh.lastRow()).first;
        QCOMPARE(find(QStringLiteral("Сидоров С."), cookRow, cookRow).first, cookRow);
        for (int start : wb::pageStartRows(sh, 1.0))
            QVERIFY2(start <= code || start > lastSignature + 2, qPrintable(QString::number(start)));
    }

    // Dishes grouped by dish categories: one total block for every consumer
    // type, dish rows from the day menu's lines under their category.
    void standardByCategories()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("UPDATE type_menu SET status = 1");
        db->execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка')");
        dayMenu(*db, 1, "2024-03-10", 10, 20, "15");
        db->execute("UPDATE day_menu SET SUM = 300 WHERE id = 1");
        const core::ProgramOptions options = warehouseOptions();
        const int saved = savedRequirement(*db, 1, 1);
        PrintJob job = jobFor(saved);
        job.grouping = 1;
        wb::Workbook book = standardAsWritten();
        requirement::fillStandardRequirement(*db, book, job, options);
        const wb::Sheet &sh = book.sheet(0);
        // Written at columns 6 and 7 (and 19), one to the left once the key column went.
        QCOMPARE(sh.text(6, 5), QStringLiteral("Всего"));
        QCOMPARE(sh.value(8, 6).toInt(), 30);
        QCOMPARE(sh.value(11, 6).toDouble(), 10.0);  // 300 / 30 consumers
        QCOMPARE(result(sh, 12, 18), 300.0);
        QCOMPARE(sh.text(18, 3), QStringLiteral("Выпечка"));
        QCOMPARE(sh.value(18, 8).toDouble(), 80.0);
        QCOMPARE(sh.value(19, 9).toDouble(), 1.6);
    }

    // The cook's form, form No. 299 and form OKUD 0504202, too small to read
    // at one page wide, print across pages at 8 pt: the title's row on page 1 out of the
    // columns every page repeats, the five signatures one under another on
    // the page of the table's last product: in the columns of the last page
    // across (OKUD 0504202: of page 1 after the repeated ones).
    void printedAcrossPages_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("repeatedLast");
        QTest::newRow("cook") << int(PrintForm::Cook) << 9;
        QTest::newRow("No. 299") << int(PrintForm::Form299) << 8;
        QTest::newRow("OKUD 0504202") << int(PrintForm::Okud0504202) << 7;
    }
    void printedAcrossPages()
    {
        QFETCH(int, form);
        QFETCH(int, repeatedLast);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = printableDay(*db, 2);
        wb::Workbook book = *wb::defaultTemplate(requirement::templateNameOf(PrintForm(form)));
        const auto fill = form == int(PrintForm::Cook)      ? &requirement::fillCookRequirement
                          : form == int(PrintForm::Form299) ? &requirement::fillForm299Requirement
                                                            : &requirement::fillOkud0504202Requirement;
        fill(*db, book, jobFor(saved), warehouseOptions());
        const wb::Sheet &sh = book.sheet(0);
        const wb::PageSetup &page = sh.pageSetup();
        QVERIFY(!page.fitToPages && page.acrossThenDown);
        QCOMPARE(page.scale, 100);  // 8 pt
        QCOMPARE(page.titleFirstColumn, 1);
        QCOMPARE(page.titleLastColumn, repeatedLast);
        const int firstPage = page.columnBreaks.empty() ? sh.lastColumn() : page.columnBreaks.front() - 1;
        auto find = [&sh](const QString &text, int fromRow, int toRow) {
            for (int r = fromRow; r <= toRow; ++r)
                for (int c = 1; c <= sh.lastColumn(); ++c)
                    if (sh.text(r, c).startsWith(text))
                        return std::pair{r, c};
            return std::pair{0, 0};
        };
        auto onFirstPage = [&](int row, int column, const QString &what) {
            QVERIFY2(column > repeatedLast && column <= firstPage,
                     qPrintable(what + QStringLiteral(" at %1 (page 1: %2..%3)")
                                           .arg(wb::cellName(row, column))
                                           .arg(repeatedLast + 1)
                                           .arg(firstPage)));
        };
        const int titleRow = find(QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ"), 1, 5).first;
        QVERIFY(titleRow > 0);
        // the title, its number and date (the codes' box may stand in the row further right)
        int dated = 0;
        for (int c = 1; c <= sh.lastColumn(); ++c) {
            const QVariant v = sh.value(titleRow, c);
            const QString text = sh.text(titleRow, c);
            if (v.metaType().id() == QMetaType::QDate || text.startsWith(QStringLiteral("МЕНЮ")) ||
                text == QStringLiteral("на") || text == QStringLiteral("15")) {
                onFirstPage(titleRow, c, text);
                dated += v.metaType().id() == QMetaType::QDate || text.contains(QStringLiteral("10.03.2024"));
            }
        }
        QCOMPARE(dated, 1);
        int product = 0;  // the table's last product
        for (int r = titleRow; r <= sh.lastRow(); ++r)
            if (find(QStringLiteral("Мука"), r, r).first == r)
                product = r;
        QVERIFY(product > titleRow);
        int lastSignature = product;
        for (const QString &caption : {QStringLiteral("Бухгалтер"), QStringLiteral("Врач (диетсестра)"),
                                       QStringLiteral("Ответственный исполнитель"), QStringLiteral("Повар"),
                                       QStringLiteral("Кладовщик")}) {
            const auto [row, column] = find(caption, lastSignature + 1, sh.lastRow());
            QVERIFY2(row > lastSignature, qPrintable(caption));
            // the cook's form and No. 299 on their last page across
            const int from = form == int(PrintForm::Okud0504202) || page.columnBreaks.empty()
                                 ? repeatedLast + 1
                                 : page.columnBreaks.back();
            const int to = form == int(PrintForm::Okud0504202) ? firstPage : sh.lastColumn();
            QVERIFY2(column >= from && column <= to,
                     qPrintable(caption + QStringLiteral(" at %1 (%2..%3)").arg(wb::cellName(row, column)).arg(from).arg(to)));
            lastSignature = row;
        }
        for (int start : wb::pageStartRows(sh, 1.0))
            QVERIFY2(start <= product || start > lastSignature + 2, qPrintable(QString::number(start)));
    }

    // The cook's form: dishes by consumer type as columns with a total
    // column a dish, product row pairs, type totals and the grand total as
    // formulas, all moved onto the printed second sheet.
    void cookForm()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = printableDay(*db, 2);
        db->execute("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, "
                    "kolNv, output) VALUES (?, 1, 1, 1, 1, 25, 20, 0.25, 0.2, 100)",
                    {saved});
        wb::Workbook book = *wb::defaultTemplate(QStringLiteral("Меню-требование"));
        QCOMPARE(book.sheetCount(), 2);
        // printed as written: a page that repeats a column of its own (the
        // default page prints across pages: printedAcrossPages)
        book.sheet(1).pageSetup().titleFirstColumn = book.sheet(1).pageSetup().titleLastColumn = 1;
        requirement::fillCookRequirement(*db, book, jobFor(saved), warehouseOptions());
        QCOMPARE(book.sheetCount(), 1);
        const wb::Sheet &sh = book.sheet(0);
        QCOMPARE(sh.name(), QStringLiteral("Лист2"));

        QCOMPARE(sh.text(1, 3), QStringLiteral("Учреждение"));
        QCOMPARE(sh.text(1, 7), QStringLiteral("Школа №1"));
        QCOMPARE(sh.text(2, 3), QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ №15 на 10.03.2024"));
        QCOMPARE(sh.text(6, 10), QStringLiteral("Обед"));
        QCOMPARE(sh.text(7, 10), QStringLiteral("Блины"));
        QCOMPARE(sh.text(10, 10), QStringLiteral("А"));
        QCOMPARE(sh.text(10, 11), QStringLiteral("Б"));
        QCOMPARE(sh.text(10, 12), QStringLiteral("Итого"));
        QCOMPARE(sh.text(5, 13), QStringLiteral("Шифр продукта"));
        QCOMPARE(sh.text(6, 14), QStringLiteral("А"));
        QCOMPARE(sh.text(6, 16), QStringLiteral("Всего"));
        QCOMPARE(sh.value(13, 10).toInt(), 3);  // column numbers after the template's 2
        QCOMPARE(sh.value(13, 13).toInt(), 6);
        QCOMPARE(sh.value(14, 10).toInt(), 10);  // portions
        QCOMPARE(sh.value(14, 12).toInt(), 30);
        QCOMPARE(sh.value(15, 10).toInt(), 100);  // output

        QCOMPARE(sh.text(16, 2), QStringLiteral("Мука"));
        QCOMPARE(sh.text(16, 13), QStringLiteral("007"));
        QVERIFY(sh.text(16, 1).isEmpty());
        QCOMPARE(sh.value(16, 10).toDouble(), 100.0);  // 80 + 20 net grams of "А"
        QCOMPARE(sh.value(17, 10).toDouble(), 1.0);
        QCOMPARE(sh.value(17, 11).toDouble(), 1.6);
        QCOMPARE(sh.value(16, 12).toDouble(), 180.0);  // the dish's total
        QCOMPARE(sh.value(17, 12).toDouble(), 2.6);
        QCOMPARE(result(sh, 17, 14), 1.0);
        QCOMPARE(result(sh, 17, 15), 1.6);
        QCOMPARE(result(sh, 17, 16), 2.6);
        QCOMPARE(result(sh, 16, 16), 180.0);
        QCOMPARE(sh.text(21, 2), QStringLiteral("Бухгалтер"));  // three rows under the table
        QCOMPARE(sh.text(21, 9), QStringLiteral("Иванов И.И."));
    }

    // The frame: a missing template or nobody to feed stops the print with its
    // message; saved workbooks take the first free name of the form.
    // A saved line's quantities in the two rows of its product, by the
    // portion setting and gross or net; a second line of the product adds up.
    void printedQuantity_data()
    {
        QTest::addColumn<bool>("portion");
        QTest::addColumn<bool>("gross");
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("lower");
        QTest::newRow("portion, net, 299") << true << false << 0 << 15.0 << 1.5;
        QTest::newRow("portion, gross, 299") << true << true << 0 << 25.0 << 2.5;
        QTest::newRow("portion, gross, 0504202") << true << true << 1 << 25.0 << 2.5;
        QTest::newRow("all only, net") << false << false << 0 << 1.5 << -1.0;
        QTest::newRow("all only, gross, 0504202") << false << true << 1 << 2.5 << -1.0;
    }
    void printedQuantity()
    {
        QFETCH(bool, portion);
        QFETCH(bool, gross);
        QFETCH(int, style);
        QFETCH(double, upper);
        QFETCH(double, lower);
        using namespace requirement::printedquantity;
        wb::Workbook book = wb::Workbook::blank();
        wb::Sheet &sh = book.sheet(0);
        sh.setNumber(10, 1, 7);
        sh.setNumber(12, 1, 9);
        sh.setBold(wb::Range(12, 4), true);
        const ProductRows rows(sh, 10, 13);
        Settings settings;
        settings.portion = portion;
        settings.size = 9;
        settings.allSize = 11;
        const Style st = style == 0 ? Style::Form299 : Style::Okud0504202;
        // Two lines of product 9 (5 g + 10 g a portion net), one of a product without rows.
        QVERIFY(printLine(sh, rows, 4, Line{9, 10, 5, 1, 0.5}, gross, st, settings));
        QVERIFY(printLine(sh, rows, 4, Line{9, 15, 10, 1.5, 1}, gross, st, settings));
        QVERIFY(!printLine(sh, rows, 4, Line{8, 1, 1, 1, 1}, gross, st, settings));
        QCOMPARE(sh.value(12, 4).toDouble(), upper);
        if (lower < 0) {
            QVERIFY(sh.value(13, 4).isNull());
            QVERIFY(sh.style(12, 4).bold);
            QCOMPARE(sh.style(12, 4).fontSize, 11.0);
        } else {
            QCOMPARE(sh.value(13, 4).toDouble(), lower);
            QVERIFY(sh.style(13, 4).bold);
            QCOMPARE(sh.style(13, 4).fontSize, 11.0);
            QCOMPARE(sh.style(12, 4).fontSize, 9.0);
            // Form No. 299 leaves the upper cell's bold alone.
            QCOMPARE(sh.style(12, 4).bold, st == Style::Form299);
        }
        QCOMPARE(sh.style(12, 4).hAlign, wb::HAlign::Right);
        QVERIFY(sh.value(10, 4).isNull());
        QCOMPARE(sumFormula(20, {11, 9}), QStringLiteral("=R20C9 +R20C11 "));
        QVERIFY(sumFormula(20, {}).isEmpty());
    }

    // A template file that cannot be read stops the print as a missing one
    // does, named with its folder, instead of printing on a blank book.
    void damagedTemplateStopsThePrint()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const PrintJob job = jobFor(printableDay(*db, 2));
        const QString templates = programfolder::subfolder(QStringLiteral("Шаблоны"));
        wb::writeMissingTemplates(templates);
        const QString documents = programfolder::subfolder(QStringLiteral("Документы"));
        QFile damaged(QDir(templates).filePath(QStringLiteral("Меню-требованиеПродукты.xlsx")));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray("PK\x03\x04 cut short"));
        damaged.close();
        QVERIFY(!requirement::printRequirement(*db, PrintForm::Standard, job, warehouseOptions(), noOpen).saved);
        QVERIFY2(prompts->lastText().startsWith(QStringLiteral("Шаблон \"Меню-требованиеПродукты.xlsx\" в папке \"")
                                                + QDir::toNativeSeparators(templates)
                                                + QStringLiteral("\" не удалось прочитать: ")),
                 qPrintable(prompts->lastText()));
        QVERIFY(prompts->lastText().endsWith(QStringLiteral(". Печать невозможна.")));
        QVERIFY(QDir(documents).entryList(QDir::Files).isEmpty());
    }

    void frameMessagesAndFreeNames()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        const int saved = printableDay(*db, 2);
        const PrintJob job = jobFor(saved);
        const core::ProgramOptions options = warehouseOptions();

        QVERIFY(!requirement::printRequirement(*db, PrintForm::Standard, job, options, noOpen).saved);
        QCOMPARE(prompts->lastText(), QStringLiteral("Шаблон Меню-требования не найден! Он должен находиться в файле "
                                                     "\"Меню-требованиеПродукты.xlsx\" в папке \"Шаблоны\". Печать "
                                                     "невозможна"));

        wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны")));
        QDir().mkpath(programfolder::subfolder(QStringLiteral("Документы")));
        const wb::SaveResult first = requirement::printRequirement(*db, PrintForm::Standard, job, options, noOpen);
        QVERIFY(first.saved);
        QCOMPARE(first.fileName, QStringLiteral("Меню-требование №299-мех на 10.03.2024.xlsx"));
        const wb::SaveResult second = requirement::printRequirement(*db, PrintForm::Standard, job, options, noOpen);
        QCOMPARE(second.fileName, QStringLiteral("Меню-требование №299-мех на 10.03.2024 (1).xlsx"));
        const auto book = wb::Workbook::load(second.path);
        QVERIFY(book);
        QCOMPARE(book->sheet(0).text(15, 8), QStringLiteral("Мука"));
        // Each form has names of its own.
        QCOMPARE(requirement::printRequirement(*db, PrintForm::Cook, job, options, noOpen).fileName,
                 QStringLiteral("Меню-требование для повара на 10.03.2024.xlsx"));
        QCOMPARE(requirement::printRequirement(*db, PrintForm::Form299, job, options, noOpen).fileName,
                 QStringLiteral("Меню-требование №299 на 10.03.2024.xlsx"));

        // A print that fails half-way reports it and leaves no file.
        const int files = QDir(programfolder::subfolder(QStringLiteral("Документы"))).entryList(QDir::Files).size();
        db->execute("DROP TABLE PLSTOIM");
        QVERIFY(!requirement::printRequirement(*db, PrintForm::Standard, job, options, noOpen).saved);
        QVERIFY(prompts->lastText().startsWith(
            QStringLiteral("Не удалось сформировать печатную форму меню-требования: ")));
        QCOMPARE(QDir(programfolder::subfolder(QStringLiteral("Документы"))).entryList(QDir::Files).size(), files);

        db->execute("UPDATE quantity_eating SET quantity = 0");
        QVERIFY(!requirement::printRequirement(*db, PrintForm::Standard, job, options, noOpen).saved);
        QCOMPARE(prompts->lastText(), QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!"));

        // A menu-requirement that was never saved has nothing to print.
        PrintJob unsaved = job;
        unsaved.requirementId = 0;
        const int before = QDir(programfolder::subfolder(QStringLiteral("Документы"))).entryList(QDir::Files).size();
        QVERIFY(!requirement::printRequirement(*db, PrintForm::Cook, unsaved, options, noOpen).saved);
        QCOMPARE(prompts->lastText(), QStringLiteral("Меню-требование еще не сохранено. Сохраните его, затем печатайте."));
        QCOMPARE(QDir(programfolder::subfolder(QStringLiteral("Документы"))).entryList(QDir::Files).size(), before);

        // A check that cannot be read is reported as such, not as nobody to feed.
        db->execute("DROP TABLE quantity_eating");
        for (PrintForm form : {PrintForm::Standard, PrintForm::Form299}) {
            QVERIFY(!requirement::printRequirement(*db, form, job, options, noOpen).saved);
            QVERIFY2(prompts->lastText().startsWith(
                         QStringLiteral("Не удалось сформировать печатную форму меню-требования: ")),
                     qPrintable(prompts->lastText()));
        }
    }
};

QTEST_GUILESS_MAIN(TestRequirementPrint)
#include "tst_requirement_print.moc"
