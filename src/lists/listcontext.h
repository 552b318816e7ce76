#pragma once
// Program-wide values that the list windows share with the row editor, the
// reference search and the warehouse windows, beyond those of core::state().

namespace lists {

struct ListContext {
    // The storage chosen in the stock list: its key (STORAGES.IDSS), never its
    // position in the list; 0 until one is chosen.
    int CurrentWarehouseId = 0;
    // The storage the spreadsheet import brings stock lots into.
    int ImportWarehouseId = 0;

    // The dish category and consumer type the outputs of a category were
    // last opened with: the next opening offers them when the lists name none.
    int OutputsCategoryId = 0;
    int OutputsConsumerTypeId = 0;

    // Set by the row editor around the opening of the outputs and recipes
    // windows after a new technological card was saved.
    bool SkipFilterRestore = false;
    bool OpenCardLinesAfterSave = false;
    int NewCardId = 0;

    // The reference search: where the next search starts and what it found.
    bool SearchMovingSelection = false;
    int SearchPosition = 1;
    int SearchLastPosition = 1;
    int SearchHitCount = 0;
    bool SearchWrapped = false;
    int SearchFoundRow = -1;
    int SearchStartRow = 0;

    // Starts the next search at `row` (1-based).
    void restartSearchAt(int row)
    {
        SearchLastPosition = row;
        SearchHitCount = 0;
        SearchWrapped = false;
        SearchFoundRow = -1;
        SearchStartRow = 0;
        SearchPosition = SearchLastPosition;
    }
};

ListContext &listContext();
void resetListContext();  // tests

}  // namespace lists
