#pragma once
// For the definitions of the list window's kinds (lists/listkinds_*.cpp)
// only: the families they are grouped in and the pieces they are written
// with. The rest of the program reads a kind's rules through
// lists/listkind.h.

#include "lists/listkind.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace lists {

// The definitions of a family, each filled from basePolicy() of its kind.
QList<ListKindPolicy> bookKinds();     // lists/listkinds_books.cpp
QList<ListKindPolicy> foodKinds();     // lists/listkinds_food.cpp
QList<ListKindPolicy> journalKinds();  // lists/listkinds_journals.cpp

// The toolbar buttons of one row: new, edit, copy, delete.
QStringList rowButtons();
// The same with the copy of all rows ("keyCopy1") before the delete.
QStringList rowButtonsWithCopyAll();
// Places the filter frame: its left edge, its width and the combo box's
// width, in twips.
void placeFilterFrame(KindToolbar &toolbar, int left, int width, int comboWidth);

}  // namespace lists
