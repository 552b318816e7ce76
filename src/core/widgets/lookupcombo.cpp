#include "core/widgets/lookupcombo.h"

#include "core/database.h"

#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>

#include <algorithm>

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
    fitPopupToItems(combo);
}

void fitPopupToItems(QComboBox *combo)
{
    if (!combo)
        return;
    QAbstractItemView *view = combo->view();
    // Too long even for the screen: the end is cut, not the middle.
    view->setTextElideMode(Qt::ElideRight);
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    const QStyle *style = view->style();
    int wanted = widest + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                 style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) + 2 * view->frameWidth() + 8;
    if (const QScreen *screen = combo->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    view->setMinimumWidth(wanted);
}

int comboItemData(const QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return 0;
    return combo->itemData(index).toInt();
}

}  // namespace core
