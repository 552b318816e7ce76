#pragma once
// The one walk over a technological card's ingredient lines. Product lines
// count; comment and variant lines do not; a nested card is expanded in
// place, its lines scaled by the nested line's net grams. The walk keeps the
// cards of its current path and skips (and reports) a card that would
// contain itself, directly or through others.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVector>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dao { class Database; }

namespace costing {

// One row of `recipes`.
struct RecipeLine {
    int id = 0;
    int cardId = 0;   // id_card_recipes
    int itemId = 0;   // id_product: a product, or a card when isCard
    double brutto = 0.0;  // grams per 100 g of the card's output
    double netto = 0.0;
    bool isComment = false;
    bool isVariant = false;
    bool isCard = false;
};

// A product line of an expanded card, in grams of one portion.
struct ExpandedLine {
    int productId = 0;
    double gross = 0.0;
    double net = 0.0;
    int dishId = 0;        // the card that was expanded
    int cardId = 0;        // the card whose line this is (the dish or a nested card)
    int recipeLineId = 0;
    int depth = 0;         // 0: a line of the dish itself
    int typeId = 0;        // the consumer type whose output scaled the dish; 0 for a given weight
};

// A card met again on its own path: path runs from the expanded card down to
// the card that would contain it, then the repeated card.
struct CardCycle {
    QVector<int> path;
};

class CardExpander {
public:
    explicit CardExpander(dao::Database &db);

    // Reads every recipe line at once, and every output at the first asked
    // for (for walks over many cards); otherwise each card's lines and
    // outputs are read when first needed.
    void preloadAll();
    // Reads the lines of the given cards and of every card nested in them,
    // directly or through others, in one query, and the outputs of the given
    // cards in another (for walks over a known set of dishes: a plan's days).
    void preloadCards(const QList<int> &cardIds);

    const std::vector<RecipeLine> &linesOf(int cardId);
    // The products of the counted product lines read so far, each once.
    std::vector<int> productIds() const;
    // `output1` of the dish for the consumer type; empty without an output row.
    std::optional<double> output1(int cardId, int typeId);

    struct Step {
        const RecipeLine &line;      // a product line
        double gross;                // grams for the walked weight
        double net;
        const QVector<int> &path;    // the cards from the walked card down to the line's card
    };
    // Visits every counted product line of `cardId` for `grams` of its
    // output, nested cards expanded.
    void walk(int cardId, double grams, const std::function<void(const Step &)> &visit);

    // The cards nested in `cardId`, directly or through others, each once,
    // in the order the walk meets them (depth first, in line order), the
    // alternatives of a line (variants) included; a card that would contain
    // itself is skipped and reported as walk() does.
    std::vector<int> nestedCards(int cardId);

    std::vector<ExpandedLine> expand(int cardId, double grams, int typeId = 0);
    // The dish for one portion of the consumer type (its output1); no rows
    // without an output row.
    std::vector<ExpandedLine> expandForType(int cardId, int typeId);

    // Cycles met so far, each reported once.
    const std::vector<CardCycle> &cycles() const { return m_cycles; }
    void clearCycles();

private:
    void walkCard(int cardId, double grams, QVector<int> &path, const std::function<void(const Step &)> &visit);
    void reportCycle(const QVector<int> &path, int repeated);
    void collectNested(int cardId, QVector<int> &path, std::vector<int> &found);

    dao::Database &m_db;
    std::unordered_map<int, std::vector<RecipeLine>> m_lines;  // references stay valid as it grows
    QHash<qint64, double> m_outputs;  // key: card << 32 | type
    QSet<qint64> m_outputsLoaded;     // cards whose outputs were read
    bool m_allLoaded = false;
    bool m_allOutputsRead = false;
    std::vector<CardCycle> m_cycles;
    QSet<QString> m_cycleKeys;
};

// True when the card `outer` is the card `inner` or holds it as a nested
// line, directly or through other cards. Before a card is stored as a line
// of another, CardContainsCard(nested, edited) must be false, or the card
// would contain itself.
bool CardContainsCard(dao::Database &db, int outer, int inner);

// The cycle as the user reads it: «Щи» (№ 12) → «Борщ» (№ 1) → «Щи» (№ 12).
QString cardCycleText(dao::Database &db, const CardCycle &cycle);
// Tells the user which cards contain themselves and were left out of the
// calculation; nothing when there are none.
void reportCardCycles(dao::Database &db, const std::vector<CardCycle> &cycles);

// True for a plain SQL identifier (letters, digits, underscore; not a digit
// first; at most 64 characters): the only names accepted for scratch tables.
bool isPlainIdentifier(const QString &name);

// Replaces the temporary table `tempTable` with the given columns ("name
// TYPE" each) and rows; throws std::invalid_argument for a name that is not
// a plain identifier.
void writeTempTable(dao::Database &db, const QString &tempTable, const QStringList &columns,
                    const std::vector<QVariantList> &rows);

// Writes the rows into a temporary table (replaced when it exists) with the
// columns id_product, brutto, netto, id_dish, id_card, id_recipe, depth,
// id_type_eating, for callers that go on in SQL.
void materializeExpansion(dao::Database &db, const QString &tempTable, const std::vector<ExpandedLine> &lines);

}  // namespace costing
