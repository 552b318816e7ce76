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

bool isDocumentKind(int k)
{
    return k == kind::DayMenus || k == kind::Expense || k == kind::Receipts || k == kind::WriteOffs
        || k == kind::Orders;
}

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
int filterFollowing(dao::Database &db, int k, const Launch &l, int master, int savedRowId)
{
    QString sql;
    QString field;
    int key = 0;
    switch (k) {
    case kind::Recipes:
    case kind::Outputs:
        sql = QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?");
        field = QStringLiteral("id_type_meal");
        key = master;
        break;
    case kind::VitaminContents:
        sql = QStringLiteral("SELECT id_product_group FROM products WHERE id = ?");
        field = QStringLiteral("id_product_group");
        key = master;
        break;
    case kind::StockLots:
        sql = QStringLiteral("SELECT idss FROM storage WHERE id = ?");
        field = QStringLiteral("idss");
        key = savedRowId;
        break;
    case kind::PlannedDays:
        sql = QStringLiteral("SELECT id FROM type_menu WHERE id = ?");
        field = QStringLiteral("id");
        key = l.editorParentId2;
        break;
    case kind::DishVolume:
        sql = QStringLiteral("SELECT id_type_eating FROM sobblud WHERE idso = ?");
        field = QStringLiteral("id_type_eating");
        key = savedRowId;
        break;
    case kind::SeasonalLosses:
        sql = QStringLiteral("SELECT id_product FROM sezon WHERE idsez = ?");
        field = QStringLiteral("id_product");
        key = savedRowId;
        break;
    default:
        return 0;
    }
    return intOf(core::LookupValue(db, sql, field, {key}));
}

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
    const int k = list.kind();
    const bool confirmed = h.confirmed;
    const int saved = h.rowId;
    if (confirmed) {
        if (k == kind::Norms)
            chooseFilterId(list, h.filterId >= 0 ? h.filterId : l.editorParentId2);
        if (k == kind::StockLots) {
            const std::optional<QDate> from = repostDateOfLot(db, saved);
            if (from && from->isValid() && warehouse::requirementHooks().recalcBatches)
                warehouse::requirementHooks().recalcBatches(db, *from, 0);
        }
        // The master row of the saved detail row: the one the editor handed
        // back; else the launcher's (the lot's own product for a lot, the dish
        // stood on for an output).
        int master = h.masterId > 0 ? h.masterId : l.editorCardId;
        if (h.masterId <= 0 && k == kind::StockLots && l.editorCardId == 0)
            master = intOf(core::LookupValue(db, QStringLiteral("SELECT id_product FROM storage WHERE id = ?"),
                                             QStringLiteral("id_product"), {saved}));
        if (h.masterId <= 0 && k == kind::Outputs)
            master = static_cast<int>(selectedIdOf(list, ListSide::Master));
        const bool reselectMasterFirst =
            k == kind::Recipes || k == kind::VitaminContents || k == kind::StockLots || k == kind::Outputs;
        if (k == kind::VitaminContents || k == kind::Substitutes) {
            refillDetail(list);
        } else if (k == kind::Norms) {
            list.ref();
            refillDetail(list);
        } else if (!reselectMasterFirst) {
            list.ref();
        }
        const int v = filterFollowing(db, k, l, master, saved);
        if (!list.filterEntries().isEmpty() && v >= 1 && filterId(list) != v)
            chooseFilterId(list, v);
        if (reselectMasterFirst) {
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
    if (k == kind::Norms)
        refillDetail(list);
    if (k == kind::StockLots && saved != 0) {
        // The lot's receipt sums it up again; a failed read is told, not skipped silently.
        const std::optional<QVariant> receipt = core::valueOrReport(
            db, QStringLiteral("SELECT id_receipt FROM storage WHERE id = ? AND ifnull(status, 0) = 0"),
            QStringLiteral("id_receipt"), {saved});
        const int receiptId = receipt ? intOf(*receipt) : 0;
        if (receiptId > 0 && warehouse::requirementHooks().updateDocumentSum)
            warehouse::requirementHooks().updateDocumentSum(db, kind::Receipts, receiptId);
    }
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
    c.editorFromDocument = list.kind() == kind::StockLots;
    if (list.kind() == kind::StockLots)
        c.storageId = filterId(list);  // the storage chosen in the list, preselected for a new lot
    return c;
}

}  // namespace

void OpenRowEditor(ListController &list, ListSide side, Launch l)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    const int k = list.kind();
    // The dishes' double click opens a card or a product as it is: the
    // launch says so (a copy would otherwise edit its source).
    const int nested = k == kind::Dishes ? l.nestedEditor : 0;
    if (openers().requireReferences && !openers().requireReferences(k))
        return;
    if (k == kind::StockLots && l.rowId == 0)
        l.documentId = 0;
    if (k == kind::Recipes || k == kind::Substitutes) {
        l.editorParentId = static_cast<int>(selectedIdOf(list, ListSide::Master));
        l.editorCardId = l.editorParentId;
    }
    const bool filterShown = list.filterComboVisible();
    if (filterShown && list.filterChoice())
        l.editorParentId2 = filterId(list);
    QString normGroup;
    if (k == kind::Norms) {
        const std::optional<QVariant> group = core::valueOrReport(
            *db, QStringLiteral("SELECT gname FROM norms WHERE id = ?"), QStringLiteral("gname"), {l.rowId});
        if (!group)
            return;
        normGroup = group->toString();
    }
    int parentRowId = filterShown ? filterId(list) : 0;
    if (k == kind::TechCards)
        l.editorParentId2 = list.filterIndex();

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
    if (k == kind::Dishes || k == kind::TechCards) {
        context.cardId = l.rowId;
        context.groupId = filterId(list);
        context.copy = l.copy;
        const core::SavedRow saved = openWindowOfKind(kind::CardEditor, context);
        // The editor hands back the card it ended on (a new card or a copy
        // has its new id by then) and its category.
        reselectAfterCard(list, saved.groupId, saved.id, true);
        return;
    }
    if (k == kind::Products) {
        context.productId = l.rowId;
        context.groupId = filterId(list);
        context.copy = l.copy;
        const core::SavedRow saved = openWindowOfKind(kind::ProductEditor, context);
        // The product card hands back the product it saved and its group.
        reselectAfterCard(list, saved.groupId, saved.id, false);
        return;
    }
    if (k == kind::Requirements) {
        warehouse::OfferExpiredWriteOff(*db);
        warehouse::OpenDayMenuRequirement(*db, l.dayMenuId, l.rowId);
        return;
    }
    Handed handed;
    handed.rowId = l.rowId;
    editor::EditorResult edited;
    if (isDocumentKind(k)) {
        core::DocumentRequest r;
        r.kind = k;
        r.rowId = l.rowId;
        r.documentId = l.rowId;
        r.copy = l.copy;
        r.copySourceId = l.copy ? l.rowId : 0;
        if (k == kind::DayMenus) {
            r.typeMenuId = l.typeMenuId;
            r.dayMenuTitle = l.dayMenuTitle;
            r.menuGrouping = l.menuGrouping;
        }
        if (openers().documentWindow) {
            const core::DocumentResult result = openers().documentWindow(r);
            handed.confirmed = result.confirmed;
            handed.rowId = result.rowId;
        }
    } else {
        if (k == kind::Recipes && l.copy)
            l.rowId = static_cast<int>(selectedIdOf(list, ListSide::Detail));
        if (k == kind::Outputs) {
            l.editorParentId2 = l.editorParentId;
            parentRowId = l.editorParentId;
        }
        editor::EditorContext c = rowEditorContext(list, l, parentRowId);
        c.selectedRowCaption = normGroup;
        if (openers().rowEditor) {
            edited = openers().rowEditor(c);
            handed.confirmed = edited.saved;
            handed.rowId = edited.rowId;
            handed.filterId = edited.editorParentId2;
            handed.masterId = edited.cardId;
        }
    }
    afterRowEditor(list, side, l, handed);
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
    dao::Database *db = list.database();
    if (!db)
        return;
    const int k = list.kind();
    Launch l;
    if (k == kind::Dishes) {
        l.rowId = static_cast<int>(selectedIdOf(list, side));
        OpenRowEditor(list, side, l);
        return;
    }
    const int row = selectedRowOf(list, side);
    if (k == kind::Outputs && (row < 0 || rowIdOf(list, side, row) == 0)) {
        inform(QStringLiteral("Выбранную строку невозможно отредактировать, она является вспомогательной."));
        return;
    }
    if (rowCountOf(list, side) == 0 || row < 0)
        return;
    l.rowId = static_cast<int>(rowIdOf(list, side, row));
    const QString name = cellText(list, side, row, 1);
    if (k == kind::Units && (l.rowId == 1 || l.rowId == 2)) {
        warn(QStringLiteral("Невозможно редактировать базовую единицу измерения \"") + name + QStringLiteral("\"!"));
        return;
    }
    if (k == kind::Vitamins && l.rowId >= 1 && l.rowId <= 6) {
        warn(QStringLiteral("У базового витамина/минерала \"") + name +
             QStringLiteral("\" возможно отредактировать только поле \"Участвует в расчетах\"!"));
        l.vitaminEditLimited = true;
    }
    if (k == kind::Requirements) {
        const std::optional<QVariant> dayMenu = core::valueOrReport(
            *db, QStringLiteral("SELECT id_day_menu FROM menutm WHERE idm = ?"), QStringLiteral("id_day_menu"), {l.rowId});
        if (!dayMenu)
            return;
        l.dayMenuId = intOf(*dayMenu);
    }
    if (k == kind::VitaminContents)
        l.editorCardId = static_cast<int>(selectedIdOf(list, ListSide::Master));
    if (l.rowId > 0) {
        if (k == kind::DayMenus) {
            const std::optional<int> typeMenu = typeMenuOfDayMenu(*db, l.rowId);
            if (!typeMenu)
                return;
            l.typeMenuId = *typeMenu;
        }
        l.copy = false;
        OpenRowEditor(list, side, l);
    }
}

void CopySelectedRow(ListController &list, ListSide side)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    const int k = list.kind();
    Launch l;
    l.copy = true;
    if (k == kind::Dishes || k == kind::TechCards) {
        l.rowId = static_cast<int>(selectedIdOf(list, side));
        OpenRowEditor(list, side, l);
        return;
    }
    if (k == kind::Outputs) {
        const int row = selectedRowOf(list, ListSide::Detail);
        if (row < 0 || rowIdOf(list, ListSide::Detail, row) == 0) {
            inform(QStringLiteral("Выбранную строку невозможно скопировать, она является вспомогательной."));
            return;
        }
    }
    if (k == kind::Recipes || k == kind::Outputs) {
        const qlonglong line = selectedIdOf(list, ListSide::Detail);
        if (line != 0) {
            l.rowId = static_cast<int>(line);
            // The copy keeps the dish of the output it is made from.
            if (k == kind::Outputs) {
                const std::optional<QVariant> card = core::valueOrReport(
                    *db, QStringLiteral("SELECT id_card_recipe FROM output WHERE id = ?"),
                    QStringLiteral("id_card_recipe"), {l.rowId});
                if (!card)
                    return;
                l.editorParentId = intOf(*card);
            }
            OpenRowEditor(list, ListSide::Detail, l);
            return;
        }
        if (rowCountOf(list, ListSide::Master) == 0) {
            if (askYesNo(QStringLiteral("Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после "
                                        "чего можно будет вводить рецептуры. Открыть справочник технологических карт?")))
                openPrerequisite(list, kind::TechCards);
        } else {
            warn(k == kind::Recipes ? QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести рецептуру.")
                                    : QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести выход."));
        }
        return;
    }
    if (k == kind::NormLines) {
        const std::optional<int> norm = normOfSelectedLine(list);
        if (!norm)
            return;
        l.documentId = *norm;
    }
    if (rowCountOf(list, side) > 0)
        l.rowId = static_cast<int>(selectedIdOf(list, side));
    if (l.rowId < 1)
        return;
    if (k == kind::DayMenus) {
        const std::optional<int> typeMenu = typeMenuOfDayMenu(*db, l.rowId);
        if (!typeMenu)
            return;
        l.typeMenuId = *typeMenu;
    }
    OpenRowEditor(list, side, l);
}

}  // namespace listcommands
