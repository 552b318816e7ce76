/*
 * Recomputes the stored composition of a batch of cards and lets the user choose which vitamins
 * take part in calculations. The command `sper` turns the user's answer into a list of card ids,
 * hands it to `recalcCompositions`, and turns the returned counts, first error and cycles into
 * messages. The batch function shows no messages itself; it reports through its result and the
 * `progress` callback. Both window commands return before touching the database when the user
 * cancels, and both reload the list after the work.
 */
#include "lists/recalc.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "costing/composition.h"
#include "costing/vitamins.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <algorithm>

namespace lists {

namespace kind = core::kind;

CompositionRecalcResult recalcCompositions(dao::Database &db, const QList<int> &cardIds,
                                           const std::function<void(int)> &progress)
{
    CompositionRecalcResult result;
    costing::CompositionCalculator calculator(db);
    // The try block sits inside the loop, so a database error on one card is counted and the
    // remaining cards are still processed.
    for (int id : cardIds) {
        try {
            const costing::CardComposition c = calculator.recalc(id);
            // Different cards can run into the same cycle, so a cycle is added only when no stored
            // one has an equal path. Cycles are gathered before `found` is looked at.
            for (const costing::CardCycle &cycle : c.cycles)
                if (std::none_of(result.cycles.begin(), result.cycles.end(),
                                 [&](const costing::CardCycle &k) { return k.path == cycle.path; }))
                    result.cycles.push_back(cycle);
            if (c.found) {
                ++result.recalculated;
                if (progress)
                    progress(result.recalculated);
            }
        } catch (const dao::Error &e) {
            // The post-increment compares the old count, so only the first failure, when `failed`
            // was still 0, sets the message; later failures just raise the count.
            if (result.failed++ == 0)
                result.firstError = e.message();
        }
    }
    return result;
}

QList<int> allCardIds(dao::Database &db)
{
    QList<int> ids;
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id FROM card_recipes ORDER BY id"));
    for (; !rs.eof(); rs.moveNext())
        ids.append(rs.value(0).toInt());
    return ids;
}

QString recalculatedCardsText(int count)
{
    return QStringLiteral("Пересчитано ") + QString::number(count) + QStringLiteral(" технологических карт");
}

void sper(ListController &list)
{
    const int kind = list.kind();
    // The local `kind` does not hide the namespace here: a name before `::` is looked up only
    // among namespaces, types and templates.
    if (kind != kind::Recipes && kind != kind::TechCards)
        return;
    const prompts::Answer answer = prompts::yesNoCancel(
        QStringLiteral("Рассчитывать химический состав всех блюд? \"Да\" - все блюда, \"Нет\" - выделенное блюдо, "
                       "\"Отмена\" - не рассчитывать."));
    if (answer == prompts::Answer::Cancel)
        return;
    dao::Database *db = list.database();
    if (!db)
        return;

    QList<int> cards;
    try {
        if (answer == prompts::Answer::Yes) {
            cards = allCardIds(*db);
        } else {
            const int row = list.currentMasterRow();
            // The row is tested first, so `masterRowId` is not asked about a negative row. Without
            // a usable id `cards` stays empty and the counts stay at zero.
            if (row >= 0 && list.masterRowId(row) > 0)
                cards.append(static_cast<int>(list.masterRowId(row)));
        }
    } catch (const dao::Error &e) {
        // Cards that cannot be listed are said, never reported as none recalculated.
        prompts::warning(core::readFailureText(e.message()));
        return;
    }
    const CompositionRecalcResult r =
        recalcCompositions(*db, cards, [&](int done) { list.showStatus(recalculatedCardsText(done)); });
    costing::reportCardCycles(*db, r.cycles);
    if (r.failed > 0)
        prompts::warning(QStringLiteral("Не удалось сохранить химический состав технологических карт: ") +
                         QString::number(r.failed) + QStringLiteral(". ") + r.firstError);
    prompts::information(kind == kind::TechCards ? QStringLiteral("Расчет химического состава завершен.")
                                    : QStringLiteral("Расчет химического состава завершен. Данные можно посмотреть в "
                                                     "справочнике \"Технологические карты\"."));
    list.ref();
    // The outcome stays in the status bar over the reloaded list's count.
    if (r.recalculated > 0)
        list.showStatus(recalculatedCardsText(r.recalculated));
}

void ВключитьВитаминыВсе(ListController &list)
{
    const prompts::Answer answer = prompts::yesNoCancel(
        QStringLiteral("Включить в расчет все витамины? \"Да\" - все сразу витамины, \"Нет\" - витамины только по "
                       "выбранному СанПиН, \"Отмена\" - отменить."));
    if (answer == prompts::Answer::Cancel)
        return;
    dao::Database *db = list.database();
    if (!db)
        return;
    try {
        if (answer == prompts::Answer::Yes) {
            dao::Transaction t(*db);
            // There is no WHERE clause, so every vitamin is marked; -1 is the stored "on" value.
            db->execute(QStringLiteral("UPDATE vitamin SET ispCard = -1"));
            t.commit();
        } else {
            costing::SetCalculatedVitamins(*db, core::options(db).legalAct);
        }
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось изменить витамины, участвующие в расчетах: ") + e.message());
    }
    // Reached after a failed change too, so the list is reloaded either way.
    list.ref();
}

}  // namespace lists
