#pragma once
// Filling combo boxes from lookup lists (core/lookuplists.h).

#include "core/lookuplists.h"

class QComboBox;

namespace core {

// Fills a combo box from a list code on the current database: empties it
// first unless keepItems; each item's ItemData is stored as Qt::UserRole.
// Selects nothing.
void FillCombo(QComboBox *combo, LookupList listCode, bool keepItems = false, const ListArgs &args = {});
// The ItemData of a combo item (Qt::UserRole); 0 when out of range.
int comboItemData(const QComboBox *combo, int index);

}  // namespace core
