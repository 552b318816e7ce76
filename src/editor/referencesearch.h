#pragma once
// Finding rows of a reference book or journal by the text of one of its
// columns. The search dialog (the row editor in its search kind) collects the
// text, the column (a row of NAMETABLE), the direction and two options;
// FindInReference walks the rows of the searched list from the current
// position, wraps once at the end, and, on request, moves through every
// section of a sectioned list. A cycle ends with "Поиск завершен." when the
// search is back where it started.
//
// The list and its section filter are reached through SearchableList, so the
// search knows no widget and tests drive it on a plain list.

#include <QtCore/QString>

#include <memory>

namespace dao { class Database; }

namespace editor {

// What the search needs of the searched window.
class SearchableList {
public:
    virtual ~SearchableList() = default;
    // Rows are numbered from 1; columns from 0.
    virtual int rowCount() const = 0;
    virtual QString text(int row, int column) const = 0;
    // The found-row mark: every cell of the row red and bold, or back to black.
    virtual bool isMarked(int row) const = 0;
    virtual void setMarked(int row, bool marked) = 0;
    virtual void clearSelection() = 0;
    // Selects the row, scrolls it into view and says so in the status bar,
    // as the user's own choice of the row would.
    virtual void selectRow(int row) = 0;
    // The section filter: its entry count and position (-1 none). Setting the
    // position reloads the rows with that section.
    virtual int sectionCount() const = 0;
    virtual int sectionPosition() const = 0;
    virtual void setSectionPosition(int position) = 0;
};

// A window other than the list window that the search can work on: it
// hands the search its row list and section filter. The window starts a new
// cycle itself when the user selects another row (searchRowSelected) or
// another section (searchSectionChosen).
class SearchableWindow {
public:
    virtual ~SearchableWindow() = default;
    virtual std::unique_ptr<SearchableList> searchableList() = 0;
};

// The state of the search between two "Найти далее".
struct SearchState {
    int table = -1;             // SearchTable: the kind of the searched window
    QString windowCaption;      // SearchWindowCaption
    QString text;               // SearchText
    int field = 0;              // SearchField: IDNT of NAMETABLE
    int direction = 0;          // SearchDirection: 0 forward, 1 backward
    bool allSections = true;    // SearchAllSections
    bool wholeWord = true;      // SearchWholeWord
    int position = 1;           // SearchPosition: the row the next comparison starts at
    int lastPosition = 1;       // SearchLastPosition: the start of the cycle
    bool wrapped = false;       // SearchWrapped
    int hitCount = 0;           // SearchHitCount
    bool paramsChanged = true;  // SearchParamsChanged
    int startSection = 0;       // SearchStartSection
    int sectionMoves = -1;      // SearchFoundRow: section changes made in the cycle
    bool movingSelection = false;  // SearchMovingSelection
};

// The program's one search state.
SearchState &searchState();

// A change of the dialog starts a new cycle from the current position.
void startNewSearchCycle(SearchState &s);
// The user selected another row of the searched list: a new cycle from it.
void searchRowSelected(SearchState &s, int row);
// The user chose another section: a new cycle from row 1 (not while the
// search itself moves the section).
void searchSectionChosen(SearchState &s);

// True for the kinds whose lists show one section at a time.
bool isSectionedKind(int kind);

// The list column (xpole) of a searchable field; -1 when unknown.
int searchColumn(dao::Database &db, int fieldId);

// What one search step ended with.
enum class SearchOutcome {
    Found,        // a row was found and is selected
    CycleEnded,   // "Поиск завершен..." was shown: the dialog shows itself again
    NotSearched,  // an empty list or an unknown field: nothing was searched
};

// One "Найти далее" on the list with the state's text, field and options.
// Messages go through the prompt service.
SearchOutcome FindInReference(dao::Database &db, SearchableList &list, SearchState &s);

}  // namespace editor
