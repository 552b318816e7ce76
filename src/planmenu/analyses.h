#pragma once
// The analyses of a plan-menu, free of widgets: the analysis period, the
// planned grams of every product (nested cards through the costing engine),
// the plan-menu against the food norms with its result and detail lists,
// the share of a nutrient in each meal, the dishes served again too soon and
// the products by dishes. Each function takes the database and the
// plan-menu; what an analysis computes lives in the objects it returns, so
// two analysis windows never share or overwrite each other's working data.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <optional>
#include <vector>

namespace dao { class Database; }
namespace costing { class CardExpander; }

namespace planmenu {

// --- The rows of the analysis lists ----------------------------------------------------------

struct AnalysisCell {
    QString text;
    bool bold = false;
    bool red = false;
    bool title = false;  // the colour of an active window's title bar (consumer-type headers)
    std::optional<double> number;  // the value the text shows, where the list wrote a number
};

// One row of an analysis list: its visible cells in column order and the
// hidden id the window needs (a product, a dish, a day).
struct AnalysisRow {
    QVector<AnalysisCell> cells;
    QVariant id;

    QString text(int column) const { return column < cells.size() ? cells.at(column).text : QString(); }
};

// Numbers as the lists show them: shortest form, decimal comma (12,5; 0).
QString analysisNumber(double value);
// A shown number read back (decimal comma or point); 0 for no number.
double shownNumber(const QString &text);
// Line breaks of a value as blanks.
QString oneLine(const QString &text);

// --- Analysis period ------------------------------------------------------------------------

struct AnalysisPeriod {
    bool found = false;    // the plan-menu has a row
    bool allDays = false;
    int startDay = 0;      // days.id of the first analysed day
    int dayCount = 0;
};
AnalysisPeriod readAnalysisPeriod(dao::Database &db, int typeMenuId);
// Stores the period; with allDays only allDays is written (the start day and
// the number of days keep what they hold).
void saveAnalysisPeriod(dao::Database &db, int typeMenuId, const AnalysisPeriod &period);

// The analysed days in key order: at most dayCount days of the plan-menu from
// the start day on (never wrapping to the first day). Empty when every day is
// analysed, also when the stored period names no day.
QList<int> analysedDays(dao::Database &db, int typeMenuId);
// The condition that lists the analysed days ("(id_day =12 or id_day =13)"
// for form 0, "id=" for form 1, "d.id=" for any other); empty for all days.
QString AnalysedDaysFilter(dao::Database &db, int typeMenuId, int form);
// The number of days the analysed totals are spread over: the days the
// period really lists, or every planned day.
int analysisDayDivisor(dao::Database &db, int typeMenuId, const QList<int> &days);
// The line that names the analysed period; none when the plan-menu has no row.
std::optional<QString> analysisPeriodCaption(dao::Database &db, int typeMenuId);

struct DayItem {
    int id = 0;  // days.id; -1 for the closing "all days" item
    QString name;
};
// The analysed days with the closing item "Все дни ПМ" (every day analysed)
// or "Все дни по настройкам".
QList<DayItem> analysedDayItems(dao::Database &db, int typeMenuId);

// The state of the period dialog: the start day bounds the number of days.
class PeriodForm {
public:
    bool load(dao::Database &db, int typeMenuId);  // false: the plan-menu has no row
    const QList<DayItem> &days() const { return m_days; }
    bool allDays = false;
    int dayIndex() const { return m_dayIndex; }
    int count() const { return m_count; }
    int maxCount() const { return m_maxCount; }
    void chooseDay(int index);  // -1: none
    void up();
    void down();
    AnalysisPeriod result() const;

private:
    QList<DayItem> m_days;
    int m_dayIndex = -1;
    int m_count = 1;
    int m_maxCount = 1;
    AnalysisPeriod m_stored;
};

// --- Planned product quantities -------------------------------------------------------------

// Grams of one product line of one planned dish portion for a consumer type.
struct PlannedProduct {
    int tid = 0;        // consumer type
    int pid = 0;        // product
    QString pname;
    double plano = 0.0; // grams of a portion, rounded to the product's digits
    QString dname;
    QString shname;
    int id_eating = 0;
    QString tname;
    int did = 0;        // planned day
};

// The product lines of the dishes planned on the plan-menu's days (the given
// ones, or all when `days` is empty) for one consumer type on allowance with
// an output of the dish; nested cards expanded by the costing engine, each
// line's grams rounded once to rule_okr - 1 digits (3 without a rule).
std::vector<PlannedProduct> ПродПлан(costing::CardExpander &expander, dao::Database &db, int typeMenuId, int typeId,
                                     const QList<int> &days);
// The same grams summed over every planned day per meal and product.
std::vector<PlannedProduct> ПродПланАнализ(costing::CardExpander &expander, dao::Database &db, int typeMenuId,
                                           int typeId);

// --- Plan-menu against the norms ------------------------------------------------------------

struct NormsRow {
    int productId = 0;
    int typeId = 0;
    QString tt;          // consumer type short name
    QVariant pp;         // product name; null when the product does not exist
    double plan = 0.0;   // planned grams a day
    double norm = 0.0;   // a norm row without a norm is no row here
    double otkl = 0.0;       // plan to norm, %
    double otklRazn = 0.0;   // plan minus norm
    QString gname;
};

// The planned grams of a product on one day for one consumer type (the sum
// of its rounded lines).
struct PlannedSum {
    int did = 0;
    int tid = 0;
    int pid = 0;
    // Of a total: a norm row names the product for a consumer type that plans it.
    bool productNormed = false;
    double grams = 0.0;
};

struct NormsAnalysis {
    int typeMenuId = 0;
    QList<int> days;                   // the analysed days; empty: all
    int divisor = 0;
    std::vector<PlannedSum> planned;   // by day, consumer type and product, over the analysed days
    std::vector<PlannedSum> totals;    // by consumer type and product over the analysed days (did 0), as first planned
    QHash<int, QString> dayNames, typeNames, productNames;
    std::vector<NormsRow> rows;        // one row per norm of a consumer type on allowance
};
// Throws dao::Error when the database cannot be read.
NormsAnalysis BuildNormsAnalysis(dao::Database &db, int typeMenuId, costing::CardExpander *expander = nullptr);
// The result list: the planned products no norm names, then per consumer
// type and norm group the group's plan against its norm with its products.
std::vector<AnalysisRow> normsResultList(dao::Database &db, const NormsAnalysis &analysis);
// The detail list of one analysed day, or of every analysed day (dayId -1).
std::vector<AnalysisRow> normsDetailList(dao::Database &db, const NormsAnalysis &analysis, int dayId);
// Writes the group totals of a norms list: for a group row (plan empty, norm
// given) the sum of the plans shown below it, the percentage and the
// deviation; red outside 95 to 105 %.
void finishNormGroups(std::vector<AnalysisRow> &rows);

// --- Distribution of a nutrient over meals ----------------------------------------------------

enum class Nutrient { Calories = 0, Protein = 1, Fat = 2, Carbohydrates = 3 };
QStringList nutrientNames();  // "Калорийность", "Белки", "Жиры", "Углеводы"

struct DistributionLists {
    std::vector<AnalysisRow> period;  // the analysed days together
    std::vector<AnalysisRow> byDay;
};
DistributionLists BuildDistributionAnalysis(dao::Database &db, int typeMenuId, Nutrient nutrient);

// --- Dish repeats ---------------------------------------------------------------------------

// Every dish of the plan-menu once, by name, marked red when it comes back on
// a neighbour day of one of its days (or twice on one day).
std::vector<AnalysisRow> FillDishRepeatList(dao::Database &db, int typeMenuId);
// The days that serve the dish, marked where it repeats.
std::vector<AnalysisRow> ShowDishRepeatDays(dao::Database &db, int typeMenuId, int cardId);

// --- Products by dishes ---------------------------------------------------------------------

struct ProductUse {
    int pid = 0;
    QString pname;
    int did = 0;
    int cid = 0;     // the card whose line names the product
    int cidpr = 0;   // the planned card when cid is nested in it; 0 otherwise
};
// The products of the planned dishes: a product listed on a planned card once
// per day and card; the products of nested cards once per planned row and
// path, reached only through dishes that a consumer type on allowance has an
// output of.
std::vector<ProductUse> ПродуктыПлана(costing::CardExpander &expander, dao::Database &db, int typeMenuId);
// One row per product (name, id), by name.
std::vector<AnalysisRow> productList(const std::vector<ProductUse> &uses);
// The days and dishes of one product: day, planned dish, nested dish.
std::vector<AnalysisRow> productDetailList(dao::Database &db, const std::vector<ProductUse> &uses, int productId);

}  // namespace planmenu
