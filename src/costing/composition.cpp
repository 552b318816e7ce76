/*
 * Works out what a dish contains per 100 g and stores it with the card. The calculator walks the
 * card's expanded product lines for 100 g, scales the product values by edible grams and reduces
 * them by the heat losses of the cards on the path. Product and loss rows are read on first use
 * and then kept in the calculator. Storing rounds the totals and writes both the per 100 g values
 * and those for the card's own weight. The free functions wrap one calculator per call, add the
 * user's confirmation and report nested card cycles once at the end.
 */
#include "costing/composition.h"

#include "core/options.h"
#include "costing/costingoptions.h"
#include "costing/dishcost.h"
#include "costing/prices.h"
#include "costing/vitamins.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"

namespace costing {

CompositionCalculator::CompositionCalculator(dao::Database &db) : m_db(db), m_expander(db) {}

// Reads a product on first use and answers from m_products afterwards. An unknown id is cached
// too, as all zeros, so it adds nothing to a dish and is not queried again. When a vitamin has
// several rows, the one with the lowest row id counts.
const CompositionCalculator::Product &CompositionCalculator::product(int id)
{
    auto it = m_products.constFind(id);
    if (it != m_products.constEnd())
        return *it;
    Product p;
    dao::Recordset rs = m_db.snapshot(
        QStringLiteral("SELECT protein, fat, carbohyd, calories, procNe FROM products WHERE id = ?"), {id});
    if (!rs.eof()) {
        p.protein = toNumber(rs.value(0));
        p.fat = toNumber(rs.value(1));
        p.carbohyd = toNumber(rs.value(2));
        p.calories = toNumber(rs.value(3));
        p.procNe = toNumber(rs.value(4));
        dao::Recordset v = m_db.snapshot(
            QStringLiteral("SELECT id_vitamin, quantity FROM vitamin_quantity WHERE id_product = ? ORDER BY id"), {id});
        for (; !v.eof(); v.moveNext())
            if (!p.vitamins.contains(v.value(0).toInt()))
                p.vitamins.insert(v.value(0).toInt(), toNumber(v.value(1)));
    }
    return *m_products.insert(id, p);
}

// Caches a card's heat losses like product(). A missing card is kept with exists false and zero
// losses, which give a factor of 1. The cache stays valid across recalc(), because that writes
// none of the fields read here except a new `kolpr` of 0, which equals the default for an absent
// row.
const CompositionCalculator::CardLosses &CompositionCalculator::losses(int cardId)
{
    auto it = m_losses.constFind(cardId);
    if (it != m_losses.constEnd())
        return *it;
    CardLosses l;
    dao::Recordset rs = m_db.snapshot(
        QStringLiteral("SELECT pr_protein, pr_fat, pr_carbohyd, pr_calories, vih FROM card_recipes WHERE id = ?"),
        {cardId});
    if (!rs.eof()) {
        l.exists = true;
        l.protein = toNumber(rs.value(0));
        l.fat = toNumber(rs.value(1));
        l.carbohyd = toNumber(rs.value(2));
        l.calories = toNumber(rs.value(3));
        const double vih = toNumber(rs.value(4));
        // A weight that is empty, zero or negative becomes 100, so the values for the card's
        // weight then equal those per 100 g.
        l.vih = vih > 0 ? vih : 100.0;
        dao::Recordset v = m_db.snapshot(
            QStringLiteral("SELECT id_vitamin, kolpr FROM card_vitamin WHERE id_card_recipes = ? ORDER BY IDcv"),
            {cardId});
        for (; !v.eof(); v.moveNext())
            if (!l.vitamins.contains(v.value(0).toInt()))
                l.vitamins.insert(v.value(0).toInt(), toNumber(v.value(1)));
    }
    return *m_losses.insert(cardId, l);
}

CardComposition CompositionCalculator::compute(int cardId)
{
    // The flag, not the list's size, tells whether the vitamins were read, so an empty list is not
    // fetched again for every card.
    if (!m_vitaminsRead) {
        for (const Vitamin &v : calculatedVitamins(m_db))
            m_vitaminIds.push_back(v.id);
        m_vitaminsRead = true;
    }
    CardComposition c;
    const CardLosses &own = losses(cardId);
    if (!own.exists)
        return c;
    c.found = true;
    c.vih = own.vih;
    c.vitaminIds = m_vitaminIds;
    c.vitamins.assign(m_vitaminIds.size(), 0.0);

    // The expander collects cycles over successive walks; clearing first keeps those of an earlier
    // card out of this result.
    m_expander.clearCycles();
    m_expander.walk(cardId, 100.0, [&](const CardExpander::Step &s) {
        // This reference must not outlive another product() call, since inserting into a QHash may
        // move its entries. The losses() calls below fill a different hash and leave it valid.
        const Product &p = product(s.line.itemId);
        // Example without a net weight: 50 g gross with `procNe` 20 gives 50 * 80 / 100 = 40 g
        // edible. At 10 g of protein per 100 g that is 4 g before heat losses.
        const double edible = s.net > 0.0 ? s.net : s.gross * (100.0 - p.procNe) / 100.0;
        // What is left after the heat treatment of every card on the path.
        double kProtein = 1, kFat = 1, kCarb = 1, kCal = 1;
        // Losses multiply and are not added: 10 % in one card and 5 % in another leave 0.9 * 0.95
        // = 0.855, so 4 g of protein become 3.42 g, where adding them up would give 3.4 g.
        for (int card : s.path) {
            const CardLosses &l = losses(card);
            kProtein *= 1.0 - l.protein / 100.0;
            kFat *= 1.0 - l.fat / 100.0;
            kCarb *= 1.0 - l.carbohyd / 100.0;
            kCal *= 1.0 - l.calories / 100.0;
        }
        c.protein += p.protein * edible / 100.0 * kProtein;
        c.fat += p.fat * edible / 100.0 * kFat;
        c.carbohyd += p.carbohyd * edible / 100.0 * kCarb;
        c.calories += p.calories * edible / 100.0 * kCal;
        for (size_t i = 0; i < m_vitaminIds.size(); ++i) {
            const int vit = m_vitaminIds[i];
            const double amount = p.vitamins.value(vit, 0.0);
            if (amount == 0.0)
                continue;
            // Each vitamin has its own loss per card; a card without a row for it counts as 0 %
            // and leaves the amount unchanged.
            double k = 1.0;
            for (int card : s.path)
                k *= 1.0 - losses(card).vitamins.value(vit, 0.0) / 100.0;
            c.vitamins[i] += amount * edible / 100.0 * k;
        }
    });
    c.cycles = m_expander.cycles();
    return c;
}

// Computes first and opens the transaction only for writing, so the card row and its vitamin rows
// are committed together. The returned composition stays unrounded; rounding happens only on the
// way to the database.
CardComposition CompositionCalculator::recalc(int cardId)
{
    CardComposition c = compute(cardId);
    if (!c.found)
        return c;
    auto r2 = [](double v) { return roundTo(v, 2); };
    // Scales the unrounded value and rounds once. With 3.333 per 100 g and a weight of 250, 8.3325
    // gives 8.33; rounding to 3.33 first would give 8.325 and end at 8.32.
    auto forVih = [&](double per100) { return roundTo(per100 * c.vih / 100.0, 2); };
    dao::Transaction tx(m_db);
    m_db.execute(QStringLiteral("UPDATE card_recipes SET fat = ?, protein = ?, carbohyd = ?, calories = ?, "
                                "fat_vih = ?, protein_vih = ?, carbohyd_vih = ?, calories_vih = ? WHERE id = ?"),
                 {r2(c.fat), r2(c.protein), r2(c.carbohyd), r2(c.calories), forVih(c.fat), forVih(c.protein),
                  forVih(c.carbohyd), forVih(c.calories), cardId});
    const int vih = int(c.vih);
    for (size_t i = 0; i < c.vitaminIds.size(); ++i) {
        const QVariant kol = r2(c.vitamins[i]);
        const QVariant kolVih = forVih(c.vitamins[i]);
        m_db.execute(QStringLiteral("UPDATE card_vitamin SET kol = ?, kol_vih = ?, vih = ? "
                                    "WHERE id_card_recipes = ? AND id_vitamin = ?"),
                     {kol, kolVih, vih, cardId, c.vitaminIds[i]});
        // No row was updated, so the card has no entry for this vitamin yet. The new one starts
        // with `kolpr` 0, the loss the calculation has just assumed for it.
        if (m_db.changes() == 0)
            m_db.execute(QStringLiteral("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kolpr, kol_vih, vih) "
                                        "VALUES (?, ?, ?, 0, ?, ?)"),
                         {c.vitaminIds[i], cardId, kol, kolVih, vih});
    }
    tx.commit();
    return c;
}

// Expects a composition that was found. For a missing card it would return four zeros and no
// vitamin values, which is why recalcComposition checks found first.
CardNutrientCells nutrientCells(int cardId, const CardComposition &c)
{
    CardNutrientCells cells;
    cells.cardId = cardId;
    auto forVih = [&](double per100) { return roundTo(per100 * c.vih / 100.0, 2); };
    cells.values << forVih(c.protein) << forVih(c.fat) << forVih(c.carbohyd) << forVih(c.calories);
    for (double v : c.vitamins)
        cells.values << forVih(v);
    return cells;
}

namespace {

// Appends the cycles to the caller's list instead of reporting them, so that a caller running
// several calculations can show them together.
std::optional<CardNutrientCells> recalcComposition(dao::Database &db, int cardId, bool returnValues,
                                                   std::vector<CardCycle> &cycles)
{
    CompositionCalculator calc(db);
    const CardComposition c = calc.recalc(cardId);
    cycles.insert(cycles.end(), c.cycles.begin(), c.cycles.end());
    if (!returnValues || !c.found)
        return std::nullopt;
    return nutrientCells(cardId, c);
}

}  // namespace

std::optional<CardNutrientCells> RecalcCardComposition(dao::Database &db, int cardId, bool returnValues)
{
    std::vector<CardCycle> cycles;
    std::optional<CardNutrientCells> cells = recalcComposition(db, cardId, returnValues, cycles);
    reportCardCycles(db, cycles);
    return cells;
}

std::optional<CardNutrientCells> OfferCardRecalculation(dao::Database &db, const CostingOptions &options,
                                                        const QDate &date, const QString &cardName, int cardId,
                                                        bool returnValues)
{
    if (!core::options().offerCardRecalc)
        return std::nullopt;

    std::optional<CardNutrientCells> cells;
    std::vector<CardCycle> cycles;  // told once, whichever calculation met them
    // An error in the first step also skips the cost question. The composition is committed before
    // that question is asked, so an error in the cost step still returns the cells already filled.
    try {
        if (prompts::yesNo(QStringLiteral("Вы изменили рецептуру. Пересчитать пищевую ценность технологической карты \"")
                               + cardName
                               + QStringLiteral("\" с учетом химического состава продуктов и  \"% несъедобной части\" "
                                                "продукта  из справочника \"Продукты\", а также с учетом \"Потери при "
                                                "тепловой обработке, %\"?"),
                           prompts::Icon::Question, false))
            cells = recalcComposition(db, cardId, returnValues, cycles);
        if (anyPlannedPrice(db)
            && prompts::yesNo(QStringLiteral("Вы изменили рецептуру, пересчитать стоимость технологической карты \"")
                                  + cardName + QStringLiteral("\"?"),
                              prompts::Icon::Question, false)) {
            CostEngine engine(db, options, date);
            StorePlannedCardCost(engine, cardId);
            // Both calculations expand the same card, so the cost run's cycles are taken only when
            // the composition run supplied none; otherwise the user would see them twice.
            if (cycles.empty())
                cycles = engine.expander().cycles();
        }
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось пересчитать технологическую карту: ") + e.message());
    }
    reportCardCycles(db, cycles);
    return cells;
}


}  // namespace costing
