#include "lists/listdetailfill.h"

#include "core/appstate.h"
#include "core/options.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/widgets/listview.h"
#include "costing/costingoptions.h"
#include "lists/dishcomposition.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QMetaObject>
#include <QtGui/QColor>

namespace lists {

namespace kind = core::kind;

namespace {

const QString kNormGroupLine = QStringLiteral("Норма по группе продуктов, г");

QColor colourOf(LineColour c)
{
    switch (c) {
    case LineColour::Red: return QColor(255, 0, 0);
    case LineColour::Caption: return QColor(0x00, 0x54, 0xE3);  // the caption colour of active windows
    case LineColour::Grey: return QColor(105, 105, 105);        // the dark shadow colour of 3D objects
    case LineColour::Text: break;
    }
    return QColor();
}

core::SortKind sortKindOf(const QList<ColumnSpec> &cols, int index)
{
    const int k = (index >= 0 && index < cols.size()) ? cols.at(index).sortKind : 0;
    return (k >= 0 && k <= 3) ? static_cast<core::SortKind>(k) : core::SortKind::Text;
}

// The vitamin columns of the dishes layout ("$" + short name) with the ids
// of their vitamins.
QList<VitaminColumn> vitaminColumnsOf(dao::Database &db, const ListLayout &layout)
{
    QList<VitaminColumn> out;
    for (const ColumnSpec &c : layout.detail) {
        if (!c.field.startsWith(QLatin1Char('$')))
            continue;
        const QString shortName = c.field.mid(1);
        const QVariant id = db.scalar(QStringLiteral("SELECT id FROM vitamin WHERE shname = ? COLLATE NOCASE "
                                                     "ORDER BY (CASE WHEN ispCard <> 0 THEN 0 ELSE 1 END), id LIMIT 1"),
                                      {shortName});
        out.append({id.toInt(), shortName});
    }
    return out;
}

// The window of the list, when it is shown in one, closes after the current
// call has returned: never under the code that is still running in it.
void closeWindowLater(ListController &list)
{
    QObject *window = list.parent();
    if (!window || !window->isWidgetType())
        return;
    QObject *target = window;
    if (QObject *frame = window->parent(); frame && frame->inherits("QMdiSubWindow"))
        target = frame;
    QMetaObject::invokeMethod(target, "close", Qt::QueuedConnection);
}

}  // namespace

void showDetailLines(core::ListViewModel &model, const QList<DetailLine> &lines)
{
    model.clear();
    const int columns = model.columnCount();
    for (const DetailLine &l : lines) {
        QStringList cells = l.cells;
        while (cells.size() < columns)
            cells.append(QString());
        const qlonglong id = columns > 0 ? cells.at(columns - 1).trimmed().toLongLong() : 0;
        const int row = model.addRow(cells, id, static_cast<int>(l.kind));
        if (l.bold)
            model.setRowBold(row, true);
        const QColor c = colourOf(l.colour);
        if (c.isValid())
            model.setRowColor(row, c);
    }
}

DetailLineKind detailLineKind(const core::ListViewModel &model, int row)
{
    const QVariant tag = model.rowTag(row);
    return tag.isValid() ? static_cast<DetailLineKind>(tag.toInt()) : DetailLineKind::Plain;
}

void markMasterRows(ListController &list, qlonglong id)
{
    core::ListViewModel &m = *list.masterModel();
    for (int r = 0; r < m.rowCount(); ++r) {
        if (list.kind() == kind::Norms && m.columnCount() > 0 && m.text(r, 0) == kNormGroupLine)
            continue;
        const bool marked = id > 0 && list.masterRowId(r) == id;
        m.setRowColor(r, marked ? QColor(255, 0, 0) : QColor());
        m.setRowBold(r, marked);
    }
}

void fillDetailList(ListController &list, int masterRow)
{
    const int kind = list.kind();
    if (kind == kind::TechCards)
        return;
    core::ListViewModel &detail = *list.detailModel();
    detail.clear();
    dao::Database *db = list.database();
    if (!db || list.masterModel()->rowCount() == 0)
        return;

    try {
        if (kind == kind::Dishes) {
            // The dish of the row handed in, the one just made current (a
            // click makes the row current before the view selects it); the
            // selected one when none is handed in.
            const int row = masterRow >= 0 && masterRow < list.masterModel()->rowCount() ? masterRow
                                                                                          : list.currentMasterRow();
            const qlonglong dish = row >= 0 ? list.masterRowId(row) : 0;
            if (dish == 0)
                return;
            DishCompositionOptions options;
            options.today = costing::today();
            options.roundingDigits = core::options().roundingDigits;
            options.vitamins = vitaminColumnsOf(*db, list.layout());
            showDetailLines(detail, dishComposition(*db, static_cast<int>(dish), options));
            markMasterRows(list, list.masterRowId(masterRow));
            return;
        }

        const qlonglong id = list.masterRowId(masterRow);
        if (kind != kind::Norms && id == 0)
            return;
        if (kind == kind::Recipes || kind == kind::Outputs || kind == kind::Norms
            || kind == kind::VitaminContents || kind == kind::Substitutes)
            markMasterRows(list, id);
        if (id == 0)
            return;

        QList<DetailLine> lines;
        switch (kind) {
        case kind::Recipes: {
            const std::optional<int> products = core::countOrReport(*db, QStringLiteral("SELECT id FROM products"));
            if (!products)
                return;
            if (*products == 0) {
                prompts::information(QStringLiteral("Сначала заполните справочник продуктов."));
                closeWindowLater(list);
                return;
            }
            lines = recipeDetailLines(*db, static_cast<int>(id));
            break;
        }
        case kind::Outputs:
            lines = outputDetailLines(*db, static_cast<int>(id));
            break;
        case kind::VitaminContents:
            lines = vitaminDetailLines(*db, static_cast<int>(id));
            break;
        case kind::Substitutes:
            lines = replacementDetailLines(*db, static_cast<int>(id));
            break;
        case kind::StockLots: {
            const std::optional<int> storage = list.filterChoice();
            if (!storage)
                break;
            const core::ListViewModel &master = *list.masterModel();
            const int unitColumn = master.columnCount() - 2;
            const int unit = unitColumn >= 0 ? master.text(masterRow, unitColumn).trimmed().toInt() : 0;
            lines = stockLotDetailLines(*db, *storage, list.periodStart(), static_cast<int>(id), unit);
            break;
        }
        default:
            // Kind 8: the split of a norm over the meals has no columns of its own.
            break;
        }
        showDetailLines(detail, lines);
    } catch (const dao::Error &) {
        // A detail that cannot be read leaves the detail list empty.
        detail.clear();
    }

    if (kind == kind::Norms || kind == kind::VitaminContents || kind == kind::Substitutes || kind == kind::StockLots) {
        const int column = list.detailSortColumn();
        if (column >= 2 && column - 2 < detail.columnCount())
            detail.sortRows(column - 2, list.detailSortDescending(), sortKindOf(list.layout().detail, column - 2));
        emit list.focusRequested(FocusTarget::MasterList);
    }
}

}  // namespace lists
