#include "ordering/autoorder.h"

#include "lists/plandaytools.h"

#include "core/actionlog.h"
#include "core/numbering.h"
#include "core/rounding.h"
#include "costing/needqueries.h"
#include "costing/seasonal.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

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

QVariant productRule(dao::Database &db, int productId)
{
    return db.scalar(QStringLiteral("SELECT rule_okr FROM products WHERE id = ?"), {productId});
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

double portionRounding(double grams, const QVariant &rule)
{
    const std::optional<int> r = storedRule(rule);
    if (!r)
        return core::roundDecimal(grams, 4);
    if (*r == 1)
        return ceilWhole(grams);
    return core::roundDecimal(grams, ruleDecimals(*r));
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
    dao::Recordset rs = db.snapshot(
        stock.sql
            + QStringLiteral(" SELECT o.id_product, o.IDSS, p.pname, round(sum(CASE WHEN ")
            + costing::usedUpSql(QStringLiteral("o.ostatok"), QStringLiteral("p.rule_okr"))
            + QStringLiteral(" THEN 0 ELSE o.ostatok END), 3) AS ost, e.koef, p.rule_okr FROM ostatok AS o "
                             "JOIN products AS p ON p.id = o.id_product JOIN ed_izmer AS e ON e.id = o.id_ed_izmer "
                             "GROUP BY o.IDSS, e.id, p.id ORDER BY o.IDSS, p.id, e.id"),
        stock.params);
    for (; !rs.eof(); rs.moveNext()) {
        const double grams = rs.value(3).toDouble() * rs.value(4).toDouble();
        db.execute(QStringLiteral("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (?, ?, ?, ?, 0, ?)"),
                   {rs.value(0), rs.value(1), rs.value(2),
                    core::roundDecimal(grams, quantityDigits(rs.value(5), options)), rs.value(4)});
    }
}

void collectNeed(dao::Database &db, int menuTypeId, const QList<int> &orderDays)
{
    db.execute(QStringLiteral("DELETE FROM VREMAUTOZ"));
    dao::Recordset consumers = db.snapshot(
        QStringLiteral("SELECT p.id_type_eating, p.kol FROM AvtZak AS a JOIN AvtZak_Point AS p ON p.IDAvt = a.IDAvt "
                       "JOIN type_eating AS te ON te.id = p.id_type_eating "
                       "WHERE te.status = -1 AND a.id_type_menu = ? ORDER BY a.IDAvt, p.IDAP"),
        {menuTypeId});
    dao::PreparedStatement insert(db, QStringLiteral("INSERT INTO VREMAUTOZ (id, kol1, tid, id_card_recipes, koltip, "
                                                     "rule_okr) VALUES (?, ?, ?, ?, ?, ?)"));
    for (; !consumers.eof(); consumers.moveNext()) {
        const int typeId = consumers.value(0).toInt();
        const int count = consumers.value(1).toInt();
        for (const costing::PlanMenuNeedRow &row :
             costing::BuildPlanMenuNeedQuery(db, orderDays, typeId, count, menuTypeId))
            insert.execute({row.id, row.kol1, row.tid, row.id_card_recipes, row.koltip, row.rule_okr});
    }
}

void needPerProduct(dao::Database &db, int storageId, const QDate &today, const core::ProgramOptions &options)
{
    db.execute(QStringLiteral("DELETE FROM VREM_TAB_KOL"));
    // Products that are gone, or whose unit is, drop out.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT v.id, p.pname, v.kol1, e.koef, e.id, v.koltip, p.rule_okr FROM VREMAUTOZ AS v "
                       "JOIN products AS p ON p.id = v.id JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                       "ORDER BY v.id, v.koltip, v.IDVAZ"));
    costing::SeasonalLosses losses(db);
    struct Pending {
        int pid = 0;
        QVariant pname;
        qlonglong koef = 0;
        QVariant eid;
        double sum = 0;
    };
    std::optional<Pending> pending;
    auto flush = [&] {
        if (!pending)
            return;
        db.execute(QStringLiteral("INSERT INTO VREM_TAB_KOL (pid, pname, kol, koef, eid, idss_verm) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {pending->pid, pending->pname, pending->sum, pending->koef, pending->eid, storageId});
    };
    for (; !rs.eof(); rs.moveNext()) {
        const int pid = rs.value(0).toInt();
        if (!pending || pending->pid != pid) {
            flush();
            pending = Pending{pid, rs.value(1), std::llround(rs.value(3).toDouble()), rs.value(4), 0.0};
        }
        const QVariant rule = rs.value(6);
        int r = storedRule(rule).value_or(0);
        if (r == -1)
            r = options.roundingDigits;
        double grams = portionRounding(rs.value(2).toDouble(), rule);
        if (options.seasonal)
            grams = losses.brutto(today, pid, grams);
        // A unit without a factor cannot take grams: such a row adds nothing.
        if (pending->koef == 0)
            continue;
        const double x = grams * rs.value(5).toDouble() / double(pending->koef);
        pending->sum += rowRounding(x, r);
    }
    flush();
}

void compareWithStock(dao::Database &db, int storageId, const core::ProgramOptions &options)
{
    struct StockRow {
        int id;
        double osted;
        bool used;
    };
    dao::Recordset need =
        db.snapshot(QStringLiteral("SELECT pid, pname, kol, koef, eid FROM VREM_TAB_KOL ORDER BY pid, IDtk"));
    for (; !need.eof(); need.moveNext()) {
        if (need.value(2).isNull())
            continue;
        const int pid = need.value(0).toInt();
        const double koll = need.value(2).toDouble();
        const qlonglong koef = need.value(3).toLongLong();
        // The working-stock rows of the product in the need's unit within the
        // storage: the rows a need has used up count nothing more, so the
        // product is compared once, however its rows are marked.
        QString sql = QStringLiteral("SELECT IDosvrem, osted, bolll FROM VREM_OS WHERE pid = ? AND koef = ?");
        QVariantList params{pid, koef};
        if (storageId != 0) {
            sql += QStringLiteral(" AND idss = ?");
            params << storageId;
        }
        sql += QStringLiteral(" ORDER BY IDosvrem");
        QList<StockRow> rows;
        double available = 0;
        dao::Recordset rs = db.snapshot(sql, dao::Params(params));
        for (; !rs.eof(); rs.moveNext()) {
            const bool used = rs.value(2).toInt() != 0;
            rows.push_back({rs.value(0).toInt(), rs.value(1).toDouble(), used});
            if (!used)
                available += rs.value(1).toDouble();
        }
        const double os = koef != 0 ? available / double(koef) : 0.0;
        const double d = os - koll;
        if (d < 0)
            db.execute(QStringLiteral("INSERT INTO VREM_TAB (id_product, id_ed_izmer, quantity, idss) VALUES (?, ?, ?, ?)"),
                       {pid, need.value(4), -d, storageId});

        const double left =
            core::RoundAmount(d * double(koef == 0 ? 1 : koef), quantityDigits(productRule(db, pid), options),
                              options.roundingDigits);
        if (rows.isEmpty()) {
            db.execute(QStringLiteral("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (?, ?, ?, ?, -1, ?)"),
                       {pid, storageId != 0 ? storageId : firstStorage(db), need.value(1), left, koef});
            continue;
        }
        // What is left stays in the first row the need drew on; the other
        // rows it drew on are emptied. A shortfall marks them all used up.
        bool first = true;
        for (const StockRow &row : rows) {
            if (row.used && d >= 0)
                continue;
            db.execute(QStringLiteral("UPDATE VREM_OS SET osted = ?, bolll = ? WHERE IDosvrem = ?"),
                       {first ? left : 0.0, (d < 0 || row.used) ? -1 : 0, row.id});
            first = false;
        }
    }
}

std::optional<int> writeOrder(dao::Database &db, const QList<StartDay> &startDays, const QDate &today,
                              const core::ProgramOptions &options)
{
    dao::Recordset groups = db.snapshot(QStringLiteral(
        "SELECT sum(quantity) AS q, id_product, id_ed_izmer, idss FROM VREM_TAB "
        "GROUP BY id_product, id_ed_izmer, idss ORDER BY id_product, id_ed_izmer, idss"));
    if (groups.eof())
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
    const QString insert =
        mirrored ? QStringLiteral("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, quantity, IDSS, "
                                  "quantity1) VALUES (?, ?, ?, ?, ?, ?, ?)")
                 : QStringLiteral("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, quantity, IDSS) "
                                  "VALUES (?, ?, ?, ?, ?, ?)");
    for (; !groups.eof(); groups.moveNext()) {
        const int pid = groups.value(1).toInt();
        // The newest lot in the product's own unit, else the planned price
        // (found through the lots' index by product, not by unit).
        double cost = db.scalar(QStringLiteral("SELECT s.cost FROM storage AS s JOIN products AS p ON p.id = s.id_product "
                                               "WHERE s.id_product = ? AND +s.id_ed_izmer = p.id_ed_izmer "
                                               "ORDER BY s.rddate DESC, s.date_realization DESC, s.id DESC LIMIT 1"),
                                {pid})
                          .toDouble();
        if (cost == 0)
            cost = db.scalar(QStringLiteral("SELECT plpris FROM products WHERE id = ?"), {pid}).toDouble();
        const int storage = groups.value(3).toInt() != 0 ? groups.value(3).toInt() : defaultStorage;
        const double quantity = std::abs(core::RoundAmount(groups.value(0).toDouble(),
                                                           quantityDigits(productRule(db, pid), options),
                                                           options.roundingDigits));
        QVariantList values{pid, orderId, groups.value(2), cost, quantity, storage};
        if (mirrored)
            values.append(quantity);
        db.execute(insert, values);
    }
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
            collectNeed(db, c.menuType, c.days);
            needPerProduct(db, c.storage, today, options);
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
