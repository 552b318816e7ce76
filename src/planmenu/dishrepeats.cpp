// The dishes of a plan-menu served again on a neighbour day, and the days of
// one dish.

#include "planmenu/analysisbase.h"

#include "planmodel/plantools.h"

namespace planmenu {

using namespace analysis;

namespace {

// Both lists of this file use this one test, so a dish is marked in the first exactly when at
// least one of its days is marked in the second.
bool dayRepeats(const PlanDishDays &plan, int cardId, int dayId)
{
    return plan.repeatedNearby(cardId, dayId, plan.neighbours(dayId), true);
}

}  // namespace

std::vector<AnalysisRow> FillDishRepeatList(dao::Database &db, int typeMenuId)
{
    std::vector<AnalysisRow> rows;
    const PlanDishDays plan(db, typeMenuId);
    // The distinct gives a dish planned on several days one row, and the id after the name keeps
    // dishes of the same name in a fixed order.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select distinct c.cname, c.number, c.numrec, c.id from plan_menu as p"
                       " join days as d on d.id = p.id_day join card_recipes as c on c.id = p.id_card_recipes"
                       " where d.id_type_menu = ? order by c.cname, c.id"),
        {typeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const int card = intOf(rs.value(3));
        bool marked = false;
        // One repeated day is enough: for a dish on days 3, 4 and 9, where day 3 already repeats,
        // days 4 and 9 are not tested. A dish without days stays unmarked.
        for (int day : plan.daysOf(card))
            if ((marked = dayRepeats(plan, card, day)))
                break;
        rows.push_back(row({cell(oneLine(numrecNumber(rs.value(1), rs.value(2))), marked, marked),
                            cell(oneLine(rs.value(0).toString()), marked, marked)},
                           card));
    }
    return rows;
}

std::vector<AnalysisRow> ShowDishRepeatDays(dao::Database &db, int typeMenuId, int cardId)
{
    std::vector<AnalysisRow> rows;
    const PlanDishDays plan(db, typeMenuId);
    // There is no distinct here, so a day that has the dish twice gives two rows.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select d.dname, d.id from plan_menu as p join days as d on d.id = p.id_day"
                       " where p.id_card_recipes = ? and d.id_type_menu = ? order by d.id"),
        {cardId, typeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const bool marked = dayRepeats(plan, cardId, intOf(rs.value(1)));
        rows.push_back(row({cell(oneLine(rs.value(0).toString()), marked, marked)}, intOf(rs.value(1))));
    }
    return rows;
}

}  // namespace planmenu
