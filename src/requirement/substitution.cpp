/*
 * Replaces a product in a dish's menu lines by another one, wholly or in part. The constructor
 * finds which sources have candidates, takes the first usable one and fills the boxes; later
 * choices go through computeSubstitute, and typed values through leaveBox, which keeps the two
 * products' amounts in balance. The boxes live as text in m_texts, and accept reads its numbers
 * back from there, so what is shown is what gets stored. m_tags holds text set by the code,
 * against which leaveBox detects an edit. MENUTR_POINT1 is changed only in accept, which cancel
 * may also call.
 */
#include "requirement/substitution.h"

#include "core/actionlog.h"
#include "core/rounding.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "core/codes.h"

#include <QtCore/QRegularExpression>

namespace requirement {

namespace {

// Text that cannot be parsed counts as 0, so the arithmetic on boxes needs no error path of its
// own.
double textNumber(const QString &text)
{
    double v = 0.0;
    return dao::parseNumber(text, &v) ? v : 0.0;
}

// What a quantity box takes: digits with at most one decimal comma (a point
// is read as a comma), or nothing.
bool isBoxNumber(QString text)
{
    // Accepts "12", "12,5", ",5", "12," and an empty box; refuses "-3" and "1,2,3". Because a
    // minus sign fails, a negative remainder worked out by the code is refused as well.
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]*(,[0-9]*)?$"));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return digitsOnly.match(text).hasMatch();
}

const QString OnlyDigitsText = QStringLiteral("Здесь можно вводить только цифры!");

}  // namespace

// m_changed starts from the context, so a change made before the window opened is enough for
// accept to write and for cancel to ask. The caption star is not set by it.
SubstitutionController::SubstitutionController(dao::Database &db, const SubstitutionContext &context,
                                               const core::ProgramOptions &options)
    : m_db(db), m_ctx(context), m_options(options), m_changed(context.modified)
{
    core::LogAction(QStringLiteral("Открыли окно замены в МТ"));
    dao::Recordset p = db.snapshot(QStringLiteral("SELECT p.pname, e.ename FROM products AS p LEFT JOIN ed_izmer AS e "
                                                  "ON e.id = p.id_ed_izmer WHERE p.id = ?"),
                                   {m_ctx.productId});
    if (!p.eof()) {
        m_productName = p.value(0).toString();
        m_unitName = p.value(1).toString();
    }
    // The same mealId is a type_meal id when the menu is grouped by categories and an eating id
    // otherwise, so the grouping must be checked wherever it is used.
    m_mealName = db.scalar(m_ctx.menuGrouping == core::grouping::ByCategories ? QStringLiteral("SELECT tname FROM type_meal WHERE id = ?")
                                                   : QStringLiteral("SELECT ename FROM eating WHERE id = ?"),
                           {m_ctx.mealId})
                     .toString();
    m_dishName = db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {m_ctx.cardId}).toString();
    m_typeName = m_ctx.consumerTypeId == 0
                     ? QStringLiteral("Все довольствующиеся")
                     : db.scalar(QStringLiteral("SELECT shname FROM type_eating WHERE id = ?"), {m_ctx.consumerTypeId})
                           .toString();
    const QList<LineRow> rows = lineRows(m_ctx.productId);
    // These two texts are the full need from which leaveBox later subtracts the substitute.
    // Without a stored line the gross need falls back to the context's text and the net need to 0.
    m_needGrossText = rows.isEmpty() ? m_ctx.needText : dao::numberText(rows.first().kolv);
    m_needNetText = rows.isEmpty() ? QStringLiteral("0") : dao::numberText(rows.first().kolNv);

    // Which sources can offer a substitute.
    dao::Recordset ingredient = db.snapshot(QStringLiteral("SELECT id, isVariant, id_MainCard FROM recipes "
                                                           "WHERE id_product = ? AND id_card_recipes = ? "
                                                           "AND coalesce(isCard, 0) = 0 ORDER BY id LIMIT 1"),
                                            {m_ctx.productId, m_ctx.cardId});
    bool variants = false;
    if (!ingredient.eof()) {
        // An ingredient with isVariant 0 is a main row, and its variants point at it through
        // id_MainCard, so they can be counted here. A row that is itself a variant needs the
        // fuller query in fillCandidates.
        if (ingredient.value(1).toInt() == 0)
            variants = db.scalar(QStringLiteral("SELECT count(*) FROM recipes AS v JOIN products AS p ON p.id = v.id_product "
                                                "WHERE coalesce(v.isCard, 0) = 0 AND v.id_MainCard IN (SELECT id FROM "
                                                "recipes WHERE id_product = ? AND id_card_recipes = ?)"),
                                 {m_ctx.productId, m_ctx.cardId})
                           .toInt() > 0;
        else
            variants = true;  // decided by its list below
    }
    m_available.insert(int(Source::Variants), variants);
    m_available.insert(int(Source::Table),
                       db.scalar(QStringLiteral("SELECT count(*) FROM replace WHERE id_product = ?"), {m_ctx.productId})
                               .toInt() > 0);
    const QString lots = m_ctx.storageId != 0 ? QStringLiteral("SELECT count(*) FROM storage WHERE IDSS = ?")
                                              : QStringLiteral("SELECT count(*) FROM storage");
    // Without warehouse accounting the stock source stays off, and the count query is not even
    // run.
    m_available.insert(int(Source::Stock),
                       m_options.warehouse
                           && db.scalar(lots, m_ctx.storageId != 0 ? dao::Params{m_ctx.storageId} : dao::Params{})
                                      .toInt() > 0);
    // The order sets the preference: recipe variants, then the replacement table, then stock. Only
    // the variants are withdrawn when their list turns out empty, and the search then goes on.
    // Table or stock stays the current source even with an empty list; m_selected is then -1 and
    // nothing is computed.
    for (Source s : {Source::Variants, Source::Table, Source::Stock}) {
        if (!available(s))
            continue;
        m_source = s;
        fillCandidates();
        if (s == Source::Variants && m_candidates.isEmpty()) {
            m_available.insert(int(s), false);  // a variant row without other variants
            m_source = Source::None;
            continue;
        }
        break;
    }
    m_texts.insert(int(Box::ResultGross), QStringLiteral("0"));
    m_texts.insert(int(Box::ResultNet), QStringLiteral("0"));
    if (m_selected >= 0)
        computeSubstitute();
}

QString SubstitutionController::caption() const
{
    return QStringLiteral("Замена продукта ") + m_productName + (m_starred ? QStringLiteral(" *") : QString());
}

QString SubstitutionController::mealCaption() const
{
    return m_ctx.menuGrouping == core::grouping::ByCategories ? QStringLiteral("Категория блюда:") : QStringLiteral("Прием пищи:");
}

QString SubstitutionController::stockText() const
{
    return m_options.warehouse ? m_ctx.stockText : QStringLiteral("0");
}

void SubstitutionController::markChanged()
{
    // m_changed decides whether accept writes and cancel asks; m_starred only adds the star to the
    // caption.
    m_changed = true;
    m_starred = true;
}

void SubstitutionController::chooseSource(Source source)
{
    // Choosing the current source again returns before markChanged, so it neither marks a change
    // nor recomputes the boxes.
    if (!available(source) || source == m_source)
        return;
    markChanged();
    m_source = source;
    fillCandidates();
    if (m_selected >= 0)
        computeSubstitute();
}

// Rebuilds the list for m_source and selects its first entry, or -1 when there is none. It does
// not touch the boxes, so callers run computeSubstitute afterwards if something is selected.
void SubstitutionController::fillCandidates()
{
    m_candidates.clear();
    m_selected = -1;
    dao::Recordset rs;
    switch (m_source) {
    case Source::Variants: {
        dao::Recordset ingredient = m_db.snapshot(QStringLiteral("SELECT id, isVariant, id_MainCard FROM recipes "
                                                                 "WHERE id_product = ? AND id_card_recipes = ? "
                                                                 "AND coalesce(isCard, 0) = 0 ORDER BY id LIMIT 1"),
                                                  {m_ctx.productId, m_ctx.cardId});
        if (ingredient.eof())
            break;
        // A main row offers its variants; a variant row offers its siblings and the main row. With
        // main row 10 and variants 11 and 12, starting from 10 offers 11 and 12, and starting from
        // 11 offers 10 and 12.
        if (ingredient.value(1).toInt() == 0)
            rs = m_db.snapshot(QStringLiteral("SELECT p.id, p.pname FROM recipes AS v JOIN products AS p "
                                              "ON p.id = v.id_product WHERE coalesce(v.isCard, 0) = 0 AND v.id_MainCard = "
                                              "(SELECT max(id) FROM recipes WHERE id_product = ? AND id_card_recipes = ?) "
                                              "ORDER BY p.pname COLLATE NOCASE, v.id"),
                               {m_ctx.productId, m_ctx.cardId});
        else
            rs = m_db.snapshot(QStringLiteral("SELECT DISTINCT p.id, p.pname FROM recipes AS v JOIN products AS p "
                                              "ON p.id = v.id_product WHERE coalesce(v.isCard, 0) = 0 AND "
                                              "((v.id_MainCard = ? AND v.id_product <> ?) OR v.id = ?) "
                                              "ORDER BY p.pname COLLATE NOCASE"),
                               {ingredient.value(2), m_ctx.productId, ingredient.value(2)});
        break;
    }
    case Source::Table:
        rs = m_db.snapshot(QStringLiteral("SELECT p.id, p.pname FROM replace AS r JOIN products AS p "
                                          "ON p.id = r.id_product_replace WHERE r.id_product = ? "
                                          "ORDER BY p.pname COLLATE NOCASE, r.id"),
                           {m_ctx.productId});
        break;
    case Source::Stock:
        rs = m_db.snapshot(QStringLiteral("SELECT p.id, p.pname FROM storage AS s JOIN products AS p ON p.id = s.id_product "
                                          "WHERE s.id_product <> ?") +
                               (m_ctx.storageId != 0 ? QStringLiteral(" AND s.IDSS = ?") : QString()) +
                               QStringLiteral(" ORDER BY p.pname COLLATE NOCASE, s.id"),
                           m_ctx.storageId != 0 ? dao::Params{m_ctx.productId, m_ctx.storageId}
                                                : dao::Params{m_ctx.productId});
        break;
    case Source::None: break;
    }
    // The recordset is never opened for Source::None or when the recipe has no row for the
    // product, so it must be tested before reading.
    if (rs.isOpen())
        for (; !rs.eof(); rs.moveNext())
            m_candidates.append({rs.value(0).toInt(), rs.value(1).toString()});
    // The list opens on entry 0, so chooseCandidate does not treat picking entry 0 as a change.
    m_rememberedPosition = 0;
    if (!m_candidates.isEmpty())
        m_selected = 0;
}

void SubstitutionController::chooseCandidate(int index)
{
    // An index outside the list, such as -1 for no selection, leaves the current choice and the
    // boxes alone.
    if (index < 0 || index >= m_candidates.size())
        return;
    if (index != m_rememberedPosition)
        markChanged();
    m_selected = index;
    computeSubstitute();
}

// Together with lineKeyParams this identifies the lines of one product within a dish. The two must
// change together: the same columns in the same order, with the meal added last and only when the
// menu is not grouped by categories.
QString SubstitutionController::lineKeySql() const
{
    return QStringLiteral("IDM1 = ? AND id_card = ? AND id_product = ? AND id_type_eating = ?") +
           (m_ctx.menuGrouping != core::grouping::ByCategories ? QStringLiteral(" AND id_eating = ?") : QString());
}

QVariantList SubstitutionController::lineKeyParams(int productId) const
{
    QVariantList p{m_ctx.workId, m_ctx.cardId, productId, m_ctx.consumerTypeId};
    if (m_ctx.menuGrouping != core::grouping::ByCategories)
        p << m_ctx.mealId;
    return p;
}

// Sorted by IDMP1, so first() is the line with the lowest id. The need, the computed amounts and
// the writes in accept all rely on that same row.
QList<SubstitutionController::LineRow> SubstitutionController::lineRows(int productId) const
{
    QList<LineRow> out;
    dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT IDMP1, kol, kolv, kolN, kolNv, output, id_type_eating "
                                                     "FROM MENUTR_POINT1 WHERE ") +
                                          lineKeySql() + QStringLiteral(" ORDER BY IDMP1"),
                                      lineKeyParams(productId));
    for (; !rs.eof(); rs.moveNext())
        out << LineRow{rs.value(0).toInt(), dao::numberValue(rs.value(1)), dao::numberValue(rs.value(2)),
                       dao::numberValue(rs.value(3)), dao::numberValue(rs.value(4)), dao::numberValue(rs.value(5)),
                       rs.value(6).toInt()};
    return out;
}

// Returns 0 when no quantity is stored for the dish and consumer type. Callers that divide by the
// count must test for that.
int SubstitutionController::consumerCount(int typeId) const
{
    QString sql = QStringLiteral("SELECT q.quantity FROM quantity_eating AS q JOIN day_menu_point AS d "
                                 "ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND d.id_card_recipe = ? "
                                 "AND q.id_type_eating = ?");
    QVariantList params{m_ctx.dayMenuId, m_ctx.cardId, typeId};
    if (m_ctx.menuGrouping != core::grouping::ByCategories) {
        sql += QStringLiteral(" AND d.id_eating = ?");
        params << m_ctx.mealId;
    }
    return m_db.scalar(sql + QStringLiteral(" ORDER BY q.id LIMIT 1"), params).toInt();
}

// The factor is the number of grams in the product's unit: with koef 1000, 250 g becomes 0.25. The
// result is always above 0, so callers may divide by it without a check.
double SubstitutionController::unitFactor(int productId) const
{
    const double k = dao::numberValue(m_db.scalar(
        QStringLiteral("SELECT e.koef FROM products AS p JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id = ?"),
        {productId}));
    return k > 0 ? k : 1.0;  // a unit without a factor counts as grams
}

int SubstitutionController::digits(int productId) const
{
    const QVariant rule = m_db.scalar(QStringLiteral("SELECT rule_okr FROM products WHERE id = ?"), {productId});
    const int r = rule.isNull() ? 0 : int(dao::numberValue(rule));
    // The stored rule is one higher than the number of decimals: 1 gives 0 decimals and 3 gives 2.
    // A null or anything below 1 gives 3.
    return r >= 1 ? r - 1 : 3;
}

double SubstitutionController::boxNumber(Box box) const
{
    return textNumber(text(box));
}

// Fills the portion and total boxes for the selected candidate, then its unit and stock. Portion
// boxes are in grams for one consumer; total boxes are in the substitute's own unit, hence the
// division by kS.
void SubstitutionController::computeSubstitute()
{
    if (m_selected < 0)
        return;
    const int s = m_candidates.at(m_selected).productId;
    const double kS = unitFactor(s);
    const int d = digits(s);
    const int whole = m_options.roundingDigits;
    // Rounds by the substitute's rule, not by that of the replaced product, before the value
    // becomes text.
    auto set = [&](Box box, double v) { m_texts.insert(int(box), dao::numberText(core::RoundAmount(v, d, whole))); };
    const QList<LineRow> rows = lineRows(m_ctx.productId);
    switch (m_source) {
    case Source::Variants: {
        dao::Recordset r = m_db.snapshot(QStringLiteral("SELECT brutto, netto FROM recipes WHERE id_card_recipes = ? "
                                                        "AND id_product = ? ORDER BY id LIMIT 1"),
                                         {m_ctx.cardId, s});
        const double b = r.eof() ? 0.0 : dao::numberValue(r.value(0));
        const double n = r.eof() ? 0.0 : dao::numberValue(r.value(1));
        double g1 = 0, n1 = 0, g = 0, nn = 0;
        // Recipe weights are per 100 of output. With b 40 and an output of 250 a portion takes 100
        // g; for 20 consumers that is 2000 g, and with kS 1000 the total box shows 2. Each row is
        // multiplied by the count of its own consumer type before the totals are added up.
        for (const LineRow &row : rows) {
            const double gr = b * row.output / 100.0;
            const double ne = n * row.output / 100.0;
            const int c = consumerCount(row.typeId);
            g1 += gr;
            n1 += ne;
            g += gr * c;
            nn += ne * c;
        }
        set(Box::PortionGross, g1);
        set(Box::PortionNet, n1);
        set(Box::AllGross, g / kS);
        set(Box::AllNet, nn / kS);
        // Recording these texts as tags lets leaveBox see that a box left untouched was not
        // edited.
        for (Box b2 : {Box::PortionGross, Box::PortionNet, Box::AllGross, Box::AllNet})
            m_tags.insert(int(b2), text(b2));
        break;
    }
    case Source::Table: {
        dao::Recordset r = m_db.snapshot(QStringLiteral("SELECT pr_weight, repl_weight FROM replace WHERE id_product = ? "
                                                        "AND id_product_replace = ? ORDER BY id LIMIT 1"),
                                         {m_ctx.productId, s});
        const double pr = r.eof() ? 0.0 : dao::numberValue(r.value(0));
        // A zero weight would make the ratio a division by zero. The break leaves only the switch,
        // so the unit and the stock are still refreshed below.
        if (r.eof() || pr == 0.0)
            break;  // the boxes keep what they show
        // With weights 50 and 75 the ratio is 1.5, so a portion of 80 g becomes 120 g; for 10
        // consumers and kS 1000 the total is 1.2.
        const double ratio = dao::numberValue(r.value(1)) / pr;
        const LineRow line = rows.isEmpty() ? LineRow{} : rows.first();
        set(Box::PortionGross, line.kol * ratio);
        set(Box::PortionNet, line.kolN * ratio);
        // The totals are multiplied from the portion as rounded into its box, so they agree with
        // the portion on display.
        const int c = consumerCount(m_ctx.consumerTypeId);
        set(Box::AllGross, boxNumber(Box::PortionGross) * c / kS);
        set(Box::AllNet, boxNumber(Box::PortionNet) * c / kS);
        break;
    }
    // Stock offers no exchange ratio, so the substitute takes over the replaced product's grams
    // per portion one for one.
    case Source::Stock: {
        if (rows.isEmpty()) {
            m_texts.insert(int(Box::PortionGross), QStringLiteral("0"));
            m_texts.insert(int(Box::PortionNet), QStringLiteral("0"));
        } else {
            set(Box::PortionGross, rows.first().kol);
            set(Box::PortionNet, rows.first().kolN);
        }
        const int c = consumerCount(m_ctx.consumerTypeId);
        set(Box::AllGross, boxNumber(Box::PortionGross) * c / kS);
        set(Box::AllNet, boxNumber(Box::PortionNet) * c / kS);
        break;
    }
    case Source::None: break;
    }
    m_substituteUnit = m_db.scalar(QStringLiteral("SELECT e.ename FROM products AS p JOIN ed_izmer AS e "
                                                  "ON e.id = p.id_ed_izmer WHERE p.id = ?"),
                                   {s})
                           .toString();

    // The substitute's stock on the day, per lot unit; the first unit shown.
    costing::StockFilter filter;
    filter.date = m_ctx.dayDate;
    filter.storageId = m_ctx.storageId;
    filter.productId = s;
    filter.excludedExpenseId = m_ctx.excludedExpenseId;
    const costing::StockSql stock = costing::stockOnDate(filter);
    const QVariant ost = m_db.scalar(stock.sql + QStringLiteral(" SELECT round(sum(o.ostatok), 3) FROM ostatok AS o "
                                                                "GROUP BY o.id_ed_izmer ORDER BY o.id_ed_izmer LIMIT 1"),
                                     stock.params);
    // This text is for display only; accept stores m_lineStock in the line, not this box.
    m_texts.insert(int(Box::Stock), ost.isNull() ? QStringLiteral("0") : dao::numberText(ost.toDouble()));
    // What the line stores: the stock in the substitute's own unit, by the
    // rule the window uses for every line (all lot units together).
    m_lineStock = costing::productStock(m_db, filter, costing::GramRounding::WholeGrams).value(s, 0.0);
}

// Switching on starts from nothing replaced: the main boxes show the full need and the
// substitute's boxes show 0. Switching off computes a full replacement again, so typed amounts are
// lost either way.
void SubstitutionController::setPartial(bool on)
{
    markChanged();
    m_partial = on;
    m_texts.insert(int(Box::ResultGross), QStringLiteral("0"));
    m_texts.insert(int(Box::ResultNet), QStringLiteral("0"));
    if (!on) {
        // Emptied rather than set to 0: leaveBox reads an empty main box as a full replacement and
        // then works out no remainder.
        m_texts.insert(int(Box::MainGross), QString());
        m_texts.insert(int(Box::MainNet), QString());
        computeSubstitute();
        return;
    }
    const QList<LineRow> rows = lineRows(m_ctx.productId);
    m_texts.insert(int(Box::MainGross), rows.isEmpty() ? QStringLiteral("0") : dao::numberText(rows.first().kolv));
    m_texts.insert(int(Box::MainNet), rows.isEmpty() ? QStringLiteral("0") : dao::numberText(rows.first().kolNv));
    // The "0" also matters to leaveBox, which fills the substitute's total from a main box only
    // while that total is empty or "0".
    for (Box b : {Box::AllGross, Box::PortionGross, Box::AllNet, Box::PortionNet})
        m_texts.insert(int(b), QStringLiteral("0"));
}

// Checks one box and updates the boxes that depend on it; false means the text was refused and
// nothing else was recomputed. A total of the substitute drives its portion and the remainder of
// the main product, and a main box drives the substitute's total.
bool SubstitutionController::leaveBox(Box box)
{
    QString t = text(box);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    m_texts.insert(int(box), t);
    if (t != m_tags.value(int(box)))
        markChanged();
    if (!isBoxNumber(t)) {
        prompts::message(OnlyDigitsText, prompts::Icon::Warning);
        // Remembered with its text so that accept does not show the same warning again for the
        // same value.
        m_toldRefusal = {int(box), t};
        return false;
    }
    if (m_toldRefusal.first == int(box))
        m_toldRefusal = {-1, QString()};
    const double x = textNumber(t);
    const bool gross = box == Box::MainGross || box == Box::AllGross;
    // Gross is paired with gross and net with net. The last branch also catches any box outside
    // these four, so call this for the main and total boxes only.
    const Box partner = box == Box::MainGross ? Box::AllGross
                        : box == Box::MainNet ? Box::AllNet
                        : box == Box::AllGross ? Box::MainGross
                                               : Box::MainNet;
    const Box result = gross ? Box::ResultGross : Box::ResultNet;
    const double kM = unitFactor(m_ctx.productId);
    const double kS = m_selected >= 0 ? unitFactor(m_candidates.at(m_selected).productId) : 1.0;
    const QList<LineRow> rows = lineRows(m_ctx.productId);
    if (box == Box::MainGross || box == Box::MainNet) {
        // A total already entered for the substitute is kept; only an empty or zero one is filled
        // in from the main box.
        const QString partnerText = text(partner);
        if (!(partnerText.isEmpty() || partnerText == QLatin1String("0")))
            return true;
        const double need = rows.isEmpty() ? 0.0 : (gross ? rows.first().kolv : rows.first().kolNv);
        // Both amounts go through grams because the units may differ. With a need of 5, 3 kept, kM
        // 1000 and kS 1, the substitute has to cover 2000. If more is kept than needed, the result
        // box shows the negative value while the partner box shows 0.
        const double v = (need * kM - x * kM) / kS;  // what the replaced product no longer covers
        m_texts.insert(int(result), dao::numberText(v));
        const QString shown = v < 0 ? QStringLiteral("0") : dao::numberText(v);
        m_texts.insert(int(partner), shown);
        m_tags.insert(int(partner), shown);
        // The nested call is wanted for its portion calculation. Without the flag it would go on
        // to overwrite the main box the user has just left.
        m_recalcFromPartner = true;
        leaveBox(partner);
        m_recalcFromPartner = false;
        return true;
    }
    const int portions = consumerCount(m_ctx.consumerTypeId);
    const Box perConsumer = gross ? Box::PortionGross : Box::PortionNet;
    // A total of 2 with kS 1000 for 16 consumers gives 125 g each. With no consumers the portion
    // box keeps its text.
    if (portions > 0) {
        const QString shown = dao::numberText(dao::roundHalfEven(x * kS / portions, 2));
        m_texts.insert(int(perConsumer), shown);
        m_tags.insert(int(perConsumer), shown);
    }
    if (m_recalcFromPartner || text(partner).isEmpty())
        return true;
    // What stays of the replaced product, in its own unit.
    const double need = textNumber(gross ? m_needGrossText : m_needNetText);
    // With a need of 5, 2000 of the substitute, kS 1 and kM 1000, 3 remains. A substitute larger
    // than the need makes this negative, and in partial mode accept then refuses the main box
    // until it is corrected.
    m_texts.insert(int(partner), dao::numberText(need - x * kS / kM));
    m_texts.insert(int(result), dao::numberText(x));
    return true;
}

std::optional<SubstitutionController::Box> SubstitutionController::refusedBox() const
{
    // The main boxes are checked only in partial mode, the one case in which accept reads them.
    QList<Box> boxes{Box::AllGross, Box::AllNet};
    if (m_partial)
        boxes << Box::MainGross << Box::MainNet;
    for (Box box : boxes)
        if (!isBoxNumber(text(box)))
            return box;
    return std::nullopt;
}

// Returns the box that was refused, with nothing written. An empty result means either that the
// change was stored or that there was nothing to store, so it does not prove that a write took
// place.
std::optional<SubstitutionController::Box> SubstitutionController::accept()
{
    if (!m_changed || m_selected < 0)
        return std::nullopt;
    // The boxes pass the checks of leaving them before anything is written;
    // a value just refused on leaving its box is not told a second time.
    if (const std::optional<Box> refused = refusedBox()) {
        const std::pair<int, QString> told{int(*refused), text(*refused)};
        // The text is compared too, so a box refused again with a different value does bring up
        // the message.
        if (m_toldRefusal != told)
            prompts::message(OnlyDigitsText, prompts::Icon::Warning);
        m_toldRefusal = told;
        return refused;
    }
    const int s = m_candidates.at(m_selected).productId;
    // Taking the amount off one line and putting it on another must be committed together, or the
    // dish would lose or double a product.
    dao::Transaction tx(m_db);
    const QList<LineRow> own = lineRows(m_ctx.productId);
    const QList<LineRow> theirs = lineRows(s);
    const double kol = boxNumber(Box::PortionGross), kolv = boxNumber(Box::AllGross);
    const double kolN = boxNumber(Box::PortionNet), kolNv = boxNumber(Box::AllNet);
    const double stock = m_lineStock;
    auto addToSubstitute = [&](const LineRow &line) {
        // In SQL null plus a number is null, so an empty column is counted as 0 before adding.
        m_db.execute(QStringLiteral("UPDATE MENUTR_POINT1 SET kol = coalesce(kol, 0) + ?, kolv = coalesce(kolv, 0) + ?, "
                                    "kolN = coalesce(kolN, 0) + ?, kolNv = coalesce(kolNv, 0) + ? WHERE IDMP1 = ?"),
                     {kol, kolv, kolN, kolNv, line.id});
    };
    if (!m_partial) {
        if (!own.isEmpty()) {
            if (!theirs.isEmpty()) {
                // The substitute has a line of its own here already: it takes the quantities.
                addToSubstitute(theirs.first());
                m_db.execute(QStringLiteral("DELETE FROM MENUTR_POINT1 WHERE IDMP1 = ?"), {own.first().id});
            } else {
                // The line is reused under its old id, so its output, consumer type and meal stay
                // as they were, while ost now describes the substitute's stock.
                m_db.execute(QStringLiteral("UPDATE MENUTR_POINT1 SET id_product = ?, kol = ?, kolv = ?, kolN = ?, "
                                            "kolNv = ?, ost = ? WHERE IDMP1 = ?"),
                             {s, kol, kolv, kolN, kolNv, stock, own.first().id});
            }
        }
    } else {
        if (!own.isEmpty()) {
            const int count = consumerCount(m_ctx.consumerTypeId);
            const double factor = unitFactor(m_ctx.productId);
            const double rest = boxNumber(Box::MainGross);
            const double restNet = boxNumber(Box::MainNet);
            // Nothing of the product is left, so its lines are removed by the full key, not just
            // the first one by id.
            if (rest <= 0) {
                m_db.execute(QStringLiteral("DELETE FROM MENUTR_POINT1 WHERE ") + lineKeySql(),
                             lineKeyParams(m_ctx.productId));
            } else if (count > 0) {
                // The remainder is in the product's own unit and kol is in grams per consumer: 3
                // with a factor of 1000 for 24 consumers gives 125.
                m_db.execute(QStringLiteral("UPDATE MENUTR_POINT1 SET kol = ?, kolv = ?, kolN = ?, kolNv = ? "
                                            "WHERE IDMP1 = ?"),
                             {dao::roundHalfEven(rest * factor / count, 2), rest,
                              dao::roundHalfEven(restNet * factor / count, 2), restNet, own.first().id});
            } else {
                // No consumer count: the per-consumer grams stay, the remainder is kept.
                m_db.execute(QStringLiteral("UPDATE MENUTR_POINT1 SET kolv = ?, kolNv = ? WHERE IDMP1 = ?"),
                             {rest, restNet, own.first().id});
            }
        }
        if (!theirs.isEmpty()) {
            addToSubstitute(theirs.first());
        } else {
            // The product is left out of this condition, so the first remaining line of the same
            // dish and consumer type supplies the output for the new row.
            QString outputSql = QStringLiteral("SELECT output FROM MENUTR_POINT1 WHERE IDM1 = ? AND id_card = ? "
                                               "AND id_type_eating = ?");
            QVariantList params{m_ctx.workId, m_ctx.cardId, m_ctx.consumerTypeId};
            if (m_ctx.menuGrouping != core::grouping::ByCategories) {
                outputSql += QStringLiteral(" AND id_eating = ?");
                params << m_ctx.mealId;
            }
            const QVariant output = m_db.scalar(outputSql + QStringLiteral(" ORDER BY IDMP1 LIMIT 1"), params);
            // When grouped by categories, mealId is not an eating id, so id_eating is stored as 0.
            m_db.execute(QStringLiteral("INSERT INTO MENUTR_POINT1 (IDM1, id_card, id_type_eating, id_eating, id_product, "
                                        "kol, kolv, kolN, kolNv, output, ost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {m_ctx.workId, m_ctx.cardId, m_ctx.consumerTypeId, m_ctx.menuGrouping == core::grouping::ByCategories ? 0 : m_ctx.mealId,
                          s, kol, kolv, kolN, kolNv, output, stock});
        }
    }
    tx.commit();
    // Set only after the commit, so a failed write leaves the earlier value in place.
    m_reselect = s;
    return std::nullopt;
}

// True means the dialog may close: there was nothing to save, the user saved, or the user dropped
// the changes. Any answer other than yes or no keeps it open.
bool SubstitutionController::cancel()
{
    if (!m_changed)
        return true;
    switch (prompts::yesNoCancel(QStringLiteral("Сохранить изменения?"), prompts::Icon::Warning)) {
    case prompts::Answer::Yes: return !accept().has_value();  // a refused box keeps the dialog open
    case prompts::Answer::No: m_changed = false; return true;
    default: return false;
    }
}

}  // namespace requirement
