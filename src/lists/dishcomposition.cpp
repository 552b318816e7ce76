/*
 * Builds the composition listing of one dish as display lines, grouped by the dish's output rows,
 * which belong to consumer types on allowance. compositionRows reads and scales the recipe lines
 * with one query and sorts them so that each output's lines lie together. CompositionBuilder walks
 * them once: a header opens a group, ingredient lines follow, with a nested dish expanded one
 * level below its own line, and an output line with weights and costs closes the group. The lines
 * share one cell layout whose length depends on how many vitamins the options ask for. Prices,
 * seasonal weights and dish costs come from one cost engine kept for the whole run.
 */
#include "lists/dishcomposition.h"

#include "costing/costingoptions.h"
#include "costing/dishcost.h"
#include "costing/prices.h"
#include "lists/listquery.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>

#include <algorithm>
#include <vector>

namespace lists {

namespace {

// Half to even at two decimals: 0.125 becomes 0.12, where the usual rounding would give 0.13.
double round2(double v) { return dao::roundHalfEven(v, 2); }

QString num(double v) { return cellText(v); }

// Null counts as false and any non-zero number as true, so the -1 that the dish part of the query
// selects as iscard reads as set.
bool flag(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

// The leading whole number of a text ("12а" gives 12); 0 when there is none.
long long leadingNumber(const QString &text)
{
    // Reading stops at the first character that is no digit, so "7/3" gives 7 and a text that
    // starts with a letter gives 0.
    long long n = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// One ingredient line of the composition for one consumer type.
struct CompRow {
    // oid is the output row, rid the recipe line and tid the consumer type. pid is a product id
    // or, when isCard is set, a card id, so isCard must be checked before pid is used for a price
    // or a vitamin.
    int oid = 0, rid = 0, tid = 0, pid = 0;
    bool isComment = false, isVariant = false, isCard = false;
    RecipeOrderKey key;
    double brutto = 0, netto = 0;  // grams for the type's output, 2 decimals
    QString name, unit, comment;   // a nested dish: its name and number
    QString numrec;
    double fat = 0, protein = 0, carbohyd = 0, calories = 0;
};

// The ingredient lines of `cardId` scaled by `grams` / 100 of each line's
// weights. With typeId 0 every consumer type on allowance that has an
// output of the card gives its lines, scaled by its output1; otherwise the
// lines are scaled by `grams` alone and carry that type.
std::vector<CompRow> compositionRows(dao::Database &db, int cardId, const QVariant &firstProduct, bool nested,
                                     int typeId, double grams)
{
    std::vector<CompRow> rows;
    // Weights of the lines: output1 of the type for the dish, the nested
    // line's netto for a nested dish.
    const QString scale = nested ? QStringLiteral("?") : QStringLiteral("o.output1");
    // A nested dish is read straight from its recipe lines. The dish itself goes through its
    // outputs, so a card with two outputs on allowance yields each recipe line twice, once per
    // output and with that output's weight.
    const QString from = nested ? QString()
                                : QStringLiteral("FROM output AS o JOIN type_eating AS t ON t.id = o.id_type_eating "
                                                 "JOIN recipes AS r ON r.id_card_recipes = o.id_card_recipe ");
    // The nested query has no output or type table to read from. It selects zeros here, and the
    // type comes from the typeId argument instead.
    const QString ids = nested ? QStringLiteral("0 AS oid, 0 AS rtid, ") : QStringLiteral("o.id AS oid, t.id AS rtid, ");
    const QString where = nested ? QStringLiteral("r.id_card_recipes = ? AND coalesce(r.isVariant, 0) = 0 "
                                                  "AND coalesce(r.isComment, 0) = 0")
                                 : QStringLiteral("t.status <> 0 AND o.id_card_recipe = ?");
    const QString w = QStringLiteral("r.netto * %1 / 100").arg(scale);
    // The alias p is the products table in the first half of the union and card_recipes in the
    // second, so the same expressions read the nutrients of either. Both tables must therefore
    // keep these column names, and the halves must select the same columns in the same order.
    const QString common = QStringLiteral("r.id AS rid, r.comment AS comment, r.isVariant AS isvariant, "
                                          "r.isComment AS iscomment, r.id_MainCard AS maincard, "
                                          "r.brutto * %1 / 100 AS brutto, %2 AS netto, p.fat * %2 / 100 AS fat, "
                                          "p.protein * %2 / 100 AS protein, p.carbohyd * %2 / 100 AS carbohyd, "
                                          "p.calories * %2 / 100 AS calories, p.id AS pid, ")
                               .arg(scale, w);
    const QString productFrom = nested ? QStringLiteral("FROM recipes AS r ") : from;
    // A line whose id_product is 0 or null, as a comment may have, is joined to the first product,
    // because the inner join would otherwise drop it from the list. The dish half removes the
    // variant condition, so a nested dish still lists its variant dishes while its variant
    // products stay out.
    const QString sql =
        QStringLiteral("SELECT ") + ids + common +
        QStringLiteral("0 AS iscard, p.pname AS name, e.ename AS unit, NULL AS numrec ") + productFrom +
        QStringLiteral("JOIN products AS p ON p.id = (CASE WHEN r.id_product <> 0 THEN r.id_product ELSE ? END) "
                       "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE coalesce(r.isCard, 0) = 0 AND ") +
        where + QStringLiteral(" UNION ALL SELECT ") + ids + common +
        QStringLiteral("-1 AS iscard, p.cname AS name, p.number AS unit, p.numRec AS numrec ") + productFrom +
        QStringLiteral("JOIN card_recipes AS p ON p.id = r.id_product WHERE r.isCard <> 0 AND ") +
        QString(where).replace(QStringLiteral(" AND coalesce(r.isVariant, 0) = 0"), QString());
    QVariantList params;
    if (nested) {
        // Parameters in the order of the text: the product part's weights,
        // the first product and the card; the same for the dish part.
        params << grams << grams << grams << grams << grams << grams << firstProduct << cardId;
        params << grams << grams << grams << grams << grams << grams << cardId;
    } else {
        // Here the scale is a column and takes no parameter, which leaves the first product and
        // the card for the product half and the card again for the dish half.
        params << firstProduct << cardId << cardId;
    }
    dao::Recordset rs = db.snapshot(sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        CompRow r;
        r.oid = rs.value(QStringLiteral("oid")).toInt();
        r.tid = nested ? typeId : rs.value(QStringLiteral("rtid")).toInt();
        r.rid = rs.value(QStringLiteral("rid")).toInt();
        r.pid = rs.value(QStringLiteral("pid")).toInt();
        r.isCard = flag(rs.value(QStringLiteral("iscard")));
        r.isComment = flag(rs.value(QStringLiteral("iscomment")));
        r.isVariant = flag(rs.value(QStringLiteral("isvariant")));
        const long long mainLine = rs.value(QStringLiteral("maincard")).toLongLong();
        // A nested dish lists its lines by their ids and a dish that is a
        // variant in it after all of them, by its main line.
        r.key = nested ? RecipeOrderKey{r.isVariant ? 1 : 0, r.isVariant ? static_cast<int>(mainLine) : 0, r.rid}
                       : recipeOrderKey(r.rid, mainLine);
        // Weights and nutrients are rounded here, before anything is computed from them. Costs,
        // vitamin amounts and the scale of a nested dish thus start from the two-decimal weights.
        r.brutto = round2(rs.value(QStringLiteral("brutto")).toDouble());
        r.netto = round2(rs.value(QStringLiteral("netto")).toDouble());
        r.fat = round2(rs.value(QStringLiteral("fat")).toDouble());
        r.protein = round2(rs.value(QStringLiteral("protein")).toDouble());
        r.carbohyd = round2(rs.value(QStringLiteral("carbohyd")).toDouble());
        r.calories = round2(rs.value(QStringLiteral("calories")).toDouble());
        r.name = rs.value(QStringLiteral("name")).toString();
        r.unit = cellText(rs.value(QStringLiteral("unit")));
        r.numrec = rs.value(QStringLiteral("numrec")).toString();
        r.comment = rs.value(QStringLiteral("comment")).toString();
        // A comment typed over several lines becomes one line of text, as it goes into a single
        // cell.
        r.comment.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        rows.push_back(std::move(r));
    }
    // build() starts a new group whenever the output id changes, so the rows of one output must be
    // adjacent; otherwise it would get several headers and output lines. Nested rows share one
    // type and a zero output id, so their key alone decides.
    std::stable_sort(rows.begin(), rows.end(), [](const CompRow &a, const CompRow &b) {
        if (a.tid != b.tid)
            return a.tid < b.tid;
        if (a.oid != b.oid)
            return a.oid < b.oid;
        return a.key < b.key;
    });
    return rows;
}

// Collects the lines of one dish in m_lines. It is meant for a single build(): the list is
// appended to and never cleared, so a second call would repeat the lines after the first ones.
class CompositionBuilder {
public:
    CompositionBuilder(dao::Database &db, int dishId, const DishCompositionOptions &o)
        : m_db(db), m_dish(dishId), m_opt(o), m_digits(o.roundingDigits),
          m_engine(db, costing::readCostingOptions(db, o.roundingDigits), o.today, 0)
    {
        // The cell count and the positions after the vitamins depend on m_k, so it has to be set
        // before the first blankLine().
        m_k = static_cast<int>(o.vitamins.size());
        m_firstProduct = db.scalar(QStringLiteral("SELECT id FROM products ORDER BY id LIMIT 1"));
    }

    QList<DetailLine> build()
    {
        const std::vector<CompRow> rows = compositionRows(m_db, m_dish, m_firstProduct, false, 0, 0);
        // Zero serves as "no group yet", which relies on output ids never being 0.
        int group = 0;  // the output row of the current group; 0 before the first
        int groupType = 0;
        for (const CompRow &r : rows) {
            if (r.oid != group) {
                // The previous group is closed before the new header is added. The last group has
                // no following row to trigger this and is closed after the loop.
                if (group != 0)
                    m_lines.append(outputLine(group));
                group = r.oid;
                groupType = r.tid;
                header(groupType);
            }
            ingredient(r);
        }
        if (group != 0) {
            m_lines.append(outputLine(group));
        } else {
            // A dish with no rows still gives one output line that carries just the caption, so
            // the result is not empty.
            DetailLine empty = blankLine(DetailLineKind::Output);
            empty.cells[0] = kDishOutputCaption;
            m_lines.append(empty);
        }
        return m_lines;
    }

private:
    // Ten fixed cells, the vitamins, then the price and three id cells. With three vitamins these
    // are cells 11 to 13, the price is 14, the product, output and recipe ids are 15 to 17, and
    // the count is 17. A new cell means changing the count and the functions below together.
    int cellCount() const { return 14 + m_k; }
    // 1-based cell numbers of the layout.
    int vitaminCell(int i) const { return 11 + i; }
    int priceCell() const { return 11 + m_k; }
    int pidCell() const { return 12 + m_k; }
    int oidCell() const { return 13 + m_k; }
    int ridCell() const { return 14 + m_k; }

    DetailLine blankLine(DetailLineKind kind) const
    {
        DetailLine l;
        l.kind = kind;
        // The cells are filled with empty strings first because set() assigns by index and needs
        // the cell to exist.
        for (int i = 0; i < cellCount(); ++i)
            l.cells.append(QString());
        return l;
    }
    // Takes the 1-based number of the layout and does no range check, so the line must come from
    // blankLine().
    static void set(DetailLine &l, int cell, const QString &text) { l.cells[cell - 1] = text; }
    // Netto and the nutrients of a line that is no comment.
    static void setWeightAndNutrients(DetailLine &l, const CompRow &r)
    {
        set(l, 4, num(r.netto));
        set(l, 5, num(r.protein));
        set(l, 6, num(r.fat));
        set(l, 7, num(r.carbohyd));
        set(l, 8, num(r.calories));
    }

    void header(int typeId)
    {
        DetailLine h = blankLine(DetailLineKind::Header);
        set(h, 1, m_db.scalar(QStringLiteral("SELECT shname FROM type_eating WHERE id = ? AND status <> 0"), {typeId})
                      .toString());
        set(h, 9, QStringLiteral(" "));
        set(h, 10, QStringLiteral(" "));
        h.bold = true;
        h.colour = LineColour::Red;
        m_lines.append(h);
    }

    // The price per gram as it stands: only a line's cost is rounded.
    std::optional<double> price(int productId) { return m_engine.receiptPrices().pricePerGram(productId); }

    // Content of a vitamin (by short name, letter case ignored) in 100 g of
    // a product; none without a row.
    std::optional<double> vitaminContent(int productId, const QString &shortName)
    {
        // The contents of a product are read once and kept for the whole build, since the same
        // product recurs under several consumer types. A product without vitamins is kept as an
        // empty table and is not queried again.
        auto it = m_vitamins.find(productId);
        if (it == m_vitamins.end()) {
            QHash<QString, double> content;
            dao::Recordset rs = m_db.snapshot(
                QStringLiteral("SELECT vi.shname, v.quantity FROM vitamin_quantity AS v "
                               "JOIN vitamin AS vi ON vi.id = v.id_vitamin WHERE v.id_product = ? ORDER BY v.id"),
                {productId});
            for (; !rs.eof(); rs.moveNext()) {
                const QString key = rs.value(0).toString().toLower();
                // When a product has two rows for the same vitamin name, the one with the lower id
                // wins.
                if (!content.contains(key))
                    content.insert(key, rs.value(1).toDouble());
            }
            it = m_vitamins.insert(productId, content);
        }
        const auto found = it->constFind(shortName.toLower());
        if (found == it->constEnd())
            return std::nullopt;
        return *found;
    }

    // Adds one line of the dish. A nested dish that is no variant also gets its cost and, below
    // it, its own lines; a variant dish is listed without either.
    void ingredient(const CompRow &r)
    {
        DetailLine l = blankLine(DetailLineKind::Product);
        if (r.isCard) {
            // The recipe number is shown in brackets after the card number and left out when its
            // text does not start with a digit.
            const long long numrec = leadingNumber(r.numrec);
            const QString n = numrec != 0 ? QStringLiteral(" (") + QString::number(numrec) + QLatin1Char(')') : QString();
            if (r.isVariant) {
                l.kind = DetailLineKind::VariantDish;
                set(l, 1, QStringLiteral("   или ") + firstWord(r.name) + QStringLiteral("№") + r.unit + n);
                l.colour = LineColour::Grey;
            } else {
                l.kind = DetailLineKind::NestedDish;
                set(l, 1, firstWord(r.name) + QStringLiteral("№") + r.unit + n + QStringLiteral(":"));
            }
            l.bold = true;
            setWeightAndNutrients(l, r);
            set(l, 9, QStringLiteral(" "));
            set(l, 10, QStringLiteral(" "));
            for (int i = 0; i < m_k; ++i)
                set(l, vitaminCell(i), QStringLiteral("-"));
        } else {
            if (r.isComment) {
                l.kind = DetailLineKind::Comment;
                l.colour = LineColour::Grey;
                set(l, 1, r.comment);
            } else if (r.isVariant) {
                l.kind = DetailLineKind::Variant;
                l.colour = LineColour::Grey;
                set(l, 1, QStringLiteral("   или ") + r.name);
            } else {
                set(l, 1, r.name);
            }
            set(l, 2, r.unit);
            // The seasonal weight is rounded before use, so the cost is worked out from the same
            // brutto that the line shows. At 0.0456 per gram, 120.5 g cost 5.4948, shown as 5.49
            // with two rounding digits.
            const double brutto = m_engine.options().seasonal ? round2(m_engine.seasons().brutto(m_opt.today, r.pid, r.brutto))
                                                              : round2(r.brutto);
            set(l, 3, num(brutto));
            set(l, 4, num(r.netto));
            const QString dash = QStringLiteral("-");
            set(l, 5, r.isComment ? dash : num(r.protein));
            set(l, 6, r.isComment ? dash : num(r.fat));
            set(l, 7, r.isComment ? dash : num(r.carbohyd));
            set(l, 8, r.isComment ? dash : num(r.calories));
            // A comment names no product and has no price.
            const std::optional<double> st = r.isComment ? std::nullopt : price(r.pid);
            set(l, 9, QStringLiteral(" "));
            set(l, 10, st ? num(dao::roundHalfEven(*st * brutto, m_digits)) : QStringLiteral(" "));
            // A dash marks a comment, which has no content to speak of, while a zero marks a
            // product without a row for the vitamin. For 80 g netto and a content of 12.5 in 100 g
            // the cell shows 10.
            for (int i = 0; i < m_k; ++i) {
                if (r.isComment) {
                    set(l, vitaminCell(i), dash);
                    continue;
                }
                const std::optional<double> q = vitaminContent(r.pid, m_opt.vitamins.at(i).shortName);
                set(l, vitaminCell(i), q ? num(dao::roundHalfEven(r.netto * *q / 100, 3)) : QStringLiteral("0"));
            }
        }
        set(l, pidCell(), QString::number(r.pid));
        set(l, oidCell(), QString::number(r.oid));
        set(l, ridCell(), QString::number(r.rid));
        // The dish's cost is taken for its netto. Its own line must be appended before nested()
        // runs, as that call appends the inner lines directly to m_lines.
        if (r.isCard && !r.isVariant) {
            set(l, 9, num(dao::roundHalfEven(costing::DishCostAtReceiptPrices(m_engine, r.pid, r.netto), m_digits)));
            m_lines.append(l);
            nested(r);
            return;
        }
        m_lines.append(l);
    }

    // The lines of a nested dish for the nested line's netto: its products
    // (no variants, no comments) with their cost, and the dishes inside it,
    // listed but not expanded.
    void nested(const CompRow &parent)
    {
        // Only a nested dish that has an output for the group's consumer type
        // shows its lines under that type.
        const QVariant outputId = m_db.scalar(
            QStringLiteral("SELECT id FROM output WHERE id_card_recipe = ? AND id_type_eating = ? ORDER BY id LIMIT 1"),
            {parent.pid, parent.tid});
        if (outputId.isNull())
            return;
        // The parent's netto is the scale: an inner line of 60 g in a parent of 150 g gives 60 *
        // 150 / 100 = 90 g.
        const std::vector<CompRow> rows =
            compositionRows(m_db, parent.pid, m_firstProduct, true, parent.tid, parent.netto);
        int count = 0;
        for (const CompRow &r : rows) {
            // At most 32001 inner lines are listed; the rest are dropped without a message.
            if (++count > 32001)
                break;
            DetailLine l = blankLine(r.isCard ? DetailLineKind::NestedInnerDish : DetailLineKind::NestedProduct);
            if (r.isCard) {
                set(l, 1, QStringLiteral("          >") + firstWord(r.name) + QStringLiteral("№") + r.unit);
                l.bold = true;
            } else {
                set(l, 1, QStringLiteral("              >") + r.name);
                set(l, 2, r.unit);
                set(l, 3, num(r.brutto));
            }
            setWeightAndNutrients(l, r);
            set(l, 9, QStringLiteral(" "));
            // The cost stays 0 for an inner dish and for a product without a price, and is shown
            // as a number, whereas a product line of the dish itself leaves the cell blank. Brutto
            // is rounded to the option's digits before the multiplication, and the product is
            // rounded again.
            double cost = 0;
            if (!r.isCard)
                if (const std::optional<double> st = price(r.pid))
                    cost = dao::roundHalfEven(*st * dao::roundHalfEven(r.brutto, m_digits), m_digits);
            set(l, 10, num(round2(cost)));
            set(l, pidCell(), QString::number(r.pid));
            set(l, oidCell(), cellText(outputId));
            set(l, ridCell(), QString::number(r.rid));
            // The output id cell of these lines holds the nested dish's own output, found above,
            // because the rows themselves carry 0 there.
            m_lines.append(l);
        }
    }

    // The closing line of a group. Its nutrients, vitamins and planned price come from values
    // stored on the card per 100 g, scaled by the first output weight, and are not summed from the
    // ingredient lines above it.
    DetailLine outputLine(int outputId)
    {
        DetailLine l = blankLine(DetailLineKind::Output);
        set(l, 1, kDishOutputCaption);
        dao::Recordset rs = m_db.snapshot(
            QStringLiteral("SELECT o.output1 AS o1, o.output2 AS o2, o.output3 AS o3, c.protein * o.output1 / 100 AS p, "
                           "c.fat * o.output1 / 100 AS f, c.carbohyd * o.output1 / 100 AS c, "
                           "c.calories * o.output1 / 100 AS e, c.cost * o.output1 / 100 AS price "
                           "FROM output AS o JOIN card_recipes AS c ON c.id = o.id_card_recipe "
                           "JOIN type_eating AS t ON t.id = o.id_type_eating "
                           "WHERE t.status <> 0 AND c.id = ? AND o.id = ?"),
            {m_dish, outputId});
        // Without a matching output on allowance the line keeps just its caption, with no weights,
        // costs or colour.
        if (rs.eof())
            return l;
        const QVariant o1 = rs.value(QStringLiteral("o1"));
        const QString out = outputWeightsText(o1, rs.value(QStringLiteral("o2")), rs.value(QStringLiteral("o3")));
        set(l, 4, out);
        // A null, from a missing weight or a missing card value, is shown as 0.
        const auto nutrient = [&](const char *name) {
            const QVariant v = rs.value(QString::fromLatin1(name));
            return v.isNull() ? QStringLiteral("0") : num(round2(v.toDouble()));
        };
        set(l, 5, nutrient("p"));
        set(l, 6, nutrient("f"));
        set(l, 7, nutrient("c"));
        set(l, 8, nutrient("e"));
        for (int i = 0; i < m_k; ++i) {
            // The dish's own vitamins are found by vitamin id, while those of products are matched
            // by short name. With a first weight of 150 and a stored 4 the cell shows 6.
            const QVariant kol = m_db.scalar(
                QStringLiteral("SELECT kol FROM card_vitamin WHERE id_card_recipes = ? AND id_vitamin = ? LIMIT 1"),
                {m_dish, m_opt.vitamins.at(i).id});
            set(l, vitaminCell(i),
                kol.isNull() || o1.isNull() ? QStringLiteral("0")
                                            : num(dao::roundHalfEven(o1.toDouble() * kol.toDouble() / 100, 3)));
        }
        // The planned price fills the price cell, which the other kinds of line leave empty.
        const QVariant planned = rs.value(QStringLiteral("price"));
        set(l, priceCell(), planned.isNull() ? QStringLiteral("0") : num(dao::roundHalfEven(planned.toDouble(), m_digits)));
        // The costs of one portion of the first weight.
        double withMarkup = 0, without = 0;
        if (!out.isEmpty()) {
            // The weight is taken back from the joined text, so "150/20" is costed as 150. It
            // passes through float, and a value such as 33.3 reaches the engine with float
            // precision; removing the cast can shift a result that lies on a rounding edge.
            const double w = static_cast<float>(dao::numberValue(out.section(QLatin1Char('/'), 0, 0)));
            // The last argument selects the cost: false gives the one with markup for cell 9, true
            // the one without for cell 10. With no output weight both stay 0.
            withMarkup = dao::roundHalfEven(costing::DishCostAtReceiptPrices(m_engine, m_dish, w, false), m_digits);
            without = dao::roundHalfEven(costing::DishCostAtReceiptPrices(m_engine, m_dish, w, true), m_digits);
        }
        set(l, 9, num(withMarkup));
        set(l, 10, num(without));
        l.bold = true;
        l.colour = LineColour::Caption;
        return l;
    }

    dao::Database &m_db;
    int m_dish;
    // A reference, so the options must outlive the builder.
    const DishCompositionOptions &m_opt;
    int m_digits;
    costing::CostEngine m_engine;
    int m_k = 0;
    QVariant m_firstProduct;
    // By product id, then by the vitamin's short name in lower case; the value is the content in
    // 100 g.
    QHash<int, QHash<QString, double>> m_vitamins;
    QList<DetailLine> m_lines;
};

}  // namespace

QList<DetailLine> dishComposition(dao::Database &db, int dishId, const DishCompositionOptions &options)
{
    // No dish gives an empty list, unlike a dish without outputs, which gives one bare output
    // line.
    if (dishId == 0)
        return {};
    return CompositionBuilder(db, dishId, options).build();
}

// Sets up its own price book for the date on every call and shares nothing with a composition
// being built. The result is empty when the book has no price for the product.
std::optional<double> latestReceiptPrice(dao::Database &db, int productId, const QDate &date)
{
    return costing::ReceiptPriceBook(db, date, 0).pricePerGram(productId);
}

}  // namespace lists
