/*
 * Holds the picker's state and turns it into card queries and one save. The context's cardId
 * decides which card cardRow reads, so choose and applyOutput set it before they rebuild the
 * chosen row; search fills the found list through the same readRows. save takes the dish and its
 * output from the chosen row, so typed grams count only once applyOutput has run. Errors while
 * reading cards are kept as text for lastError, not thrown.
 */
#include "planmenu/dishpicker.h"

#include "core/appstate.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <limits>

namespace planmenu {

namespace {

// The name a card is listed under: "name - number (recipe number)".
const QString CardNameSql = QStringLiteral(
    "c.cname || ' - ' || ifnull(c.number, '') || case when ifnull(c.numrec, '') = '' then '' else ' (' || c.numrec || ')' end");

// Null becomes an empty text, which is how a card without an output gets blank figures. A line
// break inside a name becomes a space, so the row stays on one line.
QString cellText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return dao::numberText(value.toDouble());
    default:
        return value.toString().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
}

}  // namespace

OutputCheck checkOutputText(QString &text)
{
    // Returns before anything is changed, so a refused negative keeps its text as typed, points
    // included.
    if (dao::readLeadingNumber(text) < 0)
        return OutputCheck::Negative;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (dao::readLeadingDecimal(text) != 0)
        return OutputCheck::Accepted;
    // A leading number of 0 can be a real zero or no number at all; parsing the whole text tells
    // them apart.
    double value = 0;
    if (dao::parseNumber(text, &value) && value == 0)
        return OutputCheck::Accepted;
    text = QStringLiteral("0");
    return OutputCheck::NotWhole;
}

std::optional<int> outputGrams(const QString &text)
{
    double value = 0;
    if (!dao::parseNumber(text, &value))
        return std::nullopt;
    // 12.5 gives 12 and 13.5 gives 14. The range is tested before the cast, because converting a
    // double that does not fit an int is undefined in C++.
    value = dao::roundHalfEven(value, 0);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

DishPicker::DishPicker(dao::Database &db, const PickerContext &context) : m_db(db), m_context(context)
{
    m_days = core::lookupListItems(&m_db, 13, {.id1 = m_context.planMenuId});
    m_meals = core::lookupListItems(&m_db, 9);
    // The cell's dish, if there is one, is chosen from the start; the empty search after it lists
    // every card.
    m_chosen = cardRow(std::nullopt);
    search(QString());
}

QString DishPicker::caption() const
{
    return planMenuTitle(m_db, m_context.planMenuId);
}

QString DishPicker::consumerLabel() const
{
    if (m_context.consumerTypeId == 0)
        return QStringLiteral("Тип довольствующихся: не определен");
    QString name;
    try {
        name = m_db.scalar(QStringLiteral("select shname from type_eating where id = ?"), {m_context.consumerTypeId})
                   .toString();
    } catch (const dao::Error &e) {
        name = QStringLiteral("не прочитан (") + e.message() + QLatin1Char(')');
    }
    return QStringLiteral("Тип довольствующихся: ") + name;
}

int DishPicker::initialDayIndex() const
{
    // An id of 0 skips the loop and an id missing from the list runs through it; both end on the
    // first entry.
    for (int i = 0; m_context.dayId > 0 && i < m_days.size(); ++i)
        if (m_days.at(i).itemData == m_context.dayId)
            return i;
    return m_days.isEmpty() ? -1 : 0;
}

int DishPicker::initialMealIndex() const
{
    for (int i = 0; m_context.mealId > 0 && i < m_meals.size(); ++i)
        if (m_meals.at(i).itemData == m_context.mealId)
            return i;
    return m_meals.isEmpty() ? -1 : 0;
}

// The where text is appended as it is, so it must bring its own leading space, and user text
// belongs in whereParams. Placeholders are bound by position, so params has to grow in the order
// of the SQL: the grams four times, then the type, then whereParams.
QList<PickerRow> DishPicker::readRows(const QString &where, const QList<QVariant> &whereParams, bool withOutput,
                                      std::optional<int> grams)
{
    // Per 100 g as the card stores them without a consumer type; for the
    // type's output (or for typed grams) with one. A card without an output
    // of the type is listed with empty figures.
    const int type = m_context.consumerTypeId;
    QVariantList params;
    QString figures;
    if (type == 0) {
        figures = QStringLiteral("c.protein, c.fat, c.carbohyd, c.calories, null");
    } else {
        const QString by = grams ? QStringLiteral("?") : QStringLiteral("d.output1");
        // With 200 typed grams and 5 g of protein per 100 g this gives round(200 * 5 / 100, 2) =
        // 10. Without typed grams the stored output stands in place of the 200.
        for (const char *field : {"protein", "fat", "carbohyd", "calories"}) {
            figures += QStringLiteral("round(%1 * c.%2 / 100, 2), ").arg(by, QLatin1String(field));
            if (grams)
                params.append(*grams);
        }
        figures += withOutput && !grams ? QStringLiteral("d.output1") : QStringLiteral("null");
    }
    QString sql = QStringLiteral("select c.id, ") + CardNameSql + QStringLiteral(", ") + figures
                  + QStringLiteral(" from card_recipes as c");
    if (type != 0) {
        // The type is filtered inside the subquery, so the left join keeps cards that have no
        // output for it. Two output rows for the same card and type would list the card twice.
        sql += QStringLiteral(" left join (select * from output where id_type_eating = ?) as d on d.id_card_recipe = c.id");
        params.append(type);
    }
    sql += where + QStringLiteral(" order by c.cname, c.id");
    for (const QVariant &v : whereParams)
        params.append(v);
    QList<PickerRow> rows;
    dao::Recordset rs = m_db.snapshot(sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        PickerRow row;
        row.cardId = int(rs.value(0).toLongLong());
        row.name = cellText(rs.value(1));
        row.protein = cellText(rs.value(2));
        row.fat = cellText(rs.value(3));
        row.carbohydrates = cellText(rs.value(4));
        row.energy = cellText(rs.value(5));
        row.output = cellText(rs.value(6));
        if (grams)
            row.output = QString::number(*grams);
        rows.append(row);
    }
    return rows;
}

// Reads m_context.cardId, so callers set that first. No result means no card set, a card that is
// gone or a failed query; only the last fills m_error.
std::optional<PickerRow> DishPicker::cardRow(std::optional<int> grams)
{
    if (m_context.cardId <= 0)
        return std::nullopt;
    try {
        const QList<PickerRow> rows = readRows(QStringLiteral(" where c.id = ?"), {m_context.cardId}, true, grams);
        if (!rows.isEmpty())
            return rows.first();
    } catch (const dao::Error &e) {
        m_error = e.message();
    }
    return std::nullopt;
}

void DishPicker::setSearchKind(PickerSearch kind)
{
    m_kind = kind;
    search(m_text);
}

void DishPicker::search(const QString &text)
{
    m_text = text;
    // Cleared before the query, so a failure leaves an empty list with its message, not the hits
    // of the previous search.
    m_error.clear();
    m_found.clear();
    try {
        if (text.isEmpty() || text == PickerHintText) {
            m_found = readRows(QString(), {}, true);
        } else if (m_kind == PickerSearch::ByName) {
            m_found = readRows(QStringLiteral(" where jet_like(c.cname, '*' || ? || '*')"), {text}, true);
        } else {
            // Each card once, whichever of its products match; a nested
            // card's line names a card, not a product.
            m_found = readRows(QStringLiteral(" where c.id in (select r.id_card_recipes from recipes as r"
                                              " join products as p on p.id = r.id_product"
                                              " where ifnull(r.iscard, 0) = 0 and jet_like(p.pname, '*' || ? || '*'))"),
                               {text}, false);
        }
    } catch (const dao::Error &e) {
        m_error = e.message();
    }
}

int DishPicker::chosenFoundIndex() const
{
    if (!m_chosen)
        return -1;
    for (int i = 0; i < m_found.size(); ++i)
        if (m_found.at(i).cardId == m_chosen->cardId)
            return i;
    return -1;
}

std::optional<QString> DishPicker::choose(int foundRow)
{
    // Without a selected row the previous choice is shown again.
    const bool picked = foundRow >= 0 && foundRow < m_found.size();
    if (picked)
        m_context.cardId = m_found.at(foundRow).cardId;
    // Read again from the database, which drops grams applied earlier and goes back to the card's
    // stored output.
    m_chosen = cardRow(std::nullopt);
    return picked ? std::optional<QString>(m_found.at(foundRow).output) : std::nullopt;
}

bool DishPicker::applyOutput(const QString &text)
{
    // cardRow goes by the context, so the chosen card is put there before its figures are worked
    // out for the grams.
    if (m_chosen)
        m_context.cardId = m_chosen->cardId;
    const std::optional<int> grams = outputGrams(text);
    if (!grams)
        return false;
    const std::optional<PickerRow> row = cardRow(grams);
    // A card that cannot be read leaves the old choice in place; the answer true speaks only for
    // the text.
    if (row)
        m_chosen = row;
    return true;
}

DishPicker::SaveResult DishPicker::save(int dayId, int mealId)
{
    if (!m_chosen || m_chosen->cardId == 0) {
        prompts::warning(QStringLiteral("Таблица \"Выбранное блюдо\" не заполнена. Выделите необходимую технологическую "
                                        "карту в списке блюд и нажмите \"Выбрать\"."));
        return SaveResult::NoDish;
    }
    if (dayId <= 0) {
        prompts::warning(QStringLiteral("Необходимо обязательно выбрать день."));
        return SaveResult::NoDay;
    }
    if (mealId <= 0) {
        prompts::warning(QStringLiteral("Необходимо обязательно выбрать прием пищи."));
        return SaveResult::NoMeal;
    }
    const int card = m_chosen->cardId;
    const int type = m_context.consumerTypeId;
    // 0 means insert: planRowId 7 gives 7, but 0 when copy is set.
    const int rowToChange = m_context.planRowId != 0 && !m_context.copy ? m_context.planRowId : 0;
    try {
        // The rule checks and the question come before the transaction, so it is never held open
        // while the user decides.
        if (!CheckDishUniqueInDay(m_db, dayId, card, mealId, GroupedByMeals, m_context.copy, m_context.planRowId))
            return SaveResult::NotUnique;
        if (m_context.repeatCheck) {
            const NeighbourDays near = FindNeighbourPlanDays(m_db, m_context.planMenuId, dayId);
            if (IsDishRepeatedNearby(m_db, m_context.planMenuId, card, dayId, near, rowToChange, false)
                && !prompts::yesNo(QStringLiteral("Блюдо включено в План-меню в предыдущие или последующие два дня. "
                                                  "Все равно сохранить?"),
                                   prompts::Icon::Question, false))
                return SaveResult::Declined;
        }
        dao::Transaction t(m_db);
        int rowId = rowToChange;
        if (rowToChange != 0) {
            m_db.execute(QStringLiteral("update plan_menu set id_day = ?, id_eating = ?, id_card_recipes = ? where id = ?"),
                         {dayId, mealId, card, rowToChange});
            // No row has that id any more. Leaving here skips the commit, and the output is not
            // touched either.
            if (m_db.changes() == 0)
                return SaveResult::RowGone;
        } else {
            m_db.execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes) values (?, ?, ?)"),
                         {dayId, mealId, card});
            // Taken before the output insert below, which would change the last inserted id.
            rowId = int(m_db.lastInsertId());
        }
        // The output belongs to the card and the consumer type: it changes
        // wherever the card is used. Without a type nothing is written.
        if (type != 0) {
            const QVariant existing = m_db.scalar(
                QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? order by id"),
                {card, type});
            // A text that is no number gives no grams: an existing output row is then set to null,
            // while a missing one is not created.
            const std::optional<int> grams = outputGrams(m_chosen->output);
            if (!existing.isNull()) {
                m_db.execute(QStringLiteral("update output set output1 = ? where id = ?"),
                             {grams ? QVariant(*grams) : QVariant(), existing});
            } else if (grams && *grams >= 0) {
                m_db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, ?)"),
                             {card, type, *grams});
            }
        }
        t.commit();
        // Set only after the commit, so a failed save leaves the earlier id in place.
        m_savedRowId = rowId;
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось сохранить блюдо в план-меню: ") + e.message());
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

}  // namespace planmenu
