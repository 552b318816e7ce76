#pragma once
// The printed forms of a menu-requirement: the print frame they share (the
// status texts, the template lookup, the consumer check, the workbook made
// from the template, saving under the first free name of the form's prefix
// and the result messages), the signature block every form ends with, and
// the standard form.

#include "core/options.h"
#include "platform/workbook/printframe.h"
#include "requirement/requirementwindow.h"
#include "core/codes.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

namespace dao { class Database; }
namespace wb { class Sheet; class Workbook; }

namespace requirement {

// What a print of the window's menu-requirement works from.
struct PrintJob {
    int dayMenuId = 0;
    int workId = 0;          // the window's working copy
    int requirementId = 0;   // the saved menu-requirement whose lines are printed
    int grouping = core::grouping::ByMeals;  // ByCategories: dishes grouped by dish categories
    bool gross = false;      // gross quantities (else net)
    bool quiet = false;      // no result message
    int storageId = 0;       // the window's warehouse, 0 every warehouse
    // Form No. 299 prices its products by the day menu's price mode
    // (`day_menu`.`filtr`; the print frame reads it and turns 2 into 1).
    int priceMode = 0;
};

// Template names and file-name prefixes of the forms.
QString templateNameOf(PrintForm form);
QString filePrefixOf(PrintForm form);

// Prints the menu-requirement in the form given into a workbook saved in the
// documents folder of the program folder (and opened, unless the opener
// says otherwise). Reports through the prompt service and the status bar.
wb::SaveResult printRequirement(dao::Database &db, PrintForm form, const PrintJob &job,
                                const core::ProgramOptions &options, const wb::DesktopOpener &opener = {});

// A person's name as the signatures show it: the surname, a blank and the
// initials of the first name and the patronymic ("Иванов И.И."); nothing but
// "Иванов " without a first name; empty without a surname.
QString signatureName(const QVariant &surname, const QVariant &firstName, const QVariant &patronymic);

// The signature block of every printed menu-requirement, names from the
// kitchen's INF row: rows row..row+9, columns 2..26 of the sheet, three
// people on the left half and two on the right; or, stacked, the five one
// under another in columns first..last (at least nine), a row each and
// its hints' row, rows row..row+9.
struct SignatureColumns {
    bool stacked = false;
    int first = 2;
    int last = 26;
};
void writeSignatureBlock(dao::Database &db, wb::Sheet &sheet, int row, const SignatureColumns &columns = {});
inline constexpr int kSignatureBlockRows = 10;
// A form printed across pages keeps its signature block whole on the page
// of the table's last rows: where the block at `row` would run past the
// columns of one page, or into the columns every page repeats, it is drawn
// stacked within the columns of the first page after the repeated ones;
// the rows from `keepFrom` (the table's last rows) on begin a page where the
// block would otherwise go on to a page of its own.
// onLastPage: a form printed across then down pages has the block in the
// columns of its last page across, under the table's last rows, where they
// hold it (else as above).
void keepSignatureWithTable(dao::Database &db, wb::Sheet &sheet, int row, int keepFrom, bool onLastPage = false);
// A form printed across pages keeps what is merged down its rows
// firstRow..lastRow whole where its pages end: an area of a few rows (a
// product's two rows) begins the next page; a long run (a meal or a
// consumer type turned up its dishes) is parted there, each page's part
// naming it, and no part is left too short for its name. The pages then
// begin at breaks set by hand.
void keepRowsWholeOnPages(wb::Sheet &sheet, int firstRow, int lastRow);
// A form fitted to one page wide that would print below 8 pt prints across
// pages at its body's size (wb::keepReadable), columns 1..repeatedLast on
// every page. The headings of rows firstRow..lastRow merged over columns
// after the repeated ones, up to column lastColumn (a meal over its
// dishes), are laid out of the way of the page edges and merged again by
// page, each page's part naming its heading. True when the form prints
// across pages.
bool printAcrossWhereTooSmall(wb::Sheet &sheet, int repeatedLast, int firstRow, int lastRow,
                              int lastColumn = wb::kMaxColumns);
// A cell of a form's heading (its value or formula, its format and the
// merged area it heads) moved to the range given, aligned so; nothing when
// the cell is empty.
void moveHeadingCell(wb::Sheet &sheet, int row, int column, const wb::Range &to, wb::HAlign align);

// The general print font size, the setting "User"/"Schrif" (8 when missing or unreadable).
double printFontSize(const char *key = "Schrif", double fallback = 8);

// The content of the standard form on the sheet "Лист1" of a workbook made
// from its template ("Меню-требованиеПродукты"). Throws dao::Error when the
// database cannot be read.
void fillStandardRequirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                             const core::ProgramOptions &options);

// The content of the cook's form on a workbook made from its template
// ("Меню-требование"): the table is built on "Лист1" and copied onto
// "Лист2", which stays as the only, printed sheet.
void fillCookRequirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                         const core::ProgramOptions &options);

// The content of form No. 299 on the sheet "Лист1" of a workbook made from
// its template ("Меню-требование№299"), the heading included.
void fillForm299Requirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                            const core::ProgramOptions &options);

// The content of form OKUD 0504202 on the sheet "Лист1" of a workbook made
// from its template ("Меню-требование (ОКУД 0504202)"), the heading included.
void fillOkud0504202Requirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                                const core::ProgramOptions &options);

}  // namespace requirement
