#pragma once
// The frame of the prints whose forms this program designs itself (cards,
// statements, journals): the form's template from "Шаблоны" (our own default
// when the file is missing, or unreadable and the user says to print so),
// the sheet filled by the print, the workbook saved under the first free name
// in "Документы", opened with the desktop's program, and the result told to
// the user.

#include "platform/workbook/printframe.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace reports {

// Where a designed print goes: the program folder ("Шаблоны", "Документы")
// and the opener of the saved file. Empty: the program's own.
struct PrintTarget {
    QString programFolder;
    wb::DesktopOpener opener;
};
// The target the commands use; tests point it at their own folder.
PrintTarget &printTarget();

// The workbook of a form: its template file in "Шаблоны" when it can be read,
// else the registered default, else a blank book. A template file there that
// cannot be read is said, and the default taken only when the user says so
// (wb::readPrintTemplate); nothing when the user stops the print.
std::optional<wb::Workbook> openFormTemplate(const QString &templateName, const QString &programFolder);

// Opens the template, fills it and saves it under the base name; reports
// "Печатная форма ... выполнена и сохранена в файле "..."." (or that it was not
// saved). A fill that answers false has said why already: nothing is saved.
wb::SaveResult runDesignedPrint(const QString &templateName, const QString &baseName,
                                const std::function<bool(wb::Workbook &)> &fill, const PrintTarget &target = printTarget());

// Shared cell helpers of the forms.
// A number rounded half to even to `digits` decimals with a format showing them.
void putNumber(wb::Sheet &sheet, int row, int column, double value, int digits);
// An amount of money: rounded half to even to `digits` decimals (the
// rounding setting), shown in roubles and kopecks.
void putMoney(wb::Sheet &sheet, int row, int column, double value, int digits);
inline const QString kMoneyFormat = QStringLiteral("0.00");
// A bold, centred, wrapped, framed table header on a range.
void putHeader(wb::Sheet &sheet, const wb::Range &range, const QString &text);
// The same header reading upwards, for the narrow number columns of a wide
// table (nutrients, vitamins); its row is made at least `rowHeight` tall.
void putTurnedHeader(wb::Sheet &sheet, const wb::Range &range, const QString &text, double rowHeight);

// A default template of one sheet: the bold title in A1, the column widths,
// the page fitted to its width with row 4 (the table's header) repeated.
wb::Workbook titledTemplate(const QString &sheetName, const QString &title, const QList<double> &widths,
                            bool landscape);

// Registers every designed print under its command id.
void registerDesignedPrints();

}  // namespace reports
