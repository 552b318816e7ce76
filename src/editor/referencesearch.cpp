/*
 * Searches a list one step per call: FindInReference turns the field into a column, picks the
 * single-list or the all-sections walk and stops at the first matching row. What must survive
 * between calls lives in SearchState, while a Search object lasts for one call. There position
 * says where to go on, lastPosition where the cycle began, and wrapped that the walk has come
 * round once. The selection handlers reset these through startNewSearchCycle, so a cycle is
 * measured from the user's last choice of a row or section.
 */
#include "editor/referencesearch.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace editor {

namespace kind = core::kind;

namespace {

const QString kEmptyList = QStringLiteral("Справочник пуст! Поиск невозможен.");
const QString kDone = QStringLiteral("Поиск завершен.");
const QString kNotFound = QStringLiteral("Поиск завершен. Образец не найден");
const QString kDoneEmpty = QStringLiteral("Поиск завершен. Справочник пуст.");

class Search {
public:
    // Without wholeWord the text is put between asterisks and may match anywhere in the cell:
    // "рис" becomes "*рис*". With it the text alone is the pattern for the whole cell.
    Search(SearchableList &list, SearchState &s, int column)
        : list(list), s(s), column(column), back(s.direction == 1),
          pattern(s.wholeWord ? s.text : QLatin1Char('*') + s.text + QLatin1Char('*'))
    {
    }

    SearchOutcome singleList();
    SearchOutcome allSections();

private:
    struct Scan {
        int row;     // the found row, or the first position past the end of the scan
        bool found;
    };
    int step() const { return back ? -1 : 1; }
    bool pastEnd(int position, int n) const { return back ? position < 1 : position > n; }
    void clearMarks();
    Scan scan(bool wrapAtEnd);
    void changeSection();
    SearchOutcome endCycle(const QString &message);

    SearchableList &list;
    SearchState &s;
    int column;
    bool back;
    QString pattern;
};

void Search::clearMarks()
{
    list.clearSelection();
    const int n = list.rowCount();
    for (int r = 1; r <= n; ++r)
        if (list.isMarked(r))
            list.setMarked(r, false);
}

Search::Scan Search::scan(bool wrapAtEnd)
{
    const int n = list.rowCount();
    // The walk has two legs. Started forward at row 5 of 10, the first covers rows 5 to 10 and,
    // once wrapped, the second covers 1 to 4. Backward they are 5 to 1 and 10 to 6.
    const int end = !s.wrapped ? (back ? 1 : n) : (back ? s.lastPosition + 1 : s.lastPosition - 1);
    int i = s.position;
    // A position left outside the rows (rows were deleted) starts at the edge.
    if (back && i > n)
        i = n;
    if (!back && i < 1)
        i = 1;
    for (; back ? i >= end : i <= end; i += step()) {
        if (i < 1 || i > n)
            break;
        if (!dao::jetLike(list.text(i, column), pattern))
            continue;
        list.selectRow(i);
        list.setMarked(i, true);
        s.position = i + step();
        ++s.hitCount;
        // A hit on the edge row closes the first leg at once, so the next call begins the second.
        // allSections passes false, because there the edge leads to another section.
        if (wrapAtEnd && i == (back ? 1 : n) && !s.wrapped) {
            s.wrapped = true;
            s.position = back ? n : 1;
        }
        return {i, true};
    }
    // A wrapped scan without a hit returns lastPosition: for a start at row 5 the forward end is 4
    // and the result is 5. The callers compare with it to see that the circle is closed.
    return {back ? std::min(i, end - 1) : std::max(i, end + 1), false};
}

SearchOutcome Search::endCycle(const QString &message)
{
    prompts::information(message);
    s.sectionMoves = -1;
    // The next call repeats the cycle from the same start with its hits counted anew.
    s.position = s.lastPosition;
    s.wrapped = false;
    s.hitCount = 0;
    return SearchOutcome::CycleEnded;
}

SearchOutcome Search::singleList()
{
    // Each pass either finds a row, ends the cycle or wraps once.
    for (int pass = 0; pass < 3; ++pass) {
        const int n = list.rowCount();
        if (n == 0) {
            prompts::warning(kEmptyList);
            return SearchOutcome::NotSearched;
        }
        // Tested before the marks are cleared, so the last found row keeps its mark when the cycle
        // ends here.
        if (s.position == s.lastPosition && s.wrapped && s.hitCount > 0)
            return endCycle(kDone);
        clearMarks();
        const Scan r = scan(true);
        if (!r.found && !s.wrapped) {
            s.wrapped = true;
            s.position = back ? n : 1;
            continue;
        }
        if (r.row == s.lastPosition && s.wrapped)
            return endCycle(s.hitCount > 0 ? kDone : kNotFound);
        return r.found ? SearchOutcome::Found : endCycle(s.hitCount > 0 ? kDone : kNotFound);
    }
    return endCycle(s.hitCount > 0 ? kDone : kNotFound);
}

void Search::changeSection()
{
    // The counter starts at -1 and bounds the walk over empty sections: with three sections, all
    // empty, a fresh cycle stops after the fourth change.
    const int count = list.sectionCount();
    do {
        // Tells searchSectionChosen that the search itself makes this change; otherwise the change
        // would start a new cycle. allSections clears the flag before it scans.
        s.movingSelection = true;
        const int pos = list.sectionPosition();
        const int next = back ? (pos <= 0 ? count - 1 : pos - 1) : (pos >= count - 1 ? 0 : pos + 1);
        list.setSectionPosition(next);
        ++s.sectionMoves;
    } while (s.sectionMoves < count && list.rowCount() == 0);
    if (list.sectionPosition() == s.startSection)
        s.wrapped = true;
}

SearchOutcome Search::allSections()
{
    if (s.paramsChanged) {
        s.startSection = list.sectionPosition();
        s.paramsChanged = false;
    }
    if (s.position == s.lastPosition && s.wrapped && s.hitCount > 0)
        return endCycle(kDone);
    Scan r{0, false};
    // Every section is visited at most once a cycle (and the start one twice).
    for (int guard = 0; guard <= 2 * list.sectionCount() + 2; ++guard) {
        clearMarks();
        // A hit on the last row leaves position one past it, so the next call moves on from here.
        // Once wrapped, the walk stays in its section and the end set in scan stops it.
        if (!s.wrapped && (list.rowCount() == 0 || pastEnd(s.position, list.rowCount()))) {
            changeSection();
            s.position = back ? list.rowCount() : 1;
        }
        s.movingSelection = false;
        r = scan(false);
        if (!r.found && !s.wrapped) {
            changeSection();
            s.position = back ? list.rowCount() : 1;
            continue;
        }
        break;
    }
    const int n = list.rowCount();
    if (r.found && !(r.row == s.lastPosition && s.wrapped))
        return SearchOutcome::Found;
    if (r.row == s.lastPosition && s.wrapped && s.hitCount > 0)
        return endCycle(kDone);
    if (n == 0 && s.hitCount == 0 && s.wrapped)
        return endCycle(kDoneEmpty);
    if (!r.found)
        return endCycle(s.hitCount > 0 ? kDone : kNotFound);
    return SearchOutcome::Found;
}

}  // namespace

SearchState &searchState()
{
    static SearchState state;
    return state;
}

void startNewSearchCycle(SearchState &s)
{
    s.paramsChanged = true;
    s.sectionMoves = -1;
    s.wrapped = false;
    s.hitCount = 0;
    // The second leg stops just short of this row, so the starting row is not compared twice.
    s.lastPosition = s.position;
}

void searchRowSelected(SearchState &s, int row)
{
    s.position = row;
    startNewSearchCycle(s);
}

void searchSectionChosen(SearchState &s)
{
    if (s.movingSelection)
        return;
    s.position = 1;
    startNewSearchCycle(s);
}

bool isSectionedKind(int k)
{
    switch (k) {
    case kind::Dishes:
    case kind::Recipes:
    case kind::PlanMenu:
    case kind::Norms:
    case kind::Products:
    case kind::VitaminContents:
    case kind::Substitutes:
    case kind::StockLots:
    case kind::TechCards:
        return true;
    default:
        return false;
    }
}

int searchColumn(dao::Database &db, int fieldId)
{
    const core::Lookup x = core::readValue(db, QStringLiteral("select xpole from nametable where IDNT = ?"),
                                             QStringLiteral("xpole"), {fieldId});
    // A field without a row in nametable, or with a null xpole, gives -1, and FindInReference then
    // returns NotSearched without a message.
    return x.found() && !x.value.isNull() ? core::itemDataOf(x.value) : -1;
}

SearchOutcome FindInReference(dao::Database &db, SearchableList &list, SearchState &s)
{
    const bool sectioned = isSectionedKind(s.table);
    if (sectioned && list.sectionCount() == 0) {
        prompts::warning(kEmptyList);
        return SearchOutcome::NotSearched;
    }
    const int column = searchColumn(db, s.field);
    if (column < 0)
        return SearchOutcome::NotSearched;
    Search search(list, s, column);
    if (s.allSections && sectioned && list.sectionCount() > 1)
        return search.allSections();
    return search.singleList();
}

}  // namespace editor
