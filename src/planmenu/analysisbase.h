#pragma once
// The base the plan-menu analyses share, one analysis a source beside it
// (analysisperiod, plannedproducts, normsanalysis, nutrientdistribution,
// dishrepeats, productsbydishes): the reads of the plan's consumer types and
// of the products, the walk of the planned dishes through the costing
// engine's expander, the rounding of planned grams and the cells and rows the
// analysis lists are made of. Only the analyses' own sources include it;
// their callers use planmenu/analyses.h.

#include "planmenu/analyses.h"

#include "costing/cardexpansion.h"
#include "costing/rawquery.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace planmenu::analysis {

inline int intOf(const QVariant &value)
{
    return value.isNull() ? 0 : int(dao::numberValue(value));
}

// "?,?,?" for a list of keys, appended to params.
QString placeholders(const QList<int> &ids, QVariantList &params);

inline bool textLess(const QString &a, const QString &b)
{
    return dao::compareText(a, b) < 0;
}

// Half to even as dao::roundHalfEven rounds, without its decimal conversion
// where the value lies clearly off a tie (the common case in long walks).
inline double roundGrams(double value, int digits)
{
    static const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double magnitude = std::fabs(value);
    if (digits < 0 || digits > 8 || !(magnitude < 1e6))
        return dao::roundHalfEven(value, digits);
    const double scaled = magnitude * scale[digits];
    const double whole = double(qint64(scaled));  // the floor: below 1e14, and not negative
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return dao::roundHalfEven(value, digits);
    const double result = (fraction > 0.5 ? whole + 1 : whole) / scale[digits];
    return value < 0 ? -result : result;
}

struct ProductInfo {
    QString name;
    int digits = 3;  // of its planned grams
    int slot = 0;    // 0, 1, 2... in reading order: an index for per-product arrays
};

// Every product, read once, by id for lookups per line: a plain array where
// the ids are dense enough, a hash otherwise.
class ProductTable {
public:
    explicit ProductTable(dao::Database &db);
    size_t size() const { return m_products.size(); }
    const ProductInfo *find(int id) const
    {
        int slot = -1;
        if (m_useDense) {
            if (id >= 0 && size_t(id) < m_dense.size())
                slot = m_dense[size_t(id)];
        } else {
            slot = m_sparse.value(id, -1);
        }
        return slot < 0 ? nullptr : &m_products[size_t(slot)];
    }

private:
    std::vector<ProductInfo> m_products;  // by slot
    std::vector<int> m_dense;             // id -> slot; -1: none
    QHash<int, int> m_sparse;
    bool m_useDense = false;
};

QString numrecNumber(const QVariant &number, const QVariant &numrec);

inline AnalysisCell cell(const QString &text, bool bold = false, bool red = false, bool title = false)
{
    return AnalysisCell{text, bold, red, title, {}};
}

inline AnalysisRow row(QVector<AnalysisCell> cells, const QVariant &id = {})
{
    return AnalysisRow{std::move(cells), id};
}

inline const QString kBlank = QStringLiteral(" ");

struct PlanCell {
    int day;
    QString dname;
    int meal;
    int card;
};
struct PlanType {
    int id;
    QString shname;
};

// The consumer types on allowance in the plan-menu, by id.
std::vector<PlanType> typesOnAllowance(dao::Database &db, int typeMenuId);

// Walks the product lines of the dishes planned on the days (all when empty)
// for each of the consumer types that is on allowance in the plan-menu, a
// type's cells in day order: each line's grams of one portion, multiplied
// out along its path and rounded once, to the digits of the product.
// Every line goes to sink(const PlanCell &, const PlanType &, int pid,
// const ProductInfo &, double grams), called directly (no std::function per line).
template <typename Sink>
void walkPlanned(costing::CardExpander &expander, dao::Database &db, const ProductTable &products,
                 int typeMenuId, const std::vector<PlanType> &types, const QList<int> &days, Sink &&sink)
{
    if (types.empty())
        return;
    std::vector<PlanCell> cells;
    QVariantList params{typeMenuId};
    QString dayCondition;
    if (!days.isEmpty())
        dayCondition = QStringLiteral(" and pm.id_day in (%1)").arg(placeholders(days, params));
    QHash<int, QString> dayNames;
    // In day, meal and row order. The rows are put in that order here: sorting
    // them in SQL opens a sorter for every day the index hands over.
    struct Keyed {
        qint64 day, meal, row;  // a row without a meal comes first, as in SQL
        PlanCell cell;
    };
    std::vector<Keyed> keyed;
    costing::detail::forEachRow(
        db,
        QStringLiteral("select pm.id_day, d.dname, pm.id_eating, pm.id_card_recipes, d.id, pm.id from plan_menu as pm"
                       " join days as d on d.id = pm.id_day join card_recipes as c on c.id = pm.id_card_recipes"
                       " where d.id_type_menu = ?")
            + dayCondition,
        params, [&](const dao::RowReader &st) {
            const int day = st.toInt(0);
            auto name = dayNames.constFind(day);
            if (name == dayNames.constEnd())
                name = dayNames.insert(
                    day, st.text(1));
            const qint64 meal = st.isNull(2) ? std::numeric_limits<qint64>::min()
                                                                          : st.toInt64(2);
            keyed.push_back({st.toInt64(4), meal, st.toInt64(5),
                             {day, *name, st.toInt(2), st.toInt(3)}});
        });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &x, const Keyed &y) {
        return std::tie(x.day, x.meal, x.row) < std::tie(y.day, y.meal, y.row);
    });
    cells.reserve(keyed.size());
    for (Keyed &k : keyed)
        cells.push_back(std::move(k.cell));
    // A dish planned again for the consumer type gives the same lines: each
    // is walked once per type and its lines given again.
    struct Line {
        int pid;
        const ProductInfo *product;
        double grams;
    };
    std::vector<Line> lines;
    QHash<int, std::pair<size_t, size_t>> walked;  // card -> its lines [from, to) for the current type
    for (const PlanType &type : types) {
        lines.clear();
        walked.clear();
        for (const PlanCell &cell : cells) {
            auto it = walked.constFind(cell.card);
            if (it == walked.constEnd()) {
                const size_t from = lines.size();
                if (const std::optional<double> output = expander.output1(cell.card, type.id))
                    expander.walk(cell.card, *output, [&](const costing::CardExpander::Step &step) {
                        if (const ProductInfo *product = products.find(step.line.itemId))
                            lines.push_back({step.line.itemId, product, roundGrams(step.net, product->digits)});
                    });
                it = walked.insert(cell.card, {from, lines.size()});
            }
            for (size_t i = it->first; i < it->second; ++i)
                sink(cell, type, lines[i].pid, *lines[i].product, lines[i].grams);
        }
    }
}

}  // namespace planmenu::analysis
