// The dialog of a new day menu: a ticked plan-menu needs its day, and OK
// hands back the ticked menu types with their days in the dialog's order.

#include "commandsfixture.h"
#include "listcommands/frmdaymenu.h"
#include "support/wholetexts.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

using namespace cmdtest;

class TestDayMenuDialog : public QObject {
    Q_OBJECT
private slots:
    void tickedMenuTypeNeedsItsDay();
    void namesReadWhole();
};

void TestDayMenuDialog::tickedMenuTypeNeedsItsDay()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Ясли', 2), (2, 'Сад', 2), (3, 'Без дней', 2)");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (10, 'День 1', 1), (20, 'День 1', 2), (21, 'День 2', 2)");
    listcommands::FrmDayMenu dialog(*f.db);
    const QList<QCheckBox *> ticks = dialog.findChildren<QCheckBox *>();
    const QList<QComboBox *> days = dialog.findChildren<QComboBox *>();
    QCOMPARE(ticks.size(), 2);  // the menu type without days is not offered
    QCOMPARE(ticks[0]->text(), QStringLiteral("Сад по приемам пищи"));
    QPushButton *ok = nullptr;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("OK"))
            ok = b;
    QVERIFY(ok);

    ticks[0]->setChecked(true);
    ticks[1]->setChecked(true);
    days[0]->setCurrentIndex(-1);  // the first day is chosen at first; the user cleared it
    ok->click();
    QCOMPARE(f.prompts->lastText(),
             QStringLiteral("Необходимо обязательно выбрат из списка день у плана меню \"Сад по приемам пищи\" ."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    days[0]->setCurrentIndex(1);
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosen(), (ChosenPlanDays{{2, 21}, {1, 10}}));
}

// A plan-menu with a long name reads by its whole name: the dialog and its
// frame grow to the longest, and its buttons keep to its right edge.
void TestDayMenuDialog::namesReadWhole()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Сад', 2), "
           "(2, 'Завтрак и обед для групп продленного дня (осенне-зимний)', 2)");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (10, 'День 1', 1), (20, 'День 1', 2)");
    listcommands::FrmDayMenu dialog(*f.db);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList cut = cutTexts(&dialog);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        QVERIFY2(dialog.rect().contains(b->geometry()), qPrintable(b->text()));
    // Each day box beside its name, inside the frame that holds it.
    for (QComboBox *days : dialog.findChildren<QComboBox *>())
        QVERIFY2(cutBy(days, &dialog).isEmpty(), qPrintable(cutBy(days, &dialog)));
}

QTEST_MAIN(TestDayMenuDialog)
#include "tst_listcommands_daymenudialog.moc"
