/*
 * Carries out the bulk commands of the list windows: copying replacements, outputs, norms,
 * seasonal losses, recipes and plan days, deleting norms or a plan-menu, opening the outputs
 * editor and moving a row. A typical copy checks that the source has data, asks for a target
 * through the shared groupDialogs hooks, writes, reports, and then moves the list to the target
 * with repositionList. Database errors of the writing step are caught in the command and shown
 * through reportFailure. registerGroupCommands ties the functions to their command ids and must
 * run before the lists can call them.
 */
#include "listcommands/groupcommands.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "editor/editorcontext.h"
#include "listcommands/commandcontext.h"
#include "listcommands/groupcopies.h"
#include "lists/listcommands.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace listcommands {

namespace kind = core::kind;
using lists::ListController;

// One set of dialog hooks shared by the whole program, created on first use. The reference is
// writable, so hooks can be set or replaced. An empty chooseFromList or chooseDish ends the
// commands here that need it without a message.
GroupDialogs &groupDialogs()
{
    static GroupDialogs dialogs;
    return dialogs;
}

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Gives an empty text when no filter entry is selected or the index is out of range, so the
// messages then show empty quotes.
QString filterText(const ListController &list)
{
    const int index = list.filterIndex();
    return index >= 0 && index < list.filterEntries().size() ? list.filterEntries().at(index).text : QString();
}

// Returns 0 when no row is selected; callers pass that on as an id and rely on their count check
// to stop there.
qlonglong selectedMasterId(const ListController &list)
{
    const int row = list.currentMasterRow();
    return row >= 0 ? list.masterRowId(row) : 0;
}

// Asks for a target in a list. None when the user cancelled or chose
// nothing (the latter told with `nothingChosen`).
std::optional<int> chooseTarget(const QString &title, const QString &label, const QList<core::ComboItem> &items,
                                int preselected, const QString &nothingChosen)
{
    const planmenu::ListChoice &choose = groupDialogs().chooseFromList;
    if (!choose)
        return std::nullopt;
    const std::optional<int> chosen = choose(title, label, items, preselected);
    if (!chosen)
        return std::nullopt;
    // Ids start above 0. This also catches the -1 that firstItemData preselects for an empty list,
    // should the dialog hand it back.
    if (*chosen <= 0) {
        prompts::warning(nothingChosen);
        return std::nullopt;
    }
    return chosen;
}

int firstItemData(const QList<core::ComboItem> &items)
{
    return items.isEmpty() ? -1 : items.first().itemData;
}

// The query must select the id first and the shown text second, because the columns are read by
// position. Row order is kept, and with it the entry firstItemData will preselect.
QList<core::ComboItem> itemsOf(dao::Database &db, const QString &sql, const dao::Params &params = {})
{
    QList<core::ComboItem> items;
    dao::Recordset rs = db.snapshot(sql, params);
    for (; !rs.eof(); rs.moveNext())
        items.append({core::displayTextOf(rs.value(1)), core::itemDataOf(rs.value(0))});
    return items;
}

void reportFailure(const QString &what, const dao::Error &e)
{
    prompts::critical(what + QStringLiteral(" Ошибка: ") + e.message());
}

const QString kNoProduct = QStringLiteral("Не был выбран продукт. Копирование невозможно.");
const QString kNoConsumerType = QStringLiteral("Не был выбран тип довольствующегося. Копирование невозможно.");
const QString kChooseProduct = QStringLiteral("Выберите продукт:");
const QString kChooseConsumerType = QStringLiteral("Выберите тип довольствующегося:");
// Starts with a space because it is appended directly after a quoted name.
const QString kCannotUndo = QStringLiteral(
    " полностью? Внимание: отменить удаление будет невозможно, все данные придется вводить заново. Продолжить?");

// The month of a seasonal period as written in the messages: 1-based, two digits.
QString monthText(int storedMonth)
{
    // Stored months count from 0: 0 is written as "01" and 11 as "12".
    return QStringLiteral("%1").arg(storedMonth + 1, 2, 10, QLatin1Char('0'));
}

// Copies the selected dish's ingredient lines to another dish. The dialog is repeated until the
// user cancels, confirms without a dish, or picks a dish other than the source; nothing is written
// before that.
void copyRecipe(ListController &list, dao::Database &db)
{
    const int source = int(selectedMasterId(list));
    if (recipeLineCount(db, source) == 0) {
        prompts::warning(QStringLiteral("На выбранное блюдо нет данных. Копирование невозможно."));
        return;
    }
    if (!groupDialogs().chooseDish)
        return;
    DishChoiceRequest request;
    request.categories = core::lookupListItems(&db, 0);
    request.category = list.filterChoice().value_or(0);
    request.sourceDish = source;
    int target = -1;
    for (;;) {
        const std::optional<DishChoice> choice = groupDialogs().chooseDish(request);
        if (!choice)
            return;
        // Kept in the request so that a repeated dialog opens on the category just used, and so
        // that the list can be moved to the target's category at the end.
        request.category = choice->category;
        if (choice->dish <= 0) {
            prompts::warning(QStringLiteral("Не было выбрано блюдо. Копирование невозможно."));
            return;
        }
        if (choice->dish != source) {
            target = choice->dish;
            break;
        }
        prompts::warning(QStringLiteral(
            "Невозможно копировать ингредиенты блюда самого в себя. Выберите другое блюдо куда копировать."));
    }
    RecipeCopyResult result;
    try {
        result = copyRecipeLines(db, source, target);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось скопировать рецептуру."), e);
        return;
    }
    // A nonzero id names the ingredient dish that already contains the target. The copy was then
    // refused, so the list stays where it is. For example, copying a recipe that includes dish A
    // into dish B is refused when A contains B.
    if (result.cycleCardId != 0) {
        auto name = [&db](int card) {
            return db.scalar(QStringLiteral("select cname from card_recipes where id = ?"), {card}).toString();
        };
        prompts::warning(QStringLiteral("Рецептура не скопирована: блюдо ") + quoted(name(result.cycleCardId))
                         + QStringLiteral(" из рецептуры содержит блюдо ") + quoted(name(target))
                         + QStringLiteral(", и блюдо содержало бы само себя."));
        return;
    }
    repositionList(list, request.category, target);
}

void copyPlanDay(ListController &list, dao::Database &db)
{
    // The helper does the asking and the writing through the two hooks passed in. No value means
    // there is no copied day to show.
    const std::optional<planmenu::PlanDayCopy> copy = planmenu::CopyPlanDay(
        db, int(selectedMasterId(list)), list.filterChoice().value_or(0), groupDialogs().chooseFromList,
        groupDialogs().chooseDayFromList);
    if (!copy)
        return;
    // The list is moved first, so the new day is already on view when the left-out dishes are
    // reported.
    repositionList(list, copy->menuId, copy->dayId);
    planmenu::reportSkippedDishes(copy->result);
}

}  // namespace

// Brings a row into view after a change, in a fixed order: filter, reload, selection, click. The
// filter has to come first, because the reload fills the list by it. A filter value that matches
// no entry leaves the current filter, and a row id that is not found leaves whatever row is
// current after the reload.
void repositionList(ListController &list, std::optional<int> filterValue, qlonglong rowId)
{
    if (filterValue) {
        const QList<core::ComboItem> &entries = list.filterEntries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).itemData == *filterValue) {
                list.setFilterIndex(i);
                break;
            }
    }
    list.ref();
    const core::ListViewModel &master = *list.masterModel();
    for (int r = 0; r < master.rowCount(); ++r)
        if (list.masterRowId(r) == rowId) {
            list.selectMasterRow(r);
            break;
        }
    // The click is issued for the current row even if the wanted one was not found. Callers that
    // pass row id 0 have no particular row to select and depend on this.
    const int current = list.currentMasterRow();
    if (current >= 0)
        list.masterItemClicked(current);
}

// ---------------------------------------------------------------- bulk copies

void CopyReplacementsToProduct(ListController &list)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    const int source = int(selectedMasterId(list));
    // Checked before the dialog, so the user is not asked for a target when there is nothing to
    // copy.
    if (copyableReplacementCount(*db, source) == 0) {
        prompts::warning(QStringLiteral("Нет строк для копирования!"));
        return;
    }
    const QList<core::ComboItem> products = core::lookupListItems(db, 49, {.id1 = source});
    const std::optional<int> target = chooseTarget(QStringLiteral("Выберите продукт, в который копировать..."),
                                                   kChooseProduct, products, firstItemData(products), kNoProduct);
    if (!target)
        return;
    int copied = 0;
    try {
        copied = copyReplacements(*db, source, *target);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось скопировать продукты-заменители."), e);
        return;
    }
    // With nothing copied there is neither a success message nor a move of the list.
    if (copied == 0)
        return;
    prompts::information(QStringLiteral("Копирование выполнено! Скопировано продуктов-заменителей - ")
                         + QString::number(copied) + QLatin1Char('.'));
    // The target may belong to another group than the one on view, so its group becomes the
    // filter. A null group passes no filter value, and the current filter stays.
    const QVariant group = db->scalar(QStringLiteral("select id_product_group from products where id = ?"), {*target});
    repositionList(list, group.isNull() ? std::nullopt : std::optional<int>(int(group.toLongLong())), *target);
}

void CopyOutputsToConsumerType(ListController &list)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    // Only consumer types that have outputs and a nonzero status are offered as a source; distinct
    // reduces their many output rows to one entry each.
    const QList<core::ComboItem> sources =
        itemsOf(*db, QStringLiteral("select distinct o.id_type_eating, t.shname from output as o"
                                    " join type_eating as t on t.id = o.id_type_eating where t.status <> 0 order by t.id"));
    const std::optional<int> source = chooseTarget(QStringLiteral("Выберите тип из которого копировать"),
                                                   kChooseConsumerType, sources, firstItemData(sources), kNoConsumerType);
    if (!source)
        return;
    // The chosen source is left out, so a type cannot be copied onto itself. With source 3, the
    // list holds the other types of nonzero status.
    const QList<core::ComboItem> targets =
        itemsOf(*db, QStringLiteral("select id, shname from type_eating where status <> 0 and id <> ? order by id"),
                {*source});
    const std::optional<int> target =
        chooseTarget(QStringLiteral("Выберите тип довольствующегося куда копировать выходы"), kChooseConsumerType,
                     targets, firstItemData(targets), kNoConsumerType);
    if (!target)
        return;
    // Becomes true only when the target already has outputs, and then the copy goes on only after
    // a Yes. An empty target is filled without a question.
    const bool replace = outputCount(*db, *target) > 0;
    if (replace
        && !prompts::yesNo(QStringLiteral("У выбранного типа довольствующегося, в который будем копировать выходы, данные "
                                          "уже заполнены. Продолжить копирование?")))
        return;
    try {
        copyOutputs(*db, *source, *target, replace);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось скопировать выходы."), e);
        return;
    }
    prompts::information(QStringLiteral("Копирование выполнено успешно!"));
}

// The source type comes from the command's argument, while the warning takes its name from the
// list's filter, so the caller should pass the type the filter shows.
void CopyNormsToConsumerType(ListController &list, int sourceTypeId)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    if (normCount(*db, sourceTypeId) == 0) {
        prompts::warning(QStringLiteral("У выбранного типа довольствующихся ") + quoted(filterText(list))
                         + QStringLiteral(" нет данных о нормах. Копирование невозможно."));
        return;
    }
    const QList<core::ComboItem> types = core::lookupListItems(db, 51, {.id1 = sourceTypeId});
    const std::optional<int> target =
        chooseTarget(QStringLiteral("Выберите тип довольствующегося куда копировать нормы"), kChooseConsumerType, types,
                     firstItemData(types), kNoConsumerType);
    if (!target)
        return;
    bool replace = false;
    // Unlike the outputs copy, No does not cancel here: it keeps the existing norms and adds to
    // them. A target without norms skips the question and copies with replace off.
    if (normCount(*db, *target) > 0)
        replace = prompts::yesNo(QStringLiteral("В выбранном типе довольствующихся уже введены данные о нормах. \"Да\" - "
                                                "заменить данные, \"Нет\" - дозаписать данные."));
    try {
        copyNorms(*db, sourceTypeId, *target, replace);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось скопировать нормы."), e);
        return;
    }
    prompts::information(QStringLiteral("Копирование выполнено."));
    // The filter moves to the target type; the 0 stands for no particular row.
    repositionList(list, *target, 0);
}

// A copy can succeed in part: periods the target already covers come back in refused and are told
// one by one, while the others are counted in copied.
void CopySeasonalLossesToProduct(ListController &list, int sourceProductId)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    if (seasonalRows(*db, sourceProductId).isEmpty()) {
        prompts::warning(QStringLiteral("У выбранного продукта ") + quoted(filterText(list))
                         + QStringLiteral(" нет данных о сезонности. Копирование невозможно."));
        return;
    }
    const QList<core::ComboItem> products = core::lookupListItems(db, 49, {.id1 = sourceProductId});
    const std::optional<int> target = chooseTarget(QStringLiteral("Выберите продукт, в который копировать..."),
                                                   kChooseProduct, products, firstItemData(products), kNoProduct);
    if (!target)
        return;
    SeasonalCopyResult result;
    try {
        result = copySeasonalLosses(*db, sourceProductId, *target);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось скопировать проценты потерь."), e);
        return;
    }
    const QString name = db->scalar(QStringLiteral("select pname from products where id = ?"), {*target}).toString();
    // Days are stored as shown, but months go through monthText: first day 1 with stored month 8
    // reads "1.09".
    for (const SeasonalRow &row : std::as_const(result.refused))
        prompts::information(QStringLiteral("Процент сезонных отходов ") + dao::numberText(row.percent.toDouble())
                             + QStringLiteral("% на период с ") + QString::number(row.period.firstDay) + QLatin1Char('.')
                             + monthText(row.period.firstMonth) + QStringLiteral(" по ")
                             + QString::number(row.period.lastDay) + QLatin1Char('.') + monthText(row.period.lastMonth)
                             + QStringLiteral(" не будет скопирован, так как в продукте ") + quoted(name)
                             + QStringLiteral(" уже добавлен процент."));
    // When all periods were refused the user has seen the reasons above, so no success message
    // follows and the list stays on the source.
    if (result.copied == 0)
        return;
    prompts::information(QStringLiteral("Копирование выполнено."));
    repositionList(list, *target, 0);
}

void CopyRecipeOrPlanDay(ListController &list)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    // Any kind other than Recipes is treated as a plan-day list, so the command must be offered
    // only in those two lists.
    if (list.kind() == kind::Recipes)
        copyRecipe(list, *db);
    else
        copyPlanDay(list, *db);
}

// ---------------------------------------------------------------- delete-all

void DeleteAllNorms(ListController &list)
{
    dao::Database *db = list.database();
    const std::optional<int> type = list.filterChoice();
    if (!db || !type)
        return;  // no consumer type chosen: nothing to delete
    // The answer is asked for before the first write, and anything but OK leaves the norms
    // untouched.
    if (!prompts::okCancel(QStringLiteral("Удалить нормы для типа довольствующего  ") + quoted(filterText(list))
                           + kCannotUndo))
        return;
    core::setStatusText(QStringLiteral("Идет удаление норм питания..."));
    try {
        deleteAllNorms(*db, *type);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось удалить нормы питания."), e);
        return;
    }
    // After the reload the current row is clicked again, so that what depends on the selection
    // follows the new rows. An emptied list has no current row and gets no click.
    list.ref();
    const int row = list.currentMasterRow();
    if (row >= 0)
        list.masterItemClicked(row);
}

void DeletePlanMenu(ListController &list)
{
    dao::Database *db = list.database();
    const std::optional<int> menu = list.filterChoice();
    if (!db || !menu)
        return;  // no menu type chosen: nothing to delete
    if (!prompts::okCancel(QStringLiteral("Удалить план-меню ") + quoted(filterText(list)) + kCannotUndo))
        return;
    core::setStatusText(QStringLiteral("Идет удаление плана-меню..."));
    try {
        planmenu::ClearPlanMenuRows(*db, *menu);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось удалить план-меню."), e);
    }
    // Runs after a failed deletion too, so the list shows what the database really holds.
    list.ref();
}

// ---------------------------------------------------------------- outputs of a category

void Выходы(ListController &list)
{
    // The dish category and consumer type the editor was last opened with
    // from this window: the next opening offers them when the lists name none.
    lists::ListController::CommandMemory &remembered = list.memory();
    dao::Database *db = list.database();
    // The consumer type of the selected detail row; on a menu type's heading
    // row the first consumer type under it.
    const core::ListViewModel &detail = *list.detailModel();
    int row = list.currentDetailRow();
    // An empty second column marks a heading row, so the row below it is taken. A heading at row 4
    // leads to row 5; if the list has only 5 rows, the range check below skips the lookup and the
    // remembered type is kept.
    if (row >= 0 && detail.columnCount() > 1 && detail.text(row, 1).isEmpty())
        ++row;
    if (db && row >= 0 && row < detail.rowCount()) {
        // The detail list gives only the short name, so the id is looked up by it. If several
        // types share the name, the lowest id wins; if none matches, the remembered type stays.
        const QVariant id = db->scalar(
            QStringLiteral("select id from type_eating where status = -1 and shname = ? order by id limit 1"),
            {detail.text(row, 0)});
        if (!id.isNull())
            remembered.outputsConsumerTypeId = int(id.toLongLong());
    }
    // A category chosen in the filter replaces the remembered one. Without a choice the last one
    // is offered again.
    if (const std::optional<int> category = list.filterChoice())
        remembered.outputsCategoryId = *category;
    editor::EditorContext context = editor::EditorContext::forKind(kind::OutputsByCategory);
    context.outputCategoryId = remembered.outputsCategoryId;
    context.outputConsumerTypeId = remembered.outputsConsumerTypeId;
    if (openers().rowEditor)
        openers().rowEditor(context);
    list.ref();
}

// ---------------------------------------------------------------- row order

void MoveRow(ListController &list, bool down)
{
    const int k = list.kind();
    if (k != kind::Meals && k != kind::PlannedDays)
        return;
    // The command moves rows of the master list only, so with the focus elsewhere it does nothing
    // and says nothing.
    if (!list.masterHasFocus())
        return;
    dao::Database *db = list.database();
    const int row = list.currentMasterRow();
    if (row < 0) {
        prompts::warning(QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."));
        return;
    }
    // At the ends there is no neighbour, and the move is dropped silently: row 0 moved up gives
    // -1, and the last row moved down gives the row count.
    const int neighbour = down ? row + 1 : row - 1;
    if (!db || neighbour < 0 || neighbour >= list.masterModel()->rowCount())
        return;
    // Both ids are read before the exchange and the reload, while the row numbers still match the
    // list on screen.
    const int a = int(list.masterRowId(row));
    const int b = int(list.masterRowId(neighbour));
    try {
        if (k == kind::Meals)
            exchangeMeals(*db, a, b);
        else
            exchangeDayNames(*db, a, b);
    } catch (const dao::Error &e) {
        reportFailure(QStringLiteral("Не удалось переместить строку."), e);
        return;
    }
    list.ref();
    emit list.focusRequested(lists::FocusTarget::MasterList);
    // Selects by position, not by id, and after the reload, so that it applies to the refreshed
    // rows. Moving row 2 down selects row 3, and repeating the command carries the same entry
    // further.
    list.selectMasterRow(neighbour);
}

// ---------------------------------------------------------------- registration

void registerGroupCommands()
{
    using core::CommandId;
    using lists::registerListCommand;
    // Adapts a function that takes only the list to the registry's signature, dropping the
    // arguments and returning an empty value. The function pointer is captured by value, so the
    // handler outlives this call.
    auto plain = [](void (*f)(ListController &)) {
        return [f](ListController &list, const QVariantList &) {
            f(list);
            return QVariant();
        };
    };
    registerListCommand(CommandId::CopyReplacementsToProduct, plain(&CopyReplacementsToProduct));
    registerListCommand(CommandId::CopyOutputsToConsumerType, plain(&CopyOutputsToConsumerType));
    // The argument is the source type's id. A missing argument reads as 0, because value() gives
    // an invalid QVariant and toInt() turns that into 0.
    registerListCommand(CommandId::CopyNormsToConsumerType, [](ListController &list, const QVariantList &args) {
        CopyNormsToConsumerType(list, args.value(0).toInt());
        return QVariant();
    });
    registerListCommand(CommandId::CopySeasonalLossesToProduct, [](ListController &list, const QVariantList &args) {
        CopySeasonalLossesToProduct(list, args.value(0).toInt());
        return QVariant();
    });
    registerListCommand(CommandId::CopyRecipeOrPlanDay, plain(&CopyRecipeOrPlanDay));
    registerListCommand(CommandId::DeleteAllNorms, plain(&DeleteAllNorms));
    registerListCommand(CommandId::DeletePlanMenu, plain(&DeletePlanMenu));
    registerListCommand(CommandId::Outputs, plain(&Выходы));
    // Only 1 moves the row down; any other value, or no argument, moves it up.
    registerListCommand(CommandId::MoveRow, [](ListController &list, const QVariantList &args) {
        MoveRow(list, args.value(0).toInt() == 1);
        return QVariant();
    });
    installWindowedGroupDialogs();
}

}  // namespace listcommands
