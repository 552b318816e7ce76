/*
 * Turns a window kind into column descriptions and list rectangles. buildListLayout() passes an
 * empty layout through the column function of the kind's policy, while fieldsLayout() derives the
 * columns from a table definition when a kind has no columns of its own. The database values for
 * the first path are gathered beforehand by readLayoutInputs(). columnWidth() and listGeometry()
 * are plain arithmetic in twips.
 */
#include "lists/listlayout.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/rounding.h"
#include "costing/vitamins.h"
#include "lists/listkinds.h"
#include "platform/dao/dao.h"

#include <cmath>

namespace lists {

ListLayout buildListLayout(int kind, const LayoutInputs &inputs)
{
    ListLayout l;
    l.kind = kind;
    l.masterSortColumn = 1;
    if (const ListKindPolicy::Columns columns = listKindPolicy(kind).columns)
        columns(l, inputs);
    // A kind without a column function, or whose function adds no master column, stays unknown,
    // and readMainList() then gives an empty list.
    l.known = !l.master.isEmpty();
    return l;
}

ListLayout fieldsLayout(int kind, dao::Database &db)
{
    ListLayout l;
    l.kind = kind;
    l.masterSortColumn = 0;  // the table's key order
    const QString table = db.tableNameAsStored(core::TableNames(kind));
    if (core::TableNames(kind).isEmpty() || table.isEmpty())
        return l;
    const QString key = core::IdFields(kind);
    QString keyField;
    for (const dao::FieldDef &f : db.tableDef(table).fields) {
        // The key is matched without regard to case but kept in its stored spelling, and held back
        // so that it can be appended last as the row id.
        if (f.name.compare(key, Qt::CaseInsensitive) == 0) {
            keyField = f.name;
            continue;
        }
        int sortKind = 0;
        int align = 0;
        switch (f.type) {
        case dao::FieldType::Byte:
        case dao::FieldType::Integer:
        case dao::FieldType::Long:
        case dao::FieldType::Single:
        case dao::FieldType::Double:
            sortKind = 1;
            align = 1;
            break;
        case dao::FieldType::DateTime:
            sortKind = 2;
            break;
        default:
            break;
        }
        l.master.append(col(f.name, 8, 1000, align, f.name, sortKind));
    }
    // Without a key there is no row id, so the columns gathered so far are dropped and known stays
    // false.
    if (keyField.isEmpty()) {
        l.master.clear();
        return l;
    }
    l.master.append(idCol(QStringLiteral("id"), keyField));
    l.fieldsTable = table;
    l.listSource = table;
    l.known = true;
    return l;
}

LayoutInputs readLayoutInputs(dao::Database &db)
{
    LayoutInputs in;
    const QVariant cur = core::LookupValue(db, QStringLiteral("select shnamev from valuta where status = -1"),
                                           QStringLiteral("shnamev"));
    in.currency = cur.isNull() ? QString() : cur.toString();
    in.newSanpin = core::options(&db).legalAct;
    try {
        for (const costing::Vitamin &v : costing::calculatedVitamins(db))
            in.vitamins.append(VitaminColumn{v.id, v.shname});
    } catch (const dao::Error &) {
        in.vitamins.clear();  // no vitamin columns when the flags cannot be read
    }
    return in;
}

int columnWidth(int listWidth, int divisor, int minWidth)
{
    int w = 0;
    // For example, 1000 / 16 is 62.5 and gives 62, the even neighbour.
    if (divisor > 0)
        w = static_cast<int>(std::nearbyint(static_cast<double>(listWidth) / divisor));  // ties to even
    return w < minWidth ? minWidth : w;
}

ListGeometry listGeometry(int kind, int width, int height)
{
    ListGeometry g;
    const int listWidth = width - 100;
    const ListKindPolicy &policy = listKindPolicy(kind);
    g.hasDetail = policy.hasDetailList;
    const int masterHeight = g.hasDetail ? static_cast<int>(std::nearbyint(0.4 * height))
                                         : height - policy.spaceBelowMaster;
    g.master = Rect{50, 400, listWidth, masterHeight};
    if (g.hasDetail) {
        // With height 5000 the master runs from 400 to 2400, the detail starts at 2450 and is 2500
        // high, ending 50 above the bottom.
        const int top = static_cast<int>(std::nearbyint(0.4 * height + 450));
        g.detail = Rect{50, top, listWidth, height - 50 - top};
    }
    return g;
}

}  // namespace lists
