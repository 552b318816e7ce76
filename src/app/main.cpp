// Вельмора: start-up. Installs the windows and database routines into the
// start-up sequence and runs the program until the main window closes.

#include "cards/frmsprav2.h"
#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/commands.h"
#include "core/catalogue.h"
#include "core/startup.h"
#include "core/widgets/newdbdialogs.h"
#include "core/widgets/qtprompts.h"
#include "costing/seasonal.h"
#include "db/newdatabase.h"
#include "db/opendatabase.h"
#include "db/repair.h"
#include "editor/frmsd1.h"
#include "import/defaultpackage.h"
#include "import/frmimport.h"
#include "import/impcar.h"
#include "import/packageimport.h"
#include "listcommands/groupcommands.h"
#include "listcommands/registerlistcommands.h"
#include "lists/listcommands.h"
#include "lists/listwindows.h"
#include "ordering/orderdialogs.h"
#include "planmenu/analysislaunch.h"
#include "planmenu/frmpm.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/workbook/printframe.h"
#include "platform/workbook/templates.h"
#include "reports/designedprint.h"
#include "reports/referenceprint.h"
#include "requirement/posting.h"
#include "requirement/requirement.h"
#include "requirement/requirementwindow.h"
#include "requirement/stockdocuments.h"
#include "requirement/workingcopy.h"
#include "shell/appsetup.h"
#include "shell/dbcommands.h"
#include "shell/frmlogin.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "warehouse/documentprint.h"
#include "warehouse/frmpfsch.h"
#include "warehouse/requirementhooks.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

shell::DatabaseHooks databaseHooks()
{
    shell::DatabaseHooks h;
    h.openAndVerify = [](const QString &path) { return db::OpenAndVerifyDatabase(path, false); };
    h.createAndFill = [](const QString &path) {
        return db::CreateAndFillDatabase(path, QDate::currentDate(), QTime::currentTime());
    };
    h.checkAndRepair = [](bool quiet, bool skipRecipes) { db::CheckAndRepairDatabase(quiet, skipRecipes); };
    h.cleanNameLineBreaks = [] { db::CleanNameLineBreaks(); };
    h.seedSeasonalLosses = [] {
        if (dao::Database *d = core::state().db())
            costing::SeedMissingSeasonalLosses(*d);
    };
    h.moveToNewDatabase = [](const QString &path) {
        return db::MoveToNewDatabase(path, QDate::currentDate(), QTime::currentTime());
    };
    return h;
}

}  // namespace

int main(int argc, char **argv)
{
    // Without TZ the C library looks at /etc/localtime again for every local
    // date-time it converts, which dominates reading long journals; naming
    // the same zone file lets it read the file once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    prompts::installQtService();
    QApplication::setApplicationVersion(QStringLiteral("13.0.4"));
    shell::setUpApplication(app);

    shell::setDatabaseHooks(databaseHooks());

    // The templates folder gets every missing default.
    // A template that cannot be written is noted in the log; the print that
    // needs it reports the missing file when it is asked for.
    for (const QString &failure : wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны"))).failed)
        core::LogAction(failure);
    // Our own reference-data package goes into "Примеры" unless a file of its
    // name is there, so a first start finds a standard collection to fill a
    // new database from.
    if (import::writeDefaultPackage(programfolder::subfolder(QStringLiteral("Примеры"))).isEmpty())
        core::LogAction(QStringLiteral("Не удалось записать пакет справочников в папку \"Примеры\"."));

    // The windows a new database asks through: the collection chooser and
    // the progress of the filling.
    db::NewDatabaseServices services = db::newDatabaseServices();
    services.chooseCollection = [](const QStringList &names, const QStringList &tags, int preselected) {
        return core::CollectionChooser::choose(names, tags, preselected);
    };
    services.showProgress = [](const QString &label) { core::showFillingProgress(label); };
    services.setProgress = [](int value) { core::setFillingProgress(value); };
    services.hideProgress = [] { core::hideFillingProgress(); };
    db::installNewDatabaseServices(services);
    // The package search, the regime dialog and the package import of a new
    // database, and the switch to a current legal act.
    import::registerImport();
    lists::registerListWindows();
    lists::registerListCommands();
    reports::registerReports();
    listcommands::registerGroupCommands();
    import::registerCardImport();
    import::registerSpreadsheetImport();
    editor::registerRowEditor();
    warehouse::registerWarehouse();
    requirement::registerRequirement();
    ordering::registerOrdering();
    reports::registerDesignedPrints();
    // The day menu for parents of the document window.
    warehouse::setDayMenuPrinter([](int dayMenuId, bool withCosts) {
        core::runCommand(core::CommandId::PrintDayMenu, {dayMenuId, withCosts});
    });
    {
        // The document window reaches the menu-requirements through these.
        warehouse::RequirementHooks &h = warehouse::requirementHooks();
        h.recalcBatches = [](dao::Database &db, const QDate &from) {
            core::AppState &s = core::state();
            const int skip = s.BatchPosting ? s.CurrentDayMenuId : 0;
            requirement::RecalcBatches(db, from, skip, core::options(&db));
            s.BatchPosting = false;
        };
        h.updateDocumentSum = [](dao::Database &db, int kind, int documentId) {
            requirement::UpdateDocumentSum(db, kind, documentId, core::options(&db).roundingDigits);
        };
        h.writeOffExpiredStock = [](dao::Database &db) {
            return requirement::WriteOffExpiredStock(db, QDate::currentDate(), QTime::currentTime(), core::options(&db))
                .value_or(0);
        };
        h.calculateWorkingRequirement = [](dao::Database &db, int dayMenuId) {
            const requirement::WorkingCopy copy =
                requirement::calculateWorkingRequirement(db, dayMenuId, core::options(&db));
            core::state().CurrentDayMenuId = dayMenuId;
            core::state().RequirementWorkId = copy.workId;
            core::state().RequirementRecalculated = true;
            core::state().CurrentRowId = 0;
        };
        h.loadWorkingRequirement = [](dao::Database &db, int dayMenuId, int requirementId) {
            const requirement::WorkingCopy copy = requirement::loadWorkingRequirement(db, dayMenuId, requirementId);
            core::state().CurrentDayMenuId = dayMenuId;
            core::state().RequirementWorkId = copy.workId;
            core::state().RequirementRecalculated = false;
            core::state().CurrentRowId = requirementId;
        };
    }
    {
        // The menu-requirement window shows a posting's expense document and the journal.
        requirement::RequirementWindowHooks &h = requirement::requirementWindowHooks();
        h.showExpenseDocument = [](int documentId) {
            if (const auto &show = warehouse::requirementHooks().showDocument)
                show(core::kind::Expense, documentId);
        };
        h.openJournal = [] {
            if (const auto &open = warehouse::requirementHooks().openRequirementJournal)
                open();
        };
    }
    cards::registerCards();
    planmenu::registerPlanMenu();
    // Add, edit, copy, delete and the follow-up documents of the list
    // windows; after the warehouse, whose document commands they take over.
    listcommands::registerListCommands();
    planmenu::registerAnalyses();

    std::unique_ptr<shell::FrmMain> mainWindow;
    core::StartupHooks hooks;
    db::installStartupHooks(hooks);
    hooks.findStandardCollection = [] { import::findStandardCollection(); };
    hooks.showLogin = [] { return shell::FrmLogin::run(); };
    hooks.showSplash = [] { shell::FrmSplash::showSplash(); };
    hooks.showMainWindow = [&mainWindow] {
        mainWindow = std::make_unique<shell::FrmMain>();
        mainWindow->show();
        shell::FrmSplash::raiseSplash();
    };

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    if (core::Main(arguments, hooks) != core::StartupResult::MainWindowShown)
        return 0;
    const int rc = QApplication::exec();
    mainWindow.reset();
    return rc;
}
