/*
 * Works out what a menu requirement costs, either per person of one consumer type or for everybody
 * the day menu feeds. The day menu's filtr value and the warehouse option pick one of three price
 * sources: delivery prices from a ReceiptPriceBook, dish costs at planned product prices, or the
 * cost stored on the recipe card. RequirementLines decides whether saved or working-copy rows are
 * read. Overloads without a price book build one and forward to the overload that takes it.
 * Wherever a book is used, its date must be set before lastDeliveryCost runs.
 */
#include "requirement/costs.h"

#include "costing/dishcost.h"
#include "costing/prices.h"
#include "platform/dao/dao.h"

namespace requirement {

namespace {

// Both planned-price branches build their settings here, so the print cost and the window total
// cost a dish under the same options.
costing::CostingOptions costingOptions(const core::ProgramOptions &o)
{
    costing::CostingOptions c;
    c.seasonal = o.seasonal;
    c.markupOn = o.markupOn;
    c.generalMarkup = o.markupPercent;
    c.roundingDigits = o.roundingDigits;
    return c;
}

// The dish lines of every day menu of a saved menu-requirement.
QList<int> dishesOf(dao::Database &db, int requirementId)
{
    // One entry per day-menu line, without DISTINCT: a dish on two lines comes back twice, and
    // ComputePrintCost adds its cost once per entry.
    QList<int> out;
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT d.id_card_recipe FROM MENUTM AS m JOIN day_menu_point AS d "
                                                   "ON d.id_day_menu = m.ID_day_menu WHERE m.IDM = ? ORDER BY d.id"),
                                    {requirementId});
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toInt();
    return out;
}

}  // namespace

// Use together with key() of the same object: MENUTR_POINT1 is filtered by IDM1, MENUTR_POINT by
// IDM. Both return fixed names, which the queries splice in with arg() because identifiers cannot
// be bound as parameters.
QString RequirementLines::table() const
{
    return workingCopy ? QStringLiteral("MENUTR_POINT1") : QStringLiteral("MENUTR_POINT");
}

QString RequirementLines::key() const
{
    return workingCopy ? QStringLiteral("IDM1") : QStringLiteral("IDM");
}

QString RequirementLines::header() const
{
    return workingCopy ? QStringLiteral("MENUTR1") : QStringLiteral("MENUTR");
}

double lastDeliveryCost(dao::Database &db, const CostSource &source, CostQuantity quantity,
                        std::optional<double> markupPercent)
{
    // The book serves this one call. To price several consumer types, build it once and use the
    // other overload, as ComputeRequirementTotal does.
    costing::ReceiptPriceBook prices(db, source.priceDate, source.storageId);
    return lastDeliveryCost(db, prices, source, quantity, markupPercent);
}

// Prices come from the date and storage already held by the book; source.priceDate and
// source.storageId are not read here. The caller has to set the book up to match the source first.
double lastDeliveryCost(dao::Database &db, costing::ReceiptPriceBook &prices, const CostSource &source,
                        CostQuantity quantity, std::optional<double> markupPercent)
{
    const RequirementLines from{source.requirementId, source.workingCopy};
    const QString amount = quantity == CostQuantity::Portion ? QStringLiteral("m.kol") : QStringLiteral("m.kolv");
    // With a markup, the inner join drops lines whose card is absent from card_recipes; without
    // one, the left join keeps them. Both forms supply c.nacenka, so the column positions read
    // below stay the same.
    const QString dish = markupPercent ? QStringLiteral(" JOIN card_recipes AS c ON c.id = m.id_card")
                                       : QStringLiteral(" LEFT JOIN card_recipes AS c ON c.id = m.id_card");
    dao::Recordset lines = db.snapshot(
        QStringLiteral("SELECT m.id_product, %1, e.koef, c.nacenka FROM %2 AS m JOIN products AS p ON p.id = m.id_product "
                       "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer%3 WHERE m.%4 = ? AND m.id_type_eating = ?")
            .arg(amount, from.table(), dish, from.key()),
        {source.requirementId, source.typeId});
    double sum = 0.0;
    for (; !lines.eof(); lines.moveNext()) {
        // A product without a price adds nothing and the loop goes on, so the result covers priced
        // lines only and the caller gets no signal.
        const std::optional<double> perGram = prices.pricePerGram(lines.value(0).toInt());
        if (!perGram)
            continue;
        // kol is multiplied by the price per gram, kolv by the price per product unit, which koef
        // converts. At 0.05 per gram and koef 1000, a kol of 40 costs 2, while a kolv of 2 costs 2
        // * 50 = 100.
        const double price =
            quantity == CostQuantity::Portion ? *perGram : *perGram * dao::numberValue(lines.value(2));
        double percent = 0.0;
        if (markupPercent) {
            const QVariant own = lines.value(3);
            // A stored markup of 0 counts as the card's own for a portion, but as not set for all
            // consumers. With a general markup of 20, such a line is multiplied by 1.0 in the
            // first case and by 1.2 in the second.
            const bool hasOwn = !own.isNull() && !own.toString().isEmpty()
                                && (quantity == CostQuantity::Portion || dao::numberValue(own) != 0.0);
            percent = hasOwn ? dao::numberValue(own) : *markupPercent;
        }
        sum += price * (1.0 + percent / 100.0) * dao::numberValue(lines.value(1));
    }
    return sum;
}

double ComputeRequirementTotal(dao::Database &db, int dayMenuId, int workId, int storageId,
                               const core::ProgramOptions &options)
{
    const QDate date = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {dayMenuId}).toDate();
    costing::ReceiptPriceBook prices(db, date, storageId);
    return ComputeRequirementTotal(db, prices, dayMenuId, RequirementLines{workId, true}, options);
}

double ComputeRequirementTotal(dao::Database &db, costing::ReceiptPriceBook &prices, int dayMenuId,
                               const RequirementLines &lines, const core::ProgramOptions &options)
{
    const QDate date = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {dayMenuId}).toDate();
    const int storageId = prices.storageId();
    // Must come before the loop, since lastDeliveryCost takes its prices from the book. The
    // caller's book stays on this day after the return.
    prices.setDate(date);
    // Types come from the day menu's quantities, so requirement lines of a type without an entry
    // there are left out. DISTINCT matters because lastDeliveryCost already sums every line of a
    // type; a repeated type would be added again.
    dao::Recordset types = db.snapshot(QStringLiteral("SELECT DISTINCT q.id_type_eating FROM quantity_eating AS q "
                                                      "JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                                                      "JOIN type_eating AS t ON t.id = q.id_type_eating "
                                                      "WHERE d.id_day_menu = ? ORDER BY q.id_type_eating"),
                                       {dayMenuId});
    double total = 0.0;
    for (; !types.eof(); types.moveNext()) {
        CostSource source{lines.id, lines.workingCopy, types.value(0).toInt(), date, storageId};
        total += lastDeliveryCost(db, prices, source, CostQuantity::AllConsumers,
                                  options.markupOn ? std::optional<double>(options.markupPercent) : std::nullopt);
    }
    // Rounded once after all types are summed, so rounding differences per type do not build up.
    return dao::roundHalfEven(total, options.roundingDigits);
}

// Cost for one consumer type from the saved requirement, not multiplied by a head count. Only the
// LastDelivery branch rounds; the two planned branches return the plain sum.
double ComputePrintCost(dao::Database &db, int typeId, const QDate &priceDate, int requirementId, int dayMenuId,
                        int storageId, const core::ProgramOptions &options, const QDate &today)
{
    // toInt() turns NULL into 0, so an unset filtr is handled as mode 0 here, whereas
    // RequirementWindowTotal returns 0.0 for it.
    const int mode = db.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"), {dayMenuId}).toInt();
    enum { LastDelivery, PlannedProducts, PlannedCards, None } method = None;
    // Without the warehouse there are no delivery prices to choose, so the modes shift by one:
    // filtr 1 means PlannedProducts with a warehouse and PlannedCards without. Other values end in
    // None and cost 0.
    if (options.warehouse)
        method = mode == 0 ? LastDelivery : mode == 1 ? PlannedProducts : mode == 2 ? PlannedCards : None;
    else
        method = mode == 0 ? PlannedProducts : mode == 1 ? PlannedCards : None;

    switch (method) {
    case LastDelivery: {
        CostSource source{requirementId, false, typeId, priceDate, storageId};
        const double cost = lastDeliveryCost(db, source, CostQuantity::Portion,
                                             options.markupOn ? std::optional<double>(options.markupPercent)
                                                              : std::nullopt);
        return dao::roundHalfEven(cost, options.roundingDigits);
    }
    case PlannedProducts: {
        const costing::CostingOptions costs = costingOptions(options);
        double cost = 0.0;
        for (int dish : dishesOf(db, requirementId)) {
            // The requirement holds a row per product, so DISTINCT reduces a dish to its
            // combinations of card, output and markup. Without it the whole dish cost would be
            // added for each product. Two different outputs give two combinations, and both are
            // added.
            dao::Recordset combos = db.snapshot(QStringLiteral("SELECT DISTINCT m.id_card, m.output, c.nacenka "
                                                               "FROM MENUTR_POINT AS m LEFT JOIN card_recipes AS c "
                                                               "ON c.id = m.id_card WHERE m.IDM = ? "
                                                               "AND m.id_type_eating = ? AND m.id_card = ?"),
                                                {requirementId, typeId, dish});
            for (; !combos.eof(); combos.moveNext()) {
                const double c = costing::DishCostAtPlannedPrices(
                    db, costs, dish, combos.value(1).toDouble(), true, today,
                    costing::RequirementSource{requirementId, false, typeId});
                double m = 0.0;
                if (options.markupOn) {
                    // A missing or zero card markup falls back to the general one: with c = 50,
                    // own 0 and general 20, m is 0.2 and the dish adds 60.
                    const double own = combos.value(2).isNull() ? 0.0 : dao::numberValue(combos.value(2));
                    m = (own != 0.0 ? own : options.markupPercent) / 100.0;
                }
                cost += c + c * m;
            }
        }
        return cost;
    }
    case PlannedCards: {
        double cost = 0.0;
        for (int dish : dishesOf(db, requirementId)) {
            dao::Recordset combos = db.snapshot(QStringLiteral("SELECT DISTINCT m.id_card, m.output, c.cost "
                                                               "FROM MENUTR_POINT AS m JOIN card_recipes AS c "
                                                               "ON c.id = m.id_card WHERE m.IDM = ? "
                                                               "AND m.id_type_eating = ? AND m.id_card = ?"),
                                                {requirementId, typeId, dish});
            // The card cost is per 100 units of output: cost 30 with output 250 adds 75. No markup
            // is applied in this branch.
            for (; !combos.eof(); combos.moveNext())
                cost += dao::numberValue(combos.value(2)) * dao::numberValue(combos.value(1)) / 100.0;
        }
        return cost;
    }
    case None: break;
    }
    return 0.0;
}

double RequirementWindowTotal(dao::Database &db, int dayMenuId, int workId, int storageId,
                              const core::ProgramOptions &options, const QDate &today)
{
    // The book can start with a null date because only the LastDelivery path uses it, and
    // ComputeRequirementTotal sets the day menu's date before pricing.
    costing::ReceiptPriceBook prices(db, QDate(), storageId);
    return RequirementWindowTotal(db, prices, dayMenuId, RequirementLines{workId, true}, options, today);
}

double RequirementWindowTotal(dao::Database &db, costing::ReceiptPriceBook &prices, int dayMenuId,
                              const RequirementLines &lines, const core::ProgramOptions &options, const QDate &today)
{
    const QVariant filtr = db.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"), {dayMenuId});
    // Checked before the conversion, since an empty filtr would otherwise turn into mode 0 and
    // select a real method.
    if (filtr.isNull() || filtr.toString().isEmpty())
        return 0.0;
    const int mode = int(dao::numberValue(filtr));
    enum { LastDelivery, PlannedProducts, PlannedCards, None } method = None;
    if (options.warehouse)
        method = mode == 0 ? LastDelivery : mode == 1 ? PlannedProducts : mode == 2 ? PlannedCards : None;
    else
        method = mode == 0 ? PlannedProducts : mode == 1 ? PlannedCards : None;
    if (method == None)
        return 0.0;
    if (method == LastDelivery)
        return ComputeRequirementTotal(db, prices, dayMenuId, lines, options);

    // The largest count of the consumer type over the day menu's lines of the dish.
    auto consumers = [&](int typeId, int cardId) {
        const QVariant q = db.scalar(QStringLiteral("SELECT max(qe.quantity) FROM quantity_eating AS qe "
                                                    "JOIN day_menu_point AS d ON d.id = qe.id_day_menu_point "
                                                    "WHERE d.id_day_menu = ? AND qe.id_type_eating = ? "
                                                    "AND d.id_card_recipe = ?"),
                                     {dayMenuId, typeId, cardId});
        // max() over no rows is NULL, which becomes 0, so a combination whose type has no count
        // for this dish adds nothing. The cast drops fractions: 12.7 counts as 12.
        return q.isNull() ? 0.0 : double(qint64(dao::numberValue(q)));
    };
    QList<int> dishLines;
    // The working copy finds its dishes through its own MENUTM1 rows, while saved lines use the
    // day menu directly. The consumer counts come from dayMenuId in both cases.
    for (dao::Recordset rs = lines.workingCopy
             ? db.snapshot(QStringLiteral("SELECT d.id_card_recipe FROM MENUTM1 AS m JOIN day_menu_point "
                                          "AS d ON d.id_day_menu = m.ID_day_menu WHERE m.IDM1 = ? ORDER BY d.id"),
                           {lines.id})
             : db.snapshot(QStringLiteral("SELECT id_card_recipe FROM day_menu_point WHERE id_day_menu = ? ORDER BY id"),
                           {dayMenuId});
         !rs.eof(); rs.moveNext())
        dishLines << rs.value(0).toInt();

    const costing::CostingOptions costs = costingOptions(options);
    double total = 0.0;
    for (int dish : dishLines) {
        if (method == PlannedProducts) {
            // Unlike in ComputePrintCost, all consumer types are read in one pass, so
            // id_type_eating is part of the combination: each type needs its own dish cost and its
            // own head count.
            dao::Recordset combos = db.snapshot(QStringLiteral("SELECT DISTINCT m.id_card, m.output, m.id_type_eating, "
                                                               "c.nacenka FROM %1 AS m LEFT JOIN card_recipes "
                                                               "AS c ON c.id = m.id_card WHERE m.%2 = ? AND m.id_card = ?")
                                                    .arg(lines.table(), lines.key()),
                                                {lines.id, dish});
            for (; !combos.eof(); combos.moveNext()) {
                const int typeId = combos.value(2).toInt();
                double c = costing::DishCostAtPlannedPrices(db, costs, dish, combos.value(1).toDouble(), true, today,
                                                            costing::RequirementSource{lines.id, lines.workingCopy, typeId});
                if (options.markupOn) {
                    const double own = combos.value(3).isNull() ? 0.0 : dao::numberValue(combos.value(3));
                    const double m = (own != 0.0 ? own : options.markupPercent) / 100.0;
                    // Only a positive markup is applied. With c = 50 and an own markup of -10 the
                    // cost stays 50, while ComputePrintCost would give 45.
                    if (m > 0)
                        c += m * c;
                }
                total += c * consumers(typeId, dish);
            }
        } else {
            dao::Recordset combos = db.snapshot(QStringLiteral("SELECT DISTINCT m.id_card, m.output, c.cost, "
                                                               "m.id_type_eating FROM %1 AS m JOIN card_recipes "
                                                               "AS c ON c.id = m.id_card WHERE m.%2 = ? AND m.id_card = ?")
                                                    .arg(lines.table(), lines.key()),
                                                {lines.id, dish});
            // Cost per portion times head count: output 200 at 15 per 100 is 30, and 40 consumers
            // make 1200.
            for (; !combos.eof(); combos.moveNext())
                total += consumers(combos.value(3).toInt(), dish)
                         * (dao::numberValue(combos.value(1)) * dao::numberValue(combos.value(2)) / 100.0);
        }
    }
    return dao::roundHalfEven(total, options.roundingDigits);
}

QVariant plannedCostPerPerson(dao::Database &db, int typeId, const QDate &day)
{
    // Picks the newest entry dated on or before the day; for equal pldate values the highest IDPLS
    // wins. Cutting pldate to ten characters removes any time part, which would otherwise make an
    // entry from the same day compare as later. The text comparison follows date order because ISO
    // dates put the year first.
    return db.scalar(QStringLiteral("SELECT stoim FROM PLSTOIM WHERE id_type_eating = ? AND substr(pldate, 1, 10) <= ? "
                                    "ORDER BY pldate DESC, IDPLS DESC LIMIT 1"),
                     {typeId, day.toString(Qt::ISODate)});
}

}  // namespace requirement
