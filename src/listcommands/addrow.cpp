/*
 * Turns the add command into the step its list kind needs before an editor opens on a new row.
 * AddRow looks the kind up in a table of step functions and gives the step a fresh Launch, which
 * it fills with ids, a title or a date and passes to OpenRowEditor; a kind without an entry goes
 * straight to the editor. Several steps first look for a parent row and, without one, offer to
 * open the book it belongs in or tell the user what to choose. The day-menu and receipt steps can
 * also write the new document first and then open the editor on its id.
 */
#include "listcommands/addrow.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "listcommands/documentsfromplan.h"
#include "listcommands/roweditor.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

namespace listcommands {

namespace kind = core::kind;

namespace {

// normGroupOfRow skips rows whose first column equals this text. The comparison is exact, so a
// change of wording here or in the list would make a total row pass for a group.
const QString kNormGroupTotal = QStringLiteral("Норма по группе продуктов, г");

// A new menu-requirement: the user chooses its day menu first.
void newRequirement(ListController &list)
{
    dao::Database &db = *list.database();
    PickRequest pick;
    pick.caption = prompts::applicationTitle();
    pick.frameCaption = QStringLiteral("Выберите меню на день:");
    // A failed read and an empty list are kept apart: choiceItems has already warned about the
    // failure, so that case returns quietly, while an empty list gets its own message below.
    const std::optional<QList<core::ComboItem>> dayMenus = choiceItems(db, 39);
    if (!dayMenus)
        return;
    pick.items = *dayMenus;
    if (pick.items.isEmpty()) {
        warn(QStringLiteral("Нет документов меню на день. Создание меню-требования невозможно."));
        return;
    }
    const std::optional<int> dayMenu =
        pickOne(pick, QStringLiteral("Не было выбрано меню на день. Меню-требование не создано."));
    // Both ways of choosing nothing end here. pickOne has shown the warning if OK was pressed
    // without a choice, and a plain cancel needs no message.
    if (!dayMenu)
        return;
    Launch l;
    l.dayMenuId = *dayMenu;
    OpenRowEditor(list, ListSide::Master, l);
}

// A new day menu, filled from plan-menu days or left empty for them.
void newDayMenu(ListController &list)
{
    dao::Database &db = *list.database();
    // The answer is kept until the days are chosen: both answers need the same choice dialog, and
    // only afterwards do the two paths part.
    const bool fill = askYesNo(QStringLiteral("Заполнить меню из плана-меню?"));
    // A hook that is not installed counts as a cancelled dialog, so the command ends without a
    // message. An accepted dialog with nothing ticked is a different case and gets the warning
    // below.
    const std::optional<ChosenPlanDays> chosen =
        openers().chooseDayMenuSources ? openers().chooseDayMenuSources(db) : std::nullopt;
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        warn(QStringLiteral("Не были выбраны план-меню. Меню на день не создано."));
        return;
    }
    // Pairs without both a menu type and a day are dropped and the order of the rest is kept. For
    // example (3, 12), (0, 5), (4, 0) leaves just (3, 12), so this list can be shorter than the
    // one chosen.
    ChosenPlanDays valid;
    for (const PlanDayChoice &pair : *chosen)
        if (pair.typeMenuId > 0 && pair.dayId > 0)
            valid << pair;
    list.showStatus(QStringLiteral("Идет заполнение меню на день..."));
    if (fill) {
        DayMenuFill made;
        try {
            made = fillDayMenuFromPlan(db, valid, QDate::currentDate());
        } catch (const dao::Error &e) {
            // The status line is put back before the box appears, because this path leaves the
            // function and the line would otherwise go on saying that the menu is being filled.
            list.showStatus(QStringLiteral("Готово"));
            // An error that has already been shown to the user must not bring up a second box; the
            // command still ends in either case.
            if (!e.alreadyTold())
                warn(QStringLiteral("Не удалось создать меню на день: ") + e.message());
            return;
        }
        if (!made.skippedDishes.isEmpty())
            inform(skippedDishesMessage(made.skippedDishes));
        // A day menu was written but received no consumer rows. Its number is read back so that
        // the message can name the document, along with the plan days that gave nothing.
        if (made.dayMenuId != 0 && made.consumerRows == 0) {
            const std::optional<QVariant> number = core::valueOrReport(
                db, QStringLiteral("SELECT nom FROM day_menu WHERE id = ?"), QStringLiteral("nom"), {made.dayMenuId});
            if (!number)
                return;
            inform(emptyDayMenuMessage(number->toString(), made.emptyPairs));
        }
        list.ref();
        Launch l;
        l.rowId = made.dayMenuId;
        // An id of 0 means no day menu was made, so there is no row to open. Otherwise the editor
        // gets the stored row's id, not a new row as on the unfilled path.
        if (made.dayMenuId != 0) {
            l.typeMenuId = valid.first().typeMenuId;
            OpenRowEditor(list, ListSide::Master, l);
        }
        list.showStatus(QStringLiteral("Готово"));
        return;
    }
    // Without filling, nothing is written here: the editor opens on a new row that carries just
    // the title built from the days, the grouping and the menu type.
    Launch l;
    l.dayMenuTitle = planDaysTitle(valid);
    l.menuGrouping = core::grouping::ByMeals;
    if (!valid.isEmpty()) {
        const std::optional<QVariant> status = core::valueOrReport(
            db, QStringLiteral("SELECT status FROM type_menu WHERE id = ?"), QStringLiteral("status"),
            {valid.first().typeMenuId});
        if (!status)
            return;
        // The first valid pair decides the grouping for the whole menu, even when later pairs have
        // other menu types. The type's status value is used directly as the grouping and replaces
        // the ByMeals default, which stays when no valid pair is left.
        l.menuGrouping = status->toInt();
        l.typeMenuId = valid.first().typeMenuId;
    }
    OpenRowEditor(list, ListSide::Master, l);
    list.showStatus(QStringLiteral("Готово"));
}

// A new receipt, from an approved order not yet delivered when the user wants.
void newReceipt(ListController &list)
{
    dao::Database &db = *list.database();
    const std::optional<QList<core::ComboItem>> read = choiceItems(db, 17);
    if (!read)
        return;
    const QList<core::ComboItem> &orders = *read;
    // With no open orders the question is not asked at all. Answering No leads to the empty
    // receipt at the end, whereas cancelling the order list further down ends the command without
    // any receipt.
    if (!orders.isEmpty() && askYesNo(QStringLiteral("Выполнить приход по заказу?"))) {
        PickRequest pick;
        pick.caption = QStringLiteral("Приход по заказу");
        pick.frameCaption = QStringLiteral("Выберите невыполненный заказ:");
        pick.items = orders;
        const std::optional<int> order =
            pickOne(pick, QStringLiteral("Не был выбран невыполненный заказ. Приход по заказу не выполнен."));
        if (!order)
            return;
        int receipt = 0;
        try {
            // The receipt is written before the editor opens, and the editor then works on it by
            // the returned id. If the writing fails, no editor opens.
            receipt = writeReceiptFromOrder(db, *order, QDate::currentDate(), QTime::currentTime(), true);
        } catch (const dao::Error &e) {
            if (!e.alreadyTold())
                warn(QStringLiteral("Не удалось выполнить приход по заказу: ") + e.message());
            return;
        }
        Launch l;
        l.rowId = receipt;
        OpenRowEditor(list, ListSide::Master, l);
        return;
    }
    OpenRowEditor(list, ListSide::Master, Launch{});
}

// A list of rows under a filter entry whose book may be empty: what the
// question says of the missing book and the book it opens.
struct MissingBook {
    // UTF-8 pieces of one sentence, already in the grammatical form their place needs: the opening
    // statement, the verb, the book's title, what can be edited afterwards, and the book's name in
    // the genitive.
    const char *first, *verb, *book, *object, *genitive;
    int parentKind;
};

// The question of a missing parent book of products, norms and planned days.
QString missingBookQuestion(const MissingBook &t)
{
    // For products this gives: Справочник групп продуктов пуст. Сначала заполните справочник
    // "Группы продуктов", and so on, ending in: Открыть справочник групп продуктов? The first
    // piece brings its own full stop; the spaces, quotes and question mark are added here.
    return QString::fromUtf8(t.first) + QStringLiteral(" Сначала ") + QString::fromUtf8(t.verb) +
           QStringLiteral(" справочник \"") + QString::fromUtf8(t.book) +
           QStringLiteral("\", после чего можно будет создавать и/или редактировать ") + QString::fromUtf8(t.object) +
           QStringLiteral(". Открыть справочник ") + QString::fromUtf8(t.genitive) + QLatin1Char('?');
}

// A new row under the filter entry chosen; with none to choose, the parent
// book is offered.
void addUnderFilter(ListController &list, Launch &l, const MissingBook &missing)
{
    // filterId answers 0 when no entry is current, so an entry whose own item data is 0 is treated
    // the same way and opens no editor.
    l.editorParentId = filterId(list);
    if (l.editorParentId != 0) {
        OpenRowEditor(list, ListSide::Master, l);
        return;
    }
    // Entries exist but none with an id is current. The question about an empty book would be
    // untrue here, so the command ends without it.
    if (!list.filterEntries().isEmpty())
        return;
    if (askYesNo(missingBookQuestion(missing)))
        openPrerequisite(list, missing.parentKind);
}

void addProduct(ListController &list, Launch &l)
{
    addUnderFilter(list, l,
                   {"Справочник групп продуктов пуст.", "заполните", "Группы продуктов", "справочник продуктов",
                    "групп продуктов", kind::ProductGroups});
}

// A new norm goes into the product group of the selected row.
void addNorm(ListController &list, Launch &l)
{
    // The group matters only if an editor will open, and addUnderFilter opens one only for a
    // filter id other than 0. An empty group leaves selectedLineText at its default.
    if (filterId(list) != 0) {
        const int row = selectedRowOf(list, ListSide::Master);
        if (row >= 0) {
            const QString group = normGroupOfRow(list, row);
            if (!group.isEmpty())
                l.selectedLineText = group;
        }
    }
    addUnderFilter(list, l,
                   {"Справочник типов довольствующихся пуст или все типы не стоят на довольствии.",
                    "заполните и/или измените", "Типы довольствующихся", "нормы питания", "типов довольствующихся",
                    kind::ConsumerTypes});
}

// The days of the chosen menu type are made at once when it has none yet.
void addPlannedDay(ListController &list, Launch &l)
{
    // When CreatePlanDays answers true, the days are in place and the list is refreshed without
    // opening an editor. No current entry, or an answer of false, leads on to the usual path for a
    // single day.
    if (const std::optional<int> type = list.filterChoice(); type && lists::CreatePlanDays(*list.database(), *type, 0)) {
        list.ref();
        return;
    }
    addUnderFilter(list, l,
                   {"Справочник типов меню пуст.", "заполните", "Типы меню", "справочник плановых дней", "типов меню",
                    kind::MenuTypes});
}

void addMenuType(ListController &list, Launch &l)
{
    l.typeMenuCreatedFromDialog = true;
    OpenRowEditor(list, ListSide::Master, l);
}

void addVitaminContent(ListController &list, Launch &l)
{
    // The checks run from the outermost book inwards: no groups, then a selected product, then no
    // products in the group, and last products without a selection. Each case can thus name the
    // first thing that is missing.
    if (list.filterEntries().isEmpty()) {
        if (askYesNo(QStringLiteral("Списки групп продуктов и продуктов пусты. Сначала заполните справочник \"Группы "
                                    "продуктов\", затем справочник \"Продукты\", после чего возможно заполнение "
                                    "справочника \"Содержание витаминов\". Открыть справочник \"Группы продуктов\"?")))
            openPrerequisite(list, kind::ProductGroups);
        return;
    }
    l.editorCardId = static_cast<int>(selectedIdOf(list, ListSide::Master));
    if (l.editorCardId != 0) {
        OpenRowEditor(list, ListSide::Detail, l);
        return;
    }
    if (rowCountOf(list, ListSide::Master) == 0) {
        // The filter position can be negative when no entry is current; the entry is then not read
        // and the group name in the question stays empty.
        const int at = list.filterIndex();
        const QString group = at >= 0 ? list.filterEntries().at(at).text : QString();
        if (askYesNo(QStringLiteral("Список продуктов для группы продуктов \"") + group +
                     QStringLiteral("\" пуст. Сначала заполните справочник \"Продукты\", после чего возможно "
                                    "заполнение справочника \"Содержание витаминов\". Открыть справочник продуктов?")))
            openPrerequisite(list, kind::Products);
        return;
    }
    warn(QStringLiteral("Сначала выберите продукт, для которого необходимо ввести содержание витаминов."));
}

// A recipe line or an output of the selected dish; without one the user is
// told what to fill or choose first.
void addDishLine(ListController &list, Launch &l, bool output)
{
    const int dish = static_cast<int>(selectedIdOf(list, ListSide::Master));
    if (dish != 0) {
        // The dish travels in a different Launch field for each editor: editorParentId for an
        // output, editorCardId for a recipe line.
        if (output)
            l.editorParentId = dish;
        else
            l.editorCardId = dish;
        OpenRowEditor(list, ListSide::Detail, l);
        return;
    }
    if (rowCountOf(list, ListSide::Master) == 0) {
        const QString what = output ? QStringLiteral("выходы") : QStringLiteral("рецептуры");
        if (askYesNo(QStringLiteral("Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после "
                                    "чего можно будет вводить ") +
                     what + QStringLiteral(". Открыть справочник технологических карт?")))
            openPrerequisite(list, kind::TechCards);
        return;
    }
    warn(output ? QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести выход.")
                : QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести рецептуру."));
}

void addRecipeLine(ListController &list, Launch &l)
{
    addDishLine(list, l, false);
}

void addOutput(ListController &list, Launch &l)
{
    addDishLine(list, l, true);
}

// A lot of the chosen storage and product, on the stock list's date.
void addStockLot(ListController &list, Launch &l)
{
    // The filter entry gives the storage and the master row the product; either is 0 when nothing
    // is chosen. The lot belongs to the detail list, hence that side.
    l.editorParentId = filterId(list);
    l.editorCardId = static_cast<int>(selectedIdOf(list, ListSide::Master));
    l.periodEndDate = list.periodEnd();
    OpenRowEditor(list, ListSide::Detail, l);
}

void addNormLine(ListController &list, Launch &l)
{
    const std::optional<int> norm = normOfSelectedLine(list);
    if (!norm)
        return;
    l.documentId = *norm;
    OpenRowEditor(list, ListSide::Master, l);
}

// How a kind adds a row; a kind without one opens its editor on a new row.
using AddStep = void (*)(ListController &list, Launch &l);

AddStep addStepOf(int k)
{
    // Built once, on the first call. The lambdas only fit functions that make their own Launch to
    // the common signature, and they capture nothing, since a capturing lambda would not convert
    // to a plain function pointer.
    static const QHash<int, AddStep> steps{
        {kind::Requirements, [](ListController &list, Launch &) { newRequirement(list); }},
        {kind::DayMenus, [](ListController &list, Launch &) { newDayMenu(list); }},
        {kind::Receipts, [](ListController &list, Launch &) { newReceipt(list); }},
        {kind::PlannedDays, addPlannedDay},
        {kind::MenuTypes, addMenuType},
        {kind::Products, addProduct},
        {kind::Norms, addNorm},
        {kind::VitaminContents, addVitaminContent},
        {kind::Recipes, addRecipeLine},
        {kind::Outputs, addOutput},
        {kind::StockLots, addStockLot},
        {kind::NormLines, addNormLine},
    };
    return steps.value(k, nullptr);
}

}  // namespace

QString normGroupOfRow(const ListController &list, int row)
{
    // The group text stands on the first row of its block, so the search goes upwards. With rows
    // "Мясо", empty, total, empty, a start at row 3 passes 2 and 1 and answers "Мясо" from row 0.
    // A negative row answers an empty text.
    for (int r = row; r >= 0; --r) {
        const QString text = cellText(list, ListSide::Master, r, 1);
        if (!text.isEmpty() && text != kNormGroupTotal)
            return text;
    }
    return {};
}

void AddRow(ListController &list)
{
    // The steps dereference the database pointer without testing it themselves, so this check has
    // to come before any of them runs.
    if (!list.database())
        return;
    Launch l;
    if (const AddStep add = addStepOf(list.kind()))
        add(list, l);
    else
        OpenRowEditor(list, ListSide::Master, l);
}

}  // namespace listcommands
