// The plan-menu against the food norms: the planned grams summed by day,
// consumer type and product, the norm rows, and the result and detail lists.

#include "planmenu/analysisbase.h"

#include <QtCore/QSet>

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace planmenu {

using namespace analysis;

namespace {

struct NormKey {
    int typeId;
    int productId;
    QString gname;
    double norm;
    bool operator==(const NormKey &o) const
    {
        return typeId == o.typeId && productId == o.productId && norm == o.norm && gname == o.gname;
    }
};

size_t qHash(const NormKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.typeId, k.productId, k.gname, k.norm);
}

}  // namespace

NormsAnalysis BuildNormsAnalysis(dao::Database &db, int typeMenuId, costing::CardExpander *expander)
{
    NormsAnalysis a;
    a.typeMenuId = typeMenuId;
    a.days = analysedDays(db, typeMenuId);
    a.divisor = analysisDayDivisor(db, typeMenuId, a.days);

    std::optional<costing::CardExpander> own;
    if (!expander) {
        own.emplace(db);
        own->preloadAll();
        expander = &*own;
    }
    const ProductTable products(db);
    const std::vector<PlanType> types = typesOnAllowance(db, typeMenuId);
    const size_t productCount = size_t(products.size());
    // Per consumer type (its place in types) and product slot.
    auto pairAt = [&](const PlanType &type, int slot) { return size_t(&type - types.data()) * productCount + size_t(slot); };
    std::vector<int> totalAt(types.size() * productCount, -1);  // the pair's row in a.totals; -1: not planned
    std::vector<char> named(productCount, false);                // in a.productNames
    // The lines summed per day, consumer type and product as the walk goes
    // (a type's cells come in day order): grams by product slot, and the
    // products of the current day in the order they were first met.
    std::vector<double> dayTotals(productCount, 0.0);
    std::vector<char> met(productCount, false);
    std::vector<std::pair<int, int>> dayProducts;  // (product, slot)
    // The day totals summed again over the analysed days for the current type.
    std::vector<double> typeTotals(productCount, 0.0);
    std::vector<char> typeMet(productCount, false);
    std::vector<std::pair<int, int>> typeProducts;  // (product, slot)
    int currentDay = 0;
    const PlanType *currentType = nullptr;
    auto flush = [&] {
        for (const auto &[pid, slot] : dayProducts) {
            const size_t at = size_t(slot);
            a.planned.push_back({.did = currentDay, .tid = currentType->id, .pid = pid, .grams = dayTotals[at]});
            if (!typeMet[at]) {
                typeMet[at] = true;
                typeProducts.emplace_back(pid, slot);
            }
            typeTotals[at] += dayTotals[at];
            dayTotals[at] = 0.0;
            met[at] = false;
        }
        dayProducts.clear();
    };
    auto flushType = [&] {
        if (a.totals.empty())  // the first type done: the others plan about as much
            a.planned.reserve(a.planned.size() * types.size() + 64);
        for (const auto &[pid, slot] : typeProducts) {
            const size_t at = size_t(slot);
            totalAt[pairAt(*currentType, slot)] = int(a.totals.size());
            a.totals.push_back({.did = 0, .tid = currentType->id, .pid = pid, .grams = typeTotals[at]});
            if (!named[at]) {
                named[at] = true;
                a.productNames.insert(pid, products.find(pid)->name);
            }
            typeTotals[at] = 0.0;
            typeMet[at] = false;
        }
        typeProducts.clear();
    };
    walkPlanned(*expander, db, products, typeMenuId, types, a.days,
                [&](const PlanCell &cell, const PlanType &type, int pid, const ProductInfo &product, double grams) {
                    if (cell.day != currentDay || &type != currentType) {
                        if (currentType) {
                            flush();
                            if (&type != currentType)
                                flushType();
                        }
                        currentDay = cell.day;
                        currentType = &type;
                        a.dayNames.insert(cell.day, cell.dname);
                        a.typeNames.insert(type.id, type.shname);
                    }
                    const size_t slot = size_t(product.slot);
                    if (!met[slot]) {
                        met[slot] = true;
                        dayProducts.emplace_back(pid, product.slot);
                    }
                    dayTotals[slot] += grams;
                });
    if (currentType) {
        flush();
        flushType();
    }

    // The norm rows of the consumer types on allowance; rows of other types are no norms here.
    // Norm rows repeated for one consumer type, product, group and norm are one row.
    QSet<NormKey> seen;
    bool keepingKeys = false;
    // The (type, product) pairs named by a norm row so far: by product slot,
    // and apart for products that have no row in products.
    std::vector<char> pairMet(types.size() * productCount, false);
    std::vector<char> productNormed(productCount, false);  // by a type that plans it
    QSet<QPair<int, int>> otherPairsMet;
    // A few group names serve many norm rows: each is decoded once and shared.
    std::vector<std::pair<std::string, QString>> groupNames;
    auto groupName = [&](QByteArrayView text) -> QString {
        if (!text.data())
            return QString();  // no group name
        const std::string_view raw(text.data(), size_t(text.size()));
        for (const auto &[bytes, name] : groupNames)
            if (bytes == raw)
                return name;
        QString name = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        if (groupNames.size() < 64)
            groupNames.emplace_back(std::string(raw), name);
        return name;
    };
    a.rows.reserve(types.size() * productCount);  // a norm of each product, as a rule
    const double days = a.divisor;
    size_t typeAt = 0;  // the type of the row before: rows mostly come grouped by type
    costing::detail::forEachRow(
        db,
        QStringLiteral("select id_type_eating, id_product, norm, gname from norms where id_type_eating is not null"
                       " order by id"),
        {}, [&](const dao::RowReader &st) {
            const int typeId = st.toInt(0);
            if (typeAt >= types.size() || types[typeAt].id != typeId) {
                const auto it = std::find_if(types.begin(), types.end(), [&](const PlanType &t) { return t.id == typeId; });
                if (it == types.end())
                    return;
                typeAt = size_t(it - types.begin());
            }
            const PlanType &type = types[typeAt];
            const int productId = st.toInt(1);
            const ProductInfo *product = products.find(productId);
            bool pairMetBefore;
            int total = -1;
            if (product) {
                const size_t pair = pairAt(type, product->slot);
                pairMetBefore = pairMet[pair];
                pairMet[pair] = true;
                total = totalAt[pair];
                if (total >= 0)
                    productNormed[size_t(product->slot)] = true;
            } else {
                const qsizetype before = otherPairsMet.size();
                otherPairsMet.insert({type.id, productId});
                pairMetBefore = otherPairsMet.size() == before;
            }
            if (st.isNull(2))
                return;  // a norm row without a norm names its product, but is no norm
            const double norm = st.toDouble(2);
            QString gname = groupName(st.utf8(3));
            // Only a (type, product) met before can repeat a row: the kept rows'
            // keys are gathered when that first happens, and kept from then on.
            if (pairMetBefore && !keepingKeys) {
                for (const NormsRow &kept : a.rows)
                    seen.insert({kept.typeId, kept.productId, kept.gname, kept.norm});
                keepingKeys = true;
            }
            if (keepingKeys) {
                const NormKey key{type.id, productId, gname, norm};
                if (seen.contains(key))
                    return;
                seen.insert(key);
            }
            NormsRow &r = a.rows.emplace_back();
            r.typeId = type.id;
            r.productId = productId;
            r.tt = type.shname;
            if (product && (productId != 0 || !st.isNull(1)))
                r.pp = product->name;  // a null product reads as 0: only then is the type asked
            r.norm = norm;
            r.gname = std::move(gname);
            const double sum = total >= 0 ? roundGrams(a.totals[size_t(total)].grams, 2) : 0.0;
            const double perDay = days > 0 ? sum / days : 0.0;
            r.plan = roundGrams(perDay, 2);
            if (norm > 0) {
                r.otkl = roundGrams(perDay / norm * 100.0, 2);
                r.otklRazn = roundGrams(perDay - norm, 2);
            }
        });
    for (PlannedSum &total : a.totals)
        total.productNormed = productNormed[size_t(products.find(total.pid)->slot)];
    return a;
}

void finishNormGroups(std::vector<AnalysisRow> &rows)
{
    auto value = [](const AnalysisRow &r, int column) {
        if (column >= r.cells.size())
            return 0.0;
        const AnalysisCell &c = r.cells.at(column);
        return c.number ? *c.number : shownNumber(c.text);
    };
    const int n = int(rows.size());
    int i = 0;
    while (i < n) {
        AnalysisRow &group = rows[size_t(i)];
        const QString norm = group.text(2);
        if (!(group.text(1).isEmpty() && !norm.isEmpty() && norm != QLatin1String("-"))) {
            ++i;
            continue;
        }
        double sum = 0.0;
        int j = i + 1;
        for (bool first = true; j < n && (first || !rows[size_t(j)].text(1).isEmpty()); ++j, first = false)
            sum += value(rows[size_t(j)], 1);
        sum = roundGrams(sum, 2);
        const double normValue = value(group, 2);
        group.cells.resize(std::max<qsizetype>(group.cells.size(), 5));
        group.cells[1] = cell(analysisNumber(sum), true);
        const double percent = normValue != 0 ? roundGrams(sum / normValue * 100.0, 2) : 0.0;
        group.cells[4] = cell(analysisNumber(percent), true);
        group.cells[3] = cell(analysisNumber(roundGrams(sum - normValue, 2)), true);
        if (percent > 105 || percent < 95)
            for (int c = 0; c < 5; ++c)
                group.cells[c].red = true;
        i = j;
    }
}

namespace {

AnalysisRow typeHeader(const QString &name, int columns)
{
    QVector<AnalysisCell> cells(columns);
    cells[0] = cell(oneLine(name), true, false, true);
    for (int c = columns - 2; c < columns && c > 0; ++c)
        cells[c].text = kBlank;
    return row(cells);
}

AnalysisRow normRow(const QString &first, bool bold, const QString &plan, const QString &norm)
{
    // Filled in place: the lists build thousands of these rows.
    AnalysisRow r{QVector<AnalysisCell>(5), {}};
    AnalysisCell *cells = r.cells.data();
    cells[0].text = oneLine(first);
    cells[0].bold = bold;
    cells[1].text = plan;
    cells[2].text = norm;
    cells[2].bold = bold;
    cells[3].text = kBlank;
    cells[4].text = kBlank;
    return r;
}

// A product row with its plan, or a group row with its norm.
AnalysisRow productRow(const QString &name, double plan)
{
    AnalysisRow r = normRow(name, false, analysisNumber(plan), {});
    r.cells.data()[1].number = plan;
    return r;
}

AnalysisRow groupRow(const QString &name, const QVariant &norm)
{
    AnalysisRow r = normRow(name, true, {}, norm.isNull() ? QString() : analysisNumber(dao::numberValue(norm)));
    if (!norm.isNull())
        r.cells.data()[2].number = dao::numberValue(norm);
    return r;
}

QString normText(const QVariant &norm)
{
    return norm.isNull() ? QString() : analysisNumber(dao::numberValue(norm));
}

// The rank of each text in the program's text order (texts equal but for
// letter case share a rank), so long lists sort on numbers.
std::vector<int> textRanks(const std::vector<QString> &texts)
{
    std::vector<std::pair<dao::TextSortKey, int>> keyed;
    keyed.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        keyed.emplace_back(dao::TextSortKey(texts[i]), int(i));
    std::sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<int> ranks(texts.size());
    int rank = 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && !(keyed[i - 1].first == keyed[i].first))
            ++rank;
        ranks[size_t(keyed[i].second)] = rank;
    }
    return ranks;
}

// A few texts shared by many rows: the id of a text met before by its very
// characters (the same string data) without a lookup by its content; others
// get theirs from lookup(), and the first 64 of them are remembered.
struct SeenText {
    const QChar *data;
    qsizetype size;
    int id;
};
template <typename Lookup>
int seenText(std::vector<SeenText> &seen, const QString &text, Lookup &&lookup)
{
    for (const SeenText &t : seen)
        if (t.data == text.constData() && t.size == text.size())
            return t.id;
    const int id = lookup();
    if (seen.size() < 64)
        seen.push_back({text.constData(), text.size(), id});
    return id;
}

}  // namespace

std::vector<AnalysisRow> normsResultList(dao::Database &db, const NormsAnalysis &a)
{
    std::vector<AnalysisRow> rows;

    // Products planned for consumer types none of which has a norm of them.
    std::vector<std::pair<QString, QString>> unnormed;  // (shname, pname)
    for (const PlannedSum &p : a.totals)
        if (!p.productNormed)
            unnormed.emplace_back(a.typeNames.value(p.tid), a.productNames.value(p.pid));
    std::stable_sort(unnormed.begin(), unnormed.end(), [](const auto &x, const auto &y) {
        const int c = dao::compareText(x.first, y.first);
        return c != 0 ? c < 0 : textLess(x.second, y.second);
    });
    if (!unnormed.empty()) {
        rows.push_back(normRow(QStringLiteral("Продукты, которые есть в ПМ, но нет в нормах"), true, {}, {}));
        QString type;
        bool first = true;
        for (const auto &[shname, pname] : unnormed) {
            if (first || shname != type) {
                rows.push_back(typeHeader(shname, 5));
                type = shname;
                first = false;
            }
            AnalysisRow r = normRow(pname, false, {}, QStringLiteral("-"));
            rows.push_back(r);
        }
    }

    // The planned products of each group, or the first product of a group
    // in which nothing is planned.
    // A group is its consumer type and group name, letter case aside; the few
    // distinct type names and group names are lowered once and numbered.
    // The rows share the few name texts they were read with: a text met
    // before by its very characters skips the lookups.
    struct Names {
        QHash<QString, int> lowered, caseless;
        std::vector<SeenText> seen;
        int id(const QString &name)
        {
            return seenText(seen, name, [&] {
                auto it = lowered.constFind(name);
                if (it == lowered.constEnd()) {
                    const QString lower = name.toLower();
                    auto c = caseless.constFind(lower);
                    if (c == caseless.constEnd())
                        c = caseless.insert(lower, int(caseless.size()));
                    it = lowered.insert(name, *c);
                }
                return *it;
            });
        }
    } typeNames, groupNames;
    std::vector<std::pair<int, int>> groupKeys;  // of each norm row: (type name, group name)
    groupKeys.reserve(a.rows.size());
    for (const NormsRow &r : a.rows)
        groupKeys.emplace_back(typeNames.id(r.tt), groupNames.id(r.gname));
    const size_t groupCount = size_t(groupNames.caseless.size());
    auto groupOf = [&](size_t row) { return size_t(groupKeys[row].first) * groupCount + size_t(groupKeys[row].second); };
    std::vector<bool> plannedGroups(size_t(typeNames.caseless.size()) * groupCount, false);
    std::vector<const NormsRow *> result;
    for (size_t i = 0; i < a.rows.size(); ++i)
        if (a.rows[i].plan > 0) {
            result.push_back(&a.rows[i]);
            plannedGroups[groupOf(i)] = true;
        }
    QHash<QPair<qint64, QString>, const NormsRow *> firstOfGroup;
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const NormsRow &r = a.rows[i];
        if (r.plan > 0 || plannedGroups[groupOf(i)])
            continue;
        const QPair<qint64, QString> key{qint64(groupOf(i)), QString::number(r.norm)};
        const auto it = firstOfGroup.find(key);
        if (it == firstOfGroup.end())
            firstOfGroup.insert(key, &r);
        else if (r.productId < (*it)->productId)
            *it = &r;
    }
    for (const NormsRow *r : std::as_const(firstOfGroup))
        result.push_back(r);
    // The texts to rank, each taken once: a consumer type's name by its id,
    // a product's name by its id (and whether it exists), a group name by
    // its text. Each row keeps where its three texts are.
    auto productKey = [](const NormsRow *r) { return (qint64(r->productId) << 1) | (r->pp.isNull() ? 1 : 0); };
    std::vector<QString> typeTexts, groupTexts, productTexts;
    QHash<int, int> typeAt;
    QHash<QString, int> groupAt;
    QHash<qint64, int> productAt;
    // The rows share the few group name texts they were read with: a text
    // met before by its very characters skips the lookup.
    std::vector<SeenText> seenGroups;
    std::vector<std::array<int, 3>> places;  // (type, group, product) of each row
    places.reserve(result.size());
    for (const NormsRow *r : result) {
        auto type = typeAt.constFind(r->typeId);
        if (type == typeAt.constEnd()) {
            type = typeAt.insert(r->typeId, int(typeTexts.size()));
            typeTexts.push_back(r->tt);
        }
        const qint64 key = productKey(r);
        auto product = productAt.constFind(key);
        if (product == productAt.constEnd()) {
            product = productAt.insert(key, int(productTexts.size()));
            productTexts.push_back(r->pp.toString());
        }
        const int group = seenText(seenGroups, r->gname, [&] {
            auto it = groupAt.constFind(r->gname);
            if (it == groupAt.constEnd()) {
                it = groupAt.insert(r->gname, int(groupTexts.size()));
                groupTexts.push_back(r->gname);
            }
            return *it;
        });
        places.push_back({*type, group, *product});
    }
    const std::vector<int> typeRank = textRanks(typeTexts), groupRank = textRanks(groupTexts),
                           nameRank = textRanks(productTexts);
    std::vector<std::pair<std::tuple<int, int, int>, const NormsRow *>> keyed;
    keyed.reserve(result.size());
    for (size_t i = 0; i < result.size(); ++i) {
        const std::array<int, 3> &at = places[i];
        keyed.push_back({{typeRank[size_t(at[0])], groupRank[size_t(at[1])], nameRank[size_t(at[2])]}, result[i]});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        result[i] = keyed[i].second;

    rows.reserve(rows.size() + 2 * result.size() + 2);
    rows.push_back(normRow(QStringLiteral("Итог"), true, {}, {}));
    QString type, group;
    bool haveType = false, haveGroup = false;
    for (const NormsRow *r : result) {
        if (r->pp.isNull())
            continue;
        if (!haveType || r->tt != type) {
            rows.push_back(typeHeader(r->tt, 5));
            type = r->tt;
            haveType = true;
            haveGroup = false;
        }
        if (!haveGroup || r->gname != group) {
            rows.push_back(groupRow(r->gname, r->norm));
            group = r->gname;
            haveGroup = true;
        }
        rows.push_back(productRow(r->pp.toString(), r->plan));
    }
    rows.push_back(row(QVector<AnalysisCell>(5)));
    finishNormGroups(rows);
    return rows;
}

std::vector<AnalysisRow> normsDetailList(dao::Database &db, const NormsAnalysis &a, int dayId)
{
    const bool allDays = dayId < 0;
    // The planned grams per day, consumer type and product.
    struct Sum {
        int did = 0;
        QString dname;
        QString shname;
        QString pname;
        double plan = 0.0;
    };
    std::map<std::tuple<int, int, int>, Sum> sums;  // (day, type, product)
    for (const PlannedSum &p : a.planned) {
        if (!allDays && p.did != dayId)
            continue;
        Sum &s = sums[{p.did, p.tid, p.pid}];
        s.did = p.did;
        s.dname = a.dayNames.value(p.did);
        s.shname = a.typeNames.value(p.tid);
        s.pname = a.productNames.value(p.pid);
        s.plan += p.grams;
    }
    struct Norm {
        QVariant norm;
        QString gname;
    };
    QHash<QPair<int, int>, QList<Norm>> norms;  // (type, product)
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select n.id_type_eating, n.id_product, n.norm, n.gname from norms as n"
                           " join type_eating as t on t.id = n.id_type_eating"
                           " where t.id_type_menu = ? and t.status = -1 and n.norm is not null order by n.id"),
            {a.typeMenuId});
        for (; !rs.eof(); rs.moveNext())
            norms[{intOf(rs.value(0)), intOf(rs.value(1))}].append({rs.value(2), rs.value(3).toString()});
    }
    struct Line {
        QString dd, ss, pp, gname;
        double plan = 0.0;
        QVariant norm;
    };
    std::vector<Line> lines;
    QSet<QString> distinct;
    for (const auto &[key, s] : sums) {
        const double plan = roundGrams(s.plan, 2);
        if (!(plan > 0))
            continue;
        for (const Norm &n : norms.value({std::get<1>(key), std::get<2>(key)})) {
            Line l{allDays ? s.dname : QString(), s.shname, s.pname, n.gname, plan, n.norm};
            const QString k = QStringList{l.dd, l.ss, l.pp, l.gname, analysisNumber(plan), normText(n.norm)}.join(QChar(0));
            if (distinct.contains(k))
                continue;
            distinct.insert(k);
            lines.push_back(l);
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &x, const Line &y) {
        for (const auto &[p, q] : {std::pair{&x.dd, &y.dd}, {&x.ss, &y.ss}, {&x.gname, &y.gname}, {&x.pp, &y.pp}})
            if (int c = dao::compareText(*p, *q))
                return c < 0;
        return false;
    });

    std::vector<AnalysisRow> rows;
    QString day, type, group;
    for (const Line &l : lines) {
        if (l.pp.isEmpty())
            continue;
        if (allDays && !l.dd.isEmpty() && l.dd != day) {
            day = l.dd;
            rows.push_back(normRow(l.dd, true, {}, {}));
            group.clear();  // every header starts its groups anew
        }
        if (!l.ss.isEmpty() && l.ss != type) {
            type = l.ss;
            rows.push_back(typeHeader(l.ss, 5));
            group.clear();
        }
        if (!l.gname.isEmpty() && l.gname != group) {
            group = l.gname;
            rows.push_back(groupRow(l.gname, l.norm));
        }
        rows.push_back(productRow(l.pp, l.plan));
    }
    rows.push_back(row(QVector<AnalysisCell>(5)));
    finishNormGroups(rows);
    return rows;
}

}  // namespace planmenu
