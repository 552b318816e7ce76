/*
 * Carries a designed print from its template to the saved file. runDesignedPrint opens the
 * workbook, lets the caller's function fill it, fits the sheets, then saves, opens and reports.
 * Each early end, whether the user stops, the data cannot be read or the fill refuses, returns an
 * empty result before anything is saved. The cell helpers below keep numbers and headers alike
 * across the forms.
 */
#include "reports/designedprint.h"

#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace reports {

// One shared object, returned by reference so that it can be changed in place. The default
// arguments of the prints call this anew each time, so a change holds for the prints that follow.
PrintTarget &printTarget()
{
    static PrintTarget target;
    return target;
}

std::optional<wb::Workbook> openFormTemplate(const QString &templateName, const QString &programFolder)
{
    const QString folder = programFolder.isEmpty() ? programfolder::path() : programFolder;
    const QString path = QDir(folder).filePath(QStringLiteral("Шаблоны/") + wb::templateFileName(templateName));
    if (QFileInfo::exists(path)) {
        wb::PrintTemplate read =
            wb::readPrintTemplate(path, QStringLiteral("Выполнить печать без шаблона, по форме программы?"));
        // An empty optional means only that the user stopped. A file that gave no book, or a book
        // without sheets, falls through to the registered default.
        if (read.stopped)
            return std::nullopt;
        if (read.book && read.book->sheetCount() > 0)
            return std::move(read.book);
    }
    if (std::optional<wb::Workbook> book = wb::defaultTemplate(templateName))
        return book;
    return wb::Workbook::blank();
}

wb::SaveResult runDesignedPrint(const QString &templateName, const QString &baseName,
                                const std::function<bool(wb::Workbook &)> &fill, const PrintTarget &target)
{
    // Settled once here, so the template is read from and the document saved under the same
    // program folder.
    const QString folder = target.programFolder.isEmpty() ? programfolder::path() : target.programFolder;
    std::optional<wb::Workbook> opened = openFormTemplate(templateName, folder);
    if (!opened)
        return {};
    wb::Workbook &book = *opened;
    bool filled = false;
    try {
        // The fill queries the database as it writes, so a read error can leave the book half
        // filled. That book is dropped with the return and never reaches the disk.
        filled = fill(book);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Печатная форма не создана: ошибка чтения данных.\n") + e.message());
        return {};
    }
    if (!filled)
        return {};
    // Done after the fill, since the row heights and the readable width depend on the text and
    // columns it has written.
    book.setActiveSheet(0);
    for (int i = 0; i < book.sheetCount(); ++i) {
        wb::fitUnsetRowHeights(book.sheet(i));
        // a table too wide to read at one page wide turns, or prints across pages
        wb::keepReadable(book.sheet(i));
    }
    wb::SaveResult result = wb::saveAndOpen(book, wb::documentsFolder(folder), baseName, target.opener);
    wb::reportPrint(result);
    return result;
}

void putNumber(wb::Sheet &sheet, int row, int column, double value, int digits)
{
    // The stored value is rounded too, not just its display, so formulas and copies see the
    // printed number. Digits of 3 give the format "0.000", digits of 0 give "0".
    sheet.setNumber(row, column, dao::roundHalfEven(value, digits));
    sheet.setNumberFormat(wb::Range(row, column),
                          digits > 0 ? QStringLiteral("0.") + QString(digits, QLatin1Char('0')) : QStringLiteral("0"));
}

// The digits govern only the rounding; the format keeps two decimals. An amount of 12.5 at 0
// digits is stored as 12 and shown as 12.00.
void putMoney(wb::Sheet &sheet, int row, int column, double value, int digits)
{
    sheet.setNumber(row, column, dao::roundHalfEven(value, digits));
    sheet.setNumberFormat(wb::Range(row, column), kMoneyFormat);
}

wb::Workbook titledTemplate(const QString &sheetName, const QString &title, const QList<double> &widths,
                            bool landscape)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(sheetName);
    sh.setText(1, 1, title);
    sh.setBold(wb::Range(1, 1), true);
    sh.setFontSize(wb::Range(1, 1), 14);
    // The widths go to the columns from the first on; columns beyond the list keep the width of a
    // blank book.
    for (int i = 0; i < widths.size(); ++i)
        sh.setColumnWidth(i + 1, widths[i]);
    wb::setFormPage(sh, landscape ? wb::PageSetup::Orientation::Landscape : wb::PageSetup::Orientation::Portrait, 4, 4);
    return book;
}

void putHeader(wb::Sheet &sheet, const wb::Range &range, const QString &text)
{
    if (!range.isSingleCell())
        sheet.merge(range);
    // The text goes into the top left cell, the one a merged range shows.
    sheet.setText(range.top, range.left, text);
    sheet.setBold(range, true);
    sheet.setWrapText(range, true);
    sheet.setHorizontalAlignment(range, wb::HAlign::Center);
    sheet.setVerticalAlignment(range, wb::VAlign::Center);
    wb::DrawExcelBorders(sheet, range);
}

void putTurnedHeader(wb::Sheet &sheet, const wb::Range &range, const QString &text, double rowHeight)
{
    putHeader(sheet, range, text);
    sheet.setOrientation(range, 90);
    // The row only grows: captions put side by side in one row keep the greatest height asked for,
    // or a greater one set before.
    if (sheet.rowHeight(range.top) < rowHeight)
        sheet.setRowHeight(range.top, rowHeight);
}

}  // namespace reports
