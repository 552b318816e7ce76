/*
 * Expands a recipe card into the product lines of a given weight, replacing nested cards by their
 * own lines. CardExpander reads lines and outputs from the database on demand or in bulk and
 * caches them; walk() recurses over the cached lines, and expand() turns its steps into rows that
 * materializeExpansion can put into a temporary table. The path of cards being walked serves to
 * break cycles, which collect in the expander until clearCycles(). Preload before a walk, not from
 * its visitor, since preloading empties or refills lists the walk may be reading. CardContainsCard
 * works straight from the database, without the cache.
 */
#include "costing/cardexpansion.h"

#include "costing/rawquery.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace costing {

namespace {

// The cast to quint32 keeps a negative type from filling the card's half with ones; card 3 and
// type 2 give 3 * 2^32 + 2.
qint64 outputKey(int card, int type) { return (qint64(card) << 32) | quint32(type); }

// Both readLine functions take these columns by position, and the query in preloadCards repeats
// the same order after its own first column, so all of them change together.
const QString kLineColumns = QStringLiteral(
    "SELECT id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard FROM recipes");

RecipeLine readLine(const dao::Recordset &rs)
{
    RecipeLine l;
    l.id = rs.value(0).toInt();
    l.cardId = rs.value(1).toInt();
    l.itemId = rs.value(2).toInt();
    l.brutto = rs.value(3).toDouble();
    l.netto = rs.value(4).toDouble();
    l.isComment = rs.value(5).toBool();
    l.isVariant = rs.value(6).toBool();
    l.isCard = rs.value(7).toBool();
    return l;
}

// The same, from the bulk reader: the columns of kLineColumns from `first`
// on; booleans are stored -1/0, and any non-zero value is true.
RecipeLine readLine(const dao::RowReader &st, int first)
{
    RecipeLine l;
    l.id = st.toInt(first);
    l.cardId = st.toInt(first + 1);
    l.itemId = st.toInt(first + 2);
    l.brutto = st.toDouble(first + 3);
    l.netto = st.toDouble(first + 4);
    l.isComment = st.toInt(first + 5) != 0;
    l.isVariant = st.toInt(first + 6) != 0;
    l.isCard = st.toInt(first + 7) != 0;
    return l;
}

// Reads outputs into `outputs` by card and consumer type: the first row of
// a type counts. `where` chooses the cards.
void readOutputs(dao::Database &db, QHash<qint64, double> &outputs, const char *where, const QVariantList &params)
{
    detail::forEachRow(db,
                       QStringLiteral("SELECT id_card_recipe, id_type_eating, output1 FROM output %1 ORDER BY id")
                           .arg(QLatin1String(where)),
                       params, [&](const dao::RowReader &st) {
                           const qint64 key = outputKey(st.toInt(0), st.toInt(1));
                           if (!outputs.contains(key))
                               outputs.insert(key, st.toDouble(2));
                       });
}

}  // namespace

CardExpander::CardExpander(dao::Database &db) : m_db(db) {}

void CardExpander::preloadAll()
{
    m_lines.clear();
    // Read in id order (the table's own order, no index): each card's lines
    // come in id order.
    std::vector<RecipeLine> *lines = nullptr;
    int card = 0;
    detail::forEachRow(m_db, kLineColumns + QStringLiteral(" ORDER BY id"), {}, [&](const dao::RowReader &st) {
        const RecipeLine l = readLine(st, 0);
        // A card's lines mostly follow one another: its list is looked up
        // again only when the card changes (the map's nodes stay put).
        if (!lines || l.cardId != card) {
            card = l.cardId;
            lines = &m_lines[card];
        }
        lines->push_back(l);
    });
    // Every output too, at the first one asked for (a run that costs given
    // weights asks for none).
    m_outputs.clear();
    m_outputsLoaded.clear();
    m_allOutputsRead = false;
    // From here on linesOf() takes a card missing from the map as one without lines and sends no
    // query.
    m_allLoaded = true;
}

void CardExpander::preloadCards(const QList<int> &cardIds)
{
    if (m_allLoaded || cardIds.isEmpty())
        return;
    const QString ids = detail::jsonIds(cardIds);
    // Every card reached through a nested-card line, each once (a card that
    // contains itself ends the recursion); a card without lines reads as one
    // row of nulls, so that it is not asked for again.
    std::vector<RecipeLine> *lines = nullptr;
    int card = 0;
    bool first = true;
    detail::forEachRow(
        m_db,
        QStringLiteral("WITH RECURSIVE cards(id) AS (SELECT value FROM json_each(?) UNION "
                       "SELECT r.id_product FROM recipes AS r JOIN cards AS c ON r.id_card_recipes = c.id "
                       "WHERE r.isCard <> 0) "
                       "SELECT c.id, r.id, r.id_card_recipes, r.id_product, r.brutto, r.netto, r.isComment, "
                       "r.isVariant, r.isCard "
                       "FROM cards AS c LEFT JOIN recipes AS r ON r.id_card_recipes = c.id ORDER BY c.id, r.id"),
        {ids}, [&](const dao::RowReader &st) {
            const int id = st.toInt(0);
            // `first` is needed because `card` starts at 0: a group with id 0 would otherwise pass
            // for one already begun, leaving `lines` null.
            if (first || id != card) {
                first = false;
                card = id;
                lines = &m_lines[card];
                // A card cached before is refilled, not appended to, so preloading it twice does
                // not double its lines.
                lines->clear();
            }
            if (!st.isNull(1))
                lines->push_back(readLine(st, 1));
        });
    // The outputs of the cards: the first row of a consumer type counts.
    for (int id : cardIds)
        m_outputsLoaded.insert(id);
    readOutputs(m_db, m_outputs, "WHERE id_card_recipe IN (SELECT value FROM json_each(?))", {ids});
}

const std::vector<RecipeLine> &CardExpander::linesOf(int cardId)
{
    auto it = m_lines.find(cardId);
    if (it != m_lines.end())
        return it->second;
    std::vector<RecipeLine> lines;
    if (!m_allLoaded) {
        dao::Recordset rs = m_db.snapshot(kLineColumns + QStringLiteral(" WHERE id_card_recipes = ? ORDER BY id"),
                                          {cardId});
        for (; !rs.eof(); rs.moveNext())
            lines.push_back(readLine(rs));
    }
    // The list is stored even when empty, so a card without lines is not queried again. Nodes of
    // an unordered_map do not move when it grows, which keeps the returned reference usable while
    // walkCard() recurses and adds further cards.
    return m_lines.emplace(cardId, std::move(lines)).first->second;
}

std::vector<int> CardExpander::productIds() const
{
    std::vector<int> ids;
    int low = 0, high = 0;
    for (const auto &[card, lines] : m_lines) {
        for (const RecipeLine &l : lines) {
            if (l.isComment || l.isVariant || l.isCard)
                continue;
            low = ids.empty() ? l.itemId : std::min(low, l.itemId);
            high = ids.empty() ? l.itemId : std::max(high, l.itemId);
            ids.push_back(l.itemId);
        }
    }
    if (ids.empty())
        return ids;
    // Ids close together (as keys are) are told apart by marks, faster than a sort.
    const qint64 span = qint64(high) - low + 1;
    // Marks take one byte per id of the span. Ten collected ids from 1 to 5000 have a span of
    // 5000, above 10 * 4 + 4096 = 4136, and are sorted; from 1 to 4000 they would be marked. Both
    // ways answer in ascending order.
    if (span > qint64(ids.size()) * 4 + 4096) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    std::vector<char> seen(size_t(span), 0);
    for (int id : ids)
        seen[size_t(id - low)] = 1;
    ids.clear();
    for (qint64 i = 0; i < span; ++i) {
        if (seen[size_t(i)])
            ids.push_back(int(low + i));
    }
    return ids;
}

std::optional<double> CardExpander::output1(int cardId, int typeId)
{
    if (m_allLoaded && !m_allOutputsRead) {
        readOutputs(m_db, m_outputs, "", {});
        m_allOutputsRead = true;
    }
    if (!m_allLoaded && !m_outputsLoaded.contains(cardId)) {
        // Marked whether or not rows come back, so a card without outputs is not queried again.
        m_outputsLoaded.insert(cardId);
        dao::Recordset rs = m_db.snapshot(
            QStringLiteral("SELECT id_type_eating, output1 FROM output WHERE id_card_recipe = ? ORDER BY id"),
            {cardId});
        for (; !rs.eof(); rs.moveNext()) {
            const qint64 key = outputKey(cardId, rs.value(0).toInt());
            if (!m_outputs.contains(key))
                m_outputs.insert(key, rs.value(1).toDouble());
        }
    }
    auto it = m_outputs.constFind(outputKey(cardId, typeId));
    if (it == m_outputs.constEnd())
        return std::nullopt;
    return *it;
}

void CardExpander::walk(int cardId, double grams, const std::function<void(const Step &)> &visit)
{
    QVector<int> path;
    path.reserve(8);
    walkCard(cardId, grams, path, visit);
}

void CardExpander::walkCard(int cardId, double grams, QVector<int> &path,
                            const std::function<void(const Step &)> &visit)
{
    path.push_back(cardId);
    const std::vector<RecipeLine> &lines = linesOf(cardId);
    for (const RecipeLine &line : lines) {
        if (line.isComment || line.isVariant)
            continue;
        // Line weights are per 100 g of the card's output. For 200 g, a nested line with netto 50
        // passes 100 g down; there a product with brutto 30 and netto 25 gives 30 g gross and 25 g
        // net. The nested line's own brutto is not used.
        const double net = line.netto * grams / 100.0;
        if (line.isCard) {
            // Tested before descending, since a card on its own path would recurse without end.
            // The same card on a separate branch is expanded again, as its path entry has been
            // popped by then.
            if (path.contains(line.itemId)) {
                reportCycle(path, line.itemId);
                continue;
            }
            walkCard(line.itemId, net, path, visit);
            continue;
        }
        // Step only refers to the line and to the live path, so a visitor that keeps either past
        // its call has to copy it.
        const Step step{line, line.brutto * grams / 100.0, net, path};
        visit(step);
    }
    path.pop_back();
}

std::vector<int> CardExpander::nestedCards(int cardId)
{
    std::vector<int> found;
    QVector<int> path;
    collectNested(cardId, path, found);
    return found;
}

void CardExpander::collectNested(int cardId, QVector<int> &path, std::vector<int> &found)
{
    path.push_back(cardId);
    for (const RecipeLine &line : linesOf(cardId)) {
        if (line.isComment || !line.isCard)
            continue;
        // The path test has to come before the `found` test: every card on the path but the first
        // is in `found` already, so the other order would pass over cycles through it.
        if (path.contains(line.itemId)) {
            reportCycle(path, line.itemId);
            continue;
        }
        if (std::find(found.begin(), found.end(), line.itemId) != found.end())
            continue;  // met before on another line: its own cards are listed already
        found.push_back(line.itemId);
        collectNested(line.itemId, path, found);
    }
    path.pop_back();
}

void CardExpander::reportCycle(const QVector<int> &path, int repeated)
{
    CardCycle c;
    // Drops the cards above the ring: path 5, 8, 9 with 8 repeated gives 8, 9, 8 and the key
    // "8>9>8>". `repeated` must be on the path, which both callers check. The same ring entered at
    // 9 has another key and is listed separately.
    c.path = path.mid(path.indexOf(repeated));
    c.path.push_back(repeated);
    QString key;
    for (int id : c.path)
        key += QString::number(id) + QLatin1Char('>');
    if (m_cycleKeys.contains(key))
        return;
    m_cycleKeys.insert(key);
    m_cycles.push_back(std::move(c));
}

void CardExpander::clearCycles()
{
    m_cycles.clear();
    // The keys go too, or a cycle met again would be taken for one already reported and dropped.
    m_cycleKeys.clear();
}

std::vector<ExpandedLine> CardExpander::expand(int cardId, double grams, int typeId)
{
    std::vector<ExpandedLine> out;
    walk(cardId, grams, [&](const Step &s) {
        ExpandedLine e;
        e.productId = s.line.itemId;
        e.gross = s.gross;
        e.net = s.net;
        e.dishId = cardId;
        e.cardId = s.line.cardId;
        e.recipeLineId = s.line.id;
        // The path includes the dish itself, so its own lines get 0 and those of a card nested
        // directly in it get 1.
        e.depth = int(s.path.size()) - 1;
        e.typeId = typeId;
        out.push_back(e);
    });
    return out;
}

std::vector<ExpandedLine> CardExpander::expandForType(int cardId, int typeId)
{
    const std::optional<double> out = output1(cardId, typeId);
    if (!out)
        return {};
    return expand(cardId, *out, typeId);
}

// Reads the nested-card lines in one query, then searches from `outer` with a stack of cards still
// to open. With 3 holding 7 and 7 holding 9, the question (3, 9) pushes 7, then meets 9 under it
// and answers true.
bool CardContainsCard(dao::Database &db, int outer, int inner)
{
    if (outer == inner)
        return true;
    // Every nested-card line counts, variants included: a variant may be
    // chosen later, and a cycle must never be stored.
    QHash<int, QVector<int>> nested;
    detail::forEachRow(db,
                       QStringLiteral("SELECT id_card_recipes, id_product FROM recipes "
                                      "WHERE isCard <> 0 AND (isComment IS NULL OR isComment = 0)"),
                       {}, [&](const dao::RowReader &st) {
                           nested[st.toInt(0)].push_back(st.toInt(1));
                       });
    QSet<int> seen{outer};
    QVector<int> pending{outer};
    while (!pending.isEmpty()) {
        const int card = pending.takeLast();
        for (int child : nested.value(card)) {
            if (child == inner)
                return true;
            // Each card is opened once, so the search ends even when the stored cards already form
            // a ring.
            if (!seen.contains(child)) {
                seen.insert(child);
                pending.push_back(child);
            }
        }
    }
    return false;
}

QString cardCycleText(dao::Database &db, const CardCycle &cycle)
{
    QStringList names;
    for (int id : cycle.path) {
        // This fallback stays when the card has no row or the query throws dao::Error; other
        // exceptions pass through.
        QString name = QStringLiteral("id %1").arg(id);
        QString number;
        try {
            dao::Recordset rs = db.snapshot(QStringLiteral("SELECT cname, number FROM card_recipes WHERE id = ?"), {id});
            if (!rs.eof()) {
                name = rs.value(0).toString().trimmed();
                number = rs.value(1).toString().trimmed();
            }
        } catch (const dao::Error &) {
            // the ids say which cards they are
        }
        names << QStringLiteral("«%1»").arg(name) + (number.isEmpty() ? QString() : QStringLiteral(" (№ %1)").arg(number));
    }
    return names.join(QStringLiteral(" → "));
}

void reportCardCycles(dao::Database &db, const std::vector<CardCycle> &cycles)
{
    if (cycles.empty())
        return;
    QStringList lines;
    for (const CardCycle &c : cycles)
        lines << cardCycleText(db, c);
    prompts::warning(QStringLiteral("Технологическая карта входит сама в себя, через вложенные карты:\n")
                     + lines.join(QLatin1Char('\n'))
                     + QStringLiteral("\nВложенная карта, замыкающая круг, не учтена в расчете. "
                                      "Исправьте рецептуру."));
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

void writeTempTable(dao::Database &db, const QString &tempTable, const QStringList &columns,
                    const std::vector<QVariantList> &rows)
{
    // The name is spliced into the SQL, where a table name cannot be a bound parameter, so it is
    // checked before any statement runs.
    if (!isPlainIdentifier(tempTable))
        throw std::invalid_argument("not a plain table name: " + tempTable.toStdString());
    const QString name = QLatin1Char('"') + tempTable + QLatin1Char('"');
    dao::Transaction tx(db);
    // The temp. prefix confines the drop to the temporary schema; a permanent table of the same
    // name stays.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + name);
    db.execute(QStringLiteral("CREATE TEMP TABLE ") + name + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
               + QLatin1Char(')'));
    dao::insertRows(db, QStringLiteral("temp.") + name, {}, rows);
    tx.commit();
}

void materializeExpansion(dao::Database &db, const QString &tempTable, const std::vector<ExpandedLine> &lines)
{
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    // The values follow the order of the column list below, as no column names are passed along
    // with the rows.
    for (const ExpandedLine &l : lines)
        rows.push_back({l.productId, l.gross, l.net, l.dishId, l.cardId, l.recipeLineId, l.depth, l.typeId});
    writeTempTable(db, tempTable,
                   {QStringLiteral("id_product INTEGER"), QStringLiteral("brutto DOUBLE"), QStringLiteral("netto DOUBLE"),
                    QStringLiteral("id_dish INTEGER"), QStringLiteral("id_card INTEGER"), QStringLiteral("id_recipe INTEGER"),
                    QStringLiteral("depth INTEGER"), QStringLiteral("id_type_eating INTEGER")},
                   rows);
}

}  // namespace costing
