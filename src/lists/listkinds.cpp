#include "lists/listkinds.h"

#include "core/catalogue.h"

#include <array>

namespace lists {

// The kinds with a definition of their own, by family:
// - lists/listkinds_books.cpp: the reference books (dish categories,
//   culinary types, consumer types, meals, product groups, vitamins,
//   suppliers, units, planned days, menu types, users, storages,
//   physiological norms, currencies, recipe collections, fixed plan costs,
//   dish volumes, nutrient distribution, rooms and their equipment);
// - lists/listkinds_food.cpp: the dishes and what they are made of (dishes,
//   recipes, outputs, technological cards, norms, products, vitamin
//   contents, substitutes, seasonal losses);
// - lists/listkinds_journals.cpp: the journals of documents and the stock
//   (day menus, the vitamin journal, stock lots, document lines, expenses,
//   receipts, write-offs, orders, menu-requirements).

QStringList rowButtons()
{
    return {QStringLiteral("keyAdd"), QStringLiteral("keyEdit"), QStringLiteral("keyCopy"), QStringLiteral("keyDel")};
}

QStringList rowButtonsWithCopyAll()
{
    return {QStringLiteral("keyAdd"), QStringLiteral("keyEdit"), QStringLiteral("keyCopy"), QStringLiteral("keyCopy1"),
            QStringLiteral("keyDel")};
}

void placeFilterFrame(KindToolbar &toolbar, int left, int width, int comboWidth)
{
    toolbar.frameLeft = left;
    toolbar.frameWidth = width;
    toolbar.comboWidth = comboWidth;
}

void addVitaminColumns(QList<ColumnSpec> &cols, const QList<VitaminColumn> &vitamins, bool loss)
{
    for (const VitaminColumn &v : vitamins) {
        const QString caption = v.shortName + (loss ? QStringLiteral(",%") : QStringLiteral(", мг"));
        const QString field = (loss ? QStringLiteral("#") : QStringLiteral("$")) + v.shortName;
        cols.append(col(caption, 20, 150, 2, field, 1));
    }
}

QVariantList byId(const MainListRequest &request)
{
    return {request.filterId.value_or(0)};
}

QVariantList byPeriod(const MainListRequest &request)
{
    return {request.periodStart.toString(Qt::ISODate), request.periodEnd.addDays(1).toString(Qt::ISODate)};
}

QString statusSql(const QString &column, const QString &yes, const QString &no)
{
    return QStringLiteral("CASE %1 WHEN -1 THEN '%2' WHEN 0 THEN '%3' ELSE '' END").arg(column, yes, no);
}

QString shortTimeSql(const QString &column)
{
    return QStringLiteral("CASE WHEN %1 IS NULL THEN '' ELSE CAST(strftime('%H', %1) AS INTEGER) || ':' || strftime('%M', %1) END")
        .arg(column);
}

ListKindPolicy basePolicy(int kind)
{
    ListKindPolicy p;
    p.kind = kind;
    p.toolbar.shownKeys = rowButtons() + QStringList{QStringLiteral("keyFi"), QStringLiteral("keyPl"),
                                                     QStringLiteral("keySepUD")};
    p.buttonCommands.insert(QStringLiteral("keyDelAll"), core::CommandId::DeletePlanMenu);
    return p;
}

namespace {

struct Table {
    std::array<ListKindPolicy, core::KindCount> kinds;
    ListKindPolicy outside = basePolicy(-1);  // a number that is no kind
};

Table makeTable()
{
    Table t;
    for (int k = 0; k < core::KindCount; ++k)
        t.kinds[k] = basePolicy(k);
    for (const auto family : {bookKinds, foodKinds, journalKinds})
        for (ListKindPolicy &p : family())
            if (p.kind >= 0 && p.kind < core::KindCount)
                t.kinds[p.kind] = std::move(p);
    for (ListKindPolicy &p : t.kinds) {
        if (!p.columns)
            continue;
        ListLayout l;
        l.kind = p.kind;
        p.columns(l, LayoutInputs{});
        p.hasDetailList = !l.detail.isEmpty();
    }
    return t;
}

}  // namespace

const ListKindPolicy &listKindPolicy(int kind)
{
    static const Table table = makeTable();
    return kind >= 0 && kind < core::KindCount ? table.kinds[kind] : table.outside;
}

}  // namespace lists
