// Formulas written the local way (Russian names, R1C1) become A1 formulas
// with English names; what cannot be translated is refused.

#include "platform/workbook/formula.h"
#include "platform/workbook/workbook.h"

#include <QtTest/QTest>

// Each slot with a _data partner runs once per row of the table that partner fills, so a new case
// is usually just a new row. The other slots build their own blank workbook, or call offsetFormula
// directly, and share no state.
class TestWorkbookFormula : public QObject {
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void refuses_data();
    void refuses();
    void refusedFormulaLeavesCellUnchanged();
    void computesTranslatedFormulas();
    void nonFormulaTextIsAValue();
    void offsetMovesRelativePartsOnly();
};

void TestWorkbookFormula::translates_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("a1");

    // The expected text has no leading "=", since the translator returns only the formula's body.
    // Column 5 becomes E.
    QTest::newRow("sum of absolute range") << "=СУММ(R4C5:R6C5)" << 7 << 5 << "SUM($E$4:$E$6)";
    // Corners given bottom first come out in order: rows 4 and 3 give $E$3:$E$4.
    QTest::newRow("blank after '=' and reversed range") << "= СУММ(R4C5:R3C5)" << 4 << 5 << "SUM($E$3:$E$4)";
    // Offsets count from the formula's own cell: from row 5, R[-2] is row 3 and R[-1] is row 4,
    // while a bare C keeps column 3.
    QTest::newRow("lower-case name, ';' separator, relative")
        << "=сумм(R[-2]C;R[-1]C)" << 5 << 3 << "SUM(C3,C4)";
    // The blank before "+" is kept, the one at the end is dropped.
    QTest::newRow("'+' chain with trailing blank") << "=R20C9 +R20C11 " << 20 << 12 << "$I$20 +$K$20";
    QTest::newRow("product and decimal comma") << "=(R30C19*R30C14)/0,5" << 30 << 20 << "($S$30*$N$30)/0.5";
    // Each corner keeps its own mix: R1 stays fixed as B$1, while R[-1] from row 10 gives B9.
    QTest::newRow("mixed absolute and relative") << "=СУММ(R1C[-1]:R[-1]C[-1])" << 10 << 3 << "SUM(B$1:B9)";
    QTest::newRow("current row") << "=RC[1]*2" << 2 << 2 << "C2*2";
    QTest::newRow("whole rows") << "=СУММ(R4:R6)" << 1 << 1 << "SUM($4:$6)";
    QTest::newRow("whole column relative") << "=СУММ(C[1])" << 1 << 1 << "SUM(B:B)";
    QTest::newRow("other sheets") << "=Лист2!R1C1+'Мой лист'!R2C2" << 1 << 1 << "Лист2!$A$1+'Мой лист'!$B$2";
    QTest::newRow("round with two arguments") << "=ОКРУГЛ(R1C1*1,5;2)" << 1 << 2 << "ROUND($A$1*1.5,2)";
    // Only the separators between arguments become commas; the ";" inside the quoted text must
    // survive.
    QTest::newRow("condition and texts") << "=ЕСЛИ(R1C1>0;\"да; нет\";ЛОЖЬ)" << 1 << 2 << "IF($A$1>0,\"да; нет\",FALSE)";
    QTest::newRow("nested and ё") << "=СЧЁТ(R1C1:R2C2)+СЧЕТ(R3C1)" << 5 << 5 << "COUNT($A$1:$B$2)+COUNT($A$3)";
}

void TestWorkbookFormula::translates()
{
    QFETCH(QString, local);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, a1);
    QString error;
    const auto out = wb::formula::localR1C1ToA1(local, row, column, &error);
    QVERIFY2(out.has_value(), qPrintable(error));
    QCOMPARE(*out, a1);
}

void TestWorkbookFormula::refuses_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<int>("row");

    QTest::newRow("unknown function") << "=СУМ(R1C1)" << 1;
    // Row 2 less 5 is -3, which is off the sheet.
    QTest::newRow("reference above the first row") << "=R[-5]C" << 2;
    QTest::newRow("unclosed bracket") << "=СУММ(R1C1" << 1;
    QTest::newRow("extra bracket") << "=R1C1)" << 1;
    // A comma counts as a decimal sign only inside a number, as in 0,5 above.
    QTest::newRow("comma after a reference") << "=R1C1,5" << 1;
    QTest::newRow("dangling operator") << "=R1C1 +" << 1;
    QTest::newRow("unknown name") << "=итог+1" << 1;
    QTest::newRow("empty formula") << "=" << 1;
    QTest::newRow("A1 reference is no R1C1") << "=A1+B2" << 1;
}

void TestWorkbookFormula::refuses()
{
    QFETCH(QString, local);
    QFETCH(int, row);
    QString error;
    QVERIFY(!wb::formula::localR1C1ToA1(local, row, 3, &error).has_value());
    // A refusal must also say why.
    QVERIFY(!error.isEmpty());
}

void TestWorkbookFormula::refusedFormulaLeavesCellUnchanged()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    // The 7 is there to show that a refused formula neither clears nor overwrites the cell.
    s.setNumber(2, 2, 7);
    QString error;
    QVERIFY(!s.setFormulaLocal(2, 2, QStringLiteral("=НЕТТАКОЙ(R1C1)"), &error));
    QVERIFY(error.contains(QStringLiteral("НЕТТАКОЙ")));
    QCOMPARE(s.type(2, 2), wb::CellType::Number);
    QCOMPARE(s.value(2, 2).toDouble(), 7.0);
    // The setter for A1 formulas keeps the same rule.
    QVERIFY(!s.setFormula(2, 2, QStringLiteral("=SUM(A1"), &error));
    QCOMPARE(s.value(2, 2).toDouble(), 7.0);
}

void TestWorkbookFormula::computesTranslatedFormulas()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setNumber(4, 5, 1.5);
    s.setNumber(5, 5, 2.25);
    s.setText(6, 5, QStringLiteral("текст"));
    QVERIFY(s.setFormulaLocal(7, 5, QStringLiteral("=СУММ(R4C5:R6C5)")));
    QCOMPARE(s.formula(7, 5), QStringLiteral("=SUM($E$4:$E$6)"));
    // SUM skips the text in row 6: 1.5 + 2.25 = 3.75.
    QCOMPARE(s.value(7, 5).toDouble(), 3.75);
    QCOMPARE(s.text(7, 5), QStringLiteral("3,75"));
    // a formula over a formula, with a relative chain
    QVERIFY(s.setFormulaLocal(8, 5, QStringLiteral("=R[-1]C +R[-4]C ")));
    // From row 8 the offsets reach rows 7 and 4: 3.75 + 1.5 = 5.25. The next formula builds on
    // this value, so the order of these steps matters.
    QCOMPARE(s.value(8, 5).toDouble(), 5.25);
    QVERIFY(s.setFormulaLocal(9, 5, QStringLiteral("=ОКРУГЛ(R8C5/4;1)")));
    // 5.25 / 4 = 1.3125, rounded to one decimal.
    QCOMPARE(s.value(9, 5).toDouble(), 1.3);
    // a cycle gives an error, not a hang
    QVERIFY(s.setFormulaLocal(1, 1, QStringLiteral("=R1C2")));
    // This formula closes the loop, yet setting it succeeds; the error shows only in the cell's
    // text.
    QVERIFY(s.setFormulaLocal(1, 2, QStringLiteral("=R1C1+1")));
    QVERIFY(s.text(1, 1).startsWith(u'#'));
}

void TestWorkbookFormula::nonFormulaTextIsAValue()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setNumber(1, 1, 5);
    // A null string is accepted and clears the 5 set above.
    QVERIFY(s.setFormulaLocal(1, 1, QString()));
    QCOMPARE(s.type(1, 1), wb::CellType::Empty); // no cell added: the total stays empty
    // Without a leading "=" the text is read as an entry, here a number with a decimal comma.
    QVERIFY(s.setFormulaLocal(1, 2, QStringLiteral("12,5")));
    QCOMPARE(s.value(1, 2).toDouble(), 12.5);
    QVERIFY(s.setFormulaLocal(1, 3, QStringLiteral("Итого")));
    QCOMPARE(s.value(1, 3).toString(), QStringLiteral("Итого"));
}

void TestWorkbookFormula::offsetMovesRelativePartsOnly()
{
    // The arguments are rows, then columns: A1 moves to B3, A$3 only to B$3, $C4 only to $C6.
    QCOMPARE(wb::formula::offsetFormula(QStringLiteral("SUM(A1:$B$5)+A$3*$C4"), 2, 1),
             QStringLiteral("SUM(B3:$B$5)+B$3*$C6"));
    // corners that cross are put in order again, each part keeping its "$"
    QCOMPARE(wb::formula::offsetFormula(QStringLiteral("SUM(A1:$B$2)"), 2, 1), QStringLiteral("SUM(B$2:$B3)"));
    // Quoted text that looks like a reference is left alone.
    QCOMPARE(wb::formula::offsetFormula(QStringLiteral("A1+\"A1\""), 1, 0), QStringLiteral("A2+\"A1\""));
    // Row 1 moved up by one leaves the sheet, so that reference alone turns into #REF! and the
    // rest of the formula stays.
    QCOMPARE(wb::formula::offsetFormula(QStringLiteral("A1*2"), -1, 0), QStringLiteral("#REF!*2"));
}

QTEST_GUILESS_MAIN(TestWorkbookFormula)
#include "tst_workbook_formula.moc"
