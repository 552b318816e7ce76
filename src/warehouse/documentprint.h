#pragma once
// Printing a receipt, an expense, a write-off or an order to a workbook made
// from the kind's template ("Документ Приход" ...), with the document's
// header, one row per printed line (equal neighbouring lines of the list
// grouped), totals and the amount in words; saved under the first free name
// in the documents folder and opened with the desktop's program.

#include "platform/workbook/printframe.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QString>

#include <functional>

namespace warehouse {

class DocumentController;

// The first table row of a kind's template (the last row of its table header).
int tableStartRow(int kind);
// The template name of a kind ("Документ Приход"); empty for other kinds.
QString documentTemplateName(int kind);
// Height in points of a printed row for a product name of this length.
double printedRowHeight(int nameLength);
// The file name (without ".xlsx") the printed document is saved under.
QString printedFileBaseName(int kind, const QString &number, const QDate &date);

// Fills a workbook (a template, or an empty book) with the document; throws
// dao::Error when what it prints cannot be read.
void fillDocumentWorkbook(DocumentController &document, wb::Workbook &book);

// The day-menu print once its pre-check passed: set by the module that builds it.
using DayMenuPrinter = std::function<void(int dayMenuId, bool withCosts)>;
void setDayMenuPrinter(DayMenuPrinter printer);
// The pre-check "Сначала заполните меню на день!", then the day-menu print.
void PrintDayMenu(DocumentController &document, bool withCosts);

// The print command of the document window. Asks and reports through the
// prompt service; the status text is left in statusText. programFolder holds
// "Шаблоны" and "Документы".
wb::SaveResult printDocument(DocumentController &document, const QString &programFolder, QString *statusText = nullptr,
                             const wb::DesktopOpener &opener = {});

}  // namespace warehouse
