#pragma once
// How the state forms of a menu-requirement (No. 299 and OKUD 0504202) put a
// saved line's quantity into their grid of dish columns. Every product takes
// two sheet rows, its id in column 1 of the upper one while the sheet is
// built. With the quantity of one portion shown ("ChOdin"), the upper cell
// holds the grams of a portion and the lower cell, bold, the quantity for all
// portions in the product's unit; without it the two cells are merged and
// hold the quantity for all portions, bold. Quantities are printed as the
// menu-requirement stores them; several lines of one product in one column
// add up.

#include "core/options.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <map>
#include <tuple>

namespace dao { class Database; }
namespace wb { class Sheet; }

namespace requirement::printedquantity {

// The quantities of one saved line (`MENUTR_POINT`).
struct Line {
    qint64 productId = 0;
    double portionGross = 0;  // `kol`
    double portionNet = 0;    // `kolN`
    double allGross = 0;      // `kolv`
    double allNet = 0;        // `kolNv`
};

// The saved lines of a menu-requirement by dish, consumer type and, when its
// dishes are grouped by meals, meal; each group in the order it was written.
// A group is handed out once: a dish shown in two columns (listed twice in
// the day menu) has its lines printed in the first only, so that a column
// total does not count them twice. Throws dao::Error when they cannot be read.
class SavedLines {
public:
    SavedLines(dao::Database &db, int requirementId, bool byMeal);
    QList<Line> take(int cardId, int typeId, int mealId);
    // The lines of a group, every time it is asked for (none when taken).
    QList<Line> lines(int cardId, int typeId, int mealId) const;

private:
    using Key = std::tuple<int, int, int>;  // dish, consumer type, meal (0 by dish categories)
    std::map<Key, QList<Line>> m_lines;
    bool m_byMeal;
};

enum class Style {
    Form299,      // the upper cell's bold is left as the sheet has it
    Okud0504202,  // the upper cell is made not bold and right-aligned first
};

struct Settings {
    bool portion = true;  // also the quantity of one portion ("User"/"ChOdin")
    double size = 8;      // "User"/"Schrif"
    double allSize = 0;   // "User"/"Schrif1"; 0 keeps the size "Schrif"

    static Settings read(const core::ProgramOptions &options);
};

// The upper rows of the products in rows first..last, found by the product id
// in column 1 (the first row of an id counts).
class ProductRows {
public:
    ProductRows(const wb::Sheet &sheet, int first, int last);
    int rowOf(qint64 productId) const { return m_rows.value(productId, 0); }  // 0: no row

private:
    QHash<qint64, int> m_rows;
};

// Prints the line into the dish column at the product's upper row; a product
// without a row prints nothing. Returns whether anything was written.
bool printLine(wb::Sheet &sheet, const ProductRows &rows, int column, const Line &line, bool gross, Style style,
               const Settings &settings);

// The formula that adds the cells of the row in the columns given, in column
// order: "=R20C9 +R20C11 ". Empty without a column.
QString sumFormula(int row, QList<int> columns);

}  // namespace requirement::printedquantity
