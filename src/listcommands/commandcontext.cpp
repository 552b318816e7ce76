/*
 * Gives the list commands one way to reach windows, dialogs, list rows and message boxes. Windows
 * and the choice dialog go through one shared set of openers, where an unset window hook does
 * nothing and an unset picker counts as a cancel. The row helpers take a ListSide and pass the
 * call to the master or detail half of the controller. Rows count from 0 but columns from 1, so
 * that 0 can mean no such column; an id of 0 likewise means no row or no entry.
 */
#include "listcommands/commandcontext.h"

#include "core/appstate.h"
#include "core/widgets/listview.h"
#include "lists/listcontroller.h"
#include "lists/listdetailfill.h"
#include "lists/listfilter.h"

#include <QtCore/QItemSelectionModel>

#include <algorithm>

namespace listcommands {

Openers &openers()
{
    // Created on first use and shared by all callers. The reference is writable, so a hook changed
    // through it takes effect for the next command.
    static Openers installed;
    return installed;
}

Openers setOpeners(Openers replacement)
{
    // The old set is moved out before the new one is stored, so the caller receives it whole and
    // can pass it back to setOpeners later.
    Openers former = std::move(openers());
    openers() = std::move(replacement);
    return former;
}

core::SavedRow openWindowOfKind(int kind, const core::EditingContext &context)
{
    core::WindowRequest request;
    request.kind = kind;
    request.context = context;
    // The result starts as the row and group of the context, so a window that saves nothing, or a
    // missing hook, returns them unchanged. A product editor opened with product 7 in group 3
    // answers 7 and 3 unless it writes something else; other kinds start from cardId.
    request.handBack = std::make_shared<core::SavedRow>(
        core::SavedRow{kind == core::kind::ProductEditor ? context.productId : context.cardId, context.groupId});
    const std::shared_ptr<core::SavedRow> handBack = request.handBack;
    if (openers().window)
        openers().window(request);
    return *handBack;
}

std::optional<QList<core::ComboItem>> choiceItems(dao::Database &db, core::LookupList code, const core::ListArgs &args)
{
    core::LookupItems read = core::readLookupList(&db, code, args);
    if (read.failed()) {
        warn(QStringLiteral("Не удалось прочитать список для выбора: ") + read.error);
        return std::nullopt;
    }
    return read.items;
}

PickResult pickThroughPrompts(const PickRequest &request)
{
    QStringList texts;
    for (const core::ComboItem &item : request.items)
        texts << item.text;
    // The list box sees texts only. They are in the same order as the items, so the position it
    // answers leads back to the right entry.
    const prompts::ChoiceResult chosen = prompts::chooseItem(request.frameCaption, request.caption, texts, 0);
    PickResult result;
    result.accepted = chosen.accepted;
    // A position outside the list leaves the id at -1, which pickOne reads as OK pressed with
    // nothing chosen.
    if (chosen.accepted && chosen.index >= 0 && chosen.index < request.items.size())
        result.id = request.items.at(chosen.index).itemData;
    return result;
}

std::optional<int> pickOne(const PickRequest &request, const QString &nothingChosen)
{
    const PickResult answer = openers().pick ? openers().pick(request) : PickResult{};
    if (!answer.accepted)
        return std::nullopt;
    // -1 is reserved for no choice, so an entry whose item data is -1 could not be picked through
    // here.
    if (answer.id == -1) {
        warn(nothingChosen);
        return std::nullopt;
    }
    return answer.id;
}

// ---------------------------------------------------------------- rows of a list

core::ListViewModel &modelOf(const ListController &list, ListSide side)
{
    // The model pointer is dereferenced at once, so the list must already have a model for the
    // side asked for.
    return side == ListSide::Detail ? *list.detailModel() : *list.masterModel();
}

QItemSelectionModel &selectionOf(const ListController &list, ListSide side)
{
    return side == ListSide::Detail ? *list.detailSelection() : *list.masterSelection();
}

int rowCountOf(const ListController &list, ListSide side)
{
    return modelOf(list, side).rowCount();
}

qlonglong rowIdOf(const ListController &list, ListSide side, int row)
{
    return side == ListSide::Detail ? list.detailRowId(row) : list.masterRowId(row);
}

int selectedRowOf(const ListController &list, ListSide side)
{
    return side == ListSide::Detail ? list.currentDetailRow() : list.currentMasterRow();
}

qlonglong selectedIdOf(const ListController &list, ListSide side)
{
    const int row = selectedRowOf(list, side);
    // No selection gives 0, the same as a row with an empty id cell; callers that must tell the
    // two apart need selectedRowOf.
    return row < 0 ? 0 : rowIdOf(list, side, row);
}

QList<int> selectedRowsOf(const ListController &list, ListSide side)
{
    QList<int> rows;
    for (const QModelIndex &i : selectionOf(list, side).selectedRows())
        rows.append(i.row());
    // The selection model does not promise its rows in list order, so they are sorted here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString cellText(const ListController &list, ListSide side, int row, int column)
{
    const core::ListViewModel &m = modelOf(list, side);
    // Shown columns run from 1 to columnCount and the model's from 0: with 5 columns, 1 reads
    // model column 0 and 5 reads 4, while 0 and 6 give an empty text.
    if (row < 0 || row >= m.rowCount() || column < 1 || column > m.columnCount())
        return {};
    return m.text(row, column - 1);
}

int columnWithCaption(const ListController &list, ListSide side, const QString &caption)
{
    const core::ListViewModel &m = modelOf(list, side);
    // Letter case is ignored, and the first of several equal captions wins.
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.columnCaption(c).compare(caption, Qt::CaseInsensitive) == 0)
            return c + 1;
    return 0;
}

QString cellByCaption(const ListController &list, ListSide side, int row, const QString &caption, int column)
{
    const int found = columnWithCaption(list, side, caption);
    return cellText(list, side, row, found > 0 ? found : column);
}

void selectOnly(ListController &list, ListSide side, int row)
{
    if (side == ListSide::Detail)
        list.selectDetailRow(row);
    else
        list.selectMasterRow(row);
    // The status line names the row now chosen, not the one the reload left.
    list.showListStatus(side);
}

bool selectOnlyId(ListController &list, ListSide side, qlonglong id)
{
    const int rows = rowCountOf(list, side);
    for (int r = 0; r < rows; ++r)
        if (rowIdOf(list, side, r) == id) {
            selectOnly(list, side, r);
            return true;
        }
    return false;
}

int filterId(const ListController &list)
{
    return list.filterChoice().value_or(0);
}

bool chooseFilterId(ListController &list, int itemData)
{
    const QList<core::ComboItem> &entries = list.filterEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).itemData == itemData) {
            // Returns straight after the switch, so the reference to the entries is not used again
            // once the list may have reloaded.
            list.setFilterIndex(i);
            return true;
        }
    return false;
}

void refillDetail(ListController &list)
{
    // Without a current master row the position is -1, which is raised to 0 so that the first row
    // is used.
    lists::fillDetailList(list, std::max(list.currentMasterRow(), 0));
}

// ---------------------------------------------------------------- boxes

bool askYesNo(const QString &text, prompts::Icon icon, bool defaultYes)
{
    return prompts::yesNo(text, icon, defaultYes);
}

bool askOkCancel(const QString &text, prompts::Icon icon, bool defaultOk)
{
    prompts::Prompt p;
    p.text = text;
    p.icon = icon;
    p.buttons = prompts::Buttons::OkCancel;
    p.defaultAnswer = defaultOk ? prompts::Answer::Ok : prompts::Answer::Cancel;
    // Any answer other than Ok counts as a refusal.
    return prompts::service().ask(p) == prompts::Answer::Ok;
}

void warn(const QString &text)
{
    prompts::message(text, prompts::Icon::Warning);
}

void inform(const QString &text)
{
    prompts::message(text, prompts::Icon::Information);
}

void openPrerequisite(const ListController &list, int kind)
{
    // The position is stored, not the entry's id, and it must be stored before the window opens
    // for that window to find it.
    lists::storeFilterChoice(kind, list.filterIndex());
    openWindowOfKind(kind, {});
}

}  // namespace listcommands
