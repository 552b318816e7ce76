// Writing and reading .xlsx files: round trips through our own reader, a
// template that keeps its styles and page setup through fill and save, and
// files checked or made by an independent reader (openpyxl).

#include "platform/programfolder.h"
#include "platform/workbook/sheetgrid.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <zip.h>

#include <cerrno>
#include <clocale>
#include <csignal>

#include <sys/resource.h>

using wb::Range;

namespace {

// Writes a package of the given parts (name, text), stored uncompressed
// unless `deflate`.
bool writePackage(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    int err = 0;
    // ZIP_TRUNCATE empties a package left at the same path. The tests with data rows write to one
    // file name again and again, and parts of the row before must not show through.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto &[name, text] : parts) {
        // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees
        // it. The bytes are read when the archive is closed, so `parts` has to stay alive and
        // unchanged until then.
        zip_source_t *src = zip_source_buffer(z, text.constData(), zip_uint64_t(text.size()), 0);
        // The archive takes over the source only when zip_file_add succeeds. After a failure it
        // still belongs to this function, which frees it and then drops the archive without
        // writing anything.
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The file is written here and not while parts are added, so an error of the disk shows up as
    // the result of this call.
    return zip_close(z) == 0;
}

// A workbook of sheets (name, part) over the given sheet parts.
bool writeSheets(const QString &path, const QList<QPair<QString, QString>> &sheets,
                 const QList<QPair<QString, QByteArray>> &sheetParts)
{
    // Only the workbook part and its relationships are made here; the sheets and other parts come
    // from the caller. No content types or root relationships are written, so the tests also rely
    // on a reader that finds xl/workbook.xml by its name.
    QByteArray list, rels;
    for (int i = 0; i < sheets.size(); ++i) {
        // One arg() fills both places of %2, so the sheet id and the relationship id stay in step:
        // the first sheet gets sheetId="1" and rId1, the same rId1 that its relationship carries.
        list += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(sheets[i].first).arg(i + 1).toUtf8();
        // The target is relative to xl/, so "worksheets/sheet1.xml" means the part
        // "xl/worksheets/sheet1.xml". Several sheets may name one part, which the test of the
        // limits makes use of.
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/worksheet\" Target=\"%2\"/>").arg(i + 1).arg(sheets[i].second).toUtf8();
    }
    QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + list
             + "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             + rels + "</Relationships>"},
    };
    return writePackage(path, parts + sheetParts);
}

// One part of a package, unpacked; empty when it is missing.
QByteArray readPart(const QString &path, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    zip_stat_init(&st);
    // Without flags the name has to match exactly, with its folders and letter case.
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, name, 0)) {
            data.resize(qsizetype(st.size));
            // A short read empties the data, so a caller looking for a number in the part fails
            // instead of searching half of it.
            if (zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
                data.clear();
            zip_fclose(f);
        }
    }
    // The archive was opened for reading, so closing it this way loses nothing and cannot change
    // the file under test.
    zip_discard(z);
    return data;
}

// The rows go in as they are, without escaping: a caller has to pass well-formed XML, with "&amp;"
// for an ampersand in a formula.
QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

// Puts the reading limits back when a test ends.
struct LimitsGuard {
    // The limits are shared by the whole process, and this copy is taken when the guard is made.
    // The guard therefore has to be declared before setReadLimits; its destructor also runs when a
    // failed check leaves the test early.
    wb::Workbook::ReadLimits saved = wb::Workbook::readLimits();
    ~LimitsGuard() { wb::Workbook::setReadLimits(saved); }
};

QString pythonWithOpenpyxl()
{
    // The system's own interpreter is tried before the one on the search path, which may be
    // another installation without the module. An empty result tells the test to skip.
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString &python : candidates) {
        if (!QFileInfo::exists(python))
            continue;
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // The exit status is checked before the code, because the code means nothing after a
        // crash. An interpreter that does not start or takes longer than 30 seconds is passed over
        // in the same way.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// Runs a script with arguments; returns its exit code, output in *out.
int runPython(const QString &python, const QString &script, const QStringList &args, QString *out)
{
    QProcess p;
    // A Python traceback goes to the error channel; merged with the output it reaches *out and so
    // the message of the failed check.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With -c the arguments after the script start at sys.argv[1], which is where the scripts
    // expect the path of the workbook.
    p.start(python, QStringList{QStringLiteral("-c"), script} + args);
    // A timeout and a crash both give -1, which cannot be taken for the script's own success. On a
    // timeout *out is left as it was.
    if (!p.waitForFinished(60000))
        return -1;
    *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Runs a script that writes a workbook at path, then reads it with our reader.
std::optional<wb::Workbook> loadMadeByPython(const QString &python, const QString &script, const QString &path,
                                             QString *why)
{
    // *why receives the script's output first and the reader's message afterwards, so the caller
    // has one text to show whichever step failed.
    if (runPython(python, script, {path}, why) != 0)
        return std::nullopt;
    return wb::Workbook::load(path, why);
}

// A sheet with something of everything the prints use.
void fillSample(wb::Workbook &book)
{
    // What is set here is checked in two places, by checkSample and by the openpyxl script in
    // independentReaderAcceptsOutput, so a change to a value has to be made in those as well.
    wb::Sheet &s = book.activeSheet();
    s.setText(1, 1, QStringLiteral("Продукт"));
    s.setFontName(Range(1, 1), QStringLiteral("Arial Cyr"));
    s.setFontSize(Range(1, 1), 14);
    s.setBold(Range(1, 1), true);
    s.merge(Range(1, 1, 1, 3));
    s.setHorizontalAlignment(Range(1, 1), wb::HAlign::Center);
    s.setVerticalAlignment(Range(1, 1), wb::VAlign::Center);
    s.setNumber(2, 2, 12.5);
    s.setNumberFormat(Range(2, 2), QStringLiteral("#0.000"));
    // The text format together with setText keeps "007" as three characters; read as a number it
    // would come back as 7.
    s.setNumberFormat(Range(2, 3), QStringLiteral("@"));
    s.setText(2, 3, QStringLiteral("007"));
    s.setDate(2, 4, QDate(2010, 10, 12));
    s.setBoolean(2, 5, true);
    s.setText(3, 1, QStringLiteral("Итого"));
    s.setOrientation(Range(3, 1), 90);
    s.setWrapText(Range(3, 1), true);
    s.setItalic(Range(3, 1), true);
    // Rows 4 to 6 get 6, 7.5 and 9, so the sum in row 7 is 22.5 and the doubled value on the
    // second sheet is 45.
    for (int r = 4; r <= 6; ++r)
        s.setNumber(r, 5, r * 1.5);
    // The local spelling is turned into the one kept in the file: СУММ becomes SUM, and R4C5, row
    // 4 and column 5, becomes $E$4.
    QVERIFY(s.setFormulaLocal(7, 5, QStringLiteral("=СУММ(R4C5:R6C5)")));
    // The space before the plus is kept and the one at the end is dropped, so the formula reads
    // back as "=$E$4 +$E$5".
    QVERIFY(s.setFormulaLocal(8, 5, QStringLiteral("=R4C5 +R5C5 ")));
    // Draws medium lines around the range and thin ones inside it. B2 shows both: medium on top,
    // thin on the right.
    wb::DrawExcelBorders(s, Range(2, 2, 3, 3));
    // Line style and weight are two arguments here but one value in the cell: Dash with Medium is
    // read back as MediumDashed.
    s.setBorder(Range(9, 1), wb::Edge::Bottom, wb::LineStyle::Dash, wb::BorderWeight::Medium);
    s.updateStyle(Range(9, 2), [](wb::CellStyle &st) {
        st.fillColor = 0xFFFFFF00u;
        st.fontColor = 0xFFFF0000u;
        st.underline = true;
    });
    s.setColumnWidth(1, 25.5);
    s.setColumnWidth(4, 12);
    s.setRowHeight(3, 48);
    s.setRowHeight(10, 0); // hidden
    wb::PageSetup &p = s.pageSetup();
    p.orientation = wb::PageSetup::Orientation::Landscape;
    p.leftMargin = 0.4;
    p.rightMargin = 0.35;
    p.topMargin = 0.5;
    p.bottomMargin = 0.6;
    // One page wide and, with a height of 0, as many pages long as the rows need. The 0 has to
    // survive as it is, since 1 would squeeze the whole sheet onto a single page.
    p.fitToPages = true;
    p.fitWidth = 1;
    p.fitHeight = 0;
    p.titleFirstRow = 1;
    p.titleLastRow = 2;
    p.titleFirstColumn = 1;
    p.titleLastColumn = 2;
    p.rowBreaks = {20, 40};
    p.columnBreaks = {3};
    p.centerHorizontally = true;

    wb::Sheet &second = book.addSheet(QStringLiteral("Мой лист"));
    second.setText(1, 1, QStringLiteral("второй"));
    // The quotes around the sheet name are not needed for this name, so the formula reads back
    // without them, as "=Лист1!E7*2".
    QVERIFY(second.setFormula(2, 1, QStringLiteral("='Лист1'!E7*2")));
    // Counted from 0, so this is the second sheet. Choosing it and not the first shows that the
    // active sheet really comes from the file.
    book.setActiveSheet(1);
}

void checkSample(const wb::Workbook &book)
{
    // Sheets are counted from 0, rows and columns from 1. The same checks serve after the first
    // and the second round, so a loss that shows only on saving a loaded book is caught too.
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.activeSheetIndex(), 1);
    const wb::Sheet &s = book.sheet(0);
    QCOMPARE(s.name(), QStringLiteral("Лист1"));
    QCOMPARE(s.value(1, 1).toString(), QStringLiteral("Продукт"));
    const wb::CellStyle &title = s.style(1, 1);
    QCOMPARE(title.fontName, QStringLiteral("Arial Cyr"));
    QCOMPARE(title.fontSize, 14.0);
    QVERIFY(title.bold);
    QCOMPARE(title.hAlign, wb::HAlign::Center);
    QCOMPARE(title.vAlign, wb::VAlign::Center);
    QCOMPARE(s.merges(), QList<Range>{Range(1, 1, 1, 3)});
    QCOMPARE(s.value(2, 2).toDouble(), 12.5);
    // text() gives what the cell shows: 12.5 under "#0.000" has three decimals and a decimal
    // comma, while value() keeps the plain number.
    QCOMPARE(s.text(2, 2), QStringLiteral("12,500"));
    QCOMPARE(s.style(2, 3).numberFormat, QStringLiteral("@"));
    QCOMPARE(s.value(2, 3).toString(), QStringLiteral("007"));
    // An .xlsx file normally holds a date as a day number that only its format marks as a date, so
    // the type is checked as well as the value.
    QCOMPARE(s.type(2, 4), wb::CellType::Date);
    QCOMPARE(s.value(2, 4).toDate(), QDate(2010, 10, 12));
    QCOMPARE(s.value(2, 5).toBool(), true);
    const wb::CellStyle &rotated = s.style(3, 1);
    QCOMPARE(rotated.orientation, 90);
    QVERIFY(rotated.wrap);
    QVERIFY(rotated.italic);
    QCOMPARE(s.formula(7, 5), QStringLiteral("=SUM($E$4:$E$6)"));
    QCOMPARE(s.value(7, 5).toDouble(), 22.5);
    QCOMPARE(s.formula(8, 5), QStringLiteral("=$E$4 +$E$5"));
    QCOMPARE(s.border(2, 2, wb::SideTop), wb::BorderLine::Medium);
    QCOMPARE(s.border(2, 2, wb::SideRight), wb::BorderLine::Thin);
    QCOMPARE(s.border(3, 3, wb::SideBottom), wb::BorderLine::Medium);
    QCOMPARE(s.border(9, 1, wb::SideBottom), wb::BorderLine::MediumDashed);
    QCOMPARE(s.style(9, 2).fillColor, 0xFFFFFF00u);
    QCOMPARE(s.style(9, 2).fontColor, 0xFFFF0000u);
    QVERIFY(s.style(9, 2).underline);
    // widths are kept to the pixel, as the spreadsheet program keeps them
    QVERIFY(std::abs(s.columnWidth(1) - 25.5) < 0.15);
    QVERIFY(std::abs(s.columnWidth(4) - 12.0) < 0.15);
    // This column was given no width, so it has to follow the sheet's default and not the width of
    // a neighbour.
    QCOMPARE(s.columnWidth(2), s.defaultColumnWidth());
    QCOMPARE(s.rowHeight(3), 48.0);
    QCOMPARE(s.rowHeight(10), 0.0);
    const wb::PageSetup &p = s.pageSetup();
    QCOMPARE(p.orientation, wb::PageSetup::Orientation::Landscape);
    QCOMPARE(p.leftMargin, 0.4);
    QCOMPARE(p.rightMargin, 0.35);
    QCOMPARE(p.topMargin, 0.5);
    QCOMPARE(p.bottomMargin, 0.6);
    QVERIFY(p.fitToPages);
    QCOMPARE(p.fitWidth, 1);
    QCOMPARE(p.fitHeight, 0);
    QCOMPARE(p.titleFirstRow, 1);
    QCOMPARE(p.titleLastRow, 2);
    QCOMPARE(p.titleFirstColumn, 1);
    QCOMPARE(p.titleLastColumn, 2);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(p.rowBreaks, (std::vector<int>{20, 40}));
    QCOMPARE(p.columnBreaks, (std::vector<int>{3}));
    QVERIFY(p.centerHorizontally);
    const wb::Sheet &second = book.sheet(1);
    QCOMPARE(second.name(), QStringLiteral("Мой лист"));
    QCOMPARE(second.formula(2, 1), QStringLiteral("=Лист1!E7*2"));
    QCOMPARE(second.value(2, 1).toDouble(), 45.0);
}

} // namespace

// The slots run in the order declared here, and that order matters: roundTrip counts the files in
// the shared folder, so it comes before the slots that add others.
class TestWorkbookXlsx : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void numbersUnderARussianLocale();
    void templateSurvivesFillAndSave();
    void independentReaderAcceptsOutput();
    void readsFileOfAnotherWriter();
    void readsSharedFormulasAndInlineStrings();
    void failuresAreReported();
    void damagedPartRefusesTheBook_data();
    void damagedPartRefusesTheBook();
    void formulaResultsReadAsSaved();
    void sharedStringPastTheListRefusesTheBook_data();
    void sharedStringPastTheListRefusesTheBook();
    void damagedXlsIsRefusedWithTheReason_data();
    void damagedXlsIsRefusedWithTheReason();
    void stoppedWritingSaysWhy();
    void cellFarRightStaysOneCell();
    void dataReaderTakesTheCellsPresentWithinLimits();
    void numbersWithoutBinaryNoise();
    void numbersWithoutBinaryNoiseOnEachSheet();
    void limitsRefuseTheFile_data();
    void limitsRefuseTheFile();

private:
    // One folder for the whole run, removed with the test object. A slot that has to find its
    // folder empty makes a local one under the same name.
    QTemporaryDir dir;
};

void TestWorkbookXlsx::roundTrip()
{
    wb::Workbook book = wb::Workbook::blank();
    fillSample(book);
    const QString path = dir.filePath(QStringLiteral("Документ Приход №15 от 12.10.2010.xlsx"));
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));
    const auto read = wb::Workbook::load(path, &error);
    QVERIFY2(read, qPrintable(error));
    checkSample(*read);
    // a second round changes nothing
    const QString again = dir.filePath(QStringLiteral("again.xlsx"));
    // The book saved here was itself read from a file, so this covers styles and settings as the
    // reader rebuilt them and not as fillSample made them.
    QVERIFY2(read->save(again, &error), qPrintable(error));
    const auto read2 = wb::Workbook::load(again, &error);
    QVERIFY2(read2, qPrintable(error));
    checkSample(*read2);
    // saving over an existing file replaces it and leaves no temporary file
    QVERIFY(read->save(path, &error));
    // The two files are the book and its copy. Hidden files are listed too, because a leftover
    // temporary file may have a name that starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The C library of a process under a Russian locale writes "12,5"; the
// numbers of a saved workbook keep the point and read back as they were.
void TestWorkbookXlsx::numbersUnderARussianLocale()
{
    // setlocale returns a pointer into storage that a later call may overwrite, so the name is
    // copied into a QByteArray before the locale is changed.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means that the locale is not installed and that the current one was left in
    // place, so skipping here needs no restoring.
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("no Russian locale installed");
    // The guard puts the old locale back however the test ends, so the slots after this one do not
    // run with a decimal comma.
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.constData()); });
    // Writes the same two file names again, so the count of files inside roundTrip still holds on
    // this second run.
    roundTrip();
}

void TestWorkbookXlsx::templateSurvivesFillAndSave()
{
    // a template as a user might restyle it
    wb::Workbook templ = wb::Workbook::blank();
    // The texts in rows 6 and 14 stand below the place where rows are inserted later, the header
    // in row 5 above it, so both the moved and the unmoved part of a template are covered.
    wb::Sheet &t = templ.activeSheet();
    t.setText(1, 2, QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ"));
    t.setFontSize(Range(1, 2), 16);
    t.setBold(Range(1, 2), true);
    t.setText(5, 2, QStringLiteral("Наименование"));
    t.merge(Range(5, 2, 5, 13));
    wb::DrawExcelBorders(t, Range(5, 2, 5, 49));
    t.setText(6, 2, QStringLiteral("Итого"));
    t.setText(14, 7, QStringLiteral("Сумма прописью:"));
    t.setColumnWidth(2, 3.5);
    t.setRowHeight(5, 30);
    t.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
    t.pageSetup().fitToPages = true;
    t.pageSetup().fitWidth = 1;
    t.pageSetup().fitHeight = 0;
    t.pageSetup().titleFirstRow = 5;
    t.pageSetup().titleLastRow = 5;
    const QString templatePath = dir.filePath(QStringLiteral("Документ Приход.xlsx"));
    QString error;
    QVERIFY2(templ.save(templatePath, &error), qPrintable(error));

    // the print: rows inserted under the header, merged, framed and filled
    auto book = wb::Workbook::load(templatePath, &error);
    QVERIFY2(book, qPrintable(error));
    wb::Sheet &s = book->activeSheet();
    // The header row. It is fixed while rows are added, so line n of the print goes to row 5 + n,
    // rows 6 to 8.
    const int start = 5;
    for (int n = 1; n <= 3; ++n) {
        // The row is inserted before it is merged and filled, because the addresses below mean the
        // sheet after the shift. Each insertion moves "Итого" down by one: from row 6 to 7, 8 and
        // at last 9.
        s.insertRows(start + n, 1);
        s.merge(Range(start + n, 2, start + n, 13));
        s.setText(start + n, 2, QStringLiteral("Продукт %1").arg(n));
        s.setNumber(start + n, 46, n * 10.0);
    }
    // Drawn once over all three rows after the loop: the lines between them are thin and the
    // outline medium, which is why the bottom edges of rows 7 and 8 are checked for different
    // weights.
    wb::DrawExcelBorders(s, Range(start + 1, 2, start + 3, 49));
    // Row 9 is where the total has moved to. It sums 10, 20 and 30 from column 46, which gives the
    // 60 checked below.
    QVERIFY(s.setFormulaLocal(start + 4, 46, QStringLiteral("=СУММ(R6C46:R8C46)")));
    const QString result = dir.filePath(QStringLiteral("result.xlsx"));
    QVERIFY2(book->save(result, &error), qPrintable(error));

    const auto out = wb::Workbook::load(result, &error);
    QVERIFY2(out, qPrintable(error));
    const wb::Sheet &r = out->sheet(out->activeSheetIndex());
    QCOMPARE(r.value(1, 2).toString(), QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ"));
    QCOMPARE(r.style(1, 2).fontSize, 16.0);
    QVERIFY(r.style(1, 2).bold);
    QCOMPARE(r.value(9, 2).toString(), QStringLiteral("Итого"));      // moved by three rows
    // Three inserted rows move the text from row 14 to row 17.
    QCOMPARE(r.value(17, 7).toString(), QStringLiteral("Сумма прописью:"));
    QCOMPARE(r.value(9, 46).toDouble(), 60.0);
    QCOMPARE(r.value(7, 2).toString(), QStringLiteral("Продукт 2"));
    QVERIFY(r.merges().contains(Range(5, 2, 5, 13)));
    QVERIFY(r.merges().contains(Range(8, 2, 8, 13)));
    // The header's own frame comes from the template and has to keep its medium right edge beside
    // the newly framed rows.
    QCOMPARE(r.border(5, 49, wb::SideRight), wb::BorderLine::Medium);
    QCOMPARE(r.border(8, 2, wb::SideBottom), wb::BorderLine::Medium);
    QCOMPARE(r.border(7, 2, wb::SideBottom), wb::BorderLine::Thin);
    QVERIFY(std::abs(r.columnWidth(2) - 3.5) < 0.15);
    QCOMPARE(r.rowHeight(5), 30.0);
    QCOMPARE(r.pageSetup().orientation, wb::PageSetup::Orientation::Landscape);
    QVERIFY(r.pageSetup().fitToPages);
    QCOMPARE(r.pageSetup().fitHeight, 0);
    // The title row lies above the inserted ones, so its number does not shift.
    QCOMPARE(r.pageSetup().titleFirstRow, 5);
}

void TestWorkbookXlsx::independentReaderAcceptsOutput()
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3 with openpyxl is not installed");
    wb::Workbook book = wb::Workbook::blank();
    fillSample(book);
    const QString path = dir.filePath(QStringLiteral("проверка.xlsx"));
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));

    // The script collects the differences and prints them together at the end, so one run shows
    // them all. With data_only openpyxl gives the results stored in the file and computes nothing,
    // so 22.5 and 45 have to have been written beside the formulas.
    const QString script = QStringLiteral(R"PY(
import sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
problems = []
def check(what, actual, expected):
    if actual != expected:
        problems.append("%s: %r != %r" % (what, actual, expected))
check("sheets", wb.sheetnames, ["Лист1", "Мой лист"])
ws = wb["Лист1"]
check("A1", ws["A1"].value, "Продукт")
check("A1 bold", ws["A1"].font.b, True)
check("A1 size", ws["A1"].font.sz, 14)
check("A1 font", ws["A1"].font.name, "Arial Cyr")
check("A1 align", ws["A1"].alignment.horizontal, "center")
check("B2", ws["B2"].value, 12.5)
check("B2 format", ws["B2"].number_format, "#0.000")
check("C2", ws["C2"].value, "007")
check("C2 format", ws["C2"].number_format, "@")
check("D2", ws["D2"].value, datetime.datetime(2010, 10, 12))
check("A3 rotation", ws["A3"].alignment.textRotation, 90)
check("E7", ws["E7"].value, "=SUM($E$4:$E$6)")
check("E8", ws["E8"].value, "=$E$4 +$E$5")
check("merges", sorted(str(r) for r in ws.merged_cells.ranges), ["A1:C1"])
check("B2 top", ws["B2"].border.top.style, "medium")
check("B2 right", ws["B2"].border.right.style, "thin")
check("C3 bottom", ws["C3"].border.bottom.style, "medium")
check("A9 bottom", ws["A9"].border.bottom.style, "mediumDashed")
check("width A", 25.5 < ws.column_dimensions["A"].width < 26.5, True)
check("height 3", ws.row_dimensions[3].height, 48)
check("orientation", ws.page_setup.orientation, "landscape")
check("fit", (ws.sheet_properties.pageSetUpPr.fitToPage, ws.page_setup.fitToWidth or 1, ws.page_setup.fitToHeight), (True, 1, 0))
check("titles", ws.print_title_rows.replace("$", ""), "1:2")
check("margin", ws.page_margins.left, 0.4)
ws2 = wb["Мой лист"]
check("second", ws2["A2"].value, "=Лист1!E7*2")
check("active", wb.active.title, "Мой лист")
# results are stored with the formulas, for programs that do not recompute on opening
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
check("E7 result", values["Лист1"]["E7"].value, 22.5)
check("second result", values["Мой лист"]["A2"].value, 45)
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("ok")
)PY");
    QString out;
    const int code = runPython(python, script, {path}, &out);
    // The message is the script's own output: the list of differences, or the traceback when
    // openpyxl could not open the file at all.
    QVERIFY2(code == 0, qPrintable(out));
}

void TestWorkbookXlsx::readsFileOfAnotherWriter()
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3 with openpyxl is not installed");
    const QString path = dir.filePath(QStringLiteral("чужой.xlsx"));
    // openpyxl writes the formula "=B4*2" without a result, so the 6.5 expected below, 3.25 times
    // 2, can come only from computing it on our side.
    const QString script = QStringLiteral(R"PY(
import sys, datetime, openpyxl
from openpyxl.styles import Font, Alignment, Border, Side
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Шаблон"
ws["A1"] = "Меню-требование"
ws["A1"].font = Font(name="Times New Roman", size=12, bold=True)
ws["A1"].alignment = Alignment(horizontal="right", vertical="top", wrap_text=True)
ws.merge_cells("A1:D2")
ws["B4"] = 3.25
ws["B4"].number_format = "0.00"
ws["C4"] = "=B4*2"
ws["D4"] = datetime.date(2024, 1, 5)
ws["E4"] = False
ws["B5"].border = Border(left=Side(style="thin"), bottom=Side(style="double"))
ws.column_dimensions["B"].width = 17
ws.row_dimensions[4].height = 33
ws.page_setup.orientation = "landscape"
ws.print_title_rows = "3:4"
ws2 = wb.create_sheet("Лист2")
ws2["A1"] = "x"
wb.save(sys.argv[1])
)PY");
    QString why;
    const auto book = loadMadeByPython(python, script, path, &why);
    QVERIFY2(book, qPrintable(why));
    QCOMPARE(book->sheetCount(), 2);
    const wb::Sheet &s = book->sheet(0);
    QCOMPARE(s.name(), QStringLiteral("Шаблон"));
    QCOMPARE(s.value(1, 1).toString(), QStringLiteral("Меню-требование"));
    QCOMPARE(s.style(1, 1).fontName, QStringLiteral("Times New Roman"));
    QCOMPARE(s.style(1, 1).fontSize, 12.0);
    QVERIFY(s.style(1, 1).bold);
    QVERIFY(s.style(1, 1).wrap);
    QCOMPARE(s.style(1, 1).hAlign, wb::HAlign::Right);
    QCOMPARE(s.style(1, 1).vAlign, wb::VAlign::Top);
    // The range is given as first row, first column, last row, last column: "A1:D2" is rows 1 to 2
    // and columns 1 to 4.
    QCOMPARE(s.merges(), QList<Range>{Range(1, 1, 2, 4)});
    QCOMPARE(s.text(4, 2), QStringLiteral("3,25"));
    QCOMPARE(s.formula(4, 3), QStringLiteral("=B4*2"));
    QCOMPARE(s.value(4, 3).toDouble(), 6.5);
    QCOMPARE(s.value(4, 4).toDate(), QDate(2024, 1, 5));
    // The cell holds False, which must stay a boolean and not turn into the number 0 or an empty
    // cell.
    QCOMPARE(s.type(4, 5), wb::CellType::Boolean);
    QCOMPARE(s.border(5, 2, wb::SideLeft), wb::BorderLine::Thin);
    QCOMPARE(s.border(5, 2, wb::SideBottom), wb::BorderLine::Double);
    // With a digit 7 pixels wide, 17 characters are 119 pixels; less 5 pixels of padding 114
    // remain, and 114 / 7 is 16.29.
    QCOMPARE(s.columnWidth(2), 16.29); // the stored 17 holds the padding; shown as 16.29
    QCOMPARE(s.rowHeight(4), 33.0);
    QCOMPARE(s.pageSetup().orientation, wb::PageSetup::Orientation::Landscape);
    QCOMPARE(s.pageSetup().titleFirstRow, 3);
    QCOMPARE(s.pageSetup().titleLastRow, 4);
}

void TestWorkbookXlsx::readsSharedFormulasAndInlineStrings()
{
    const QString python = pythonWithOpenpyxl(); // only the standard zipfile is needed
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    const QString path = dir.filePath(QStringLiteral("shared.xlsx"));
    // The sheet is linked through rId7 and a target that starts with a slash, so the reader has to
    // go by the relationship's id and to accept a path from the package root. The last row and its
    // cells carry no addresses at all.
    const QString script = QStringLiteral(R"PY(
import sys, zipfile
parts = {
"[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
"_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
"xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Данные" sheetId="1" r:id="rId7"/></sheets></workbook>',
"xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/></Relationships>',
"xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
  '<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*10</f><v>10</v></c><c r="C1" t="inlineStr"><is><r><t>жир</t></r><r><t xml:space="preserve">ный </t></r></is></c></row>'
  '<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/><v>20</v></c><c r="C2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>'
  '<row><c><v>3</v></c><c><f t="shared" si="0"/><v>30</v></c></row>'
  '</sheetData></worksheet>',
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
)PY");
    QString why;
    const auto book = loadMadeByPython(python, script, path, &why);
    QVERIFY2(book, qPrintable(why));
    const wb::Sheet &s = book->sheet(0);
    QCOMPARE(s.name(), QStringLiteral("Данные"));
    QCOMPARE(s.formula(1, 2), QStringLiteral("=A1*10"));
    // The shared formula is written out once, at B1, as A1*10. The cells that only name its index
    // get it moved by their distance from B1: one row down gives A2*10, two rows A3*10.
    QCOMPARE(s.formula(2, 2), QStringLiteral("=A2*10"));
    QCOMPARE(s.formula(3, 2), QStringLiteral("=A3*10"));
    // A row without a number follows the one before it, and cells without addresses fill the
    // columns from the first, so this value lands in A3.
    QCOMPARE(s.value(3, 1).toDouble(), 3.0); // row and cell without addresses
    QCOMPARE(s.value(3, 2).toDouble(), 30.0);
    // The text comes in two differently formatted runs that are joined into one string. The space
    // at the end of the second run is marked as preserved and has to stay.
    QCOMPARE(s.value(1, 3).toString(), QStringLiteral("жирный "));
    QCOMPARE(s.formula(2, 3), QStringLiteral("=\"a\"&\"b\""));
    QCOMPARE(s.value(2, 3).toString(), QStringLiteral("ab"));
}

void TestWorkbookXlsx::failuresAreReported()
{
    QString error;
    QVERIFY(!wb::Workbook::load(dir.filePath(QStringLiteral("нет.xlsx")), &error));
    QVERIFY(error.contains(QStringLiteral("не найден")));
    // The file is written in a block of its own, so that it is closed and its bytes are on disk
    // before the reader opens it.
    const QString notZip = dir.filePath(QStringLiteral("текст.xlsx"));
    {
        QFile f(notZip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    // Cleared before each call, so that a message left from the previous failure cannot satisfy
    // the check.
    error.clear();
    QVERIFY(!wb::Workbook::load(notZip, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!wb::Workbook::blank().save(dir.filePath(QStringLiteral("нет/папки.xlsx")), &error));
    // The path contains "нет/папки" with a slash, so these words with a space can come only from
    // the message. Saving does not create the missing folder.
    QVERIFY(error.contains(QStringLiteral("нет папки")));
    error.clear();
    // A book made without blank() is refused, and the refusal must not leave an empty file behind.
    QVERIFY(!wb::Workbook().save(dir.filePath(QStringLiteral("пусто.xlsx")), &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("пусто.xlsx"))));
}

void TestWorkbookXlsx::damagedPartRefusesTheBook_data()
{
    QTest::addColumn<QByteArray>("strings");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QString>("refusal");  // empty: read whole
    const QByteArray head = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray texts;
    for (const char *t : {"Наименование", "Суп", "Каша", "Чай", "Компот", "Салат"})
        texts += QByteArray("<si><t>") + t + "</t></si>";
    // Six entries with indexes 0 to 5. The rows below work on copies, because replace() changes
    // the array it is called on.
    const QByteArray strings = head + texts + "</sst>";
    const QByteArray styles = "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/"
                              "spreadsheetml/2006/main\"><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    QTest::newRow("sound") << strings << styles << "";
    // The parser's reason in Russian: Qt's English once stood in the message.
    QTest::newRow("strings with a wrong end tag")
        << QByteArray(strings).replace("<t>Каша</t>", "<t>Каша</b>") << styles
        << "часть \"xl/sharedStrings.xml\" книги повреждена: открывающий и закрывающий теги не совпадают (строка";
    // The last 40 bytes are the whole entry "Салат" and most of the end tag before it, so the text
    // breaks off inside a tag. Letters of the texts count as two bytes each.
    QTest::newRow("strings cut short") << strings.left(strings.size() - 40) << styles
                                       << "часть \"xl/sharedStrings.xml\" книги повреждена: документ оборван (строка";
    // Each entity repeats the one before it ten times: 10 characters for a, 100 for b, 1,000 for c
    // and 10,000 for d. The part itself is short; only the expanded text is too long.
    QTest::newRow("entity past the expansion limit")
        << QByteArray(strings)
               .replace("<?xml version=\"1.0\"?>",
                        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">"
                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>")
               .replace("<t>Чай</t>", "<t>&d;</t>")
        << styles
        << "часть \"xl/sharedStrings.xml\" книги повреждена: сущность раскрывается в текст длиннее допустимого "
           "(строка";
    // Only the name of the part is expected here, without a particular reason from the parser.
    QTest::newRow("strings not XML") << QByteArray("\x01\x02 не XML") << styles
                                     << "часть \"xl/sharedStrings.xml\" книги повреждена";
    // The cells of the sheet name no style, yet the damaged part refuses the book: the decision
    // does not wait until a cell needs it.
    QTest::newRow("styles cut short") << strings << styles.left(styles.size() - 20)
                                      << "часть \"xl/styles.xml\" книги повреждена";
}

// A part the book holds that does not parse refuses the book, for the
// spreadsheet import and for a template alike, naming the part and the
// parser's reason: read as far as it parsed, a damaged shared-strings part
// left the sheet's rows empty without a word.
void TestWorkbookXlsx::damagedPartRefusesTheBook()
{
    QFETCH(QByteArray, strings);
    QFETCH(QByteArray, styles);
    QFETCH(QString, refusal);
    QByteArray rows;
    // Row r refers to string r - 1, since the list is counted from 0: A1 takes "Наименование" and
    // A6 "Салат". Any entry lost on the way shows up as a shifted or empty row.
    for (int r = 1; r <= 6; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>%2</v></c></row>").arg(r).arg(r - 1).toUtf8();
    const QString path = dir.filePath(QStringLiteral("строки.xlsx"));
    QVERIFY(writeSheets(path, {{QStringLiteral("Лист1"), QStringLiteral("worksheets/sheet1.xml")}},
                        {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)},
                         {QStringLiteral("xl/sharedStrings.xml"), strings},
                         {QStringLiteral("xl/styles.xml"), styles}}));
    QString loadError, gridError;
    // The full model and the data reader open the same file, and both have to accept or refuse it
    // with a message of the same form.
    const std::optional<wb::Workbook> book = wb::Workbook::load(path, &loadError);
    const std::optional<wb::GridBook> grid = wb::readGridBook(path, &gridError);
    if (refusal.isEmpty()) {
        QVERIFY2(book, qPrintable(loadError));
        QVERIFY2(grid, qPrintable(gridError));
        QStringList texts;
        for (int r = 1; r <= 6; ++r)
            texts << grid->sheets[0].value(r, 1).toString();
        QCOMPARE(texts, QStringList({"Наименование", "Суп", "Каша", "Чай", "Компот", "Салат"}));
        QCOMPARE(book->sheet(0).value(6, 1).toString(), QStringLiteral("Салат"));
        return;
    }
    QVERIFY(!book);
    QVERIFY(!grid);
    // Each message has to hold the file, the part with the reason, and the line where parsing
    // stopped; the checks print the whole message when one of these is absent.
    for (const QString &error : {loadError, gridError}) {
        QVERIFY2(error.startsWith(QStringLiteral("Не удалось прочитать книгу")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("строки.xlsx")), qPrintable(error));
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("(строка ")), qPrintable(error));  // where the parser stopped
        QVERIFY2(!error.contains(QStringLiteral(". (строка ")), qPrintable(error));  // one sentence, not two
    }
}

// A formula cell read from a file gives its result as saved where it cannot
// be computed here: a text formula (t="str") its text, a number its number,
// an error an error; for the data reader as for the model. A text result
// once made the data reader take the cell as an error and refuse the import.
void TestWorkbookXlsx::formulaResultsReadAsSaved()
{
    // UPPER stands for a function that is not computed here, so the value in the file is the only
    // source of a result. The last cell holds an empty text result, which is neither an error nor
    // a value.
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>UPPER(B1)</f><v>Формула</v></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c></row>"
                            "<row r=\"3\"><c r=\"A3\"><f>UPPER(B3)</f><v>3.5</v></c></row>"
                            "<row r=\"4\"><c r=\"A4\" t=\"e\"><f>UPPER(B4)</f><v>#N/A</v></c></row>"
                            "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>UPPER(B5)</f><v></v></c></row>";
    const QString path = dir.filePath(QStringLiteral("формулы.xlsx"));
    QVERIFY(writeSheets(path, {{QStringLiteral("Лист1"), QStringLiteral("worksheets/sheet1.xml")}},
                        {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}}));
    QString error;
    const std::optional<wb::GridBook> grid = wb::readGridBook(path, &error);
    QVERIFY2(grid, qPrintable(error));
    const wb::GridSheet &g = grid->sheets[0];
    // Compared as a QVariant and not through toString(), so the type has to be text as well.
    QCOMPARE(g.value(1, 1), QVariant(QStringLiteral("Формула")));
    QCOMPARE(g.value(2, 1), QVariant(QStringLiteral("ab")));
    QCOMPARE(g.value(3, 1).toDouble(), 3.5);
    QVERIFY(g.isError(4, 1));
    QVERIFY(!g.isError(5, 1));
    QVERIFY(!g.value(5, 1).isValid());
    const std::optional<wb::Workbook> book = wb::Workbook::load(path, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->sheet(0).value(1, 1).toString(), QStringLiteral("Формула"));
    QCOMPARE(book->sheet(0).formula(1, 1), QStringLiteral("=UPPER(B1)"));
    // formulaResult() holds numbers only, so a text result leaves it empty although value() gives
    // the text.
    QVERIFY(!book->sheet(0).formulaResult(1, 1));
    // The fallback 0 differs from the expected 3.5, so a missing result fails the check instead of
    // crashing it.
    QCOMPARE(book->sheet(0).formulaResult(3, 1).value_or(0), 3.5);
}

void TestWorkbookXlsx::sharedStringPastTheListRefusesTheBook_data()
{
    QTest::addColumn<QString>("index");
    // The book below has two strings with the indexes 0 and 1, so 2 is the first that does not
    // exist.
    QTest::newRow("one past the last") << "2";
    QTest::newRow("negative") << "-1";
    QTest::newRow("no number") << "x";
}

// A cell that names a shared string the book does not have refuses the book
// with the reason, as a damaged part does; it once read as an empty cell.
void TestWorkbookXlsx::sharedStringPastTheListRefusesTheBook()
{
    QFETCH(QString, index);
    const QByteArray strings = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                               "2006/main\"><si><t>Суп</t></si><si><t>Каша</t></si></sst>";
    // A1 refers to a string that exists, so the refusal has to come from the second cell and to
    // name B2, not the sheet in general.
    const QByteArray rows = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                           "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>%1</v></c></row>")
                                .arg(index)
                                .toUtf8();
    const QString path = dir.filePath(QStringLiteral("ссылки.xlsx"));
    QVERIFY(writeSheets(path, {{QStringLiteral("Лист1"), QStringLiteral("worksheets/sheet1.xml")}},
                        {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)},
                         {QStringLiteral("xl/sharedStrings.xml"), strings}}));
    QString loadError, gridError;
    QVERIFY(!wb::Workbook::load(path, &loadError));
    QVERIFY(!wb::readGridBook(path, &gridError));
    // The index is quoted as the file has it, which lets the same sentence serve for a number, a
    // negative number and "x".
    const QString reason = QStringLiteral("лист \"Лист1\": ячейка B2 ссылается на общую строку \"%1\", а в книге их 2")
                               .arg(index);
    for (const QString &error : {loadError, gridError}) {
        QVERIFY2(error.startsWith(QStringLiteral("Не удалось прочитать книгу")), qPrintable(error));
        QVERIFY2(error.endsWith(reason), qPrintable(error));
    }
}

void TestWorkbookXlsx::damagedXlsIsRefusedWithTheReason_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // The header of a compound file as Excel 97-2003 writes one: signature,
    // version 3, byte order, sectors of 2^9 and mini sectors of 2^6 bytes.
    QByteArray header(512, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    header.replace(0, 8, QByteArray(signature, 8));
    // Two-byte fields with the low byte first, placed from offset 24. That puts the exponent of
    // the sector size, 9, at offset 30.
    const unsigned char fields[] = {0x3E, 0x00, 0x03, 0x00, 0xFE, 0xFF, 0x09, 0x00, 0x06, 0x00};
    header.replace(24, 10, QByteArray(reinterpret_cast<const char *>(fields), 10));
    // A block of zeros follows the header, so the file is long enough to pass for more than a bare
    // header and the bad sector size is what gets reported.
    QByteArray badSectors = header + QByteArray(512, '\0');
    // The exponent 5 claims sectors of 32 bytes instead of 512.
    badSectors[30] = 5;
    // 100 repeats make 1,600 bytes, more than a whole header, so the refusal rests on the content
    // and not on the length.
    QTest::newRow("no workbook at all") << QByteArray("не книга ").repeated(100)
                                        << "файл не является книгой Excel 97-2003 (.xls)";
    QTest::newRow("cut short") << header << "файл обрывается раньше, чем записано в нем самом";
    QTest::newRow("damaged sector table") << badSectors << "повреждена таблица размещения данных в файле";
}

// A damaged .xls is refused with the reader's reason, not only "could not
// be read".
void TestWorkbookXlsx::damagedXlsIsRefusedWithTheReason()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // The rows of data share one file name because the message is compared whole, name included.
    // Truncate removes the bytes of a longer file from the row before.
    const QString path = dir.filePath(QStringLiteral("повреждена.xls"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QString error;
    QVERIFY(!wb::readGridBook(path, &error));
    QCOMPARE(error, QStringLiteral("Не удалось прочитать книгу \"повреждена.xls\": ") + reason + QLatin1Char('.'));
}

// A file whose writing the system stops (a full disk; here the size limit of
// the process's files) is said as the system says it, and nothing is left.
void TestWorkbookXlsx::stoppedWritingSaysWhy()
{
    // A folder of its own hides the shared one, so the empty listing at the end speaks for this
    // save alone.
    QTemporaryDir dir;
    wb::Workbook book = wb::Workbook::blank();
    for (int row = 0; row < 3000; ++row)
        book.activeSheet().setValue(row, 0, QStringLiteral("строка %1 с текстом, который занимает место").arg(row));
    const QString path = dir.filePath(QStringLiteral("большая.xlsx"));
    QString error;
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, the
        // error that the message is expected to explain.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        // Only the soft limit is lowered. The hard one stays, so the process may raise its limit
        // again afterwards without special rights.
        rlimit small = old;
        small.rlim_cur = 2048;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const bool saved = book.save(path, &error);
        // The limit and the signal are restored before the result is checked, because a failed
        // QVERIFY returns at once and would leave the other slots unable to write files over 2,048
        // bytes.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        QVERIFY(!saved);
    }
    QVERIFY2(error.endsWith(programfolder::failureReason(EFBIG)), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // An empty list rules out both a cut-off workbook and a temporary file, hidden ones included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// One cell in the last column on each of 2,000 rows: the rows keep the cells
// written, not every cell to their left.
// The reader of data walks the cells present, once: a sheet of two cells far
// apart is two cells; a sheet past the limits is refused by name.
void TestWorkbookXlsx::dataReaderTakesTheCellsPresentWithinLimits()
{
    QTemporaryDir dir;
    // `far` serves as the address of the second cell and as the file name, and its digits have to
    // agree with `row`. An empty result means that the file could not be written.
    auto twoCells = [&](const QString &far, int row) {
        const QString path = dir.filePath(far + QStringLiteral(".xlsx"));
        const QByteArray rows = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                               "<row r=\"%1\"><c r=\"%2\"><v>2</v></c></row>")
                                    .arg(row)
                                    .arg(far)
                                    .toUtf8();
        return writeSheets(path, {{QStringLiteral("Лист1"), QStringLiteral("worksheets/sheet1.xml")}},
                           {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}})
                   ? path
                   : QString();
    };
    // CV is column 3 * 26 + 22 = 100. The sheet spans 20,000 rows by 100 columns, two million
    // places, and holds two cells.
    const QString near = twoCells(QStringLiteral("CV20000"), 20000);
    QVERIFY(!near.isEmpty());
    QString error;
    const std::optional<wb::GridBook> book = wb::readGridBook(near, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->sheets.size(), 1);
    QCOMPARE(book->sheets[0].cells.size(), 2);
    QCOMPARE(book->sheets[0].lastRow, 20000);
    QCOMPARE(book->sheets[0].lastColumn, 100);
    QCOMPARE(book->sheets[0].value(20000, 100).toDouble(), 2.0);

    // ZZ is column 26 * 26 + 26 = 702. This sheet also has just two cells, so it is refused for
    // the area it spans and not for the number of cells.
    const QString far = twoCells(QStringLiteral("ZZ100000"), 100000);
    QVERIFY(!wb::readGridBook(far, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Лист \"Лист1\" слишком велик (100000 строк, 702 столбцов")),
             qPrintable(error));
}

void TestWorkbookXlsx::cellFarRightStaysOneCell()
{
    QByteArray rows;
    // XFD is the last column a sheet can have, 16,384. Filling each row up to it would make more
    // than 32 million cells out of 2,000.
    for (int r = 1; r <= 2000; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>%1</v></c></row>").arg(r).toUtf8();
    const QString path = dir.filePath(QStringLiteral("справа.xlsx"));
    QVERIFY(writeSheets(path, {{QStringLiteral("Лист1"), QStringLiteral("worksheets/sheet1.xml")}},
                        {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}}));
    LimitsGuard guard;
    // The first number limits the bytes of an unpacked part, the second the cells. Exactly 2,000
    // cells are present, so a single filler cell counted by the reader would refuse the book.
    wb::Workbook::setReadLimits({1024 * 1024, 2000});  // one cell a row
    QString error;
    auto book = wb::Workbook::load(path, &error);
    QVERIFY2(book, qPrintable(error));
    wb::Sheet &s = book->sheet(0);
    QCOMPARE(s.value(2000, wb::kMaxColumns).toDouble(), 2000.0);
    QCOMPARE(s.type(2000, wb::kMaxColumns - 1), wb::CellType::Empty);
    QCOMPARE(s.lastColumn(), wb::kMaxColumns);
    QCOMPARE(s.lastRow(), 2000);
    // Saved and read again as it is.
    const QString again = dir.filePath(QStringLiteral("справа2.xlsx"));
    // The lowered limits still hold for the second reading, so the writer must not add empty cells
    // on the left either.
    QVERIFY2(book->save(again, &error), qPrintable(error));
    auto reread = wb::Workbook::load(again, &error);
    QVERIFY2(reread, qPrintable(error));
    QCOMPARE(reread->sheet(0).value(1, wb::kMaxColumns).toDouble(), 1.0);
}

void TestWorkbookXlsx::limitsRefuseTheFile_data()
{
    QTest::addColumn<int>("sheets");      // sheets naming the one part
    QTest::addColumn<int>("cellsPerRow");
    QTest::addColumn<qint64>("partBytes");
    QTest::addColumn<qint64>("cells");
    QTest::addColumn<QString>("refusal");  // empty: read
    // Ten cells against a limit of ten: the limit itself is still allowed, and the next row goes
    // over it by one.
    QTest::newRow("within both") << 1 << 10 << qint64(4096) << qint64(10) << "";
    QTest::newRow("a cell too many") << 1 << 11 << qint64(4096) << qint64(10) << "больше 10 ячеек";
    // The opening tags of the sheet alone are longer than 100 bytes, while 10 cells stay well
    // below the limit of 100, so only the size of the part can refuse this book.
    QTest::newRow("a part too large") << 1 << 10 << qint64(100) << qint64(100) << "в распакованном виде больше 100 байт";
    // The part is read once; every sheet that names it counts its cells.
    QTest::newRow("one part for two sheets") << 2 << 5 << qint64(4096) << qint64(10) << "";
    // Three sheets of five cells count as 15 although the part holds five; with two sheets the
    // count is exactly the allowed 10.
    QTest::newRow("one part for three sheets") << 3 << 5 << qint64(4096) << qint64(10) << "больше 10 ячеек";
}

void TestWorkbookXlsx::limitsRefuseTheFile()
{
    QFETCH(int, sheets);
    QFETCH(int, cellsPerRow);
    QFETCH(qint64, partBytes);
    QFETCH(qint64, cells);
    QFETCH(QString, refusal);
    QByteArray row = "<row r=\"1\">";
    // The cells carry no addresses, so cell c takes column c and holds the number c. That makes
    // the last column easy to check after reading.
    for (int c = 1; c <= cellsPerRow; ++c)
        row += QStringLiteral("<c><v>%1</v></c>").arg(c).toUtf8();
    row += "</row>";
    QList<QPair<QString, QString>> list;
    for (int i = 1; i <= sheets; ++i)
        list.append({QStringLiteral("Лист%1").arg(i), QStringLiteral("worksheets/sheet1.xml")});
    const QString path = dir.filePath(QStringLiteral("пределы.xlsx"));
    QVERIFY(writeSheets(path, list, {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(row)}}));
    LimitsGuard guard;
    // Set after the file is written and the guard is in place, so the limits act on this reading
    // alone.
    wb::Workbook::setReadLimits({partBytes, cells});
    QString error;
    const auto book = wb::Workbook::load(path, &error);
    if (refusal.isEmpty()) {
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheetCount(), sheets);
        // Looks at the last sheet, which shares its part with the others: it has to hold its cells
        // in full and keep its own name.
        QCOMPARE(book->sheet(sheets - 1).value(1, cellsPerRow).toDouble(), double(cellsPerRow));
        QCOMPARE(book->sheet(sheets - 1).name(), QStringLiteral("Лист%1").arg(sheets));
        return;
    }
    QVERIFY(!book);
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("такую книгу программа не читает")), qPrintable(error));
}

// Sums and quantities computed in doubles are written as the numbers they
// stand for: the cell and the file hold 0.56, not 0.5599999999999999.
void TestWorkbookXlsx::numbersWithoutBinaryNoise()
{
    // volatile has the sums and products computed while the test runs, so the compiler cannot put
    // a ready constant in their place. 0.7 * 0.8 then gives 0.5599999999999999.
    volatile double a = 0.7, b = 0.8, c = 75.95, d = 0.01;
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setNumber(1, 1, a * b);
    // setValue is another way into a cell than setNumber and has to clear the noise as well.
    s.setValue(2, 1, c + d);
    s.setNumber(3, 1, 1.0 / 3);      // a fraction keeps its 15 digits
    s.setNumber(4, 1, 123456789.125);
    QCOMPARE(s.value(1, 1).toDouble(), 0.56);
    // QCOMPARE allows doubles a small relative difference and would also accept the noisy product,
    // so exact equality is asked for separately.
    QVERIFY(s.value(1, 1).toDouble() == 0.56);
    QVERIFY(s.value(2, 1).toDouble() == 75.96);
    const QString path = dir.filePath(QStringLiteral("шум.xlsx"));
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));
    // The part is read as raw text, because going through our own reader could round the noise
    // away and hide what the file really holds.
    const QByteArray xml = readPart(path, "xl/worksheets/sheet1.xml");
    QVERIFY(xml.contains("<v>0.56</v>"));
    QVERIFY(xml.contains("<v>75.96</v>"));
    QVERIFY(xml.contains("<v>0.333333333333333</v>"));
    QVERIFY(xml.contains("<v>123456789.125</v>"));
    QVERIFY(!xml.contains("99999"));
}

// A book whose sheets differ: one with exact numbers only, one with a
// number the writer would print with noise, one where only a formula's
// result would. Each sheet part holds its numbers as meant and reads back.
void TestWorkbookXlsx::numbersWithoutBinaryNoiseOnEachSheet()
{
    volatile double a = 0.7, b = 0.8;
    wb::Workbook book = wb::Workbook::blank();
    // Twelve and a quarter have exact binary forms and need no rounding, so this sheet shows that
    // plain numbers pass unchanged beside the sheets that do need it.
    wb::Sheet &exact = book.activeSheet();
    exact.setNumber(1, 1, 12);
    exact.setNumber(2, 1, 0.25);
    wb::Sheet &noisy = book.addSheet(QStringLiteral("Шум"));
    noisy.setNumber(1, 1, 3);
    noisy.setNumber(2, 1, a * b);
    wb::Sheet &formula = book.addSheet(QStringLiteral("Формула"));
    formula.setNumber(1, 1, 0.7);
    formula.setNumber(2, 1, 0.8);
    // The formula is given without the leading "=". Its cell is never set as a number, so the
    // noise of the product can appear only in the stored result.
    QVERIFY(formula.setFormula(3, 1, QStringLiteral("A1*A2")));
    const QString path = dir.filePath(QStringLiteral("листы.xlsx"));
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));

    const QByteArray first = readPart(path, "xl/worksheets/sheet1.xml");
    QVERIFY(first.contains("<v>12</v>") && first.contains("<v>0.25</v>"));
    // The sheet parts are numbered in the order in which the sheets were added, so sheet2 is "Шум"
    // and sheet3 "Формула".
    const QByteArray second = readPart(path, "xl/worksheets/sheet2.xml");
    QVERIFY2(second.contains("<v>0.56</v>"), second.constData());
    const QByteArray third = readPart(path, "xl/worksheets/sheet3.xml");
    QVERIFY2(third.contains("<v>0.56</v>"), third.constData());
    // Noise may show as a run of zeros as well as of nines: 0.8 printed with 17 digits is
    // 0.80000000000000004.
    for (const QByteArray &xml : {first, second, third})
        QVERIFY(!xml.contains("0000000"));

    const auto read = wb::Workbook::load(path, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->sheetCount(), 3);
    // Exact comparison again: the shortened text in the file has to give back the very same
    // double.
    QVERIFY(read->sheet(0).value(2, 1).toDouble() == 0.25);
    QVERIFY(read->sheet(1).value(2, 1).toDouble() == 0.56);
    QVERIFY(read->sheet(2).value(1, 1).toDouble() == 0.7);
}

QTEST_GUILESS_MAIN(TestWorkbookXlsx)
#include "tst_workbook_xlsx.moc"
