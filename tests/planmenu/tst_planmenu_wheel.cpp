// Wheel scrolling of the tablet by whole rows: lines per notch, Shift with
// a single notch, partial notches kept for the next turn, and the limits.

#include "planmenu/gridwheel.h"

#include <QtTest/QTest>

using namespace planmenu;

// Checks the two steps of wheel scrolling apart: GridWheel turns wheel movement into a signed
// number of rows, and scrolledTopRow keeps the new top row within limits. A GridWheel carries its
// unused movement from call to call, so each case starts with a new one.
class TestWheel : public QObject {
    Q_OBJECT
private slots:
    void notches_data();
    void notches();
    void partialNotchesGather();
    void limits_data();
    void limits();
};

void TestWheel::notches_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    QTest::newRow("one notch away") << 120 << int(Qt::NoModifier) << 3 << -3;
    // Shift alone with exactly one notch (120 units) scrolls ten times as far, 3*10 rows. Another
    // modifier or a second notch brings back the plain count, as in 2*3 = 6.
    QTest::newRow("one notch away, Shift") << 120 << int(Qt::ShiftModifier) << 3 << -30;
    QTest::newRow("one notch towards, Shift") << -120 << int(Qt::ShiftModifier) << 3 << 30;
    QTest::newRow("Shift and Ctrl") << 120 << int(Qt::ShiftModifier | Qt::ControlModifier) << 3 << -3;
    QTest::newRow("two notches, Shift") << 240 << int(Qt::ShiftModifier) << 3 << -6;
    QTest::newRow("no lines per notch") << 120 << int(Qt::NoModifier) << 0 << 0;
}

void TestWheel::notches()
{
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(int, lines);
    QFETCH(int, rows);
    GridWheel w;
    QCOMPARE(w.rows(delta, Qt::KeyboardModifiers(modifiers), lines), rows);
    // Whole notches are used up even when they move no rows.
    QCOMPARE(w.remainder(), 0);
}

void TestWheel::partialNotchesGather()
{
    GridWheel w;
    QCOMPARE(w.rows(40, Qt::NoModifier, 3), 0);
    QCOMPARE(w.remainder(), 40);
    QCOMPARE(w.rows(40, Qt::NoModifier, 3), 0);
    QCOMPARE(w.remainder(), 80);
    // The third 40 completes 120, one notch of three rows.
    QCOMPARE(w.rows(40, Qt::NoModifier, 3), -3);
    QCOMPARE(w.remainder(), 0);
    GridWheel back;
    // Movement left from one direction is kept and offsets a turn the other way.
    back.rows(-50, Qt::NoModifier, 3);
    QCOMPARE(back.rows(120, Qt::NoModifier, 3), 0);  // -50 + 120 = 70: no whole notch
    QCOMPARE(back.remainder(), 70);
}

void TestWheel::limits_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expected");
    QTest::newRow("before the first scrolling row") << 2 << -3 << 1;
    // 18 + 3 = 21 is cut to 19, the last row of 20 counted from 0.
    QTest::newRow("past the last row") << 18 << 3 << 19;
    QTest::newRow("inside") << 5 << 3 << 8;
}

void TestWheel::limits()
{
    QFETCH(int, top);
    QFETCH(int, rows);
    QFETCH(int, expected);
    // The 1 is the lowest top row allowed, so 2 - 3 = -1 is raised to it.
    QCOMPARE(scrolledTopRow(top, rows, 1, 20), expected);
}

QTEST_APPLESS_MAIN(TestWheel)
#include "tst_planmenu_wheel.moc"
