/*
 * Keeps command handlers in one hash keyed by command id and window kind, and names in a constant
 * table that is scanned both ways. Registration writes to the hash or, when it refuses, to a list
 * of refusals and the action log. Running looks in the hash for the exact kind first and then for
 * the AnyKind entry, so a general handler and special ones for single kinds live side by side. The
 * hash and the refusals last for the whole run, and neither is guarded by a lock.
 */
#include "core/commands.h"

#include "core/actionlog.h"

#include <QtCore/QHash>

namespace core {

namespace {

struct Named {
    CommandId id;
    // Read as Latin-1 in both directions of the lookup, so a name has to stay within that
    // character set.
    const char *name;
};

// One line per id, in declaration order.
const Named kNames[] = {
    {CommandId::RowEditor, "frmSD1"},
    {CommandId::AutoOrderSettings, "frmAvtPrich"},
    {CommandId::AnalysePlanMenuNorms, "AnalysePlanMenuNorms"},
    {CommandId::AnalysePlanMenuRepeats, "AnalysePlanMenuRepeats"},
    {CommandId::AnalysePlanMenuDistribution, "AnalysePlanMenuDistribution"},
    {CommandId::AnalysePlanMenuProducts, "AnalysePlanMenuProducts"},
    {CommandId::ProductCalculation, "ProductCalculation"},
    {CommandId::OpenInDocumentWindow, "OpenInDocumentWindow"},
    {CommandId::CopyPlanMenuContents, "CopyPlanMenuContents"},
    {CommandId::FillPlanMenuFromOther, "FillPlanMenuFromOther"},
    {CommandId::TransitionToCurrentLegalAct, "TransitionToCurrentLegalAct"},
    {CommandId::HelpManual, "mnuHelpManual"},
    {CommandId::Find, "mnuPoisk"},
    {CommandId::FindNext, "mnuPoiskd"},
    {CommandId::AddRow, "AddRow"},
    {CommandId::OpenRowEditor, "OpenRowEditor"},
    {CommandId::EditSelectedRow, "EditSelectedRow"},
    {CommandId::CopySelectedRow, "CopySelectedRow"},
    {CommandId::DeleteSelectedRows, "DeleteSelectedRows"},
    {CommandId::MoveRow, "MoveRow"},
    {CommandId::EnterFollowUpDocument, "EnterFollowUpDocument"},
    {CommandId::DeleteAllNorms, "DeleteAllNorms"},
    {CommandId::DeletePlanMenu, "DeletePlanMenu"},
    {CommandId::CopyReplacementsToProduct, "CopyReplacementsToProduct"},
    {CommandId::CopyOutputsToConsumerType, "CopyOutputsToConsumerType"},
    {CommandId::CopyNormsToConsumerType, "CopyNormsToConsumerType"},
    {CommandId::CopySeasonalLossesToProduct, "CopySeasonalLossesToProduct"},
    {CommandId::CopyRecipeOrPlanDay, "CopyRecipeOrPlanDay"},
    {CommandId::Outputs, "Outputs"},
    {CommandId::RecalcCardCosts, "RecalcCardCosts"},
    {CommandId::RecalcComposition, "RecalcComposition"},
    {CommandId::EnableAllVitamins, "EnableAllVitamins"},
    {CommandId::OpenIngredient, "OpenIngredient"},
    {CommandId::GoToIngredient, "GoToIngredient"},
    {CommandId::FillVitaminJournal, "FillVitaminJournal"},
    {CommandId::CreatePlanDays, "CreatePlanDays"},
    {CommandId::Import, "Import"},
    {CommandId::ImportTechCards, "ImportTechCards"},
    {CommandId::ExportDishes, "ExportDishes"},
    {CommandId::PrintReferenceBook, "PrintReferenceBook"},
    {CommandId::PrintTechCards, "PrintTechCards"},
    {CommandId::PrintComposition, "PrintComposition"},
    {CommandId::PrintCostingCard, "PrintCostingCard"},
    {CommandId::PrintVitaminJournal, "PrintVitaminJournal"},
    {CommandId::FillDetailList, "FillDetailList"},
    {CommandId::PrintNutritionNorms, "PrintNutritionNorms"},
    {CommandId::PrintStockBalances, "PrintStockBalances"},
    {CommandId::PrintGoodsMovement, "PrintGoodsMovement"},
    {CommandId::PrintRoomEquipment, "PrintRoomEquipment"},
    {CommandId::PrintTurnoverStatement, "PrintTurnoverStatement"},
    {CommandId::PrintTurnoverByGroups, "PrintTurnoverByGroups"},
    {CommandId::PrintTurnoverByStorages, "PrintTurnoverByStorages"},
    {CommandId::PrintStockCard, "PrintStockCard"},
    {CommandId::PrintPlanMenu, "PrintPlanMenu"},
    {CommandId::PrintPlanMenuTablet, "PrintPlanMenuTablet"},
    {CommandId::PrintDayMenu, "PrintDayMenu"},
    {CommandId::PrintMenuDocument, "PrintMenuDocument"},
    {CommandId::PrintAnalysis, "PrintAnalysis"},
};

using Key = QPair<int, int>;  // (id, kind or AnyKind)

// A local static is built on the first call, so registering works however early it happens.
QHash<Key, CommandHandler> &handlers()
{
    static QHash<Key, CommandHandler> h;
    return h;
}

QStringList &refusals()
{
    static QStringList r;
    return r;
}

// The scoped enum is cast because the key is a plain pair of ints. CopySelectedRow is the 18th id,
// value 17: for kind 8 its key is (17, 8), for every kind (17, -1).
Key keyOf(CommandId id, int kind)
{
    return {static_cast<int>(id), kind};
}

// The pointer leads into the hash itself and holds only until the next insert, remove or clear.
// With handlers under (17, 8) and (17, -1), kind 8 gets the first and kind 12 falls through to the
// second.
const CommandHandler *find(CommandId id, int kind)
{
    const QHash<Key, CommandHandler> &h = handlers();
    // For AnyKind this lookup would be the same as the one below, so it is skipped.
    if (kind != AnyKind) {
        const auto it = h.constFind(keyOf(id, kind));
        if (it != h.cend())
            return &it.value();
    }
    const auto it = h.constFind(keyOf(id, AnyKind));
    return it != h.cend() ? &it.value() : nullptr;
}

}  // namespace

// Built once from kNames, so the order promised in the header is the order of that table, and an
// id without a line there would be absent here.
const QList<CommandId> &allCommands()
{
    static const QList<CommandId> ids = [] {
        QList<CommandId> out;
        for (const Named &n : kNames)
            out.append(n.id);
        return out;
    }();
    return ids;
}

QString commandName(CommandId id)
{
    for (const Named &n : kNames)
        if (n.id == id)
            return QString::fromLatin1(n.name);
    return QString::number(static_cast<int>(id));  // not reached: every id has its line
}

// The comparison is exact and case-sensitive: "AddRow" gives its id, "addrow" gives none.
std::optional<CommandId> commandByName(const QString &name)
{
    for (const Named &n : kNames)
        if (name == QLatin1String(n.name))
            return n.id;
    return std::nullopt;
}

bool registerCommand(CommandId id, CommandHandler handler)
{
    return registerCommand(id, AnyKind, std::move(handler));
}

bool registerCommand(CommandId id, int kind, CommandHandler handler)
{
    const Key key = keyOf(id, kind);
    // Ownership is checked for the exact pair only, so a handler for every kind does not block one
    // for kind 8, nor the other way round.
    const bool owned = handlers().contains(key);
    // Refusing empty handlers keeps them out of the hash, so whatever find() returns can be
    // called; calling an empty std::function would throw.
    if (!handler || owned) {
        // Gives, for example, "CopySelectedRow (8)", or "(-1)" for every kind.
        const QString refused = commandName(id) + QStringLiteral(" (") + QString::number(kind) + QLatin1Char(')');
        refusals().append(refused);
        // The handler has not been moved from yet, so testing it still picks the right message. An
        // empty handler for an owned pair is logged as empty, not as a repeat.
        LogAction((handler ? QStringLiteral("Повторная регистрация команды отклонена: ")
                           : QStringLiteral("Регистрация пустой команды отклонена: ")) +
                  refused);
        return false;
    }
    handlers().insert(key, std::move(handler));
    return true;
}

bool unregisterCommand(CommandId id, int kind)
{
    // Takes away the exact pair only. Once the handler of kind 8 is gone, a handler for every kind
    // serves that kind again.
    return handlers().remove(keyOf(id, kind)) > 0;
}

QStringList refusedRegistrations()
{
    return refusals();
}

bool hasCommand(CommandId id, int kind)
{
    return find(id, kind) != nullptr;
}

QVariant runCommand(CommandId id, const CommandCall &call, bool *found)
{
    const CommandHandler *h = find(id, call.kind);
    // Written in both cases, and before the handler runs. It is what tells a missing command from
    // a handler that answered with a null value.
    if (found)
        *found = h != nullptr;
    if (!h)
        return {};
    const CommandHandler handler = *h;  // the command may register again while it runs
    return handler(call);
}

QVariant runCommand(CommandId id, const QVariantList &arguments, bool *found)
{
    // Passes no target and no kind, so a handler registered for a single kind is not found this
    // way; such a command needs the overload taking a CommandCall.
    return runCommand(id, CommandCall{nullptr, AnyKind, arguments}, found);
}

void unregisterCommands()
{
    handlers().clear();
    refusals().clear();
}

}  // namespace core
