#pragma once
// Formulas of the workbook model. The print code writes them as the
// spreadsheet's local language does (Russian function names, ";" between
// arguments, the decimal comma, R1C1 references); the model stores them in
// A1 notation with English function names, as the file format keeps them,
// so that any spreadsheet program computes them.

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace wb::formula {

// Translates a local R1C1 formula written into cell (row, column) into A1
// with English names, without the leading "=". Relative references
// (R[-1]C[2]) are resolved against the cell; absolute ones (R4C5) become
// $E$4. Returns nothing, with the reason in *error, when the text cannot be
// translated (unknown function, a reference outside the sheet, unbalanced
// brackets, a stray character).
std::optional<QString> localR1C1ToA1(const QString &formula, int row, int column, QString *error = nullptr);

// Checks the syntax of an A1 formula (with or without "="); false with the reason otherwise.
bool checkA1(const QString &formula, QString *error = nullptr);

// English name of a local function name ("СУММ", "сумм" -> "SUM"); empty when unknown.
QString englishFunctionName(const QString &localName);

// One reference of an A1 formula, handed to a transformation. Rows and
// columns count from 1. A whole-row reference has wholeRows set (columns
// unused), a whole-column reference wholeColumns (rows unused).
struct Reference {
    QString sheet;          // empty: the formula's own sheet
    bool hasSheet = false;
    bool isRange = false;   // two corners
    bool wholeRows = false;
    bool wholeColumns = false;
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    bool absRow1 = false, absColumn1 = false, absRow2 = false, absColumn2 = false;
};

// Rewrites every reference of an A1 formula through change(). change()
// returns false to turn the reference into #REF!. Texts in quotes, function
// names and numbers are kept as they are.
QString transformReferences(const QString &a1Formula, const std::function<bool(Reference &)> &change);

// The references of a formula moved as a copy pasted (dRows, dColumns) away
// moves them: relative parts shift, absolute parts stay; a reference pushed
// off the sheet becomes #REF!.
QString offsetFormula(const QString &a1Formula, int dRows, int dColumns);

// Sheet name as a formula writes it (quoted when it needs to be).
QString quoteSheetName(const QString &name);

// The value of a cell as the evaluator sees it.
struct Value {
    enum Kind { Empty, Number, Text, Boolean, Error } kind = Empty;
    double number = 0;
    QString text;
    static Value fromNumber(double v) { Value r; r.kind = Number; r.number = v; return r; }
    static Value fromText(const QString &t) { Value r; r.kind = Text; r.text = t; return r; }
    static Value fromBool(bool b) { Value r; r.kind = Boolean; r.number = b ? 1 : 0; return r; }
    static Value error(const QString &code) { Value r; r.kind = Error; r.text = code; return r; }
};

// Computes an A1 formula with the common functions (SUM, MIN, MAX, AVERAGE,
// COUNT, PRODUCT, ROUND, ROUNDUP, ROUNDDOWN, ABS, INT, TRUNC, MOD, POWER,
// SQRT, IF, AND, OR, NOT). cell(sheet, row, column) gives the value of a
// referenced cell (sheet empty for the formula's own sheet). Nothing when
// the formula uses something the evaluator does not know.
std::optional<Value> evaluate(const QString &a1Formula,
                              const std::function<Value(const QString &sheet, int row, int column)> &cell);

} // namespace wb::formula
