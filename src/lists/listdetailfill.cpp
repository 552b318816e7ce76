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

// The lines a builder reads for the id of a master row, the row marked;
// none for a row without an id.
std::optional<QList<DetailLine>> markedRowLines(ListController &list, dao::Database &db, int masterRow,
                                                QList<DetailLine> (*lines)(dao::Database &, int))
{
    const qlonglong id = list.masterRowId(masterRow);
    if (id == 0)
        return std::nullopt;
    markMasterRows(list, id);
    return lines(db, static_cast<int>(id));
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
        if (list.policy().normGroups && m.columnCount() > 0 && m.text(r, 0) == kNormGroupLine)
            continue;
        const bool marked = id > 0 && list.masterRowId(r) == id;
        m.setRowColor(r, marked ? QColor(255, 0, 0) : QColor());
        m.setRowBold(r, marked);
    }
}

std::optional<QList<DetailLine>> dishDetail(ListController &list, dao::Database &db, int masterRow)
{
    // The dish of the row handed in, the one just made current (a click
    // makes the row current before the view selects it); the selected one
    // when none is handed in.
    const int row = masterRow >= 0 && masterRow < list.masterModel()->rowCount() ? masterRow : list.currentMasterRow();
    const qlonglong dish = row >= 0 ? list.masterRowId(row) : 0;
    if (dish == 0)
        return std::nullopt;
    DishCompositionOptions options;
    options.today = costing::today();
    options.roundingDigits = core::options().roundingDigits;
    options.vitamins = vitaminColumnsOf(db, list.layout());
    QList<DetailLine> lines = dishComposition(db, static_cast<int>(dish), options);
    markMasterRows(list, list.masterRowId(masterRow));
    return lines;
}

std::optional<QList<DetailLine>> recipeDetail(ListController &list, dao::Database &db, int masterRow)
{
    const qlonglong id = list.masterRowId(masterRow);
    if (id == 0)
        return std::nullopt;
    markMasterRows(list, id);
    const std::optional<int> products = core::countOrReport(db, QStringLiteral("SELECT id FROM products"));
    if (!products)
        return std::nullopt;
    if (*products == 0) {
        prompts::information(QStringLiteral("Сначала заполните справочник продуктов."));
        closeWindowLater(list);
        return std::nullopt;
    }
    return recipeDetailLines(db, static_cast<int>(id));
}

std::optional<QList<DetailLine>> outputDetail(ListController &list, dao::Database &db, int masterRow)
{
    return markedRowLines(list, db, masterRow, outputDetailLines);
}

std::optional<QList<DetailLine>> normDetail(ListController &list, dao::Database &, int masterRow)
{
    // A group line (id 0) takes the mark off every row.
    const qlonglong id = list.masterRowId(masterRow);
    markMasterRows(list, id);
    if (id == 0)
        return std::nullopt;
    return QList<DetailLine>{};  // the split of a norm over the meals has no columns of its own
}

std::optional<QList<DetailLine>> vitaminDetail(ListController &list, dao::Database &db, int masterRow)
{
    return markedRowLines(list, db, masterRow, vitaminDetailLines);
}

std::optional<QList<DetailLine>> replacementDetail(ListController &list, dao::Database &db, int masterRow)
{
    return markedRowLines(list, db, masterRow, replacementDetailLines);
}

std::optional<QList<DetailLine>> stockLotDetail(ListController &list, dao::Database &db, int masterRow)
{
    const qlonglong id = list.masterRowId(masterRow);
    if (id == 0)
        return std::nullopt;
    const std::optional<int> storage = list.filterChoice();
    if (!storage)
        return QList<DetailLine>{};
    const core::ListViewModel &master = *list.masterModel();
    const int unitColumn = master.columnCount() - 2;
    const int unit = unitColumn >= 0 ? master.text(masterRow, unitColumn).trimmed().toInt() : 0;
    return stockLotDetailLines(db, *storage, list.periodStart(), static_cast<int>(id), unit);
}

void fillDetailList(ListController &list, int masterRow)
{
    const ListKindPolicy &policy = list.policy();
    if (!policy.detailLines)
        return;
    core::ListViewModel &detail = *list.detailModel();
    detail.clear();
    dao::Database *db = list.database();
    if (!db || list.masterModel()->rowCount() == 0)
        return;

    try {
        const std::optional<QList<DetailLine>> lines = policy.detailLines(list, *db, masterRow);
        if (!lines)
            return;
        showDetailLines(detail, *lines);
    } catch (const dao::Error &e) {
        // A detail that cannot be read is said, never shown as an empty one.
        detail.clear();
        prompts::warning(core::readFailureText(e.message()));
    }

    if (policy.sortsDetailOnFill) {
        const int column = list.detailSortColumn();
        if (column >= 2 && column - 2 < detail.columnCount())
            detail.sortRows(column - 2, list.detailSortDescending(), sortKindOf(list.layout().detail, column - 2));
        emit list.focusRequested(FocusTarget::MasterList);
    }
}

}  // namespace lists
