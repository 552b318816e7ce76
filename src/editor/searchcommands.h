#pragma once
// The main window's "Найти..." (Ctrl+F) and "Найти далее..." (F3) over the
// active list window: the search dialog is the row editor in its search
// kind, one for the program, shown modeless and hidden between searches so
// that it keeps its text and options.

#include <memory>

namespace lists {
class frmSprav;
}

namespace editor {

class FrmSD1;
class RowEditorModel;
class SearchableList;

// Registers the two commands under their menu names.
void registerReferenceSearch();

// The search dialog as it opens: the first column and "Вперед" chosen,
// "Только слово целиком" and "Во всех разделах" ticked; none of it marks
// the dialog changed.
void setSearchDefaults(RowEditorModel &dialog);

// "Найти далее" of the search dialog.
void findNextFromDialog(FrmSD1 &dialog);

// The master list and section filter of a list window as the search sees
// them.
std::unique_ptr<SearchableList> listWindowSearch(lists::frmSprav *window);

}  // namespace editor
