#include "listcommands/roweditor.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/widgets/listview.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "warehouse/dayrequirement.h"
#include "warehouse/requirementhooks.h"

#include <QtCore/QHash>

namespace listcommands {

namespace kind = core::kind;

namespace {

int intOf(const QVariant &v)
{
    return core::itemDataOf(v);
}

// The menu type of a day menu handed to its editor; nullopt when the read failed (told).
std::optional<int> typeMenuOfDayMenu(dao::Database &db, int dayMenuId)
{
    const std::optional<QVariant> typeMenu = core::valueOrReport(
        db, QStringLiteral("SELECT id_type_menu FROM day_menu WHERE id = ?"), QStringLiteral("id_type_menu"), {dayMenuId});
    if (!typeMenu)
        return std::nullopt;
    return intOf(*typeMenu);
}

// --- What the list does around the editor of each kind ----------------------------------------

// The window a kind's rows are edited in.
enum class EditorWindow {
    RowEditor,
    Document,     // the store document window (a day menu, an expense, a receipt ...)
    CardEditor,   // the technological card editor
    ProductEditor,
    Requirement,  // the menu-requirement of a day menu
};

// What the list does before it follows the saved row.
enum class BeforeFollow {
    Reload,           // reloads the list
    Nothing,          // the master row is selected again first, reloading then
    RefillDetail,     // fills the detail list again
    ReloadAndRefill,  // reloads, then fills the detail list again
};

// The row the filter entry of a saved row is read by.
enum class FilterKey { None, Master, SavedRow, FilterChoice };

// What the row editor opens with besides the launch.
struct EditorOpening {
    int parentRowId = 0;
    QString selectedRowCaption;
};

// How the list launches the editor of a kind and follows the row it saved:
// a table of plain values and functions, one entry per kind that differs
// from a plain list (which edits its rows in the row editor, reloads and
// stands on the saved row).
struct EditorLaunchRules {
    EditorWindow window = EditorWindow::RowEditor;

    // --- Editing and copying the selected row ---
    // Each returns false when the launcher is not to open the selected row
    // (the user was told, or the step opened what it opens itself).
    // Edit, before the selected row is read.
    bool (*editFirst)(ListController &list, ListSide side, Launch &l) = nullptr;
    // Edit: whether the selected row can be edited at all.
    bool (*editable)(ListController &list, ListSide side, int row) = nullptr;
    // Edit, once the selected row is the launch's.
    bool (*editLaunch)(ListController &list, ListSide side, int row, Launch &l) = nullptr;
    // Copy, before the selected row is read.
    bool (*copyFirst)(ListController &list, ListSide side, Launch &l) = nullptr;
    // Edit and copy, for a row that exists.
    bool (*rowLaunch)(ListController &list, Launch &l) = nullptr;

    // --- The launch ---
    // The dishes' double click opens a card or a product as it is (Launch::nestedEditor).
    bool opensNestedEditor = false;
    // What the launch takes from the list before the row editor opens; false:
    // nothing opens (a failed read, told).
    bool (*prepare)(ListController &list, Launch &l, EditorOpening &opening) = nullptr;
    // The lines of a master row: the row's dish or product is the master row selected.
    bool masterIsParent = false;
    // The editor's context beyond the launch (the stock list's storage).
    void (*context)(const ListController &list, editor::EditorContext &c) = nullptr;
    // The document window's request beyond the row (a day menu's menu type and plan days).
    void (*document)(const Launch &l, core::DocumentRequest &r) = nullptr;

    // --- Following the saved row ---
    // The filter entry the editor filed the row under is chosen first (a norm's consumer type).
    bool filterOfRowFirst = false;
    // Once confirmed, before anything is reloaded.
    void (*saved)(dao::Database &db, int savedRowId) = nullptr;
    // The master row of the saved line when the editor handed none back; none: the launch's card.
    int (*masterOfLine)(ListController &list, const Launch &l, int savedRowId) = nullptr;
    BeforeFollow before = BeforeFollow::Reload;
    // The filter entry the saved row is filed under: read by the query from the key's row.
    FilterKey filterKey = FilterKey::None;
    const char *filterSql = nullptr;
    const char *filterField = nullptr;
    // The master row is selected again, then the saved line in the detail list.
    bool reselectsMaster = false;
    // Whatever the editor did: the detail list is filled again.
    bool refillsAtEnd = false;
    // Whatever the editor did, for the row it ended on.
    void (*afterEditor)(dao::Database &db, int rowId) = nullptr;
};

// The date the stock is re-posted from after a lot was saved: the receipt's
// date for a lot that came with a receipt, the lot's own date otherwise.
// nullopt when it cannot be read: the user is told the stock was not re-posted.
std::optional<QDate> repostDateOfLot(dao::Database &db, int lotId)
{
    try {
        const QVariant d = core::valueOrThrow(
            db, QStringLiteral("SELECT CASE WHEN ifnull(s.status, 0) = 0 THEN r.rdate ELSE s.rddate END AS d "
                               "FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id WHERE s.id = ?"),
            QStringLiteral("d"), {lotId});
        return QDate::fromString(d.toString().left(10), Qt::ISODate);
    } catch (const dao::Error &e) {
        warn(core::readFailureText(e.message()) + QStringLiteral("\r\nОстатки продуктов не пересчитаны."));
        return std::nullopt;
    }
}

// A saved lot re-posts the stock from its date.
void repostFromLot(dao::Database &db, int lotId)
{
    const std::optional<QDate> from = repostDateOfLot(db, lotId);
    if (from && from->isValid() && warehouse::requirementHooks().recalcBatches)
        warehouse::requirementHooks().recalcBatches(db, *from, 0);
}

// The lot's receipt sums it up again; a failed read is told, not skipped silently.
void receiptSumOfLot(dao::Database &db, int lotId)
{
    if (lotId == 0)
        return;
    const std::optional<QVariant> receipt = core::valueOrReport(
        db, QStringLiteral("SELECT id_receipt FROM storage WHERE id = ? AND ifnull(status, 0) = 0"),
        QStringLiteral("id_receipt"), {lotId});
    const int receiptId = receipt ? intOf(*receipt) : 0;
    if (receiptId > 0 && warehouse::requirementHooks().updateDocumentSum)
        warehouse::requirementHooks().updateDocumentSum(db, kind::Receipts, receiptId);
}

// The lot's own product, when the list stood on none.
int productOfLot(ListController &list, const Launch &l, int lotId)
{
    if (l.editorCardId != 0)
        return l.editorCardId;
    return intOf(core::LookupValue(*list.database(), QStringLiteral("SELECT id_product FROM storage WHERE id = ?"),
                                   QStringLiteral("id_product"), {lotId}));
}

// The dish stood on.
int dishStoodOn(ListController &list, const Launch &, int)
{
    return static_cast<int>(selectedIdOf(list, ListSide::Master));
}

// A new lot of the stock list belongs to no receipt.
bool lotLaunch(ListController &, Launch &l, EditorOpening &)
{
    if (l.rowId == 0)
        l.documentId = 0;
    return true;
}

// A lot entered in the stock list carries its own delivery; a new one takes
// the storage chosen in the list.
void lotContext(const ListController &list, editor::EditorContext &c)
{
    c.editorFromDocument = true;
    c.storageId = filterId(list);
}

// A norm opens on its product group.
bool normLaunch(ListController &list, Launch &l, EditorOpening &opening)
{
    const std::optional<QVariant> group = core::valueOrReport(
        *list.database(), QStringLiteral("SELECT gname FROM norms WHERE id = ?"), QStringLiteral("gname"), {l.rowId});
    if (!group)
        return false;
    opening.selectedRowCaption = group->toString();
    return true;
}

// An output's dish is its master row, a copy the copied line.
bool outputLaunch(ListController &, Launch &l, EditorOpening &opening)
{
    l.editorParentId2 = l.editorParentId;
    opening.parentRowId = l.editorParentId;
    return true;
}

bool recipeLaunch(ListController &list, Launch &l, EditorOpening &)
{
    if (l.copy)
        l.rowId = static_cast<int>(selectedIdOf(list, ListSide::Detail));
    return true;
}

// --- Editing and copying the selected row ---

// A dish or card opens its card editor on the selected row.
bool openSelectedCard(ListController &list, ListSide side, Launch &l)
{
    l.rowId = static_cast<int>(selectedIdOf(list, side));
    OpenRowEditor(list, side, l);
    return false;
}

bool outputEditable(ListController &list, ListSide side, int row)
{
    if (row < 0 || rowIdOf(list, side, row) == 0) {
        inform(QStringLiteral("Выбранную строку невозможно отредактировать, она является вспомогательной."));
        return false;
    }
    return true;
}

bool unitEdit(ListController &list, ListSide side, int row, Launch &l)
{
    if (l.rowId == 1 || l.rowId == 2) {
        warn(QStringLiteral("Невозможно редактировать базовую единицу измерения \"") + cellText(list, side, row, 1)
             + QStringLiteral("\"!"));
        return false;
    }
    return true;
}

bool vitaminEdit(ListController &list, ListSide side, int row, Launch &l)
{
    if (l.rowId >= 1 && l.rowId <= 6) {
        warn(QStringLiteral("У базового витамина/минерала \"") + cellText(list, side, row, 1) +
             QStringLiteral("\" возможно отредактировать только поле \"Участвует в расчетах\"!"));
        l.vitaminEditLimited = true;
    }
    return true;
}

bool requirementEdit(ListController &list, ListSide, int, Launch &l)
{
    const std::optional<QVariant> dayMenu = core::valueOrReport(
        *list.database(), QStringLiteral("SELECT id_day_menu FROM menutm WHERE idm = ?"), QStringLiteral("id_day_menu"),
        {l.rowId});
    if (!dayMenu)
        return false;
    l.dayMenuId = intOf(*dayMenu);
    return true;
}

bool vitaminContentEdit(ListController &list, ListSide, int, Launch &l)
{
    l.editorCardId = static_cast<int>(selectedIdOf(list, ListSide::Master));
    return true;
}

// A day menu opens with its menu type.
bool dayMenuLaunch(ListController &list, Launch &l)
{
    const std::optional<int> typeMenu = typeMenuOfDayMenu(*list.database(), l.rowId);
    if (!typeMenu)
        return false;
    l.typeMenuId = *typeMenu;
    return true;
}

void dayMenuDocument(const Launch &l, core::DocumentRequest &r)
{
    r.typeMenuId = l.typeMenuId;
    r.dayMenuTitle = l.dayMenuTitle;
    r.menuGrouping = l.menuGrouping;
}

// A recipe line or an output is copied from the selected line of the dish;
// without one the user is told what to choose or fill first.
bool dishLineCopy(ListController &list, ListSide, Launch &l, bool output)
{
    if (output) {
        const int row = selectedRowOf(list, ListSide::Detail);
        if (row < 0 || rowIdOf(list, ListSide::Detail, row) == 0) {
            inform(QStringLiteral("Выбранную строку невозможно скопировать, она является вспомогательной."));
            return false;
        }
    }
    const qlonglong line = selectedIdOf(list, ListSide::Detail);
    if (line != 0) {
        l.rowId = static_cast<int>(line);
        // The copy keeps the dish of the output it is made from.
        if (output) {
            const std::optional<QVariant> card = core::valueOrReport(
                *list.database(), QStringLiteral("SELECT id_card_recipe FROM output WHERE id = ?"),
                QStringLiteral("id_card_recipe"), {l.rowId});
            if (!card)
                return false;
            l.editorParentId = intOf(*card);
        }
        OpenRowEditor(list, ListSide::Detail, l);
        return false;
    }
    if (rowCountOf(list, ListSide::Master) == 0) {
        if (askYesNo(QStringLiteral("Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после "
                                    "чего можно будет вводить рецептуры. Открыть справочник технологических карт?")))
            openPrerequisite(list, kind::TechCards);
    } else {
        warn(output ? QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести выход.")
                    : QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести рецептуру."));
    }
    return false;
}

bool recipeCopy(ListController &list, ListSide side, Launch &l)
{
    return dishLineCopy(list, side, l, false);
}

bool outputCopy(ListController &list, ListSide side, Launch &l)
{
    return dishLineCopy(list, side, l, true);
}

bool normLineCopy(ListController &list, ListSide, Launch &l)
{
    const std::optional<int> norm = normOfSelectedLine(list);
    if (!norm)
        return false;
    l.documentId = *norm;
    return true;
}

QHash<int, EditorLaunchRules> buildLaunchRules()
{
    const char *dishCategory = "SELECT id_type_meal FROM card_recipes WHERE id = ?";
    QHash<int, EditorLaunchRules> t;
    for (int document : {kind::Expense, kind::Receipts, kind::WriteOffs, kind::Orders})
        t.insert(document, {.window = EditorWindow::Document});
    t.insert(kind::DayMenus, {.window = EditorWindow::Document, .rowLaunch = dayMenuLaunch, .document = dayMenuDocument});
    t.insert(kind::Dishes, {.window = EditorWindow::CardEditor,
                            .editFirst = openSelectedCard,
                            .copyFirst = openSelectedCard,
                            .opensNestedEditor = true});
    t.insert(kind::TechCards, {.window = EditorWindow::CardEditor, .copyFirst = openSelectedCard});
    t.insert(kind::Products, {.window = EditorWindow::ProductEditor});
    t.insert(kind::Requirements, {.window = EditorWindow::Requirement, .editLaunch = requirementEdit});
    t.insert(kind::Recipes, {.copyFirst = recipeCopy,
                             .prepare = recipeLaunch,
                             .masterIsParent = true,
                             .before = BeforeFollow::Nothing,
                             .filterKey = FilterKey::Master,
                             .filterSql = dishCategory,
                             .filterField = "id_type_meal",
                             .reselectsMaster = true});
    t.insert(kind::Outputs, {.editable = outputEditable,
                             .copyFirst = outputCopy,
                             .prepare = outputLaunch,
                             .masterOfLine = dishStoodOn,
                             .before = BeforeFollow::Nothing,
                             .filterKey = FilterKey::Master,
                             .filterSql = dishCategory,
                             .filterField = "id_type_meal",
                             .reselectsMaster = true});
    t.insert(kind::Substitutes, {.masterIsParent = true, .before = BeforeFollow::RefillDetail});
    t.insert(kind::VitaminContents, {.editLaunch = vitaminContentEdit,
                                     .before = BeforeFollow::RefillDetail,
                                     .filterKey = FilterKey::Master,
                                     .filterSql = "SELECT id_product_group FROM products WHERE id = ?",
                                     .filterField = "id_product_group",
                                     .reselectsMaster = true});
    t.insert(kind::StockLots, {.prepare = lotLaunch,
                               .context = lotContext,
                               .saved = repostFromLot,
                               .masterOfLine = productOfLot,
                               .before = BeforeFollow::Nothing,
                               .filterKey = FilterKey::SavedRow,
                               .filterSql = "SELECT idss FROM storage WHERE id = ?",
                               .filterField = "idss",
                               .reselectsMaster = true,
                               .afterEditor = receiptSumOfLot});
    t.insert(kind::Norms, {.prepare = normLaunch,
                           .filterOfRowFirst = true,
                           .before = BeforeFollow::ReloadAndRefill,
                           .refillsAtEnd = true});
    t.insert(kind::PlannedDays, {.filterKey = FilterKey::FilterChoice,
                                 .filterSql = "SELECT id FROM type_menu WHERE id = ?",
                                 .filterField = "id"});
    t.insert(kind::DishVolume, {.filterKey = FilterKey::SavedRow,
                                .filterSql = "SELECT id_type_eating FROM sobblud WHERE idso = ?",
                                .filterField = "id_type_eating"});
    t.insert(kind::SeasonalLosses, {.filterKey = FilterKey::SavedRow,
                                    .filterSql = "SELECT id_product FROM sezon WHERE idsez = ?",
                                    .filterField = "id_product"});
    t.insert(kind::Units, {.editLaunch = unitEdit});
    t.insert(kind::Vitamins, {.editLaunch = vitaminEdit});
    t.insert(kind::NormLines, {.copyFirst = normLineCopy});
    return t;
}

const EditorLaunchRules &launchRules(int k)
{
    static const QHash<int, EditorLaunchRules> rules = buildLaunchRules();
    static const EditorLaunchRules plain;
    const auto it = rules.constFind(k);
    return it == rules.constEnd() ? plain : it.value();
}

// --- The launcher ---

// After a card editor: the category (group) it was given becomes the
// filter, the list reloads and the card (product) is selected again.
void reselectAfterCard(ListController &list, int categoryId, int rowId, bool fillDetail)
{
    chooseFilterId(list, categoryId);
    list.ref();
    if (selectOnlyId(list, ListSide::Master, rowId) && fillDetail)
        refillDetail(list);
}

// The filter value that follows the saved row, by kind: the group of the
// master row it belongs to (master), or of the row itself; 0 none.
int filterFollowing(dao::Database &db, const EditorLaunchRules &r, const Launch &l, int master, int savedRowId)
{
    int key = 0;
    switch (r.filterKey) {
    case FilterKey::None: return 0;
    case FilterKey::Master: key = master; break;
    case FilterKey::SavedRow: key = savedRowId; break;
    case FilterKey::FilterChoice: key = l.editorParentId2; break;
    }
    return intOf(core::LookupValue(db, QString::fromUtf8(r.filterSql), QString::fromUtf8(r.filterField), {key}));
}

// What an editor handed back to the launcher.
struct Handed {
    bool confirmed = false;
    int rowId = 0;       // the saved row
    int filterId = -1;   // the filter entry the saved row is filed under (a norm's consumer type); -1 none
    int masterId = -1;   // the master row of a saved detail row (the dish of a recipe line ...); -1 none
};

// After the editor: the list stands on the row the editor saved, under the
// filter entry and master row the editor handed back (a row moved to another
// consumer type, dish or product is followed there), else the launcher's own.
void afterRowEditor(ListController &list, ListSide side, const Launch &l, const Handed &h)
{
    dao::Database &db = *list.database();
    const EditorLaunchRules &r = launchRules(list.kind());
    const int saved = h.rowId;
    if (h.confirmed) {
        if (r.filterOfRowFirst)
            chooseFilterId(list, h.filterId >= 0 ? h.filterId : l.editorParentId2);
        if (r.saved)
            r.saved(db, saved);
        // The master row of the saved detail row: the one the editor handed
        // back; else the launcher's (the lot's own product for a lot, the dish
        // stood on for an output).
        int master = h.masterId > 0 ? h.masterId : l.editorCardId;
        if (h.masterId <= 0 && r.masterOfLine)
            master = r.masterOfLine(list, l, saved);
        switch (r.before) {
        case BeforeFollow::Reload: list.ref(); break;
        case BeforeFollow::Nothing: break;
        case BeforeFollow::RefillDetail: refillDetail(list); break;
        case BeforeFollow::ReloadAndRefill:
            list.ref();
            refillDetail(list);
            break;
        }
        const int v = filterFollowing(db, r, l, master, saved);
        if (!list.filterEntries().isEmpty() && v >= 1 && filterId(list) != v)
            chooseFilterId(list, v);
        if (r.reselectsMaster) {
            list.ref();
            if (selectOnlyId(list, ListSide::Master, master))
                refillDetail(list);
            selectOnlyId(list, ListSide::Detail, saved);
            emit list.focusRequested(lists::FocusTarget::DetailList);
        } else {
            selectOnlyId(list, side, saved);
        }
    } else {
        emit list.focusRequested(side == ListSide::Detail ? lists::FocusTarget::DetailList
                                                          : lists::FocusTarget::MasterList);
    }
    if (r.refillsAtEnd)
        refillDetail(list);
    if (r.afterEditor)
        r.afterEditor(db, saved);
}

// A new technological card the row editor saved: its outputs list, the
// reminder of its ingredients, then its recipes list, each standing on the
// card in its category.
void openListsOfNewCard(int cardId, int categoryId)
{
    if (!openers().window)
        return;
    core::WindowRequest request;
    request.kind = kind::Outputs;
    request.positionAt = core::ListPosition{cardId, categoryId};
    openers().window(request);
    inform(QStringLiteral("Для корректной работы программы необходимо добавить ингредиенты в справочник "
                          "\"Рецептуры\"."));
    request.kind = kind::Recipes;
    openers().window(request);
}

editor::EditorContext rowEditorContext(const ListController &list, const Launch &l, int parentRowId)
{
    editor::EditorContext c = editor::EditorContext::forKind(list.kind(), l.rowId, l.copy);
    c.parentRowId = parentRowId;
    c.currentDocumentId = l.documentId;
    c.editorParentId = l.editorParentId;
    c.editorParentId2 = l.editorParentId2;
    c.editorCardId = l.editorCardId;
    c.selectedLineText = l.selectedLineText;
    c.periodEndDate = l.periodEndDate;
    c.vitaminEditLimited = l.vitaminEditLimited;
    c.typeMenuCreatedFromDialog = l.typeMenuCreatedFromDialog;
    if (const auto more = launchRules(list.kind()).context)
        more(list, c);
    return c;
}

}  // namespace

void OpenRowEditor(ListController &list, ListSide side, Launch l)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    const int k = list.kind();
    const EditorLaunchRules &rules = launchRules(k);
    // The dishes' double click opens a card or a product as it is: the
    // launch says so (a copy would otherwise edit its source).
    const int nested = rules.opensNestedEditor ? l.nestedEditor : 0;
    if (openers().requireReferences && !openers().requireReferences(k))
        return;
    if (rules.masterIsParent) {
        l.editorParentId = static_cast<int>(selectedIdOf(list, ListSide::Master));
        l.editorCardId = l.editorParentId;
    }
    const bool filterShown = list.filterComboVisible();
    if (filterShown && list.filterChoice())
        l.editorParentId2 = filterId(list);
    int parentRowId = filterShown ? filterId(list) : 0;

    core::EditingContext context;
    if (nested == kind::CardEditor) {
        context.cardId = l.rowId;
        context.groupId = filterId(list);
        context.copy = false;
        const core::SavedRow saved = openWindowOfKind(kind::CardEditor, context);
        // The list shows the card's new composition and cost at once, on the
        // card the editor ended on.
        reselectAfterCard(list, saved.groupId, saved.id, true);
        return;
    }
    if (nested == kind::ProductEditor) {
        const qlonglong dish = selectedIdOf(list, ListSide::Master);
        context.productId = l.rowId;
        context.copy = false;
        openWindowOfKind(kind::ProductEditor, context);
        // A product of the composition changed: the dishes' costs follow.
        list.ref();
        if (selectOnlyId(list, ListSide::Master, dish))
            refillDetail(list);
        return;
    }
    switch (rules.window) {
    case EditorWindow::CardEditor: {
        context.cardId = l.rowId;
        context.groupId = filterId(list);
        context.copy = l.copy;
        const core::SavedRow saved = openWindowOfKind(kind::CardEditor, context);
        // The editor hands back the card it ended on (a new card or a copy
        // has its new id by then) and its category.
        reselectAfterCard(list, saved.groupId, saved.id, true);
        return;
    }
    case EditorWindow::ProductEditor: {
        context.productId = l.rowId;
        context.groupId = filterId(list);
        context.copy = l.copy;
        const core::SavedRow saved = openWindowOfKind(kind::ProductEditor, context);
        // The product card hands back the product it saved and its group.
        reselectAfterCard(list, saved.groupId, saved.id, false);
        return;
    }
    case EditorWindow::Requirement:
        warehouse::OfferExpiredWriteOff(*db);
        warehouse::OpenDayMenuRequirement(*db, l.dayMenuId, l.rowId);
        return;
    default:
        break;
    }
    Handed handed;
    handed.rowId = l.rowId;
    editor::EditorResult edited;
    if (rules.window == EditorWindow::Document) {
        core::DocumentRequest r;
        r.kind = k;
        r.rowId = l.rowId;
        r.documentId = l.rowId;
        r.copy = l.copy;
        r.copySourceId = l.copy ? l.rowId : 0;
        if (rules.document)
            rules.document(l, r);
        if (openers().documentWindow) {
            const core::DocumentResult result = openers().documentWindow(r);
            handed.confirmed = result.confirmed;
            handed.rowId = result.rowId;
        }
    } else {
        EditorOpening opening;
        opening.parentRowId = parentRowId;
        if (rules.prepare && !rules.prepare(list, l, opening))
            return;
        editor::EditorContext c = rowEditorContext(list, l, opening.parentRowId);
        c.selectedRowCaption = opening.selectedRowCaption;
        if (openers().rowEditor) {
            edited = openers().rowEditor(c);
            handed.confirmed = edited.saved;
            handed.rowId = edited.rowId;
            handed.filterId = edited.editorParentId2;
            handed.masterId = edited.cardId;
        }
    }
    afterRowEditor(list, side, l, handed);
    if (handed.confirmed && !edited.statusText.isEmpty())
        list.showStatus(edited.statusText);
    if (handed.confirmed && edited.newCardId > 0)
        openListsOfNewCard(edited.newCardId, edited.newCardCategoryId);
}

std::optional<int> normOfSelectedLine(ListController &list)
{
    const qlonglong line = selectedIdOf(list, ListSide::Master);
    int norm = 0;
    if (line > 0) {
        const std::optional<QVariant> stored = core::valueOrReport(
            *list.database(), QStringLiteral("SELECT id_norms FROM norms_point WHERE IDNP = ?"),
            QStringLiteral("id_norms"), {line});
        if (!stored)
            return std::nullopt;
        norm = intOf(*stored);
    }
    if (norm <= 0) {
        warn(QStringLiteral("Сначала выберите строку нормы, для которой необходимо ввести норму на прием пищи."));
        return std::nullopt;
    }
    return norm;
}

void EditSelectedRow(ListController &list, ListSide side)
{
    if (!list.database())
        return;
    const EditorLaunchRules &rules = launchRules(list.kind());
    Launch l;
    if (rules.editFirst && !rules.editFirst(list, side, l))
        return;
    const int row = selectedRowOf(list, side);
    if (rules.editable && !rules.editable(list, side, row))
        return;
    if (rowCountOf(list, side) == 0 || row < 0)
        return;
    l.rowId = static_cast<int>(rowIdOf(list, side, row));
    if (rules.editLaunch && !rules.editLaunch(list, side, row, l))
        return;
    if (l.rowId > 0) {
        if (rules.rowLaunch && !rules.rowLaunch(list, l))
            return;
        l.copy = false;
        OpenRowEditor(list, side, l);
    }
}

void CopySelectedRow(ListController &list, ListSide side)
{
    if (!list.database())
        return;
    const EditorLaunchRules &rules = launchRules(list.kind());
    Launch l;
    l.copy = true;
    if (rules.copyFirst && !rules.copyFirst(list, side, l))
        return;
    if (rowCountOf(list, side) > 0)
        l.rowId = static_cast<int>(selectedIdOf(list, side));
    if (l.rowId < 1)
        return;
    if (rules.rowLaunch && !rules.rowLaunch(list, l))
        return;
    OpenRowEditor(list, side, l);
}

}  // namespace listcommands
