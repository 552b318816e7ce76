/*
 * Reads the database and turns the records into DetailLine values, one builder per list kind;
 * nothing is written and no state survives a call. Most builders run one snapshot query, let its
 * ORDER BY fix the line order and format the cells while walking the records. The recipe builder
 * instead sorts in memory and runs a further query for a nested dish, whose scaled lines go right
 * under it. The last cell is the place of the row id, which showDetailLines reads back as a
 * number, so column order in the queries and cell lists matters.
 */
#include "lists/listdetail.h"

#include "costing/stocklots.h"
#include "lists/listquery.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <vector>

namespace lists {

namespace {

// A cell of a line that shows a blank for a missing value.
QString orBlank(const QVariant &v)
{
    // The blank is a single space, not an empty string. The test is on the variant, so a stored
    // empty text is not replaced by it.
    const QString s = cellText(v);
    return v.isNull() ? QStringLiteral(" ") : s;
}

QString roundedText(double v, int digits)
{
    return cellText(dao::roundHalfEven(v, digits));
}

// NULL counts as false and any non-zero number as true, so both the -1 the queries write for a
// dish line and a stored 1 pass.
bool flag(const QVariant &v)
{
    return !v.isNull() && v.toLongLong() != 0;
}

// The first product of the products table: lines without a product (comment
// lines) are shown against it, so each comes out once.
QVariant firstProductId(dao::Database &db)
{
    // With no products the result is null, which recipeDetailLines tests before it goes on.
    return db.scalar(QStringLiteral("SELECT id FROM products ORDER BY id LIMIT 1"));
}

}  // namespace

QString firstWord(const QString &text)
{
    // The result always ends in a blank so that "№" can be appended directly: "Суп овощной" and
    // "Суп" both give "Суп ". An empty text gives one blank.
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text + QLatin1Char(' ') : text.left(blank + 1);
}

RecipeOrderKey recipeOrderKey(long long lineId, long long mainLineId)
{
    if (mainLineId != 0)
        return {mainLineId, 1, lineId};
    return {lineId, 0, lineId};
}

// ---------------------------------------------------------------- kind 4

QList<DetailLine> recipeDetailLines(dao::Database &db, int dishId)
{
    QList<DetailLine> out;
    // This id stands in for a missing product in both queries below, so without it the joins could
    // not keep comment lines. The early return also covers a dish made up of nested dishes alone.
    const QVariant p0 = firstProductId(db);
    if (p0.isNull())
        return out;

    // One recipe line before formatting. Ids and weights stay variants so that a missing value can
    // still be told from 0 when the cells are made.
    struct Row {
        RecipeOrderKey key;
        bool isCard = false, isComment = false, isVariant = false;
        QVariant itemId, lineId, brutto, netto;
        QString name, number;
    };
    std::vector<Row> rows;
    // id_product points to products in the first half and to card_recipes in the second, hence two
    // joins. A NULL isCard falls into the first half through coalesce, so a line lands in one half
    // or the other, never both. A NULL id_product also takes the ELSE branch, because NULL <> 0 is
    // not true. The parameters are positional: the substitute product, then the dish id once per
    // half.
    dao::Recordset rs = db.snapshot(
        QStringLiteral(
            "SELECT 0 AS iscard, r.isComment AS iscomment, r.isVariant AS isvariant, r.id_MainCard AS maincard, "
            "r.comment AS comment, p.pname AS name, NULL AS number, NULL AS numrec, p.id AS pid, r.id AS rid, "
            "r.brutto AS brutto, r.netto AS netto FROM recipes AS r "
            "JOIN card_recipes AS c ON c.id = r.id_card_recipes "
            "JOIN products AS p ON p.id = (CASE WHEN r.id_product <> 0 THEN r.id_product ELSE ? END) "
            "WHERE coalesce(r.isCard, 0) = 0 AND r.id_card_recipes = ? "
            "UNION ALL "
            "SELECT -1, r.isComment, r.isVariant, r.id_MainCard, r.comment, p.cname, p.number, p.numRec, p.id, r.id, "
            "r.brutto, r.netto FROM recipes AS r JOIN card_recipes AS p ON p.id = r.id_product "
            "JOIN card_recipes AS c ON c.id = r.id_card_recipes "
            "WHERE r.isCard <> 0 AND r.id_card_recipes = ?"),
        {p0, dishId, dishId});
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        r.isCard = flag(rs.value(QStringLiteral("iscard")));
        r.isComment = flag(rs.value(QStringLiteral("iscomment")));
        r.isVariant = flag(rs.value(QStringLiteral("isvariant")));
        r.itemId = rs.value(QStringLiteral("pid"));
        r.lineId = rs.value(QStringLiteral("rid"));
        r.brutto = rs.value(QStringLiteral("brutto"));
        r.netto = rs.value(QStringLiteral("netto"));
        // The stored comment replaces the name on product lines alone; a dish line flagged as a
        // comment keeps its dish name. A NULL text becomes a null QString, which the cell code
        // below shows as a blank.
        r.name = r.isComment && !r.isCard ? rs.value(QStringLiteral("comment")).toString()
                                          : rs.value(QStringLiteral("name")).toString();
        if (r.isCard) {
            r.number = cellText(rs.value(QStringLiteral("number")));
            const QString numrec = cellText(rs.value(QStringLiteral("numrec")));
            // Number 12 with numRec 7 reads "12 (7)"; without numRec it stays "12".
            if (!numrec.isEmpty())
                r.number += QStringLiteral(" (") + numrec + QLatin1Char(')');
        }
        // A NULL id_MainCard converts to 0, which makes the line a main line. The place depends on
        // this column, not on the isVariant flag.
        r.key = recipeOrderKey(r.lineId.toLongLong(), rs.value(QStringLiteral("maincard")).toLongLong());
        rows.push_back(std::move(r));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });

    for (const Row &r : rows) {
        DetailLine line;
        // A line flagged both comment and variant is marked as a comment; the kind of a product
        // line follows the same precedence.
        const QString mark = r.isComment ? QStringLiteral("Комментарий")
                             : r.isVariant ? QStringLiteral("или")
                                           : QStringLiteral(" ");
        // A nested dish ends in a colon because its own lines follow, as in "Суп №12 (7):"; a
        // variant dish has neither. The gross weight cell stays empty, and the item id is a
        // card_recipes id, not a product id.
        if (r.isCard) {
            line.kind = r.isVariant ? DetailLineKind::VariantDish : DetailLineKind::NestedDish;
            line.bold = true;
            line.cells = {mark, firstWord(r.name) + QStringLiteral("№") + r.number + (r.isVariant ? QString() : QStringLiteral(":")),
                          QString(), orBlank(r.netto), orBlank(r.itemId), orBlank(r.lineId)};
        } else {
            // A comment line without a product still carries the substitute product's id in its
            // item cell, so code that follows a line must look at the kind first.
            line.kind = r.isComment ? DetailLineKind::Comment : r.isVariant ? DetailLineKind::Variant : DetailLineKind::Product;
            line.cells = {mark, r.name.isNull() ? QStringLiteral(" ") : cellText(r.name), orBlank(r.brutto),
                          orBlank(r.netto), orBlank(r.itemId), orBlank(r.lineId)};
        }
        out.append(line);
        // From here on the line is a nested dish that is no variant.
        if (!r.isCard || r.isVariant)
            continue;

        // The nested dish's own lines for the weight used, without variants
        // and comments; a dish inside it is listed but not expanded.
        const double n = r.netto.toDouble();
        // The initialiser list in the reading loop fills these members by position, so their order
        // must match it.
        struct Inner {
            long long lineId;
            bool isCard;
            QVariant itemId, brutto, netto;
            QString name, number;
        };
        std::vector<Inner> inner;
        // Inner weights are taken per 100 of the nested dish: with n = 150, a gross weight of 40
        // becomes 40 * 150 / 100 = 60. A missing net weight on the outer line makes n 0 and the
        // scaled weights 0, while a NULL inner weight stays NULL. The query runs for the outer
        // dish's lines and not for dishes found inside, so a dish that contains itself cannot
        // loop.
        dao::Recordset in = db.snapshot(
            QStringLiteral(
                "SELECT r.id AS rid, p.id AS pid, 0 AS iscard, r.brutto * ? / 100 AS brutto, r.netto * ? / 100 AS netto, "
                "p.pname AS name, NULL AS number FROM recipes AS r "
                "JOIN products AS p ON p.id = (CASE WHEN r.id_product <> 0 THEN r.id_product ELSE ? END) "
                "WHERE r.id_card_recipes = ? AND coalesce(r.isCard, 0) = 0 AND coalesce(r.isVariant, 0) = 0 "
                "AND coalesce(r.isComment, 0) = 0 "
                "UNION ALL "
                "SELECT r.id, p.id, -1, r.brutto * ? / 100, r.netto * ? / 100, p.cname, p.number FROM recipes AS r "
                "JOIN card_recipes AS p ON p.id = r.id_product WHERE r.id_card_recipes = ? AND r.isCard <> 0 "
                "AND coalesce(r.isVariant, 0) = 0 AND coalesce(r.isComment, 0) = 0"),
            {n, n, p0, r.itemId, n, n, r.itemId});
        for (; !in.eof(); in.moveNext())
            inner.push_back({in.value(QStringLiteral("rid")).toLongLong(), flag(in.value(QStringLiteral("iscard"))),
                             in.value(QStringLiteral("pid")), in.value(QStringLiteral("brutto")),
                             in.value(QStringLiteral("netto")), in.value(QStringLiteral("name")).toString(),
                             cellText(in.value(QStringLiteral("number")))});
        // Its products first, then the dishes inside it, each by line id.
        std::stable_sort(inner.begin(), inner.end(), [](const Inner &a, const Inner &b) {
            return a.isCard != b.isCard ? b.isCard : a.lineId < b.lineId;
        });
        for (const Inner &i : inner) {
            DetailLine sub;
            // A missing weight gives an empty cell here, not the single space of the outer lines.
            const QString netto = i.netto.isNull() ? QString() : roundedText(i.netto.toDouble(), 2);
            if (i.isCard) {
                sub.kind = DetailLineKind::NestedInnerDish;
                sub.bold = true;
                // The line id cell is left empty, as it is for the inner products, so in a
                // six-column list showDetailLines gives these rows the id 0.
                sub.cells = {QStringLiteral("   "), QStringLiteral("    >") + firstWord(i.name) + QStringLiteral("№") + i.number,
                             QString(), netto, cellText(i.itemId), QString()};
            } else {
                sub.kind = DetailLineKind::NestedProduct;
                sub.cells = {QStringLiteral("   "), QStringLiteral("      >") + i.name,
                             i.brutto.isNull() ? QString() : roundedText(i.brutto.toDouble(), 2), netto,
                             cellText(i.itemId), QString()};
            }
            out.append(sub);
        }
    }
    return out;
}

// ---------------------------------------------------------------- kind 5

QString outputWeightsText(const QVariant &o1, const QVariant &o2, const QVariant &o3)
{
    // The last weight above 0 decides how many parts are shown, so the tests run from the third
    // down: 200, 50, 0 gives "200/50". A missing weight converts to 0 and fails its test.
    if (o3.toDouble() > 0)
        return cellText(o1) + QLatin1Char('/') + cellText(o2) + QLatin1Char('/') + cellText(o3);
    if (o2.toDouble() > 0)
        return cellText(o1) + QLatin1Char('/') + cellText(o2);
    if (o1.toDouble() > 0)
        return cellText(o1);
    return QString();
}

QList<DetailLine> outputDetailLines(dao::Database &db, int dishId)
{
    QList<DetailLine> out;
    // The WHERE tests on t and c discard rows those LEFT JOINs leave unmatched; the menu type
    // alone may be missing. Sorting by its name first keeps a group together for the heading logic
    // below, and SQLite puts NULL names first, so outputs without a menu type stand above the
    // first heading.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT o.id AS id, t.shname AS s, o.output1 AS o1, o.output2 AS o2, o.output3 AS o3, "
                       "tp.tname AS tname FROM output AS o LEFT JOIN type_eating AS t ON o.id_type_eating = t.id "
                       "LEFT JOIN card_recipes AS c ON o.id_card_recipe = c.id "
                       "LEFT JOIN type_menu AS tp ON tp.id = t.id_type_menu "
                       "WHERE t.status <> 0 AND c.id = ? "
                       "ORDER BY tp.tname COLLATE NOCASE, t.ename COLLATE NOCASE, o.output1, o.output2, o.output3, o.id"),
        {dishId});
    QString lastMenu;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant tname = rs.value(QStringLiteral("tname"));
        // A heading is added when the name changes. An empty name at the start gets none, because
        // Qt treats the initial null string as equal to it.
        if (!tname.isNull() && tname.toString() != lastMenu) {
            lastMenu = tname.toString();
            DetailLine menu;
            menu.kind = DetailLineKind::MenuType;
            menu.cells = {cellText(tname), QString(), QString()};
            menu.bold = true;
            menu.colour = LineColour::Caption;
            out.append(menu);
        }
        QString text = outputWeightsText(rs.value(QStringLiteral("o1")), rs.value(QStringLiteral("o2")),
                                  rs.value(QStringLiteral("o3")));
        if (text.isEmpty())
            text = QStringLiteral("0");
        // The kind stays at its default, Plain, so the kind tells headings from outputs.
        DetailLine line;
        line.cells = {cellText(rs.value(QStringLiteral("s"))), text, cellText(rs.value(QStringLiteral("id")))};
        out.append(line);
    }
    return out;
}

// ---------------------------------------------------------------- kinds 14, 15

namespace {
// Lines of a query whose columns are the cells, a missing value shown as a blank.
QList<DetailLine> plainLines(dao::Database &db, const QString &sql, int id)
{
    // The query must have one placeholder, for the id, and select its columns in cell order with
    // the row id last.
    QList<DetailLine> out;
    dao::Recordset rs = db.snapshot(sql, {id});
    for (; !rs.eof(); rs.moveNext()) {
        DetailLine line;
        for (int c = 0; c < rs.fieldCount(); ++c)
            line.cells.append(orBlank(rs.value(c)));
        out.append(line);
    }
    return out;
}
}  // namespace

QList<DetailLine> vitaminDetailLines(dao::Database &db, int productId)
{
    // In SQL a NULL operand makes the whole || result NULL, so coalesce keeps the name visible
    // when the short name is missing.
    return plainLines(db,
                      QStringLiteral("SELECT coalesce(v.vname, '') || ' (' || coalesce(v.shname, '') || ')' AS vna, vq.quantity AS quantity, vq.id AS id "
                                     "FROM vitamin_quantity AS vq JOIN products AS p ON p.id = vq.id_product "
                                     "JOIN vitamin AS v ON v.id = vq.id_vitamin WHERE vq.id_product = ? "
                                     "ORDER BY vna COLLATE NOCASE, vq.id"),
                      productId);
}

QList<DetailLine> replacementDetailLines(dao::Database &db, int productId)
{
    // The joined product is the replacing one, so pname names the substitute, while productId
    // selects the product being replaced.
    return plainLines(db,
                      QStringLiteral("SELECT p.pname AS pname, r.repl_weight AS repl_weight, r.pr_weight AS pr_weight, "
                                     "r.id AS id FROM replace AS r JOIN products AS p ON p.id = r.id_product_replace "
                                     "WHERE r.id_product = ? ORDER BY p.pname COLLATE NOCASE, r.id"),
                      productId);
}

// ---------------------------------------------------------------- kind 19

QList<DetailLine> stockLotDetailLines(dao::Database &db, int storageId, const QDate &date, int productId, int unitId)
{
    QList<DetailLine> out;
    costing::StockFilter stock;
    stock.date = date;
    stock.storageId = storageId;
    stock.productId = productId;
    const costing::StockSql q = costing::stockOnDate(stock);
    QVariantList params = q.params;
    // The placeholders of the stock query come first in the joined text, so its parameters must
    // stay ahead of these two, and the unit goes before the product as in the WHERE clause.
    params << unitId << productId;
    // The stock query's text leads the statement and supplies ostatok, one of the tables read
    // here. The inner join limits the list to lots found in it; a NULL balance becomes 0 and the
    // lot still appears.
    dao::Recordset rs = db.snapshot(
        q.sql +
            QStringLiteral(
                " SELECT pr.pname AS pname, e.ename AS ename, s.quantity AS quantity, "
                "round(CASE WHEN o.ostatok <> 0 THEN o.ostatok ELSE 0 END, 3) AS ost, s.cost AS cost, "
                "s.tempHr AS temphr, s.date_realization AS date_realization, s.status AS lotstatus, "
                "r.rdate AS rdate, r.rtime AS rtime, s.rddate AS rddate, s.rdtime AS rdtime, r.\"№docum\" AS docum, "
                "s.date_izg AS date_izg, s.izg AS izg, s.nom_sert AS nom_sert, s.id_receipt AS id_receipt, s.id AS id "
                "FROM ostatok AS o JOIN storage AS s ON s.id = o.id "
                "LEFT JOIN products AS pr ON pr.id = s.id_product LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
                "LEFT JOIN receipt AS r ON r.id = s.id_receipt "
                "WHERE s.id_ed_izmer = ? AND s.id_product = ? ORDER BY s.id"),
        params);
    for (; !rs.eof(); rs.moveNext()) {
        // Reads a column of the current record by its alias. The names pass through fromLatin1, so
        // the invoice column, whose real name contains "№", needs the alias docum.
        const auto v = [&](const char *name) { return rs.value(QString::fromLatin1(name)); };
        QString delivered;
        // A lot with a non-zero status shows its own date and time, and the fixed text if it has
        // no date.
        const QVariant lotStatus = v("lotstatus");
        // A receipt's lot (its own status "no", also when never written): the
        // receipt's date and time.
        if (lotStatus.isNull() || lotStatus.toLongLong() == 0)
            delivered = dateAndTimeText(v("rdate"), v("rtime"));
        else if (!v("rddate").isNull())
            delivered = dateAndTimeText(v("rddate"), v("rdtime"));
        else
            delivered = QStringLiteral("01.01.1990");
        const QVariant useBy = v("date_realization");
        DetailLine line;
        // The balance needs no blank for a missing value, since the query has already turned NULL
        // into 0. Going through toDate drops any time part from the use-by date.
        line.cells = {orBlank(v("pname")),
                      orBlank(v("ename")),
                      orBlank(v("quantity")),
                      roundedText(v("ost").toDouble(), 3),
                      orBlank(v("cost")),
                      orBlank(v("temphr")),
                      useBy.isNull() ? QStringLiteral(" ") : cellText(QVariant(useBy.toDate())),
                      delivered,
                      orBlank(v("docum")),
                      orBlank(v("date_izg")),
                      orBlank(v("izg")),
                      orBlank(v("nom_sert")),
                      orBlank(v("id_receipt")),
                      orBlank(v("id"))};
        out.append(line);
    }
    return out;
}

}  // namespace lists
