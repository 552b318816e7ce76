// The workbook model: cells, formats, merges, moves of rows and columns,
// copies of ranges and the sheets of a book.

#include "platform/workbook/workbook.h"

#include <QtTest/QTest>

using wb::Range;

class TestWorkbookModel : public QObject {
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void valuesReadBack();
    void shownText_data();
    void shownText();
    void formatsAreShared();
    void entriesAsTheSpreadsheetTakesThem_data();
    void entriesAsTheSpreadsheetTakesThem();
    void standardFrame();
    void outlineOnlyKeepsInsideLines();
    void mergeKeepsTopLeftValueAndTakesInTouchedAreas();
    void insertRowsMovesCellsMergesAndFormulas();
    void insertedRowTakesFormatOfRowAbove();
    void deleteRowsShrinksAndBreaksReferences();
    void insertAndDeleteColumns();
    void insertCellsShiftRight();
    void copyRangeCarriesEverything();
    void copyOverlappingRange();
    void wholeRowsCopyReplacesTargetRows();
    void sheetsAddRenameCopyDelete();
    void sheetNames_data();
    void sheetNames();
    void autoFitFollowsTextAndFont();
    void turnedNamesReadWholeInAWiderFont_data();
    void turnedNamesReadWholeInAWiderFont();
    void wholeColumnFormat();
    void printAcrossBeginsPagesAtWholeRuns_data();
    void printAcrossBeginsPagesAtWholeRuns();
    void readableInTheWiderFont_data();
    void readableInTheWiderFont();
    void namesRepeatedOnEachPage();
};

void TestWorkbookModel::addresses_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("A") << 1 << "A";
    QTest::newRow("Z") << 26 << "Z";
    QTest::newRow("AA") << 27 << "AA";
    QTest::newRow("AW") << 49 << "AW";
    QTest::newRow("ZZ") << 702 << "ZZ";
    QTest::newRow("AAA") << 703 << "AAA";
    QTest::newRow("XFD") << 16384 << "XFD";
}

void TestWorkbookModel::addresses()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(wb::columnName(column), name);
    QCOMPARE(wb::columnNumber(name), column);
    QCOMPARE(wb::columnNumber(name.toLower()), column);
    int r = 0, c = 0;
    QVERIFY(wb::parseCellName(name + QStringLiteral("17"), &r, &c));
    QCOMPARE(r, 17);
    QCOMPARE(c, column);
    QVERIFY(!wb::parseCellName(name, &r, &c));
    QCOMPARE(*Range::parse(QStringLiteral("B3:AW4")), Range(3, 2, 4, 49));
    QCOMPARE(*Range::parse(QStringLiteral("$C$5")), Range(5, 3));
    QCOMPARE(*Range::parse(QStringLiteral("3:5")), Range::rows(3, 5));
    QCOMPARE(*Range::parse(QStringLiteral("B:D")), Range::columns(2, 4));
    QCOMPARE(Range(4, 49, 3, 2).toA1(), QStringLiteral("B3:AW4"));
    QVERIFY(!Range::parse(QStringLiteral("XFE1")));
}

void TestWorkbookModel::valuesReadBack()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setValue(1, 1, QStringLiteral("Продукт"));
    s.setValue(1, 2, 12.5);
    s.setValue(1, 3, 42);
    s.setValue(1, 4, QDate(2010, 10, 12));
    s.setValue(1, 5, true);
    s.setValue(1, 6, QDateTime(QDate(2024, 1, 5), QTime(13, 30)));
    QCOMPARE(s.value(1, 1).toString(), QStringLiteral("Продукт"));
    QCOMPARE(s.value(1, 2).toDouble(), 12.5);
    QCOMPARE(s.type(1, 3), wb::CellType::Number);
    QCOMPARE(s.value(1, 4).toDate(), QDate(2010, 10, 12));
    QCOMPARE(s.text(1, 4), QStringLiteral("12.10.2010"));
    QCOMPARE(s.value(1, 5).toBool(), true);
    QCOMPARE(s.value(1, 6).toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(13, 30)));
    QCOMPARE(s.lastRow(), 1);
    QCOMPARE(s.lastColumn(), 6);
    s.setValue(1, 2, QVariant());
    QCOMPARE(s.type(1, 2), wb::CellType::Empty);
    // out of the sheet: ignored with a warning, no crash
    QTest::ignoreMessage(QtWarningMsg, "workbook: cell (0, 1) is outside the sheet");
    QTest::ignoreMessage(QtWarningMsg, "workbook: cell (1, 16385) is outside the sheet");
    s.setNumber(0, 1, 1);
    s.setNumber(1, wb::kMaxColumns + 1, 1);
    QCOMPARE(s.type(0, 1), wb::CellType::Empty);
}

void TestWorkbookModel::shownText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("general fraction") << 12.5 << "" << "12,5";
    QTest::newRow("general integer") << 3.0 << "" << "3";
    QTest::newRow("text format keeps number") << 7.0 << "@" << "7";
    QTest::newRow("three decimals") << 1.5 << "#0.000" << "1,500";
    QTest::newRow("four decimals") << 2.0 << "#0.0000" << "2,0000";
    QTest::newRow("no decimals rounds") << 2.5 << "0" << "3";
    QTest::newRow("grouped") << 1234567.891 << "#,##0.00" << QString::fromUtf8("1\u00A0234\u00A0567,89");
    QTest::newRow("negative") << -0.25 << "0.00" << "-0,25";
    QTest::newRow("percent") << 0.125 << "0.0%" << "12,5%";
    QTest::newRow("date") << 40463.0 << "dd.mm.yyyy" << "12.10.2010";
    QTest::newRow("short date") << 40463.0 << "dd.mm.yy" << "12.10.10";
    QTest::newRow("time") << 40463.5625 << "hh:mm" << "13:30";
}

void TestWorkbookModel::shownText()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(wb::formatNumber(value, format), text);
}

void TestWorkbookModel::formatsAreShared()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    const int before = book.styleCount();
    for (int r = 1; r <= 200; ++r) {
        s.setNumber(r, 1, r);
        s.setFontSize(Range(r, 1), 8);
        s.setBold(Range(r, 1), true);
        s.setHorizontalAlignment(Range(r, 1), wb::HAlign::Right);
    }
    // three successive changes of one cell: at most three new styles in all
    QVERIFY(book.styleCount() - before <= 3);
    QCOMPARE(s.style(150, 1).fontSize, 8.0);
    QVERIFY(s.style(150, 1).bold);
    QCOMPARE(s.style(150, 1).hAlign, wb::HAlign::Right);
    QCOMPARE(int(s.style(150, 1).hAlign), -4152);
    QCOMPARE(s.style(150, 2).fontSize, 11.0); // the neighbour is untouched
    // the codes the print code passes as numbers
    s.setHorizontalAlignment(Range(1, 2, 2, 3), wb::HAlign(-4108));
    s.setVerticalAlignment(Range(1, 2, 2, 3), wb::VAlign(-4108));
    s.setOrientation(Range(1, 2), 90);
    s.setWrapText(Range(1, 2), true);
    s.setNumberFormat(Range(1, 2), QStringLiteral("@"));
    const wb::CellStyle &st = s.style(1, 2);
    QCOMPARE(st.hAlign, wb::HAlign::Center);
    QCOMPARE(st.vAlign, wb::VAlign::Center);
    QCOMPARE(st.orientation, 90);
    QVERIFY(st.wrap);
    QCOMPARE(st.numberFormat, QStringLiteral("@"));
    // a text of digits under "@" stays text
    s.setText(1, 2, QStringLiteral("007"));
    QCOMPARE(s.text(1, 2), QStringLiteral("007"));
}

void TestWorkbookModel::entriesAsTheSpreadsheetTakesThem_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("entry");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown");

    const int text = int(wb::CellType::Text), number = int(wb::CellType::Number), empty = int(wb::CellType::Empty);
    // a product code kept as text by its apostrophe
    QTest::newRow("apostrophe prefix") << "" << QVariant(QStringLiteral("'007")) << text << "007";
    QTest::newRow("lone apostrophe shows empty") << "" << QVariant(QStringLiteral("'")) << empty << "";
    QTest::newRow("apostrophe before a name") << "" << QVariant(QStringLiteral("'Каша\nрисовая")) << text
                                              << "Каша\nрисовая";
    // a quantity written into a cell formatted as text beforehand
    QTest::newRow("number into text format") << "@" << QVariant(1.5) << text << "1,5";
    QTest::newRow("whole number into text format") << "@" << QVariant(7) << text << "7";
    QTest::newRow("number stays a number elsewhere") << "#0.000" << QVariant(1.5) << number << "1,500";
}

void TestWorkbookModel::entriesAsTheSpreadsheetTakesThem()
{
    QFETCH(QString, format);
    QFETCH(QVariant, entry);
    QFETCH(int, type);
    QFETCH(QString, shown);
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    if (!format.isEmpty())
        s.setNumberFormat(Range(2, 3), format);
    s.setValue(2, 3, entry);
    QCOMPARE(int(s.type(2, 3)), type);
    QCOMPARE(s.text(2, 3), shown);
    // the local formula property takes a constant the same way
    if (entry.typeId() == QMetaType::Double) {
        QVERIFY(s.setFormulaLocal(2, 3, entry.toString().replace(u'.', u',')));
        QCOMPARE(int(s.type(2, 3)), type);
        QCOMPARE(s.text(2, 3), shown);
    }
}

void TestWorkbookModel::standardFrame()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setBorder(Range(2, 2), wb::Edge::DiagonalUp, wb::LineStyle::Continuous);
    wb::DrawExcelBorders(s, Range(2, 2, 3, 3), false); // B2:C3
    using wb::BorderLine;
    // corners: medium outside, thin inside
    QCOMPARE(s.border(2, 2, wb::SideTop), BorderLine::Medium);
    QCOMPARE(s.border(2, 2, wb::SideLeft), BorderLine::Medium);
    QCOMPARE(s.border(2, 2, wb::SideRight), BorderLine::Thin);
    QCOMPARE(s.border(2, 2, wb::SideBottom), BorderLine::Thin);
    QCOMPARE(s.border(2, 2, wb::SideDiagonalUp), BorderLine::None);
    QCOMPARE(s.border(3, 3, wb::SideBottom), BorderLine::Medium);
    QCOMPARE(s.border(3, 3, wb::SideRight), BorderLine::Medium);
    QCOMPARE(s.border(3, 3, wb::SideTop), BorderLine::Thin);
    QCOMPARE(s.border(3, 3, wb::SideLeft), BorderLine::Thin);
    QCOMPARE(wb::weightOf(s.border(3, 3, wb::SideRight)), wb::BorderWeight::Medium);
    QCOMPARE(wb::lineStyleOf(s.border(3, 3, wb::SideRight)), wb::LineStyle::Continuous);
    // outside the range nothing changes
    QCOMPARE(s.border(1, 2, wb::SideBottom), BorderLine::None);
    QCOMPARE(s.border(2, 4, wb::SideLeft), BorderLine::None);
    // one cell gets its outline
    wb::DrawExcelBorders(s, Range(6, 6), false);
    for (int side = wb::SideLeft; side <= wb::SideRight; ++side)
        QCOMPARE(s.border(6, 6, wb::BorderSide(side)), BorderLine::Medium);
    // a single row: medium top and bottom, thin between the cells
    wb::DrawExcelBorders(s, Range(8, 1, 8, 3), false);
    QCOMPARE(s.border(8, 2, wb::SideTop), BorderLine::Medium);
    QCOMPARE(s.border(8, 2, wb::SideBottom), BorderLine::Medium);
    QCOMPARE(s.border(8, 2, wb::SideLeft), BorderLine::Thin);
    QCOMPARE(s.border(8, 3, wb::SideRight), BorderLine::Medium);
    // the same through the automation-like calls
    s.setBorder(Range(10, 1, 12, 3), wb::Edge::InsideHorizontal, wb::LineStyle::Dash, wb::BorderWeight::Thin);
    QCOMPARE(s.border(11, 2, wb::SideTop), BorderLine::Dashed);
    QCOMPARE(s.border(10, 2, wb::SideTop), BorderLine::None);
}

void TestWorkbookModel::outlineOnlyKeepsInsideLines()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    wb::DrawExcelBorders(s, Range(1, 1, 3, 3), true);
    QCOMPARE(s.border(1, 1, wb::SideTop), wb::BorderLine::Medium);
    QCOMPARE(s.border(1, 1, wb::SideRight), wb::BorderLine::None);
    QCOMPARE(s.border(2, 2, wb::SideTop), wb::BorderLine::None);
    QCOMPARE(s.border(3, 3, wb::SideBottom), wb::BorderLine::Medium);
}

void TestWorkbookModel::mergeKeepsTopLeftValueAndTakesInTouchedAreas()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setText(1, 1, QStringLiteral("левый"));
    s.setText(1, 2, QStringLiteral("правый"));
    s.setBold(Range(1, 2), true);
    s.merge(Range(1, 1, 1, 3));
    QCOMPARE(s.value(1, 1).toString(), QStringLiteral("левый"));
    QCOMPARE(s.type(1, 2), wb::CellType::Empty);
    QVERIFY(s.style(1, 2).bold); // formats stay
    QCOMPARE(*s.mergedAreaAt(1, 3), Range(1, 1, 1, 3));
    // a merge touching the first takes it in
    s.merge(Range(1, 3, 2, 4));
    QCOMPARE(s.merges().size(), 1);
    QCOMPARE(s.merges().front(), Range(1, 1, 2, 4));
    s.unmerge(Range(2, 2));
    QVERIFY(s.merges().isEmpty());
    s.merge(Range(5, 5)); // one cell is no merge
    QVERIFY(s.merges().isEmpty());
}

void TestWorkbookModel::insertRowsMovesCellsMergesAndFormulas()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    wb::Sheet &other = book.addSheet(QStringLiteral("Итоги"));
    for (int r = 34; r <= 36; ++r)
        s.setNumber(r, 5, r);
    QVERIFY(s.setFormulaLocal(37, 5, QStringLiteral("=СУММ(R34C5:R36C5)")));
    QVERIFY(s.setFormula(38, 5, QStringLiteral("=E34*2+E$40")));
    QVERIFY(other.setFormula(1, 1, QStringLiteral("=Лист1!E36+E36")));
    s.merge(Range(33, 6, 33, 13));   // above: stays
    s.merge(Range(35, 6, 35, 13));   // below: moves
    s.merge(Range(34, 1, 36, 1));    // spans the insertion row: grows
    s.setRowHeight(35, 24);
    s.pageSetup().titleFirstRow = 30;
    s.pageSetup().titleLastRow = 34;

    s.insertRows(35, 2);

    QCOMPARE(s.value(34, 5).toDouble(), 34.0);
    QCOMPARE(s.type(35, 5), wb::CellType::Empty);
    QCOMPARE(s.value(37, 5).toDouble(), 35.0);
    QCOMPARE(s.formula(39, 5), QStringLiteral("=SUM($E$34:$E$38)"));
    QCOMPARE(s.value(39, 5).toDouble(), 34.0 + 35 + 36);
    QCOMPARE(s.formula(40, 5), QStringLiteral("=E34*2+E$42"));
    QCOMPARE(other.formula(1, 1), QStringLiteral("=Лист1!E38+E36")); // its own E36 stays
    QCOMPARE(s.rowHeight(37), 24.0);
    const QList<Range> merges = s.merges();
    QVERIFY(merges.contains(Range(33, 6, 33, 13)));
    QVERIFY(merges.contains(Range(37, 6, 37, 13)));
    QVERIFY(merges.contains(Range(34, 1, 38, 1)));
    QCOMPARE(s.pageSetup().titleLastRow, 34);
    // insertion at the first row of a range moves the whole range
    s.insertRows(34, 1);
    QCOMPARE(s.formula(40, 5), QStringLiteral("=SUM($E$35:$E$39)"));
}

void TestWorkbookModel::insertedRowTakesFormatOfRowAbove()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setText(3, 2, QStringLiteral("шапка"));
    s.setBold(Range(3, 2), true);
    s.setRowHeight(3, 30);
    s.insertRows(4, 1);
    QVERIFY(s.style(4, 2).bold);
    QCOMPARE(s.type(4, 2), wb::CellType::Empty);
    QCOMPARE(s.rowHeight(4), 30.0);
}

void TestWorkbookModel::deleteRowsShrinksAndBreaksReferences()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    for (int r = 1; r <= 10; ++r)
        s.setNumber(r, 1, r);
    QVERIFY(s.setFormula(12, 2, QStringLiteral("=SUM(A1:A10)")));
    QVERIFY(s.setFormula(12, 3, QStringLiteral("=A3+A8")));
    QVERIFY(s.setFormula(12, 4, QStringLiteral("=SUM(A3:A4)")));
    s.merge(Range(2, 3, 5, 3));   // partly deleted: shrinks
    s.merge(Range(3, 4, 4, 4));   // wholly deleted: gone
    s.merge(Range(6, 5, 7, 6));   // below: moves up
    s.deleteRows(3, 2);           // rows 3 and 4
    QCOMPARE(s.value(3, 1).toDouble(), 5.0);
    QCOMPARE(s.formula(10, 2), QStringLiteral("=SUM(A1:A8)"));
    QCOMPARE(s.value(10, 2).toDouble(), 55.0 - 3 - 4);
    QCOMPARE(s.formula(10, 3), QStringLiteral("=#REF!+A6"));
    QVERIFY(s.text(10, 3).startsWith(u'#'));
    QCOMPARE(s.formula(10, 4), QStringLiteral("=SUM(#REF!)"));
    const QList<Range> merges = s.merges();
    QCOMPARE(merges.size(), 2);
    QVERIFY(merges.contains(Range(2, 3, 3, 3)));
    QVERIFY(merges.contains(Range(4, 5, 5, 6)));
}

void TestWorkbookModel::insertAndDeleteColumns()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    for (int c = 1; c <= 6; ++c)
        s.setNumber(1, c, c);
    s.setColumnWidth(3, 20);
    QVERIFY(s.setFormula(2, 1, QStringLiteral("=SUM(B1:F1)")));
    QVERIFY(s.setFormula(2, 2, QStringLiteral("=SUM(C:D)")));
    s.merge(Range(3, 4, 3, 6));
    s.pageSetup().titleFirstColumn = 5;  // the name column, repeated on every page
    s.pageSetup().titleLastColumn = 5;
    s.pageSetup().columnBreaks = {3, 6};  // pages begin at these columns
    // two deletions of column M's place, as a reference book removes two columns
    s.deleteColumns(3, 1);
    s.deleteColumns(3, 1);
    QCOMPARE(s.pageSetup().titleFirstColumn, 3);  // deleted columns before it move it left
    QCOMPARE(s.pageSetup().titleLastColumn, 3);
    // a page that began at a deleted column begins at the one after it
    QCOMPARE(s.pageSetup().columnBreaks, (std::vector<int>{3, 4}));
    QCOMPARE(s.value(1, 3).toDouble(), 5.0);
    QCOMPARE(s.columnWidth(3), s.defaultColumnWidth());
    QCOMPARE(s.formula(2, 1), QStringLiteral("=SUM(B1:D1)"));
    QCOMPARE(s.formula(2, 2), QStringLiteral("=SUM(#REF!)"));
    QCOMPARE(s.merges(), QList<Range>{Range(3, 3, 3, 4)});
    s.insertColumns(2, 3);
    QCOMPARE(s.value(1, 5).toDouble(), 2.0);
    QCOMPARE(s.formula(2, 1), QStringLiteral("=SUM(E1:G1)"));
    QCOMPARE(s.merges(), QList<Range>{Range(3, 6, 3, 7)});
    QCOMPARE(s.pageSetup().titleFirstColumn, 6);
    QCOMPARE(s.pageSetup().columnBreaks, (std::vector<int>{6, 7}));
    s.deleteColumns(6, 1);  // the title column itself deleted: nothing repeats
    QCOMPARE(s.pageSetup().titleFirstColumn, 0);
    QCOMPARE(s.pageSetup().titleLastColumn, 0);
    QCOMPARE(s.pageSetup().columnBreaks, std::vector<int>{6});  // the two pages are one
}

void TestWorkbookModel::insertCellsShiftRight()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            s.setNumber(r, c, r * 10 + c);
    QVERIFY(s.setFormula(5, 1, QStringLiteral("=B2+B3+C1")));
    s.merge(Range(2, 3, 2, 4));
    QVERIFY(s.insertCellsShiftRight(Range(2, 2, 2, 3))); // B2:C2, two cells to the right
    QCOMPARE(s.value(2, 1).toDouble(), 21.0);
    QCOMPARE(s.type(2, 2), wb::CellType::Empty);
    QCOMPARE(s.value(2, 4).toDouble(), 22.0);
    QCOMPARE(s.value(3, 2).toDouble(), 32.0);  // other rows stay
    QCOMPARE(s.formula(5, 1), QStringLiteral("=D2+B3+C1"));
    QCOMPARE(s.merges(), QList<Range>{Range(2, 5, 2, 6)});

    // a merged area of two rows cannot be cut by cells moving in one of them
    s.merge(Range(3, 6, 4, 7));
    QVERIFY(!s.insertCellsShiftRight(Range(3, 2)));
    QCOMPARE(s.value(3, 2).toDouble(), 32.0);
    QCOMPARE(s.merges().size(), 2);
    QVERIFY(s.merges().contains(Range(3, 6, 4, 7)));
    // an area left of the moved cells stays; rows taking the whole area in move it
    QVERIFY(s.insertCellsShiftRight(Range(3, 8, 3, 8)));
    QVERIFY(s.merges().contains(Range(3, 6, 4, 7)));
    QVERIFY(s.insertCellsShiftRight(Range(3, 9, 4, 9)));
    QVERIFY(s.insertCellsShiftRight(Range(3, 2, 4, 2)));
    QVERIFY(s.merges().contains(Range(3, 7, 4, 8)));
    QCOMPARE(s.value(3, 3).toDouble(), 32.0);
}

void TestWorkbookModel::copyRangeCarriesEverything()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setText(2, 1, QStringLiteral("Шапка"));
    s.setBold(Range(2, 1), true);
    s.merge(Range(2, 1, 2, 3));
    s.setNumber(3, 1, 4);
    QVERIFY(s.setFormula(3, 2, QStringLiteral("=A3*2+$A$3")));
    s.setRowHeight(3, 40);
    wb::DrawExcelBorders(s, Range(2, 1, 3, 3));

    s.copyRange(Range::rows(2, 3), s, 10, 1);
    QCOMPARE(s.value(10, 1).toString(), QStringLiteral("Шапка"));
    QVERIFY(s.style(10, 1).bold);
    QVERIFY(s.merges().contains(Range(10, 1, 10, 3)));
    QCOMPARE(s.formula(11, 2), QStringLiteral("=A11*2+$A$3"));
    QCOMPARE(s.rowHeight(11), 40.0);
    QCOMPARE(s.border(11, 3, wb::SideBottom), wb::BorderLine::Medium);

    wb::Sheet &other = book.addSheet(QStringLiteral("Лист2"));
    s.copyRange(Range(2, 1, 3, 3), other, 1, 2);
    QCOMPARE(other.value(1, 2).toString(), QStringLiteral("Шапка"));
    QCOMPARE(other.formula(2, 3), QStringLiteral("=B2*2+$A$3"));
    QVERIFY(other.merges().contains(Range(1, 2, 1, 4)));
    QCOMPARE(other.rowHeight(2), other.defaultRowHeight()); // a block, not whole rows
}

void TestWorkbookModel::copyOverlappingRange()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    for (int r = 1; r <= 4; ++r)
        s.setNumber(r, 1, r);
    s.copyRange(Range(1, 1, 4, 1), s, 3, 1);
    for (int r = 3; r <= 6; ++r)
        QCOMPARE(s.value(r, 1).toDouble(), double(r - 2));
}

void TestWorkbookModel::wholeRowsCopyReplacesTargetRows()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    // a heading row formatted as a whole row, copied over a row that holds other things
    s.setBold(Range::rows(2, 2), true);
    s.setRowHeight(2, 30);
    s.setText(2, 2, QStringLiteral("Блюдо"));
    s.merge(Range(2, 2, 2, 3));
    s.setNumber(5, 10, 99);
    s.merge(Range(5, 8, 5, 9));
    s.setRowHeight(5, 50);
    s.setFontSize(Range(5, 12), 20);

    s.copyRange(Range::rows(2, 2), s, 5, 1);
    QCOMPARE(s.value(5, 2).toString(), QStringLiteral("Блюдо"));
    QVERIFY(s.style(5, 2).bold);
    QVERIFY(s.style(5, 300).bold);           // the row's own format, beyond its cells
    QCOMPARE(s.rowHeight(5), 30.0);
    QCOMPARE(s.type(5, 10), wb::CellType::Empty); // nothing of the old row is left
    QCOMPARE(s.style(5, 12).fontSize, 11.0);
    QCOMPARE(s.merges().size(), 2);
    QVERIFY(s.merges().contains(Range(5, 2, 5, 3)));
    QVERIFY(!s.mergedAreaAt(5, 8));

    // a row of default height makes the target row default again
    s.setRowHeight(8, 45);
    s.copyRange(Range::rows(7, 7), s, 8, 1);
    QVERIFY(!s.hasCustomRowHeight(8));

    // whole columns carry their width and column format
    s.setColumnWidth(4, 25);
    s.setWrapText(Range::columns(4, 4), true);
    wb::Sheet &other = book.addSheet(QStringLiteral("Лист2"));
    s.copyRange(Range::columns(4, 4), other, 1, 6);
    QCOMPARE(other.columnWidth(6), 25.0);
    QVERIFY(other.style(1000, 6).wrap);
}

void TestWorkbookModel::sheetsAddRenameCopyDelete()
{
    wb::Workbook book = wb::Workbook::blank();
    QCOMPARE(book.sheet(0).name(), QStringLiteral("Лист1"));
    wb::Sheet &second = book.addSheet(QStringLiteral("Лист2"));
    second.setNumber(1, 1, 5);
    second.setColumnWidth(1, 30);
    second.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
    QVERIFY(book.sheet(0).setFormula(1, 1, QStringLiteral("=Лист2!A1*2")));
    QCOMPARE(book.sheet(0).value(1, 1).toDouble(), 10.0);

    QVERIFY(!second.setName(QStringLiteral("лист1"))); // taken, letter case aside
    QVERIFY(second.setName(QStringLiteral("Итоги: март/апрель")));
    QCOMPARE(second.name(), QStringLiteral("Итоги мартапрель"));
    QCOMPARE(book.sheet(0).formula(1, 1), QStringLiteral("='Итоги мартапрель'!A1*2"));
    QCOMPARE(book.sheet(0).value(1, 1).toDouble(), 10.0);

    wb::Sheet *copy = book.copySheet(QStringLiteral("итоги мартапрель"), QString(), 0);
    QVERIFY(copy);
    QCOMPARE(copy->name(), QStringLiteral("Итоги мартапрель (2)"));
    QCOMPARE(copy->index(), 0);
    QCOMPARE(copy->value(1, 1).toDouble(), 5.0);
    QCOMPARE(copy->columnWidth(1), 30.0);
    QCOMPARE(copy->pageSetup().orientation, wb::PageSetup::Orientation::Landscape);
    copy->setNumber(1, 1, 6);
    QCOMPARE(book.sheet(QStringLiteral("Итоги мартапрель"))->value(1, 1).toDouble(), 5.0);

    QVERIFY(book.selectSheet(QStringLiteral("Лист1")));
    QCOMPARE(book.activeSheet().name(), QStringLiteral("Лист1"));
    QVERIFY(book.deleteSheet(QStringLiteral("Итоги мартапрель")));
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.activeSheet().name(), QStringLiteral("Лист1"));
    QCOMPARE(book.activeSheet().formula(1, 1), QStringLiteral("=#REF!*2"));
    QVERIFY(!book.deleteSheet(QStringLiteral("нет такого")));
    // the last sheet stays, so the workbook can still be saved
    wb::Workbook single = wb::Workbook::blank();
    single.activeSheet().setNumber(1, 1, 3);
    QVERIFY(!single.deleteSheet(QStringLiteral("Лист1")));
    QCOMPARE(single.sheetCount(), 1);
    QCOMPARE(single.activeSheet().value(1, 1).toDouble(), 3.0);

    // copies of a workbook are independent
    wb::Workbook copyBook = book;
    copyBook.sheet(0).setNumber(5, 5, 1);
    QCOMPARE(book.sheet(0).type(5, 5), wb::CellType::Empty);
    QVERIFY(copyBook.sheet(0).setName(QStringLiteral("Копия")));
    QCOMPARE(book.sheet(0).name(), QStringLiteral("Итоги мартапрель (2)"));
    wb::Workbook moved = std::move(copyBook);
    QCOMPARE(moved.sheet(0).value(5, 5).toDouble(), 1.0);
}

void TestWorkbookModel::sheetNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    QTest::newRow("32 characters cut to 31") << "Фиксированная плановая стоимость" << ""
                                             << "Фиксированная плановая стоимост";
    QTest::newRow("forbidden characters removed") << "a/b\\c?d:e*f[g]h" << "" << "abcdefgh";
    QTest::newRow("suffix keeps its room") << "Фиксированная плановая стоимость" << " все"
                                           << "Фиксированная плановая стои все";
}

void TestWorkbookModel::sheetNames()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    QCOMPARE(wb::Workbook::safeSheetName(text, suffix), name);
    QVERIFY(name.size() <= 31);
}

void TestWorkbookModel::autoFitFollowsTextAndFont()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setText(1, 1, QStringLiteral("Короткий"));
    s.setText(2, 2, QStringLiteral("Гораздо более длинное название продукта"));
    s.setText(3, 3, QStringLiteral("Гораздо более длинное название продукта"));
    s.setFontSize(Range(3, 3), 16);
    s.setText(4, 4, QStringLiteral("объединённый очень длинный текст над столбцами"));
    s.merge(Range(4, 4, 4, 6));
    s.autoFitColumns(1, 4);
    QVERIFY(s.columnWidth(1) > 6 && s.columnWidth(1) < 14);
    QVERIFY(s.columnWidth(2) > s.columnWidth(1) * 3);
    QVERIFY(s.columnWidth(3) > s.columnWidth(2) * 1.3);
    QVERIFY(!s.hasCustomColumnWidth(4)); // merged cells take no part

    s.setColumnWidth(5, 10);
    s.setText(6, 5, QStringLiteral("очень длинный текст, который переносится на несколько строк"));
    s.setWrapText(Range(6, 5), true);
    s.setText(7, 5, QStringLiteral("коротко"));
    s.autoFitRows(6, 7);
    QVERIFY(s.rowHeight(6) >= 3 * s.rowHeight(7));

    // Wrapped texts break between words: a column grows to the longest word
    // (a merged group of rows in one column counts, one across columns and an
    // unwrapped text do not); rows grow to their wrapped lines, never shrink.
    const QString group = QStringLiteral("Хлеб и хлебобулочные изделия");
    for (int c = 7; c <= 10; ++c) {
        s.setColumnWidth(c, 4);
        s.setText(10, c, group);
    }
    s.setWrapText(Range(10, 7, 10, 9), true);
    s.merge(Range(10, 8, 12, 8));
    s.merge(Range(10, 9, 10, 10));
    s.setColumnWidth(11, 30);
    s.setText(11, 11, group);
    s.setWrapText(Range(11, 11), true);
    s.widenToWords(7, 11);
    QVERIFY(s.columnWidth(7) > 12 && s.columnWidth(7) < 20);  // "хлебобулочные"
    QCOMPARE(s.columnWidth(8), s.columnWidth(7));
    QCOMPARE(s.columnWidth(9), 4.0);
    QCOMPARE(s.columnWidth(10), 4.0);
    QCOMPARE(s.columnWidth(11), 30.0);
    s.setRowHeight(7, 40);
    wb::growRowsToFit(s, 6, 7);
    QCOMPARE(s.rowHeight(7), 40.0);
    QVERIFY(s.rowHeight(6) > s.defaultRowHeight());

    // A text of one line widens its own column to the whole text (a wrapped
    // or merged one does not; a wider column keeps its width).
    const QString rule = QStringLiteral("тысячных (1,555)");
    for (int c = 12; c <= 15; ++c) {
        s.setColumnWidth(c, 6);
        s.setText(14, c, rule);
    }
    s.setWrapText(Range(14, 13), true);
    s.merge(Range(14, 14, 14, 15));
    s.setColumnWidth(16, 30);
    s.setText(14, 16, rule);
    s.widenToTexts(12, 16);
    QVERIFY(s.columnWidth(12) > 14 && s.columnWidth(12) < 20);
    QCOMPARE(s.columnWidth(13), 6.0);
    QCOMPARE(s.columnWidth(14), 6.0);
    QCOMPARE(s.columnWidth(16), 30.0);
}

// A consumer type's name turned up a narrow column, alone in its row or
// merged over the rows of its dishes, reads whole where the spreadsheet
// program draws Calibri in DejaVu Sans: its longest word, "Ст.школьники",
// takes 60.3 pt there at 8 pt (measured with the font's own metrics), and no
// word breaks inside itself. Rows that already hold it keep their height.
void TestWorkbookModel::turnedNamesReadWholeInAWiderFont_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("height");  // of the rows together, afterwards
    QTest::newRow("one row") << 1 << 0.0;
    QTest::newRow("merged over three rows") << 3 << 0.0;
    QTest::newRow("merged over six rows") << 6 << 90.0;
}

void TestWorkbookModel::turnedNamesReadWholeInAWiderFont()
{
    QFETCH(int, rows);
    QFETCH(double, height);
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setColumnWidth(4, 5.28);
    s.setText(2, 4, QStringLiteral("Ст.школьники (целиакия)"));
    s.setFontSize(Range(2, 4), 8);
    s.setOrientation(Range(2, 4), 90);
    s.setWrapText(Range(2, 4), true);
    if (rows > 1)
        s.merge(Range(2, 4, rows + 1, 4));
    wb::growRowsToFit(s, 1, rows + 1);
    double total = 0;
    for (int r = 2; r <= rows + 1; ++r)
        total += s.rowHeight(r);
    QVERIFY2(total >= 60.3 + 2, qPrintable(QString::number(total)));
    if (height > 0)
        QCOMPARE(total, height);
    QCOMPARE(s.rowHeight(1), s.defaultRowHeight());
}

void TestWorkbookModel::wholeColumnFormat()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setNumber(3, 2, 1);
    s.setWrapText(Range::columns(2, 3), true);
    QVERIFY(s.style(3, 2).wrap);      // the stored cell
    QVERIFY(s.style(500000, 3).wrap); // any cell of the column
    QVERIFY(!s.style(1, 4).wrap);
    s.setNumber(7, 3, 2);             // a new cell takes the column's format
    QVERIFY(s.style(7, 3).wrap);
    s.setBold(Range::rows(7, 7), true);
    QVERIFY(s.style(7, 3).bold && s.style(7, 3).wrap);
    QVERIFY(s.style(7, 100).bold);
}

void TestWorkbookModel::printAcrossBeginsPagesAtWholeRuns_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<std::vector<int>>("breaks");
    // Landscape A4 with 0.4 in margins holds, with room for a program that
    // draws columns wider, the title column and nine more of ten characters:
    // the second page begins at column 11, the third at 20.
    QTest::newRow("plain columns") << "" << std::vector<int>{11, 20};
    // Column 11 cannot begin a page: the page before ends at column 9.
    QTest::newRow("a merged frame over the edge") << "merge" << std::vector<int>{10, 19};
    QTest::newRow("a text running on over the edge") << "run on" << std::vector<int>{10, 19};
    QTest::newRow("a right-aligned text running back") << "run back" << std::vector<int>{10, 19};
    // Products' names over column pairs in the repeated rows, and a line
    // below them over columns 6 to 12: no page begins inside a name, even
    // where the line goes on.
    QTest::newRow("names over pairs, a line below") << "pairs" << std::vector<int>{10, 18, 26};
}

// A page printed across begins where nothing of the page before runs over:
// never inside a merged area, nor under a text of one line that spills from
// the columns to its left (or, aligned right, from the column it begins);
// where that cannot be, never inside a name of the repeated rows.
void TestWorkbookModel::printAcrossBeginsPagesAtWholeRuns()
{
    QFETCH(QString, layout);
    QFETCH(std::vector<int>, breaks);
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setColumnWidth(1, 27, 10);
    for (int c = 1; c <= 27; ++c)
        s.setNumber(4, c, c);
    const QString longText(15, QChar(u'а'));  // half a column more than its own
    if (layout == QLatin1String("merge")) {
        s.merge(Range(2, 10, 2, 11));
    } else if (layout == QLatin1String("run on")) {
        s.setText(2, 10, longText);
    } else if (layout == QLatin1String("run back")) {
        s.setText(2, 11, longText);
        s.setHorizontalAlignment(Range(2, 11), wb::HAlign::Right);
    } else if (layout == QLatin1String("pairs")) {
        for (int c = 2; c < 27; c += 2) {
            s.merge(Range(1, c, 1, c + 1));
            s.setText(1, c, QStringLiteral("продукт"));
        }
        s.merge(Range(3, 6, 3, 12));
        s.pageSetup().titleFirstRow = s.pageSetup().titleLastRow = 1;
    }
    s.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
    s.pageSetup().leftMargin = s.pageSetup().rightMargin = 0.4;
    QCOMPARE(wb::printAcross(s, 1, 1, 27, 100), int(breaks.size()) + 1);
    const wb::PageSetup &p = s.pageSetup();
    QCOMPARE(p.columnBreaks, breaks);
    QCOMPARE(p.scale, 100);
    QVERIFY(p.acrossThenDown && !p.fitToPages);
    QCOMPARE(p.titleFirstColumn, 1);
    QCOMPARE(p.titleLastColumn, 1);
}

void TestWorkbookModel::readableInTheWiderFont_data()
{
    QTest::addColumn<int>("columns");   // of 10 characters, 11 pt numbers in them
    QTest::addColumn<int>("rows");      // of 15 pt
    QTest::addColumn<bool>("onePage");  // fitted one page tall as well
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("across");
    QTest::addColumn<int>("fitHeight");
    QTest::addColumn<int>("widerScale");  // the fitted scale where Calibri is missing
    // Portrait A4 with 0.4 in margins is 537.7 pt wide; a column of 10
    // characters prints 75 pt wide in the wider font (10 5/7 digits of
    // 7 pt), 59.5 pt in Calibri.
    QTest::newRow("7 columns fit portrait") << 7 << 10 << false << false << false << 0 << 100;
    // 10 columns, 749 pt: 71 % in portrait, 6.2 pt hardly read; landscape holds them
    QTest::newRow("10 columns turn landscape") << 10 << 10 << false << true << false << 0 << 100;
    // 20 columns, 1498 pt: 52 % even in landscape; across pages at 73 %
    QTest::newRow("20 columns print across") << 20 << 10 << false << true << true << 0 << 52;
    // a one-page document stays one page tall while that reads at 8 pt ...
    QTest::newRow("one page of 30 rows") << 10 << 30 << true << true << false << 1 << 100;
    // ... and takes a second page where one would print it at 5.8 pt
    QTest::newRow("one page of 70 rows") << 10 << 70 << true << true << false << 0 << 100;
}

// A sheet fitted to one page wide reads at 8 pt where Calibri is missing and
// a spreadsheet program measures the columns by a wider font: it turns to
// landscape, or prints across pages with its name column on each, and a
// document of one page keeps to it only while it reads so.
void TestWorkbookModel::readableInTheWiderFont()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, onePage);
    QFETCH(bool, landscape);
    QFETCH(bool, across);
    QFETCH(int, fitHeight);
    QFETCH(int, widerScale);
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setColumnWidth(1, columns, 10);
    for (int r = 1; r <= rows; ++r) {
        s.setRowHeight(r, 15);
        for (int c = 1; c <= columns; ++c)
            s.setNumber(r, c, r * 100 + c);
    }
    wb::setFormPage(s, wb::PageSetup::Orientation::Portrait, 1, 1);
    s.pageSetup().titleFirstColumn = s.pageSetup().titleLastColumn = 1;
    if (onePage)
        s.pageSetup().fitHeight = 1;
    QVERIFY(qAbs(wb::printedColumnWidth(s, 1, wb::PrintFont::Wider) - 75) < 0.1);
    QVERIFY(qAbs(wb::printedColumnWidth(s, 1, wb::PrintFont::Calibri) - 59.5) < 0.1);
    QVERIFY(wb::keepReadable(s));
    const wb::PageSetup &p = s.pageSetup();
    QCOMPARE(p.orientation == wb::PageSetup::Orientation::Landscape, landscape);
    QCOMPARE(!p.fitToPages, across);
    if (across) {
        QVERIFY2(p.scale >= 73, qPrintable(QString::number(p.scale)));  // 11 pt at 73 %: 8 pt
        QVERIFY(p.acrossThenDown);
        QVERIFY(!p.columnBreaks.empty());
    } else {
        QCOMPARE(p.fitHeight, fitHeight);
    }
    QCOMPARE(wb::fittedScale(s, wb::PrintFont::Wider), widerScale);
}

// A group's name merged down its rows heads each page its rows go on to:
// portrait A4 with half an inch top and bottom holds 51 rows of 15 pt at
// 100 %, 49 under two repeated rows of 15 pt.
void TestWorkbookModel::namesRepeatedOnEachPage()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    wb::setFormPage(s, wb::PageSetup::Orientation::Portrait, 1, 2);
    s.pageSetup().fitToPages = false;
    s.pageSetup().scale = 100;
    for (int r = 1; r <= 130; ++r) {
        s.setRowHeight(r, 15);
        s.setText(r, 2, QStringLiteral("продукт %1").arg(r));
    }
    s.merge(Range(3, 1, 120, 1));
    s.setText(3, 1, QStringLiteral("Овощи"));
    s.setWrapText(Range(3, 1), true);
    s.merge(Range(121, 1, 130, 1));
    s.setText(121, 1, QStringLiteral("Фрукты"));
    QCOMPARE(wb::pageStartRows(s, 1.0), (std::vector<int>{52, 101}));
    wb::repeatNamesOnEachPage(s, 1);
    QCOMPARE(s.pageSetup().rowBreaks, (std::vector<int>{52, 101}));
    QCOMPARE(s.mergedAreaAt(3, 1).value(), Range(3, 1, 51, 1));
    QCOMPARE(s.mergedAreaAt(52, 1).value(), Range(52, 1, 100, 1));
    QCOMPARE(s.mergedAreaAt(101, 1).value(), Range(101, 1, 120, 1));
    for (int r : {3, 52, 101})
        QCOMPARE(s.text(r, 1), QStringLiteral("Овощи"));
    QVERIFY(s.style(52, 1).wrap);
    QCOMPARE(s.mergedAreaAt(121, 1).value(), Range(121, 1, 130, 1));  // all on one page
}

QTEST_GUILESS_MAIN(TestWorkbookModel)
#include "tst_workbook_model.moc"
