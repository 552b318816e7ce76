// Spreadsheet import: the header row found under title rows, the cells read
// into the list, the check that drops the rows that would not be stored,
// the import (selected rows, one transaction) and the list sort; workbooks
// made by xlwt (.xls) and by our own writer (.xlsx).

#include "core/appstate.h"
#include "costing/costingfixture.h"
#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "import/frmimport.h"
#include "import/spreadsheetimport.h"
#include "lists/listkind.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QProcess>
#include <zip.h>
#include <QtTest/QtTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using namespace costingtest;
namespace kind = core::kind;

namespace {

// A sheet from rows of cells (an empty QVariant leaves the cell out).
wb::GridBook book(const QList<QVariantList> &rows, const QString &name = QStringLiteral("Лист1"))
{
    // Rows and cells are counted from 0 in the list and from 1 in the grid, so rows[0][0] lands in
    // cell (1, 1). An empty list of cells still uses up its row number, which is how the tests
    // make a gap between rows. An empty text is a valid QVariant and is set as a cell, unlike
    // QVariant().
    wb::GridBook b;
    wb::GridSheet s;
    s.name = name;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].isValid())
                s.set(r + 1, c + 1, rows[r][c]);
    // The append copies the sheet, so it has to come after the cells are set; a cell set on s
    // later would not reach the book.
    b.sheets << s;
    return b;
}

// Gives one column as a plain list, so a whole result can be compared at once, its length
// included. value() returns an empty text for a row with too few cells, where an index would
// assert.
QStringList column(const QList<import::ImportRow> &rows, int j)
{
    QStringList out;
    for (const import::ImportRow &r : rows)
        out << r.cells.value(j);
    return out;
}

// List rows as read from a sheet whose header is its first row.
QList<import::ImportRow> sheetRows(const QList<QStringList> &cells)
{
    QList<import::ImportRow> out;
    // Row 1 of the sheet is the header and sheet rows count from 1, so list index 0 is sheet row
    // 2. The reports name this number: the second entry of a list made here is told as "Строка 3".
    for (int i = 0; i < cells.size(); ++i)
        out.append({cells[i], i + 2});
    return out;
}

// The records that the imported rows refer to or collide with. Tests count on there being one dish
// category, one consumer type and one unit here (600 imported units make 601), on "Мука" and "кг"
// being known while "Сахар" and "л" are not, and on storage 4 existing besides storage 1. A record
// added here shifts those counts.
void kitchen(dao::Database &db)
{
    db.execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Каша')");
    db.execute("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети 7-11 лет', 'Дети', -1)");
    unit(db, 1, "кг", 1000);
    product(db, 1, "Мука", 1);
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (4, 'Кладовая')");
    db.execute("INSERT INTO valuta (IDVAL, namev, shnamev, status) VALUES (1, 'Рубль', 'руб.', -1)");
}

// A stock lot of the kitchen that is stored.
QStringList soundLot()
{
    // The cells follow the order of the stock lot columns: product, unit, quantity, price, use-by
    // date, delivery date. Tests replace cells by index, so the order matters. The product and the
    // unit are found only after kitchen() has stored them.
    return {"Мука", "кг", "3", "2", "01.10.2026", "01.09.2026"};
}

// A units workbook: the layout's captions, then a row per name and factor
// (an empty name leaves its cell out).
bool writeUnits(const QString &path, const QList<QPair<QString, QString>> &units)
{
    // Both columns are written as texts, the factor too, so that values such as "x" or "1e999"
    // reach the import as typed. A row whose name is left out still holds its factor, so it is
    // read as a row with an empty name and does not vanish.
    wb::Workbook out;
    wb::Sheet &sheet = out.addSheet(QStringLiteral("Единицы"));
    sheet.setText(1, 1, QStringLiteral("Наименование"));
    sheet.setText(1, 2, QStringLiteral("Коэффициент пересчета в граммы"));
    for (int r = 0; r < units.size(); ++r) {
        if (!units[r].first.isEmpty())
            sheet.setText(r + 2, 1, units[r].first);
        sheet.setText(r + 2, 2, units[r].second);
    }
    return out.save(path);
}

// Puts `bytes` in place of a part of a workbook package.
bool replacePart(const QString &path, const char *part, const QByteArray &bytes)
{
    // Flags of 0 open an existing archive for change and do not create one, so a wrong path ends
    // in false.
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!z)
        return false;
    const zip_int64_t at = zip_name_locate(z, part, 0);
    // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees it,
    // and reads it as late as zip_close. `bytes` must therefore outlive the whole function, which
    // holds even for a temporary passed in the call.
    zip_source_t *source = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    // The order of the conditions matters: a part that is not found gives -1 and must stop here
    // before it is cast to an unsigned index. A successful replace hands the source over to the
    // archive, so it is freed only on this failing path; zip_source_free accepts a null source.
    if (at < 0 || !source || zip_file_replace(z, zip_uint64_t(at), source, 0) < 0) {
        zip_source_free(source);
        zip_discard(z);
        return false;
    }
    // The changes are written to disk only by zip_close, so its result decides whether the part
    // was replaced at all.
    return zip_close(z) == 0;
}

// Returns the first interpreter that can import xlwt, or an empty text, on which the .xls test
// skips itself. The system's python3 is tried before the one on PATH, since an interpreter found
// on PATH may be another one without the distribution's packages.
QString python()
{
    for (const QString &p : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (p.isEmpty() || !QFileInfo::exists(p))
            continue;
        QProcess probe;
        probe.start(p, {"-c", "import xlwt"});
        // waitForFinished is false both when the program does not start and when it runs past 30
        // seconds; a failed import shows as a non-zero exit code. In each of these cases the next
        // candidate is tried.
        if (probe.waitForFinished(30000) && probe.exitCode() == 0)
            return p;
    }
    return {};
}

}  // namespace

// Qt Test runs the private slots in the order of declaration; a slot ending in _data is not a test
// but fills the table for the slot of the same name, which then runs once per row. The tests that
// store anything open their own database with makeDatabase(), so none depends on what another one
// left behind.
class TestSpreadsheetImport : public QObject {
    Q_OBJECT

private slots:
    void importButtonOnlyWithALayout();
    void headerAndRows_data();
    void headerAndRows();
    void stockNumbers_data();
    void stockNumbers();
    void stockSheetRequired();
    void longTextCut();
    void checkDropsWhatWouldNotBeStored();
    void importSelectedRowsInOneTransaction();
    void yesNoColumn_data();
    void yesNoColumn();
    void stockLotsImported();
    void numbersBreakingTheRulesRefuseTheRow_data();
    void numbersBreakingTheRulesRefuseTheRow();
    void closingMessageCountsTheRefusedRows();
    void checkNamesTheRowsItDrops();
    void damagedSharedStringsRefuseTheWorkbook();
    void longPassShowsProgressAndRefusesASecondStart_data();
    void longPassShowsProgressAndRefusesASecondStart();
    void sortReversesOnSameColumn();
    void xlsWorkbookInTheDialog();
    void xlsxWorkbookRead();
    void columnsShareTheShownListsWidth();
};

// Compares the two sides for equality, so it fails both for a button without a layout and for a
// layout without a button. On failure the number of the kind is printed, as the loop gives no
// other hint.
void TestSpreadsheetImport::importButtonOnlyWithALayout()
{
    // The dishes import cards from XML; every other kind with the button has a layout.
    for (int k = 0; k <= 70; ++k)
        QVERIFY2(lists::listKindPolicy(k).toolbar.shows("keyImp") == (import::hasImportLayout(k) || k == kind::Dishes),
                 qPrintable(QString::number(k)));
    // The loop would accept this kind if it gained a layout and the button together, so the
    // missing button is stated on its own.
    QVERIFY(!lists::listKindPolicy(kind::Reserved69).toolbar.shows("keyImp"));
}

// Each row gives a sheet and the texts expected in the name column, one for each row read below
// the header. The length of the list is thus part of the expectation.
void TestSpreadsheetImport::headerAndRows_data()
{
    QTest::addColumn<QList<QVariantList>>("sheet");
    QTest::addColumn<QStringList>("names");
    // The header is on the third row, and its caption matches although it has blanks around it.
    // The numbers under "№" are left out because the layout has no such caption.
    QTest::newRow("header under two title rows")
        << QList<QVariantList>{{"Справочник"}, {QVariant(), "на 01.09"}, {"№", " Наименование "}, {1.0, "Суп"},
                               {2.0, "Компот"}}
        << QStringList{"Суп", "Компот"};
    // A row without cells between two filled ones comes back as an empty name, which keeps the
    // numbering of the rows below it right. It is the check or the import that refuses it later as
    // not filled in.
    QTest::newRow("blank rows kept") << QList<QVariantList>{{"Наименование"}, {"Суп"}, {}, {"Чай"}}
                                     << QStringList{"Суп", "", "Чай"};
    // Captions are compared with regard to case. With no header found, reading starts at the first
    // row and no column is matched, so the two rows of the sheet, the would-be header included,
    // come back as two empty names.
    QTest::newRow("caption in lower case is no caption")
        << QList<QVariantList>{{"наименование"}, {"Суп"}} << QStringList{"", ""};
    QTest::newRow("the rightmost of two captions")
        << QList<QVariantList>{{"Наименование", "Наименование"}, {"левый", "правый"}} << QStringList{"правый"};
    QTest::newRow("header alone") << QList<QVariantList>{{"Наименование"}} << QStringList{};
    // No header is found here either, and the sheet counts as one blank row. A header alone, in
    // the case above, gives no rows.
    QTest::newRow("empty sheet") << QList<QVariantList>{} << QStringList{""};
    // Numbers become texts with a decimal comma, without grouping or trailing zeros, and dates
    // take the form dd.MM.yyyy, the same forms a user would type as text.
    QTest::newRow("numbers and dates as texts")
        << QList<QVariantList>{{"Наименование"}, {12.5}, {1000.0}, {QDate(2026, 9, 1)}}
        << QStringList{"12,5", "1000", "01.09.2026"};
}

// Even a sheet without a header or without cells is read with no error; the blank names are the
// only sign of it.
void TestSpreadsheetImport::headerAndRows()
{
    QFETCH(QList<QVariantList>, sheet);
    QFETCH(QStringList, names);
    auto db = makeDatabase();
    const import::SheetRows read =
        import::readSheetRows(book(sheet), kind::DishCategories, import::importColumns(*db, kind::DishCategories));
    QVERIFY(read.error.isEmpty());
    QCOMPARE(column(read.rows, 0), names);
}

void TestSpreadsheetImport::stockNumbers_data()
{
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("quantityText");
    QTest::addColumn<QString>("priceText");
    // 0.125 lies exactly between 0.12 and 0.13 and goes to the even last digit, 0.12. Rounding
    // half up would give 0,13.
    QTest::newRow("three decimals, two for the price") << QVariant(3.456) << QVariant(0.125) << "3,456" << "0,12";
    // A blank inside a number is taken as grouping and removed, and a point or a comma may
    // separate the decimals; the result has the comma in both cases.
    QTest::newRow("texts with blanks and commas") << QVariant("1 000,5") << QVariant("12.5") << "1000,5" << "12,5";
    // An empty or blank cell in a number column is read as 0, whereas an empty name stays empty.
    QTest::newRow("empty cells") << QVariant("") << QVariant(" ") << "0" << "0";
    // The quantity keeps three decimals: 2.0005 lies between 2.000 and 2.001 and goes to the even
    // 2.000, written "2". The price keeps two: 1.005 goes to 1.00, written "1".
    QTest::newRow("more decimals rounded half to even") << QVariant(2.0005) << QVariant(1.005) << "2" << "1";
    // Kept as they are, for the import to refuse the row, never read as 1 or 0.
    QTest::newRow("not finite") << QVariant("1e309") << QVariant("NaN") << "1e309" << "NaN";
    // Only the outer blanks are trimmed from a text that is no number, so the report can show it
    // as it stands in the sheet: " 12 руб " becomes "12 руб".
    QTest::newRow("no number") << QVariant("нет") << QVariant(" 12 руб ") << "нет" << "12 руб";
}

void TestSpreadsheetImport::stockNumbers()
{
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, price);
    QFETCH(QString, quantityText);
    QFETCH(QString, priceText);
    auto db = makeDatabase();
    kitchen(*db);
    const QList<import::ImportColumn> columns = import::importColumns(*db, kind::StockLots);
    // The cells are checked by index below, so the caption is compared first: a change in the
    // order of the layout then fails here, where the cause is plain.
    QCOMPARE(columns[3].caption, QStringLiteral("Цена, руб."));
    // The price is in the third column of the sheet but is expected in cells[3], because cells are
    // placed by the order of the layout and not of the sheet. The sheet has to be named "По
    // приходам", or reading the lots ends in an error.
    const import::SheetRows read = import::readSheetRows(
        book({{"Продукт", "Количество", "Цена, руб."}, {"Мука", quantity, price}}, "По приходам"), kind::StockLots,
        columns);
    QCOMPARE(read.rows.size(), 1);
    QCOMPARE(read.rows[0].cells[2], quantityText);
    QCOMPARE(read.rows[0].cells[3], priceText);
    QCOMPARE(read.rows[0].cells[1], QString());  // "Ед.изм." missing from the sheet
}

// The sheet has a good caption and a known product, so its name is the one reason left for the
// refusal. The error comes back in the result, together with an empty list of rows.
void TestSpreadsheetImport::stockSheetRequired()
{
    auto db = makeDatabase();
    kitchen(*db);
    const import::SheetRows read = import::readSheetRows(book({{"Продукт"}, {"Мука"}}, "Приходы"), kind::StockLots,
                                                         import::importColumns(*db, kind::StockLots));
    QCOMPARE(read.error, QStringLiteral("Импорт возможен только со вкладки \"По приходам\"."));
    QVERIFY(read.rows.isEmpty());
}

void TestSpreadsheetImport::longTextCut()
{
    auto db = makeDatabase();
    const QList<import::ImportColumn> columns = import::importColumns(*db, kind::Suppliers);
    QCOMPARE(columns[2].caption, QStringLiteral("Телефон"));
    // The limit is taken from the column itself, so the test follows the layout. It must be above
    // 0, or the text of size + 20 digits would not show a cut at a limit.
    const int size = columns[2].fieldSize;
    QVERIFY(size > 0);
    const QString longText(size + 20, QLatin1Char('7'));
    const import::SheetRows read = import::readSheetRows(
        book({{"Наименование", "Телефон", "Примечание"}, {"Поставщик", longText, longText}}), kind::Suppliers, columns);
    // Had the field a size of 30, 50 digits would go in and 30 remain. "Телефон" and "Примечание"
    // are the sheet's second and third columns but have the indexes 2 and 5 in the layout.
    QCOMPARE(read.rows[0].cells[2].size(), size);
    QCOMPARE(read.rows[0].cells[5], longText);  // a memo is never cut
}

void TestSpreadsheetImport::checkDropsWhatWouldNotBeStored()
{
    auto db = makeDatabase();
    kitchen(*db);
    const QList<import::ImportColumn> columns = import::importColumns(*db, kind::DishCategories);
    // These are sheet rows 2 to 9. Names are compared without regard to case or outer blanks, both
    // with the stored "Каша" and with the rows above, and of a repeated name the first row stays.
    QList<import::ImportRow> rows =
        sheetRows({{"Суп"}, {"каша"}, {""}, {"  Каша "}, {"Напитки"}, {"СУП "}, {"Салаты"}, {"напитки"}});
    import::ImportReport dropped;
    // The list is shortened in place and the number of rows left is returned: 8 go in, 5 are
    // dropped, 3 remain. The rows left keep their sheet numbers, so later messages still point to
    // the right place.
    QCOMPARE(import::checkImportRows(*db, kind::DishCategories, columns, rows, &dropped), 3);
    QCOMPARE(column(rows, 0), QStringList({"Суп", "Напитки", "Салаты"}));
    // Each dropped row is named by its sheet row, with the reason.
    QCOMPARE(dropped.text(),
             QStringLiteral("Не импортировано строк: 5.\n"
                            "Строка 3, поле \"Наименование\", значение \"каша\": уже есть в справочнике.\n"
                            "Строка 4, поле \"Наименование\", значение \"\": не заполнено.\n"
                            "Строка 5, поле \"Наименование\", значение \"Каша\": уже есть в справочнике.\n"
                            "Строка 7, поле \"Наименование\", значение \"СУП\": повторяет строку 2.\n"
                            "Строка 9, поле \"Наименование\", значение \"напитки\": повторяет строку 6."));
    // A second check finds nothing more.
    import::ImportReport again;
    QCOMPARE(import::checkImportRows(*db, kind::DishCategories, columns, rows, &again), 3);
    QCOMPARE(again.refused, 0);

    // Consumer types: a repeat of either name is a repeat; an unknown reference rejects a stock lot.
    QList<import::ImportRow> types = sheetRows(
        {{"Взрослые", "Взр", "да"}, {"Сотрудники", "дети", "да"}, {"Дети 7-11 ЛЕТ", "Д", "да"}, {"Гости", "Взр", "нет"}});
    // The stored type is "Дети 7-11 лет" with the short name "Дети". The second row repeats the
    // short name, the third the full name, and the fourth repeats "Взр" of the first row, so only
    // "Взрослые" is left.
    QCOMPARE(import::checkImportRows(*db, kind::ConsumerTypes, import::importColumns(*db, kind::ConsumerTypes), types),
             1);
    QCOMPARE(types[0].cells[0], QStringLiteral("Взрослые"));
    // "Сахар" is no known product and "л" no known unit, so the first and third rows go. The
    // second and fourth are equal and both stay: two lots may be alike, unlike two names in a
    // reference list.
    QList<import::ImportRow> lots = sheetRows({{"Сахар", "кг", "1", "2", "01.10.2026", "01.09.2026"},
                                               {"Мука", "кг", "1", "2", "01.10.2026", "01.09.2026"},
                                               {"Мука", "л", "1", "2", "01.10.2026", "01.09.2026"},
                                               {"Мука", "кг", "1", "2", "01.10.2026", "01.09.2026"}});
    QCOMPARE(import::checkImportRows(*db, kind::StockLots, import::importColumns(*db, kind::StockLots), lots), 2);
    // The check only reads the database: no lot was added, and the one dish category is the one
    // from kitchen().
    QCOMPARE(db->scalar("SELECT count(*) FROM storage").toInt(), 0);
    QCOMPARE(db->scalar("SELECT count(*) FROM type_meal").toInt(), 1);
}

void TestSpreadsheetImport::importSelectedRowsInOneTransaction()
{
    auto db = makeDatabase();
    kitchen(*db);
    const QList<import::ImportColumn> columns = import::importColumns(*db, kind::DishCategories);
    // "Каша" is already stored and "суп" repeats the first row, so 3 of the 5 rows are imported. "
    // Напитки" is stored without its leading blank.
    const QList<import::ImportRow> rows = sheetRows({{"Суп"}, {"Каша"}, {" Напитки"}, {"суп"}, {"Салаты"}});
    // One selected row is the list's ordinary state: every row is taken,
    // and a repeat within the list is caught without a check.
    QCOMPARE(import::importRows(*db, kind::DishCategories, columns, rows, {4}, 0), 3);
    // The inner query sorts by id, so the joined names show the order of storing: first the record
    // from kitchen(), then the imported rows in the order of the list.
    QCOMPARE(db->scalar("SELECT group_concat(tname, '|') FROM (SELECT tname FROM type_meal ORDER BY id)").toString(),
             QStringLiteral("Каша|Суп|Напитки|Салаты"));

    // Two selected rows restrict the import to them. The import moves the
    // database's write count, so the open lists reload.
    const QList<import::ImportRow> more = sheetRows({{"Гарниры"}, {"Выпечка"}, {"Соусы"}, {"Закуски"}});
    // Taken before the import, since the comparison below needs the count from before the writes.
    const quint64 version = db->writeCount();
    // Selected rows are given as indexes from 0, so {1, 3} means "Выпечка" and "Закуски". With the
    // 4 records stored so far the table then holds 6.
    QCOMPARE(import::importRows(*db, kind::DishCategories, columns, more, {1, 3}, 0), 2);
    QVERIFY(db->writeCount() != version);
    QCOMPARE(db->scalar("SELECT count(*) FROM type_meal WHERE tname IN ('Выпечка', 'Закуски')").toInt(), 2);
    QCOMPARE(db->scalar("SELECT count(*) FROM type_meal").toInt(), 6);

    // A failing write leaves the table as it was.
    db->execute("CREATE TRIGGER refuse BEFORE INSERT ON type_meal WHEN NEW.tname = 'Ошибка' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // An empty selection takes every row, so "Первое" is inserted before the trigger aborts
    // "Ошибка". The count staying at 6 shows that the first insert was rolled back too. A row with
    // bad data is merely skipped, but an error from the database ends the whole import and reaches
    // the caller as dao::Error.
    QVERIFY_THROWS_EXCEPTION(dao::Error, import::importRows(*db, kind::DishCategories, columns,
                                                            sheetRows({{"Первое"}, {"Ошибка"}}), {}, 0));
    QCOMPARE(db->scalar("SELECT count(*) FROM type_meal").toInt(), 6);
}

void TestSpreadsheetImport::yesNoColumn_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("stored");  // 1 yes, 0 no, -1 the row is rejected
    // The texts serve as the names of the table rows as well, so each must be distinct; "да" and
    // "Да" are. Case and outer blanks do not matter to the result.
    for (const char *yes : {"да", "Да", "TRUE", "true", " 1 "})
        QTest::newRow(yes) << QString::fromUtf8(yes) << 1;
    for (const char *no : {"нет", "0", "-"})
        QTest::newRow(no) << QString::fromUtf8(no) << 0;
    // An empty cell is not read as "no": the row is refused, so that the user has to decide.
    QTest::newRow("empty") << "" << -1;
}

void TestSpreadsheetImport::yesNoColumn()
{
    QFETCH(QString, cell);
    QFETCH(int, stored);
    // kitchen() is left out on purpose of the query below, which reads type_eating without a
    // condition: the consumer type stored there would be a second row.
    auto db = makeDatabase();
    const int n = import::importRows(*db, kind::ConsumerTypes, import::importColumns(*db, kind::ConsumerTypes),
                                     sheetRows({{"Взрослые", "Взр", cell}}), {}, 0);
    QCOMPARE(n, stored < 0 ? 0 : 1);
    // Yes may be stored as -1, as kitchen() does it, so the value is reduced to 1 or 0 before it
    // is compared.
    if (stored >= 0)
        QCOMPARE(db->scalar("SELECT status <> 0 FROM type_eating").toInt(), stored);
}

void TestSpreadsheetImport::stockLotsImported()
{
    auto db = makeDatabase();
    kitchen(*db);
    // "Сахар" is not among the products. The rows were not checked beforehand, so the import
    // itself has to leave this one out and store the other.
    const QList<import::ImportRow> rows = sheetRows({{"Мука", "кг", "3,456", "0,12", "01.10.2026", "01.09.2026"},
                                                     {"Сахар", "кг", "1", "1", "01.10.2026", "01.09.2026"}});
    QCOMPARE(import::importRows(*db, kind::StockLots, import::importColumns(*db, kind::StockLots), rows, {}, 4), 1);
    dao::Recordset lot = db->snapshot("SELECT id_product, id_ed_izmer, quantity, cost, date_realization, rddate, "
                                      "status, IDSS FROM storage");
    QCOMPARE(lot.value(0).toInt(), 1);
    QCOMPARE(lot.value(1).toInt(), 1);
    // The comparison is made in single precision: 3.456 has no exact binary form, and its float
    // and double values differ.
    QCOMPARE(lot.value(2).toFloat(), 3.456f);
    QCOMPARE(lot.value(3).toFloat(), 0.12f);
    // The first ten characters are the date in the form yyyy-MM-dd; a time behind it, if there is
    // one, plays no part.
    QCOMPARE(lot.value(4).toString().left(10), QStringLiteral("2026-10-01"));
    QCOMPARE(lot.value(5).toString().left(10), QStringLiteral("2026-09-01"));
    // The status and the storage have no cell in the row. The import sets the status itself and
    // takes the storage from its last argument, here 4.
    QVERIFY(lot.value(6).toBool());
    QCOMPARE(lot.value(7).toInt(), 4);
}

void TestSpreadsheetImport::sortReversesOnSameColumn()
{
    QList<import::ImportRow> rows = sheetRows({{"б", "2"}, {"а", "3"}, {"в", "1"}});
    import::ImportSort sort;
    // One ImportSort serves all three calls because it remembers the last column and the
    // direction. The first call sorts upwards, the same column again turns the direction round.
    sort.sortBy(rows, 0);
    QCOMPARE(column(rows, 0), QStringList({"а", "б", "в"}));
    sort.sortBy(rows, 0);
    QCOMPARE(column(rows, 0), QStringList({"в", "б", "а"}));
    sort.sortBy(rows, 1);  // another column keeps the reversed direction
    QCOMPARE(column(rows, 1), QStringList({"3", "2", "1"}));
}

void TestSpreadsheetImport::xlsWorkbookInTheDialog()
{
    const QString py = python();
    if (py.isEmpty())
        QSKIP("python3 with xlwt is not installed (scripts/deps installs python3-xlwt)");
    QTemporaryDir dir;
    const QString path = dir.filePath("категории.xls");
    // xlwt counts rows and columns from 0: the caption written at (2, 1) is in the sheet's row 3,
    // column B, with the names in rows 4 to 9 and the number 12.5 in row 10. The first sheet holds
    // the caption alone, so whichever sheet is read can be told by its rows.
    const char *script = R"(
import sys, xlwt
wb = xlwt.Workbook(encoding='utf-8')
other = wb.add_sheet('Пояснения')
other.write(0, 0, 'Наименование')
ws = wb.add_sheet('Категории')
ws.write(0, 0, 'Категории блюд')
ws.write(2, 1, 'Наименование')
for i, name in enumerate(['Супы', 'каша', 'Напитки', 'Салаты', 'супы', 'Выпечка']):
    ws.write(3 + i, 1, name)
ws.write(9, 1, 12.5)
wb.active_sheet = 1
wb.save(sys.argv[1])
)";
    QProcess p;
    // With the channels merged, readAll() returns Python's traceback too, which becomes the
    // message if the script fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // After -c the next argument is the script and the one behind it becomes sys.argv[1], the path
    // to save to.
    p.start(py, {"-c", QString::fromUtf8(script), path});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());

    auto db = makeDatabase();
    kitchen(*db);
    PromptScript prompts;
    {
        // FreeXL does not tell the active sheet: the first sheet is read.
        import::FrmImport dialog(*db, kind::DishCategories, 0, path);
        QVERIFY(dialog.loaded());
        // The first sheet is a header without rows, so a successful load with 0 rows shows which
        // sheet was taken.
        QCOMPARE(dialog.rows().size(), 0);
    }
    const std::optional<wb::GridBook> grid = wb::readGridBook(path);
    QVERIFY(grid);
    QCOMPARE(grid->sheets.size(), 2);
    QCOMPARE(grid->sheets[1].name, QStringLiteral("Категории"));
    wb::GridBook second = *grid;
    // activeSheet counts from 0, so 1 picks "Категории". It is set on a copy; the book as read
    // keeps its own value.
    second.activeSheet = 1;
    const import::SheetRows read =
        import::readSheetRows(second, kind::DishCategories, import::importColumns(*db, kind::DishCategories));
    // Reading alone drops nothing: the stored "каша" and the repeated "супы" are both still there,
    // and the number has become a text.
    QCOMPARE(column(read.rows, 0), QStringList({"Супы", "каша", "Напитки", "Салаты", "супы", "Выпечка", "12,5"}));

    // The dialog over the sheet: the check, then two selected rows imported.
    second.sheets.swapItemsAt(0, 1);
    QVERIFY(!QFile::exists(dir.filePath("x.xlsx")));
    wb::Workbook out;
    wb::Sheet &sheet = out.addSheet(QStringLiteral("Категории"));
    // The swap has put "Категории" first. Its cells are copied to the same places, bounds
    // included, and absent cells stay absent, so the title and the blank row above the header are
    // kept. Going through .xlsx puts this sheet before the dialog without needing an active sheet
    // in the .xls.
    for (int r = 1; r <= second.sheets[0].lastRow; ++r)
        for (int c = 1; c <= second.sheets[0].lastColumn; ++c)
            if (second.sheets[0].value(r, c).isValid())
                sheet.setValue(r, c, second.sheets[0].value(r, c));
    QVERIFY(out.save(dir.filePath("x.xlsx")));
    import::FrmImport dialog(*db, kind::DishCategories, 0, dir.filePath("x.xlsx"));
    QVERIFY(dialog.loaded());
    QCOMPARE(dialog.statusLine(),
             QStringLiteral("Строк: 7. Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."));
    dialog.check();
    QCOMPARE(dialog.statusLine(), QStringLiteral("Строк к добавлению: 5"));
    // Of the 7 rows "каша" is already stored and the second "супы" repeats the first, which leaves
    // 5.
    QCOMPARE(column(dialog.rows(), 0), QStringList({"Супы", "Напитки", "Салаты", "Выпечка", "12,5"}));
    // The indexes refer to the list as the check left it: 1 is "Напитки" and 3 is "Выпечка". Two
    // rows have to be selected, because a single selected row counts as no selection and all five
    // would be imported.
    dialog.list()->topLevelItem(1)->setSelected(true);
    dialog.list()->topLevelItem(3)->setSelected(true);
    dialog.importSelected();
    QCOMPARE(prompts->lastText(), QStringLiteral("Импортировано строк: 2."));
    QCOMPARE(db->scalar("SELECT group_concat(tname, '|') FROM (SELECT tname FROM type_meal ORDER BY id)").toString(),
             QStringLiteral("Каша|Напитки|Выпечка"));
}

void TestSpreadsheetImport::xlsxWorkbookRead()
{
    QTemporaryDir dir;
    wb::Workbook out;
    wb::Sheet &sheet = out.addSheet(QStringLiteral("По приходам"));
    // The title is in row 1, row 2 is blank and the captions are in row 3, so the lot has the
    // sheet row 4 that is expected below.
    sheet.setText(1, 1, QStringLiteral("Приход продуктов"));
    const QStringList header{"Продукт", "Ед.изм.", "Количество", "Цена, руб.", "Реализовать до", "Дата поставки"};
    for (int c = 0; c < header.size(); ++c)
        sheet.setText(3, c + 1, header[c]);
    sheet.setText(4, 1, QStringLiteral("Мука"));
    sheet.setText(4, 2, QStringLiteral("кг"));
    // Here the cells hold real numbers and dates, not texts. They must come out in the same text
    // forms as typed ones, and 0.125 again becomes "0,12".
    sheet.setNumber(4, 3, 3.456);
    sheet.setNumber(4, 4, 0.125);
    sheet.setDate(4, 5, QDate(2026, 10, 1));
    sheet.setDate(4, 6, QDate(2026, 9, 1));
    // A second sheet without lots stands in the book, so the rows expected below also show that
    // "По приходам" is the sheet that was read.
    out.addSheet(QStringLiteral("Итоги"));
    out.setActiveSheet(1);
    QVERIFY(out.save(dir.filePath("lots.xlsx")));

    auto db = makeDatabase();
    kitchen(*db);
    PromptScript prompts;
    import::FrmImport dialog(*db, kind::StockLots, 4, dir.filePath("lots.xlsx"));
    QVERIFY(dialog.loaded());
    QCOMPARE(dialog.rows(),
             QList<import::ImportRow>({{{"Мука", "кг", "3,456", "0,12", "01.10.2026", "01.09.2026"}, 4}}));
    // Nothing is selected, so the whole list is imported, without a check before it. The 4 given
    // to the dialog is the storage the lot must end up in.
    dialog.importSelected();
    QCOMPARE(prompts->lastText(), QStringLiteral("Импортировано строк: 1."));
    QCOMPARE(db->scalar("SELECT IDSS FROM storage").toInt(), 4);
}

// A value the field cannot hold (no number, no date, a number not finite or
// past the field) or a number below what its column takes refuses its row,
// and the report says which sheet row, field and value, and why; the rows
// around it are stored.
void TestSpreadsheetImport::numbersBreakingTheRulesRefuseTheRow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const QString negative = QStringLiteral("отрицательное число");
    const QString notFinite = QStringLiteral("не конечное число");
    const QString aboveZero = QStringLiteral("должно быть больше нуля");
    const QStringList lot = soundLot();
    // The row is taken by value, so each case changes its own copy and the sound lot stays whole
    // for the next one.
    auto with = [](QStringList row, int j, const QString &v) {
        row[j] = v;
        return row;
    };
    QTest::newRow("lot of -5") << int(kind::StockLots) << with(lot, 2, "-5") << "Количество" << "-5" << negative;
    QTest::newRow("cost of -100") << int(kind::StockLots) << with(lot, 3, "-100") << "Цена, руб." << "-100" << negative;
    // 1e309 is above the largest double, about 1.8e308, and counts as not finite. 1e300 further
    // down fits a double but not a single, whose limit is about 3.4e38, and so gets the reason of
    // being out of range.
    QTest::newRow("quantity 1e309") << int(kind::StockLots) << with(lot, 2, "1e309") << "Количество" << "1e309"
                                    << notFinite;
    QTest::newRow("cost NaN") << int(kind::StockLots) << with(lot, 3, "NaN") << "Цена, руб." << "NaN" << notFinite;
    // The rule depends on the column: a unit factor must be above zero, so 0 is refused here,
    // while quantities, prices and norms are refused with the reason for negative numbers.
    QTest::newRow("unit factor 0") << int(kind::Units) << QStringList{"г", "0"} << "Коэффициент пересчета в граммы"
                                   << "0" << aboveZero;
    QTest::newRow("unit factor -1000") << int(kind::Units) << QStringList{"г", "-1000"}
                                       << "Коэффициент пересчета в граммы" << "-1000" << aboveZero;
    QTest::newRow("unit factor inf") << int(kind::Units) << QStringList{"г", "inf"} << "Коэффициент пересчета в граммы"
                                     << "inf" << notFinite;
    QTest::newRow("negative fat") << int(kind::PhysiologicalNorms)
                                  << QStringList{"Дети", "-1", "1", "1", "1", "1", "1", "1", "1", "1"} << "Жиры, г"
                                  << "-1" << negative;
    const QString noNumber = QStringLiteral("не число");
    QTest::newRow("unit factor abc") << int(kind::Units) << QStringList{"г", "abc"} << "Коэффициент пересчета в граммы"
                                     << "abc" << noNumber;
    // The whole cell has to be a number; the leading 12 is not taken out of "12abc".
    QTest::newRow("unit factor 12abc") << int(kind::Units) << QStringList{"г", "12abc"}
                                       << "Коэффициент пересчета в граммы" << "12abc" << noNumber;
    QTest::newRow("quantity много") << int(kind::StockLots) << with(lot, 2, "много") << "Количество" << "много"
                                    << noNumber;
    QTest::newRow("fat abc") << int(kind::PhysiologicalNorms)
                             << QStringList{"Дети", "abc", "1", "1", "1", "1", "1", "1", "1", "1"} << "Жиры, г" << "abc"
                             << noNumber;
    QTest::newRow("quantity past a single") << int(kind::StockLots) << with(lot, 2, "1e300") << "Количество" << "1e300"
                                            << "число вне допустимого диапазона";
    // The text has the form of a date, but February has no 31st day, so the calendar decides and
    // not the pattern.
    QTest::newRow("use-by date 31.02.2026") << int(kind::StockLots) << with(lot, 4, "31.02.2026") << "Реализовать до"
                                            << "31.02.2026" << "не дата";
}

void TestSpreadsheetImport::numbersBreakingTheRulesRefuseTheRow()
{
    QFETCH(int, kind);
    QFETCH(QStringList, row);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    auto db = makeDatabase();
    kitchen(*db);
    const QString table = core::TableNames(kind);
    // Some tables already hold records from kitchen(), so the result is measured against the count
    // from before.
    const int before = db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    // The good row is the refused one with the bad value replaced by "5". Stock lots use the sound
    // lot instead, since "5" would not do for a date.
    QStringList good = kind == kind::StockLots ? soundLot() : row;
    for (QString &cell : good)
        if (cell == value)
            cell = QStringLiteral("5");
    // Without its own name the good unit would also be "г", and the bad row below it could be
    // refused as a repeat instead of for its factor.
    if (kind == kind::Units)
        good[0] = QStringLiteral("л");
    import::ImportReport report;
    // The good row is sheet row 2 and the bad one row 3, which is the row the report must name.
    // Storage 4 is passed for each kind, but is needed for the lots.
    const int n =
        import::importRows(*db, kind, import::importColumns(*db, kind), sheetRows({good, row}), {}, 4, &report);
    QCOMPARE(n, 1);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), before + 1);
    QCOMPARE(report.refused, 1);
    QCOMPARE(report.reasons.size(), 1);
    QCOMPARE(report.reasons[0].where, QStringLiteral("Строка 3"));
    QCOMPARE(report.reasons[0].field, field);
    QCOMPARE(report.reasons[0].value, value);
    QCOMPARE(report.reasons[0].reason, reason);
}

void TestSpreadsheetImport::closingMessageCountsTheRefusedRows()
{
    auto db = makeDatabase();
    kitchen(*db);
    QTemporaryDir dir;
    // Only "г" can be stored: "кг" is known from kitchen(), one row has no name, and the other
    // five have a factor that is no number, not finite or not above zero. That makes 7 refused
    // rows, of which the message tells five; "л" and "мл" are covered by the closing "…".
    QVERIFY(writeUnits(dir.filePath("u.xlsx"), {{"г", "1"}, {"т", "-5"}, {"кг", "1"}, {"ц", "0"},
                                                {"", "3"}, {"мг", "x"}, {"л", "1e999"}, {"мл", "-1"}}));
    PromptScript prompts;
    import::FrmImport dialog(*db, kind::Units, 0, dir.filePath("u.xlsx"));
    QVERIFY(dialog.loaded());
    dialog.importSelected();
    // Seven are refused, five told, each by its row on the sheet (the
    // header is its first row).
    QCOMPARE(prompts->lastText(),
             QStringLiteral("Импортировано строк: 1.\n"
                            "Не импортировано строк: 7.\n"
                            "Строка 3, поле \"Коэффициент пересчета в граммы\", значение \"-5\": должно быть больше нуля.\n"
                            "Строка 4, поле \"Наименование\", значение \"кг\": уже есть в справочнике.\n"
                            "Строка 5, поле \"Коэффициент пересчета в граммы\", значение \"0\": должно быть больше нуля.\n"
                            "Строка 6, поле \"Наименование\", значение \"\": не заполнено.\n"
                            "Строка 7, поле \"Коэффициент пересчета в граммы\", значение \"x\": не число.\n"
                            "…"));
    // A refused factor must not slip in as a unit with an empty factor either.
    QCOMPARE(db->scalar("SELECT count(*) FROM ed_izmer WHERE koef IS NULL").toInt(), 0);
}

// "Проверка" keeps the rows that would be stored and names every row it
// drops, by its row on the sheet, with the reason.
void TestSpreadsheetImport::checkNamesTheRowsItDrops()
{
    auto db = makeDatabase();
    kitchen(*db);
    QTemporaryDir dir;
    QVERIFY(writeUnits(dir.filePath("u.xlsx"), {{"г", "1"}, {"т", "-5"}, {"мг", "x"}, {"г", "2"}, {"л", "1"}}));
    PromptScript prompts;
    import::FrmImport dialog(*db, kind::Units, 0, dir.filePath("u.xlsx"));
    QVERIFY(dialog.loaded());
    auto *box = dialog.findChild<QPlainTextEdit *>();
    QVERIFY(box);
    // isVisible() is false for any widget of a window not yet shown and would prove nothing here;
    // isVisibleTo() tells whether the box would appear together with the dialog.
    QVERIFY(!box->isVisibleTo(&dialog));
    // The button is found by its caption, as the dialog is driven here like a user would do it; a
    // changed caption leaves the pointer null and fails the test.
    QPushButton *check = nullptr;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Проверка"))
            check = b;
    QVERIFY(check);
    // The window has to be on screen for the real clicks and for isVisible() below, which is true
    // only within a shown window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(dialog.statusLine(), QStringLiteral("Строк к добавлению: 2"));
    // The first "г" stays and the second, on sheet row 5, is dropped as a repeat of row 2. "т" and
    // "мг" go for their factors, so 2 of 5 rows are left.
    QCOMPARE(column(dialog.rows(), 0), QStringList({"г", "л"}));
    QVERIFY(box->isVisible());
    QCOMPARE(dialog.refusalsText(),
             QStringLiteral("Не будет добавлено строк: 3.\n"
                            "Строка 3, поле \"Коэффициент пересчета в граммы\", значение \"-5\": должно быть больше нуля.\n"
                            "Строка 4, поле \"Коэффициент пересчета в граммы\", значение \"x\": не число.\n"
                            "Строка 5, поле \"Наименование\", значение \"г\": повторяет строку 2."));
    // The reasons appear in the box inside the dialog, so the check opens no message.
    QCOMPARE(prompts->texts(), QStringList());
    // A second check drops nothing more and says nothing of the first.
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(dialog.statusLine(), QStringLiteral("Строк к добавлению: 2"));
    // With no row refused this time the box is hidden again, so old reasons do not stand beside a
    // new result.
    QVERIFY(!box->isVisible());
}

// A workbook whose shared-strings part does not parse is refused with the
// reason; read as far as it parsed, a five-row sheet gave one row and no word.
void TestSpreadsheetImport::damagedSharedStringsRefuseTheWorkbook()
{
    auto db = makeDatabase();
    kitchen(*db);
    QTemporaryDir dir;
    const QString path = dir.filePath("u.xlsx");
    QVERIFY(writeUnits(path, {{"г", "1"}, {"т", "1000000"}, {"мг", "0,001"}, {"л", "1000"}, {"мл", "1"}}));
    // Reads the part's bytes from the saved workbook. The size given by zip_stat is the unpacked
    // one, so a single read fills the buffer. The archive was opened for reading, and zip_discard
    // closes it without writing. On any failure the result stays empty and the next check fails.
    const QByteArray strings = [&] {
        int error = 0;
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        zip_stat_t st;
        QByteArray data;
        if (z && zip_stat(z, "xl/sharedStrings.xml", 0, &st) == 0)
            if (zip_file_t *f = zip_fopen(z, "xl/sharedStrings.xml", 0)) {
                data.resize(qsizetype(st.size));
                zip_fread(f, data.data(), st.size);
                zip_fclose(f);
            }
        if (z)
            zip_discard(z);
        return data;
    }();
    // If the text were not written in just this form, the replacement below would change nothing
    // and the workbook would be whole.
    QVERIFY(strings.contains("<t>т</t>"));
    // The mismatched closing tag makes the XML malformed in the middle of the part, after "г" has
    // been read. The changed copy is a temporary that lives until the call ends, as long as
    // replacePart needs it.
    QVERIFY(replacePart(path, "xl/sharedStrings.xml", QByteArray(strings).replace("<t>т</t>", "<t>т</x>")));
    // Must stand before the dialog: the message about the damage is shown while the dialog is
    // being built.
    PromptScript prompts;
    import::FrmImport dialog(*db, kind::Units, 0, path);
    // The constructor does not throw; it shows one message and leaves loaded() false, and the
    // caller has to ask for that.
    QVERIFY(!dialog.loaded());
    QCOMPARE(prompts->texts().size(), 1);
    const QString text = prompts->lastText();
    QVERIFY2(text.startsWith(QStringLiteral("Произошла непредвиденная ошибка: Не удалось прочитать книгу")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("часть \"xl/sharedStrings.xml\" книги повреждена")), qPrintable(text));
    // The one unit is "кг" from kitchen(), so nothing from the readable part of the workbook was
    // stored.
    QCOMPARE(db->scalar("SELECT count(*) FROM ed_izmer").toInt(), 1);
}

void TestSpreadsheetImport::longPassShowsProgressAndRefusesASecondStart_data()
{
    QTest::addColumn<bool>("importing");  // else the check
    QTest::addColumn<QString>("progress");
    // The text is what the status shows when the pass first lets events through, after 250 of the
    // 600 rows.
    QTest::newRow("check") << false << QStringLiteral("Идет проверка данных: 250 из 600.");
    QTest::newRow("import") << true << QStringLiteral("Идет импорт данных: 250 из 600.");
}

// A pass over many rows tells its progress and lets the window repaint; a
// click on "Проверка" or "OK" meanwhile starts nothing.
void TestSpreadsheetImport::longPassShowsProgressAndRefusesASecondStart()
{
    QFETCH(bool, importing);
    QFETCH(QString, progress);
    auto db = makeDatabase();
    kitchen(*db);
    QTemporaryDir dir;
    QList<QPair<QString, QString>> rows;
    // The names differ and the factors are valid, so no row is refused and the totals below are
    // exact.
    for (int r = 0; r < 600; ++r)
        rows.append({QStringLiteral("ед%1").arg(r), QStringLiteral("1")});
    QVERIFY(writeUnits(dir.filePath("u.xlsx"), rows));
    PromptScript prompts;
    import::FrmImport dialog(*db, kind::Units, 0, dir.filePath("u.xlsx"));
    QVERIFY(dialog.loaded());
    QStringList seen;
    // A timer of 0 fires as soon as events are processed. Nothing does that between this line and
    // the pass below, so the lambda runs in the middle of the pass, at its first pause, in the
    // place of a user's click. The status is read before the two calls, which could change it if
    // they started anything.
    QTimer::singleShot(0, &dialog, [&] {
        seen << core::statusText();
        dialog.importSelected();
        dialog.check();
    });
    if (importing)
        dialog.importSelected();
    else
        dialog.check();
    // One entry shows that the timer fired during the pass; had the pass not let events through,
    // the list would be empty at this point.
    QCOMPARE(seen, QStringList{progress});
    const qlonglong units = db->scalar("SELECT count(*) FROM ed_izmer").toLongLong();
    if (importing) {
        // A second import would have brought its own message, so exactly one text means that the
        // call in the middle was turned away. 601 is the 600 rows and "кг".
        QCOMPARE(prompts->texts(), QStringList{"Импортировано строк: 600."});
        QCOMPARE(units, 601);
    } else {
        QCOMPARE(prompts->texts(), QStringList());
        // The import called in the middle of the check stored nothing: only the unit from
        // kitchen() is there.
        QCOMPARE(units, 1);
        QCOMPARE(dialog.statusLine(), QStringLiteral("Строк к добавлению: 600"));
    }
}


// Each column takes its share of the list's width as the dialog shows it
// ("Единицы измерения": two columns, each two thirds of the list).
void TestSpreadsheetImport::columnsShareTheShownListsWidth()
{
    auto db = makeDatabase();
    kitchen(*db);
    QTemporaryDir dir;
    QVERIFY(writeUnits(dir.filePath("u.xlsx"), {{"г", "1"}, {"банка консервная 0,5 л", "500"}}));
    PromptScript prompts;
    import::FrmImport dialog(*db, kind::Units, 0, dir.filePath("u.xlsx"));
    QVERIFY(dialog.loaded());
    // The list gets its final width only when the window is laid out and shown, so the width is
    // read after that.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int width = dialog.list()->viewport()->width();
    // Makes sure that the width measured is that of the laid-out list and not a small initial one,
    // with which the shares would say little.
    QVERIFY2(width > 500, qPrintable(QString::number(width)));
    // Dividing by 1.5 gives two thirds: in a list 600 wide each column takes 400. Together they
    // are wider than the list.
    for (int j = 0; j < 2; ++j)
        QCOMPARE(dialog.list()->columnWidth(j), int(std::lround(width / 1.5)));
}

// The macro supplies main() with the application object that the dialogs need. The class with
// Q_OBJECT is declared in a .cpp file, so the moc output is included at the end, where the class
// is already known.
QTEST_MAIN(TestSpreadsheetImport)
#include "tst_import_spreadsheet.moc"
