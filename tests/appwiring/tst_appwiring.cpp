// The program's own wiring (what main() installs), run as the program runs
// it: every hook between the modules is filled, every command the windows run
// finds its module, and the hooks route ids to where they belong.

#include "appwiring/wiring.h"
#include "core/commands.h"
#include "core/widgets/windows.h"
#include "core/catalogue.h"
#include "core/widgets/windows.h"
#include "db/newdatabase.h"
#include "requirement/requirementfixture.h"
#include "requirement/requirement.h"
#include "requirement/requirementwindow.h"
#include "shell/dbcommands.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"
#include "warehouse/requirementhooks.h"

#include <QtTest/QTest>

Q_DECLARE_METATYPE(core::CommandId)

class TestAppWiring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        appwiring::wireModules();
    }

    void everyHookIsFilled()
    {
        const shell::DatabaseHooks &d = shell::databaseHooks();
        QVERIFY(d.openAndVerify && d.createAndFill && d.checkAndRepair && d.cleanNameLineBreaks
                && d.seedSeasonalLosses && d.moveToNewDatabase);

        const db::NewDatabaseServices s = db::newDatabaseServices();
        QVERIFY(s.listCollections && s.chooseCollection && s.askRegime && s.calculateWorkingRequirement
                && s.showProgress && s.setProgress && s.hideProgress);

        const warehouse::RequirementHooks &r = warehouse::requirementHooks();
        QVERIFY(r.recalcBatches && r.updateDocumentSum && r.writeOffExpiredStock && r.openRequirement
                && r.openRequirementJournal
                && r.showDocument && r.pickRequirement);

        const requirement::RequirementWindowHooks &w = requirement::requirementWindowHooks();
        QVERIFY(w.showExpenseDocument && w.openJournal);
        QVERIFY(core::hasDocumentWindow());

        bool shown = false;
        const core::StartupHooks h = appwiring::startupHooks([&shown] { shown = true; });
        QVERIFY(h.showLogin && h.findStandardCollection && h.showSplash && h.openAndVerify && h.createAndFill
                && h.checkAndRepair && h.showMainWindow);
        h.showMainWindow();
        QVERIFY(shown);
    }

    // The commands the main window, the list windows and the document
    // window run, each found for the kind it is run with.
    void commandsFindTheirModule_data()
    {
        QTest::addColumn<core::CommandId>("id");
        QTest::addColumn<int>("kind");
        using core::CommandId;
        namespace k = core::kind;
        QTest::newRow("row editor") << CommandId::RowEditor << core::AnyKind;
        QTest::newRow("auto-order settings") << CommandId::AutoOrderSettings << core::AnyKind;
        QTest::newRow("plan-menu norms analysis") << CommandId::AnalysePlanMenuNorms << core::AnyKind;
        QTest::newRow("plan-menu copy") << CommandId::CopyPlanMenuContents << core::AnyKind;
        QTest::newRow("plan-menu fill") << CommandId::FillPlanMenuFromOther << core::AnyKind;
        QTest::newRow("legal act") << CommandId::TransitionToCurrentLegalAct << core::AnyKind;
        QTest::newRow("find") << CommandId::Find << core::AnyKind;
        QTest::newRow("add a receipt") << CommandId::AddRow << int(k::Receipts);
        QTest::newRow("edit an expense") << CommandId::EditSelectedRow << int(k::Expense);
        QTest::newRow("copy a write-off") << CommandId::CopySelectedRow << int(k::WriteOffs);
        QTest::newRow("open an order") << CommandId::OpenRowEditor << int(k::Orders);
        QTest::newRow("follow-up document") << CommandId::EnterFollowUpDocument << int(k::DayMenus);
        QTest::newRow("plan days") << CommandId::CreatePlanDays << core::AnyKind;
        QTest::newRow("reference print") << CommandId::PrintReferenceBook << int(k::Products);
        QTest::newRow("day menu for parents") << CommandId::PrintDayMenu << core::AnyKind;
        QTest::newRow("menu document") << CommandId::PrintMenuDocument << core::AnyKind;
        QTest::newRow("plan-menu print") << CommandId::PrintPlanMenu << core::AnyKind;
        QTest::newRow("analysis print") << CommandId::PrintAnalysis << core::AnyKind;
        QTest::newRow("card import") << CommandId::ImportTechCards << int(k::Dishes);
    }
    void commandsFindTheirModule()
    {
        QFETCH(core::CommandId, id);
        QFETCH(int, kind);
        QVERIFY2(core::hasCommand(id, kind), qPrintable(core::commandName(id)));
    }

    // Every command of a kind has one module: the wiring registers none twice.
    void noCommandHasTwoOwners()
    {
        QCOMPARE(core::refusedRegistrations(), QStringList());
    }

    // The menu-requirement window reaches the document window and the
    // journal through the warehouse's hooks, with the posted expense and the
    // day menu whose menu-requirement posted it.
    void requirementWindowRoutesToTheDocumentWindow()
    {
        warehouse::RequirementHooks saved = warehouse::requirementHooks();
        QList<QPair<int, int>> shown;
        int journals = 0;
        warehouse::requirementHooks().showPostedExpense = [&shown](int id, int dayMenu) { shown.append({id, dayMenu}); };
        warehouse::requirementHooks().openRequirementJournal = [&journals] { ++journals; };

        requirement::requirementWindowHooks().showExpenseDocument(42, 7);
        requirement::requirementWindowHooks().openJournal();
        warehouse::setRequirementHooks(saved);

        QCOMPARE(shown, (QList<QPair<int, int>>{{42, 7}}));
        QCOMPARE(journals, 1);
    }

    // The document window's working copy of a day menu's menu-requirement:
    // calculated afresh, or loaded from the saved one, and the menu-requirement
    // window opened on it with the day menu, the copy and the row in its request.
    void documentWindowWorkingCopies()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = reqtest::makeDatabase();
        QVERIFY(db);
        reqtest::kitchen(*db);
        reqtest::dayMenu(*db, 1, "2026-03-02", 10, 5);
        const int saved = reqtest::savedRequirement(*db);
        QList<core::EditingContext> opened;
        core::registerWindowFactory(core::kind::RequirementWindow, [&opened](const core::WindowRequest &r) {
            opened << r.context;
            return static_cast<QWidget *>(nullptr);
        });

        const warehouse::RequirementHooks &h = warehouse::requirementHooks();
        h.openRequirement(*db, 1, 0);
        QCOMPARE(opened.size(), 1);
        const int calculated = opened.last().workId;
        QVERIFY(calculated > 0);
        QCOMPARE(opened.last().dayMenuId, 1);
        QCOMPARE(opened.last().rowId, 0);
        QCOMPARE(db->scalar("SELECT ID_day_menu FROM MENUTM1 WHERE IDM1 = ?", {calculated}).toInt(), 1);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM MENUTR_POINT1 WHERE IDM1 = ?", {calculated}).toInt(), 2);

        h.openRequirement(*db, 1, saved);
        QCOMPARE(opened.size(), 2);
        const int loaded = opened.last().workId;
        QVERIFY(loaded > 0 && loaded != calculated);
        QCOMPARE(opened.last().dayMenuId, 1);
        QCOMPARE(opened.last().rowId, saved);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM MENUTR_POINT1 WHERE IDM1 = ?", {loaded}).toInt(), 2);
        requirement::registerRequirement();
    }
};

QTEST_MAIN(TestAppWiring)
#include "tst_appwiring.moc"
