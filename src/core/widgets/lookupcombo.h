#pragma once
// Combo boxes showing lookup lists (core/lookuplists.h).

class QComboBox;

namespace core {

// Opens the combo box's list as wide as its widest item (within the
// screen), so that a long item ("Какао-порошок 19.12.2026  №1 количество =
// 0,12 кг по цене 900 руб.") reads whole rather than cut in its middle.
void fitPopupToItems(QComboBox *combo);

}  // namespace core
