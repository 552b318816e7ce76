// The plan-menu window offscreen: it opens in the tablet for a plan-menu by
// meals, switches to the table view with its own buttons, and a key in the
// tablet moves the cell the commands work on.

#include "core/widgets/listview.h"
#include "planfixture.h"
#include "planmenu/frmpm.h"
#include "planmenu/planmenucontroller.h"
#include "platform/settings.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

using namespace planmenu;

class TestPlanWindow : public QObject {
    Q_OBJECT
private slots:
    void switchesViews();
    void menuChoiceFitsTheToolbar();
    void ownSizeHoldsBothBoxes_data();
    void ownSizeHoldsBothBoxes();
    void cutCellsShowTheirWholeText();
};

void TestPlanWindow::switchesViews()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    const QList<int> days = f.days(menu, 2);
    const int lunch = f.meal("Обед");
    f.plan(days[0], lunch, f.card("Суп"));
    f.plan(days[0], lunch, f.card("Чай"));
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.show();
    QVERIFY(w.controller()->tabletView());
    // Lunch: title 1, slots 2 and 4, volume 6, energy 7.
    QCOMPARE(w.tabletView()->model()->rowCount(), 8);
    QVERIFY(w.tabletView()->isRowHidden(3));
    QVERIFY(w.tabletView()->isColumnHidden(3));
    QVERIFY(!w.buttonAction("keyCopy1")->isVisible());
    // The arrow keys move the cell the commands work on.
    w.tabletView()->setFocus();
    w.tabletView()->setCurrentIndex(w.tabletView()->model()->index(2, 1));
    QTest::keyClick(w.tabletView(), Qt::Key_Down);
    QCOMPARE(w.controller()->tabletCellIds().cardId, f.count("select id from card_recipes where cname = 'Чай'"));
    w.Toolbar1_ButtonClick("keyTable");
    QVERIFY(!w.controller()->tabletView());
    QCOMPARE(w.daysView()->model()->rowCount(), 2);
    QCOMPARE(w.dishesView()->model()->rowCount(), 2);
    QVERIFY(w.buttonAction("keyCopy1")->isVisible());
    QVERIFY(!w.buttonAction("keyCut")->isVisible());
    w.close();
}

// The buttons show pictures, so the menu-type box (and, in the tablet, the
// consumer-type box) stays on the toolbar of a window of ordinary width,
// rather than falling into the overflow, which cannot hold a list box.
void TestPlanWindow::menuChoiceFitsTheToolbar()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    f.days(menu, 2);
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto boxVisible = [&w](const char *tip) {
        for (QComboBox *c : w.findChildren<QComboBox *>())
            if (c->toolTip() == QString::fromUtf8(tip))
                return c->isVisible();
        return false;
    };
    QVERIFY(w.controller()->tabletView());
    QVERIFY(boxVisible("Выберите тип меню"));
    QVERIFY(boxVisible("Выберите тип довольствующихся"));
    w.Toolbar1_ButtonClick("keyTable");
    QVERIFY(boxVisible("Выберите тип меню"));
    QCOMPARE(w.buttonAction("keyTable")->toolTip(), QStringLiteral("Режим таблицы"));
    w.close();
}

// A window opened at its own size, from either view, has room for both
// boxes in the tablet view.
void TestPlanWindow::ownSizeHoldsBothBoxes_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("opened as a table") << "1";
    QTest::newRow("opened as a tablet") << "0";
}

void TestPlanWindow::ownSizeHoldsBothBoxes()
{
    QFETCH(QString, view);
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    f.days(menu, 2);
    settings::setValue("User", "DG6", view);
    frmPM w(f.db.get());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(w.sizeHint());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Toolbar1_ButtonClick("keyMap");
    QVERIFY(w.controller()->tabletView());
    int boxes = 0;
    for (QComboBox *c : w.findChildren<QComboBox *>())
        if (c->toolTip().startsWith(QStringLiteral("Выберите тип"))) {
            QVERIFY2(c->isVisible(), qPrintable(c->toolTip()));
            ++boxes;
        }
    QCOMPARE(boxes, 2);
    w.close();
}

QTEST_MAIN(TestPlanWindow)
#include "tst_planmenu_window.moc"

// A cell too narrow for its text shows the whole text when pointed at; one
// whose text fits asks for no tool tip; a dish keeps its ingredients.
void TestPlanWindow::cutCellsShowTheirWholeText()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    const QList<int> days = f.days(menu, 1);
    f.plan(days[0], f.meal("Обед"), f.card("Суп"));
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *view = w.tabletView();
    QAbstractItemModel *m = view->model();
    view->setColumnWidth(1, 40);  // as narrow as the number columns
    auto tipAt = [view](const QModelIndex &i) {
        QToolTip::hideText();
        const QPoint at = view->visualRect(i).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Lunch: title 1, the dish 2, volume 4, energy 5.
    QCOMPARE(m->index(4, 1).data().toString(), QStringLiteral("Суммарный объем (0г)"));
    QCOMPARE(tipAt(m->index(4, 2)), QString());  // "0" fits
    QCOMPARE(tipAt(m->index(4, 1)), QStringLiteral("Суммарный объем (0г)"));
    QVERIFY(tipAt(m->index(2, 1)).startsWith(QStringLiteral("Ингредиенты")));
    w.close();
}
