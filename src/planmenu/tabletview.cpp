/*
 * Shows a grid whose row 0 and column 0 stay in place while the rest scrolls. Both are hidden in
 * the grid itself and drawn by two header bars, which call back into paintFixedCell. In grid
 * coordinates the fixed cells lie at negative positions: eventFilter sends mouse, wheel and
 * tooltip events from the bars to the grid viewport in these coordinates, and indexAt and
 * visualRect translate between them and model indexes. setSpans records the merged cells of row 0
 * that painting and hit tests share. fixHeaders must run once the model has its rows and columns,
 * as it can hide only what exists.
 */
#include "planmenu/tabletview.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

namespace planmenu {

namespace {

// A header bar that shows the fixed row (horizontal) or column (vertical)
// of its grid, one cell a section, as wide or as high as the grid makes it.
class FixedHeader final : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, TabletView *table) : QHeaderView(orientation, table), m_table(table)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    QSize sizeHint() const override
    {
        // Only the thickness of the bar is replaced. The view reads this hint when it lays out its
        // geometry, which is why fixHeaders calls updateGeometries after changing the sizes.
        QSize size = QHeaderView::sizeHint();
        if (orientation() == Qt::Horizontal)
            size.setHeight(m_table->fixedRowHeight());
        else
            size.setWidth(m_table->fixedColumnWidth());
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        const QAbstractItemModel *m = model();
        if (!m)
            return;
        if (orientation() == Qt::Vertical) {
            m_table->paintFixedCell(painter, m->index(logical, 0), rect);
            return;
        }
        // Each column of a merged day name draws the whole name, so a part
        // of it repainted alone shows the same.
        const auto [first, span] = m_table->fixedRowSpan(logical);
        // With a name over columns 1 to 3, each 80 wide, painting column 3 gives before = 160 and
        // width = 240, so the name starts two columns to the left of this section.
        QRect cell = rect;
        int before = 0;
        for (int c = first; c < logical; ++c)
            before += sectionSize(c);
        int width = 0;
        for (int c = first; c < first + span; ++c)
            width += sectionSize(c);
        // setLeft leaves the right edge where it was and so changes the width; setWidth has to
        // follow it.
        cell.setLeft(rect.left() - before);
        cell.setWidth(width);
        m_table->paintFixedCell(painter, m->index(0, first), cell);
    }

private:
    TabletView *m_table;
};

}  // namespace

TabletView::TabletView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The filter goes on the viewports, since these receive the mouse events of a header. Tracking
    // makes moves arrive with no button pressed. Both need the new headers, so they are set after
    // them.
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->viewport()->installEventFilter(this);
        header->viewport()->setMouseTracking(true);
    }
}

void TabletView::setModel(QAbstractItemModel *model)
{
    // The base call comes first because it creates the selection model that is connected below.
    // The bars show cell contents and selection, which a plain header does not follow, so they are
    // repainted on these signals.
    QTableView::setModel(model);
    auto repaintHeaders = [this] {
        horizontalHeader()->viewport()->update();
        verticalHeader()->viewport()->update();
    };
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this, repaintHeaders);
        connect(model, &QAbstractItemModel::modelReset, this, repaintHeaders);
    }
    if (selectionModel()) {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, repaintHeaders);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, repaintHeaders);
    }
}

void TabletView::setSpans(const QList<TabletSpan> &spans)
{
    clearSpans();
    m_rowSpans.clear();
    for (const TabletSpan &span : spans) {
        setSpan(span.row, span.column, span.rowSpan, span.columnSpan);
        // Row 0 is hidden, so the bar needs its own record of the merge. A span at column 4 over
        // three columns stores {4, 3} under 4, 5 and 6, so any of them leads to the first.
        if (span.row == 0)
            for (int c = span.column; c < span.column + span.columnSpan; ++c)
                m_rowSpans.insert(c, {span.column, span.columnSpan});
    }
}

std::pair<int, int> TabletView::fixedRowSpan(int column) const
{
    return m_rowSpans.value(column, {column, 1});
}

void TabletView::fixHeaders(int rowHeight, int columnWidth)
{
    m_fixedHeight = rowHeight;
    m_fixedWidth = columnWidth;
    if (model() && model()->rowCount() > 0)
        setRowHidden(0, true);
    if (model() && model()->columnCount() > 0)
        setColumnHidden(0, true);
    updateGeometries();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

// Extends the base lookup to the fixed cells at negative positions. Over a merged name it returns
// the first column of the span, whichever column is hit. Points beyond the fixed sizes, or past
// the last row or column, give an invalid index.
QModelIndex TabletView::indexAt(const QPoint &point) const
{
    if (point.x() >= 0 && point.y() >= 0)
        return QTableView::indexAt(point);
    const QAbstractItemModel *m = model();
    if (!m || point.y() < -m_fixedHeight || point.x() < -m_fixedWidth)
        return {};
    if (point.x() < 0 && point.y() < 0)
        return m->index(0, 0);
    if (point.y() < 0) {
        const int column = columnAt(point.x());
        return column < 0 ? QModelIndex() : m->index(0, fixedRowSpan(column).first);
    }
    const int row = rowAt(point.y());
    return row < 0 ? QModelIndex() : m->index(row, 0);
}

// The counterpart of indexAt: hidden cells have no area in the base class, so their place is
// worked out here. With a fixed width of 60 and height of 24 the corner cell is at (-60, -24).
QRect TabletView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || (index.row() != 0 && index.column() != 0))
        return QTableView::visualRect(index);
    if (index.row() == 0 && index.column() == 0)
        return {-m_fixedWidth, -m_fixedHeight, m_fixedWidth, m_fixedHeight};
    if (index.column() == 0)
        return {-m_fixedWidth, rowViewportPosition(index.row()), m_fixedWidth, rowHeight(index.row())};
    const auto [first, span] = fixedRowSpan(index.column());
    int width = 0;
    for (int c = first; c < first + span; ++c)
        width += columnWidth(c);
    return {columnViewportPosition(first), -m_fixedHeight, width, m_fixedHeight};
}

void TabletView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || !model())
        return;
    const bool fixedRow = index.row() == 0;
    const bool fixedColumn = index.column() == 0;
    if (!fixedRow && !fixedColumn) {
        QTableView::scrollTo(index, hint);
        return;
    }
    if (fixedRow && fixedColumn)
        return;
    // A cell of the fixed row moves the grid sideways only, one of the fixed
    // column up or down only.
    const int row = fixedRow ? rowAt(0) : index.row();
    const int column = fixedColumn ? columnAt(0) : index.column();
    // No scrolling row or column is in view to stand in for the fixed one, so there is nothing to
    // scroll.
    if (row < 0 || column < 0)
        return;
    // The base call may move both bars, so the one that must not move is put back afterwards.
    QScrollBar *kept = fixedRow ? verticalScrollBar() : horizontalScrollBar();
    const int value = kept->value();
    QTableView::scrollTo(model()->index(row, column), hint);
    kept->setValue(value);
}

void TabletView::paintFixedCell(QPainter *painter, const QModelIndex &index, const QRect &rect) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // For a cell 80 wide and 24 high the content gets 79 by 23, and the lines drawn below fill the
    // last pixel column and row. They come after the delegate so that it cannot paint over them.
    option.rect = rect.adjusted(0, 0, -1, -1);  // the grid line
    option.state |= QStyle::State_Enabled;
    if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    painter->fillRect(rect, palette().base());
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, painter, this);
    itemDelegateForIndex(index)->paint(painter, option, index);
    const int gridHint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    painter->setPen(QColor::fromRgba(static_cast<QRgb>(gridHint)));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

bool TabletView::eventFilter(QObject *watched, QEvent *event)
{
    auto *from = qobject_cast<QWidget *>(watched);
    if (!from || (from != horizontalHeader()->viewport() && from != verticalHeader()->viewport()))
        return QTableView::eventFilter(watched, event);
    // The point over the fixed cell in the grid's own coordinates, which
    // are negative above and left of the scrolling cells.
    auto inGrid = [this, from](const QPointF &point) { return viewport()->mapFromGlobal(from->mapToGlobal(point)); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the local position changes: with a bar 24 high, y = 10 in the bar becomes -14 in
        // the grid. A drag begun on a bar keeps reporting to it, and its points turn positive once
        // it is over the scrolling cells.
        QMouseEvent copy(mouse->type(), inGrid(mouse->position()), mouse->globalPosition(), mouse->button(),
                         mouse->buttons(), mouse->modifiers());
        QCoreApplication::sendEvent(viewport(), &copy);
        // The event stops here, so the header does not handle it a second time in its own way.
        return true;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Lets the wheel scroll the grid while the pointer is over a bar.
        QWheelEvent copy(inGrid(wheel->position()), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport(), &copy);
        return true;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        // The grid then finds the fixed cell through indexAt, so its tooltip comes the same way as
        // that of a scrolling cell.
        QHelpEvent copy(QEvent::ToolTip, inGrid(QPointF(help->pos())).toPoint(), help->globalPos());
        QCoreApplication::sendEvent(viewport(), &copy);
        return true;
    }
    default:
        return QTableView::eventFilter(watched, event);
    }
}

}  // namespace planmenu
