#include "lists/listcommands.h"

#include "core/dbhelpers.h"
#include "core/listview.h"
#include "core/mainwindow.h"
#include "lists/listcontext.h"
#include "lists/listcontroller.h"
#include "lists/listdetailfill.h"
#include "lists/recalc.h"
#include "lists/relatedrows.h"
#include "lists/vitaminjournal.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QLocale>

#include <cmath>

namespace lists {

void ListCommands::unavailable(ListController &list)
{
    list.showStatus(kCommandUnavailable);
}

void ListCommands::AddRow(ListController &list) { unavailable(list); }
void ListCommands::OpenRowEditor(ListController &list, ListSide) { unavailable(list); }
void ListCommands::EditSelectedRow(ListController &list, ListSide) { unavailable(list); }
void ListCommands::CopySelectedRow(ListController &list, ListSide) { unavailable(list); }
void ListCommands::DeleteSelectedRows(ListController &list, ListSide) { unavailable(list); }
void ListCommands::MoveRow(ListController &list, int) { unavailable(list); }
void ListCommands::EnterFollowUpDocument(ListController &list) { unavailable(list); }
void ListCommands::DeleteAllNorms(ListController &list) { unavailable(list); }
void ListCommands::DeletePlanMenu(ListController &list) { unavailable(list); }
void ListCommands::CopyReplacementsToProduct(ListController &list) { unavailable(list); }
void ListCommands::CopyOutputsToConsumerType(ListController &list) { unavailable(list); }
void ListCommands::CopyNormsToConsumerType(ListController &list, int) { unavailable(list); }
void ListCommands::CopySeasonalLossesToProduct(ListController &list, int) { unavailable(list); }
void ListCommands::CopyRecipeOrPlanDay(ListController &list) { unavailable(list); }
void ListCommands::Outputs(ListController &list) { unavailable(list); }
void ListCommands::RecalcCardCosts(ListController &list, int) { unavailable(list); }
void ListCommands::RecalcComposition(ListController &list) { lists::sper(list); }
void ListCommands::EnableAllVitamins(ListController &list) { lists::ВключитьВитаминыВсе(list); }
void ListCommands::OpenIngredient(ListController &list) { lists::OpenIngredient(list); }
void ListCommands::GoToIngredient(ListController &list) { lists::GoToIngredient(list); }
void ListCommands::FillVitaminJournal(ListController &list) { lists::FillVitaminJournal(list); }
void ListCommands::AnalysePlanMenuNorms(ListController &list, int) { unavailable(list); }
bool ListCommands::CreatePlanDays(ListController &list, int menuTypeId)
{
    return list.database() && lists::CreatePlanDays(*list.database(), menuTypeId, 0);
}
void ListCommands::Import(ListController &list) { unavailable(list); }
void ListCommands::ImportTechCards(ListController &list)
{
    // The dishes' import belongs to the import module, which registers it.
    if (!core::hasCommand(QStringLiteral("ImportTechCards"))) {
        unavailable(list);
        return;
    }
    core::runCommand(QStringLiteral("ImportTechCards"));
    list.ref();
}
void ListCommands::ExportDishes(ListController &list) { unavailable(list); }
void ListCommands::PrintReferenceBook(ListController &list) { unavailable(list); }
void ListCommands::PrintTechCards(ListController &list) { unavailable(list); }
void ListCommands::PrintComposition(ListController &list) { unavailable(list); }
void ListCommands::PrintCostingCard(ListController &list, int, bool) { unavailable(list); }
void ListCommands::PrintVitaminJournal(ListController &list) { unavailable(list); }

void ListCommands::FillDetailList(ListController &list, int masterRow)
{
    lists::fillDetailList(list, masterRow);
}

bool CreatePlanDays(dao::Database &db, int typeMenuId, int dayCount)
{
    try {
        if (core::CountRecords(db, QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?"), dao::Params{typeMenuId}) > 0)
            return false;
        int count = dayCount;
        if (count == 0) {
            const QVariant name = core::LookupValue(db, QStringLiteral("SELECT tname FROM type_menu WHERE id = ?"),
                                                    QStringLiteral("tname"), dao::Params{typeMenuId});
            const prompts::InputResult answer = prompts::inputBox(
                QStringLiteral("Введите количество дней, на которое Вы будете составлять план-меню \"") + name.toString() +
                    QStringLiteral("\" (например, для 10-дневного меню введите 10)."),
                prompts::applicationTitle(), QStringLiteral("10"));
            const QString text = answer.text.trimmed();
            if (!answer.accepted || text.isEmpty())
                return false;
            bool ok = false;
            const double value = QLocale(QLocale::Russian).toDouble(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')), &ok);
            const double days = ok ? std::nearbyint(value) : 0;  // a fraction rounds half to even
            if (!ok || days < 1 || days > 32767) {
                prompts::warning(QStringLiteral("Не введено количество дней!"));
                return false;
            }
            count = static_cast<int>(days);
        }
        if (count <= 0)
            return false;
        dao::Transaction t(db);
        for (int day = 1; day <= count; ++day)
            db.execute(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"),
                       dao::Params{QStringLiteral("День ") + QString::number(day), typeMenuId});
        t.commit();
        return true;
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Не удалось создать дни плана-меню: ") + e.message());
        return false;
    }
}

namespace {
ListCommandsFactory &factorySlot()
{
    static ListCommandsFactory factory;
    return factory;
}
}  // namespace

void setListCommandsFactory(ListCommandsFactory factory)
{
    factorySlot() = std::move(factory);
}

std::unique_ptr<ListCommands> makeListCommands()
{
    if (factorySlot())
        if (auto commands = factorySlot()())
            return commands;
    return std::make_unique<ListCommands>();
}

ListContext &listContext()
{
    static ListContext context;
    return context;
}

void resetListContext()
{
    listContext() = ListContext{};
}

}  // namespace lists
