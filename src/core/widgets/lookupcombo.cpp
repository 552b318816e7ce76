#include "core/widgets/lookupcombo.h"

#include "core/database.h"

#include <QtWidgets/QComboBox>

namespace core {

void FillCombo(QComboBox *combo, LookupList listCode, bool keepItems, const ListArgs &args)
{
    if (!combo)
        return;
    // The fill selects nothing; the caller chooses the item. (A combo box
    // selects its first item by itself when items come into an empty list.)
    const int selected = keepItems ? combo->currentIndex() : -1;
    if (!keepItems)
        combo->clear();
    const QList<ComboItem> list = lookupListItems(database(), listCode, args);
    for (const ComboItem &item : list)
        combo->addItem(item.text, item.itemData);
    combo->setCurrentIndex(selected);
}

int comboItemData(const QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return 0;
    return combo->itemData(index).toInt();
}

}  // namespace core
