// The deletion rules of the list windows, one per kind: what keeps a row
// from going, what the user is asked, and what goes with the row.

#include "listcommands/addrow.h"
#include "listcommands/deleterows.h"

#include "core/codes.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/settings.h"
#include "requirement/stockdocuments.h"

#include <QtCore/QHash>

namespace listcommands {

namespace kind = core::kind;

namespace {

// A check that refuses the row when its count (of the rows using it) is
// above 0; %1 in the refusal is the row's name.
struct Check {
    // Takes exactly one bound value, the id of the row to delete.
    QString sql;
    QString refusal;
};

// Shared by the rules for the case where a count could not be read: the row is kept, and the user
// learns that the check failed rather than that the row is in use.
QString uncheckedText(const QString &name)
{
    return QStringLiteral("Не удалось проверить, используется ли строка \"") + name +
           QStringLiteral("\". Строка не удалена.");
}

// Runs the checks; the outcome of the first that refuses, nothing when all pass.
std::optional<RowOutcome> refusedBy(DeleteRun &run, qlonglong id, const QString &name, const QList<Check> &checks)
{
    // The order of the list matters, because the first check that fails or finds something decides
    // the message and the later ones are not run.
    for (const Check &c : checks) {
        const std::optional<qlonglong> n = run.count(c.sql, {id});
        if (!n)
            return run.refuse(uncheckedText(name));
        if (*n > 0)
            return run.refuse(c.refusal.arg(name));
    }
    return std::nullopt;
}

// Runs statements with the row's id as their one parameter.
std::function<void(dao::Database &)> statements(const QStringList &sqls, qlonglong id)
{
    // The texts and the id are captured by value, so the returned function owns what it needs when
    // write() calls it inside the transaction. The statements run in the given order, and an
    // exception from one keeps the following ones from running.
    return [sqls, id](dao::Database &db) {
        for (const QString &sql : sqls)
            db.execute(sql, {id});
    };
}

// With an empty caption the cell is taken by column number alone; otherwise the caption leads the
// search. The result serves the messages, while the database is addressed by the row's id.
QString nameOf(DeleteRun &run, const DeleteRow &row, const QString &caption, int column = 1)
{
    return caption.isEmpty() ? cellText(run.list(), run.side(), row.row, column)
                             : cellByCaption(run.list(), run.side(), row.row, caption, column);
}

// The common family: checks, then the row and what goes with it.
DeletionRule checkedRule(const QString &caption, int column, const QList<Check> &checks, const QStringList &deletes)
{
    // Everything is copied into the closure because the rule outlives this call: makeRules()
    // stores such rules in a table that is kept for the whole run of the program.
    return [=](DeleteRun &run, const DeleteRow &row) {
        const QString name = nameOf(run, row, caption, column);
        // The checks run before the transaction opens, and write() is reached only when all of
        // them counted 0.
        if (const auto refused = refusedBy(run, row.id, name, checks))
            return *refused;
        return run.write(name, statements(deletes, row.id));
    };
}

// Table and column names cannot be bound as parameters, so they are spliced into the text. Callers
// pass literals from the code here, never user input; a name that needs quotes, such as "replace",
// brings them along.
QString countSql(const char *table, const char *field)
{
    return QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(field));
}

// The field is either the table's own key, which removes one row, or a link column, which removes
// all rows that hang on the id.
QString deleteSql(const char *table, const char *field)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(field));
}

// ---------------------------------------------------------------- dishes

RowOutcome deleteCulinaryType(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Наименование"));
    // The basic entry is recognised by its name in the list, in any letter case, and not by its
    // id. Renaming it would therefore lift this protection.
    if (name.toLower() == QStringLiteral("без обработки"))
        return run.refuse(QStringLiteral("Невозможно удалить вид кулинарной обработки \"") + name +
                          QStringLiteral("\", так как он является базовым."));
    // The common rule is built and called on the spot. It reads the name again for itself, so only
    // the test above is special to this kind.
    return checkedRule(QStringLiteral("Наименование"), 1,
                       {{countSql("card_recipes", "id_type_culinary"),
                         QStringLiteral("Невозможно удалить вид кулинарной обработки \"%1\", так как он используется в "
                                        "справочнике технологических карт.")}},
                       {deleteSql("type_culinary", "id")})(run, row);
}

// Uses of the card are treated in two ways: a plan, a day menu or a requirement refuses the
// deletion, while use as a nested dish in other recipes only leads to a question. The refusals
// come first, so nobody is asked about a card that has to stay anyway.
RowOutcome deleteCard(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Наименование"), 3);
    const QList<Check> checks = {
        {countSql("plan_menu", "id_card_recipes"),
         QStringLiteral("Невозможно удалить технологическую карту \"%1\", так как она используется в плане-меню. Сначала "
                        "удалите строки с картой из плана-меню.")},
        {countSql("day_menu_point", "id_card_recipe"),
         QStringLiteral("Невозможно удалить технологическую карту \"%1\", так как она используется в меню на день. "
                        "Сначала удалите все строки с картой из меню на день.")},
        {countSql("menutr_point", "id_card"),
         QStringLiteral("Невозможно удалить технологическую карту \"%1\", так как она используется в меню-требовании. "
                        "Сначала удалите все строки с картой из меню-требования.")},
    };
    if (const auto refused = refusedBy(run, row.id, name, checks))
        return *refused;
    // For a nested dish id_product holds a card's id, and iscard tells it from a product's id.
    // Without the iscard test the lines of a product with the same number would be hit too. The
    // count and the later delete share this text, so both mean the same lines.
    const QString nestedWhere = QStringLiteral(" WHERE id_product = ? AND iscard <> 0");
    const std::optional<qlonglong> nested = run.count(QStringLiteral("SELECT count(*) FROM recipes") + nestedWhere, {row.id});
    if (!nested)
        return run.refuse(uncheckedText(name));
    if (*nested > 0) {
        QString containers;
        try {
            // The ifnull calls and the CASE keep one null column from turning the whole joined
            // label into null. Number 12 with numrec 3 gives "№12/3" and the card's name; without
            // numrec it gives "№12" and the name.
            dao::Recordset rs = run.db().snapshot(
                QStringLiteral("SELECT DISTINCT '№' || ifnull(c.number, '') || CASE WHEN c.numrec IS NULL THEN '' ELSE "
                               "'/' || c.numrec END || ' ' || ifnull(c.cname, '') AS ccname FROM recipes AS r, "
                               "card_recipes AS c WHERE r.id_product = ? AND r.iscard <> 0 AND r.id_card_recipes = c.id"),
                {row.id});
            for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
                containers += QStringLiteral("\r\n") + rs.value(0).toString();
                // The question has to fit on the screen, so the list ends after the eleventh name
                // with a line of dots.
                if (n == 11) {
                    containers += QStringLiteral("\r\n...");
                    break;
                }
            }
        } catch (const dao::Error &) {
            return run.refuse(uncheckedText(name));
        }
        if (!askYesNo(QStringLiteral("Технологическая карта \"") + name +
                      QStringLiteral("\" используется в качестве вложенного блюда в: ") + containers +
                      QStringLiteral(".\r\nУдалить вложенное блюдо из всех рецептур, где оно используется?")))
            return run.leave();
    }
    // The nested lines in other recipes go first, then the card's own lines, its outputs, the card
    // and its vitamin data. All five statements take the same card id and belong to one
    // transaction, so a failure in the last keeps the recipes whole as well.
    return run.write(name, statements({QStringLiteral("DELETE FROM recipes") + nestedWhere,
                                       deleteSql("recipes", "id_card_recipes"), deleteSql("output", "id_card_recipe"),
                                       deleteSql("card_recipes", "id"), deleteSql("card_vitamin", "id_card_recipes")},
                                      row.id));
}

// There can be two questions. The first appears only when quantity_eating has rows for the type,
// and declining it stops the loop; the second comes for every row that gets that far, and
// declining it only leaves this row.
RowOutcome deleteConsumerType(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Наименование"));
    const std::optional<qlonglong> counts = run.count(countSql("quantity_eating", "id_type_eating"), {row.id});
    if (!counts)
        return run.refuse(uncheckedText(name));
    if (*counts > 0) {
        if (!askOkCancel(QStringLiteral("Для типа довольствующихся ") + name +
                             QStringLiteral(" составлены меню на день. Удалить тип вместе с меню? Внимание! Восстановить "
                                            "данные будет невозможно!"),
                         prompts::Icon::Question, true))
            return RowOutcome::StopLoop;
        run.lowerRemaining();
    }
    if (!askYesNo(QStringLiteral("Удалить тип довольствующихся вместе с выходами и нормами?"), prompts::Icon::Question, true))
        return run.leave();
    // The rows of fnorms_vit carry no consumer type and are found through fnorms, so they have to
    // go before it. In the reverse order the subquery would find nothing and they would stay
    // behind. The type itself goes last.
    return run.write(name, statements({deleteSql("norms", "id_type_eating"), deleteSql("output", "id_type_eating"),
                                       QStringLiteral("DELETE FROM fnorms_vit WHERE idf IN (SELECT idf FROM fnorms WHERE "
                                                      "ID_type_eating = ?)"),
                                       deleteSql("fnorms", "ID_type_eating"), deleteSql("quantity_eating", "id_type_eating"),
                                       deleteSql("type_eating", "id")},
                                      row.id));
}

RowOutcome deleteRecipeLine(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Продукт"));
    // A line with id 0 has no row of its own in recipes to delete. The test comes before the
    // queries, which would otherwise run with a key of 0.
    if (row.id == 0)
        return run.refuse(QStringLiteral("Невозможно удалить продукт/блюдо \"") + name +
                          QStringLiteral("\", так как он/оно является ингредиентом вложенного блюда. Удалите вложенное "
                                         "блюдо."));
    // Variants point to their main line through id_MAINCARD, so the main line can go only after
    // them.
    if (const auto refused =
            refusedBy(run, row.id, name,
                      {{countSql("recipes", "id_MAINCARD"),
                        QStringLiteral("Невозможно удалить основной продукт/блюдо \"%1\", так как для него добавлены "
                                       "варианты. Сначала удалите варианты.")}}))
        return *refused;
    // The card has to be read while the line still exists, since the join starts from the line. It
    // is kept in the run, where each further line overwrites it, and DeleteSelectedRows() uses it
    // to offer the recalculation once after the loop.
    try {
        dao::Recordset card = run.db().snapshot(
            QStringLiteral("SELECT c.cname, c.id FROM card_recipes AS c, recipes AS r WHERE r.id_card_recipes = c.id AND r.id = ?"),
            {row.id});
        if (!card.eof()) {
            run.cardName = card.value(0).toString();
            run.cardId = card.value(1).toInt();
        }
    } catch (const dao::Error &e) {
        // Without its card the line would go and the card be left uncounted.
        return run.refuse(QStringLiteral("Не удалось прочитать строку \"") + name + QStringLiteral("\": ") + e.message());
    }
    return run.write(name, statements({deleteSql("recipes", "id")}, row.id));
}

RowOutcome deleteOutput(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Тип довольствующихся"));
    // Both stay 0 when the output row is no longer found, and the checks below then run with 0 for
    // the card and the type.
    qlonglong card = 0;
    qlonglong type = 0;
    try {
        dao::Recordset o = run.db().snapshot(QStringLiteral("SELECT id_card_recipe, id_type_eating FROM output WHERE id = ?"),
                                             {row.id});
        if (!o.eof()) {
            card = o.value(0).toLongLong();
            type = o.value(1).toLongLong();
        }
    } catch (const dao::Error &) {
        return run.refuse(uncheckedText(name));
    }
    const QString inDayMenu =
        QStringLiteral("Невозможно удалить выход \"%1\", так как блюдо используется в меню на день.");
    // These checks need two values, card and consumer type, so they cannot go through refusedBy(),
    // which binds only the row's id. The placeholders stand in the order card, type in every
    // query.
    const QList<std::pair<QString, QString>> checks = {
        {QStringLiteral("SELECT count(p.id) FROM plan_menu AS p, days AS d, type_eating AS t WHERE p.id_card_recipes = ? "
                        "AND d.id = p.id_day AND d.id_type_menu = t.id_type_menu AND t.id = ?"),
         QStringLiteral("Невозможно удалить выход \"%1\", так как блюдо используется в плане-меню.")},
        {QStringLiteral("SELECT count(m.id) FROM day_menu AS m, day_menu_point AS l, type_eating AS t WHERE m.id = "
                        "l.id_day_menu AND l.id_card_recipe = ? AND m.id_type_menu = t.id_type_menu AND t.id = ?"),
         inDayMenu},
        {QStringLiteral("SELECT count(idmp) FROM menutr_point WHERE id_card = ? AND id_type_eating = ?"), inDayMenu},
    };
    // Works like refusedBy(): the first failed or positive count decides, and its text is the one
    // shown.
    for (const auto &[sql, refusal] : checks) {
        const std::optional<qlonglong> n = run.count(sql, {card, type});
        if (!n)
            return run.refuse(uncheckedText(name));
        if (*n > 0)
            return run.refuse(refusal.arg(name));
    }
    // Asked only while nothing has been deleted in this run, so one yes covers the outputs that
    // follow a successful deletion. A no ends the whole command, which is possible here because
    // there is nothing to reload yet.
    if (run.deleted() == 0
        && !askYesNo(QStringLiteral("Внимание! Для корректной работы в технологических картах должны быть введены выходы "
                                    "для каждого типа довольствующихся. Удалить выход?"),
                     prompts::Icon::Question, true))
        return RowOutcome::EndCommand;
    return run.write(name, statements({deleteSql("output", "id")}, row.id));
}

// ---------------------------------------------------------------- products and vitamins

RowOutcome deleteProduct(DeleteRun &run, const DeleteRow &row)
{
    // The product passes three stages: use in recipes refuses, filled reference books lead to a
    // question, and lots or order lines refuse again. Only then are the product and its reference
    // data removed together.
    const QString name = nameOf(run, row, QStringLiteral("Наименование"));
    const QString inRecipes = QStringLiteral("Невозможно удалить продукт \"%1\", так как он используется в справочнике рецептур.");
    if (const auto refused = refusedBy(run, row.id, name, {{countSql("recipes", "id_product"), inRecipes}}))
        return *refused;
    struct Question {
        // Several counts can belong to one book; a hit in any of them is enough to ask about it.
        QStringList sqls;
        const char *book;
    };
    // In the substitutes table a product can stand on either side, as the one replaced or as the
    // replacement, hence two counts for that book.
    const QList<Question> questions = {
        {{countSql("norms", "id_product")}, "Нормы питания"},
        {{countSql("\"replace\"", "id_product"), countSql("\"replace\"", "id_product_replace")}, "Замен"},
        {{countSql("vitamin_quantity", "id_product")}, "Содержание витаминов"},
    };
    for (const Question &q : questions) {
        bool found = false;
        for (const QString &sql : q.sqls) {
            const std::optional<qlonglong> n = run.count(sql, {row.id});
            if (!n)
                return run.refuse(uncheckedText(name));
            // The loop reads every count even after a hit, so an unreadable one still refuses the
            // row.
            found = found || *n > 0;
        }
        if (!found)
            continue;
        if (!askYesNo(QStringLiteral("Для продукта \"") + name + QStringLiteral("\" заполнен справочник \"") +
                      QString::fromUtf8(q.book) + QStringLiteral("\". Удалить продукт со всеми данными?")))
            return run.leave();
        // The question already speaks of all the data, so one yes is enough. With both norms and
        // vitamin contents filled, the user is asked about the norms only, and the vitamin
        // contents go as well.
        break;
    }
    if (const auto refused = refusedBy(
            run, row.id, name,
            {{countSql("storage", "id_product"),
              QStringLiteral("Невозможно удалить продукт \"%1\", так как он используется в справочнике поступлений.")},
             {countSql("order_point", "id_product"),
              QStringLiteral("Невозможно удалить продукт \"%1\", так как он используется в справочнике заказов.")}}))
        return *refused;
    // The points of the norms are found through norms, so they are deleted before it. The
    // remaining tables hold the product's id themselves and do not depend on that order.
    return run.write(name, statements({deleteSql("products", "id"),
                                       QStringLiteral("DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms "
                                                      "WHERE id_product = ?)"),
                                       deleteSql("norms", "id_product"), deleteSql("\"replace\"", "id_product_replace"),
                                       deleteSql("\"replace\"", "id_product"), deleteSql("vitamin_quantity", "id_product")},
                                      row.id));
}

RowOutcome deleteVitamin(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Наименование"));
    // Ids 1 to 5 are built in and refused without a query; id 6 is the first that can go on to the
    // usage checks.
    if (row.id >= 1 && row.id <= 5)
        return run.refuse(QStringLiteral("Невозможно удалить базовый витамин/минерал \"") + name + QLatin1Char('!'));
    // Both checks count rows that refer to the vitamin, first in the contents book and then in the
    // journal. Only the vitamin's own row is deleted, because rows in either table would have
    // refused it.
    return checkedRule(QStringLiteral("Наименование"), 1,
                       {{countSql("vitamin_quantity", "id_vitamin"),
                         QStringLiteral("Невозможно удалить витамин/минерал \"%1\", так как он используется в справочнике "
                                        "\"Содержание витаминов\".")},
                        {countSql("vitamin_report", "id_vitamin"),
                         QStringLiteral("Невозможно удалить витамин/минерал \"%1\", так как он используется в журнале "
                                        "витаминизации. Сначала удалите все записи из журнала витаминизации для данного "
                                        "витамина.")}},
                       {deleteSql("vitamin", "id")})(run, row);
}

// ---------------------------------------------------------------- norms

RowOutcome deleteNorm(DeleteRun &run, const DeleteRow &row)
{
    // The list mixes two sorts of rows: a group row stands for all norms of a product group, any
    // other row for a single norm. The group's name is needed in both cases, for the messages and,
    // for a group row, as part of the key.
    const QString group = normGroupOfRow(run.list(), row.row);
    // A group row is told apart only by this text in column 1, so the list that writes it and this
    // comparison have to agree to the letter.
    const bool groupRow = cellText(run.list(), run.side(), row.row, 1) == QStringLiteral("Норма по группе продуктов, г");
    // The list is filtered by consumer type, and the group deletion is limited to it. The same
    // group under another consumer type keeps its norms.
    const int type = filterId(run.list());
    if (groupRow) {
        // The flag lives in the run and is shared with the single-norm branch below. The first
        // yes, of either kind, therefore covers all further selected rows, and a no on that first
        // question ends the command.
        if (!run.confirmed) {
            // This number only informs the question and decides nothing, so a failed count is
            // shown as 0 instead of refusing the row.
            const qlonglong n =
                run.count(QStringLiteral("SELECT count(*) FROM norms WHERE gname = ? AND id_type_eating = ?"), {group, type})
                    .value_or(0);
            if (!askYesNo(QStringLiteral("Удалить нормы для всей группы продуктов ") + group +
                          QStringLiteral("? Продуктов в группе: ") + QString::number(n)))
                return RowOutcome::EndCommand;
            run.confirmed = true;
        }
        // Written out rather than built by statements(), because each delete here needs two
        // values, the group and the type.
        return run.write(group, [group, type](dao::Database &db) {
            // The points have to go first: they are selected through the norms that the next
            // statement removes.
            db.execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE gname = ? "
                                      "AND id_type_eating = ?)"),
                       {group, type});
            db.execute(QStringLiteral("DELETE FROM norms WHERE gname = ? AND id_type_eating = ?"), {group, type});
        });
    }
    if (!run.confirmed) {
        // The name is read from the database through the norm's id, as the question needs the
        // product while the write below reports the group.
        const QString product =
            core::LookupValue(run.db(), QStringLiteral("SELECT p.pname FROM norms AS n, products AS p WHERE n.id_product = "
                                                       "p.id AND n.id = ?"),
                              QStringLiteral("pname"), {row.id})
                .toString();
        if (!askYesNo(QStringLiteral("Удалить продукт \"") + product + QStringLiteral("\" из группы продуктов \"") + group +
                      QStringLiteral("\"?")))
            return RowOutcome::EndCommand;
        run.confirmed = true;
    }
    // Here the points are matched by the norm's id directly and not through a subquery, so it does
    // no harm that the norm goes first.
    return run.write(group, statements({deleteSql("norms", "id"), deleteSql("norms_point", "id_norms")}, row.id));
}

// ---------------------------------------------------------------- documents

QString numberOf(DeleteRun &run, const DeleteRow &row, int column)
{
    return cellText(run.list(), run.side(), row.row, column);
}

RowOutcome deleteDayMenu(DeleteRun &run, const DeleteRow &row)
{
    // The document number serves as the row's name in every message of this rule, with 4 passed as
    // its column.
    const QString number = nameOf(run, row, QStringLiteral("Номер документа"), 4);
    if (const auto refused =
            refusedBy(run, row.id, number,
                      {{countSql("menutm", "id_day_menu"),
                        QStringLiteral("Невозможно удалить документ меню на день №\"%1\", так как на него составлено "
                                       "меню-требование.")}}))
        return *refused;
    // The eater counts hang on the menu's lines, so they are removed while day_menu_point can
    // still be searched by menu. The header may go first because both other statements use only
    // its id.
    return run.write(number, statements({deleteSql("day_menu", "id"),
                                         QStringLiteral("DELETE FROM quantity_eating WHERE id_day_menu_point IN (SELECT id "
                                                        "FROM day_menu_point WHERE id_day_menu = ?)"),
                                         deleteSql("day_menu_point", "id_day_menu")},
                                        row.id));
}

// A lot goes with its expense and write-off lines; the documents that held
// them get their sums again.
RowOutcome deleteLot(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, QStringLiteral("Продукт"));
    // This is the only obstacle for a lot. Its use in expense or write-off documents does not
    // refuse it, since those lines are deleted along with it.
    if (!askOkCancel(QStringLiteral("Удалить продукт ") + name +
                     QStringLiteral(" вместе со строками приходов, расходов и списания? Внимание! После удаления данные "
                                    "восстановить будет невозможно. Продолжить?")))
        return run.leave();
    // The rounding setting is read before the transaction and passed in by value, so all documents
    // of this row are summed with the same digits.
    const int digits = core::options(&run.db()).roundingDigits;
    const qlonglong id = row.id;
    return run.write(name, [id, digits](dao::Database &db) {
        // Collected before anything is deleted, because the lot's lines are the only way to learn
        // which documents are concerned. A lot used in expense documents 7 and 9 gives two entries
        // of the expense kind, one with 7 and one with 9.
        QList<std::pair<int, int>> documents;  // (kind, id)
        auto collect = [&](int k, const QString &sql) {
            // A null link means the line belongs to no document, so there is no sum to update for
            // it.
            for (dao::Recordset rs = db.snapshot(sql, {id}); !rs.eof(); rs.moveNext())
                if (!rs.value(0).isNull())
                    documents.append({k, rs.value(0).toInt()});
        };
        collect(kind::Expense, QStringLiteral("SELECT DISTINCT id_expence_docum FROM expense WHERE id_storage = ?"));
        collect(kind::WriteOffs, QStringLiteral("SELECT DISTINCT id_spisanie FROM spisanie_point WHERE id_storage = ?"));
        // The receipt is taken only when the lot's status is 0 or null; for any other status its
        // sum is left alone.
        collect(kind::Receipts, QStringLiteral("SELECT id_receipt FROM storage WHERE id = ? AND ifnull(status, 0) = 0"));
        // The lines that refer to the lot go before the lot itself.
        db.execute(deleteSql("spisanie_point", "id_storage"), {id});
        db.execute(deleteSql("expense", "id_storage"), {id});
        db.execute(deleteSql("storage", "id"), {id});
        // The sums are worked out after the deletes, so that they no longer contain the lot, and
        // inside the same write, so that lines and sums are committed together.
        for (const auto &[k, documentId] : documents)
            requirement::UpdateDocumentSum(db, k, documentId, digits);
    });
}

RowOutcome deleteExpenseDocument(DeleteRun &run, const DeleteRow &row)
{
    const QString number = nameOf(run, row, QStringLiteral("Номер"), 3);
    // The lookup tells a failed read from a missing value. Only the failure refuses here; a
    // document with no status found goes on as if it were a draft.
    const core::Lookup status = core::readValue(run.db(), QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"),
                                                  QStringLiteral("status"), {row.id});
    if (status.outcome == core::Lookup::Outcome::Failed)
        return run.refuse(uncheckedText(number));
    if (status.found() && status.value.toInt() != core::docstatus::Draft)
        return run.refuse(QStringLiteral("Невозможно удалить утвержденный документ, сначала сделайте документ черновиком, "
                                         "только потом выполните операцию заново."));
    const std::optional<qlonglong> lines = run.count(countSql("expense", "id_expence_docum"), {row.id});
    if (!lines)
        return run.refuse(uncheckedText(number));
    // An empty document goes without this extra question; the warning about lines is needed only
    // when there are some.
    if (*lines > 0 && !askOkCancel(QStringLiteral("Удалить документ №") + number + QStringLiteral(" вместе со строками?")))
        return run.leave();
    return run.write(number, statements({deleteSql("expense", "id_expence_docum"), deleteSql("expence_docum", "id"),
                                         QStringLiteral("UPDATE menutr SET id_ex = 0 WHERE idm = (SELECT idm FROM menutr "
                                                        "WHERE id_ex = ?1 ORDER BY idm LIMIT 1)")},
                                        row.id));
}

// The tables of a store document: its lines, their link to it, its header
// and the column of the list that shows its number.
struct DocumentTables {
    // Plain pointers that are copied into the stored rule, so they have to point to string
    // literals or other text that lives as long as the program.
    const char *lines, *link, *header;
    int numberColumn;
};

// A receipt's lots taken by expense or write-off lines keep it.
std::optional<RowOutcome> receiptLotsInUse(DeleteRun &run, const DeleteRow &row, const QString &number)
{
    // The sum of two counts: expense lines and write-off lines that draw on any lot of this
    // receipt. Both subqueries use ?1, so one bound id serves them. With 2 expense lines and 1
    // write-off line it gives 3, and the receipt stays.
    const std::optional<qlonglong> used = run.count(
        QStringLiteral("SELECT (SELECT count(*) FROM expense WHERE id_storage IN (SELECT id FROM storage WHERE "
                       "id_receipt = ?1)) + (SELECT count(*) FROM spisanie_point WHERE id_storage IN (SELECT id "
                       "FROM storage WHERE id_receipt = ?1))"),
        {row.id});
    if (!used)
        return run.refuse(uncheckedText(number));
    if (*used > 0)
        return run.refuse(QStringLiteral("Невозможно удалить документ прихода №") + number +
                          QStringLiteral(", так как его строки используются в документах расхода или списания. "
                                         "Сначала удалите эти строки из документов."));
    return std::nullopt;
}

// Receipts, write-offs and orders go with their lines, whatever their
// status, once what keeps them (a receipt's lots in use) allows it.
using DocumentKeeps = std::optional<RowOutcome> (*)(DeleteRun &run, const DeleteRow &row, const QString &number);
DeletionRule documentRule(DocumentTables t, DocumentKeeps keeps = nullptr)
{
    // The table names and the extra check are captured by value, since the rule is called long
    // after this function returned.
    return [t, keeps](DeleteRun &run, const DeleteRow &row) {
        const QString number = numberOf(run, row, t.numberColumn);
        // The extra check comes first, so a document that has to stay is refused before the user
        // is asked about its lines. Without one, the rule goes straight to the line count.
        if (keeps) {
            if (const std::optional<RowOutcome> kept = keeps(run, row, number))
                return *kept;
        }
        const std::optional<qlonglong> lines = run.count(countSql(t.lines, t.link), {row.id});
        if (!lines)
            return run.refuse(uncheckedText(number));
        if (*lines > 0 && !askOkCancel(QStringLiteral("Удалить документ №") + number + QStringLiteral(" вместе со строками?")))
            return run.leave();
        // The lines go before the header, in one transaction, so a failure cannot leave a header
        // stripped of its lines.
        return run.write(number, statements({deleteSql(t.lines, t.link), deleteSql(t.header, "id")}, row.id));
    };
}

RowOutcome deleteRequirement(DeleteRun &run, const DeleteRow &row)
{
    // An empty caption makes nameOf() take column 1 directly.
    const QString name = nameOf(run, row, {}, 1);
    dao::Recordset req;
    int status = 0;
    qlonglong expense = 0;
    bool expenseExists = false;
    try {
        req = run.db().snapshot(QStringLiteral("SELECT status, id_ex FROM menutr WHERE idm = ?"), {row.id});
        if (!req.eof()) {
            status = req.value(0).toInt();
            expense = req.value(1).toLongLong();
        }
        // A link other than 0 may point to an expense document that no longer exists, so its
        // presence is counted. A failed count is taken as 1, which keeps the requirement. For a
        // link of 0 or null no query runs at all.
        expenseExists = expense != 0 && run.count(countSql("expence_docum", "id"), {expense}).value_or(1) > 0;
    } catch (const dao::Error &) {
        return run.refuse(uncheckedText(name));
    }
    // The status is tested before the expense, so an approved requirement that also has an expense
    // gets the message about the approval.
    if (status != core::docstatus::Draft)
        return run.refuse(QStringLiteral("Невозможно удалить меню-требование, так как оно утверждено."));
    if (expenseExists)
        return run.refuse(QStringLiteral("Невозможно удалить меню-требование, так как на данный документ составлен "
                                         "расходный документ. Сначала удалите расход."));
    // Both tables that depend on the requirement, its day menu links and its lines, share the key
    // idm with the header. Removing the menutm rows also frees the day menus, which
    // deleteDayMenu() refuses while such a row exists.
    return run.write(name, statements({deleteSql("menutm", "idm"), deleteSql("menutr_point", "idm"),
                                       deleteSql("menutr", "idm")},
                                      row.id));
}

// ---------------------------------------------------------------- reference books

RowOutcome deleteUnit(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, {});
    // The two basic units are known by their ids 1 and 2 and refused before any query, whether or
    // not a product uses them.
    if (row.id == 1 || row.id == 2)
        return run.refuse(QStringLiteral("Невозможно удалить единицу измерения \"") + name +
                          QStringLiteral("\", так как она является базовой."));
    // Products and stock lots each hold a unit of their own, so both tables have to be free of it.
    return checkedRule({}, 1,
                       {{countSql("products", "id_ed_izmer"),
                         QStringLiteral("Невозможно удалить единицу измерения \"%1\", так как она используется в "
                                        "справочнике продуктов.")},
                        {countSql("storage", "id_ed_izmer"),
                         QStringLiteral("Невозможно удалить единицу измерения \"%1\", так как она используется на складе.")}},
                       {deleteSql("ed_izmer", "id")})(run, row);
}

RowOutcome deleteUser(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, {});
    // The rights that count are those of the user who is logged in, not of the user in the row.
    // The login comes from the settings and is matched against the NAIM column.
    const QString login = settings::text(QStringLiteral("User"), QStringLiteral("Login"));
    const core::Lookup role = core::readValue(run.db(), QStringLiteral("SELECT role FROM users WHERE NAIM = ?"),
                                                QStringLiteral("role"), {login});
    if (role.outcome == core::Lookup::Outcome::Failed)
        return run.refuse(uncheckedText(name));
    // A role other than 0 may not delete users.
    if (role.found() && core::itemDataOf(role.value) != 0) {
        warn(QStringLiteral("Невозможно удалить пользователя \"") + name + QStringLiteral("\". Недостаточно прав."));
        // The plain warning replaces refuse() because the same role would turn down every further
        // row, so offering to go on makes no sense.
        return RowOutcome::StopLoop;
    }
    return run.write(name, statements({deleteSql("users", "idu")}, row.id));
}

RowOutcome deleteCurrency(DeleteRun &run, const DeleteRow &row)
{
    const QString name = nameOf(run, row, {});
    // The basic currency is fixed by its id; the main one, checked next, is marked in the data and
    // can be any other row.
    if (row.id == 1)
        return run.refuse(QStringLiteral("Невозможно удалить валюту \"") + name +
                          QStringLiteral("\", так как она является базовой."));
    // The row's own status is tested rather than its use elsewhere: the count is 1 when this
    // currency is marked with -1 as the main one, else 0.
    const std::optional<qlonglong> main = run.count(QStringLiteral("SELECT count(*) FROM valuta WHERE IDVAL = ? AND status = -1"),
                                                    {row.id});
    if (!main)
        return run.refuse(uncheckedText(name));
    if (*main > 0)
        return run.refuse(QStringLiteral("Невозможно удалить валюту \"") + name +
                          QStringLiteral("\", так как она является основной."));
    return run.write(name, statements({deleteSql("valuta", "IDVAL")}, row.id));
}

// For tables whose rows go without a check: the name is read from column 1 only for the message of
// a failed write.
DeletionRule plainRule(const char *table, const char *key)
{
    return checkedRule({}, 1, {}, {deleteSql(table, key)});
}

QHash<int, DeletionRule> makeRules()
{
    // One entry per kind; a second insert for the same kind would replace the first without a
    // sign. A kind left out gets no rule, and its rows are passed over by the loop.
    QHash<int, DeletionRule> r;
    r.insert(kind::DishCategories,
             checkedRule(QStringLiteral("Наименование"), 1,
                         {{countSql("card_recipes", "id_type_meal"),
                           QStringLiteral("Невозможно удалить категорию блюд \"%1\", так как она используется в "
                                          "справочнике технологических карт.")}},
                         {deleteSql("type_meal", "id")}));
    r.insert(kind::CulinaryTypes, deleteCulinaryType);
    // Dishes and technological cards are two views of the same table, so both kinds share one
    // rule.
    r.insert(kind::Dishes, deleteCard);
    r.insert(kind::TechCards, deleteCard);
    r.insert(kind::ConsumerTypes, deleteConsumerType);
    r.insert(kind::Recipes, deleteRecipeLine);
    r.insert(kind::Outputs, deleteOutput);
    // Four tables can refer to a meal, and each has its own message telling the user where to
    // clear it. They are tried in this order, so a meal used in both a plan and a day menu is
    // reported for the plan first.
    r.insert(kind::Meals,
             checkedRule(QStringLiteral("Наименование"), 1,
                         {{countSql("plan_menu", "id_eating"),
                           QStringLiteral("Невозможно удалить прием пищи \"%1\", так как он используется в плане-меню. "
                                          "Сначала удалите все записи в плане-меню для этого приема пищи.")},
                          {countSql("day_menu_point", "id_eating"),
                           QStringLiteral("Невозможно удалить прием пищи \"%1\", так как он используется в дневном меню. "
                                          "Сначала удалите записи в меню на день для этого приема пищи.")},
                          {countSql("RASPS_CALL", "id_eating"),
                           QStringLiteral("Невозможно удалить прием пищи \"%1\", так как он используется в справочнике "
                                          "\"Распределение пищевых веществ и энергии\". Сначала удалите записи в "
                                          "справочнике для этого приема пищи.")},
                          {countSql("SOBBLUD", "id_eating"),
                           QStringLiteral("Невозможно удалить прием пищи \"%1\", так как он используется в справочнике "
                                          "\"Суммарные объемы блюд\". Сначала удалите записи в справочнике для этого "
                                          "приема пищи.")}},
                         {deleteSql("eating", "id")}));
    r.insert(kind::Norms, deleteNorm);
    r.insert(kind::ProductGroups,
             checkedRule(QStringLiteral("Наименование"), 1,
                         {{countSql("products", "id_product_group"),
                           QStringLiteral("Невозможно удалить группу продуктов \"%1\", так как она используется в "
                                          "справочнике продуктов.")}},
                         {deleteSql("product_group", "id")}));
    r.insert(kind::DayMenus, deleteDayMenu);
    r.insert(kind::Products, deleteProduct);
    r.insert(kind::Vitamins, deleteVitamin);
    r.insert(kind::VitaminContents, plainRule("vitamin_quantity", "id"));
    // The quotes are part of the table name here, because replace is also a word of the SQL
    // language.
    r.insert(kind::Substitutes, plainRule("\"replace\"", "id"));
    r.insert(kind::VitaminJournal, plainRule("vitamin_report", "id"));
    r.insert(kind::StockLots, deleteLot);
    r.insert(kind::Expense, deleteExpenseDocument);
    // A receipt's lines are the stock lots themselves, so this is the one document kind that needs
    // the extra check: deleting the lots would leave expense and write-off lines pointing to
    // nothing.
    r.insert(kind::Receipts, documentRule({"storage", "id_receipt", "receipt", 3}, receiptLotsInUse));
    r.insert(kind::WriteOffs, documentRule({"spisanie_point", "id_spisanie", "spisanie", 3}));
    // The number stands in column 4 of the orders list, against 3 for receipts and write-offs.
    r.insert(kind::Orders, documentRule({"order_point", "id_orders", "orders", 4}));
    r.insert(kind::Suppliers,
             checkedRule({}, 1,
                         {{countSql("orders", "id_supplier"),
                           QStringLiteral("Невозможно удалить поставщика \"%1\", так как у него имеются заказы. Сначала "
                                          "удалите все записи в таблице \"Заказы\" для данного поставщика.")},
                          {countSql("receipt", "id_supplier"),
                           QStringLiteral("Невозможно удалить поставщика \"%1\", так как от него имеются поставки. "
                                          "Сначала удалите все записи в таблице \"Поступления\" для данного поставщика.")}},
                         {deleteSql("supplier", "id")}));
    r.insert(kind::Units, deleteUnit);
    // The counterpart to the menu type rule below: a day can go once its plan lines are gone, and
    // a menu type once its days are gone.
    r.insert(kind::PlannedDays,
             checkedRule({}, 1,
                         {{countSql("plan_menu", "id_day"),
                           QStringLiteral("Невозможно удалить плановый день \"%1\", так как для него составлено плановое "
                                          "меню.")}},
                         {deleteSql("days", "id")}));
    r.insert(kind::MenuTypes,
             checkedRule({}, 1,
                         {{countSql("days", "id_type_menu"),
                           QStringLiteral("Невозможно удалить тип меню \"%1\", так как для него введены плановые дни.")},
                          {countSql("day_menu", "id_type_menu"),
                           QStringLiteral("Невозможно удалить тип меню \"%1\", так как для него составлено меню на день.")},
                          {countSql("type_eating", "id_type_menu"),
                           QStringLiteral("Невозможно удалить тип меню \"%1\", так как для него определен(ы) тип(ы) "
                                          "довольствующихся.")}},
                         {deleteSql("type_menu", "id")}));
    r.insert(kind::Users, deleteUser);
    // Two tables with similar names are involved: storages holds the stores, and storage holds the
    // lots kept in them. IDSS is the key in the first and the link in the second.
    r.insert(kind::Storages,
             checkedRule({}, 1,
                         {{countSql("storage", "IDSS"),
                           QStringLiteral("Невозможно удалить склад \"%1\", так как он используется в документах прихода. "
                                          "Сначала удалите строки из документов.")},
                          {countSql("order_point", "IDSS"),
                           QStringLiteral("Невозможно удалить склад \"%1\", так как он используется в документах заказа. "
                                          "Сначала удалите строки из документов.")}},
                         {deleteSql("storages", "IDSS")}));
    // The vitamin rows carry the norm's IDF themselves, so both deletes work from the row's id and
    // their order does not matter.
    r.insert(kind::PhysiologicalNorms, checkedRule({}, 1, {}, {deleteSql("fnorms", "IDF"), deleteSql("fnorms_vit", "IDF")}));
    r.insert(kind::Currencies, deleteCurrency);
    r.insert(kind::RecipeCollections,
             checkedRule({}, 1,
                         {{countSql("card_recipes", "id_receptur"),
                           QStringLiteral("Невозможно удалить сборник \"%1\", так как он используется в справочнике "
                                          "технологических карт.")}},
                         {deleteSql("receptur", "ID")}));
    r.insert(kind::Requirements, deleteRequirement);
    r.insert(kind::FixedPlanCosts, plainRule("PLSTOIM", "IDPLS"));
    r.insert(kind::DishVolume, plainRule("sobblud", "IDso"));
    r.insert(kind::SeasonalLosses, plainRule("sezon", "IDsez"));
    r.insert(kind::NutrientDistribution, plainRule("rasps_call", "IDrc"));
    r.insert(kind::FryingFats,
             checkedRule({}, 1,
                         {{countSql("uchzhir", "id_zhir"),
                           QStringLiteral("Невозможно удалить вид фритюрного жира\"%1\", так как он указан в учете "
                                          "использованных жиров.")}},
                         {deleteSql("vidzhir", "idzhir")}));
    r.insert(kind::FryingEquipmentTypes,
             checkedRule({}, 1,
                         {{countSql("uchzhir", "id_zhar"),
                           QStringLiteral("Невозможно удалить тип жарочного оборудования\"%1\", так как он указан в учете "
                                          "использованных жиров.")}},
                         {deleteSql("tipzhar", "idzhar")}));
    // ROOM_JUR links rooms with equipment, so a line in it keeps both the room and the piece of
    // equipment. Its own lines are deleted freely by the next entry.
    r.insert(kind::Rooms,
             checkedRule({}, 1,
                         {{countSql("ROOM_JUR", "idRoom"),
                           QStringLiteral("Невозможно удалить помещение \"%1\", так как оно используется в перечне тех. "
                                          "оборудования.")}},
                         {deleteSql("ROOM", "idRoom")}));
    r.insert(kind::RoomEquipment, plainRule("ROOM_JUR", "IDRJ"));
    r.insert(kind::Equipment,
             checkedRule({}, 1,
                         {{countSql("ROOM_JUR", "idObor"),
                           QStringLiteral("Невозможно удалить оборудование \"%1\", так как оно используется в перечне тех. "
                                          "оборудования.")}},
                         {deleteSql("OBORUDOV", "idObor")}));
    r.insert(kind::FryingFatUse, plainRule("uchzhir", "IDuchzh"));
    return r;
}

}  // namespace

DeletionRule deletionRule(int k)
{
    // The table is built on the first call and kept from then on. An unknown kind yields an empty
    // function, which callers have to test before calling it, as DeleteSelectedRows() does.
    static const QHash<int, DeletionRule> rules = makeRules();
    return rules.value(k);
}

}  // namespace listcommands
