// The plan-menu analyses as the program opens them in its window area on a
// kitchen's 1280×800 screen: each title reads whole in the window's own
// title bar.
#include "planfixture.h"
#include "core/widgets/windows.h"
#include "planmenu/analyses.h"
#include "planmenu/frmrashod.h"
#include "support/scriptedprompts.h"
#include "support/screen.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionTitleBar>

using namespace planmenu;

class TestPlanMenuAnalysisWindow : public QObject {
    Q_OBJECT

private slots:
    void titleReadsWhole_data();
    void titleReadsWhole();
};

void TestPlanMenuAnalysisWindow::titleReadsWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("norms") << int(analysiskind::Norms);
    QTest::newRow("distribution") << int(analysiskind::Distribution);
    QTest::newRow("repeats") << int(analysiskind::Repeats);
    QTest::newRow("products") << int(analysiskind::Products);
}

// Opened as a command opens it (the window's factory, the program's area
// below the menus and toolbars of a maximized main window), for a plan-menu
// named as a kitchen names it: the label of the window's title bar holds the
// whole title in the title bar's font.
void TestPlanMenuAnalysisWindow::titleReadsWhole()
{
    QFETCH(int, kind);
    plantest::Fixture f;
    PromptScript script;
    const int menu = f.menuType(QStringLiteral("Основное меню для обучающихся 7-11 лет (осенне-зимний)"));
    f.plan(f.day(menu, QStringLiteral("День 1")), f.meal(QStringLiteral("Обед")), f.card(QStringLiteral("Каша")));
    QMdiArea area;
    area.setGeometry(0, 66, 1280, 706);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    core::setMdiArea(&area);
    const auto noArea = qScopeGuard([] {
        core::setMdiArea(nullptr);
        core::unregisterWindowFactories();
    });
    dao::Database &db = *f.db;
    core::registerWindowFactory(kind, [&db, kind, menu](const core::WindowRequest &request) -> QWidget * {
        return new frmRashod(db, {kind, menu, 0, {}}, request.parent);
    });
    core::OpenWindow(core::WindowRequest{kind});
    QCOMPARE(area.subWindowList().size(), 1);
    QMdiSubWindow *sub = area.subWindowList().first();
    QVERIFY(QTest::qWaitForWindowExposed(sub));
    const QString title = sub->widget()->windowTitle();
    QVERIFY(title.contains(QStringLiteral("\"Основное меню для обучающихся 7-11 лет (осенне-зимний)\"")));

    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.text = title;
    bar.icon = sub->windowIcon();
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = int(sub->windowState());
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect label = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int needed = QFontMetrics(font).horizontalAdvance(title);
    QVERIFY2(label.width() >= needed, qPrintable(QStringLiteral("%1 px of a %2 px window for %3 px of \"%4\"")
                                                     .arg(label.width())
                                                     .arg(sub->width())
                                                     .arg(needed)
                                                     .arg(title)));
    QVERIFY(area.viewport()->rect().contains(sub->geometry()));
}

VELMORA_TEST_MAIN_ON_SCREEN(TestPlanMenuAnalysisWindow, 1280, 800, true)
#include "tst_planmenu_analysiswindow.moc"
