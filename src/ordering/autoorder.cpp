#include "ordering/autoorder.h"

#include "lists/plandaytools.h"

#include "core/actionlog.h"
#include "core/numbering.h"
#include "core/rounding.h"
#include "costing/needqueries.h"
#include "costing/rawquery.h"
#include "costing/seasonal.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/dao/rowreader.h"
#include "platform/prompts.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

namespace ordering {

namespace {

// Up to a whole number; a value that is whole but for binary noise stays.
double ceilWhole(double value)
{
    return std::ceil(core::roundDecimal(value, 9));
}

// A rule as stored: empty or unreadable gives no value.
std::optional<int> storedRule(const QVariant &rule)
{
    bool ok = false;
    const double value = dao::numberValue(rule, &ok);
    if (!ok)
        return std::nullopt;
    return int(std::lround(value));
}

// The digits the working stock and the order lines round to: the rule less
// one; no rule or rule 0 takes the rounding setting.
int quantityDigits(const QVariant &rule, const core::ProgramOptions &options)
{
    const int digits = storedRule(rule).value_or(0) - 1;
    return digits == -1 ? options.roundingDigits : digits;
}

int firstStorage(dao::Database &db)
{
    return db.scalar(QStringLiteral("SELECT IDSS FROM STORAGES ORDER BY IDSS LIMIT 1")).toInt();
}

}  // namespace

QList<int> orderDays(const QList<int> &days, int startDay, int count)
{
    QList<int> result;
    if (!days.contains(startDay))
        return result;
    for (int k = 0; k < count; ++k)
        result << lists::StepPlanDayInCycle(days, startDay, k);
    return result;
}

QString dayCondition(const QList<int> &orderDays)
{
    QString text;
    for (int i = 0; i < orderDays.size(); ++i)
        text += (i == 0 ? QStringLiteral(" pm.id_day = ") : QStringLiteral(" or pm.id_day = "))
                + QString::number(orderDays[i]);
    return text;
}

int recommendedStartDay(const QList<int> &days, int lastStart, int count)
{
    return lists::StepPlanDayInCycle(days, lastStart, count);
}

int ruleDecimals(int rule)
{
    switch (rule) {
    case 0: return 5;
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 4;
    }
}

namespace {

double portionRounding(double grams, const std::optional<int> &r)
{
    if (!r)
        return core::roundDecimal(grams, 4);
    if (*r == 1)
        return ceilWhole(grams);
    return core::roundDecimal(grams, ruleDecimals(*r));
}

}  // namespace

double portionRounding(double grams, const QVariant &rule)
{
    return portionRounding(grams, storedRule(rule));
}

double rowRounding(double quantity, int rule)
{
    if (rule == 1)
        return ceilWhole(quantity);
    for (int r = rule;; ++r) {
        const double v = core::roundDecimal(quantity, ruleDecimals(r));
        if (v != 0.0)
            return v;
        if (r + 1 > 4)
            return core::roundDecimal(quantity, 4);
    }
}

void clearWorkTables(dao::Database &db)
{
    db.execute(QStringLiteral("DELETE FROM VREM_TAB"));
    db.execute(QStringLiteral("DELETE FROM VREM_OS"));
    db.execute(QStringLiteral("DELETE FROM VREM_TAB_KOL"));
}

void takeStockSnapshot(dao::Database &db, const QDate &today, const core::ProgramOptions &options,
                       const QList<int> &products)
{
    if (products.isEmpty())
        return;
    costing::StockFilter filter;
    filter.date = today;
    filter.knownStoragesOnly = true;
    filter.productIds = products;
    const costing::StockSql stock = costing::stockOnDate(costing::withoutSpentLots(db, filter));
    // Each lot's balance is worked out once, into `lots`: the used-up test
    // and the sum both read it (through `ostatok` they would each sum the
    // lot's lines again).
    std::vector<QVariantList> rows;
    dao::RowReader rs(
        db,
        stock.sql
            + QStringLiteral(", lots AS MATERIALIZED (SELECT id_product, IDSS, id_ed_izmer, ostatok FROM ostatok) "
                             "SELECT o.id_product, o.IDSS, p.pname, round(sum(CASE WHEN ")
            + costing::usedUpSql(QStringLiteral("o.ostatok"), QStringLiteral("p.rule_okr"))
            + QStringLiteral(" THEN 0 ELSE o.ostatok END), 3) AS ost, e.koef, p.rule_okr FROM lots AS o "
                             "JOIN products AS p ON p.id = o.id_product JOIN ed_izmer AS e ON e.id = o.id_ed_izmer "
                             "GROUP BY o.IDSS, e.id, p.id ORDER BY o.IDSS, p.id, e.id"),
        stock.params);
    while (rs.next()) {
        const double grams = rs.toDouble(3) * rs.toDouble(4);
        rows.push_back({rs.value(0), rs.value(1), rs.value(2),
                        core::roundDecimal(grams, quantityDigits(rs.value(5), options)), 0, rs.value(4)});
    }
    dao::insertRows(db, QStringLiteral("VREM_OS"),
                    {QStringLiteral("pid"), QStringLiteral("idss"), QStringLiteral("pname"), QStringLiteral("osted"),
                     QStringLiteral("bolll"), QStringLiteral("koef")},
                    rows);
}

std::vector<costing::PlanMenuNeedRow> collectNeed(dao::Database &db, int menuTypeId, const QList<int> &orderDays)
{
    db.execute(QStringLiteral("DELETE FROM VREMAUTOZ"));
    // Every consumer type's rows from one walk of the plan's cards.
    std::vector<costing::PlanMenuConsumers> types;
    for (dao::RowReader consumers(
             db,
             QStringLiteral("SELECT p.id_type_eating, p.kol FROM AvtZak AS a JOIN AvtZak_Point AS p ON p.IDAvt = a.IDAvt "
                            "JOIN type_eating AS te ON te.id = p.id_type_eating "
                            "WHERE te.status = -1 AND a.id_type_menu = ? ORDER BY a.IDAvt, p.IDAP"),
             {menuTypeId});
         consumers.next();)
        types.push_back({consumers.toInt(0), consumers.toInt(1)});
    std::vector<costing::PlanMenuNeedRow> need = costing::BuildPlanMenuNeedQuery(db, orderDays, types, menuTypeId);
    std::vector<QVariantList> rows;
    rows.reserve(need.size());
    for (const costing::PlanMenuNeedRow &row : need)
        rows.push_back({row.id, row.kol1, row.tid, row.id_card_recipes, row.koltip, row.rule_okr});
    dao::insertRows(db, QStringLiteral("VREMAUTOZ"),
                    {QStringLiteral("id"), QStringLiteral("kol1"), QStringLiteral("tid"), QStringLiteral("id_card_recipes"),
                     QStringLiteral("koltip"), QStringLiteral("rule_okr")},
                    rows);
    return need;
}

namespace {

// A need row as the need per product counts it.
struct NeedLine {
    int pid = 0;
    double grams = 0;  // gross grams of a portion
    int consumers = 0;
};

// Sums the lines (each product's lines together, by consumer count, then in
// their order) into VREM_TAB_KOL.
void sumNeedPerProduct(dao::Database &db, const std::vector<NeedLine> &lines, int storageId, const QDate &today,
                       const core::ProgramOptions &options)
{
    db.execute(QStringLiteral("DELETE FROM VREM_TAB_KOL"));
    // Each product's name, unit and rule, read once; products that are gone,
    // or whose unit is, drop out.
    struct Product {
        QVariant pname;
        qlonglong koef = 0;
        QVariant eid;
        std::optional<int> rule;  // as stored
        int rowRule = 0;          // the rule the rows round by
    };
    QHash<int, Product> products;
    {
        QList<int> ids;
        for (const NeedLine &l : lines)
            if (ids.isEmpty() || ids.constLast() != l.pid)
                ids << l.pid;
        dao::RowReader rs(db, QStringLiteral("SELECT p.id, p.pname, e.koef, e.id, p.rule_okr FROM products AS p "
                                             "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                                             "WHERE p.id IN (SELECT value FROM json_each(?))"),
                          {costing::detail::jsonIds(ids)});
        while (rs.next()) {
            Product p{rs.value(1), std::llround(rs.toDouble(2)), rs.value(3), storedRule(rs.value(4)), 0};
            p.rowRule = p.rule.value_or(0) == -1 ? options.roundingDigits : p.rule.value_or(0);
            products.insert(rs.toInt(0), p);
        }
    }
    costing::SeasonalLosses losses(db);
    std::vector<QVariantList> rows;
    const Product *product = nullptr;
    double sum = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const NeedLine &l = lines[i];
        if (i == 0 || lines[i - 1].pid != l.pid) {
            auto it = products.constFind(l.pid);
            product = it == products.constEnd() ? nullptr : &*it;
            sum = 0;
        }
        if (!product)
            continue;
        double grams = portionRounding(l.grams, product->rule);
        if (options.seasonal)
            grams = losses.brutto(today, l.pid, grams);
        // A unit without a factor cannot take grams: such a row adds nothing.
        if (product->koef != 0)
            sum += rowRounding(grams * l.consumers / double(product->koef), product->rowRule);
        if (i + 1 == lines.size() || lines[i + 1].pid != l.pid)
            rows.push_back({l.pid, product->pname, sum, product->koef, product->eid, storageId});
    }
    dao::insertRows(db, QStringLiteral("VREM_TAB_KOL"),
                    {QStringLiteral("pid"), QStringLiteral("pname"), QStringLiteral("kol"), QStringLiteral("koef"),
                     QStringLiteral("eid"), QStringLiteral("idss_verm")},
                    rows);
}

}  // namespace

void needPerProduct(dao::Database &db, int storageId, const QDate &today, const core::ProgramOptions &options)
{
    std::vector<NeedLine> lines;
    // A row without a product names none.
    dao::RowReader rs(db, QStringLiteral("SELECT id, kol1, koltip FROM VREMAUTOZ WHERE id IS NOT NULL "
                                         "ORDER BY id, koltip, IDVAZ"));
    while (rs.next())
        lines.push_back({rs.toInt(0), rs.toDouble(1), rs.toInt(2)});
    sumNeedPerProduct(db, lines, storageId, today, options);
}

void needPerProduct(dao::Database &db, const std::vector<costing::PlanMenuNeedRow> &need, int storageId,
                    const QDate &today, const core::ProgramOptions &options)
{
    std::vector<NeedLine> lines;
    lines.reserve(need.size());
    // A value the table cannot hold is stored as null, and read back as 0.
    for (const costing::PlanMenuNeedRow &r : need)
        lines.push_back({r.id, std::isfinite(r.kol1) ? r.kol1 : 0.0, r.koltip});
    std::stable_sort(lines.begin(), lines.end(), [](const NeedLine &a, const NeedLine &b) {
        return a.pid != b.pid ? a.pid < b.pid : a.consumers < b.consumers;
    });
    sumNeedPerProduct(db, lines, storageId, today, options);
}

void compareWithStock(dao::Database &db, int storageId, const core::ProgramOptions &options)
{
    struct StockRow {
        int id;
        bool hasKoef;
        double koef;
        double osted;
        bool used;
    };
    // The working stock within the storage, by product, each product's rows
    // in order; kept as the comparison writes it.
    QHash<int, std::vector<StockRow>> stock;
    {
        QString sql = QStringLiteral("SELECT IDosvrem, pid, koef, osted, bolll FROM VREM_OS WHERE pid IS NOT NULL");
        QVariantList params;
        if (storageId != 0) {
            sql += QStringLiteral(" AND idss = ?");
            params << storageId;
        }
        sql += QStringLiteral(" ORDER BY IDosvrem");
        for (dao::RowReader rs(db, sql, params); rs.next();)
            stock[rs.toInt(1)].push_back({rs.toInt(0), !rs.isNull(2), rs.toDouble(2), rs.toDouble(3), rs.toInt(4) != 0});
    }
    std::optional<int> defaultStorage;
    std::vector<QVariantList> shortfalls;
    dao::PreparedStatement insertStock(
        db, QStringLiteral("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (?, ?, ?, ?, -1, ?)"));
    // The rows the comparison changed, in the order first changed, with what
    // it left in each: written once the needs are through.
    std::vector<int> changed;
    QHash<int, std::pair<double, bool>> left;
    // Each need with its product's rule (none for a product that is gone).
    dao::RowReader need(db, QStringLiteral("SELECT n.pid, n.pname, n.kol, n.koef, n.eid, p.rule_okr "
                                           "FROM VREM_TAB_KOL AS n LEFT JOIN products AS p ON p.id = n.pid "
                                           "ORDER BY n.pid, n.IDtk"));
    while (need.next()) {
        if (need.isNull(2))
            continue;
        const int pid = need.toInt(0);
        const double koll = need.toDouble(2);
        const qlonglong koef = need.toInt64(3);
        // The working-stock rows of the product in the need's unit: the rows
        // a need has used up count nothing more, so the product is compared
        // once, however its rows are marked.
        std::vector<StockRow> &productRows = stock[pid];
        std::vector<StockRow *> rows;
        double available = 0;
        for (StockRow &row : productRows) {
            if (!row.hasKoef || row.koef != double(koef))
                continue;
            rows.push_back(&row);
            if (!row.used)
                available += row.osted;
        }
        const double os = koef != 0 ? available / double(koef) : 0.0;
        const double d = os - koll;
        if (d < 0)
            shortfalls.push_back({pid, need.value(4), -d, storageId});

        const double rest = core::RoundAmount(d * double(koef == 0 ? 1 : koef), quantityDigits(need.value(5), options),
                                              options.roundingDigits);
        if (rows.empty()) {
            if (!defaultStorage)
                defaultStorage = firstStorage(db);
            insertStock.execute({pid, storageId != 0 ? storageId : *defaultStorage, need.value(1), rest, koef});
            productRows.push_back({int(db.lastInsertId()), true, double(koef), rest, true});
            continue;
        }
        // What is left stays in the first row the need drew on; the other
        // rows it drew on are emptied. A shortfall marks them all used up.
        bool first = true;
        for (StockRow *row : rows) {
            if (row->used && d >= 0)
                continue;
            row->osted = first ? rest : 0.0;
            row->used = d < 0 || row->used;
            if (!left.contains(row->id))
                changed.push_back(row->id);
            left.insert(row->id, {row->osted, row->used});
            first = false;
        }
    }
    // Many rows to a statement (three values a row, within the 999
    // parameters a statement takes).
    constexpr size_t chunk = 999 / 3;
    for (size_t start = 0; start < changed.size(); start += chunk) {
        const size_t end = std::min(changed.size(), start + chunk);
        QString values;
        QVariantList params;
        for (size_t i = start; i < end; ++i) {
            const auto &[osted, used] = left.value(changed[i]);
            values += i == start ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
            params << changed[i] << osted << (used ? -1 : 0);
        }
        db.execute(QStringLiteral("UPDATE VREM_OS SET osted = v.column2, bolll = v.column3 FROM (VALUES ") + values
                       + QStringLiteral(") AS v WHERE VREM_OS.IDosvrem = v.column1"),
                   dao::Params(params));
    }
    dao::insertRows(db, QStringLiteral("VREM_TAB"),
                    {QStringLiteral("id_product"), QStringLiteral("id_ed_izmer"), QStringLiteral("quantity"),
                     QStringLiteral("idss")},
                    shortfalls);
}

std::optional<int> writeOrder(dao::Database &db, const QList<StartDay> &startDays, const QDate &today,
                              const core::ProgramOptions &options)
{
    // Each product's line with its rule, its planned price and the price of
    // its newest lot in its own unit (found through the lots' index by
    // product, not by unit).
    struct Group {
        double quantity;
        int pid;
        QVariant unit;
        int storage;
        QVariant rule;
        double planned;  // the planned price
        double newest;   // the newest lot's price
    };
    std::vector<Group> groups;
    for (dao::RowReader rs(db, QStringLiteral(
        "SELECT g.q, g.id_product, g.id_ed_izmer, g.idss, p.rule_okr, p.plpris, "
        "(SELECT s.cost FROM storage AS s JOIN products AS u ON u.id = s.id_product "
        "WHERE s.id_product = g.id_product AND +s.id_ed_izmer = u.id_ed_izmer "
        "ORDER BY s.rddate DESC, s.date_realization DESC, s.id DESC LIMIT 1) "
        "FROM (SELECT sum(quantity) AS q, id_product, id_ed_izmer, idss FROM VREM_TAB "
        "GROUP BY id_product, id_ed_izmer, idss) AS g LEFT JOIN products AS p ON p.id = g.id_product "
        "ORDER BY g.id_product, g.id_ed_izmer, g.idss"));
         rs.next();)
        groups.push_back({rs.toDouble(0), rs.toInt(1), rs.value(2), rs.toInt(3), rs.value(4), rs.toDouble(5), rs.toDouble(6)});
    if (groups.empty())
        return std::nullopt;

    dao::Transaction tx(db);
    // Approved and not yet delivered: a receipt can be made from it.
    db.execute(QStringLiteral("INSERT INTO orders (odate, sum, \"№docum\", status, status1) VALUES (?, 0, ?, -1, 0)"),
               {today.toString(Qt::ISODate), core::NextDocumentNumber(db, 28, today)});
    const int orderId = int(db.lastInsertId());
    const int defaultStorage = firstStorage(db);
    // quantity1 mirrors the quantity, as lines typed by hand do; an older
    // database gets the field only at its next opening.
    const bool mirrored = db.fieldDef(QStringLiteral("order_point"), QStringLiteral("quantity1")).has_value();
    QStringList columns{QStringLiteral("id_product"), QStringLiteral("id_orders"), QStringLiteral("id_ed_izmer"),
                        QStringLiteral("cost"),       QStringLiteral("quantity"),  QStringLiteral("IDSS")};
    if (mirrored)
        columns << QStringLiteral("quantity1");
    std::vector<QVariantList> lines;
    for (const Group &g : groups) {
        // The newest lot's price, else the planned one.
        const double cost = g.newest != 0 ? g.newest : g.planned;
        const int storage = g.storage != 0 ? g.storage : defaultStorage;
        const double quantity =
            std::abs(core::RoundAmount(g.quantity, quantityDigits(g.rule, options), options.roundingDigits));
        QVariantList values{g.pid, orderId, g.unit, cost, quantity, storage};
        if (mirrored)
            values.append(quantity);
        lines.push_back(values);
    }
    dao::insertRows(db, QStringLiteral("order_point"), columns, lines);
    for (const StartDay &s : startDays)
        db.execute(QStringLiteral("INSERT INTO ZAKAZ (id_type_menu, id_day, id_orders) VALUES (?, ?, ?)"),
                   {s.menuTypeId, s.dayId, orderId});
    tx.commit();
    return orderId;
}

namespace {

QString dayName(dao::Database &db, int dayId)
{
    return db.scalar(QStringLiteral("SELECT dname FROM days WHERE id = ?"), {dayId}).toString();
}

StartDayQuestion startDayQuestion(dao::Database &db, int menuTypeId, int count)
{
    StartDayQuestion q;
    q.menuTypeId = menuTypeId;
    q.caption = db.scalar(QStringLiteral("SELECT tname FROM type_menu WHERE id = ?"), {menuTypeId}).toString();
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"),
                                    {menuTypeId});
    for (; !rs.eof(); rs.moveNext()) {
        q.dayIds << rs.value(0).toInt();
        q.dayNames << rs.value(1).toString();
    }
    if (q.dayIds.isEmpty())
        return q;
    // The newest order of the menu type, whatever its status.
    const QVariant last = db.scalar(
        QStringLiteral("SELECT z.id_day FROM ZAKAZ AS z JOIN orders AS o ON o.id = z.id_orders "
                       "WHERE z.id_type_menu = ? ORDER BY substr(o.odate, 1, 10) DESC, o.id DESC, z.IDZ DESC LIMIT 1"),
        {menuTypeId});
    const int recommended = last.isNull() ? 0 : recommendedStartDay(q.dayIds, last.toInt(), count);
    if (recommended == 0) {
        q.preselected = 0;
        return q;
    }
    q.preselected = int(q.dayIds.indexOf(recommended));
    q.note = QStringLiteral("Примечание: Последний заказ рассчитывался с %1. Рекомендуем начать с %2.")
                 .arg(dayName(db, last.toInt()), dayName(db, recommended));
    return q;
}

}  // namespace

RunResult АвтоСоставЗаказ(dao::Database &db, const QDate &today, const core::ProgramOptions &options,
                          const RunHooks &hooks, int *orderId)
{
    try {
        // Every start day is asked first: no transaction waits on a question.
        struct Cycle {
            int storage, menuType;
            QList<int> days;
        };
        QList<StartDay> startDays;
        QList<Cycle> cycles;
        struct Setting {
            int idAvt, storage, menuType, days;
        };
        QList<Setting> settings;
        dao::Recordset rs = db.snapshot(QStringLiteral("SELECT IDAvt, id_storge, id_type_menu, day FROM AvtZak ORDER BY IDAvt"));
        for (; !rs.eof(); rs.moveNext())
            settings.push_back({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), rs.value(3).toInt()});
        for (const Setting &s : settings) {
            const int fed = db.scalar(QStringLiteral("SELECT count(*) FROM AvtZak_Point AS p JOIN type_eating AS te "
                                                     "ON te.id = p.id_type_eating WHERE p.IDAvt = ? AND te.status = -1"),
                                      {s.idAvt})
                                .toInt();
            if (fed == 0)
                continue;
            // The parameters dialog keeps 1 to 5 days; a stored 0 covers the start day alone.
            const int count = std::clamp(s.days, 1, 5);
            const StartDayQuestion question = startDayQuestion(db, s.menuType, count);
            const std::optional<int> start = hooks.chooseStartDay ? hooks.chooseStartDay(question) : std::nullopt;
            if (!start)
                return RunResult::Cancelled;
            startDays.push_back({s.menuType, *start});
            cycles.push_back({s.storage, s.menuType, orderDays(question.dayIds, *start, count)});
        }

        // Then the work tables and the order, in one transaction. The stock
        // of a product is taken into the working stock when a cycle first
        // needs it: the stock of today, which the run itself does not change.
        dao::Transaction tx(db);
        clearWorkTables(db);
        QSet<int> taken;
        for (const Cycle &c : std::as_const(cycles)) {
            core::LogAction(QStringLiteral("Выполняется автозаказ с условием ") + dayCondition(c.days));
            const std::vector<costing::PlanMenuNeedRow> needRows = collectNeed(db, c.menuType, c.days);
            needPerProduct(db, needRows, c.storage, today, options);
            QList<int> fresh;
            for (dao::Recordset need = db.snapshot(QStringLiteral("SELECT DISTINCT pid FROM VREM_TAB_KOL"));
                 !need.eof(); need.moveNext())
                if (const int pid = need.value(0).toInt(); !taken.contains(pid)) {
                    fresh << pid;
                    taken.insert(pid);
                }
            takeStockSnapshot(db, today, options, fresh);
            compareWithStock(db, c.storage, options);
        }
        const std::optional<int> order = writeOrder(db, startDays, today, options);
        tx.commit();
        if (!order) {
            prompts::information(QStringLiteral("На указанные дни продуктов на складе достаточное количество. "
                                                "Автозаказ не выполнен."));
            return RunResult::StockSuffices;
        }
        if (orderId)
            *orderId = *order;
        if (hooks.showOrder)
            hooks.showOrder(*order);
        return RunResult::OrderWritten;
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Не удалось составить автоматический заказ: ") + e.message());
        return RunResult::Failed;
    }
}

}  // namespace ordering
