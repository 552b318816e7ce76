#pragma once
// Stock lots on a date: the one rule that dates a lot, and the one stock
// engine every reader of balances goes through (lists, the lot details,
// menu-requirements, postings, write-offs, automatic ordering).
//
// A lot counts when it is approved: an opening lot (`storage`.`status` on)
// by itself, dated by its own `rddate` or 01.01.1990 when that is empty; any
// other lot when its receipt is approved, dated by the receipt's `rdate`.
// Dates compare on their day (a stored date and time counts on its day).
//
// The balance of a counted lot on a day D is its quantity less its approved
// expense lines and its approved write-off lines dated up to D (each sum
// taken as 0 when it is missing or not positive). It is never clipped: an
// over-drawn lot has a negative balance.
//
// A lot is used up on D when its balance on D rounds to 0 at the places its
// product's quantities are weighed to: the product's rounding rule less one
// (rule_okr 1 whole units, 3 two places), or six places, the finest the
// rounding setting goes, for a product without a rule. A posting draws
// nothing from a used-up lot and the stock of a product counts nothing of it;
// readers that list lots or show their balances show it as it stands.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace dao { class Database; }

namespace costing {

// The balance rule, in SQL over three expressions (the quantity and the two
// sums of lines) and in C++: the quantity less each sum, a missing or
// negative sum taken as 0.
QString lotBalanceSql(const QString &quantity, const QString &expense, const QString &writeOff);
double lotBalance(double quantity, double expense, double writeOff);
// The places a lot of a product with this rounding rule is weighed to, and
// whether a balance is used up at them (it rounds to 0 there, half to even,
// once taken to 8 places so that the order its lines were summed in cannot
// decide); in SQL over the rule's expression.
int usedUpDigits(const QVariant &rule);
bool usedUp(double balance, const QVariant &rule);
// A balance at `digits` places as a posting draws on it: taken to the same
// 8 places first, so that a lot used up gives exactly nothing and the order
// its lines were summed in never moves a balance of half the last place.
double balanceAtPlaces(double balance, int digits);
QString usedUpSql(const QString &balance, const QString &rule);

// An SQL expression giving the day ('YYYY-MM-DD') on which the lot counts, or
// NULL for a lot that does not count. `lot` is the alias of `storage`,
// `receipt` that of its receipt (joined on `storage`.`id_receipt`, LEFT JOIN).
// With dayOnly false the expression gives the stored date as it stands (a
// date, or a date and time) for a reader that takes its first ten characters
// itself: bulk reads over every lot save a substr per row that way.
QString lotDateSql(const QString &lot = QStringLiteral("s"), const QString &receipt = QStringLiteral("r"),
                   bool dayOnly = true);
// The same rule by kind, for a reader that goes through the lots of one kind
// (lotDateSql is made of these): whether `lot` is an opening lot, and
// whether the receipt of a lot that is not counts, the lot then counting on
// the receipt's rdate.
QString openingLotSql(const QString &lot = QStringLiteral("s"));
QString countingReceiptSql(const QString &receipt = QStringLiteral("r"));

// What a reader of stock asks for.
struct StockFilter {
    QDate date;                   // balances on this day (an invalid date counts no lot)
    int storageId = 0;            // `STORAGES`.`IDSS`; 0 = every storage
    int productId = 0;            // one product; 0 = every product
    QList<int> productIds;        // the lots of these products only (empty: no such filter)
    int excludedExpenseId = -1;   // an expense document whose lines are left out, whatever its status; -1 none
    bool knownStoragesOnly = false;  // only lots whose IDSS names an existing storage
    int lotId = 0;                   // one lot; 0 = every lot
    std::optional<QList<int>> lotIds;  // these lots only (unset: no such filter)
    // Lines being edited: their stored quantity is not taken off the balance (0 none).
    int excludedExpenseLineId = 0;
    int excludedWriteOffLineId = 0;
    // The balance of a lot spent on the day is the one the summary of spent
    // lots keeps for it, not read from its lines again (withSpentBalances
    // sets it; with lines left out it is not used).
    bool spentBalancesFromSummary = false;
};

// SQL text with its parameters, bound in order.
struct StockSql {
    QString sql;
    QVariantList params;
};

// Common table expressions for a statement that follows them:
//   prihod (id, id_product, quantity, IDSS, id_ed_izmer, date_realization, lotdate):
//          the lots that count on the day;
//   ostatok (id, IDSS, id_product, id_ed_izmer, date_realization, lotdate, ostatok):
//          the balance of every counted lot, in the lot's own unit.
// Each balance sums the lot's own approved lines through their index by lot,
// so the lots and their lines are read once, for one lot as for every lot.
// The text starts with "WITH"; a caller may add more expressions after a comma.
StockSql stockOnDate(const StockFilter &filter);

// stockOnDate followed by the counted lots in the order a posting draws
// them: by product, earliest use-by date first (a lot without one before the
// dated lots of its product), then lot date, then lot. Columns: id, ostatok,
// id_product, koef (grams in one unit of the lot's unit; null without a unit row).
StockSql lotsInDrawingOrder(const StockFilter &filter);

// How the per-product layer treats the grams of a product.
enum class GramRounding {
    None,        // the plain sum
    WholeGrams,  // rounded to whole grams before the division by the product's unit
};

// stockOnDate followed by the per-product layer:
//   ostGramm (id, ost): grams of a product per lot unit (balance x koef of the lot's unit;
//                       a lot whose unit row is missing drops out, a used-up lot adds 0);
//   ostEd (pid, ostEd): grams of the product;
//   rr (id_product, os): the product's stock in its own unit (no row without a unit row;
//                        os is NULL when its unit has no factor).
StockSql productStockOnDate(const StockFilter &filter, GramRounding rounding);

// The same expressions over a scope, for the readers that name lots by
// storage and lot: a storage of 0 takes the lots of every storage that
// exists in `STORAGES`; a lot above 0 takes that lot alone; the excluded
// lines are the ones being edited (0 excludes nothing).
struct StockScope {
    int storageId = 0;
    int lotId = 0;
    int excludedExpenseLineId = 0;
    int excludedWriteOffLineId = 0;
};
QString stockBalanceCte(const StockScope &scope);
QVariantList stockBalanceParams(const StockScope &scope, const QDate &date);
// One storage, always bound (a storage of 0 finds no lot).
QString stockBalanceCte();
QVariantList stockBalanceParams(int storageId, const QDate &date);

// Balances of the counted lots by lot id.
QHash<int, double> lotBalances(dao::Database &db, const StockFilter &filter);
// The balances of the counted lots on two days, read at once: every lot that
// counts on the filter's day with its balance then and, when it counts on the
// earlier day as well, its balance on that day; each as lotBalances gives it
// on its day. Each kind of line is read once for both days.
struct TwoDayBalance {
    double earlier = 0;
    double later = 0;
    bool countsEarlier = false;
};
QHash<int, TwoDayBalance> lotBalancesOnTwoDays(dao::Database &db, const StockFilter &filter, const QDate &earlier);
// Stock of products in their own unit by product id (products without a
// counted lot are absent; read them as 0). A filter that names its products
// reads only the lots withoutSpentLots leaves.
QHash<int, double> productStock(dao::Database &db, const StockFilter &filter, GramRounding rounding);

// A lot is spent on a day when it has no approved line dated after the day
// and its balance after all its approved lines is used up: it gives nothing
// to a posting and adds nothing to a stock. For a filter that names its
// products (productId or productIds), the filter narrowed to the lots that
// are not spent on its day, with the lots
// of the excluded expense document and lines and, when keepLastLots, the
// last lot of each product in drawing order that has a unit factor (a
// posting puts what no lot covers on it). The lots spent are known from a
// summary of the connection's lots, made once and kept as the lines change
// (costing/lotsummary.h); where it cannot be made, and for a filter of
// every product, the filter comes back as it is. Readers that
// list lots or show their balances do not narrow.
StockFilter withoutSpentLots(dao::Database &db, const StockFilter &filter, bool keepLastLots = false);
// For a reader that shows the balance of every lot (the stock list): the
// filter set to take the balance of each lot spent on its day from that
// summary, which holds the balance its lines leave it, so the years of lots
// used up are not read line by line; a balance stays the same to 8 places
// (the summary sums a lot's lines document by document, not line by line). The
// summary is made or brought up to date first: the statement is to be run
// next. Where it cannot be made, or where the filter leaves lines out, the
// filter comes back as it is.
StockFilter withSpentBalances(dao::Database &db, const StockFilter &filter);
// Makes that summary as the program takes a database over, so that the
// first stock read after the start does not wait on reading every lot's
// lines. A read that fails here is left to the first reader, which reports
// it. True when the summary is there to read.
bool prepareSpentLots(dao::Database &db);

// Lot balances carried forward through a run of days, for a re-posting that
// walks its days in date order. It reads every lot, every approved expense
// document with its lines and every approved write-off line once; moving to a
// later day then adds only what is dated after the former day (lots start to
// count, lines start to weigh). The balances are the ones stockOnDate gives
// (no expense document left out). A day before the current one is worked out
// afresh from what was read. The owner reports every expense document it
// rewrites (setExpenseLines), so the run needs no second read.
class StockLedger {
public:
    explicit StockLedger(dao::Database &db);

    struct Lot {
        int lotId = 0;
        int productId = 0;
        double balance = 0.0;  // in the lot's own unit, as `ostatok`
        QVariant koef;         // grams in one unit of the lot's unit (null: no unit row)
    };
    // The lots that count on the day, of one storage (0 every storage), of
    // the products given, ordered by product, use-by date (none first), lot
    // date and lot, used-up ones left out but for each product's last lot
    // with a unit factor (where a posting puts what no lot covers). Lots
    // whose product card is gone are left out. An invalid day counts no lot.
    std::vector<Lot> lots(const QDate &date, int storageId, const QList<int> &productIds);
    // The expense document now holds these lines (lot, quantity): its date
    // and status are read back from the database.
    void setExpenseLines(int documentId, const std::vector<std::pair<int, double>> &lines);

private:
    struct LotRow {
        int id = 0;
        int product = 0;
        QVariant storage;
        QVariant koef;
        QVariant rule;   // its product's rounding rule
        QByteArray day;  // the day the lot counts from
        double quantity = 0.0;
        bool noQuantity = false;
        double expense = 0.0;   // approved lines up to the current day
        double writeOff = 0.0;
        bool weighed = false;   // koef holds a positive number of grams
        // Whether it is used up, worked out for these sums (nothing worked
        // out yet while checked is false).
        bool checked = false;
        double checkedExpense = 0.0;
        double checkedWriteOff = 0.0;
        bool spent = false;
    };
    struct Document {
        QByteArray day;  // empty: never weighs
        std::vector<std::pair<int, double>> lines;
    };
    void moveTo(const QByteArray &day);
    void weigh(const std::vector<std::pair<int, double>> &lines, double sign);

    dao::Database &m_db;
    std::vector<LotRow> m_lots;                 // in drawing order
    QHash<int, size_t> m_lotAt;                 // lot id -> m_lots index
    QHash<int, std::vector<size_t>> m_byProduct;
    QHash<int, Document> m_documents;           // approved expense documents
    std::multimap<QByteArray, int> m_documentDays;
    std::vector<std::pair<QByteArray, std::pair<int, double>>> m_writeOffs;  // by day
    QByteArray m_day;  // the day the sums stand on (empty: none yet)
    size_t m_writeOffsTaken = 0;
};

// The use-by moment of a lot of the product made or received at `from`, by
// the product's shelf life (`time_storage` in the unit `time_period`: 1 hours,
// 2 days, 3 weeks, 4 months, 5 years; months and years keep the day of the
// month, clamped to the month's last day). A fractional shelf life counts as
// the nearest whole number of units. A missing product, an empty shelf life
// or another unit give `from` unchanged.
QDateTime ExpiryDate(dao::Database &db, int productId, const QDateTime &from);
QDate ExpiryDate(dao::Database &db, int productId, const QDate &from);

}  // namespace costing
