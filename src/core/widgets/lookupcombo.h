#pragma once
// Filling combo boxes from lookup lists (core/lookuplists.h).

#include "core/lookuplists.h"

class QComboBox;

namespace core {

// Fills a combo box from a list code on the current database: empties it
// first unless keepItems; each item's ItemData is stored as Qt::UserRole.
// Selects nothing.
void FillCombo(QComboBox *combo, LookupList listCode, bool keepItems = false, const ListArgs &args = {});
// Opens the combo box's list as wide as its widest item (within the
// screen), so that a long item ("Какао-порошок 19.12.2026  №1 количество =
// 0,12 кг по цене 900 руб.") reads whole rather than cut in its middle.
// FillCombo does it for the boxes it fills.
void fitPopupToItems(QComboBox *combo);
// The ItemData of a combo item (Qt::UserRole); 0 when out of range.
int comboItemData(const QComboBox *combo, int index);

}  // namespace core
