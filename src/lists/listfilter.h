#pragma once
// The filter of the list window: a kind narrows its list by a parent
// reference book chosen in the filter combo box, or by a period, as its
// policy says (lists/listkind.h); the remembered choice (section "User", key
// "DG" + kind) is read back and stored here.

#include <QtCore/QString>

namespace lists {

struct FilterSpec {
    bool hasCombo = false;  // the kind lists the rows of one chosen parent row
    int listCode = -1;      // lookup list of the entries
    QString tooltip;
};

enum class PeriodMode {
    None,
    Period,     // journals: start and end date, both included
    StockDate,  // stock list: the date of the balances
};

// Whether a kind's remembered choice is read at activation: a kind with a
// filter combo box, and one whose policy reads it back without one (the
// recipe collections, whose combo box stays hidden and empty).
bool restoresFilterChoice(int kind);

// "DG" followed by the kind in decimal.
QString filterSettingKey(int kind);

// The list index to restore from the stored text: the number that "0" +
// text begins with (an empty or unreadable text gives 0, "-1" gives 0),
// at most the last entry, -1 when there are no entries.
int restoreFilterIndex(const QString &stored, int entryCount);

// Remembered choice of a kind in the settings store.
QString storedFilterChoice(int kind);
void storeFilterChoice(int kind, int listIndex);

}  // namespace lists
