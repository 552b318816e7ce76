/*
 * Registers the commands a list window carries out itself and makes the plan days of a menu type.
 * A command travels as a CommandCall whose target is the controller that ran it; the adapter here
 * casts that target back to a list and hands the arguments on to the command. Arguments are
 * positional QVariants, so a missing one reads as 0. CreatePlanDays() works on the database alone
 * and needs no list, though the registered command takes its database from one.
 */
#include "lists/listcommands.h"

#include "core/appstate.h"
#include "core/options.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "costing/costingoptions.h"
#include "costing/dishcost.h"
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

using core::CommandId;

ListController *listOf(const core::CommandCall &call)
{
    return qobject_cast<ListController *>(call.target);
}

// Past the end of the arguments value() gives an invalid QVariant and toInt() turns it into 0, so
// anything but the number of Detail reads as Master.
ListSide sideArgument(const QVariantList &arguments, int index)
{
    return arguments.value(index).toInt() == static_cast<int>(ListSide::Detail) ? ListSide::Detail : ListSide::Master;
}

void registerListCommand(CommandId id, int kind, ListCommand command)
{
    // Wrapped in the lambda below, an empty std::function would look like a real handler and throw
    // std::bad_function_call when run. It is therefore passed on as an empty handler.
    if (!command) {
        core::registerCommand(id, kind, {});  // refused and logged, as the registry refuses it
        return;
    }
    core::registerCommand(id, kind, [command = std::move(command)](const core::CommandCall &call) {
        ListController *list = listOf(call);
        return list ? command(*list, call.arguments) : QVariant();
    });
}

void registerListCommand(CommandId id, ListCommand command)
{
    registerListCommand(id, core::AnyKind, std::move(command));
}

void registerListCommands()
{
    // Adapts a function that takes the list alone to the ListCommand signature. The inner lambda
    // copies the function pointer, so the handler stays valid after this function returns.
    auto plain = [](void (*f)(ListController &)) {
        return [f](ListController &list, const QVariantList &) {
            f(list);
            return QVariant();
        };
    };
    registerListCommand(CommandId::RecalcComposition, plain(&lists::sper));
    registerListCommand(CommandId::EnableAllVitamins, plain(&lists::ВключитьВитаминыВсе));
    registerListCommand(CommandId::OpenIngredient, plain(&lists::OpenIngredient));
    registerListCommand(CommandId::GoToIngredient, plain(&lists::GoToIngredient));
    registerListCommand(CommandId::FillVitaminJournal, plain(&lists::FillVitaminJournal));
    // The day count 0 makes CreatePlanDays() ask the user. The answer is true when days were
    // written, and the list's activation reloads its rows on that.
    registerListCommand(CommandId::CreatePlanDays, [](ListController &list, const QVariantList &args) {
        return QVariant(list.database() && lists::CreatePlanDays(*list.database(), args.value(0).toInt(), 0));
    });
    // The planned cost of the cards of a category (or of all), the count of
    // cards done in the status bar as the run proceeds.
    registerListCommand(CommandId::RecalcCardCosts, [](ListController &list, const QVariantList &args) {
        dao::Database *db = list.database();
        if (!db)
            return QVariant();
        const int recalculated =
            costing::RecalcCardCosts(*db, costing::readCostingOptions(*db, core::options().roundingDigits),
                                     QDate::currentDate(), args.value(0).toInt(), [&list](const QString &text) {
                                         list.showStatus(text);
                                         core::keepAlive();
                                     });
        return QVariant(recalculated);
    });
    registerListCommand(CommandId::FillDetailList, [](ListController &list, const QVariantList &args) {
        lists::fillDetailList(list, args.value(0).toInt());
        return QVariant();
    });
}

// The answer false covers days that already exist, a cancelled or refused number and a database
// error alike, so a caller can't tell them apart.
bool CreatePlanDays(dao::Database &db, int typeMenuId, int dayCount)
{
    try {
        // A failed read throws: days are never added to a plan-menu that may have them.
        if (core::countOrThrow(db, QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?"), dao::Params{typeMenuId}) > 0)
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
            double value = 0;
            const bool ok = dao::parseNumber(text, &value);
            // By default 2.5 becomes 2 and 3.5 becomes 4, while 0.5 becomes 0 and is refused by
            // the range test below.
            const double days = ok ? std::nearbyint(value) : 0;  // a fraction rounds half to even
            if (!ok || days < 1 || days > 32767) {
                prompts::warning(QStringLiteral("Не введено количество дней!"));
                return false;
            }
            count = static_cast<int>(days);
        }
        // Reached with a negative dayCount from the caller; a number from the user has passed the
        // range test already.
        if (count <= 0)
            return false;
        // A failing INSERT throws out of this block before commit() is reached, so the days
        // written until then aren't committed.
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

}  // namespace lists
