#pragma once
// Printing a reference book or a document journal of the list window to a
// workbook: the per-kind titles and column counts, the template and result
// names, the sheet name, the headings, the rows of the list (all or the
// selected ones, the chosen columns, merges, borders, widths, the journals'
// totals), the products book and the seasonal losses. Free of widgets: the
// list window's state comes in a ListPrintSource, the user's answers through
// the prompt service and the column choice through its hook.

#include "core/commands.h"
#include "core/lookuplists.h"
#include "platform/workbook/printframe.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <functional>
#include <optional>

namespace dao { class Database; }
namespace lists { class ListController; }

namespace reports {

// --- per-kind tables ------------------------------------------------------

// Kinds 11, 22, 24, 25 and 28.
bool isJournalKind(int kind);
// The book's title in template and file names; empty for kinds without a print of their own.
QString PrintTitles(int kind);
// The number of list columns the list print copies.
int PrintColumnCounts(int kind);
// 1 when the sheet's first column holds a running row number.
int PrintRowNumbers(int kind);

// "Справочник <title> (шаблон)", "Журнал документов <title> (шаблон)" for the journals.
QString templateBaseName(int kind);
// The template name of the products book, by the group mode.
QString productTemplateName(bool allGroups);
// The seasonal-losses templates.
QString seasonalTemplateName(bool allProducts);
// Path of a template in the program folder's "Шаблоны".
QString templatePath(const QString &programFolder, const QString &templateName);

// "журнала документов " or "справочника ".
QString printedWord(int kind);
// The sheet name of a kind's print: "Содержание витаминов" for kind 14,
// else the window caption without ":", "/", "\", "?", "*", cut to 31 characters.
QString printSheetName(int kind);
// The result name without folder and extension: "Справочник Склады",
// "Справочник Продукты все", "Справочник Продукты по группе <group without ':'>".
QString resultBaseName(int kind, bool allGroups = true, const QString &groupText = {});

// A list text as a cell takes it: a number when the text reads as one
// (decimal comma or point), except a code of digits that begins with "0"
// followed by a digit ("007"), which stays text like every other text.
// asText: every value as text. Line breaks become blanks.
QVariant printedCellValue(const QString &text, bool asText = false);

// --- the list window's state ----------------------------------------------

struct PrintedList {
    QList<QStringList> rows;  // the texts of the data columns, in column order (sub-item 1 first), then the id
    QList<bool> selected;     // by row
    int current = -1;         // the selected (current) row; -1 none
};

struct ListPrintSource {
    int kind = 0;
    // The captions of the master list's data columns (without the id column).
    QStringList masterCaptions;
    PrintedList master;
    PrintedList detail;
    QList<core::ComboItem> filterEntries;
    int filterIndex = -1;
    QDate periodStart;
    QDate periodEnd;

    const PrintedList &printedList() const;  // the detail list for kinds 14 and 15
    QString filterText() const;              // the chosen entry's text; empty for none
    std::optional<int> filterData() const;   // its item data
};

ListPrintSource listPrintSource(const lists::ListController &list);

// The rows that are printed: the selected ones when two or more are
// selected, else every row of the list.
QList<int> rowsToPrint(const PrintedList &list);

// --- the print --------------------------------------------------------------

struct PrintEnvironment {
    QString programFolder;                                   // holds "Шаблоны" and "Документы"
    std::function<void(const QString &)> status;              // the main window's status text
    wb::DesktopOpener opener;                                 // empty: the program folder's desktop switch
    // Runs the prints other modules provide (technological cards, norms ...).
    std::function<void(core::CommandId, const QVariantList &)> runCommand;
};

// What a print left; the workbook as it was saved (or would have been).
struct PrintOutcome {
    bool printed = false;        // a workbook was filled
    wb::SaveResult saved;
    std::optional<wb::Workbook> book;
};

// The list print into a sheet whose headings are written (rows 1 and 2):
// rows from row 4, the column mask "User"/"Spr<kind>", the title, borders,
// widths and the journals' totals. noTemplate: the sheet is a blank one.
// Returns the number of printed rows.
int fillListSheet(wb::Sheet &sheet, const ListPrintSource &source, dao::Database *db, bool noTemplate);
// The headings of a kind (group, consumer type, product, journal period).
void writeHeadings(wb::Sheet &sheet, const ListPrintSource &source, bool allGroups);
// The products book of all groups or of one group (columns as printed,
// before the two columns the print removes).
int fillProductSheet(wb::Sheet &sheet, dao::Database &db, bool allGroups, std::optional<int> groupId,
                     const std::function<void(const QString &)> &status = {});
// The products book's page, once its columns are final: a template that
// repeats the name columns prints across pages, then down, at the largest
// scale that keeps the body at 8 pt and takes the fewest pages wide.
void printProductsAcross(wb::Sheet &sheet, bool allGroups);
// The seasonal losses of every product or of one, from row 5; returns the
// number of lines written (headings included).
int fillSeasonalSheet(wb::Sheet &sheet, dao::Database &db, std::optional<int> productId, const QString &productText);

// The print command of the list window for its kind.
PrintOutcome printReferenceBook(const ListPrintSource &source, dao::Database &db, const PrintEnvironment &env);
// The seasonal-losses print (kind 57).
PrintOutcome PrintSeasonalLosses(const ListPrintSource &source, dao::Database &db, const PrintEnvironment &env);

// Registers the print command of the list window and the default templates.
void registerReports();

}  // namespace reports
