/*
 * Prices dishes from product lines, either at receipt prices or at planned prices per gram. The
 * engine expands a card into lines, adjusts their gross grams for seasonal loss where asked,
 * rounds each line's cost and rounds the sum again. Markup is not part of these sums; the
 * functions built on the engine apply it afterwards. Prices, losses and markups are cached in the
 * engine for its one date, so passing the same engine along saves queries over many cards, while
 * the overloads that take a database build an engine for a single call. The last functions add up
 * a plan menu and store recalculated card costs.
 */
#include "costing/dishcost.h"

#include "costing/rawquery.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "core/codes.h"

namespace costing {

// Takes the lines from a stored requirement instead of expanding the card; `kol` becomes the gross
// weight. The lines are marked as already seasonally adjusted, so grossOf leaves their grams
// alone. DISTINCT covers all selected columns: two rows for the same product that differ only in
// `output` both stay, while fully identical rows count once.
std::vector<PricedLine> requirementLines(dao::Database &db, const RequirementSource &source, int cardId)
{
    const QString sql = source.workingCopy
        ? QStringLiteral("SELECT DISTINCT id_product, id_type_eating, id_card, output, kol FROM menutr_point1 "
                         "WHERE idm1 = ? AND id_card = ? AND id_type_eating = ?")
        : QStringLiteral("SELECT DISTINCT id_product, id_type_eating, id_card, output, kol FROM menutr_point "
                         "WHERE idm = ? AND id_card = ? AND id_type_eating = ?");
    std::vector<PricedLine> lines;
    dao::Recordset rs = db.snapshot(sql, {source.requirementId, cardId, source.typeId});
    for (; !rs.eof(); rs.moveNext())
        lines.push_back({rs.value(0).toInt(), toNumber(rs.value(4)), true});
    return lines;
}

// The date and the storage are fixed here because cached prices and losses depend on them; another
// date or storage needs another engine. The storage reaches only the receipt prices.
CostEngine::CostEngine(dao::Database &db, const CostingOptions &options, const QDate &date, int storageId)
    : m_db(db), m_options(options), m_date(date), m_expander(db), m_receipt(db, date, storageId), m_planned(db),
      m_seasons(db)
{
}

// Loads only the expansion data at once. Setting m_bulk makes receipt prices, planned prices,
// seasonal losses and markups load in bulk when each is first needed, so a run at planned prices
// never loads the receipt prices.
void CostEngine::preloadAll()
{
    m_expander.preloadAll();
    m_bulk = true;
}

CostEngine::ProductFacts &CostEngine::factsOf(int productId)
{
    // try_emplace keeps an existing entry and otherwise adds an empty one, whose Read flags tell
    // which facts still have to be fetched.
    return m_facts.try_emplace(productId).first->second;
}

double CostEngine::grossOf(const PricedLine &line, bool seasonal)
{
    return grossOf(line, seasonal, factsOf(line.productId));
}

double CostEngine::grossOf(const PricedLine &line, bool seasonal, ProductFacts &facts)
{
    // The adjustment needs three things: the caller asks for it, the kitchen's option is on, and
    // the line does not already contain it. Without the last check, lines from a requirement would
    // be adjusted twice.
    if (!seasonal || !m_options.seasonal || line.seasonalApplied)
        return line.gross;
    if (!facts.lossRead) {
        if (m_bulk && !m_seasonsLoaded) {
            m_seasons.preloadAll();
            m_seasonsLoaded = true;
        }
        // The loss depends on the product and the engine's date, not on the line's grams, so one
        // lookup serves all lines of the product.
        facts.loss = seasonalLoss(m_seasons.windowsOf(line.productId), m_date);
        facts.lossRead = true;
    }
    return seasonalBrutto(facts.loss, line.gross);
}

// In bulk mode this must run before the first price lookup, so both receipt sums call it at their
// start. It loads prices only for the products the preloaded expansion data names. Outside bulk
// mode it does nothing and prices are fetched one by one.
void CostEngine::prepareReceiptPrices()
{
    if (m_bulk && !m_receiptLoaded) {
        m_receipt.preloadFor(m_expander.productIds());
        m_receiptLoaded = true;
    }
}

double CostEngine::receiptCost(const PricedLine &line, bool seasonal)
{
    ProductFacts &facts = factsOf(line.productId);
    // The flag is separate from the price because a product may have none; that answer is
    // remembered as well and not looked up again.
    if (!facts.receiptRead) {
        facts.receiptPrice = m_receipt.pricePerGram(line.productId);
        facts.receiptRead = true;
    }
    // A product without a receipt price adds 0 and does not stop the calculation.
    if (!facts.receiptPrice)
        return 0.0;
    // Each line is rounded before it enters a sum. With 3 digits, 12.5 g at 0.1234 per gram is
    // 1.5425 and counts as 1.542, since a half goes to the even digit.
    return roundTo(grossOf(line, seasonal, facts) * *facts.receiptPrice, m_options.roundingDigits);
}

double CostEngine::receiptSum(const std::vector<PricedLine> &lines, bool seasonal)
{
    prepareReceiptPrices();
    double sum = 0.0;
    for (const PricedLine &l : lines)
        sum += receiptCost(l, seasonal);
    // The lines are rounded already; rounding again removes the binary noise that adding doubles
    // leaves.
    return roundTo(sum, m_options.roundingDigits);
}

// Prices the lines while walking the card, without building a list first. The seasonal adjustment
// is always requested here, so only the kitchen's option decides about it.
double CostEngine::receiptCardSum(int cardId, double grams)
{
    prepareReceiptPrices();
    double sum = 0.0;
    m_expander.walk(cardId, grams, [&](const CardExpander::Step &s) {
        sum += receiptCost({s.line.itemId, s.gross, false}, true);
    });
    return roundTo(sum, m_options.roundingDigits);
}

double CostEngine::plannedSum(const std::vector<PricedLine> &lines, bool seasonal)
{
    if (m_bulk && !m_plannedLoaded) {
        m_planned.preloadAll();
        m_plannedLoaded = true;
    }
    const int digits = m_options.roundingDigits;
    double sum = 0.0;
    for (const PricedLine &l : lines) {
        const double price = m_planned.pricePerGram(l.productId);
        // A planned price of 0 stands for no price: the line adds nothing, and its seasonal loss
        // is not even looked up.
        if (price != 0.0)
            sum += roundTo(grossOf(l, seasonal) * price, digits);
    }
    return roundTo(sum, digits);
}

// Gives one line per step of the walk. A product reached twice stays as two lines, each rounded on
// its own when priced, so merging them could change the last digit of a sum. The lines still await
// the seasonal adjustment.
std::vector<PricedLine> CostEngine::cardLines(int cardId, double grams)
{
    std::vector<PricedLine> lines;
    m_expander.walk(cardId, grams, [&](const CardExpander::Step &s) {
        lines.push_back({s.line.itemId, s.gross, false});
    });
    return lines;
}

double CostEngine::markupPercent(int cardId)
{
    if (!m_options.markupOn)
        return 0.0;
    // In bulk mode one query fills the map for all cards, with the general markup already put in
    // where a card has none of its own.
    if (m_bulk && !m_markupsLoaded) {
        detail::forEachRow(m_db, QStringLiteral("SELECT id, nacenka FROM card_recipes"), {}, [&](const dao::RowReader &st) {
            m_markups.insert(st.toInt(0), costing::markupPercent(m_options, st.value(1)));
        });
        m_markupsLoaded = true;
    }
    auto it = m_markups.constFind(cardId);
    if (it != m_markups.constEnd())
        return *it;
    // Reached outside bulk mode, or for a card the bulk query did not return. The result is kept,
    // so the card is queried once per engine.
    const double p = costing::markupPercent(m_db, m_options, cardId);
    m_markups.insert(cardId, p);
    return p;
}

double DishCostAtReceiptPrices(CostEngine &engine, int cardId, double output, bool noMarkup,
                               const std::optional<RequirementSource> &fromRequirement)
{
    // With a requirement the grams come from its rows and output is ignored; otherwise the card is
    // expanded for output grams.
    const double sum = fromRequirement ? engine.receiptSum(requirementLines(engine.db(), *fromRequirement, cardId))
                                       : engine.receiptCardSum(cardId, output);
    if (noMarkup || !engine.options().markupOn)
        return sum;
    return applyMarkup(sum, engine.markupPercent(cardId), engine.options().roundingDigits);
}

double DishCostAtReceiptPrices(dao::Database &db, const CostingOptions &options, int storageId, int cardId,
                               double output, const QDate &date, bool noMarkup,
                               const std::optional<RequirementSource> &fromRequirement)
{
    CostEngine engine(db, options, date, storageId);
    return DishCostAtReceiptPrices(engine, cardId, output, noMarkup, fromRequirement);
}

double DishCostAtPlannedPrices(CostEngine &engine, int cardId, double output, bool seasonal,
                               const std::optional<RequirementSource> &fromRequirement)
{
    const std::vector<PricedLine> lines = fromRequirement ? requirementLines(engine.db(), *fromRequirement, cardId)
                                                          : engine.cardLines(cardId, output);
    // No markup is added here, unlike in PlannedCardCost; a caller that wants one applies it
    // itself.
    return engine.plannedSum(lines, seasonal);
}

double DishCostAtPlannedPrices(dao::Database &db, const CostingOptions &options, int cardId, double output,
                               bool seasonal, const QDate &date, const std::optional<RequirementSource> &fromRequirement)
{
    CostEngine engine(db, options, date);
    return DishCostAtPlannedPrices(engine, cardId, output, seasonal, fromRequirement);
}

double PlannedCardCost(CostEngine &engine, int cardId)
{
    // Always prices 100 g of the dish, so costs of different cards compare directly. The markup
    // goes on the rounded sum: 20.000 with 15 % gives 23.000.
    const double sum = engine.plannedSum(engine.cardLines(cardId, 100.0));
    return applyMarkup(sum, engine.markupPercent(cardId), engine.options().roundingDigits);
}

double PlannedCardCost(dao::Database &db, const CostingOptions &options, int cardId, const QDate &date)
{
    CostEngine engine(db, options, date);
    return PlannedCardCost(engine, cardId);
}

// Opens no transaction itself, so a run over many cards can wrap all its updates in one.
double StorePlannedCardCost(CostEngine &engine, int cardId)
{
    const double cost = PlannedCardCost(engine, cardId);
    engine.db().execute(QStringLiteral("UPDATE card_recipes SET cost = ? WHERE id = ?"), {cost, cardId});
    return cost;
}

namespace {

// The dishes (one entry per plan-menu row) of a scope.
std::vector<int> scopeDishes(dao::Database &db, int id, PlanScope scope, int mealOrCategoryId, int cardId)
{
    // The meaning of id depends on the scope: a menu type for the whole menu, a day for the
    // others. Each case must add its parameters in the order of the placeholders it appends.
    QString sql = QStringLiteral("SELECT pm.id_card_recipes FROM plan_menu AS pm ");
    dao::Params params;
    switch (scope) {
    case PlanScope::WholeMenu:
        sql += QStringLiteral("JOIN days AS d ON d.id = pm.id_day WHERE d.id_type_menu = ?");
        params = dao::Params{id};
        break;
    case PlanScope::Day:
        sql += QStringLiteral("WHERE pm.id_day = ?");
        params = dao::Params{id};
        break;
    case PlanScope::MealOrCategory:
    case PlanScope::Dish: {
        // A menu type planned by dish categories (status 1) groups its days by
        // category; any other by meals.
        const QVariant grouping = db.scalar(
            QStringLiteral("SELECT tm.status FROM days AS d JOIN type_menu AS tm ON tm.id = d.id_type_menu WHERE d.id = ?"),
            {id});
        // When the day or its menu type is not found, grouping is null and the dishes are selected
        // by meal.
        const bool byCategory = !grouping.isNull() && grouping.toInt() == core::grouping::ByCategories;
        sql += byCategory ? QStringLiteral("WHERE pm.id_day = ? AND pm.id_type_meal = ?")
                          : QStringLiteral("WHERE pm.id_day = ? AND pm.id_eating = ?");
        if (scope == PlanScope::Dish) {
            sql += QStringLiteral(" AND pm.id_card_recipes = ?");
            params = dao::Params{id, mealOrCategoryId, cardId};
        } else {
            params = dao::Params{id, mealOrCategoryId};
        }
        break;
    }
    }
    sql += QStringLiteral(" ORDER BY pm.id");
    std::vector<int> dishes;
    dao::Recordset rs = db.snapshot(sql, params);
    // A dish planned in two rows appears twice here, so its cost counts twice in the menu's total.
    for (; !rs.eof(); rs.moveNext())
        dishes.push_back(rs.value(0).toInt());
    return dishes;
}

}  // namespace

// Adds up the dishes of a scope at both kinds of price. The same expanded lines serve both sums,
// so the two totals differ by price and markup, not by grams.
PlanMenuCostResult PlanMenuCost(CostEngine &engine, int id, int typeId, PlanScope scope, int mealOrCategoryId,
                                MarkupMode markup, int cardId)
{
    const int digits = engine.options().roundingDigits;
    PlanMenuCostResult r;
    for (int dish : scopeDishes(engine.db(), id, scope, mealOrCategoryId, cardId)) {
        const std::optional<double> out = engine.expander().output1(dish, typeId);
        // Without an output for this typeId there are no grams to price, so the dish is left out
        // of both totals.
        if (!out)
            continue;
        const std::vector<PricedLine> lines = engine.cardLines(dish, *out);
        double actual = engine.receiptSum(lines);
        double planned = engine.plannedSum(lines);
        const double pct = engine.markupPercent(dish);
        // With an actual cost of 40, a planned cost of 30 and 50 % markup, None gives 40 and 30,
        // Both gives 60 and 45, and the remaining case marks up only the actual cost: 60 and 30.
        if (markup != MarkupMode::None)
            actual = applyMarkup(actual, pct, digits);
        if (markup == MarkupMode::Both)
            planned = applyMarkup(planned, pct, digits);
        r.actual += actual;
        r.planned += planned;
    }
    r.actual = roundTo(r.actual, digits);
    r.planned = roundTo(r.planned, digits);
    return r;
}

// Asks which cards to recalculate, stores their planned costs and returns how many were done.
// Cancelling or a database error gives 0. When no card matches, it also returns 0 and shows no
// completion message.
int RecalcCardCosts(dao::Database &db, const CostingOptions &options, const QDate &date, int categoryId,
                    const std::function<void(const QString &)> &status)
{
    QString tname;
    try {
        tname = db.scalar(QStringLiteral("SELECT tname FROM type_meal WHERE id = ?"), {categoryId}).toString();
    } catch (const dao::Error &) {
        // The question names no category then; the run itself reports a failure.
    }
    const prompts::Answer a = prompts::yesNoCancel(
        QStringLiteral("Пересчитать стоимость технологических карт категории \"") + tname
            + QStringLiteral("\"? \"Да\" - пересчет стоимости карт только выбранной категории, \"Нет\" - пересчет "
                             "стоимости всех технологических карт, \"Отмена\" - не пересчитывать."),
        prompts::Icon::Question, prompts::Answer::Yes);
    if (a != prompts::Answer::Yes && a != prompts::Answer::No)
        return 0;

    std::vector<int> cards;
    int done = 0;
    try {
        {
            // The ids are copied out and the recordset is closed before the transaction starts, so
            // no result set stays open over the table being updated.
            dao::Recordset rs = a == prompts::Answer::Yes
                ? db.snapshot(QStringLiteral("SELECT id FROM card_recipes WHERE id_type_meal = ? ORDER BY id"),
                              {categoryId})
                : db.snapshot(QStringLiteral("SELECT id FROM card_recipes ORDER BY id"));
            for (; !rs.eof(); rs.moveNext())
                cards.push_back(rs.value(0).toInt());
        }
        CostEngine engine(db, options, date);
        // Reading whole tables pays off only for a long list; up to 50 cards are served by single
        // lookups, which the engine still caches.
        if (cards.size() > 50)
            engine.preloadAll();
        // One transaction spans the run. An error on any card leaves the loop before the commit,
        // so a partly recalculated list is not committed.
        dao::Transaction tx(db);
        for (int card : cards) {
            StorePlannedCardCost(engine, card);
            ++done;
            if (status)
                status(QStringLiteral("Пересчитана стоимость карт ") + QString::number(done) + QStringLiteral(" из ")
                       + QString::number(cards.size()));
        }
        tx.commit();
        // The engine gathers cycles over all cards, so the user gets one report at the end and not
        // one per card.
        reportCardCycles(db, engine.expander().cycles());
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось пересчитать стоимость технологических карт: ") + e.message());
        if (status)
            status(QString());
        return 0;
    }
    if (done > 0) {
        prompts::information(QStringLiteral("Пересчет выполнен."));
        if (status)
            status(QStringLiteral("Готово."));
    }
    return done;
}

CostingOptions currentOptions()
{
    const core::ProgramOptions &p = core::options();
    // The values are assigned by position and must follow the field order of CostingOptions;
    // swapping two of its fields would mix them up here. Unlike readCostingOptions, the number of
    // digits comes from the program options and not from the caller.
    return CostingOptions{p.seasonal, p.markupOn, p.markupPercent, p.roundingDigits};
}

}  // namespace costing
