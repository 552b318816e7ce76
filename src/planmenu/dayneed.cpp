/*
 * Works out the product need of a day menu per consumer type, then either sets it against the
 * stock for a table or draws it from the lots into an expense document. Both public functions take
 * their need lines from costing::BuildDayMenuNeedQuery, type by type, round each line with
 * needRounding and read the stock through lotsOnDate. They share no state, so the document is
 * computed afresh, not from the table. Grams are the common measure between need and stock.
 */
#include "planmenu/dayneed.h"

#include "core/numbering.h"
#include "costing/cardexpansion.h"
#include "costing/needqueries.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "requirement/posting.h"
#include "requirement/stockdocuments.h"
#include "requirement/workingcopy.h"

#include <QtCore/QHash>
#include <QtCore/QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace planmenu {

namespace {

int intOf(const QVariant &value)
{
    return value.isNull() ? 0 : int(dao::numberValue(value));
}

struct Product {
    QString name;
    QVariant ruleOkr;
    double koef = 0.0;  // grams in one unit of the product's own unit
    QString unit;
    bool hasUnit = false;
};

// The left join keeps products without a unit row and marks them by hasUnit. calculateDayNeed
// leaves those out; writeExpenseFromNeed converts by the lot's koef instead.
QHash<int, Product> loadProducts(dao::Database &db)
{
    QHash<int, Product> products;
    dao::Recordset rs = db.snapshot(QStringLiteral("select p.id, p.pname, p.rule_okr, e.koef, e.ename, e.id"
                                                   " from products as p left join ed_izmer as e on e.id = p.id_ed_izmer"));
    for (; !rs.eof(); rs.moveNext())
        products.insert(intOf(rs.value(0)), {rs.value(1).toString(), rs.value(2), dao::numberValue(rs.value(3)),
                                             rs.value(4).toString(), !rs.value(5).isNull()});
    return products;
}

// A koef of 0 gives 0 units instead of a division by zero.
double perUnit(double grams, double koef)
{
    return koef > 0 ? grams / koef : 0.0;
}

// The counted lots on the date with their balance and the grams in one unit
// of the lot, by product, in the order they are drawn: earliest use-by date
// first (a lot without one before the dated ones), then the lot's date.
struct Lot {
    int id = 0;
    double balance = 0.0;
    double koef = 0.0;
};
// Within a product the lots keep the query's order. writeExpenseFromNeed depends on it, as it
// counts the need in the unit of the first lot.
std::map<int, std::vector<Lot>> lotsOnDate(dao::Database &db, const QDate &date)
{
    costing::StockFilter filter;
    filter.date = date;
    const costing::StockSql stock = costing::lotsInDrawingOrder(filter);
    dao::Recordset rs = db.snapshot(stock.sql, stock.params);
    std::map<int, std::vector<Lot>> lots;
    for (; !rs.eof(); rs.moveNext())
        if (!rs.value(3).isNull())  // a lot without its unit row is never drawn
            lots[intOf(rs.value(2))].push_back(
            {intOf(rs.value(0)), dao::numberValue(rs.value(1)), dao::numberValue(rs.value(3))});
    return lots;
}

// A type may stand on several points of the menu; without distinct its need would be counted once
// for each.
QList<std::pair<int, QString>> consumerTypesOfDayMenu(dao::Database &db, int dayMenuId)
{
    QList<std::pair<int, QString>> types;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select distinct t.id, t.shname from quantity_eating as q"
                       " join day_menu_point as d on d.id = q.id_day_menu_point"
                       " join type_eating as t on t.id = q.id_type_eating"
                       " where d.id_day_menu = ? and t.status = -1 order by t.id"),
        {dayMenuId});
    for (; !rs.eof(); rs.moveNext())
        types.append({intOf(rs.value(0)), rs.value(1).toString()});
    return types;
}

QString leadingFigure(const QString &text)
{
    const int space = int(text.indexOf(QLatin1Char(' ')));
    return space < 0 ? text : text.left(space);
}

}  // namespace

// Traced for rule 1: 2.3 rounds to 2, not zero, so the whole part is raised to 3, while 2.0 stays
// 2. 0.3 rounds to 0 and goes on to the loop, which answers 0.3. For rule 3, 0.014 gives 0.01 but
// 0.004 stays 0.004. A quantity of 0 passes every step and stays 0.
double needRounding(double x, const QVariant &ruleOkr)
{
    const int r = int(dao::numberValue(ruleOkr));
    if (r <= 0)
        return dao::roundHalfEven(x, 4);
    const double first = dao::roundHalfEven(x, r - 1);
    if (first != 0) {
        if (r == 1) {
            const double whole = std::trunc(x);
            return x > whole ? whole + 1 : whole;
        }
        return first;
    }
    // Tries r to r + 3 decimals; a quantity still lost there is settled at r + 4 and may end as 0.
    for (int extra = 0; extra < 4; ++extra) {
        const double v = dao::roundHalfEven(x, r + extra);
        if (v != 0)
            return v;
    }
    return dao::roundHalfEven(x, r + 4);
}

DayNeedCalculation calculateDayNeed(dao::Database &db, int dayMenuId, const QDate &fallbackDate,
                                    costing::CardExpander *expander)
{
    DayNeedCalculation calc;
    const QVariant date = db.scalar(QStringLiteral("select ddate from day_menu where id = ?"), {dayMenuId});
    calc.date = date.isNull() ? fallbackDate : date.toDate();
    // A stored value that toDate cannot convert gets a second try on its first ten characters,
    // which cuts off a time part.
    if (!calc.date.isValid())
        calc.date = QDate::fromString(date.toString().left(10), Qt::ISODate);
    if (!calc.date.isValid())
        calc.date = fallbackDate;

    std::optional<costing::CardExpander> own;
    if (!expander) {
        own.emplace(db);
        expander = &*own;
    }
    const QHash<int, Product> products = loadProducts(db);

    // The need per product and consumer type: grams, and the unit quantities
    // rounded line by line.
    struct Need {
        double grams = 0.0;
        double units = 0.0;
    };
    std::map<std::pair<int, int>, Need> byType;  // (product, type)
    QHash<int, QString> typeNames;
    QHash<int, Need> total;
    for (const auto &[type, shname] : consumerTypesOfDayMenu(db, dayMenuId)) {
        typeNames.insert(type, shname);
        for (const costing::DayMenuNeedRow &r : costing::BuildDayMenuNeedQuery(*expander, db, dayMenuId, type)) {
            const auto product = products.constFind(r.id);
            // Grams cannot be turned into units here, so the product gets no row and has no part
            // in the shortage.
            if (product == products.constEnd() || !product->hasUnit)
                continue;
            // Rounded per line, before the sum: with rule 1, two lines of 1.2 units count as 2 + 2
            // = 4, not as 3 for 2.4. The grams are summed unrounded.
            const double units = needRounding(perUnit(r.kol1, product->koef), product->ruleOkr);
            Need &n = byType[{r.id, type}];
            n.grams += r.kol1;
            n.units += units;
            Need &t = total[r.id];
            t.grams += r.kol1;
            t.units += units;
        }
    }

    // The stock of the needed products on the date, in grams.
    QHash<int, double> stockGrams;
    QHash<int, bool> hasLot;
    for (const auto &[product, lots] : lotsOnDate(db, calc.date)) {
        if (!total.contains(product))
            continue;
        hasLot.insert(product, true);
        double grams = 0.0;
        // Lots of one product may have different units: 2 units of 1000 grams and 3 of 500 make
        // 3500.
        for (const Lot &lot : lots)
            grams += lot.balance * lot.koef;
        stockGrams.insert(product, grams);
    }

    struct Line {
        int product;
        QString pname;
        QString shname;
        QString kolgr, kol, os;
    };
    std::vector<Line> lines;
    for (const auto &[key, n] : byType) {
        const Product &p = products[key.first];
        // A need of half a gram or less would show as 0, so it gets two decimals: 0.4 stays 0.4,
        // while 12.6 becomes 13.
        const double whole = dao::roundHalfEven(n.grams, 0);
        const QString grams = analysisNumber(whole == 0 ? dao::roundHalfEven(n.grams, 2) : whole);
        const QString kolgr = grams + QStringLiteral(" г (") + analysisNumber(dao::roundHalfEven(n.units, 3))
            + QLatin1Char(' ') + p.unit + QLatin1Char(')');
        const Need &t = total[key.first];
        const QString kol = analysisNumber(dao::roundHalfEven(t.grams, 0)) + QStringLiteral(" г (")
            + analysisNumber(dao::roundHalfEven(t.units, 10)) + QLatin1Char(' ') + p.unit + QLatin1Char(')');
        QString os;
        if (hasLot.value(key.first)) {
            const double g = stockGrams.value(key.first);
            os = analysisNumber(dao::roundHalfEven(g, 0)) + QStringLiteral(" г (")
                + analysisNumber(dao::roundHalfEven(perUnit(g, p.koef), 0)) + QLatin1Char(' ') + p.unit + QLatin1Char(')');
        }
        lines.push_back({key.first, p.name, typeNames.value(key.second), kolgr, kol, os});
    }
    // The blanking below compares neighbours, so the rows of a product must stand together. The id
    // keeps two products of the same name from mixing.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        if (int c = dao::compareText(a.pname, b.pname))
            return c < 0;
        if (a.product != b.product)
            return a.product < b.product;
        return dao::compareText(a.shname, b.shname) < 0;
    });

    for (const Line &l : lines) {
        // Short when the stock is below the need, or either cannot be read.
        double stock = 0, need = 0;
        const bool readable = dao::parseNumber(leadingFigure(l.os), &stock) && dao::parseNumber(leadingFigure(l.kol), &need);
        // Compares the shown whole grams, so a gap lost in rounding, 1000.4 needed against 1000.1
        // in stock, does not count.
        const bool red = !readable || stock < need;
        // Narrower than red: 1000 grams in stock for a need of 1200 marks the row but sets no
        // shortage. That takes a product with no lot or nothing left.
        if (total[l.product].grams > 0 && (!hasLot.value(l.product) || !(stockGrams.value(l.product) > 0)))
            calc.shortage = true;
        AnalysisRow row;
        for (const QString &text : {l.pname, l.shname, l.kolgr, l.kol, l.os})
            row.cells.append(AnalysisCell{oneLine(text), red, red, false, {}});
        row.id = l.product;
        calc.rows.push_back(row);
    }
    // A product's name on its first row, its total need and stock on its last.
    for (size_t i = 0; i + 1 < calc.rows.size(); ++i) {
        // Goes by id because the names are blanked along the way. Of three rows for one product,
        // the first keeps the name, the middle one loses both, and the last keeps need and stock.
        if (calc.rows[i].id != calc.rows[i + 1].id)
            continue;
        calc.rows[i + 1].cells[0].text = QStringLiteral(" ");
        calc.rows[i].cells[3].text = QStringLiteral(" ");
        calc.rows[i].cells[4].text = QStringLiteral(" ");
    }
    return calc;
}

// Unlike calculateDayNeed, this takes the types from the menu type, whether or not they have
// consumers on the day. A product without a lot on the date gets no line.
int writeExpenseFromNeed(dao::Database &db, int dayMenuId, const QDate &date, int roundingDigits,
                         costing::CardExpander *expander)
{
    const int typeMenuId = intOf(db.scalar(QStringLiteral("select id_type_menu from day_menu where id = ?"), {dayMenuId}));
    std::optional<costing::CardExpander> own;
    if (!expander) {
        own.emplace(db);
        expander = &*own;
    }
    const QHash<int, Product> products = loadProducts(db);

    // Header, lines and sum are stored together; an error on the way leaves before commit is
    // reached.
    dao::Transaction tx(db);
    db.execute(QStringLiteral("insert into expence_docum (\"№docum\", ddate, dtime, status, sum) values (?, ?, ?, 0, 0)"),
               {core::NextDocumentNumber(db, 22, date), date, QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))});
    // Read at once, because the line inserts below move the last inserted id on.
    const int document = int(db.lastInsertId());

    // The lots' balances carry over from one consumer type to the next.
    std::map<int, std::vector<requirement::AllocationLot>> lots;
    for (const auto &[product, productLots] : lotsOnDate(db, date))
        for (const Lot &lot : productLots)
            lots[product].push_back({lot.id, lot.balance, lot.koef});

    dao::Recordset types = db.snapshot(
        QStringLiteral("select id from type_eating where status = -1 and id_type_menu = ? order by id"), {typeMenuId});
    for (; !types.eof(); types.moveNext()) {
        const int type = intOf(types.value(0));
        // The need of each product in the unit of its first lot, rounded line
        // by line by the product's rule, then drawn in grams over its lots.
        std::map<int, double> need;
        for (const costing::DayMenuNeedRow &r : costing::BuildDayMenuNeedQuery(*expander, db, dayMenuId, type)) {
            const auto it = lots.find(r.id);
            // Products in need therefore have at least one lot, which the front() calls rely on.
            if (it == lots.end() || it->second.empty())
                continue;
            // With rule 1 and a first lot of 1000 grams a unit, two lines of 1300 grams give 2 + 2
            // units, so 4000 grams are drawn, not 2600.
            need[r.id] += needRounding(perUnit(r.kol1, it->second.front().koef), products.value(r.id).ruleOkr);
        }
        for (const auto &[product, units] : need) {
            std::vector<requirement::AllocationLot> &productLots = lots[product];
            const int digits = requirement::quantityDigits(products.value(product).ruleOkr, roundingDigits);
            // Back to grams with the koef that made the units, since later lots may have another
            // one.
            const double grams = units * productLots.front().koef;
            for (const requirement::AllocationLine &line : requirement::allocate(productLots, grams, digits))
                db.execute(QStringLiteral("insert into expense (id_storage, quantity, id_expence_docum, id_type_eating)"
                                          " values (?, ?, ?, ?)"),
                           {line.lotId, line.quantity, document, type});
        }
    }
    // Comes after the last line, as the header was inserted with a sum of 0.
    requirement::UpdateDocumentSum(db, 22, document, roundingDigits);
    tx.commit();
    return document;
}

}  // namespace planmenu
