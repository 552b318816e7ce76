// Filling combo boxes from lookup lists.
#include "core/appstate.h"
#include "core/lookuplists.h"

#include <QtWidgets/QComboBox>

namespace core {

// Rows are added in the order of the list; with keepItems on they follow those already in the
// combo.
void FillCombo(QComboBox *combo, LookupList listCode, bool keepItems, int id1, bool useExtra, int id2,
               const QString &whereText)
{
    if (!combo)
        return;
    if (!keepItems)
        combo->clear();
    const QList<ComboItem> list = lookupListItems(state().db(), listCode, id1, useExtra, id2, whereText);
    for (const ComboItem &item : list)
        combo->addItem(item.text, item.itemData);
}

// Answers 0 for an index outside the combo, such as the -1 of an empty selection, so 0 may also
// mean no row.
int comboItemData(const QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return 0;
    return combo->itemData(index).toInt();
}

}  // namespace core
