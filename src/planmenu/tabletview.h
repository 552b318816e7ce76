#pragma once
// The grid of the plan-menu's tablet with its first row (the day names) and
// first column (the numbers of the dish slots) fixed: they stand in the
// grid's header bars, which stay while the cells scroll, and are drawn as
// the cells they are (merged day names, colours, the current cell). A click,
// a double click, a turn of the wheel or a tool tip over them is handled by
// the grid as over the cell they show, so a day's name can be made the
// current cell as any other.

#include "planmodel/tabletgrid.h"

#include <QtCore/QHash>
#include <QtWidgets/QTableView>

namespace planmenu {

class TabletView : public QTableView {
    Q_OBJECT
public:
    explicit TabletView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The merged cells of the grid (replacing the former ones).
    void setSpans(const QList<TabletSpan> &spans);
    // Fixes the first row and column at these sizes (pixels) and keeps them
    // out of the scrolling cells; called after every layout of the grid.
    void fixHeaders(int rowHeight, int columnWidth);
    int fixedRowHeight() const { return m_fixedHeight; }
    int fixedColumnWidth() const { return m_fixedWidth; }
    // The first column of a merged cell of the fixed row, and how many it spans.
    std::pair<int, int> fixedRowSpan(int column) const;

    // Points above or left of the scrolling cells (negative viewport
    // coordinates) lie in the fixed row or column.
    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;
    // A cell of the fixed row or column scrolls the grid only along it.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    void paintFixedCell(QPainter *painter, const QModelIndex &index, const QRect &rect) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<int, std::pair<int, int>> m_rowSpans;  // fixed row: column -> (first column, span)
    int m_fixedHeight = 0;
    int m_fixedWidth = 0;
};

}  // namespace planmenu
