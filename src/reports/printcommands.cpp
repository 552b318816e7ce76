// The designed prints under their command ids: the list windows, the
// plan-menu window and the menus run them through the command registry.
#include "core/appstate.h"
#include "core/commands.h"
#include "core/lookuplists.h"
#include "core/widgets/listview.h"
#include "lists/listcommands.h"
#include "lists/listcontroller.h"
#include "reports/costingcardprint.h"
#include "reports/designedprint.h"
#include "reports/frminput.h"
#include "reports/techcardprint.h"

#include <QtCore/QItemSelectionModel>

namespace reports {

namespace {

dao::Database *databaseOf(const core::CommandCall &call)
{
    if (lists::ListController *list = lists::listOf(call); list && list->database())
        return list->database();
    return core::state().db();
}

// The ids given as the first argument (one id or a list), else the selected
// rows of the list (its current row when none is selected).
QList<int> idsOf(const core::CommandCall &call)
{
    QList<int> ids;
    if (!call.arguments.isEmpty()) {
        const QVariant first = call.arguments.first();
        if (first.canConvert<QVariantList>() && first.typeId() == QMetaType::QVariantList) {
            for (const QVariant &v : first.toList())
                ids << v.toInt();
        } else if (first.toInt() > 0) {
            ids << first.toInt();
        }
        return ids;
    }
    lists::ListController *list = lists::listOf(call);
    if (!list)
        return ids;
    QList<int> rows = list->selectedMasterRows();
    if (rows.isEmpty() && list->currentMasterRow() >= 0)
        rows << list->currentMasterRow();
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
    if (!call.arguments.isEmpty() || !list)
        return idsOf(call);
    const int count = list->masterModel() ? list->masterModel()->rowCount() : 0;
    for (int row = 0; row < count; ++row)
        if (const qlonglong id = list->masterRowId(row); id > 0)
            ids << int(id);
    return ids;
}

QString filterText(const core::CommandCall &call)
{
    lists::ListController *list = lists::listOf(call);
    if (!list || list->filterIndex() < 0 || list->filterIndex() >= list->filterEntries().size())
        return {};
    return list->filterEntries().at(list->filterIndex()).text;
}

}  // namespace

void registerDesignedPrints()
{
    using core::CommandId;
    core::registerCommand(CommandId::PrintTechCards, [](const core::CommandCall &call) {
        if (dao::Database *db = databaseOf(call))
            return QVariant(printTechCards(*db, idsOf(call)).saved);
        return QVariant(false);
    });
    core::registerCommand(CommandId::PrintComposition, [](const core::CommandCall &call) {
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
        request.per100g = call.arguments.value(1, true).toBool();
        InputRequest input;
        input.mode = InputMode::CalculationCard;
        input.db = db;
        const std::optional<InputResult> answer = runInput(input);
        if (!answer)
            return QVariant(false);
        request.date = answer->calculationCardDate.isValid() ? answer->calculationCardDate : QDate::currentDate();
        request.storageId = std::max(0, answer->calculationStorage);
        request.plannedPrices = answer->calculationPrice == 1;
        return QVariant(printCostingCard(*db, request).saved);
    });
}

}  // namespace reports
