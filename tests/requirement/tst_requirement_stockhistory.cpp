// Stock balances over a generated history (seeded): four months of
// receipts, opening lots, expenses and write-offs, approved and draft,
// dated with and without a time, lots used up to the last gram, over-drawn
// or without a unit row, corrected below zero, in two storages and one that
// does not exist. What the stock list, the stock and turnover statements,
// the per-product stock of the calculation, the posting and the re-posting's
// ledger read is held against a plain computation of each lot's balance
// from the rows themselves; and the summary of spent lots the product
// readers skip by is held against it after every kind of write.
#include "core/catalogue.h"
#include "core/rounding.h"
#include "costing/stocklots.h"
#include "lists/listlayout.h"
#include "lists/listquery.h"
#include "reports/stockstatements.h"
#include "requirement/posting.h"
#include "requirement/requirementfixture.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using namespace reqtest;

namespace {

const QDate kFirst(2024, 1, 1);
const QDate kLast(2024, 4, 30);
constexpr int kProducts = 8;

QString dayText(const QDate &d, QRandomGenerator &random)
{
    // One date in five carries a time of day.
    return random.bounded(5) == 0 ? d.toString(Qt::ISODate) + QStringLiteral(" 09:15:00") : d.toString(Qt::ISODate);
}

// The pancake kitchen with seven more products (every third kept in grams),
// all of them on the dish, a second storage, and the history.
void history(dao::Database &db)
{
    kitchen(db);
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
    for (int p = 2; p <= kProducts; ++p) {
        db.execute("INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (?, ?, ?, 3)",
                   {p, QStringLiteral("Продукт %1").arg(p), p % 3 ? 2 : 1});
        line(db, 1, p, 20 + p, 15 + p);
    }
    QRandomGenerator random(52);
    std::map<int, std::vector<std::pair<int, double>>> lots;  // by product: (lot, what is left of it)
    auto quantity = [&](int product) {
        static const double kilograms[] = {2, 5, 7.5, 12.345, 0.25};
        static const double grams[] = {500, 1250, 3000, 75};
        return product % 3 ? kilograms[random.bounded(5)] : grams[random.bounded(4)];
    };
    int document = 0;
    auto line = [&](const char *table, const char *owner, int id, std::pair<int, double> &lot) {
        double q = 0;
        switch (random.bounded(10)) {
        case 0: q = random.bounded(3) ? lot.second : lot.second + 1; break;  // over-draws, now and then
        case 1: case 2: case 3: q = std::round(lot.second * 617) / 1000; break;  // a part
        default: q = lot.second;                                  // to the last gram
        }
        if (!(q > 0))
            q = 1;
        db.execute(QStringLiteral("INSERT INTO %1 (id_storage, quantity, %2) VALUES (?, ?, ?)")
                       .arg(QLatin1String(table), QLatin1String(owner)),
                   {lot.first, q, id});
        lot.second -= q;
    };
    auto someLot = [&]() -> std::pair<int, double> * {
        auto it = lots.find(1 + random.bounded(kProducts));
        if (it == lots.end() || it->second.empty())
            return nullptr;
        // Mostly the oldest lot with something left, as a posting draws.
        for (auto &lot : it->second)
            if (lot.second > 0 && random.bounded(4) != 0)
                return &lot;
        return &it->second[random.bounded(int(it->second.size()))];
    };
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
        if (random.bounded(10) < 5) {
            db.execute("INSERT INTO receipt (rdate, status) VALUES (?, ?)",
                       {dayText(d, random), random.bounded(7) ? -1 : 0});
            const qlonglong receipt = db.lastInsertId();
            for (int n = 1 + random.bounded(3); n > 0; --n) {
                const int product = 1 + random.bounded(kProducts);
                const int unit = random.bounded(30) ? (product % 3 ? 2 : 1) : 9;  // 9: no unit row
                const int storage = random.bounded(20) == 0 ? 9 : 1 + random.bounded(4) / 3;
                const QVariant useBy = random.bounded(7) ? QVariant(d.addDays(5 + random.bounded(40)).toString(Qt::ISODate))
                                                         : QVariant();
                const double q = quantity(product);
                db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                           "date_realization) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
                           {product, q, receipt, 10 + product, unit, storage, useBy});
                lots[product].push_back({int(db.lastInsertId()), q});
            }
        }
        if (random.bounded(20) == 0) {
            // An opening lot, dated or undated.
            const int product = 1 + random.bounded(kProducts);
            const QVariant date = random.bounded(3) == 0 ? QVariant() : QVariant(dayText(d, random));
            const double q = quantity(product);
            db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                       "VALUES (?, ?, 0, 5, ?, -1, 1, ?)",
                       {product, q, product % 3 ? 2 : 1, date});
            lots[product].push_back({int(db.lastInsertId()), q});
        }
        if (random.bounded(10) < 8) {
            db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, ?, ?)",
                       {++document, dayText(d, random), random.bounded(12) ? -1 : 0});
            for (int n = 1 + random.bounded(4); n > 0; --n)
                if (auto *lot = someLot())
                    line("expense", "id_expence_docum", document, *lot);
        }
        if (random.bounded(10) == 0) {
            db.execute("INSERT INTO spisanie (wdate, status) VALUES (?, ?)", {dayText(d, random), random.bounded(5) ? -1 : 0});
            const qlonglong writeOff = db.lastInsertId();
            if (auto *lot = someLot())
                line("spisanie_point", "id_spisanie", int(writeOff), *lot);
        }
    }
    // The lot of the second product used by last: received early and used
    // up at once; a posting short of that product puts the rest on it.
    db.execute("INSERT INTO receipt (rdate, status) VALUES ('2024-01-10', -1)");
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, date_realization) "
               "VALUES (2, 3, ?, 12, 2, 0, 1, '2025-12-31')",
               {db.lastInsertId()});
    const qlonglong lastLot = db.lastInsertId();
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, '2024-01-11', -1)", {++document});
    db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 3, ?)", {lastLot, document});
    // A lot without a quantity, and an approved expense dated after the
    // days looked at, on lots used up before them.
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (2, NULL, 0, 5, 2, -1, 1, '2024-02-01')");
    // A lot whose approved expense and write-off lines each sum below zero
    // (corrections typed as negative quantities): neither sum adds to it.
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (4, 4, 0, 5, 2, -1, 1, '2024-01-20')");
    const qlonglong corrected = db.lastInsertId();
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, '2024-01-21', -1)", {++document});
    db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 1, ?), (?, -2.5, ?)",
               {corrected, document, corrected, document});
    db.execute("INSERT INTO spisanie (wdate, status) VALUES ('2024-01-22', -1)");
    db.execute("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie) VALUES (?, -0.5, ?)",
               {corrected, db.lastInsertId()});
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, '2024-06-15', -1)", {++document});
    for (int product = 1; product <= kProducts; ++product)
        if (!lots[product].empty())
            db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 0.5, ?)",
                       {lots[product].front().first, document});
    // Lots weighed to the gram and issued to the product's places: product 5
    // rounds to two places (rule 3), product 4 to whole kilograms (rule 1),
    // product 8 has no rule (six places). Each lot: (product, quantity, issued).
    db.execute("UPDATE products SET rule_okr = 1 WHERE id = 4");
    db.execute("UPDATE products SET rule_okr = NULL WHERE id = 8");
    db.execute("INSERT INTO receipt (rdate, status) VALUES ('2024-02-05', -1)");
    const qlonglong weighed = db.lastInsertId();
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, '2024-02-06', -1)", {++document});
    const struct {
        int product;
        double quantity, issued;
    } residues[] = {
        {5, 12.345, 12.34},   // 0.005 left: 0.00 at two places, used up
        {5, 7.5, 7.494},      // 0.006 left: 0.01, not used up
        {5, 2, 2.004},        // 0.004 over: used up
        {4, 3.2, 2.8},        // 0.4 kg left of whole kilograms: used up
        {4, 3.2, 2.6},        // 0.6 kg: not used up
        {8, 1.2345678, 1.234567},  // 0.0000008 left at six places: 0.000001, not used up
        {8, 1.2345674, 1.234567},  // 0.0000004: used up
    };
    for (const auto &r : residues) {
        db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                   "date_realization) VALUES (?, ?, ?, 15, 2, 0, 1, '2024-03-20')",
                   {r.product, r.quantity, weighed});
        db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, ?, ?)",
                   {db.lastInsertId(), r.issued, document});
    }
    // The first of them has a line of nothing dated after most days looked
    // at: used up on those days, but not spent.
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, '2024-06-20', -1)", {++document});
    db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) "
               "SELECT min(id), 0, ? FROM storage WHERE id_receipt = ?",
               {document, weighed});
}

// Every lot and line as the rows hold them, and the plain rule.
struct Plain {
    struct Lot {
        int id = 0, product = 0, storage = 0, unit = 0;
        std::optional<double> quantity;
        QString day;  // the day the lot counts from; empty: never
        QVariant useBy;
        double cost = 0;
    };
    struct Line {
        int lot = 0;
        double quantity = 0;
        bool approved = false;
        QString day;  // empty: no date
        bool expense = true;
        int document = 0;
    };
    std::vector<Lot> lots;  // by id
    std::vector<Line> lines;
    QHash<int, double> unitKoef;        // units with a row (a null factor reads 0 and never weighs)
    QHash<int, bool> unitHasFactor;
    QHash<int, int> productUnit;
    QHash<int, QString> productName;
    QHash<int, QVariant> productRule;

    explicit Plain(dao::Database &db)
    {
        auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString().left(10); };
        // Yes/No fields read as booleans: the statuses are read as the numbers they hold.
        for (dao::Recordset rs = db.snapshot("SELECT s.id, s.id_product, s.IDSS, s.id_ed_izmer, s.quantity, "
                                             "s.status + 0, s.rddate, r.id, r.status + 0, r.rdate, s.date_realization, s.cost "
                                             "FROM storage AS s LEFT JOIN receipt AS r ON r.id = s.id_receipt ORDER BY s.id");
             !rs.eof(); rs.moveNext()) {
            Lot l;
            l.id = rs.value(0).toInt();
            l.product = rs.value(1).toInt();
            l.storage = rs.value(2).toInt();
            l.unit = rs.value(3).toInt();
            if (!rs.value(4).isNull())
                l.quantity = rs.value(4).toDouble();
            if (!rs.value(5).isNull() && rs.value(5).toLongLong() != 0)
                l.day = text(rs.value(6)).isEmpty() ? QStringLiteral("1990-01-01") : text(rs.value(6));
            else if (!rs.value(7).isNull() && !rs.value(8).isNull() && rs.value(8).toLongLong() != 0)
                l.day = text(rs.value(9));
            l.useBy = rs.value(10);
            l.cost = rs.value(11).toDouble();
            lots.push_back(l);
        }
        auto readLines = [&](const char *sql, bool expense) {
            for (dao::Recordset rs = db.snapshot(QString::fromLatin1(sql)); !rs.eof(); rs.moveNext())
                lines.push_back({rs.value(0).toInt(), rs.value(1).toDouble(), rs.value(2).toLongLong() == -1,
                                 rs.value(3).isNull() ? QString() : rs.value(3).toString().left(10), expense,
                                 rs.value(4).toInt()});
        };
        readLines("SELECT e.id_storage, e.quantity, d.status + 0, d.ddate, d.id FROM expense AS e "
                  "JOIN expence_docum AS d ON d.id = e.id_expence_docum ORDER BY e.id",
                  true);
        readLines("SELECT sp.id_storage, sp.quantity, w.status + 0, w.wdate, w.id FROM spisanie_point AS sp "
                  "JOIN spisanie AS w ON w.id = sp.id_spisanie ORDER BY sp.id",
                  false);
        for (dao::Recordset rs = db.snapshot("SELECT id, koef FROM ed_izmer"); !rs.eof(); rs.moveNext()) {
            unitKoef.insert(rs.value(0).toInt(), rs.value(1).toDouble());
            unitHasFactor.insert(rs.value(0).toInt(), !rs.value(1).isNull());
        }
        for (dao::Recordset rs = db.snapshot("SELECT id, id_ed_izmer, pname, rule_okr FROM products"); !rs.eof();
             rs.moveNext()) {
            productUnit.insert(rs.value(0).toInt(), rs.value(1).toInt());
            productName.insert(rs.value(0).toInt(), rs.value(2).toString());
            productRule.insert(rs.value(0).toInt(), rs.value(3));
        }
    }

    bool counts(const Lot &l, const QDate &d, int storage) const
    {
        return !l.day.isEmpty() && l.day <= d.toString(Qt::ISODate) && (storage == 0 || l.storage == storage);
    }
    // A counted lot's balance: its quantity less the approved lines dated
    // up to the day, each kind's sum taken as 0 when not positive.
    std::optional<double> balance(const Lot &l, const QDate &d, int excludedExpense = -1) const
    {
        if (!l.quantity)
            return std::nullopt;
        double e = 0, w = 0;
        const QString day = d.toString(Qt::ISODate);
        for (const Line &line : lines)
            if (line.lot == l.id && line.approved && !line.day.isNull() && line.day <= day
                && !(line.expense && line.document == excludedExpense))
                (line.expense ? e : w) += line.quantity;
        return *l.quantity - std::max(e, 0.0) - std::max(w, 0.0);
    }
    // Used up: the balance, taken to 8 places so that the order its lines
    // were summed in cannot decide, rounds to 0 at the product's places, its
    // rule less one, or six without a rule.
    bool usedUp(const Lot &l, double balance) const
    {
        const QVariant rule = productRule.value(l.product);
        const int places = !rule.isNull() && rule.toInt() >= 1 ? rule.toInt() - 1 : 6;
        return dao::roundHalfEven(dao::roundHalfEven(balance, 8), places) == 0;
    }
    // Spent on a day: no quantity, or used up after all its approved lines
    // with none of them dated after the day.
    bool spentOn(const Lot &l, const QDate &d) const
    {
        if (!l.quantity)
            return true;
        QString last;
        for (const Line &line : lines)
            if (line.lot == l.id && line.approved && !line.day.isNull() && line.day > last)
                last = line.day;
        return usedUp(l, balance(l, QDate(9999, 12, 31)).value_or(0.0)) && last <= d.toString(Qt::ISODate);
    }
    // Stock of the products in their own unit, as the calculation reads it:
    // a used-up lot adds nothing.
    QHash<int, double> productStock(const QDate &d, int storage, bool wholeGrams, int excludedExpense = -1) const
    {
        QHash<int, double> grams;
        QSet<int> seen;
        for (const Lot &l : lots) {
            if (!counts(l, d, storage) || !unitKoef.contains(l.unit))
                continue;
            seen.insert(l.product);
            if (const auto b = balance(l, d, excludedExpense); b && unitHasFactor.value(l.unit) && !usedUp(l, *b))
                grams[l.product] += *b * unitKoef.value(l.unit);
        }
        QHash<int, double> out;
        for (int p : seen) {
            const double g = wholeGrams ? dao::roundHalfEven(grams.value(p), 0) : grams.value(p);
            const double koef = unitKoef.value(productUnit.value(p));
            out.insert(p, koef > 0 ? g / koef : 0.0);
        }
        return out;
    }
};

// The counted lots of a day and storage in the order a posting draws them:
// by product, lots without a use-by date first, then by use-by date, lot
// date and lot.
std::vector<const Plain::Lot *> drawingOrder(const Plain &plain, const QDate &day, int storage)
{
    std::vector<const Plain::Lot *> order;
    for (const Plain::Lot &l : plain.lots)
        if (plain.counts(l, day, storage))
            order.push_back(&l);
    std::stable_sort(order.begin(), order.end(), [](const Plain::Lot *a, const Plain::Lot *b) {
        const QString ua = a->useBy.isNull() ? QString() : a->useBy.toString();
        const QString ub = b->useBy.isNull() ? QString() : b->useBy.toString();
        if (a->product != b->product)
            return a->product < b->product;
        if (a->useBy.isNull() != b->useBy.isNull())
            return a->useBy.isNull();
        if (ua != ub)
            return ua < ub;
        if (a->day != b->day)
            return a->day < b->day;
        return a->id < b->id;
    });
    return order;
}

bool near(double a, double b, double within = 1e-6)
{
    return std::fabs(a - b) <= within;
}

QString productsText(const QHash<int, double> &stock)
{
    QStringList parts;
    for (int p = 1; p <= kProducts; ++p)
        parts << QStringLiteral("%1=%2").arg(p).arg(dao::roundHalfEven(stock.value(p, 0.0), 6) + 0.0);
    return parts.join(QLatin1Char(';'));
}

costing::StockFilter productsOn(const QDate &d, int storage = 0, int excludedExpense = -1)
{
    costing::StockFilter f;
    f.date = d;
    f.storageId = storage;
    f.excludedExpenseId = excludedExpense;
    for (int p = 1; p <= kProducts; ++p)
        f.productIds << p;
    return f;
}

}  // namespace

class TestRequirementStockHistory : public QObject {
    Q_OBJECT

private slots:
    void init() { m_prompts.reset(new PromptScript); }

    void balancesOfEveryReader_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("storage");
        QTest::newRow("a month in, every storage") << QDate(2024, 2, 1) << 0;
        QTest::newRow("two months in, the first storage") << QDate(2024, 3, 1) << 1;
        QTest::newRow("the last day, the second storage") << kLast << 2;
        QTest::newRow("the last day, every storage") << kLast << 0;
        QTest::newRow("after the late expense") << QDate(2024, 7, 1) << 0;
    }

    void balancesOfEveryReader()
    {
        QFETCH(QDate, day);
        QFETCH(int, storage);
        auto db = makeDatabase();
        {
            dao::Transaction t(*db);
            history(*db);
            t.commit();
        }
        const Plain plain(*db);

        // Every counted lot's balance (what the statements read).
        costing::StockFilter filter;
        filter.date = day;
        filter.storageId = storage;
        const QHash<int, double> balances = costing::lotBalances(*db, filter);
        int counted = 0;
        for (const Plain::Lot &l : plain.lots) {
            if (!plain.counts(l, day, storage)) {
                QVERIFY2(!balances.contains(l.id), qPrintable(QString::number(l.id)));
                continue;
            }
            ++counted;
            QVERIFY2(balances.contains(l.id), qPrintable(QString::number(l.id)));
            QVERIFY2(near(balances.value(l.id), plain.balance(l, day).value_or(0.0), 1e-9),
                     qPrintable(QStringLiteral("lot %1: %2").arg(l.id).arg(balances.value(l.id))));
        }
        QCOMPARE(balances.size(), counted);

        // The stock list: per product and lot unit, rounded to thousandths.
        QMap<QString, double> expected;
        for (const Plain::Lot &l : plain.lots)
            if (plain.counts(l, day, storage) && plain.unitKoef.contains(l.unit) && plain.productName.contains(l.product))
                expected[QStringLiteral("%1/%2").arg(l.product).arg(l.unit)] += plain.balance(l, day).value_or(0.0);
        if (storage != 0) {
            lists::MainListRequest request;
            request.kind = core::kind::StockLots;
            request.filterId = storage;
            request.periodStart = day;
            const lists::MainListResult list =
                lists::loadMainList(*db, lists::buildListLayout(core::kind::StockLots, lists::readLayoutInputs(*db)), request);
            QVERIFY(!list.queryFailed);
            QMap<QString, QString> shown, wanted;
            for (int r = 0; r < list.cells.size(); ++r)
                shown.insert(list.cells[r][0] + QLatin1Char('/') + list.cells[r][1], list.cells[r][2]);
            for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
                const QStringList key = it.key().split(QLatin1Char('/'));
                const QString unit = db->scalar("SELECT ename FROM ed_izmer WHERE id = ?", {key[1].toInt()}).toString();
                wanted.insert(plain.productName.value(key[0].toInt()) + QLatin1Char('/') + unit,
                              lists::cellText(dao::roundHalfEven(it.value(), 3)));
            }
            QCOMPARE(shown, wanted);
        }

        // The stock statement: lots holding something, in the product's unit and at their price.
        auto inProductUnit = [&](const Plain::Lot &l, double q) {
            const double lk = plain.unitKoef.value(l.unit), pk = plain.unitKoef.value(plain.productUnit.value(l.product));
            return lk > 0 && pk > 0 ? q * lk / pk : q;
        };
        QMap<int, std::pair<double, double>> statement;
        for (const Plain::Lot &l : plain.lots) {
            if (!plain.counts(l, day, storage) || !plain.productName.contains(l.product))
                continue;
            const double b = plain.balance(l, day).value_or(0.0);
            if (dao::roundHalfEven(b, 3) == 0)
                continue;
            statement[l.product].first += inProductUnit(l, b);
            statement[l.product].second += b * l.cost;
        }
        const QList<reports::BalanceRow> rows = reports::stockBalanceRows(*db, storage, day);
        QCOMPARE(rows.size(), statement.size());
        for (const reports::BalanceRow &row : rows) {
            QVERIFY(statement.contains(row.productId));
            QVERIFY2(near(row.quantity, statement[row.productId].first) && near(row.sum, statement[row.productId].second),
                     qPrintable(row.product));
        }

        // The turnover statement of the month up to the day: each product's
        // balances at its start and at its end.
        const QDate monthBefore = day.addMonths(-1);
        QMap<int, std::pair<double, double>> turnover;
        for (const Plain::Lot &l : plain.lots)
            if (plain.counts(l, day, storage) && plain.productName.contains(l.product)) {
                const bool before = plain.counts(l, monthBefore.addDays(-1), storage);
                turnover[l.product].first += before ? inProductUnit(l, plain.balance(l, monthBefore.addDays(-1)).value_or(0.0)) : 0.0;
                turnover[l.product].second += inProductUnit(l, plain.balance(l, day).value_or(0.0));
            }
        reports::TurnoverRequest period;
        period.start = monthBefore;
        period.end = day;
        period.storageId = storage;
        const QList<reports::TurnoverRow> moved = reports::turnoverRows(*db, period);
        QVERIFY(!moved.isEmpty());
        for (const reports::TurnoverRow &row : moved)
            QVERIFY2(near(row.opening, turnover.value(row.productId).first) && near(row.closing, turnover.value(row.productId).second),
                     qPrintable(row.product));

        // The stock of the products, as the calculation and the window read
        // it: the spent lots are skipped, and nothing else changes.
        const costing::StockFilter products = productsOn(day, storage);
        const costing::StockFilter narrowed = costing::withoutSpentLots(*db, products);
        QVERIFY(narrowed.lotIds);
        QSet<int> unspent;
        for (const Plain::Lot &l : plain.lots)
            if (!plain.spentOn(l, day))
                unspent.insert(l.id);
        QCOMPARE(QSet<int>(narrowed.lotIds->begin(), narrowed.lotIds->end()), unspent);
        // By the last day a third of the lots are spent and skipped.
        if (day >= kLast)
            QVERIFY2(narrowed.lotIds->size() * 3 < qsizetype(plain.lots.size()) * 2,
                     qPrintable(QStringLiteral("%1 of %2").arg(narrowed.lotIds->size()).arg(plain.lots.size())));
        for (bool wholeGrams : {false, true})
            QCOMPARE(productsText(costing::productStock(*db, products, wholeGrams ? costing::GramRounding::WholeGrams
                                                                                     : costing::GramRounding::None)),
                     productsText(plain.productStock(day, storage, wholeGrams)));
    }

    // The ledger a re-posting carries from day to day holds the plain
    // balances of the lots that count on each day it is moved to, forward
    // a few days at a time and back again, in every storage and in one: of
    // the lots not used up on the day, and of each product's last lot with a
    // unit factor, which takes what the others lack.
    void ledgerHoldsThePlainBalances()
    {
        auto db = makeDatabase();
        {
            dao::Transaction t(*db);
            history(*db);
            t.commit();
        }
        const Plain plain(*db);
        QList<int> products;
        for (int p = 1; p <= kProducts; ++p)
            products << p;
        QList<QDate> days;
        for (QDate d = kFirst; d <= kLast; d = d.addDays(6))
            days << d;
        days << QDate(2024, 7, 1) << QDate(2024, 2, 15) << QDate(2024, 2, 16);
        costing::StockLedger ledger(*db);
        for (const QDate &day : std::as_const(days)) {
            for (int storage : {0, 1}) {
                QHash<int, double> held;
                for (const costing::StockLedger::Lot &lot : ledger.lots(day, storage, products))
                    held.insert(lot.lotId, lot.balance);
                QSet<int> lastWeighed;
                std::map<int, int> lastOfProduct;
                for (const Plain::Lot *l : drawingOrder(plain, day, storage))
                    if (plain.unitHasFactor.value(l->unit) && plain.unitKoef.value(l->unit) > 0)
                        lastOfProduct[l->product] = l->id;
                for (const auto &[product, lot] : lastOfProduct)
                    lastWeighed.insert(lot);
                int counted = 0;
                for (const Plain::Lot &l : plain.lots) {
                    if (!plain.counts(l, day, storage) || !plain.productName.contains(l.product)
                        || (plain.usedUp(l, plain.balance(l, day).value_or(0.0)) && !lastWeighed.contains(l.id)))
                        continue;
                    ++counted;
                    QVERIFY2(held.contains(l.id) && near(held.value(l.id), plain.balance(l, day).value_or(0.0), 1e-9),
                             qPrintable(QStringLiteral("%1, storage %2, lot %3: %4 held, %5 plain")
                                            .arg(day.toString(Qt::ISODate))
                                            .arg(storage)
                                            .arg(l.id)
                                            .arg(held.value(l.id))
                                            .arg(plain.balance(l, day).value_or(0.0))));
                }
                QCOMPARE(held.size(), counted);
            }
        }
    }

    // The posting on the last day, with the summary of spent lots at hand,
    // writes the lines a plain allocation over every counted lot gives, and
    // the copy's stock figures are the plain ones.
    void postingDrawsAsFromEveryLot()
    {
        auto db = makeDatabase();
        {
            dao::Transaction t(*db);
            history(*db);
            dayMenu(*db, 1, kLast.toString(Qt::ISODate), 1500, 1200);  // more than the stock of most products
            t.commit();
        }
        const Plain plain(*db);
        const core::ProgramOptions options = warehouseOptions();
        costing::productStock(*db, productsOn(kLast), costing::GramRounding::None);  // the summary is made
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        const QHash<int, double> stock = plain.productStock(kLast, 0, false);
        QHash<int, QVariant> rules;
        for (dao::Recordset rs = db->snapshot("SELECT id, rule_okr FROM products"); !rs.eof(); rs.moveNext())
            rules.insert(rs.value(0).toInt(), rs.value(1));
        for (dao::Recordset rs = db->snapshot("SELECT DISTINCT id_product, ost FROM MENUTR_POINT1 WHERE IDM1 = ?", {copy.workId});
             !rs.eof(); rs.moveNext()) {
            const int p = rs.value(0).toInt();
            QCOMPARE(rs.value(1).toDouble(),
                     core::roundDecimal(stock.value(p, 0.0), requirement::quantityDigits(rules.value(p), options.roundingDigits)));
        }

        // The plain allocation: every counted lot in drawing order, its
        // balance at its product's places as a posting takes it, per
        // consumer type (by short name) and product.
        std::map<int, std::vector<requirement::AllocationLot>> lots;
        for (const Plain::Lot *l : drawingOrder(plain, kLast, 0)) {
            const int digits = requirement::quantityDigits(rules.value(l->product), options.roundingDigits);
            lots[l->product].push_back({l->id, costing::balanceAtPlaces(plain.balance(*l, kLast).value_or(0.0), digits),
                                        plain.unitHasFactor.value(l->unit) ? plain.unitKoef.value(l->unit) : 0.0});
        }
        QStringList expected;
        for (int type : {1, 2}) {
            dao::Recordset needs = db->snapshot("SELECT m.id_product, sum(m.kolv), e.koef FROM MENUTR_POINT1 AS m "
                                                "JOIN products AS p ON p.id = m.id_product "
                                                "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE m.IDM1 = ? "
                                                "AND m.id_type_eating = ? GROUP BY m.id_product ORDER BY m.id_product",
                                                {copy.workId, type});
            for (; !needs.eof(); needs.moveNext()) {
                const int p = needs.value(0).toInt();
                const int digits = requirement::quantityDigits(rules.value(p), options.roundingDigits);
                for (const auto &l : requirement::allocate(lots[p], needs.value(1).toDouble() * needs.value(2).toDouble(), digits))
                    expected << QStringLiteral("%1:%2:%3").arg(l.lotId).arg(type).arg(l.quantity);
            }
        }
        QVERIFY(expected.size() > 10);

        requirement::PostingRequest post;
        post.dayMenuId = 1;
        post.workId = copy.workId;
        post.silent = true;
        const auto posted = requirement::ВыполнитьРасход(*db, post, options);
        QStringList written;
        for (dao::Recordset rs = db->snapshot("SELECT id_storage, id_type_eating, quantity FROM expense "
                                              "WHERE id_expence_docum = ? ORDER BY id",
                                              {posted.documentId});
             !rs.eof(); rs.moveNext())
            written << QStringLiteral("%1:%2:%3").arg(rs.value(0).toInt()).arg(rs.value(1).toInt()).arg(rs.value(2).toDouble());
        QCOMPARE(written, expected);
    }

    // Once made, the summary follows every write: a lot that a change makes
    // give again is read again, inside the transaction that changes it,
    // after it, and after a rollback.
    void summaryFollowsEveryWrite_data()
    {
        QTest::addColumn<QStringList>("writes");
        // 0 none, 1 a savepoint in a transaction, 2 a transaction, 3 a transaction in which the
        // summary is first made (it was made in an earlier one too, and went with its rollback)
        QTest::addColumn<int>("transaction");
        QTest::addColumn<bool>("rolledBack");
        QTest::newRow("lines deleted") << QStringList{"DELETE FROM expense WHERE id IN (SELECT id FROM expense ORDER BY id LIMIT 40)"} << 0 << false;
        QTest::newRow("lines' quantities changed") << QStringList{"UPDATE expense SET quantity = quantity / 2 WHERE id % 3 = 0"} << 0 << false;
        QTest::newRow("lines moved to other lots") << QStringList{"UPDATE expense SET id_storage = id_storage + 1 WHERE id % 5 = 0"} << 0 << false;
        QTest::newRow("documents made drafts") << QStringList{"UPDATE expence_docum SET status = 0 WHERE id % 2 = 0"} << 0 << false;
        QTest::newRow("documents dated later") << QStringList{"UPDATE expence_docum SET ddate = '2024-12-01' WHERE id % 3 = 0"} << 0 << false;
        QTest::newRow("documents deleted, their lines kept") << QStringList{"DELETE FROM expence_docum WHERE id % 4 = 0"} << 0 << false;
        QTest::newRow("every line deleted at once") << QStringList{"DELETE FROM expense"} << 0 << false;
        QTest::newRow("write-offs made drafts") << QStringList{"UPDATE spisanie SET status = 0"} << 0 << false;
        QTest::newRow("every write-off line deleted at once") << QStringList{"DELETE FROM spisanie_point"} << 0 << false;
        QTest::newRow("lots' quantities raised") << QStringList{"UPDATE storage SET quantity = quantity + 1 WHERE id % 3 = 0"} << 0 << false;
        QTest::newRow("lots given to other products") << QStringList{"UPDATE storage SET id_product = 1 + id_product % 8 WHERE id % 4 = 0"} << 0 << false;
        QTest::newRow("a product's rounding rule changed") << QStringList{"UPDATE products SET rule_okr = 5 WHERE id IN (4, 5)"} << 0 << false;
        QTest::newRow("lines deleted in a transaction") << QStringList{"DELETE FROM expense WHERE id % 2 = 0"} << 2 << false;
        QTest::newRow("lines deleted, rolled back") << QStringList{"DELETE FROM expense WHERE id % 2 = 0"} << 2 << true;
        QTest::newRow("lines deleted in a savepoint") << QStringList{"DELETE FROM expense WHERE id % 2 = 0"} << 1 << false;
        QTest::newRow("lines added, rolled back to the savepoint")
            << QStringList{"INSERT INTO expense (id_storage, quantity, id_expence_docum) SELECT id, quantity, 1 FROM storage"} << 1 << true;
        QTest::newRow("lines added, the summary made in their transaction, rolled back")
            << QStringList{"INSERT INTO expense (id_storage, quantity, id_expence_docum) SELECT id, quantity, 1 FROM storage"} << 3 << true;
        QTest::newRow("the expense table made again")
            << QStringList{"CREATE TABLE expense_copy AS SELECT * FROM expense", "DROP TABLE expense",
                           "CREATE TABLE expense (id INTEGER PRIMARY KEY, quantity FLOAT, id_storage INTEGER, "
                           "id_expence_docum INTEGER, id_type_eating INTEGER)",
                           "INSERT INTO expense SELECT id, quantity / 2, id_storage, id_expence_docum, id_type_eating FROM expense_copy"}
            << 0 << false;
    }

    void summaryFollowsEveryWrite()
    {
        QFETCH(QStringList, writes);
        QFETCH(int, transaction);
        QFETCH(bool, rolledBack);
        auto db = makeDatabase();
        {
            dao::Transaction t(*db);
            history(*db);
            t.commit();
        }
        const costing::StockFilter products = productsOn(kLast);
        auto read = [&] { return productsText(costing::productStock(*db, products, costing::GramRounding::None)); };
        auto plain = [&] { return productsText(Plain(*db).productStock(kLast, 0, false)); };
        // Made from the history, and right as it stands (not made where it is
        // first asked for in a transaction it did not see begin).
        const QString before = plain();
        if (transaction == 3) {
            dao::Transaction t(*db);
            QCOMPARE(read(), before);
            QVERIFY(costing::withoutSpentLots(*db, products).lotIds);
        } else {
            QCOMPARE(read(), before);
            QVERIFY(costing::withoutSpentLots(*db, products).lotIds);
        }
        auto write = [&] {
            for (const QString &sql : writes)
                db->execute(sql);
        };
        // Every lot's balance, the spent ones taken from the summary as the
        // stock list takes them, against the same read from the lines.
        auto spentBalancesAgree = [&](const QDate &day) {
            costing::StockFilter every;
            every.date = day;
            const costing::StockFilter fromSummary = costing::withSpentBalances(*db, every);
            return fromSummary.spentBalancesFromSummary
                   && costing::lotBalances(*db, fromSummary) == costing::lotBalances(*db, every);
        };
        if (transaction == 0) {
            write();
            QVERIFY(spentBalancesAgree(kLast));
        } else {
            std::optional<dao::Transaction> outer;
            if (transaction == 1)
                outer.emplace(*db);
            if (transaction != 3)
                read();  // read before the writes, in the transaction
            {
                dao::Transaction t(*db);
                write();
                QVERIFY(spentBalancesAgree(kLast));  // the first read after the writes
                const QString now = plain();
                QVERIFY(now != before);
                QCOMPARE(read(), now);
                QVERIFY(costing::withoutSpentLots(*db, products).lotIds);
                if (!rolledBack)
                    t.commit();
            }
            if (outer) {
                QCOMPARE(read(), plain());
                outer->commit();
            }
        }
        const QString after = plain();
        QCOMPARE(after == before, rolledBack);
        QCOMPARE(read(), after);
        // And again, once the touched lots are summed anew; and another day.
        QCOMPARE(read(), after);
        QCOMPARE(productsText(costing::productStock(*db, productsOn(QDate(2024, 3, 1)), costing::GramRounding::None)),
                 productsText(Plain(*db).productStock(QDate(2024, 3, 1), 0, false)));
        QVERIFY(spentBalancesAgree(kLast));
        QVERIFY(spentBalancesAgree(QDate(2024, 3, 1)));
    }

private:
    std::unique_ptr<PromptScript> m_prompts;
};

QTEST_GUILESS_MAIN(TestRequirementStockHistory)
#include "tst_requirement_stockhistory.moc"
