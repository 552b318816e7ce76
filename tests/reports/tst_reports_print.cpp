// Printing reference books and journals: names of sheets, templates and
// files, cell values, which rows print, the column mask and the column
// dialog, the journals' totals, the products book and the seasonal losses,
// read back from the saved files apart from the program's own reader.

#include "reportsfixture.h"
#include "xlsxcells.h"
#include "core/catalogue.h"
#include "core/widgets/listview.h"
#include "lists/listcommands.h"
#include "lists/listcontroller.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "reports/designedprint.h"
#include "reports/frmurdial.h"
#include "reports/referenceprint.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>

using namespace reports;
using prompts::Answer;
using reportstest::Fixture;
using reportstest::readFirstSheet;

namespace {

// A list of rows named r1, r2 ... with the given data columns ("<row>-<column>"),
// the id last; `selected` rows are selected.
PrintedList rowsNamed(int count, int columns, const QList<int> &selected = {})
{
    // Only the first column is the bare name; later ones carry the column number, counted from 1.
    // rowsNamed(2, 3) gives "r1", "r1-2", "r1-3", "100" and "r2", "r2-2", "r2-3", "101".
    PrintedList l;
    for (int r = 0; r < count; ++r) {
        QStringList texts;
        for (int c = 0; c < columns; ++c)
            texts << (c == 0 ? QStringLiteral("r%1").arg(r + 1) : QStringLiteral("r%1-%2").arg(r + 1).arg(c + 1));
        // The id is 100 plus the zero-based row, so row index 1 has id 101. otherPrints() counts
        // on these values when it checks the command arguments.
        texts << QString::number(100 + r);
        l.rows.append(texts);
        // One flag goes in per row, so `selected` stays as long as `rows`. The indexes passed in
        // are zero-based: index 4 selects the row named r5.
        l.selected.append(selected.contains(r));
    }
    return l;
}

// The least a list window hands to a print: its kind, captions "Графа 1", "Графа 2" and so on, and
// the rows. There is one caption per visible column, while each row of rowsNamed() has one text
// more, the id. Filter entries, filter index, period and current row stay at their defaults, and a
// test sets the ones it needs.
ListPrintSource source(int kind, int columns, const PrintedList &rows)
{
    ListPrintSource s;
    s.kind = kind;
    for (int c = 0; c < columns; ++c)
        s.masterCaptions << QStringLiteral("Графа %1").arg(c + 1);
    s.master = rows;
    return s;
}

// A print environment that records instead of acting: status texts and commands are gathered in
// order for the test to inspect. The lambdas hold `this`, so the object must stay where it was
// built and live through every print that uses `env`; a copy would go on writing into the
// original.
struct Printing {
    explicit Printing(Fixture &f)
    {
        env.programFolder = f.folder();
        env.status = [this](const QString &t) { statuses << t; };
        // Claims that the saved file was opened without starting anything, so a print runs to its
        // end with no spreadsheet program.
        env.opener = [](const QString &) { return true; };
        // The command is noted but not carried out, which lets otherPrints() compare the id and
        // arguments a print would have sent.
        env.runCommand = [this](core::CommandId id, const QVariantList &a) { commands << qMakePair(id, a); };
        // Templates are put in place first, so a plain print finds one. Tests of missing or
        // damaged templates must remove or overwrite theirs after this constructor has run.
        wb::writeMissingTemplates(QDir(f.folder()).filePath(QStringLiteral("Шаблоны")));
        // The folder is created empty. damagedTemplateIsSaidAndAsked() counts the files in it, and
        // unsavedPrintSaysWhy() can remove it with rmdir, which works only on an empty folder.
        QDir(f.folder()).mkpath(QStringLiteral("Документы"));
    }
    PrintEnvironment env;
    QStringList statuses;
    QList<QPair<core::CommandId, QVariantList>> commands;
};

}  // namespace

// QtTest runs each private slot as a test, and a slot with a `_data` partner once per row of that
// table. Tests that print build their own Fixture and Printing, so files, database rows and queued
// answers don't carry over from one print test to the next. The column choice hook is set by a
// free function outside these objects, so the tests that set it also clear it.
class TestPrint : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the other slots. The catalogue and the reports registered here
    // are shared by the whole run.
    void initTestCase()
    {
        core::fillCatalogue();
        registerReports();
    }

    void names_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("file");
        // The full title has 32 characters, so the sheet name loses its last letter, while the
        // template and file names keep the title whole.
        QTest::newRow("fixed costs, 32 characters cut to 31")
            << 52 << "Фиксированная плановая стоимост" << "Справочник Фиксированная плановая стоимость (шаблон)"
            << "Справочник Фиксированная плановая стоимость";
        QTest::newRow("vitamin contents") << 14 << "Содержание витаминов"
                                          << "Справочник Содержание витаминов и минералов (шаблон)"
                                          << "Справочник Содержание витаминов и минералов";
        // The expected sheet name comes from printSheetName() itself, so this row pins down the
        // journal wording of the template and file names; for the sheet, the length and colon
        // checks are what count.
        QTest::newRow("write-off journal") << 25 << printSheetName(25) << "Журнал документов Списание (шаблон)"
                                           << "Журнал документов Списание";
        // With an empty title the prefix keeps its trailing space: the file name ends in a space,
        // and the template name has two before the bracket.
        QTest::newRow("no title") << 67 << printSheetName(67) << "Справочник  (шаблон)" << "Справочник ";
    }
    void names()
    {
        QFETCH(int, kind);
        QFETCH(QString, sheet);
        QFETCH(QString, templateName);
        QFETCH(QString, file);
        QCOMPARE(printSheetName(kind), sheet);
        // Excel takes at most 31 characters in a sheet name and no colon, and a window caption may
        // break either limit.
        QVERIFY(printSheetName(kind).size() <= 31);
        QVERIFY(!printSheetName(kind).contains(QLatin1Char(':')));
        QCOMPARE(templateBaseName(kind), templateName);
        QCOMPARE(resultBaseName(kind), file);
        // These two checks don't depend on the data row. A group name goes into the file name
        // without its colon, which Windows doesn't allow there; with the second argument true the
        // name ends in "все" instead of a group.
        QCOMPARE(resultBaseName(12, false, QStringLiteral("Группа: молочные")), QStringLiteral("Справочник Продукты по группе Группа молочные"));
        QCOMPARE(resultBaseName(12, true), QStringLiteral("Справочник Продукты все"));
    }

    void cellValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<QVariant>("value");
        // Turned into a number this would print as 7 and the code would lose its zeros, so a
        // leading zero followed by a digit keeps the value as text. A lone "0" and "0,5" begin
        // with a zero too and still become numbers, as the next two rows show.
        QTest::newRow("code with leading zero") << "007" << false << QVariant(QStringLiteral("007"));
        QTest::newRow("zero") << "0" << false << QVariant(0.0);
        QTest::newRow("half") << "0,5" << false << QVariant(0.5);
        QTest::newRow("decimal comma") << "12,5" << false << QVariant(12.5);
        // Two dots don't make a number; the date must reach the cell exactly as the list shows it.
        QTest::newRow("date stays text") << "12.10.2010" << false << QVariant(QStringLiteral("12.10.2010"));
        // The carriage return and line feed together become one space, not two.
        QTest::newRow("two lines") << "Суп\r\nдомашний" << false << QVariant(QStringLiteral("Суп домашний"));
        // An empty text gives a null value, not an empty string and not 0.
        QTest::newRow("empty") << "" << false << QVariant();
        // The same "0,5" gave the number 0.5 above; with `asText` set the comma form is kept as it
        // is.
        QTest::newRow("text form keeps half as text") << "0,5" << true << QVariant(QStringLiteral("0,5"));
    }
    void cellValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, asText);
        QFETCH(QVariant, value);
        QCOMPARE(printedCellValue(text, asText), value);
    }

    // None or one selected row prints the whole list; several print only themselves.
    void selection_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("printed");
        QStringList all;
        for (int i = 1; i <= 10; ++i)
            all << QStringLiteral("r%1").arg(i);
        QTest::newRow("none") << QList<int>{} << all;
        // A list normally has one row selected just because the cursor stands there, so a single
        // selection must not narrow the print to that row.
        QTest::newRow("one") << QList<int>{4} << all;
        // Indexes 1, 4 and 8 are zero-based and stand for the rows named r2, r5 and r9.
        QTest::newRow("several") << QList<int>{1, 4, 8} << QStringList{"r2", "r5", "r9"};
    }
    void selection()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, printed);
        Fixture f;
        wb::Workbook book = wb::Workbook::blank();
        wb::Sheet &sheet = book.activeSheet();
        // The return value is the number of rows printed, not the number in the list: 3 for the
        // selection {1, 4, 8}, 10 for the other two cases.
        const int n = fillListSheet(sheet, source(core::kind::Units, 2, rowsNamed(10, 2, selected)), f.db, false);
        QCOMPARE(n, printed.size());
        for (int i = 0; i < printed.size(); ++i) {
            // Data starts in row 4, and column 1 numbers the printed rows afresh. With {1, 4, 8}
            // selected, r5 is printed second and gets number 2, not 5.
            QCOMPARE(sheet.value(i + 4, 1).toDouble(), double(i + 1));
            QCOMPARE(sheet.value(i + 4, 2).toString(), printed[i]);
        }
        // The first row below the data must be blank; a row printed in excess would show up here.
        QVERIFY(sheet.value(printed.size() + 4, 2).isNull());
        QCOMPARE(sheet.value(1, 1).toString(), core::WindowCaptions(core::kind::Units).remove(QLatin1Char(':')));
    }

    // A list window without columns of its own in the print table prints every column it shows.
    void kindsWithoutPrintColumns_data()
    {
        // `firstColumn` is where the first data column lands: 1 when the sheet has no row numbers,
        // 2 when they take column 1.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("firstColumn");
        QTest::newRow("consumer counts, no row numbers") << int(core::kind::ConsumerCounts) << 1;
        QTest::newRow("norm lines, row numbers") << int(core::kind::NormLines) << 2;
    }
    void kindsWithoutPrintColumns()
    {
        QFETCH(int, kind);
        QFETCH(int, firstColumn);
        Fixture f;
        wb::Workbook book = wb::Workbook::blank();
        wb::Sheet &sheet = book.activeSheet();
        QCOMPARE(fillListSheet(sheet, source(kind, 3, rowsNamed(2, 3)), f.db, false), 2);
        QCOMPARE(sheet.value(4, firstColumn).toString(), QStringLiteral("r1"));
        // The last column of the last row: the third data column sits two to the right of the
        // first, so a dropped or shifted column fails here.
        QCOMPARE(sheet.value(5, firstColumn + 2).toString(), QStringLiteral("r2-3"));
    }

    // The frying-fat form puts its rows under its numbered columns (row 6 on);
    // a template that cannot be read gives, when the user says so, a blank
    // sheet with the general layout.
    void fryingFatForm()
    {
        Fixture f;
        Printing p(f);
        // The hook answers the column choice in place of the dialog. It stays in force for both
        // prints below and is cleared after the second.
        setColumnChoiceHook([](ColumnChoice &) { return true; });
        const ListPrintSource s = source(core::kind::FryingFatUse, 9, rowsNamed(2, 9));
        PrintOutcome out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(out.saved.saved);
        reportstest::XlsxSheet x = readFirstSheet(out.saved.path);
        // Row 5 of the form holds the column numbers, 3 under column C. The form has no row-number
        // column, so the first data column goes into A, and data starts one row lower.
        QCOMPARE(x.number("C5"), 3.0);
        QCOMPARE(x.text("A6"), QStringLiteral("r1"));
        QVERIFY(x.cells["A6"].isText());

        // The template has served one good print by now. Overwriting it under the same name means
        // the second print finds a file that exists but can't be read, which is a different case
        // from a missing one.
        QFile broken(templatePath(f.folder(), templateBaseName(core::kind::FryingFatUse)));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a workbook");
        broken.close();
        // Answers are queued before the print that asks for them; this one agrees to print without
        // the template.
        f.prompts->expect(Answer::Yes);
        out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(f.prompts->texts().contains(QStringLiteral("Шаблон \"") + QFileInfo(broken).fileName()
                                            + QStringLiteral("\" в папке \"")
                                            + QDir::toNativeSeparators(QFileInfo(broken).absolutePath())
                                            + QStringLiteral("\" не удалось прочитать: это не книга .xlsx. Выполнить "
                                                             "печать без шаблона?")));
        setColumnChoiceHook({});
        QVERIFY(out.saved.saved);
        QVERIFY(p.statuses.contains(QStringLiteral("Создаем рабочий лист")));
        x = readFirstSheet(out.saved.path);
        // In the general layout data starts in row 4, so the two rows fill 4 and 5. A6, where the
        // form had its first row, must now be empty.
        QCOMPARE(x.text("A4"), QStringLiteral("r1"));
        QVERIFY(!x.has("A6"));
    }

    // The user's column choice removes printed columns; the frame follows.
    void columnMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("titleMerge");
        // Character n of the mask belongs to data column n, and the row-number column isn't part
        // of it. "101111" keeps five of six columns; with the number column that makes six, hence
        // a title merged over A to F.
        QTest::newRow("second column out") << "101111" << QStringList{"r1", "r1-3", "r1-4", "r1-5", "r1-6", ""} << "A1:F1";
        // One character for six columns is too short, so the mask is ignored as a whole: six
        // columns and the numbers reach G.
        QTest::newRow("short mask keeps all") << "1" << QStringList{"r1", "r1-2", "r1-3", "r1-4", "r1-5", "r1-6"} << "A1:G1";
        // Positions 2 and 6 are out, by a blank and by "0". Four data columns and the numbers end
        // at E.
        QTest::newRow("blank counts as out") << "1 1110" << QStringList{"r1", "r1-3", "r1-4", "r1-5", "", ""} << "A1:E1";
    }
    void columnMask()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, row);
        QFETCH(QString, titleMerge);
        Fixture f;
        // The mask must be stored before the sheet is filled, because the fill reads it from the
        // settings. The key for this kind is "Spr3".
        settings::setValue("User", "Spr3", mask);
        wb::Workbook book = wb::Workbook::blank();
        wb::Sheet &sheet = book.activeSheet();
        fillListSheet(sheet, source(core::kind::ConsumerTypes, 6, rowsNamed(1, 6)), f.db, false);
        // Data begins in column 2, after the row numbers. The empty strings at the end of an
        // expected row check that columns to the right of the kept ones hold nothing, so the rest
        // has moved left without gaps.
        for (int c = 0; c < row.size(); ++c)
            QCOMPARE(sheet.value(4, c + 2).toString(), row[c]);
        QVERIFY(sheet.merges().contains(*wb::Range::parse(titleMerge)));
    }

    // Checks the choice object without showing a window: which captions become items, paging,
    // stored masks, and what accepting or cancelling does.
    void columnDialog()
    {
        Fixture f;
        // The first caption is blank and the last is the id. Neither is offered as an item, so
        // these 12 captions give 10 choices.
        QStringList captions = {QString()};
        for (int i = 1; i <= 10; ++i)
            captions << QStringLiteral("Графа %1").arg(i);
        captions << QStringLiteral("id");
        ColumnChoice ten(ChoiceModePrintColumns, captions, "Spr99");
        QCOMPARE(ten.items().size(), 10);
        QCOMPARE(ten.states(), QStringLiteral("1111111111"));
        // A choice that fits on one page reports -1 as its last page, and nextPage() leaves it on
        // page 0.
        QCOMPARE(ten.lastPage(), -1);
        ten.nextPage();
        QCOMPARE(ten.page(), 0);

        settings::setValue("User", "Spr98", "101");
        // Seven captions are taken: the blank one, five that become items, and a last one standing
        // in the id's place. The stored "101" covers three items of five, so each item starts
        // ticked.
        ColumnChoice five(ChoiceModePrintColumns, captions.mid(0, 7), "Spr98");
        QCOMPARE(five.states(), QStringLiteral("11111"));  // too short: ignored

        QStringList many = {QString()};
        for (int i = 1; i <= 40; ++i)
            many << QString::number(i);
        many << QStringLiteral("id");
        ColumnChoice forty(ChoiceModePrintColumns, many, "Spr97");
        forty.nextPage();
        // Items are counted from 0, so 39 is the last of forty. The second page is the final one,
        // and a further nextPage() stays on it.
        QCOMPARE(forty.visibleItems().first(), 15);
        QCOMPARE(forty.visibleItems().last(), 39);
        forty.nextPage();
        QCOMPARE(forty.page(), 1);
        // Item 2 is the third one, which is why the saved mask begins with "1101". It is cleared
        // while page 1 is showing, so a choice isn't bound to the visible page.
        forty.setChecked(2, false);
        setColumnChoiceHook([](ColumnChoice &) { return true; });
        QVERIFY(runColumnChoice(forty));
        QCOMPARE(settings::text("User", "Spr97").left(4), QStringLiteral("1101"));

        // The sample-data choice of a new database leaves the last ticked book in INF.
        ColumnChoice sample(ChoiceModeSampleData, captions, "demo");
        QCOMPARE(sample.windowTitle(), QStringLiteral("Создание файла"));
        // Items 1 and 3 are ticked and the rest cleared. confirm() stores the whole mask
        // "0101000000" in the settings, but INF has room for one number and gets 3, the higher of
        // the two.
        for (int i = 0; i < 10; ++i)
            sample.setChecked(i, i == 1 || i == 3);
        sample.confirm(f.db);
        QCOMPARE(f.db->scalar("select vidsbornik from INF").toInt(), 3);
        QCOMPARE(settings::text("User", "demo"), QStringLiteral("0101000000"));

        // A print whose column dialog is cancelled makes nothing.
        Printing p(f);
        setColumnChoiceHook([](ColumnChoice &) { return false; });
        const PrintOutcome out = printReferenceBook(source(core::kind::ConsumerTypes, 6, rowsNamed(2, 6)), *f.db, p.env);
        // Cleared before the checks: a failing QVERIFY or QCOMPARE leaves the function at once,
        // and the cancelling hook would then stay on for later tests.
        setColumnChoiceHook({});
        QVERIFY(!out.printed);
        QCOMPARE(p.statuses.last(), QStringLiteral("Печатная форма не создана."));
    }

    // A receipt journal: the period in A2, the rows, the sum of the amounts.
    void receiptJournal()
    {
        Fixture f;
        Printing p(f);
        PrintedList rows;
        // Seven visible texts and the id. The rows try out a date, a number with a leading zero,
        // amounts with and without a decimal comma, and empty cells.
        rows.rows = {{"02.03.2026", "007", "Поставщик", "100,5", "", "", "", "1"},
                     {"03.03.2026", "8", "Поставщик", "20", "", "", "", "2"},
                     {"04.03.2026", "9", "Поставщик", "0,5", "", "", "", "3"}};
        // Filled by hand to match `rows`, one flag per row, as rowsNamed() does.
        rows.selected = {false, false, false};
        ListPrintSource s = source(core::kind::Receipts, 7, rows);
        // Other currencies are removed, so the "руб." expected in the heading can come only from
        // the row inserted next.
        f.db->execute("DELETE FROM valuta");
        f.db->execute("INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)");
        s.periodStart = QDate(2026, 3, 1);
        s.periodEnd = QDate(2026, 3, 7);
        const PrintOutcome out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(out.saved.saved);
        QCOMPARE(out.saved.fileName, QStringLiteral("Журнал документов Приход.xlsx"));
        QCOMPARE(f.prompts->lastText(),
                 QStringLiteral("Печатная форма журнала документов выполнена и сохранена в файле \"Журнал документов "
                                "Приход.xlsx\" в папке \"")
                     + QDir::toNativeSeparators(QFileInfo(out.saved.path).absolutePath()) + QStringLiteral("\"."));
        QCOMPARE(p.statuses.last(), QStringLiteral("Печатная форма журнала документов выполнена."));

        const reportstest::XlsxSheet x = readFirstSheet(out.saved.path);
        QVERIFY(x.ok);
        QCOMPARE(x.sheetName, printSheetName(core::kind::Receipts));
        // The start of the period is written with a two-digit year, the end with four digits.
        QCOMPARE(x.text("A2"), QStringLiteral("01.03.26 - 07.03.2026"));
        // The default template leaves the currency to the database.
        QCOMPARE(x.text("E3"), QStringLiteral("Сумма, руб."));
        // Column A holds the row numbers, so the list's columns are shifted by one: the date is in
        // B, the number in C, the amount in E.
        QCOMPARE(x.number("A6"), 3.0);
        QCOMPARE(x.text("B4"), QStringLiteral("02.03.2026"));
        QVERIFY(x.cells["C4"].isText());
        QCOMPARE(x.text("C4"), QStringLiteral("007"));
        QCOMPARE(x.number("E4"), 100.5);
        QCOMPARE(x.text("A7"), QStringLiteral("ИТОГО"));
        // The dollar signs are stripped before comparing, so the check is on the summed range and
        // not on whether it is absolute. Three rows from row 4 give E4:E6, with the total in row
        // 7.
        QCOMPARE(QString(x.cells["E7"].formula).remove(QLatin1Char('$')), QStringLiteral("SUM(E4:E6)"));
        // The file holds the computed result beside the formula: 100.5 + 20 + 0.5 = 121. A reader
        // that doesn't calculate still finds the sum.
        QCOMPARE(x.number("E7"), 121.0);
        // The label covers the columns left of the amount, A to D, so it must stop short of E.
        QVERIFY(x.merges.contains(QStringLiteral("A7:D7")));
    }

    // Totals over no rows hold 0, never a formula that refers to itself.
    void totalsWithoutRows()
    {
        Fixture f;
        wb::Workbook book = wb::Workbook::blank();
        wb::Sheet &sheet = book.activeSheet();
        QCOMPARE(fillListSheet(sheet, source(core::kind::Orders, 7, {}), f.db, false), 0);
        // With no rows the totals line moves up to row 4, the first data row. A sum from row 4 to
        // the row above the totals would run from F4 to F3 and so take in F4 itself, hence the
        // plain 0.
        QVERIFY(sheet.formula(4, 6).isEmpty());
        QCOMPARE(sheet.value(4, 6).toDouble(), 0.0);
        QCOMPARE(sheet.value(4, 1).toString(), QStringLiteral("ИТОГО"));
    }

    // An empty list says so and saves nothing; a second and third print of the
    // same book take the next free names.
    void emptyListAndFileSeries()
    {
        Fixture f;
        Printing p(f);
        const PrintOutcome empty = printReferenceBook(source(core::kind::Storages, 1, {}), *f.db, p.env);
        QVERIFY(!empty.printed);
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Справочник пуст. Печать невозможна."));

        // Through the list window's command, as the toolbar runs it.
        f.storage("Основной");
        // The colon must survive in the cell, although names of files and sheets drop it. This
        // storage is added second but sorts first.
        f.storage("Второй: запасной");
        lists::registerListCommands();
        registerReports();
        lists::ListController list(core::kind::Storages, f.db);
        list.open(QDate(2026, 3, 10));
        list.ref();
        QCOMPARE(list.masterModel()->rowCount(), 2);
        // The first print takes the plain name, and later ones add a number from (1), so earlier
        // prints are not overwritten.
        const QStringList expected = {"Справочник Склады.xlsx", "Справочник Склады (1).xlsx", "Справочник Склады (2).xlsx"};
        for (const QString &name : expected) {
            f.prompts->expect(Answer::Yes);  // "Печатать справочник Склады?"
            QVERIFY(list.run(core::CommandId::PrintReferenceBook).toBool());
            // The message about the finished print is the last record, which puts the question one
            // before it.
            QCOMPARE(f.prompts->records().at(f.prompts->records().size() - 2).prompt.text,
                     QStringLiteral("Печатать справочник Склады?"));
            QVERIFY(QFileInfo::exists(QDir(f.folder()).filePath(QStringLiteral("Документы/") + name)));
        }
        const reportstest::XlsxSheet x =
            readFirstSheet(QDir(f.folder()).filePath(QStringLiteral("Документы/Справочник Склады.xlsx")));
        // Both names are joined in one comparison, which checks the order as well: "Второй" comes
        // before "Основной".
        QCOMPARE(x.text("B4") + x.text("B5"), QStringLiteral("Второй: запасной") + QStringLiteral("Основной"));
    }

    void products()
    {
        Fixture f;
        Printing p(f);
        const int kg = f.insert("insert into ed_izmer (ename, koef) values ('кг', 1000)");
        const int vegetables = f.insert("insert into product_group (pname) values ('Овощи')");
        const int dairy = f.insert("insert into product_group (pname) values ('Молочные')");
        // A second group with the same name but its own id. The book must group by id, or cheese
        // would end up in one block with kefir and milk.
        const int dairy2 = f.insert("insert into product_group (pname) values ('Молочные')");
        const QString add = QStringLiteral(
            "insert into products (pname, id_ed_izmer, id_product_group, schif, protein, time_storage, time_period,"
            " rule_okr, plpris, trueVit, trueLak) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The milk row is traced through the sheet below: code "007" stays text in E5, storage
        // time 3 with period 2 gives "3 сут.", rounding rule 2 gives "десятых (1,5)", and the
        // price 80 lands in M5.
        const int milk = f.insert(add, {"Молоко", kg, dairy, "007", 3.2, 3, 2, 2, 80, -1, 0});
        // Period 9 and rule 7 have no wording. The storage time is then printed as "5 " with
        // nothing after the space, and the rounding cell stays empty.
        f.insert(add, {"Кефир", kg, dairy, "12", 2.8, 5, 9, 7, 70, 0, -1});
        f.insert(add, {"Сыр", kg, dairy2, "13", 25, 1, 4, 3, 500, 0, 0});
        f.insert(add, {"Морковь", kg, vegetables, "14", 1.3, 2, 3, 1, 30, 0, 0});
        const int c = f.insert("insert into vitamin (vname, shname, ispCard) values ('Витамин C', 'C', -1)");
        // With ispCard at 0 this vitamin gets no column, while vitamin C with -1 does. That is why
        // N is filled and O must be absent.
        f.insert("insert into vitamin (vname, shname, ispCard) values ('Витамин A', 'A', 0)");
        f.exec("insert into vitamin_quantity (id_product, id_vitamin, quantity) values (?, ?, 0.5)", {milk, c});

        ListPrintSource s = source(core::kind::Products, 13, rowsNamed(1, 13));
        s.filterEntries = {{QStringLiteral("Молочные"), dairy}};

        // Every group: the group's name merged over its rows, two groups of
        // one name two blocks, the planned price kept.
        f.prompts->expect(Answer::Yes);
        PrintOutcome out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(out.saved.saved);
        QCOMPARE(out.saved.fileName, QStringLiteral("Справочник Продукты все.xlsx"));
        reportstest::XlsxSheet x = readFirstSheet(out.saved.path);
        QVERIFY(x.ok);
        QCOMPARE(x.text("A1"), QStringLiteral("Продукты"));
        QCOMPARE(x.text("A4"), QStringLiteral("Молочные"));
        // Groups and the products within them are sorted by name: kefir and milk share the first
        // block, cheese forms the second in row 6, and carrots follow in row 7.
        QVERIFY(x.merges.contains(QStringLiteral("A4:A5")));
        QCOMPARE(x.text("A6"), QStringLiteral("Молочные"));
        QCOMPARE(x.text("A7"), QStringLiteral("Овощи"));
        QCOMPARE(x.text("C4") + "|" + x.text("C5") + "|" + x.text("C6") + "|" + x.text("C7"),
                 QStringLiteral("Кефир|Молоко|Сыр|Морковь"));
        // Numbering runs on across groups, so the last of the four products has number 4.
        QCOMPARE(x.number("B7"), 4.0);
        QCOMPARE(x.text("D5"), QStringLiteral("кг"));
        QVERIFY(x.cells["E5"].isText());
        QCOMPARE(x.text("E5"), QStringLiteral("007"));
        QCOMPARE(x.number("F5"), 3.2);
        QCOMPARE(x.text("J5"), QStringLiteral("3 сут."));
        QCOMPARE(x.text("J4"), QStringLiteral("5 "));
        QCOMPARE(x.text("K5"), QStringLiteral("десятых (1,5)"));
        QVERIFY(!x.has("K4"));
        QCOMPARE(x.number("M5"), 80.0);
        QCOMPARE(x.text("N3"), QStringLiteral("C, мг"));
        QCOMPARE(x.number("N5"), 0.5);
        // Kefir has no record for vitamin C and prints 0, not an empty cell.
        QCOMPARE(x.number("N4"), 0.0);
        QVERIFY(!x.has("O5") && !x.has("O3"));
        // printed across pages: the title over the columns every page repeats, on page 1
        QVERIFY(x.merges.contains(QStringLiteral("A1:C1")));

        // One group.
        s.filterIndex = 0;
        f.prompts->expect(Answer::No);
        out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(out.saved.saved);
        QCOMPARE(out.saved.fileName, QStringLiteral("Справочник Продукты по группе Молочные.xlsx"));
        x = readFirstSheet(out.saved.path);
        QCOMPARE(x.text("A1"), QStringLiteral("Группа продуктов: Молочные"));
        QCOMPARE(x.number("A5"), 2.0);
        QCOMPARE(x.text("B4") + "|" + x.text("B5"), QStringLiteral("Кефир|Молоко"));
        QVERIFY(!x.has("B6"));
        // Without the group column everything moves one place left compared with the full book:
        // code from E to D, price from M to L, vitamin C from N to M.
        QCOMPARE(x.text("D5"), QStringLiteral("007"));
        QCOMPARE(x.number("L5"), 80.0);
        QCOMPARE(x.number("M5"), 0.5);
        QCOMPARE(x.text("M3"), QStringLiteral("C, мг"));
        QVERIFY(!x.has("N5"));

        // One group with none chosen: said, nothing printed.
        s.filterIndex = -1;
        f.prompts->expect(Answer::No);
        out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(!out.printed);
        QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не выбрана группа продуктов")));

        // A group without products: said, nothing saved.
        s.filterEntries = {{QStringLiteral("Пустая"), f.insert("insert into product_group (pname) values ('Пустая')")}};
        s.filterIndex = 0;
        f.prompts->expect(Answer::No);
        out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(!out.saved.saved);
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Справочник пуст. Печать невозможна."));
    }

    // A template that cannot be read (random bytes in the products book's
    // template; a designed form's template) is named with its folder and the
    // user asked whether to print without it, as for a missing one: "Нет"
    // prints nothing, "Да" prints without it.
    void damagedTemplateIsSaidAndAsked_data()
    {
        // `designed` picks the path, a designed form or the products book; `goOn` is the answer to
        // the question about the damaged template. Together they cover both answers on both paths.
        QTest::addColumn<bool>("designed");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("products book, printed without it") << false << true;
        QTest::newRow("products book, stopped") << false << false;
        QTest::newRow("designed form, printed by the program's form") << true << true;
        QTest::newRow("designed form, stopped") << true << false;
    }
    void damagedTemplateIsSaidAndAsked()
    {
        QFETCH(bool, designed);
        QFETCH(bool, goOn);
        Fixture f;
        Printing p(f);
        const int kg = f.insert("insert into ed_izmer (ename, koef) values ('кг', 1000)");
        const int dairy = f.insert("insert into product_group (pname) values ('Молочные')");
        f.insert("insert into products (pname, id_ed_izmer, id_product_group) values ('Молоко', ?, ?)", {kg, dairy});
        // This is the form held by the program, registered under the same name as the damaged
        // file. Its text in A1 shows later that the print fell back on it.
        wb::registerDefaultTemplate(QStringLiteral("Проверочная форма"), [] {
            wb::Workbook book = wb::Workbook::blank();
            book.activeSheet().setText(1, 1, QStringLiteral("Форма программы"));
            return book;
        });
        const QString name = designed ? QStringLiteral("Проверочная форма.xlsx")
                                      : wb::templateFileName(productTemplateName(true));
        const QDir templates(QDir(f.folder()).filePath(QStringLiteral("Шаблоны")));
        QFile damaged(templates.filePath(name));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes come from a formula, so each run damages the file in the same way. The first
        // is 13, whereas an .xlsx file is a zip archive and starts with the letter P.
        for (int i = 0; i < 4000; ++i)
            damaged.putChar(char((i * 7919 + 13) % 251));
        damaged.close();
        const QString asked = QStringLiteral("Шаблон \"") + name + QStringLiteral("\" в папке \"")
                              + QDir::toNativeSeparators(templates.absolutePath())
                              + QStringLiteral("\" не удалось прочитать: это не книга .xlsx. ");

        wb::SaveResult saved;
        if (designed) {
            // The designed path asks only about the template. The products book first asks whether
            // to print every group, so its answers are queued in that order and the template
            // question is the second text.
            f.prompts->expect(goOn ? Answer::Yes : Answer::No);
            saved = runDesignedPrint(QStringLiteral("Проверочная форма"), QStringLiteral("Проверка"),
                                     [](wb::Workbook &book) {
                                         // Written to row 2, so the program form's own text in A1
                                         // stays for the check at the end.
                                         book.activeSheet().setText(2, 1, QStringLiteral("заполнено"));
                                         return true;
                                     },
                                     {f.folder(), [](const QString &) { return true; }});
            QCOMPARE(f.prompts->texts().first(),
                     asked + QStringLiteral("Выполнить печать без шаблона, по форме программы?"));
        } else {
            f.prompts->expect(Answer::Yes);  // every group
            f.prompts->expect(goOn ? Answer::Yes : Answer::No);
            ListPrintSource s = source(core::kind::Products, 13, rowsNamed(1, 13));
            saved = printReferenceBook(s, *f.db, p.env).saved;
            QCOMPARE(f.prompts->texts().at(1), asked + QStringLiteral("Выполнить печать без шаблона?"));
        }
        QCOMPARE(saved.saved, goOn);
        // The result alone isn't trusted: the folder must hold exactly one file after "Да" and
        // none after "Нет".
        QCOMPARE(QDir(f.folder() + QStringLiteral("/Документы")).entryList(QDir::Files).size(), goOn ? 1 : 0);
        // When stopped there is no saved file to read back.
        if (!goOn)
            return;
        const reportstest::XlsxSheet x = readFirstSheet(saved.path);
        QVERIFY(x.ok);
        if (designed)
            QCOMPARE(x.text("A1"), QStringLiteral("Форма программы"));
        else
            QCOMPARE(x.text("C4"), QStringLiteral("Молоко"));
    }

    // A print that cannot be saved says why.
    void unsavedPrintSaysWhy()
    {
        Fixture f;
        Printing p(f);
        // A folder no file can be made in stands for the documents folder.
        QVERIFY(QDir(f.folder()).rmdir(QStringLiteral("Документы")));
        // The link takes the place of the folder just removed, so the path still leads to an
        // existing directory and it is the saving itself that fails. The path under /proc ties
        // this test to Linux.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/fdinfo"), QDir(f.folder()).filePath(QStringLiteral("Документы"))));
        f.prompts->expect(Answer::Yes);
        const PrintOutcome out =
            printReferenceBook(source(core::kind::ConsumerTypes, 2, rowsNamed(2, 2)), *f.db, p.env);
        // `printed` and `saved` are separate results: the form was filled, and only writing it to
        // disk failed.
        QVERIFY(out.printed);
        QVERIFY(!out.saved.saved);
        QVERIFY(!out.saved.error.isEmpty());
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Печатная форма справочника выполнена, но не сохранена в файле. ")
                                            + out.saved.error + QLatin1Char('.'));
    }

    void seasonalLosses()
    {
        Fixture f;
        Printing p(f);
        const int potato = f.product("Картофель");
        const int carrot = f.product("Морковь");
        const QString add = QStringLiteral("insert into sezon (id_product, day_n, mes_n, day_o, mes_o, proz) values (?, ?, ?, ?, ?, ?)");
        // Months are stored from 0 and printed from 1: day 28, month 1 comes out as "28.02", and
        // day 5, month 8 as "05.09".
        f.exec(add, {potato, 1, 0, 28, 1, 20});
        f.exec(add, {potato, 1, 2, 5, 4, 25});
        f.exec(add, {carrot, 1, 0, 31, 11, 10});
        f.exec(add, {carrot, 5, 8, 30, 9, 15});
        f.exec(add, {9999, 1, 0, 31, 11, 10});  // no such product: left out

        ListPrintSource s = source(core::kind::SeasonalLosses, 5, rowsNamed(2, 5));
        // The filter's text differs on purpose from the product's name in the database. The colon
        // stays in the heading cell and is dropped from the file name, and the wording shows which
        // of the two sources was used.
        s.filterEntries = {{QStringLiteral("Картофель: мытый"), potato}};
        s.filterIndex = 0;

        // Every product: a heading per product, the lines numbered without gaps.
        f.prompts->expect(Answer::Yes);
        PrintOutcome out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(out.saved.saved);
        QCOMPARE(out.saved.fileName, QStringLiteral("Справочник  Сезонные проценты потерь  все.xlsx"));
        reportstest::XlsxSheet x = readFirstSheet(out.saved.path);
        QCOMPARE(x.text("A1"), QStringLiteral("Сезонные проценты потерь"));
        QCOMPARE(x.text("A5"), QStringLiteral("Картофель"));
        QVERIFY(x.merges.contains(QStringLiteral("A5:D5")));
        QCOMPARE(x.number("A6"), 1.0);
        QCOMPARE(x.number("A7"), 2.0);
        QCOMPARE(x.text("A8"), QStringLiteral("Морковь"));
        QCOMPARE(x.number("A9"), 3.0);
        QCOMPARE(x.number("A10"), 4.0);
        QVERIFY(!x.has("A11"));
        QCOMPARE(x.text("B6"), QStringLiteral("01.01"));
        QCOMPARE(x.text("C6"), QStringLiteral("28.02"));
        QCOMPARE(x.text("B10"), QStringLiteral("05.09"));
        QCOMPARE(x.number("D7"), 25.0);
        // Read from the workbook kept in memory, not from the file. Row 10 is the last line, so
        // the medium line under it closes the frame.
        QCOMPARE(out.book->sheet(0).border(10, 4, wb::SideBottom), wb::BorderLine::Medium);

        // One product.
        f.prompts->expect(Answer::No);
        out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(out.saved.saved);
        QCOMPARE(out.saved.fileName, QStringLiteral("Справочник  Сезонные проценты потерь  по продукту Картофель мытый.xlsx"));
        x = readFirstSheet(out.saved.path);
        QCOMPARE(x.text("A2"), QStringLiteral("Продукт: Картофель: мытый"));
        // The product is named once in A2 and there are no heading rows, so the lines start in row
        // 5, one higher than in the full book.
        QCOMPARE(x.number("A5"), 1.0);
        QCOMPARE(x.number("A6"), 2.0);
        QVERIFY(!x.has("A7"));

        // A missing template: the question names the file; No prints nothing.
        QFile::remove(templatePath(f.folder(), seasonalTemplateName(true)));
        // The first answer chooses every product, whose template has just been removed; the second
        // declines to print without it.
        f.prompts->expect(Answer::Yes);
        f.prompts->expect(Answer::No);
        // Earlier prints left their texts here. Clearing them lets the last check prove that a
        // declined print reports no status.
        p.statuses.clear();
        out = printReferenceBook(s, *f.db, p.env);
        QVERIFY(!out.printed);
        QVERIFY(f.prompts->lastText().contains(QStringLiteral("\"Справочник Сезонные проценты потерь (шаблон) все.xlsx\"")));
        QVERIFY(p.statuses.isEmpty());
    }

    // Kinds printed elsewhere go through the command registry.
    void otherPrints()
    {
        Fixture f;
        Printing p(f);
        ListPrintSource cards = source(core::kind::TechCards, 3, rowsNamed(2, 3));
        // A single card is printed for the current row, not for selected ones: index 1 has id 101,
        // the first argument of the command.
        cards.master.current = 1;
        f.prompts->expect(Answer::No);
        printReferenceBook(cards, *f.db, p.env);
        QCOMPARE(p.commands.size(), 1);
        QCOMPARE(p.commands[0].first, core::CommandId::PrintCostingCard);
        QCOMPARE(p.commands[0].second, (QVariantList{101, false}));
        // The dishes list: the technological cards in the form of the
        // database's legal act.
        f.exec("UPDATE INF SET NewSanpin = 3");
        printReferenceBook(source(core::kind::Dishes, 3, rowsNamed(2, 3)), *f.db, p.env);
        QCOMPARE(p.commands.size(), 2);
        QCOMPARE(p.commands[1].first, core::CommandId::PrintTechCards);
        QCOMPARE(p.commands[1].second, QVariantList{3});
        // Taken off again so that the count of 1 below shows that requirements send no command,
        // only the message.
        p.commands.removeLast();

        printReferenceBook(source(core::kind::Requirements, 3, rowsNamed(2, 3)), *f.db, p.env);
        QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Для того, чтобы распечатать меню-требование")));
        QCOMPARE(p.commands.size(), 1);

        // The goods-movement journal: the products of the selected rows only,
        // even a single one; with nothing selected, nothing is printed.
        ListPrintSource lots = source(core::kind::StockLots, 3, rowsNamed(3, 3, {0, 2}));
        lots.filterEntries = {{QStringLiteral("Основной"), 7}};
        lots.filterIndex = 0;
        f.prompts->expect(Answer::Yes);
        printReferenceBook(lots, *f.db, p.env);
        QCOMPARE(p.commands.last().first, core::CommandId::PrintGoodsMovement);
        QCOMPARE(p.commands.last().second, (QVariantList{7, QVariantList{100, 102}, lots.periodStart}));
        // One selected row counts as a selection here, unlike in selection(), where it prints the
        // whole list.
        lots.master = rowsNamed(3, 3, {1});
        f.prompts->expect(Answer::Yes);
        printReferenceBook(lots, *f.db, p.env);
        QCOMPARE(p.commands.last().second, (QVariantList{7, QVariantList{101}, lots.periodStart}));
        // After a refused print last() would still return the previous command, so only an
        // unchanged count shows that nothing was sent.
        const qsizetype before = p.commands.size();
        lots.master = rowsNamed(3, 3);
        f.prompts->expect(Answer::Yes);
        printReferenceBook(lots, *f.db, p.env);
        QCOMPARE(p.commands.size(), before);
        QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не выбран ни один продукт")));
    }
};

QTEST_MAIN(TestPrint)
#include "tst_reports_print.moc"
