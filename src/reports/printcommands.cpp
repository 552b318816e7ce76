// The designed prints under their command ids: the list windows, the
// plan-menu window and the menus run them through the command registry.
#include "core/database.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/commands.h"
#include "core/lookuplists.h"
#include "core/widgets/listview.h"
#include "lists/listcommands.h"
#include "lists/listcontroller.h"
#include "platform/prompts.h"
#include "reports/costingcardprint.h"
#include "reports/daymenuprint.h"
#include "reports/designedprint.h"
#include "dialogs/frminput.h"
#include "reports/journalprints.h"
#include "reports/menudocuments.h"
#include "reports/planmenuprints.h"
#include "reports/stockstatements.h"
#include "reports/techcardprint.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QItemSelectionModel>

namespace reports {

namespace {

// Prefers the database of the calling list window and falls back to the program's own. The result
// can be null, so the handlers test it before use.
dao::Database *databaseOf(const core::CommandCall &call)
{
    if (lists::ListController *list = lists::listOf(call); list && list->database())
        return list->database();
    return core::database();
}

// The selected rows of the list (its current row when none is selected),
// else the ids given as a list in the arguments.
QList<int> idsOf(const core::CommandCall &call)
{
    QList<int> ids;
    lists::ListController *list = lists::listOf(call);
    if (!list) {
        // Only arguments that are themselves lists are read, so a plain value beside them is not
        // mistaken for an id: the arguments (3, [12, 15]) give 12 and 15.
        for (const QVariant &argument : call.arguments)
            if (argument.typeId() == QMetaType::QVariantList)
                for (const QVariant &v : argument.toList())
                    ids << v.toInt();
        return ids;
    }
    QList<int> rows = list->selectedMasterRows();
    // The current row stands in only when nothing is selected; with no current row either, the
    // result is empty.
    if (rows.isEmpty() && list->currentMasterRow() >= 0)
        rows << list->currentMasterRow();
    // Puts the ids into the order of the rows on screen, whatever order the selection came in:
    // rows 7, 2, 5 are read as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (const qlonglong id = list->masterRowId(row); id > 0)
            ids << int(id);
    return ids;
}

// Every row of the list's master, in its order.
QList<int> allIdsOf(const core::CommandCall &call)
{
    QList<int> ids;
    lists::ListController *list = lists::listOf(call);
    // Without a list window there are no rows to walk, so the ids come from the arguments through
    // idsOf.
    if (!list)
        return idsOf(call);
    // A list without a master model counts as having no rows and gives an empty result.
    const int count = list->masterModel() ? list->masterModel()->rowCount() : 0;
    for (int row = 0; row < count; ++row)
        if (const qlonglong id = list->masterRowId(row); id > 0)
            ids << int(id);
    return ids;
}

// The text of the filter entry chosen in the list, for the heading of the composition print. The
// index is checked at both ends before at(), which must not be given one outside the entries;
// without a list or a choice the text is empty.
QString filterText(const core::CommandCall &call)
{
    lists::ListController *list = lists::listOf(call);
    if (!list || list->filterIndex() < 0 || list->filterIndex() >= list->filterEntries().size())
        return {};
    return list->filterEntries().at(list->filterIndex()).text;
}

const QString kDay = QStringLiteral("dd.MM.yyyy");

// Storage 0 stands for all storages and needs no query; another id is looked up by name.
QString storageText(dao::Database &db, int storageId)
{
    return storageId == 0 ? QStringLiteral("Все")
                          : db.scalar(QStringLiteral("SELECT name FROM STORAGES WHERE IDSS = ?"), {storageId}).toString();
}

// A turnover statement: counted, then its period, storage and columns asked.
QVariant turnover(const core::CommandCall &call, TurnoverLayout layout, const QString &caption)
{
    dao::Database *db = databaseOf(call);
    if (!db)
        return false;
    // Counted before the dialog opens, so a statement that is then cancelled counts as well.
    dialogs::countTurnoverReport();
    dialogs::InputRequest input;
    input.mode = dialogs::InputMode::TurnoverStatement;
    input.windowTitle = caption;
    input.db = db;
    const std::optional<dialogs::InputResult> answer = dialogs::runInput(input);
    if (!answer)
        return false;
    TurnoverRequest request;
    request.start = answer->documentDate;
    request.end = answer->periodEndDate;
    // A negative pick is brought to 0, so no negative storage id reaches the statement.
    request.storageId = std::max(0, answer->pickedId);
    request.bySum = answer->bySum;
    request.byQuantity = answer->byQuantity;
    request.layout = layout;
    return printTurnover(*db, request).saved;
}

}  // namespace

// Binds the command ids to handlers that capture nothing: the database, list and options are
// looked up when a command runs, not when it is registered. The handlers return a QVariant holding
// true only when the print was saved. Most lambdas here leave their return type to be deduced, so
// their returns must all be written as QVariant; a bare false in one branch would not compile.
void registerDesignedPrints()
{
    using core::CommandId;
    // ([legal act], [card ids]): from a list of dishes the cards the print
    // options name (the selected ones, the dishes the list shows, every
    // card); else the cards given. The form by the legal act given, else by INF.
    core::registerCommand(CommandId::PrintTechCards, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        std::optional<int> act;
        // The first argument is the legal act only when it is not a list. The arguments (3, [12])
        // give act 3, while ([12]) leaves act empty and the choice of form to printTechCards.
        if (!call.arguments.isEmpty() && call.arguments.first().typeId() != QMetaType::QVariantList)
            act = call.arguments.first().toInt();
        QList<int> cards;
        if (lists::listOf(call)) {
            // Reading the options and collecting all the cards both go to the database and can
            // throw dao::Error. The failure is shown to the user and ends the command before
            // anything is printed.
            try {
                switch (readTechCardOptions(*db).cards) {
                case TechCardOptions::Cards::Selected: cards = idsOf(call); break;
                case TechCardOptions::Cards::Category: cards = allIdsOf(call); break;
                case TechCardOptions::Cards::All: cards = allTechCards(*db); break;
                }
            } catch (const dao::Error &e) {
                prompts::critical(core::readFailureText(e.message()));
                return QVariant(false);
            }
        } else {
            cards = idsOf(call);
        }
        return QVariant(printTechCards(*db, cards, act).saved);
    });
    core::registerCommand(CommandId::PrintComposition, [](const core::CommandCall &call) {
        // Takes all rows of the list whatever is selected, since the print is headed with the
        // list's filter and should match what that filter shows.
        if (dao::Database *db = databaseOf(call))
            return QVariant(printComposition(*db, allIdsOf(call), filterText(call)).saved);
        return QVariant(false);
    });
    // (card id, per 100 g): the date, storage and price kind come from the
    // report dialog's calculation-card mode.
    core::registerCommand(CommandId::PrintCostingCard, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        CostingCardRequest request;
        request.cardId = call.arguments.value(0).toInt();
        // With no second argument the card is printed per 100 g.
        request.per100g = call.arguments.value(1, true).toBool();
        // Checked before the dialog, so the user is not asked for a date and storage for a card
        // that does not exist. A missing first argument becomes id 0 and goes through the same
        // check.
        if (db->scalar(QStringLiteral("SELECT count(*) FROM card_recipes WHERE id = ?"), {request.cardId}).toInt() == 0) {
            prompts::warning(QStringLiteral("Выберите технологическую карту. Печать невозможна."));
            return QVariant(false);
        }
        dialogs::InputRequest input;
        input.mode = dialogs::InputMode::CalculationCard;
        input.db = db;
        const std::optional<dialogs::InputResult> answer = dialogs::runInput(input);
        if (!answer)
            return QVariant(false);
        // A date left unset in the dialog becomes today.
        request.date = answer->calculationCardDate.isValid() ? answer->calculationCardDate : QDate::currentDate();
        request.storageId = std::max(0, answer->calculationStorage);
        // Only the answer 1 selects planned prices; other values leave the flag false.
        request.plannedPrices = answer->calculationPrice == 1;
        return QVariant(printCostingCard(*db, request).saved);
    });

    // (storage id, date), or the storage and date chosen in a stock list.
    core::registerCommand(CommandId::PrintStockBalances, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        int storage = call.arguments.value(0).toInt();
        QDate date = call.arguments.value(1).toDate();
        // The list's own choice is used only when the call has no arguments at all; a single
        // argument is enough to keep the list out of it. A call with just a storage id therefore
        // prints for today, as its date is invalid.
        if (lists::ListController *list = lists::listOf(call); list && call.arguments.isEmpty()) {
            // No choice in the filter becomes storage 0.
            storage = list->filterChoice().value_or(0);
            date = list->periodStart();
        }
        return QVariant(printStockBalance(*db, storage, date.isValid() ? date : QDate::currentDate()).saved);
    });
    // (storage id, product ids[, date]): the movements of those products up to
    // the date, else the day chosen in the list, else today.
    core::registerCommand(CommandId::PrintGoodsMovement, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        const int storage = call.arguments.value(0).toInt();
        QDate date = call.arguments.value(2).toDate();
        // A valid date from the arguments wins over the list. The list's date is tested again
        // below, because it may be invalid too.
        if (lists::ListController *list = lists::listOf(call); list && !date.isValid())
            date = list->periodStart();
        if (!date.isValid())
            date = QDate::currentDate();
        QList<int> products;
        // Drops ids that are not positive and repeats, keeping the order of first appearance: 5,
        // 0, 5, 8 becomes 5, 8.
        for (const QVariant &product : call.arguments.value(1).toList())
            if (product.toInt() > 0 && !products.contains(product.toInt()))
                products << product.toInt();
        // With no product left the command ends with false and without a message.
        if (products.isEmpty())
            return QVariant(false);
        return QVariant(printGoodsMovement(*db, storage, products, date).saved);
    });
    core::registerCommand(CommandId::PrintTurnoverStatement,
                          [](const core::CommandCall &call) {
        return turnover(call, TurnoverLayout::Products, QStringLiteral("Оборотная ведомость"));
    });
    core::registerCommand(CommandId::PrintTurnoverByGroups,
                          [](const core::CommandCall &call) {
        return turnover(call, TurnoverLayout::ProductGroups, QStringLiteral("Оборотная ведомость по группам продуктов"));
    });
    core::registerCommand(CommandId::PrintTurnoverByStorages,
                          [](const core::CommandCall &call) {
        return turnover(call, TurnoverLayout::Storages, QStringLiteral("Оборотная ведомость по складам"));
    });
    // The stock card of one product or of every product of the storage ("Все").
    core::registerCommand(CommandId::PrintStockCard, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        dialogs::InputRequest input;
        input.mode = dialogs::InputMode::ProductTurnover;
        input.windowTitle = QStringLiteral("Карточка учета товара");
        input.db = db;
        const std::optional<dialogs::InputResult> answer = dialogs::runInput(input);
        if (!answer)
            return QVariant(false);
        // A negative pick becomes 0, which both the query below and storageText read as all
        // storages.
        const int storage = std::max(0, answer->pickedId);
        QList<int> products;
        // One picked product needs no query; otherwise the products are collected from the stock
        // rows.
        if (answer->pickedProductId > 0) {
            products << answer->pickedProductId;
        } else {
            // Storage is bound twice, once for each placeholder: with 0 the first test is true and
            // the condition lets all rows through, with another id only that storage's rows
            // remain. DISTINCT reduces a product's several stock rows to one card, and pname is
            // selected because a DISTINCT query can sort only by selected columns. The cards come
            // out in order of product name.
            dao::Recordset rs = db->snapshot(
                QStringLiteral("SELECT DISTINCT s.id_product AS id, p.pname AS pname FROM storage AS s "
                               "JOIN products AS p ON p.id = s.id_product WHERE (? = 0 OR s.IDSS = ?) ORDER BY p.pname"),
                {storage, storage});
            for (; !rs.eof(); rs.moveNext())
                products << rs.value(QStringLiteral("id")).toInt();
        }
        return QVariant(printStockCards(*db, storage, products, answer->documentDate, answer->periodEndDate,
                                        QStringLiteral("Карточка учета товара ") + storageText(*db, storage) +
                                            QStringLiteral(" с ") + answer->documentDate.toString(kDay) +
                                            QStringLiteral(" по ") + answer->periodEndDate.toString(kDay))
                            .saved);
    });
    // The rows the journal window shows, over its period.
    core::registerCommand(CommandId::PrintVitaminJournal, [](const core::CommandCall &call) {
        // Needs a list window with a master model, because the rows are read from that model and
        // not from the database; arguments cannot replace it.
        lists::ListController *list = lists::listOf(call);
        if (!list || !list->masterModel())
            return QVariant(false);
        return QVariant(printVitaminJournal(*list->masterModel(), list->periodStart(), list->periodEnd()).saved);
    });
    // (every consumer type, consumer type id).
    core::registerCommand(CommandId::PrintNutritionNorms, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        // With no arguments all consumer types are printed, passed on as id 0. The arguments
        // (false, 7) print type 7 alone.
        const bool all = call.arguments.value(0, true).toBool();
        return QVariant(printNutritionNorms(*db, all ? 0 : call.arguments.value(1).toInt()).saved);
    });
    // (plan-menu id, key[, by dishes]): the key picks dishes or products,
    // the costing and, with the legal act of INF, the form.
    core::registerCommand(CommandId::PrintPlanMenu, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        if (!db)
            return QVariant(false);
        // The key is compared with regard to case, and its parts are read separately. A key
        // beginning with keyPlan prints by dishes, one beginning with keypl by products, and Calc
        // anywhere in it adds the costing.
        const QString key = call.arguments.value(1).toString();
        const int act = core::options(db).legalAct;
        PlanMenuPrint request;
        request.planMenuId = call.arguments.value(0).toInt();
        request.costing = key.contains(QLatin1String("Calc"));
        request.firstForm = planFirstForm(key, act);
        // Costing uses the prices of the day of printing, not of a day in the plan.
        request.date = QDate::currentDate();
        // PrintV does not say dishes or products itself, so the third argument decides, and dishes
        // are taken when it is absent. For other keys that argument is ignored.
        const bool dishes = key == QLatin1String("PrintV") ? call.arguments.value(2, true).toBool()
                                                           : key.startsWith(QLatin1String("keyPlan"));
        return QVariant(dishes ? printPlanMenuByDishes(*db, request).saved : printPlanMenuByProducts(*db, request).saved);
    });
    core::registerCommand(CommandId::PrintPlanMenuTablet, [](const core::CommandCall &call) {
        // The target here is the table model of the tablet itself, not a list window, so no
        // database is needed. The arguments are the title and the consumer type; a missing one
        // becomes an empty text.
        auto *model = qobject_cast<QAbstractItemModel *>(call.target);
        if (!model)
            return QVariant(false);
        return QVariant(
            printPlanMenuTablet(*model, call.arguments.value(0).toString(), call.arguments.value(1).toString()).saved);
    });
    // (day menu id, with costs): the document window's menu for parents.
    core::registerCommand(CommandId::PrintDayMenu, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        // The && stops before the print when there is no database, so the pointer is not
        // dereferenced and the result is false.
        return QVariant(db && printDayMenu(*db, call.arguments.value(0).toInt(), call.arguments.value(1).toBool()).saved);
    });
    // (day menu id, working copy id, document, gross, with dish costs).
    core::registerCommand(CommandId::PrintMenuDocument, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        // The arguments are read by position, and value() gives 0 or false for one left out, so a
        // caller must keep their order and cannot skip one in the middle.
        const QVariantList &a = call.arguments;
        return QVariant(db && printMenuDocument(*db, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(),
                                                a.value(3).toBool(), a.value(4).toBool())
                                  .saved);
    });
    core::registerCommand(CommandId::PrintAnalysis, [](const core::CommandCall &call) {
        // As with the tablet, the target is the model to print. A target of another type makes the
        // cast null, and the command returns false without printing.
        auto *model = qobject_cast<QAbstractItemModel *>(call.target);
        return QVariant(model &&
                        printAnalysis(*model, call.arguments.value(0).toString(), call.arguments.value(1).toString()).saved);
    });
    core::registerCommand(CommandId::PrintRoomEquipment, [](const core::CommandCall &call) {
        dao::Database *db = databaseOf(call);
        return QVariant(db && printEquipmentList(*db).saved);
    });
}

}  // namespace reports
