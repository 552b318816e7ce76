#include "appwiring/wiring.h"

#include "cards/frmsprav2.h"
#include "core/database.h"
#include "core/commands.h"
#include "core/catalogue.h"
#include "core/widgets/newdbdialogs.h"
#include "core/widgets/windows.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "costing/seasonal.h"
#include "costing/stocklots.h"
#include "db/movedatabase.h"
#include "db/newdatabase.h"
#include "db/opendatabase.h"
#include "db/repair.h"
#include "editor/frmsd1.h"
#include "import/cardexport.h"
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
#include "reports/designedprint.h"
#include "reports/referenceprint.h"
#include "requirement/posting.h"
#include "requirement/repostwindows.h"
#include "requirement/requirement.h"
#include "requirement/requirementwindow.h"
#include "requirement/stockdocuments.h"
#include "requirement/workingcopy.h"
#include "shell/dbcommands.h"
#include "shell/frmlogin.h"
#include "shell/frmsplash.h"
#include "warehouse/documentprint.h"
#include "warehouse/frmpfsch.h"
#include "warehouse/requirementhooks.h"

namespace appwiring {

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
        if (dao::Database *d = core::database())
            costing::SeedMissingSeasonalLosses(*d);
    };
    h.moveToNewDatabase = [](const QString &path, const QDate &startDate) {
        return db::MoveToNewDatabase({path, startDate});
    };
    return h;
}

}  // namespace

void wireModules()
{
    shell::setDatabaseHooks(databaseHooks());
    // The stock's summary of spent lots is made as the program opens a file:
    // the first calculation after the start does not wait on it.
    core::setDatabaseOpenedHandler([](dao::Database &d) { costing::prepareSpentLots(d); });
    // A database file replaced under the running program is written no more,
    // nor taken for the program's own at the next start: it is checked whole.
    dao::setFileReplacedHandler([](const QString &path) {
        core::forgetClosed(path);
        shell::offerToEndWork(path);
    });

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
    import::registerCardExport();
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
        h.recalcBatches = [](dao::Database &db, const QDate &from, int skipDayMenuId) {
            // The re-posting tells the user its outcome itself: the closing
            // message and every menu-requirement it could not post again.
            static_cast<void>(requirement::RecalcBatches(db, from, skipDayMenuId, core::options(&db),
                                                         requirement::repostWindowHooks(skipDayMenuId)));
        };
        h.updateDocumentSum = [](dao::Database &db, int kind, int documentId) {
            requirement::UpdateDocumentSum(db, kind, documentId, core::options(&db).roundingDigits);
        };
        h.writeOffExpiredStock = [](dao::Database &db) {
            return requirement::WriteOffExpiredStock(db, QDate::currentDate(), QTime::currentTime(), core::options(&db))
                .value_or(0);
        };
        h.openRequirement = [](dao::Database &db, int dayMenuId, int requirementId) {
            requirement::WorkingCopy copy;
            try {
                copy = requirementId == 0
                           ? requirement::calculateWorkingRequirement(db, dayMenuId, core::options(&db))
                           : requirement::loadWorkingRequirement(db, dayMenuId, requirementId);
            } catch (const dao::Error &e) {
                prompts::warning(QStringLiteral("Не удалось составить меню-требование: ") + e.message());
                return;
            }
            core::WindowRequest request;
            request.kind = core::kind::RequirementWindow;
            request.context.dayMenuId = dayMenuId;
            request.context.workId = copy.workId;
            request.context.rowId = requirementId;
            core::OpenWindow(std::move(request));
        };
    }
    {
        // The menu-requirement window shows a posting's expense document and the journal.
        requirement::RequirementWindowHooks &h = requirement::requirementWindowHooks();
        h.showExpenseDocument = [](int documentId, int dayMenuId) {
            if (const auto &show = warehouse::requirementHooks().showPostedExpense)
                show(documentId, dayMenuId);
        };
        h.openJournal = [](int requirementId) {
            if (const auto &open = warehouse::requirementHooks().openRequirementJournal)
                open(requirementId);
        };
    }
    cards::registerCards();
    planmenu::registerPlanMenu();
    // Add, open, edit, copy, delete and the follow-up documents of every
    // list window are the list commands', the document journals' included
    // (the day menus, expenses, receipts, write-offs and orders open the
    // document window through them). The registry refuses a second owner.
    listcommands::registerListCommands();
    planmenu::registerAnalyses();
}

core::StartupHooks startupHooks(std::function<void()> showMainWindow)
{
    core::StartupHooks hooks;
    db::installStartupHooks(hooks);
    hooks.findStandardCollection = [] { import::findStandardCollection(); };
    hooks.showLogin = [] { return shell::FrmLogin::run(); };
    hooks.restoreFromArchive = [](const QString &path) { return shell::restoreDamagedDatabase(path); };
    hooks.showSplash = [] { shell::FrmSplash::showSplash(); };
    hooks.showMainWindow = std::move(showMainWindow);
    return hooks;
}

}  // namespace appwiring
