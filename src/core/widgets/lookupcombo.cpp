/*
 * Sizes a combo box's popup list to its longest item text, measured in the list's own font and
 * capped at the width of the screen.
 */
#include "core/widgets/lookupcombo.h"

#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace core {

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
    // Room for the scroll bar is kept even when the list is short, so that a bar appearing does
    // not cover the end of the longest text.
    int wanted = widest + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                 style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) + 2 * view->frameWidth() + 8;
    if (const QScreen *screen = combo->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    view->setMinimumWidth(wanted);
}

}  // namespace core
