// The products of the planned dishes, nested cards included, and the days
// and dishes of one product.

#include "planmenu/analysisbase.h"

#include <QtCore/QSet>

namespace planmenu {

using namespace analysis;

// Gathers the uses in two passes: the product lines of the planned cards themselves, stored with a
// last field of 0, then the products inside nested cards, stored with the id of the planned card
// there. productDetailList tells the two kinds apart by that field, so direct uses must keep the
// 0. The second pass can yield equal entries, for example when one card is planned twice on a day.
std::vector<ProductUse> ПродуктыПлана(costing::CardExpander &expander, dao::Database &db, int typeMenuId)
{
    std::vector<ProductUse> uses;
    // The products listed on the planned cards themselves, once per day and card.
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select distinct p.id, p.pname, d.id, c.id from products as p"
                           " join recipes as r on r.id_product = p.id"
                           " join plan_menu as pm on pm.id_card_recipes = r.id_card_recipes"
                           " join card_recipes as c on c.id = pm.id_card_recipes"
                           " join days as d on d.id = pm.id_day"
                           " where r.iscomment <> -1 and r.iscard = 0 and r.isvariant <> -1 and d.id_type_menu = ?"
                           " order by p.pname"),
            {typeMenuId});
        for (; !rs.eof(); rs.moveNext())
            uses.push_back({intOf(rs.value(0)), rs.value(1).toString(), intOf(rs.value(2)), intOf(rs.value(3)), 0});
    }
    // Nested cards, for every planned row whose dish some consumer type on
    // allowance has an output of.
    const ProductTable products(db);
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select pm.id_day, pm.id_card_recipes from plan_menu as pm join days as d on d.id = pm.id_day"
                       " join card_recipes as c on c.id = pm.id_card_recipes"
                       " where d.id_type_menu = ? and exists (select 1 from type_eating as t join output as o"
                       " on o.id_type_eating = t.id where t.id_type_menu = d.id_type_menu and t.status = -1"
                       " and o.id_card_recipe = pm.id_card_recipes) order by pm.id"),
        {typeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const int day = intOf(rs.value(0));
        const int planned = intOf(rs.value(1));
        for (const costing::RecipeLine &line : expander.linesOf(planned)) {
            // The first pass has taken the direct products, so just real nested cards go on from
            // here. A line that names the planned card itself is passed over, so a card that lists
            // itself is not expanded again.
            if (!line.isCard || line.isComment || line.isVariant || line.itemId == planned)
                continue;
            // A product stands once in each card it is reached through.
            QSet<QString> seen;
            expander.walk(line.itemId, 100.0, [&](const costing::CardExpander::Step &step) {
                const ProductInfo *product = products.find(step.line.itemId);
                if (!product)
                    return;
                // The key is the item id followed by the path: item 12 reached through cards 5 and
                // 8 gives 12>5>8, through 5 and 9 it gives 12>5>9, and both count as uses. The
                // separator keeps ids 1, 23 and 12, 3 from forming the same text.
                QString key = QString::number(step.line.itemId);
                for (int c : step.path)
                    key += QLatin1Char('>') + QString::number(c);
                if (seen.contains(key))
                    return;
                seen.insert(key);
                uses.push_back({step.line.itemId, product->name, day, step.line.cardId, planned});
            });
        }
    }
    return uses;
}

// Reduces the uses to one row per pair of name and id, so two products that share a name keep a
// row each.
std::vector<AnalysisRow> productList(const std::vector<ProductUse> &uses)
{
    std::vector<std::pair<QString, int>> products;
    QSet<QPair<QString, int>> seen;
    for (const ProductUse &u : uses) {
        if (seen.contains({u.pname, u.pid}))
            continue;
        seen.insert({u.pname, u.pid});
        products.emplace_back(u.pname, u.pid);
    }
    // Nested uses follow the plan rows and not the names, so the joined list is sorted here. Equal
    // names fall back to the id: 9 and 4 under one name come out as 4, 9.
    std::stable_sort(products.begin(), products.end(), [](const auto &x, const auto &y) {
        const int c = dao::compareText(x.first, y.first);
        return c != 0 ? c < 0 : x.second < y.second;
    });
    std::vector<AnalysisRow> rows;
    for (const auto &[name, id] : products)
        rows.push_back(row({cell(oneLine(name))}, id));
    return rows;
}

std::vector<AnalysisRow> productDetailList(dao::Database &db, const std::vector<ProductUse> &uses, int productId)
{
    struct Card {
        QString numrecNumber;
        QString name;
    };
    QHash<int, Card> cards;
    QHash<int, QString> dayNames;
    // Looks a card up once and keeps it for later uses. It hands back a copy, so a later insert
    // into the hash cannot invalidate what the caller holds.
    auto cardOf = [&](int id) -> std::optional<Card> {
        auto it = cards.constFind(id);
        if (it == cards.constEnd()) {
            dao::Recordset rs =
                db.snapshot(QStringLiteral("select number, numrec, cname from card_recipes where id = ?"), {id});
            if (rs.eof())
                return std::nullopt;
            it = cards.insert(id, {numrecNumber(rs.value(0), rs.value(1)), rs.value(2).toString()});
        }
        return *it;
    };
    auto dayOf = [&](int id) -> std::optional<QString> {
        auto it = dayNames.find(id);
        if (it == dayNames.end()) {
            const QVariant name = db.scalar(QStringLiteral("select dname from days where id = ?"), {id});
            // A null name can mean a missing day or a day stored without a name. The count tells
            // them apart: a missing day gives nullopt, an unnamed one is kept with an empty text
            // and shown as a blank.
            if (name.isNull() && db.scalar(QStringLiteral("select count(*) from days where id = ?"), {id}).toInt() == 0)
                return std::nullopt;
            it = dayNames.insert(id, name.toString());
        }
        return *it;
    };
    struct Line {
        int did;
        QString dname;
        Card card;
        int cidpr;
    };
    std::vector<Line> lines;
    for (const ProductUse &u : uses) {
        if (u.pid != productId)
            continue;
        const std::optional<Card> card = cardOf(u.cid);
        const std::optional<QString> day = dayOf(u.did);
        // A use whose card or day can no longer be found gets no line.
        if (!card || !day)
            continue;
        lines.push_back({u.did, *day, *card, u.cidpr});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &x, const Line &y) {
        if (x.did != y.did)
            return x.did < y.did;
        return textLess(x.card.name, y.card.name);
    });
    auto described = [](const Card &c) { return oneLine(c.numrecNumber) + kBlank + oneLine(c.name); };
    std::vector<AnalysisRow> rows;
    for (const Line &l : lines) {
        // A direct use puts its card in the second column and leaves the third blank. For a nested
        // use the planned card stands second and the card that holds the product third.
        QString main, nested = kBlank;
        if (l.cidpr > 0) {
            const std::optional<Card> planned = cardOf(l.cidpr);
            main = planned ? described(*planned) : QString();
            nested = described(l.card);
        } else {
            main = described(l.card);
        }
        rows.push_back(row({cell(l.dname.isEmpty() ? kBlank : oneLine(l.dname)), cell(main), cell(nested)}, l.did));
    }
    return rows;
}

}  // namespace planmenu
