#pragma once
// Import of reference-book rows and stock lots from a spreadsheet: the
// column layout of each list kind, the reading of a sheet into rows of
// texts under a header row found by its captions, and the check and the
// import of those rows. Free of widgets; the dialog frmImport shows it.

#include "import/importreport.h"
#include "platform/workbook/sheetgrid.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace dao { class Database; }

namespace import {

struct ImportColumn {
    QString caption;        // sought in the sheet's header row, exactly
    int alignment = 0;      // 0 left, 1 right, 2 centre
    double widthDivisor = 0;  // list width / divisor
    QString fieldName;
    QString lookupTable;    // a reference column: the table and name field that give the id
    QString lookupField;
    int requiredRule = 0;   // 0 optional, 1 required, 2 required and unique
    int decimals = -1;      // stock lots: the cell is read as a number with these decimals
    bool aboveZero = false;  // a number column that takes only numbers above 0 (others take 0 and more)
    int fieldType = 0;      // dao::FieldType of the target field; 0 when it is missing
    int fieldSize = 0;
};

// Whether a list kind imports from a spreadsheet.
bool hasImportLayout(int kind);
// The kind's columns with the target fields' types and sizes (the price
// caption of the stock lots names the main currency).
QList<ImportColumn> importColumns(dao::Database &db, int kind);

// A cell of a sheet as the import reads it: numbers with a decimal comma and
// without grouping, dates as dd.MM.yyyy.
QString cellText(const QVariant &value);
// A number (blanks ignored, comma or point) rounded half to even to the
// decimals and written with a decimal comma; "0" for an empty text. A text
// that is no number, or not a finite one, is kept as it is (trimmed), for
// the import to refuse its row.
QString normalizedNumber(const QString &text, int decimals);

// One row of the list: a cell text per column of the layout, and the number
// of the sheet row it was read from, by which a refusal names it.
struct ImportRow {
    QStringList cells;
    int sheetRow = 0;
    bool operator==(const ImportRow &) const = default;
};

struct SheetRows {
    QList<ImportRow> rows;  // one per sheet row under the header
    QString error;          // why nothing was read (the dialog shows it and closes)
};
// Reads the rows of the workbook's sheet for the kind: the stock lots only
// from the sheet "По приходам", the other kinds from the active sheet.
SheetRows readSheetRows(const wb::GridBook &book, int kind, const QList<ImportColumn> &columns);

// Called after every row of a pass with the rows done and the rows in all;
// answers nothing (the pass always runs to its end).
using ImportProgress = std::function<void(int done, int total)>;

// The check: drops the rows that would not be stored (a required cell
// empty, a name not found, a value the field cannot hold, a unique value
// already stored or repeated further up the list) and answers how many are
// left; `report` gets the dropped rows and why.
int checkImportRows(dao::Database &db, int kind, const QList<ImportColumn> &columns, QList<ImportRow> &rows,
                    ImportReport *report = nullptr, const ImportProgress &progress = {});

// The import: stores the valid rows (only the selected ones when two or
// more are selected) in one transaction and answers how many were stored.
// Stock lots stand on their own (status on) in the given storage. A value
// the field cannot hold (a text that is no number or no date, a number that
// is not finite or past the field) or one below what its column takes (a
// negative quantity, price or nutrient, a unit factor of 0 or less) refuses
// its row; `report` gets the refused rows and why. Throws dao::Error after
// rolling back.
int importRows(dao::Database &db, int kind, const QList<ImportColumn> &columns, const QList<ImportRow> &rows,
               const QSet<int> &selected, int storageId, ImportReport *report = nullptr,
               const ImportProgress &progress = {});

// The sort of the list by a column: the same column again reverses the
// order, another column keeps the direction.
class ImportSort {
public:
    // Sorts the rows by the cell of `column` (text order); answers false for
    // a column out of range.
    bool sortBy(QList<ImportRow> &rows, int column);
    bool descending() const { return m_descending; }

private:
    int m_last = -1;
    bool m_descending = false;
};

}  // namespace import
