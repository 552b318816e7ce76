/*
 * Holds the state and the commands of the menu-requirement window apart from its widgets. load()
 * must run first: it reads settings, caption and lists, then activate() brings the stock into the
 * working copy, fills the product list and ends in ref(), which rebuilds the grid and the total.
 * The choice methods set an index and re-enter that chain where their choice takes effect. клик1()
 * derives the information panel from a grid cell, and editing and replacing take their ids from
 * panel and grid. Saving, posting and closing work on the copy named by m_ids.workId.
 */
#include "requirement/requirementwindow.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "core/rounding.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "requirement/costs.h"
#include "requirement/posting.h"
#include "requirement/workingcopy.h"
#include "core/codes.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QVariant>

#include <algorithm>
#include <cmath>

namespace requirement {

// One set of hooks shared by the whole program, made on the first call and returned by reference
// so that callers can fill it in. post() and close() test a hook before calling it, so an unset
// one is skipped.
RequirementWindowHooks &requirementWindowHooks()
{
    static RequirementWindowHooks hooks;
    return hooks;
}

namespace {

const QString AllConsumers = QStringLiteral("Все довольствующиеся");
const QString ByConsumerType = QStringLiteral("По типам довольствующихся");
const QString UserSection = QStringLiteral("User");

QString varText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// клик1() tests with this before it looks up a dish or a consumer type, so a placeholder text is
// not searched for as a name.
bool blankOrDash(const QString &t)
{
    return t.isEmpty() || t == QStringLiteral(" ") || t == QStringLiteral("-");
}

void saveFailed(const dao::Error &e)
{
    prompts::critical(QStringLiteral("Не удалось сохранить меню-требование: ") + e.message());
}

// The working copy goes with its window. One that cannot be deleted now (a
// full disk) goes when the program closes, which empties the working tables
// whole; the window's work is done either way.
void dropWorkingCopy(dao::Database &db, int workId)
{
    try {
        deleteWorkingRequirement(db, workId);
    } catch (const dao::Error &) {
        // Not told: the close empties the working tables whole (see above).
    }
}

}  // namespace

RequirementWindowController::RequirementWindowController(dao::Database &db, const Ids &ids,
                                                         const core::ProgramOptions &options, const QDate &today)
    : m_db(db), m_ids(ids), m_options(options), m_today(today)
{
}

// ---------------------------------------------------------------- loading

void RequirementWindowController::load()
{
    m_reselectProductId = 0;
    // While this flag is set, chooseProduct() takes the product but leaves out ref(), so a
    // selection made during a fill does not start a refresh inside it.
    m_refreshing = true;
    // No setting, or "1": all dishes (and the setting is written when it was missing).
    const QString dishes = settings::text(UserSection, QStringLiteral("bludo_prod"));
    if (dishes.isEmpty() || dishes == QStringLiteral("1")) {
        m_allDishes = true;
        if (dishes.isEmpty())
            settings::setValue(UserSection, QStringLiteral("bludo_prod"), QStringLiteral("1"));
    }
    readCaption();
    // A recalculated copy counts as modified from the start: the caption gets its asterisk and
    // close() asks about saving.
    m_modified = m_ids.recalculated;
    m_excludedExpense = excludedExpenseOf(m_db, m_ids.dayMenuId);
    readGrouping();
    fillViews();
    m_viewIndex = m_views.isEmpty() ? -1 : 0;
    bool ok = false;
    const int mode = settings::text(UserSection, QStringLiteral("ParamMT_BN"), QStringLiteral("0")).toInt(&ok);
    // -1 means no mode chosen, which ref() draws as gross and the save commands store as 0. A
    // setting of "2" gives the third mode; "5" or a text that is not a number gives -1.
    m_modeIndex = ok && mode >= 0 && mode <= 2 ? mode : -1;
    m_filterIndex = 0;
    m_productFilter = 0;
    fillStorages();
    m_storageIndex = 0;
    // The warehouse comes from the copy's first MENUTM1 row by IDTM1. If that row holds 7 and 7
    // stands fourth in the list, the index becomes 3; a null, no row or an unlisted warehouse
    // leaves entry 0, all warehouses.
    if (m_options.warehouse) {
        dao::Recordset rs =
            m_db.snapshot(QStringLiteral("SELECT IDSkl FROM MENUTM1 WHERE IDM1 = ? ORDER BY IDTM1 LIMIT 1"), {m_ids.workId});
        if (!rs.eof() && !rs.value(0).isNull()) {
            const int storage = int(dao::numberValue(rs.value(0)));
            for (int i = 0; i < m_storages.size(); ++i)
                if (m_storages[i].data == storage) {
                    m_storageIndex = i;
                    break;
                }
        }
    }
    m_refreshing = false;
    activate();
}

// Builds the base caption from the day menu's number and date and the copy's nk in brackets. A
// date that cannot be converted is shown as its raw text; without a day menu row, number and date
// are left out.
void RequirementWindowController::readCaption()
{
    QString caption = QStringLiteral("Меню-требование");
    dao::Recordset day = m_db.snapshot(QStringLiteral("SELECT nom, ddate FROM day_menu WHERE id = ?"), {m_ids.dayMenuId});
    caption += QStringLiteral(" № ");
    if (!day.eof()) {
        caption += varText(day.value(0)) + QStringLiteral(" от ");
        const QDate date = day.value(1).toDate();
        caption += date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : varText(day.value(1));
    }
    caption += QStringLiteral(" (")
               + varText(m_db.scalar(QStringLiteral("SELECT nk FROM MENUTR1 WHERE IDM1 = ?"), {m_ids.workId}))
               + QLatin1Char(')');
    // The asterisk is kept for caption(), which appends it as the mark of unsaved changes. One
    // coming from the data would make an unmodified window look modified.
    caption.remove(QLatin1Char('*'));
    m_captionBase = caption;
}

QString RequirementWindowController::caption() const
{
    return m_modified ? m_captionBase + QLatin1Char('*') : m_captionBase;
}

void RequirementWindowController::setModifiedShown(bool on)
{
    m_modified = on;
    if (captionChanged)
        captionChanged();
}

void RequirementWindowController::readGrouping()
{
    const QVariant status = m_db.scalar(QStringLiteral("SELECT t.status FROM day_menu AS d JOIN type_menu AS t "
                                                       "ON t.id = d.id_type_menu WHERE d.id = ?"),
                                        {m_ids.dayMenuId});
    // Without a status the grouping stays as it was; a status other than ByCategories counts as
    // grouping by meals. ref() and the print methods read it afresh, so a changed menu type takes
    // effect without reopening the window.
    if (!status.isNull())
        m_grouping = int(dao::numberValue(status)) == core::grouping::ByCategories ? core::grouping::ByCategories
                                                                                   : core::grouping::ByMeals;
}

void RequirementWindowController::fillViews()
{
    // The positions matter, as ref(), клик1() and cellEdit() test the index: 0 is all consumers, 1
    // is by type, and from 2 on come the copy's own types. With types 3 and 5, position 2 carries
    // 3 and position 3 carries 5.
    m_views = {{AllConsumers, -1}, {ByConsumerType, 0}};
    for (dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT DISTINCT t.id, t.shname FROM type_eating AS t JOIN "
                                                          "MENUTR_POINT1 AS m ON m.id_type_eating = t.id "
                                                          "WHERE m.IDM1 = ? ORDER BY t.id"),
                                           {m_ids.workId});
         !rs.eof(); rs.moveNext())
        m_views.append({varText(rs.value(1)), rs.value(0).toInt()});
}

void RequirementWindowController::fillStorages()
{
    m_storages = {{QStringLiteral("Все склады"), 0}};
    for (dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT IDSS, name FROM STORAGES ORDER BY IDSS"));
         !rs.eof(); rs.moveNext())
        m_storages.append({varText(rs.value(1)), rs.value(0).toInt()});
}

QStringList RequirementWindowController::modeNames()
{
    // The order must follow the values of QuantityMode, because ref() casts the chosen index to
    // it.
    return {QStringLiteral("Брутто"), QStringLiteral("Нетто"), QStringLiteral("Брутто/Нетто")};
}

QStringList RequirementWindowController::filterNames()
{
    return {QStringLiteral("Все"), QStringLiteral("Недостаток"), QStringLiteral("В достатке")};
}

int RequirementWindowController::storageId() const
{
    // An index out of range gives 0, the same id that the first entry, all warehouses, carries.
    return m_storageIndex >= 0 && m_storageIndex < m_storages.size() ? m_storages[m_storageIndex].data : 0;
}

// ---------------------------------------------------------------- activation and lists

void RequirementWindowController::activate()
{
    // The stock must come first: the product list, its colours and the panel read the `ost` values
    // that recomputeStock() writes into the working copy.
    recomputeStock();
    productFilterChanged();
}

// Computes the stock of the copy's products for the day of the menu and the chosen warehouse and
// writes it to `ost` of the copy's lines. The expense in m_excludedExpense is handed over as the
// one to exclude.
void RequirementWindowController::recomputeStock()
{
    const QDate date = m_db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {m_ids.dayMenuId}).toDate();
    costing::StockFilter filter;
    filter.date = date;  // an unreadable date counts no lot: every stock 0
    filter.storageId = storageId();
    filter.excludedExpenseId = m_excludedExpense;
    // The stock of the copy's own products only.
    for (dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT DISTINCT id_product FROM MENUTR_POINT1 WHERE IDM1 = ?"),
                                           {m_ids.workId});
         !rs.eof(); rs.moveNext())
        filter.productIds << rs.value(0).toInt();
    if (filter.productIds.isEmpty())
        return;
    const QHash<int, double> stock = costing::productStock(m_db, filter, costing::GramRounding::WholeGrams);
    // Every line's stock in one statement a few hundred products at a time,
    // the figures bound as they were read.
    constexpr qsizetype chunk = 500;
    dao::Transaction tx(m_db);
    // For 1200 products this makes three statements, of 500, 500 and 200. Each product binds two
    // values and the copy's id one more, so a full batch carries 1001.
    for (qsizetype from = 0; from < filter.productIds.size(); from += chunk) {
        QString sql = QStringLiteral("UPDATE MENUTR_POINT1 SET ost = CASE id_product");
        QVariantList params;
        for (qsizetype i = from; i < std::min(from + chunk, filter.productIds.size()); ++i) {
            const int p = filter.productIds[i];
            sql += QStringLiteral(" WHEN ? THEN ?");
            // A product with no figure in the result gets 0, so a value from an earlier warehouse
            // does not stay behind.
            params << p << stock.value(p, 0.0);
        }
        // ELSE ost is needed because the statement touches every line of the copy: without it, the
        // products of the other batches would be set to null. The copy's id is bound last, as its
        // placeholder stands after the pairs.
        m_db.execute(sql + QStringLiteral(" ELSE ost END WHERE IDM1 = ?"), params << m_ids.workId);
    }
    tx.commit();
}

void RequirementWindowController::fillProductList()
{
    const QString previous = m_selected >= 0 && m_selected < m_products.size() ? m_products[m_selected].name : QString();
    m_products.clear();
    // The need of a product is summed over its lines. `ost` is part of the grouping, so a product
    // makes one entry as long as its lines carry one stock, which recomputeStock() sees to.
    dao::Recordset rs = m_db.snapshot(
        QStringLiteral("SELECT m.id_product, p.pname, p.rule_okr, m.ost, sum(m.kolv) FROM MENUTR_POINT1 AS m "
                       "JOIN products AS p ON p.id = m.id_product WHERE m.IDM1 = ? "
                       "GROUP BY m.id_product, p.pname, m.ost, p.rule_okr ORDER BY p.pname"),
        {m_ids.workId});
    for (; !rs.eof(); rs.moveNext()) {
        Product p;
        p.productId = rs.value(0).toInt();
        p.name = varText(rs.value(1)).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // What is left is stock minus need, rounded to one digit fewer than rule_okr says, but not
        // below 0 digits. With rule 3, a stock of 5 and a need of 5.004 leave -0.004, which rounds
        // to 0 and counts as just enough. A product with no rule has no remainder, and filters 1
        // and 2 both pass it over.
        if (!rs.value(2).isNull() && !rs.value(2).toString().isEmpty()) {
            const int digits = std::max(0, int(dao::numberValue(rs.value(2))) - 1);
            p.left = dao::roundHalfEven(dao::numberValue(rs.value(3)) - dao::numberValue(rs.value(4)), digits);
        }
        const bool warehouse = m_options.warehouse;
        // `continue` inside this switch goes on to the next record, so a product the filter
        // refuses is not appended. A remainder of exactly 0 belongs to filter 2, not to the
        // shortage.
        switch (m_productFilter) {
        case 1:
            if (!p.left || *p.left >= 0)
                continue;
            p.colour = warehouse ? Colour::Red : Colour::None;
            break;
        case 2:
            if (!p.left || *p.left < 0)
                continue;
            p.colour = *p.left == 0 ? Colour::Magenta : Colour::None;
            break;
        default:
            if (warehouse && p.left)
                p.colour = *p.left < 0 ? Colour::Red : *p.left == 0 ? Colour::Magenta : Colour::None;
            break;
        }
        m_products.append(p);
    }
    // The entry chosen before stays chosen while it is listed.
    m_selected = m_products.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_products.size(); ++i)
        if (m_products[i].name == previous) {
            m_selected = i;
            break;
        }
}

void RequirementWindowController::productFilterChanged()
{
    m_refreshing = true;
    // The filter is taken over while the list is shown; after the view of all consumers has hidden
    // it, the last value stays in force.
    if (m_listVisible && m_filterIndex >= 0)
        m_productFilter = m_filterIndex;
    fillProductList();
    m_refreshing = false;
    // After an edit or a replacement the product is found by its id, since the refilled list may
    // have another entry selected. Otherwise the list's selection decides, and the panel follows
    // it.
    if (m_reselectProductId != 0) {
        m_productName = varText(m_db.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?"),
                                            {m_reselectProductId}));
    } else {
        takeListProduct();
        клик1(m_row, m_column);
    }
    // Puts the selection on the current product. One the filter has left out is not found, and the
    // selection stays where fillProductList() put it.
    for (int i = 0; i < m_products.size(); ++i)
        if (m_products[i].name == m_productName) {
            m_selected = i;
            break;
        }
    ref();
}

void RequirementWindowController::takeListProduct()
{
    if (m_selected >= 0 && m_selected < m_products.size())
        m_productName = m_products[m_selected].name;
}

void RequirementWindowController::chooseProduct(int index)
{
    if (index < 0 || index >= m_products.size())
        return;
    m_selected = index;
    takeListProduct();
    клик1(m_row, m_column);
    if (!m_refreshing)
        ref();
}

void RequirementWindowController::productKey(int step)
{
    if (m_selected < 0 || m_selected >= m_products.size())
        return;
    // The step stops at the ends of the list: with 10 products, position 8 and a step of 5 give 9.
    // The check above ensures the list is not empty, which the bounds need.
    m_selected = std::clamp(m_selected + step, 0, int(m_products.size()) - 1);
    takeListProduct();
    клик1(m_row, m_column);
    ref();
}

void RequirementWindowController::chooseView(int index)
{
    if (index < -1 || index >= m_views.size())
        return;
    // -1 is let through as no view; ref() then builds the grid of one consumer type with the type
    // id left at 0.
    m_viewIndex = index;
    productFilterChanged();
}

void RequirementWindowController::chooseMode(int index)
{
    m_modeIndex = index >= 0 && index <= 2 ? index : -1;
    ref();
}

void RequirementWindowController::chooseFilter(int index)
{
    // Unlike a mode of -1, a filter of -1 makes ref() stop early and show no grid.
    m_filterIndex = index >= 0 && index <= 2 ? index : -1;
    productFilterChanged();
}

void RequirementWindowController::chooseStorage(int index)
{
    // An index out of range keeps the former warehouse, but the stock is computed again either
    // way. A new warehouse changes `ost`, so it takes the whole of activate(), not just ref().
    if (index >= 0 && index < m_storages.size())
        m_storageIndex = index;
    activate();
}

void RequirementWindowController::setAllDishes(bool on)
{
    m_allDishes = on;
    settings::setValue(UserSection, QStringLiteral("bludo_prod"), on ? QStringLiteral("1") : QStringLiteral("0"));
    ref();
}

// ---------------------------------------------------------------- the refresh

void RequirementWindowController::ref()
{
    // The old grid is dropped before the checks, so a refresh that stops here leaves an empty,
    // hidden grid and not one of an earlier choice.
    m_grid = RequirementGrid();
    m_gridVisible = false;
    if (m_filterIndex < 0 || m_storageIndex < 0)
        return;
    m_refreshing = true;
    readGrouping();

    // m_listVisible still tells of the previous refresh here, as it is set anew further down. The
    // panel is worked out against the emptied grid for its product and stock; group, dish, type,
    // need and consumers are reset below.
    if (m_listVisible) {
        клик1(m_row, m_column);
    } else {
        m_info.product = QStringLiteral("-");
        m_info.stock = QStringLiteral("0");
    }
    m_info.group = m_info.dish = m_info.consumerType = QStringLiteral("-");
    m_info.need = m_info.consumers = QStringLiteral("0");

    GridRequest request;
    request.workId = m_ids.workId;
    request.grouping = m_grouping;
    request.mode = m_modeIndex < 0 ? QuantityMode::Gross : QuantityMode(m_modeIndex);
    request.productName = m_productName;
    request.allDishes = m_allDishes;
    m_info.groupCaption = m_grouping == core::grouping::ByCategories ? QStringLiteral("Категория блюда:") : QStringLiteral("Прием пищи:");
    m_replaceEnabled = false;
    if (m_viewIndex == 0) {
        m_listVisible = m_panelVisible = m_filtersVisible = m_checkVisible = false;
        m_grid = buildGridAllConsumers(m_db, request);
    } else {
        m_checkVisible = true;
        m_listVisible = m_panelVisible = true;
        m_filtersVisible = m_options.warehouse;
        if (m_viewIndex == 1) {
            // The product just edited or put in is looked up by id, and request.productName,
            // filled above, has to be replaced with it. The id is used up here; for the other
            // views the callers clear it.
            if (m_reselectProductId != 0) {
                m_productName = varText(m_db.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?"),
                                                    {m_reselectProductId}));
                request.productName = m_productName;
                m_reselectProductId = 0;
            }
            m_grid = buildGridByConsumerType(m_db, request);
        } else {
            if (m_viewIndex > 1 && m_viewIndex < m_views.size()) {
                request.consumerTypeId = m_views[m_viewIndex].data;
                request.consumerTypeName = m_views[m_viewIndex].text;
            }
            m_grid = buildGridOneConsumerType(m_db, request);
        }
    }
    layoutGrid(m_grid, m_extraWidth);
    m_gridVisible = true;

    // Rounded before it becomes text, because totalValue() reads this text back: the total that is
    // saved or posted is the one on the screen.
    const double total = RequirementWindowTotal(m_db, m_ids.dayMenuId, m_ids.workId, storageId(), m_options, m_today);
    m_totalText = dao::numberText(dao::roundHalfEven(total, m_options.roundingDigits));
    m_refreshing = false;
    core::setStatusText(QStringLiteral("Готово"));
}

bool RequirementWindowController::setExtraWidth(double twips)
{
    // False tells the caller that nothing changed. A new width lays out the existing grid again
    // without reading the database; with an empty grid it is kept for the next ref().
    if (twips == m_extraWidth)
        return false;
    m_extraWidth = twips;
    if (m_grid.columns() > 0)
        layoutGrid(m_grid, m_extraWidth);
    return true;
}

// ---------------------------------------------------------------- the information panel

QString RequirementWindowController::unitName(const QString &productName) const
{
    // Names are not taken as unique: the lowest id wins, here as in the other lookups by product
    // name.
    return varText(m_db.scalar(QStringLiteral("SELECT e.ename FROM products AS p JOIN ed_izmer AS e "
                                              "ON e.id = p.id_ed_izmer WHERE p.pname = ? ORDER BY p.id LIMIT 1"),
                               {productName}));
}

int RequirementWindowController::digitsOf(const QString &productName) const
{
    const QVariant rule = m_db.scalar(QStringLiteral("SELECT rule_okr FROM products WHERE pname = ? ORDER BY id LIMIT 1"),
                                      {productName});
    // rule_okr holds the number of digits plus one: 1 gives whole numbers, 4 gives three digits.
    // Null and values below 1 fall back to the digits of the program options.
    const int r = rule.isNull() ? 0 : int(dao::numberValue(rule));
    return r >= 1 ? r - 1 : m_options.roundingDigits;
}

// Gives the stock of a product in its unit, or a dash when the warehouse option is off or the copy
// has no line of the product. The first line is enough, because recomputeStock() writes one stock
// to all lines of a product.
QString RequirementWindowController::stockText(const QString &productName, int row, bool withGrams) const
{
    if (!m_options.warehouse)
        return QStringLiteral("-");
    dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT m.ost, e.koef FROM MENUTR_POINT1 AS m JOIN products AS p "
                                                     "ON p.id = m.id_product LEFT JOIN ed_izmer AS e "
                                                     "ON e.id = p.id_ed_izmer WHERE p.pname = ? AND m.IDM1 = ? "
                                                     "ORDER BY m.IDMP1 LIMIT 1"),
                                      {productName, m_ids.workId});
    if (rs.eof())
        return QStringLiteral("-");
    const int digits = digitsOf(productName);
    const double ost = dao::numberValue(rs.value(0));
    QString text = dao::numberText(core::RoundAmount(ost, digits, m_options.roundingDigits)) + QLatin1Char(' ')
                   + unitName(productName);
    if (withGrams) {
        // With two rows to an entry from row 3 on, grams first, the odd rows are the gram rows.
        // They get the stock in grams as well: a coefficient of 1000 and a stock of 2.5 add 2500
        // г.
        if (row % 2 == 1) {
            const double koef = dao::roundHalfEven(dao::numberValue(rs.value(1)), 0);
            text += QStringLiteral(" (") + dao::numberText(core::RoundAmount(koef * ost, digits, m_options.roundingDigits))
                    + QStringLiteral("г)");
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

// Fills the information panel for a cell. An empty product list clears it, totals show the product
// alone, and other cells take group and dish from rows 1 and 2 of their column. The cell is
// remembered, because ref() and the product choices call this again for it.
void RequirementWindowController::клик1(int row, int column)
{
    m_row = row;
    m_column = column;
    InfoPanel &info = m_info;
    if (m_products.isEmpty()) {
        info.product.clear();
        info.group = info.dish = info.output = info.consumerType = info.stock = info.consumers = QStringLiteral("-");
        info.need = QStringLiteral("0");
        return;
    }
    const RequirementGrid &g = m_grid;
    const int lastRow = g.rows() - 1;
    const int lastColumn = g.columns() - 1;
    const bool allView = m_viewIndex == 0;
    const bool typeView = m_viewIndex == 1;
    // The last two rows and the last column are totals and belong to no dish: with 12 rows these
    // are rows 10 and 11. The test for rows comes first, because an empty grid has -1 as its last
    // row and its cells would otherwise pass as totals.
    if (g.rows() > 0 && (row >= lastRow - 1 || column == lastColumn)) {
        info.product = m_productName;
        info.group = info.dish = info.output = info.consumerType = QStringLiteral("-");
        info.stock = stockText(info.product, row, false);
        info.need = QStringLiteral("0");
        info.consumers = QStringLiteral("-");
    } else {
        auto dashed = [](const QString &t) { return t == QStringLiteral(" ") ? QStringLiteral("-") : t; };
        info.product = allView ? dashed(g.text(row, 0)) : m_productName;
        info.group = dashed(g.text(1, column));
        info.dish = dashed(g.text(2, column));
        if (typeView) {
            const QString t = g.text(row, 0);
            info.consumerType = t.isEmpty() || t == QStringLiteral(" ") ? QStringLiteral("-") : t;
        } else {
            info.consumerType = m_viewIndex >= 0 && m_viewIndex < m_views.size() ? m_views[m_viewIndex].text : QString();
        }
        const int card = blankOrDash(info.dish) ? 0 : g.cardOfColumn(column);
        int typeId = 0;
        if (!blankOrDash(info.consumerType))
            typeId = m_db.scalar(QStringLiteral("SELECT id FROM type_eating WHERE shname = ? ORDER BY id LIMIT 1"),
                                 {info.consumerType})
                         .toInt();
        info.output = QStringLiteral("-");
        // The output is read for one dish and one consumer type; the view of all consumers has no
        // single type, so the dash stays.
        if (info.consumerType != AllConsumers && card != 0)
            info.output = varText(m_db.scalar(QStringLiteral("SELECT output FROM MENUTR_POINT1 WHERE IDM1 = ? AND "
                                                             "id_card = ? AND id_type_eating = ? ORDER BY IDMP1 LIMIT 1"),
                                              {m_ids.workId, card, typeId}));
        if (row == 1 || row == 2 || column == 0) {
            info.need = QStringLiteral("0");
        } else {
            const QString cellText = g.text(row, column);
            // A caption that differs from the row above marks the first row of an entry, in grams;
            // a repeated caption marks the second, in the product's unit. With the same caption in
            // rows 3 and 4, row 3 gets "г" and row 4 the unit.
            info.need = (cellText.isEmpty() ? QStringLiteral("0") : cellText)
                        + (g.text(row - 1, 0) != g.text(row, 0) ? QStringLiteral(" г")
                                                                 : QLatin1Char(' ') + unitName(info.product));
        }
        // Heading and caption cells have the need "0" and leave the stock as it was. An empty body
        // cell has a unit after its 0, so it passes this test and its stock is read.
        if (info.need != QStringLiteral("0"))
            info.stock = stockText(info.product, row, true);

        // Consumers of the dish (of the type, and of the meal under grouping by meals).
        if (card == 0) {
            info.consumers = QStringLiteral("-");
        } else {
            // The placeholders are bound in the order the text is put together: day menu, card,
            // type, meal. Under grouping by categories info.group is a dish category, so the meal
            // join and its condition are left out. The view of all consumers sums over types; the
            // others take a single row.
            QString sql;
            QVariantList params{m_ids.dayMenuId, card};
            if (allView) {
                sql = QStringLiteral("SELECT sum(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS d "
                                     "ON d.id = q.id_day_menu_point JOIN type_eating AS t ON t.id = q.id_type_eating");
            } else {
                sql = QStringLiteral("SELECT q.quantity FROM quantity_eating AS q JOIN day_menu_point AS d "
                                     "ON d.id = q.id_day_menu_point JOIN type_eating AS t ON t.id = q.id_type_eating");
            }
            if (m_grouping != core::grouping::ByCategories)
                sql += QStringLiteral(" JOIN eating AS e ON e.id = d.id_eating");
            sql += QStringLiteral(" WHERE d.id_day_menu = ? AND d.id_card_recipe = ?");
            if (!allView) {
                sql += QStringLiteral(" AND t.shname = ?");
                params.append(info.consumerType);
            }
            if (m_grouping != core::grouping::ByCategories) {
                sql += QStringLiteral(" AND e.ename = ?");
                params.append(info.group);
            }
            if (!allView)
                sql += QStringLiteral(" ORDER BY q.id LIMIT 1");
            const QVariant q = m_db.scalar(sql, params);
            info.consumers = dao::numberText(q.isNull() ? 0.0 : dao::numberValue(q));
        }
    }
    // Replacing needs a filled cell outside the headings and the two total rows. In the view of
    // all consumers the flag stays off, as ref() set it.
    if (!allView)
        m_replaceEnabled = !(g.text(row, column).isEmpty() || row == 1 || row == 2 || row >= lastRow - 1);
}

// ---------------------------------------------------------------- editing a cell

std::optional<RequirementWindowController::CellEdit> RequirementWindowController::cellEdit(int row, int column)
{
    const int lastColumn = m_grid.columns() - 1;
    const int viewData = m_viewIndex >= 0 && m_viewIndex < m_views.size() ? m_views[m_viewIndex].data : 0;
    auto mealOf = [this](int c) {
        return m_db.scalar(QStringLiteral("SELECT id FROM eating WHERE ename = ? ORDER BY id LIMIT 1"), {m_grid.text(1, c)})
            .toInt();
    };
    // A dish name opens the lines of the dish. The view's data decides for whom: -1 for all
    // consumers and the id of a type pass, while the 0 of the by-type view is refused.
    if (row == 2 && column != 0 && column != lastColumn && viewData != 0) {
        CellEdit e;
        e.kind = core::kind::RequirementDishLines;
        e.consumerTypeId = viewData;
        e.cardId = m_grid.cardOfColumn(column);
        e.mealId = mealOf(column);
        // Taken from the panel and not from the grid, so клик1() has to have run for this cell
        // after the last ref(), which resets the count to 0.
        e.portions = int(dao::readLeadingNumber(m_info.consumers));
        return e;
    }
    // A quantity cell opens the lines of one product: with 12 rows, rows 3 to 9, empty cells
    // excepted. The consumer type comes from the row caption in the by-type view and from the
    // view's data in the views of one type.
    if (row > 2 && row < m_grid.rows() - 2 && column != 0 && column != lastColumn && !m_grid.text(row, column).isEmpty()) {
        CellEdit e;
        e.kind = core::kind::RequirementProductLines;
        if (m_viewIndex == 1)
            e.consumerTypeId = m_db.scalar(QStringLiteral("SELECT id FROM type_eating WHERE shname = ? ORDER BY id "
                                                          "LIMIT 1"),
                                           {m_grid.text(row, 0)})
                                   .toInt();
        else if (m_viewIndex > 1)
            e.consumerTypeId = viewData;
        e.cardId = m_grid.cardOfColumn(column);
        e.mealId = mealOf(column);
        const QString name = m_viewIndex == 0 ? m_grid.text(row, 0) : m_productName;
        e.productId = m_db.scalar(QStringLiteral("SELECT id FROM products WHERE pname = ? ORDER BY id LIMIT 1"), {name})
                          .toInt();
        return e;
    }
    return std::nullopt;
}

void RequirementWindowController::afterCellEdit(const std::optional<CellEdit> &edit, bool changed)
{
    if (changed)
        m_modified = true;
    // Lets productFilterChanged() and ref() return to the edited product by its id. Without an
    // edit nothing is refreshed.
    m_reselectProductId = edit ? edit->productId : 0;
    if (edit) {
        productFilterChanged();
        ref();
    }
    // A leftover id would override the list's selection at the next choice, and ref() clears it in
    // the by-type view alone.
    m_reselectProductId = 0;
}

// ---------------------------------------------------------------- replacing a product

std::optional<SubstitutionContext> RequirementWindowController::replaceContext(int column) const
{
    // The names come from the panel and the card from the column, so the column has to be that of
    // the last клик1(). A dash for the dish means a cell that belongs to none.
    if (m_info.dish == QStringLiteral("-"))
        return std::nullopt;
    SubstitutionContext c;
    c.productId =
        m_db.scalar(QStringLiteral("SELECT id FROM products WHERE pname = ? ORDER BY id LIMIT 1"), {m_info.product}).toInt();
    // Under grouping by categories the panel's group is a dish category, so its id comes from
    // type_meal and not from eating.
    c.mealId = m_db.scalar(m_grouping == core::grouping::ByCategories ? QStringLiteral("SELECT id FROM type_meal WHERE tname = ? ORDER BY id LIMIT 1")
                                           : QStringLiteral("SELECT id FROM eating WHERE ename = ? ORDER BY id LIMIT 1"),
                           {m_info.group})
                   .toInt();
    c.cardId = m_grid.cardOfColumn(column);
    c.consumerTypeId =
        m_db.scalar(QStringLiteral("SELECT id FROM type_eating WHERE shname = ? ORDER BY id LIMIT 1"), {m_info.consumerType})
            .toInt();
    // A name of the panel that matches nothing: no substitution on stale values.
    if (c.productId == 0 || c.cardId == 0 || c.mealId == 0 || c.consumerTypeId == 0)
        return std::nullopt;
    double portions = 0;
    dao::parseNumber(m_info.consumers, &portions);
    // Halves go to the even number: 24.5 gives 24 portions and 25.5 gives 26.
    c.portions = int(dao::roundHalfEven(portions, 0));
    c.stockText = m_info.stock;
    c.needText = m_info.need;
    c.workId = m_ids.workId;
    c.menuGrouping = m_grouping;
    c.dayMenuId = m_ids.dayMenuId;
    c.dayDate = m_db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {m_ids.dayMenuId}).toDate();
    c.storageId = storageId();
    c.excludedExpenseId = m_excludedExpense;
    c.modified = m_modified;
    return c;
}

void RequirementWindowController::afterReplace(bool changed, int substituteId)
{
    if (changed) {
        m_modified = true;
        m_productName = varText(m_db.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?"), {substituteId}));
        // Makes productFilterChanged() stay with the substitute instead of going back to the
        // list's selection.
        m_reselectProductId = substituteId;
    }
    // Closing a modal dialog does not activate the window again: the stock
    // of the lines it wrote is brought up to date here.
    recomputeStock();
    productFilterChanged();
    m_reselectProductId = 0;
}

// ---------------------------------------------------------------- saving, posting, closing

double RequirementWindowController::totalValue() const
{
    return dao::readLeadingDecimal(m_totalText);
}

bool RequirementWindowController::save(bool approve, bool updateDayMenuStatus)
{
    SaveRequest r;
    r.dayMenuId = m_ids.dayMenuId;
    r.workId = m_ids.workId;
    r.requirementId = m_ids.requirementId;
    r.total = totalValue();
    r.approve = approve;
    r.updateDayMenuStatus = updateDayMenuStatus;
    r.storageId = storageId();
    r.menuGrouping = m_grouping;
    try {
        // The id returned is kept, so that later saves and postings name the same requirement. An
        // exception comes before the assignment and leaves the old id.
        m_ids.requirementId = saveWorkingRequirement(m_db, r, m_options);
    } catch (const dao::Error &e) {
        saveFailed(e);
        return false;
    }
    return true;
}

bool RequirementWindowController::post()
{
    PostingRequest r;
    r.dayMenuId = m_ids.dayMenuId;
    r.workId = m_ids.workId;
    r.requirementId = m_ids.requirementId;
    r.storageId = storageId();
    r.total = totalValue();
    r.today = m_today;
    // While the posting runs (its expense window open), this window closes
    // without questions; later closes ask them again.
    m_posting = true;
    // The flag falls on each way out, exceptions included. It is still set while the hook below
    // shows the expense document, so a close() that comes in meanwhile returns without asking.
    const auto postingEnded = qScopeGuard([this] { m_posting = false; });
    PostingResult result;
    try {
        result = ВыполнитьРасход(m_db, r, m_options);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось выполнить расход: ") + e.message());
        return false;
    }
    if (result.posted) {
        m_ids.requirementId = result.requirementId;
        if (requirementWindowHooks().showExpenseDocument)
            requirementWindowHooks().showExpenseDocument(result.documentId, m_ids.dayMenuId);
    }
    return result.posted;
}

int RequirementWindowController::savedStatus() const
{
    const QVariant status = m_db.scalar(QStringLiteral("SELECT status FROM MENUTR WHERE IDM = ?"), {m_ids.requirementId});
    // Gives -1 for a set status and 0 for a cleared one, a null or a requirement not found;
    // close() compares this with the draft status.
    return status.isNull() ? 0 : (core::flagValue(status, false) ? -1 : 0);
}

RequirementWindowController::Outcome RequirementWindowController::keySav()
{
    settings::setValue(UserSection, QStringLiteral("ParamMT_BN"), QString::number(m_modeIndex < 1 ? 0 : m_modeIndex));
    // The flag is cleared before the save and put back when the save fails, so a failed save still
    // leads to the questions of close().
    const bool wasModified = m_modified;
    m_modified = false;
    Outcome out;
    if (m_options.warehouse) {
        // The answer decides the posting alone; the requirement is saved either way, and first. A
        // posting that does not go through leaves the window open with the changes saved.
        const bool yes = prompts::yesNo(QStringLiteral("Выполнить расход?"));
        if (!save(false, true)) {
            m_modified = wasModified;
            return out;
        }
        if (yes && post()) {
            out.close = true;
            out.openJournal = true;
            // From here on close() returns at once, without questions and without deleting the
            // copy a second time.
            m_closed = true;
            dropWorkingCopy(m_db, m_ids.workId);
        }
    } else {
        const bool yes = prompts::yesNo(QStringLiteral("Утвердить меню-требование?"));
        if (!save(yes, true))
            m_modified = wasModified;
    }
    return out;
}

void RequirementWindowController::keyOtm()
{
    if (!prompts::yesNo(QStringLiteral("Создать заново меню-требование по меню на день?")))
        return;
    // The new copy first: a calculation that fails leaves the old one in place.
    WorkingCopy copy;
    try {
        copy = calculateWorkingRequirement(m_db, m_ids.dayMenuId, m_options);
        deleteWorkingRequirement(m_db, m_ids.workId);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось составить меню-требование заново: ") + e.message());
        return;
    }
    // The id has to change before the caption and the views are read, since both queries go by the
    // working copy.
    m_ids.workId = copy.workId;
    readCaption();
    fillViews();
    // The new copy may have fewer consumer types: with position 4 chosen and four views left, the
    // choice falls back to all consumers.
    if (m_viewIndex >= m_views.size())
        m_viewIndex = 0;
    m_modified = true;
    activate();
}

RequirementWindowController::Outcome RequirementWindowController::saveAndClose()
{
    // Keeps close() from asking about an unapproved requirement should it be called while this
    // command runs.
    m_closingByCommand = true;
    const bool wasModified = m_modified;
    setModifiedShown(false);
    Outcome out;
    if (m_options.warehouse) {
        // With a yes, post() does the work and no separate save comes before it; with a no, the
        // requirement is saved unapproved and the window closes.
        if (prompts::yesNo(QStringLiteral("Выполнить расход?"))) {
            if (post()) {
                out.close = out.openJournal = true;
            } else {
                setModifiedShown(wasModified);  // nothing was saved: the changes stay marked
            }
        } else if (save(false, true)) {
            out.close = true;
        } else {
            setModifiedShown(wasModified);
        }
    } else {
        const bool approve = prompts::yesNo(QStringLiteral("Утвердить меню-требование?"));
        if (save(approve, true))
            out.close = true;
        else
            setModifiedShown(wasModified);
        settings::setValue(UserSection, QStringLiteral("ParamMT_BN"),
                           QString::number(m_modeIndex < 1 ? 0 : m_modeIndex));
    }
    // After a failure the copy has to stay, as it still holds the user's changes.
    if (out.close) {
        dropWorkingCopy(m_db, m_ids.workId);
        m_closed = true;
    }
    m_closingByCommand = false;
    return out;
}

// Returns whether the window may go. False comes back when a save fails, or when a posting asked
// for with unsaved changes does not go through.
bool RequirementWindowController::close()
{
    if (m_closed)
        return true;
    // No questions and no deletion here: during a posting, the method that called post() drops the
    // copy after it succeeds.
    if (m_posting || m_quietClose) {
        m_closed = true;
        return true;
    }
    if (m_options.warehouse) {
        if (m_modified) {
            // Cancel does not hold the window: it closes, and the changes go with the copy. No
            // saves without approving and leaves the day menu's status alone.
            const prompts::Answer a = prompts::yesNoCancel(
                QStringLiteral("Были внесены изменения в меню-требование. Выполнить расход и сохранить "
                               "меню-требование? \"Да\" - сохранить меню-требование и выполнить расход, \"Нет\" - "
                               "сохранить изменения в меню-требовании, \"Отмена\" - не сохранять изменения."));
            if (a == prompts::Answer::Yes) {
                if (!post())
                    return false;  // declined: the window and its changes stay
                if (requirementWindowHooks().openJournal)
                    requirementWindowHooks().openJournal(m_ids.requirementId);
            } else if (a == prompts::Answer::No) {
                if (!save(false, false))
                    return false;
            }
        } else if (!m_closingByCommand && savedStatus() == core::docstatus::Draft) {
            // The chain stops at the first false: the question, the posting, then the hook. No
            // changes are unsaved here, so a posting that does not go through still lets the
            // window close.
            if (prompts::yesNo(QStringLiteral("Данное меню-требование не утверждено. Утвердить меню-требование и "
                                              "выполнить расход?"))
                && post() && requirementWindowHooks().openJournal)
                requirementWindowHooks().openJournal(m_ids.requirementId);
        }
    } else {
        if (m_modified) {
            const prompts::Answer a = prompts::yesNoCancel(
                QStringLiteral("Были внесены изменения в меню-требование. Cохранить и утвердить меню-требование? "
                               "\"Да\" - сохранить меню-требование и утвердить, \"Нет\" - сохранить изменения в "
                               "меню-требовании, \"Отмена\" - не сохранять изменения."));
            // Yes saves and approves, no saves unapproved, and cancel skips the save and lets the
            // window close without the changes.
            if (a != prompts::Answer::Cancel && !save(a == prompts::Answer::Yes, true))
                return false;
        } else if (!m_closingByCommand && savedStatus() == core::docstatus::Draft) {
            if (prompts::yesNo(QStringLiteral("Данное меню-требование не утверждено. Утвердить меню-требование?"))
                && !save(true, true))
                return false;
        }
    }
    m_modified = false;
    dropWorkingCopy(m_db, m_ids.workId);
    m_closed = true;
    return true;
}

// ---------------------------------------------------------------- log and prints

void RequirementWindowController::logButton(const QString &caption) const
{
    // The entry carries the window's caption, asterisk included while there are unsaved changes;
    // `this->` is needed because the parameter hides the method of the same name.
    core::LogAction(QStringLiteral("Кнопка тулбара ") + caption + QStringLiteral(" (") + this->caption()
                    + QLatin1Char(')'));
}

// 1 asks for the cook's form whatever the settings say; with other values the setting chooses. A
// setting outside 0 to 2 gives None, for which printRequirement() returns without a message.
PrintForm RequirementWindowController::printForm(int paramm)
{
    readGrouping();
    if (paramm == 1)
        return PrintForm::Cook;
    // The form as the settings say now, not as they said when the window opened.
    switch (core::options(&m_db).requirementForm) {
    case 0: return PrintForm::Standard;
    case 1: return PrintForm::Form299;
    case 2: return PrintForm::Okud0504202;
    default: return PrintForm::None;
    }
}

// Warns when the day menu has no consumer type with a quantity above zero, by the same count that
// printRequirement() makes for itself.
bool RequirementWindowController::checkMenuPrint()
{
    readGrouping();
    const int count = m_db.scalar(QStringLiteral("SELECT count(t.id) FROM quantity_eating AS q JOIN day_menu_point "
                                                 "AS d ON d.id = q.id_day_menu_point JOIN type_eating AS t "
                                                 "ON t.id = q.id_type_eating WHERE d.id_day_menu = ? AND q.quantity > 0"),
                                  {m_ids.dayMenuId})
                          .toInt();
    if (count == 0) {
        prompts::message(QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!"),
                         prompts::Icon::Warning);
        return false;
    }
    return true;
}

}  // namespace requirement
