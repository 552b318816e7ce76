/*
 * Builds vitamin journal rows from the approved requirements of a period. `fillVitaminJournal`
 * first reads the vitamin group, the requirements and the preparations, and returns early with its
 * own outcome and message if one of them is missing. It then walks requirement, preparation and
 * meal-dish pair in nested loops inside one transaction, inserting or updating a row for each
 * pair. `FillVitaminJournal` runs this over the window's period and picks the kind of message box
 * from the outcome.
 */
#include "lists/vitaminjournal.h"

#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QLocale>

#include <vector>

namespace lists {

namespace {

const QString kNoGroup = QStringLiteral(
    "Нет группы продуктов \"Витамины\". Для корректного расчета внесите данную информацию.");
const QString kNoProducts = QStringLiteral(
    "Нет ни одного продукта в группе продуктов \"Витамины\". Для корректного расчета внесите данную информацию.");

// The locale is fixed to Russian, so the month name does not depend on the system's language.
QString longDate(const QDate &d)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(d, QStringLiteral("dd MMMM yyyy"));
}

struct Requirement {
    int id = 0;
    QDate date;
};

}  // namespace

VitaminJournalResult fillVitaminJournal(dao::Database &db, const QDate &from, const QDate &to)
{
    VitaminJournalResult result;
    // When several groups match the name, the one with the lowest id is used and the others are
    // ignored.
    const QVariant group = db.scalar(
        QStringLiteral("SELECT id FROM product_group WHERE pname LIKE '%Витамин%' ORDER BY id LIMIT 1"));
    if (group.isNull()) {
        result.outcome = VitaminJournalResult::NoVitaminGroup;
        result.message = kNoGroup;
        return result;
    }

    std::vector<Requirement> requirements;
    {
        // Only the first ten characters of the stored date are compared, as ISO text, which sorts
        // like the dates themselves. A requirement stamped 18:30 on the last day is therefore
        // still included, which a comparison of the full text would miss.
        dao::Recordset rs = db.snapshot(QStringLiteral("SELECT IDM, date FROM MENUTR WHERE substr(date, 1, 10) BETWEEN ? "
                                                       "AND ? AND status = -1 ORDER BY substr(date, 1, 10), IDM"),
                                        {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
        for (; !rs.eof(); rs.moveNext())
            requirements.push_back({rs.value(0).toInt(), QDate::fromString(rs.value(1).toString().left(10), Qt::ISODate)});
    }
    if (requirements.empty()) {
        result.outcome = VitaminJournalResult::NoRequirements;
        result.message = QStringLiteral("Нет ни одного утвержденного меню-требования на выбранный период ") +
                         longDate(from) + QStringLiteral(" - ") + longDate(to) + QStringLiteral(".");
        return result;
    }
    std::vector<int> preparations;
    {
        dao::Recordset rs =
            db.snapshot(QStringLiteral("SELECT id FROM products WHERE id_product_group = ? ORDER BY id"), {group});
        for (; !rs.eof(); rs.moveNext())
            preparations.push_back(rs.value(0).toInt());
    }
    if (preparations.empty()) {
        result.outcome = VitaminJournalResult::NoPreparations;
        result.message = kNoProducts;
        return result;
    }

    try {
        // All journal writes happen between here and the commit, so an error at any pair undoes
        // the rows already written. The reads above lie outside this try block, and their errors
        // go to the caller.
        dao::Transaction transaction(db);
        for (const Requirement &req : requirements) {
            const QString day = req.date.toString(Qt::ISODate);
            for (int prep : preparations) {
                struct Pair {
                    QVariant meal, dish;
                };
                std::vector<Pair> pairs;
                // DISTINCT folds several lines of one preparation for the same dish and meal into
                // one pair; their amounts are added up by the `kolv` sum below. Without it the
                // same journal row would be processed repeatedly.
                dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT id_eating, id_card FROM MENUTR_POINT "
                                                               "WHERE IDM = ? AND id_product = ? ORDER BY id_eating, id_card"),
                                                {req.id, prep});
                for (; !rs.eof(); rs.moveNext())
                    pairs.push_back({rs.value(0), rs.value(1)});

                for (const Pair &p : pairs) {
                    // Eaters of the dish at that meal over the requirement's day menus.
                    const QVariant eaters = db.scalar(
                        QStringLiteral("SELECT sum(quantity) FROM quantity_eating WHERE id_day_menu_point IN "
                                       "(SELECT id FROM day_menu_point WHERE id_day_menu IN "
                                       "(SELECT ID_day_menu FROM MENUTM WHERE IDM = ?) AND id_card_recipe = ? AND id_eating = ?)"),
                        {req.id, p.dish, p.meal});
                    // Limited to this preparation, so other products of the same dish do not enter
                    // the total.
                    const QVariant total = db.scalar(
                        QStringLiteral("SELECT sum(kolv) FROM MENUTR_POINT WHERE IDM = ? AND id_card = ? AND id_eating = ? "
                                       "AND id_product = ?"),
                        {req.id, p.dish, p.meal, prep});
                    const QVariant time = db.scalar(QStringLiteral("SELECT TIME FROM eating WHERE id = ?"), {p.meal});

                    // The journal keeps a single-precision total and a whole number of eaters.
                    const QVariant qv = total.isNull() ? QVariant() : QVariant(double(float(total.toDouble())));
                    // The conversion drops any fraction, so a sum of 24.9 becomes 24. A null sum
                    // stays null and is stored as such, which keeps "not given" apart from zero.
                    const QVariant count = eaters.isNull() ? QVariant() : QVariant(qlonglong(eaters.toDouble()));
                    QVariant perEater;
                    // Division needs a known total and a non-zero count: a total of 2.5 for 30
                    // eaters is 0.0833..., stored as 0.083. In the other cases `perEater` stays
                    // null and the date and dish are noted, but the row is still written.
                    if (!qv.isNull() && !count.isNull() && count.toLongLong() != 0)
                        perEater = dao::roundHalfEven(qv.toDouble() / double(count.toLongLong()), 3);
                    else
                        result.withoutEaters.append(
                            req.date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") +
                            db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {p.dish}).toString());

                    // The row of this dish, preparation, date and meal (its time) that the fill wrote before.
                    const QVariant existing = db.scalar(
                        QStringLiteral("SELECT id FROM vitamin_report WHERE id_cards_recipes = ? AND id_vitamin = ? "
                                       "AND substr(vdate, 1, 10) = ? AND pro <> 0 AND time1 IS ? ORDER BY id LIMIT 1"),
                        {p.dish, prep, day, time});
                    if (existing.isNull()) {
                        // `pro` is set to -1 so that the next run recognises the row as its own
                        // and updates it. Both time columns receive the meal's time.
                        db.execute(QStringLiteral("INSERT INTO vitamin_report (id_vitamin, id_cards_recipes, vdate, pro, "
                                                  "quantity_eatings, qv, quantity_vita, time1, time2) "
                                                  "VALUES (?, ?, ?, -1, ?, ?, ?, ?, ?)"),
                                   {prep, p.dish, day, count, qv, perEater, time, time});
                        ++result.added;
                    } else {
                        // Only the amounts and times are set; the dish, preparation, date and
                        // `pro` that identify the row stay untouched.
                        db.execute(QStringLiteral("UPDATE vitamin_report SET quantity_eatings = ?, qv = ?, "
                                                  "quantity_vita = ?, time1 = ?, time2 = ? WHERE id = ?"),
                                   {count, qv, perEater, time, time, existing});
                        ++result.updated;
                    }
                }
            }
        }
        transaction.commit();
    } catch (const dao::Error &e) {
        // The result is started afresh because `added`, `updated` and `withoutEaters` describe
        // rows that were not committed.
        result = VitaminJournalResult{};
        result.outcome = VitaminJournalResult::Failed;
        result.message = QStringLiteral("Не удалось заполнить журнал витаминизации: ") + e.message();
        return result;
    }
    // The outcome stays `Done`: the rows are stored, and the message only lists those lacking an
    // amount per eater.
    if (!result.withoutEaters.isEmpty())
        result.message = QStringLiteral("Не указано количество питающихся, количество витамина на одного не рассчитано:\n") +
                         result.withoutEaters.join(QLatin1Char('\n'));
    return result;
}

void FillVitaminJournal(ListController &list)
{
    if (!list.database())
        return;
    VitaminJournalResult r;
    // Catches what the reads before the transaction throw; errors during the writes arrive as a
    // returned `Failed` result instead.
    try {
        r = fillVitaminJournal(*list.database(), list.periodStart(), list.periodEnd());
    } catch (const dao::Error &e) {
        r.outcome = VitaminJournalResult::Failed;
        r.message = QStringLiteral("Не удалось заполнить журнал витаминизации: ") + e.message();
    }
    // A fill with nothing to point out ends silently, so `Done` reaches the switch only with a
    // list of rows without an amount per eater, hence the warning.
    if (r.message.isEmpty())
        return;
    switch (r.outcome) {
    case VitaminJournalResult::Done: prompts::warning(r.message); break;
    case VitaminJournalResult::Failed: prompts::critical(r.message); break;
    default: prompts::information(r.message); break;
    }
}

}  // namespace lists
