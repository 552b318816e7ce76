// The choice of the plan-menus and days a day menu is filled from: rows by
// display name, nine a page, one grouping at a time, the result in order.

#include "listcommands/daymenusources.h"
#include "listcommands/frmdaymenu.h"
#include "lists/listsfixture.h"
#include "support/scriptedprompts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

using listcommands::ChosenPlanDays;
using listcommands::DayMenuSourceChoice;

namespace {

// `menus` menu types named "Меню 01", "Меню 02" ..., each with two days;
// those listed in `byCategories` planned by dish categories, the others by meals.
void fillMenus(liststest::Fixture &f, int menus, const QList<int> &byCategories = {})
{
    for (int m = 1; m <= menus; ++m) {
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (?, ?, ?)",
               {m, QStringLiteral("Меню %1").arg(m, 2, 10, QLatin1Char('0')), byCategories.contains(m) ? 1 : 2});
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (?, 'День 1', ?), (?, 'День 2', ?)",
               {m * 10 + 1, m, m * 10 + 2, m});
    }
}

}  // namespace

class TestGroupDayMenu : public QObject {
    Q_OBJECT

private slots:
    void paging_data()
    {
        QTest::addColumn<int>("menus");
        QTest::addColumn<QList<int>>("pagesAfterNext");  // the page after each ">" press
        QTest::newRow("none") << 0 << QList<int>{0, 0};
        QTest::newRow("nine") << 9 << QList<int>{0};
        QTest::newRow("ten") << 10 << QList<int>{1, 1};
        QTest::newRow("nineteen") << 19 << QList<int>{1, 2, 2};
    }

    void paging()
    {
        QFETCH(int, menus);
        QFETCH(QList<int>, pagesAfterNext);
        liststest::Fixture f;
        fillMenus(f, menus);
        // A menu type without days is not offered.
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (99, 'Без дней', 2)");
        DayMenuSourceChoice choice(*f.db);
        QCOMPARE(choice.rowCount(), menus);
        for (int expected : pagesAfterNext) {
            choice.nextPage();
            QCOMPARE(choice.page(), expected);
        }
        for (int i = 0; i < choice.rowCount(); ++i) {
            QCOMPARE(choice.rowVisible(i), i / 9 == choice.page());
            QCOMPARE(DayMenuSourceChoice::pageLine(i), i % 9);
        }
        choice.previousPage();
        choice.previousPage();
        choice.previousPage();
        QCOMPARE(choice.page(), 0);
    }

    void names_data()
    {
        QTest::addColumn<QString>("tname");
        QTest::addColumn<int>("sezon");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");  // the tool tip
        QTest::addColumn<QString>("caption");
        const QString sixty = QString(44, QLatin1Char('x')) + QStringLiteral(" по приемам пищи");  // 60 characters
        const QString meals = QStringLiteral(" по приемам пищи");
        QTest::newRow("season and meals") << "Зима" << 1 << 2 << "Зима (осенне-зимний) по приемам пищи"
                                          << "Зима (осенне-зимний) по приемам пищи";
        QTest::newRow("categories") << "Лето" << 0 << 1 << "Лето по категориям блюд" << "Лето по категориям блюд";
        QTest::newRow("any other status by meals") << "Осень" << 0 << 0 << "Осень по приемам пищи"
                                                   << "Осень по приемам пищи";
        QTest::newRow("sixty characters whole") << sixty.chopped(16) << 0 << 2 << sixty << sixty;
        QTest::newRow("sixty-one cut") << sixty.chopped(15) << 0 << 2 << sixty.chopped(15) + meals
                                       << (sixty.chopped(15) + meals).left(57) + "...";
    }

    void names()
    {
        QFETCH(QString, tname);
        QFETCH(int, sezon);
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        liststest::Fixture f;
        f.exec("INSERT INTO type_menu (id, tname, sezon, status) VALUES (1, ?, ?, ?)", {tname, sezon, status});
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (5, 'День 1', 1)");
        DayMenuSourceChoice choice(*f.db);
        QCOMPARE(choice.rowCount(), 1);
        QCOMPARE(choice.row(0).name, name);
        QCOMPARE(choice.row(0).caption, caption);
    }

    // Ticking a menu planned by meals locks the menus planned by dish
    // categories, and the reverse; clearing the last one frees them all.
    void groupingLock()
    {
        liststest::Fixture f;
        fillMenus(f, 3, {2});
        DayMenuSourceChoice choice(*f.db);
        auto enabled = [&choice] {
            QList<bool> out;
            for (int i = 0; i < choice.rowCount(); ++i)
                out << choice.row(i).enabled;
            return out;
        };
        choice.setTicked(0, true);
        QCOMPARE(enabled(), (QList<bool>{true, false, true}));
        choice.setTicked(2, true);
        choice.setTicked(0, false);
        QCOMPARE(enabled(), (QList<bool>{true, false, true}));
        QVERIFY(choice.dayListEnabled(2) && !choice.dayListEnabled(0));
        choice.setTicked(2, false);
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));
        choice.setTicked(1, true);
        QCOMPARE(enabled(), (QList<bool>{false, true, false}));
    }

    // OK hands the ticked rows in their order, pages apart or not; a ticked
    // row without a day stops it with a warning naming the menu.
    void accept()
    {
        liststest::Fixture f;
        fillMenus(f, 11);
        DayMenuSourceChoice choice(*f.db);
        choice.setTicked(10, true);
        choice.setDayIndex(10, 1);
        choice.setTicked(1, true);
        choice.setDayIndex(1, -1);
        choice.setTicked(4, true);
        choice.setTicked(4, false);  // cleared: left out, its day kept
        QString warning;
        QCOMPARE(choice.accept(&warning), std::optional<int>(1));
        QCOMPARE(warning, QStringLiteral("Необходимо обязательно выбрат из списка день у плана меню \"Меню 02 по приемам "
                                         "пищи\" ."));
        QVERIFY(choice.chosen().isEmpty());
        choice.setDayIndex(1, 0);
        QCOMPARE(choice.accept(&warning), std::nullopt);
        QCOMPARE(choice.chosen(), (ChosenPlanDays{{2, 21}, {11, 112}}));
    }

    // The dialog over the choice: rows on their page, the lock on the check
    // boxes, a typed day that names none stopping OK.
    void dialog()
    {
        liststest::Fixture f;
        fillMenus(f, 10, {10});
        listcommands::FrmDayMenu dialog(*f.db);
        QVERIFY(!dialog.checkBox(9)->isVisibleTo(&dialog));
        QVERIFY(dialog.checkBox(0)->isVisibleTo(&dialog));
        dialog.nextButton()->click();
        QVERIFY(dialog.checkBox(9)->isVisibleTo(&dialog));
        QVERIFY(!dialog.checkBox(0)->isVisibleTo(&dialog));
        QCOMPARE(dialog.checkBox(9)->geometry().top(), dialog.checkBox(0)->geometry().top());

        dialog.checkBox(9)->setChecked(true);
        QVERIFY(!dialog.checkBox(0)->isEnabled());
        QVERIFY(dialog.dayList(9)->isEnabled());
        dialog.dayList(9)->setEditText(QStringLiteral("День 7"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));  // still open
        QCOMPARE(static_cast<ScriptedPrompts &>(prompts::service()).texts().size(), 1);
        dialog.dayList(9)->setCurrentIndex(1);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), (ChosenPlanDays{{10, 102}}));
    }
};

QTEST_MAIN(TestGroupDayMenu)
#include "tst_listcommands_groupdaymenu.moc"
