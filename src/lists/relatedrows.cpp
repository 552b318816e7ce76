/*
 * Decides what a selected detail line refers to and opens it or moves the list to it.
 * `UpdateIngredientOpenMode` classifies the line, stores the mode in the list's memory and adjusts
 * the commands; `OpenIngredient` and `GoToIngredient` later act on that stored mode, so it has to
 * be refreshed whenever the selection changes. The id itself is not stored but read from the
 * current detail row at the moment of opening.
 */
#include "lists/relatedrows.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "lists/listdetailfill.h"
#include "platform/dao/dao.h"

#include <QtGui/QAction>

#include <cmath>

namespace lists {

namespace kind = core::kind;

namespace {

// Shared by the classification and by `GoToIngredient`, so both agree on which lines count as
// dishes; a new dish kind belongs here.
bool isDishLine(DetailLineKind k)
{
    return k == DetailLineKind::NestedDish || k == DetailLineKind::VariantDish || k == DetailLineKind::NestedInnerDish;
}

// keyFind, its separator and the main window's menu item follow the mode.
void applyOpenMode(ListController &list, int mode)
{
    const bool opens = mode != OpenNothing;
    // A list whose parent is not a `frmSprav` has no buttons to adapt, but the menu commands below
    // are still updated.
    if (auto *window = qobject_cast<frmSprav *>(list.parent())) {
        if (QAction *find = window->buttonAction(QStringLiteral("keyFind"))) {
            find->setEnabled(opens);
            // For `OpenNothing` the tooltip keeps its previous text, as the button is disabled
            // then.
            if (mode == OpenDish)
                find->setToolTip(QStringLiteral("Открыть блюдо"));
            else if (mode == OpenProduct)
                find->setToolTip(QStringLiteral("Открыть продукт"));
        }
        if (QAction *sep = window->buttonAction(QStringLiteral("keySepF")))
            sep->setEnabled(opens);
    }
    core::setCommandVisible(QStringLiteral("mnuDS0"), opens);
    core::setCommandVisible(QStringLiteral("mnuDS00"), true);
}

}  // namespace

int IngredientOpenMode(const ListController &list)
{
    return list.memory().ingredientOpenMode;
}

int classifyDetailLine(int windowKind, DetailLineKind line)
{
    if (isDishLine(line))
        return OpenDish;
    switch (line) {
    case DetailLineKind::Product:
    case DetailLineKind::Variant:
    case DetailLineKind::NestedProduct:
        return OpenProduct;
    case DetailLineKind::Plain:
        // A plain line has no fixed meaning of its own; the policy of the window kind says whether
        // it names a product.
        return listKindPolicy(windowKind).plainLineIsProduct ? OpenProduct : OpenNothing;
    default:
        return OpenNothing;  // headers, outputs, comments
    }
}

int ingredientIdOfLine(const ListController &list, int detailRow)
{
    const core::ListViewModel &m = *list.detailModel();
    if (detailRow < 0 || detailRow >= m.rowCount())
        return 0;
    // The id column is counted from the right edge: with 10 columns and `ingredientIdFromEnd` 3 it
    // is column 7. A model with too few columns gives a negative index and therefore id 0.
    const int column = m.columnCount() - list.policy().ingredientIdFromEnd;
    if (column < 0)
        return 0;
    double v = 0;
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. Text that is not a number gives 0, which the callers treat as "no id".
    if (!dao::parseNumber(m.text(detailRow, column), &v) || std::fabs(v) > 2147483647.0)
        return 0;
    return static_cast<int>(std::nearbyint(v));
}

void UpdateIngredientOpenMode(ListController &list)
{
    if (!list.policy().linesNameIngredients)
        return;
    const int row = list.currentDetailRow();
    // A reference, so the assignment below is what stores the mode for the next opening command.
    int &mode = list.memory().ingredientOpenMode;
    mode = row < 0 ? OpenDish : classifyDetailLine(list.kind(), detailLineKind(*list.detailModel(), row));
    applyOpenMode(list, mode);
}

void OpenIngredient(ListController &list)
{
    const int mode = IngredientOpenMode(list);
    const int id = ingredientIdOfLine(list, list.currentDetailRow());
    // The editor opens with the line's card or product in its request.
    core::WindowRequest request;
    if (mode == OpenDish) {
        request.kind = kind::CardEditor;
        request.context.cardId = id;
    } else if (mode == OpenProduct) {
        request.kind = kind::ProductEditor;
        request.context.productId = id;
    }
    // With no line selected the mode is `OpenDish` but the id is 0, so the id test is what stops
    // an empty editor request.
    if (request.kind != 0 && id > 0) {
        // The dish is remembered by id, not by row, because the reload below may put it at another
        // row.
        const qlonglong dish = list.masterRowId(list.currentMasterRow());
        core::OpenWindow(std::move(request));
        // A nested card or a product of the composition may have changed the
        // dish's cost and composition: the list is read again and stays on
        // the dish.
        list.ref();
        for (int r = 0; r < list.masterModel()->rowCount(); ++r)
            if (list.masterRowId(r) == dish) {
                list.selectMasterRow(r);
                break;
            }
        // Runs whether or not the dish was found again, so the detail lines match whichever row is
        // current now.
        list.run(core::CommandId::FillDetailList, {list.currentMasterRow()});
    }
}

void GoToIngredient(ListController &list)
{
    if (!list.policy().linesNameIngredients)
        return;
    const int mode = IngredientOpenMode(list);
    if (mode == OpenNothing)
        return;
    if (mode == OpenProduct) {
        ShowIngredientProduct(list);
        return;
    }
    const int row = list.currentDetailRow();
    // The line is classified afresh because the stored mode can be `OpenDish` with no line
    // selected; only a real dish line may move the list.
    if (row < 0 || !isDishLine(detailLineKind(*list.detailModel(), row)))
        return;
    const int dish = ingredientIdOfLine(list, row);
    if (dish < 1 || !list.database())
        return;
    // The list is positioned by dish and category together, so the dish's category is looked up
    // first.
    const int category = core::LookupValue(*list.database(), QStringLiteral("select id_type_meal from card_recipes where id = ?"),
                                           QStringLiteral("id_type_meal"), dao::Params{dish})
                             .toInt();
    list.positionAt(dish, category);
}

void ShowIngredientProduct(ListController &list)
{
    if (!list.policy().linesNameIngredients)
        return;
    const int product = ingredientIdOfLine(list, list.currentDetailRow());
    if (product < 1 || !list.database())
        return;
    // The group goes into the request with the product, so the products window can be positioned
    // on both.
    const int group = core::LookupValue(*list.database(), QStringLiteral("select id_product_group from products where id = ?"),
                                        QStringLiteral("id_product_group"), dao::Params{product})
                          .toInt();
    core::WindowRequest request;
    request.kind = kind::Products;
    request.positionAt = core::ListPosition{product, group};
    core::OpenWindow(std::move(request));
}

}  // namespace lists
