#pragma once
// The main window's "Найти..." (Ctrl+F) and "Найти далее..." (F3) over the
// active list window: the search dialog is the row editor in its search
// kind, one for the program, shown modeless and hidden between searches so
// that it keeps its text and options.

namespace editor {

class FrmSD1;

// Registers the two commands under their menu names.
void registerReferenceSearch();

// "Найти далее" of the search dialog.
void findNextFromDialog(FrmSD1 &dialog);

}  // namespace editor
