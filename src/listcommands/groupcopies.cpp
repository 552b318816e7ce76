/*
 * Copies rows from one owner to another with SQL, and exchanges two meals or two days. Where the
 * target's existing rows matter, the source rows are walked one by one and each is checked against
 * the target as it stands at that moment, so rows inserted earlier in the same run count too;
 * outputs go over in a single insert-select. Writes happen inside a dao::Transaction committed as
 * the last step, so an exception on the way leaves without the commit. Copies with child or
 * dependent rows insert the parent first and use its new id for what follows.
 */
#include "listcommands/groupcopies.h"

#include "costing/cardexpansion.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

namespace listcommands {

namespace {

// A null scalar converts to 0, so a missing result counts as no rows.
int countOf(dao::Database &db, const QString &sql, const dao::Params &params)
{
    return int(db.scalar(sql, params).toLongLong());
}

// Flags are stored as numbers that may be null: null and 0 are false, every other number is true.
bool isTrue(const QVariant &value)
{
    return !value.isNull() && value.toLongLong() != 0;
}

}  // namespace

// ---------------------------------------------------------------- substitutes

int copyableReplacementCount(dao::Database &db, int sourceProductId)
{
    // The join uses the same condition as the select in copyReplacements(), so this is the upper
    // limit of what that copy can append; duplicates and the target itself lower the real number.
    return countOf(db,
                   QStringLiteral("select count(*) from replace as r join products as p on p.id = r.id_product_replace"
                                  " where r.id_product = ?"),
                   {sourceProductId});
}

// A substitute the target already has keeps its own weights; the source's weights are not written
// over them.
int copyReplacements(dao::Database &db, int sourceProductId, int targetProductId)
{
    dao::Transaction tx(db);
    dao::Recordset rs = db.snapshot(QStringLiteral("select r.id_product_replace, r.pr_weight, r.repl_weight from replace as r"
                                                   " join products as p on p.id = r.id_product_replace"
                                                   " where r.id_product = ? order by r.id"),
                                    {sourceProductId});
    int copied = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant substitute = rs.value(0);
        // A product is never its own substitute.
        if (substitute.toLongLong() == targetProductId)
            continue;
        // The check runs per row against the live table: if the source lists substitute 7 twice,
        // the first is inserted and the second is then found and skipped.
        if (countOf(db, QStringLiteral("select count(*) from replace where id_product = ? and id_product_replace = ?"),
                    {targetProductId, substitute})
            > 0)
            continue;
        // The table name is also an SQL keyword, hence the quotes.
        db.execute(QStringLiteral("insert into \"replace\" (id_product, id_product_replace, pr_weight, repl_weight)"
                                  " values (?, ?, ?, ?)"),
                   {targetProductId, substitute, rs.value(1), rs.value(2)});
        ++copied;
    }
    tx.commit();
    return copied;
}

// ---------------------------------------------------------------- outputs

int outputCount(dao::Database &db, int consumerTypeId)
{
    return countOf(db, QStringLiteral("select count(*) from output where id_type_eating = ?"), {consumerTypeId});
}

// No check for duplicates is made here: without replaceTarget, a dish that has an output in both
// types ends up with two in the target. The delete runs before the source is read, so with
// replaceTarget the two types must differ.
int copyOutputs(dao::Database &db, int sourceTypeId, int targetTypeId, bool replaceTarget)
{
    dao::Transaction tx(db);
    if (replaceTarget)
        db.execute(QStringLiteral("delete from output where id_type_eating = ?"), {targetTypeId});
    db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3)"
                              " select id_card_recipe, ?, output1, output2, output3 from output"
                              " where id_type_eating = ? order by id"),
               {targetTypeId, sourceTypeId});
    // Has to be read directly after the insert, since it reports on the last statement; the rows
    // deleted above are not part of it.
    const int copied = db.changes();
    tx.commit();
    return copied;
}

// ---------------------------------------------------------------- norms

int normCount(dao::Database &db, int consumerTypeId)
{
    return countOf(db, QStringLiteral("select count(*) from norms where id_type_eating = ?"), {consumerTypeId});
}

// Norms are inserted one at a time because each new id is needed to attach the copied norms_point
// rows. As in copyOutputs(), the target is emptied before the source is read, so replaceTarget
// needs two different types.
int copyNorms(dao::Database &db, int sourceTypeId, int targetTypeId, bool replaceTarget)
{
    dao::Transaction tx(db);
    if (replaceTarget)
        deleteAllNorms(db, targetTypeId);
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select id, norm, id_product, gname from norms where id_type_eating = ? order by id"), {sourceTypeId});
    int copied = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant product = rs.value(2);
        // The operator "is" also matches null with null, which "=" would not. Of two source norms
        // without a product only the first is copied, because the second finds it in the target,
        // even when their gname differs.
        if (countOf(db, QStringLiteral("select count(*) from norms where id_product is ? and id_type_eating = ?"),
                    {product, targetTypeId})
            > 0)
            continue;
        db.execute(QStringLiteral("insert into norms (id_type_eating, norm, id_product, gname) values (?, ?, ?, ?)"),
                   {targetTypeId, rs.value(1), product, rs.value(3)});
        // Taken before the next insert, which would change the last id.
        const qlonglong norm = db.lastInsertId();
        // Copies the split by meals from the source norm (column 0) to the new one; a norm without
        // a split simply adds no rows.
        db.execute(QStringLiteral("insert into norms_point (id_norms, id_eating, kol)"
                                  " select ?, id_eating, kol from norms_point where id_norms = ? order by IDNP"),
                   {norm, rs.value(0)});
        ++copied;
    }
    tx.commit();
    return copied;
}

// Also called by copyNorms() while its own transaction is open, so this one must be able to nest.
void deleteAllNorms(dao::Database &db, int consumerTypeId)
{
    dao::Transaction tx(db);
    // The splits go first: they are found through the norms, and once those were deleted the
    // subquery would return nothing and leave the splits orphaned.
    db.execute(QStringLiteral("delete from norms_point where id_norms in (select id from norms where id_type_eating = ?)"),
               {consumerTypeId});
    db.execute(QStringLiteral("delete from norms where id_type_eating = ?"), {consumerTypeId});
    tx.commit();
}

// ---------------------------------------------------------------- seasonal losses

namespace {

// Rows with a missing day or month describe no period and meet none.
bool periodOf(const dao::Recordset &rs, costing::SeasonPeriod *period)
{
    // The first four columns of the select must be day_n, mes_n, day_o, mes_o in this order. On
    // false the caller's period is left untouched.
    for (int c = 0; c < 4; ++c)
        if (rs.value(c).isNull())
            return false;
    *period = {rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), rs.value(3).toInt()};
    return true;
}

}  // namespace

QList<SeasonalRow> seasonalRows(dao::Database &db, int productId)
{
    QList<SeasonalRow> rows;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select day_n, mes_n, day_o, mes_o, proz from sezon where id_product = ? order by idSEZ"), {productId});
    for (; !rs.eof(); rs.moveNext()) {
        SeasonalRow row;
        // The answer is ignored on purpose of listing: a row with an incomplete period still
        // appears, with the default period and its percentage.
        periodOf(rs, &row.period);
        row.percent = rs.value(4);
        rows.append(row);
    }
    return rows;
}

// Refused rows do not stop the copy; the others are still written and committed, and the refused
// ones are handed back for the caller to report.
SeasonalCopyResult copySeasonalLosses(dao::Database &db, int sourceProductId, int targetProductId)
{
    SeasonalCopyResult result;
    dao::Transaction tx(db);
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select day_n, mes_n, day_o, mes_o, proz from sezon where id_product = ? order by idSEZ"),
        {sourceProductId});
    for (; !rs.eof(); rs.moveNext()) {
        SeasonalRow row;
        row.percent = rs.value(4);
        const bool hasPeriod = periodOf(rs, &row.period);
        bool meets = false;
        if (hasPeriod) {
            // Read anew for each source row, so that periods inserted by earlier rounds are
            // compared as well. A source row without a complete period skips this and is copied.
            dao::Recordset target = db.snapshot(
                QStringLiteral("select day_n, mes_n, day_o, mes_o from sezon where id_product = ?"), {targetProductId});
            for (; !target.eof() && !meets; target.moveNext()) {
                costing::SeasonPeriod stored;
                meets = periodOf(target, &stored) && costing::seasonPeriodsMeet(row.period, stored);
            }
        }
        if (meets) {
            result.refused.append(row);
            continue;
        }
        db.execute(QStringLiteral("insert into sezon (id_product, day_n, mes_n, day_o, mes_o, proz) values (?, ?, ?, ?, ?, ?)"),
                   {targetProductId, rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4)});
        ++result.copied;
    }
    tx.commit();
    return result;
}

// ---------------------------------------------------------------- recipes

int recipeLineCount(dao::Database &db, int cardId)
{
    return countOf(db, QStringLiteral("select count(*) from recipes where id_card_recipes = ?"), {cardId});
}

// The check for cycles comes before the transaction and before any insert, so a refusal returns
// with copied at 0 and nothing to undo. Only the nested cards need checking, as the copied lines
// bring those into the target, not the source card itself.
RecipeCopyResult copyRecipeLines(dao::Database &db, int sourceCardId, int targetCardId)
{
    RecipeCopyResult result;
    // A nested card that is the target or holds it would make the target
    // contain itself.
    {
        dao::Recordset nested = db.snapshot(
            QStringLiteral("select distinct id_product from recipes where id_card_recipes = ? and iscard <> 0"),
            {sourceCardId});
        for (; !nested.eof(); nested.moveNext()) {
            // For a line with iscard set, id_product holds the id of a card, not of a product.
            const int card = int(nested.value(0).toLongLong());
            if (card > 0 && costing::CardContainsCard(db, card, targetCardId)) {
                result.cycleCardId = card;
                return result;
            }
        }
    }

    dao::Transaction tx(db);
    // Each main line first, its comment and variant lines right after it.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select id, id_product, brutto, netto, iscomment, isvariant, comment, iscard, id_maincard"
                       " from recipes where id_card_recipes = ?"
                       " order by case when coalesce(id_maincard, 0) <> 0 then id_maincard else id end,"
                       " case when coalesce(id_maincard, 0) <> 0 then 1 else 0 end, id"),
        {sourceCardId});
    QHash<qlonglong, qlonglong> newMainOf;  // source main line -> its copy
    qlonglong lastMain = 0;
    for (; !rs.eof(); rs.moveNext()) {
        // The flags decide what is a sub line, not id_maincard. A sub line whose main line is not
        // in the map goes to the main line copied last, or gets 0 when there is none yet.
        const bool subLine = isTrue(rs.value(4)) || isTrue(rs.value(5));
        qlonglong mainId = 0;
        if (subLine)
            mainId = newMainOf.value(rs.value(8).toLongLong(), lastMain);
        db.execute(QStringLiteral("insert into recipes (id_card_recipes, id_product, brutto, netto, iscomment, isvariant,"
                                  " comment, iscard, id_maincard) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {targetCardId, rs.value(1), rs.value(2), rs.value(3), rs.value(4), rs.value(5), rs.value(6),
                    rs.value(7), mainId});
        // Only main lines are remembered, so a sub line can never become the parent of another.
        if (!subLine) {
            lastMain = db.lastInsertId();
            newMainOf.insert(rs.value(0).toLongLong(), lastMain);
        }
        ++result.copied;
    }
    tx.commit();
    return result;
}

// ---------------------------------------------------------------- row order

QStringList mealReferenceTables(dao::Database &db)
{
    // exchangeMeals() updates just these tables: a new table with an id_eating column has to be
    // added here, or its rows would stay behind when meals move.
    QStringList tables;
    for (const char *name : {"plan_menu", "day_menu_point", "MENUTR_POINT", "MENUTR_POINT1", "RASPS_CALL", "NORMS_POINT",
                             "SOBBLUD"}) {
        const QString stored = db.tableNameAsStored(QString::fromLatin1(name));
        if (!stored.isEmpty())
            tables << stored;
    }
    return tables;
}

namespace {

// Exchanges every column but the key between two rows of a table.
void exchangeRowContents(dao::Database &db, const QString &table, const QString &key, int a, int b)
{
    // Reads all columns, so columns added to the table later are exchanged without a change here.
    const QString read = QStringLiteral("select * from \"%1\" where \"%2\" = ?").arg(table, key);
    dao::Recordset ra = db.snapshot(read, {a});
    dao::Recordset rb = db.snapshot(read, {b});
    // Checked before any write: with one row missing there is nothing to exchange.
    if (ra.eof() || rb.eof())
        throw dao::Error(QStringLiteral("Строка для перемещения не найдена."));
    QStringList assignments;
    QVariantList forA, forB;
    for (int c = 0; c < ra.fieldCount(); ++c) {
        const QString field = ra.fieldName(c);
        if (field.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        assignments << QStringLiteral("\"%1\" = ?").arg(field);
        // Both lists follow the order of the assignments, and the row id is appended last for the
        // where clause.
        forA << rb.value(field);
        forB << ra.value(c);
    }
    const QString write = QStringLiteral("update \"%1\" set %2 where \"%3\" = ?").arg(table, assignments.join(QStringLiteral(", ")), key);
    // Between the two updates both rows hold the contents of b, so the table must have no unique
    // column besides the key.
    db.execute(write, forA + QVariantList{a});
    db.execute(write, forB + QVariantList{b});
}

}  // namespace

void exchangeMeals(dao::Database &db, int mealA, int mealB)
{
    if (mealA == mealB)
        return;
    dao::Transaction tx(db);
    exchangeRowContents(db, QStringLiteral("eating"), QStringLiteral("id"), mealA, mealB);
    // One statement per table swaps both directions at once: for meals 3 and 5, rows with 3 become
    // 5 and rows with 5 become 3. Two separate updates would first merge both groups and could not
    // tell them apart again.
    for (const QString &table : mealReferenceTables(db))
        db.execute(QStringLiteral("update \"%1\" set id_eating = case when id_eating = ? then ? else ? end"
                                  " where id_eating in (?, ?)")
                       .arg(table),
                   {mealA, mealB, mealA, mealA, mealB});
    tx.commit();
}

void exchangeDayNames(dao::Database &db, int dayA, int dayB)
{
    if (dayA == dayB)
        return;
    dao::Transaction tx(db);
    // Both names are read before the first update, which overwrites the name of dayA.
    const QVariant nameA = db.scalar(QStringLiteral("select dname from days where id = ?"), {dayA});
    const QVariant nameB = db.scalar(QStringLiteral("select dname from days where id = ?"), {dayB});
    db.execute(QStringLiteral("update days set dname = ? where id = ?"), {nameB, dayA});
    db.execute(QStringLiteral("update days set dname = ? where id = ?"), {nameA, dayB});
    tx.commit();
}

}  // namespace listcommands
