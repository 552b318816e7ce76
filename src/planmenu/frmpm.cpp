/*
 * Builds the plan-menu window and keeps it in step with its PlanMenuController, which supplies the
 * models and the state shown. Two stacked pages share one toolbar: the days and dishes lists with
 * their totals, and the tablet grid with its indicator panel. Clicks, keys and commands go to the
 * controller, and its signals come back to syncView, showTablet and showTabletCurrent, which
 * redraw. m_syncing keeps changes made by code from being taken for the user's, while m_active and
 * m_closed decide whether showCommandMenus may change the main window's commands. Widgets are
 * built and connected before the controller loads, because the handlers use them.
 */
#include "planmenu/frmpm.h"

#include "core/actionlog.h"
#include "core/database.h"
#include "core/dbhelpers.h"
#include "core/catalogue.h"
#include "core/widgets/listview.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "core/widgets/wrappingheader.h"
#include "editor/frmsd1.h"
#include "planmenu/frmsd1map.h"
#include "planmenu/gridwheel.h"
#include "planmenu/planmenucontroller.h"
#include "planmenu/tabletops.h"
#include "planmenu/tabletview.h"
#include "platform/settings.h"

#include <QtCore/QHash>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QSet>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace planmenu {

namespace {

QTreeView *makeList(QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setRootIsDecorated(false);
    // With uniform heights Qt measures one row and takes the rest to be as tall, which is quick on
    // long lists but means no row can grow for a longer text.
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once, so a selected row and the current row are not the same
    // thing in these lists.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAllColumnsShowFocus(true);
    return view;
}

// Whether a cell's text is wider than the cell shows.
bool cellTextIsCut(const QAbstractItemView *view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    // A cell with a font of its own is measured in that font, since bold text, for example, is
    // wider than the same text in the view's font.
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
    // The margin the item view leaves on each side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    int widest = 0;
    // The widest line counts for the width and the number of lines for the height, as a cell's
    // text may hold line breaks.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QRect cell = view->visualRect(index);
    return widest + 2 * margin > cell.width() || metrics.height() * int(text.count(QLatin1Char('\n')) + 1) > cell.height();
}

// The days list and the menu-type choice of the window as the reference
// search sees them: rows from 1, the list's columns as the field table
// numbers them (1 the day's name).
class PlanDaysSearch final : public editor::SearchableList {
public:
    // The window is held by a QPointer, which turns null when the window is destroyed, so the
    // search may outlive it. Each override tests it first and then reports an empty list or does
    // nothing.
    explicit PlanDaysSearch(frmPM *window) : m_window(window) {}

    int rowCount() const override { return m_window ? days()->rowCount() : 0; }
    QString text(int row, int column) const override { return m_window ? days()->text(row - 1, column) : QString(); }
    // The red colour is itself the mark; no separate record of marked rows is kept here. A row
    // coloured red for another reason would read as marked.
    bool isMarked(int row) const override { return m_window && days()->rowColor(row - 1) == QColor(Qt::red); }
    void setMarked(int row, bool marked) override
    {
        if (!m_window)
            return;
        // Unmarking sets black and plain type, not whatever the row had before the mark.
        days()->setRowColor(row - 1, marked ? QColor(Qt::red) : QColor(Qt::black));
        days()->setRowBold(row - 1, marked);
    }
    void clearSelection() override
    {
        if (m_window)
            m_window->controller()->table()->daySelection()->clearSelection();
    }
    void selectRow(int row) override
    {
        if (!m_window)
            return;
        // Search row 1 is model row 0. The day is selected before dayClicked runs, and the scroll
        // aims at column 1, the one column of the days list that sizeColumns leaves visible.
        m_window->controller()->table()->selectDay(row - 1);
        m_window->daysView()->scrollTo(days()->index(row - 1, 1));
        m_window->daysView()->setFocus();
        m_window->controller()->table()->dayClicked(false);
    }
    int sectionCount() const override { return m_window ? int(m_window->controller()->menuTypes().size()) : 0; }
    // Without a window the position is -1, which goes with a section count of 0.
    int sectionPosition() const override { return m_window ? m_window->controller()->menuIndex() : -1; }
    void setSectionPosition(int position) override
    {
        if (m_window)
            m_window->controller()->chooseMenuIndex(position);
    }

private:
    // Reads m_window unchecked, so it may be called only after the caller's own test of the
    // pointer.
    core::ListViewModel *days() const { return m_window->controller()->table()->daysModel(); }
    QPointer<frmPM> m_window;
};

// The columns of the totals list: the list's width divided by each column's
// divisor, never narrower than the column's least width (twips, at 15 a
// pixel). The first column, which holds nothing, stays hidden.
void sizeByShares(QTableView *view, const IndicatorPanel &panel)
{
    // The viewport's width leaves out the frame and a vertical scroll bar, so the shares are parts
    // of the room the columns really have.
    const int width = view->viewport()->width();
    // The panel and the model may differ in their number of columns; only those present in both
    // are sized.
    const int count = std::min(int(panel.columns.size()), view->model()->columnCount());
    for (int c = 0; c < count; ++c) {
        const IndicatorColumn &column = panel.columns.at(c);
        // In a viewport of 400 pixels a divisor of 4 gives 100. A divisor of 0 or less gives no
        // share, and the column falls back on its least width.
        const int share = column.divisor > 0 ? int(std::lround(double(width) / column.divisor)) : 0;
        // Adding 7 before dividing by 15 rounds to the nearest pixel: 450 twips give 30, 458 give
        // 31. When both the share and the least width come to 0, the column is hidden.
        int w = std::max(share, (column.minWidth + 7) / 15);
        view->setColumnHidden(c, c == 0 || w == 0);
        if (c == 0 || w == 0)
            continue;
        // No word of a cell is cut ("плановым)ценам" of the cost per head).
        const QFontMetrics metrics(view->font());
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
        // The longest single word of the column sets its floor. Whole texts do not, since they can
        // break at spaces and take more lines.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            for (const QString &word : view->model()->index(r, c).data().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                w = std::max(w, metrics.horizontalAdvance(word) + margins);
        // The caption is fitted last, starting from the width that the share and the cells already
        // require.
        view->setColumnWidth(c, core::fitColumnToCaption(view->horizontalHeader(), c, w));
    }
    // An indicator's name takes the lines it needs ("Стоимость по
    // факт.(по последней поставке)").
    view->resizeRowsToContents();
}

}  // namespace

// The indicator panel is as tall as its rows, its header and, where its
// columns are wider than it (the costs shown), the scroll bar under them:
// the last row ("норм (среднесуточное)") is never cut off at the bottom.
static void fitPanelHeight(QTableView *view)
{
    // The header's size hint is used instead of its present height, so the result does not depend
    // on the header having been laid out already.
    int height = view->horizontalHeader()->sizeHint().height() + 2 * view->frameWidth();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        height += view->rowHeight(r);
    // Hidden columns take no room and must not count, or a scroll bar's height would be added
    // where none is shown.
    int columns = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            columns += view->columnWidth(c);
    // The view's width is compared without its frame on both sides: at 402 pixels with a frame of
    // 1, columns up to 400 need no scroll bar.
    if (columns > view->width() - 2 * view->frameWidth())
        height += view->horizontalScrollBar()->sizeHint().height();
    // This sets both the least and the greatest height and so replaces the maximum given in
    // buildIndicators. filterEvent calls here again on a resize of the viewport; when the sum
    // comes out the same, nothing changes and the resizing ends.
    view->setFixedHeight(height);
}

// The caller owns the returned list; it keeps only a weak pointer to this window.
std::unique_ptr<editor::SearchableList> frmPM::searchableList()
{
    return std::make_unique<PlanDaysSearch>(this);
}

// The activation helper gets the window's state and handlers as lambdas. It is not attached yet:
// showEvent does that on the first show.
frmPM::frmPM(dao::Database *db, QWidget *parent)
    : QWidget(parent),
      m_controller(new PlanMenuController(db, this)),
      m_activation(this, {[this] { return usable(); }, [this] { return m_active; }, [this] { Form_Activate(); },
                          [this] { Form_Deactivate(); }})
{
    // Closing destroys the window, so pointers to it held elsewhere must be ones that notice this,
    // as the QPointer of PlanDaysSearch does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_controller->caption());
    setProperty(core::KindProperty, core::kind::PlanMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The toolbar comes first, and its menu-type box already has this window as event filter while
    // the lists and the grid do not exist; eventFilter allows for that.
    buildToolbar();
    layout->addWidget(m_toolbar);
    m_pages = new QStackedWidget(this);
    // The order fixes the page numbers: 0 is the table page and 1 the tablet page, and syncView
    // switches by them.
    m_pages->addWidget(buildTablePage());
    m_pages->addWidget(buildTabletPage());
    // Needs both pages, because each builds one half of the pairs of check boxes.
    connectPanelChecks();
    layout->addWidget(m_pages, 1);
    connectLists();
    connectController();
    connectTablet();

    // Loading follows the connections, so the signals sent while the controller fills its models
    // already reach the window.
    m_controller->load();
    // If this changes the box, its toggled signal hands the same value back to the controller,
    // which is harmless only because the value came from there.
    m_repeatCheck->setChecked(m_controller->repeatCheck());
    // Brings the boxes, the page, the columns and the buttons to the loaded state, whichever
    // signals the loading sent.
    syncView();
}

// The table view: the planned days over the dishes of the selected day,
// both 0.7 of the width, the days 0.4 of the height; to their right the
// totals panel, 0.3 of the width.
QWidget *frmPM::buildTablePage()
{
    auto *table = new QWidget(m_pages);
    auto *tableLayout = new QHBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto *lists = new QVBoxLayout;
    m_daysView = makeList(table);
    m_dishesView = makeList(table);
    // The wrapping header must be in place before sizeColumns runs, which fits the dish captions
    // through it.
    m_dishesView->setHeader(new core::WrappingHeader(m_dishesView));
    lists->addWidget(m_daysView, 4);
    lists->addWidget(m_dishesView, 6);
    tableLayout->addLayout(lists, 7);
    tableLayout->addWidget(buildTotalsFrame(table), 3);
    // The shares hold whatever size the lists would like; the totals panel
    // grows past its share only to keep its check boxes whole.
    for (QWidget *list : {m_daysView, m_dishesView})
        list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Uses the tabs, the panel and the totals view, so it has to come after buildTotalsFrame.
    connectTotals();
    // In both lists the model is set before the selection model: setModel installs a selection
    // model of its own, so in the other order the controller's would be replaced and it would no
    // longer see the user's selection.
    m_daysView->setModel(m_controller->table()->daysModel());
    m_daysView->setSelectionModel(m_controller->table()->daySelection());
    m_dishesView->setModel(m_controller->table()->dishesModel());
    m_dishesView->setSelectionModel(m_controller->table()->dishSelection());
    return table;
}

// The tab strip over the panel that holds the totals and their two check
// boxes; both are hidden together.
QWidget *frmPM::buildTotalsFrame(QWidget *table)
{
    auto *totalsFrame = new QWidget(table);
    auto *totalsLayout = new QVBoxLayout(totalsFrame);
    totalsLayout->setContentsMargins(0, 0, 0, 0);
    totalsLayout->setSpacing(0);
    m_totalsTabs = new QTabBar(totalsFrame);
    m_totalsTabs->addTab(QStringLiteral("План-меню"));
    // The day and meal tabs start without text; the totalsChanged handler in connectTotals names
    // them.
    m_totalsTabs->addTab(QString());
    m_totalsTabs->addTab(QString());
    m_totalsTabs->setTabToolTip(0, QStringLiteral("Показатели за весь период плана-меню"));
    m_totalsTabs->setTabToolTip(1, QStringLiteral("Показатели за выбранный день плана-меню"));
    m_totalsTabs->setTabToolTip(2, QStringLiteral("Показатели за выбранный прием пищи плана-меню"));
    totalsLayout->addWidget(m_totalsTabs);
    m_totalsPanel = new QWidget(totalsFrame);
    auto *panelLayout = new QVBoxLayout(m_totalsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(buildTotalsView(m_totalsPanel), 1);
    auto *totalsChecks = new QHBoxLayout;
    m_costChecks[0] = new QCheckBox(QStringLiteral("Рассчитать стоимость"), m_totalsPanel);
    m_vitaminChecks[0] = new QCheckBox(QStringLiteral("Рассчитать витамины"), m_totalsPanel);
    totalsChecks->addWidget(m_costChecks[0]);
    totalsChecks->addWidget(m_vitaminChecks[0]);
    totalsChecks->addStretch(1);
    panelLayout->addLayout(totalsChecks);
    totalsLayout->addWidget(m_totalsPanel, 1);
    // The vertical hint is ignored so that the totals do not push the window taller; the
    // horizontal one still counts.
    totalsFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // Taken only after both boxes are in the row, as an empty row would give hardly any width.
    totalsFrame->setMinimumWidth(totalsChecks->minimumSize().width());
    return totalsFrame;
}

QTableView *frmPM::buildTotalsView(QWidget *parent)
{
    auto *totalsView = m_totalsView = new QTableView(parent);
    // A consumer type's caption wider than its column ("Мл. школьники
    // (целиакия)") takes more lines instead of being cut off at both edges.
    totalsView->setHorizontalHeader(new core::WrappingHeader(totalsView));
    totalsView->setModel(m_controller->totals()->totalsModel());
    totalsView->verticalHeader()->hide();
    totalsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sits on the viewport, because that is the widget whose resize tells the width
    // left for the columns; filterEvent then calls sizeByShares.
    totalsView->viewport()->installEventFilter(this);
    return totalsView;
}

// A click on a totals tab chooses its period; new totals name the day and
// meal tabs, size the columns and show or hide the tabs with the panel.
void frmPM::connectTotals()
{
    // tabBarClicked reports the user's clicks only, including one on the tab already current, and
    // gives -1 for a click beside the tabs. Tabs 0, 1 and 2 become periods 1, 2 and 3.
    connect(m_totalsTabs, &QTabBar::tabBarClicked, this, core::reporting([this](int index) {
        if (index >= 0)
            m_controller->totals()->setTotalsTab(index + 1);
    }));
    connect(m_controller->totals(), &PlanTotals::totalsChanged, this, [this] {
        // The captions use the same numbering from 1, so tab 1 takes caption 2 and tab 2 takes
        // caption 3.
        m_totalsTabs->setTabText(1, m_controller->totals()->totalsTabCaption(2));
        m_totalsTabs->setTabText(2, m_controller->totals()->totalsTabCaption(3));
        // The shares are worked out from the present width even if the panel is hidden; a resize
        // when it appears sizes the columns again.
        sizeByShares(m_totalsView, m_controller->totals()->totalsModel()->panel());
        m_totalsTabs->setVisible(m_controller->totals()->totalsShown());
        m_totalsPanel->setVisible(m_controller->totals()->totalsShown());
    });
}

// The tablet view: the grid over the indicator panel.
QWidget *frmPM::buildTabletPage()
{
    m_tabletPage = new QWidget(m_pages);
    auto *tabletLayout = new QVBoxLayout(m_tabletPage);
    tabletLayout->setContentsMargins(0, 0, 0, 0);
    m_tabletView = new TabletView(m_tabletPage);
    // The model has to be set before connectTablet runs, since that connects to the selection
    // model which setModel creates.
    m_tabletView->setModel(m_controller->tablet()->tabletModel());
    m_tabletView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabletView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabletView->setWordWrap(true);
    // The view gets the key events and its viewport the mouse, wheel and tool tip events, so both
    // need the filter.
    m_tabletView->installEventFilter(this);
    m_tabletView->viewport()->installEventFilter(this);
    m_tabletView->viewport()->setMouseTracking(true);
    tabletLayout->addWidget(m_tabletView, 1);
    tabletLayout->addWidget(buildIndicators(m_tabletPage));
    // tabletEvent turns to this object at each wheel event, so it is made together with the grid.
    m_wheel = std::make_unique<GridWheel>();
    return m_tabletPage;
}

// The indicator panel: the check boxes and the "Вид" buttons at its top and
// the list under them.
QWidget *frmPM::buildIndicators(QWidget *parent)
{
    auto *indicators = new QWidget(parent);
    auto *indicatorLayout = new QVBoxLayout(indicators);
    indicatorLayout->setContentsMargins(0, 0, 0, 0);
    auto *checks = new QHBoxLayout;
    // Index 1 in the pairs is the tablet's box and index 0 the one built in buildTotalsFrame.
    auto *costs = m_costChecks[1] = new QCheckBox(QStringLiteral("Рассчитать стоимость"), indicators);
    auto *vitamins = m_vitaminChecks[1] = new QCheckBox(QStringLiteral("Рассчитать витамины"), indicators);
    m_repeatCheck = new QCheckBox(QStringLiteral("Выполнять проверку на повтор блюд"), indicators);
    checks->addWidget(costs);
    checks->addWidget(vitamins);
    checks->addWidget(m_repeatCheck);
    checks->addStretch(1);
    // "Вид": wider and, at the right edge, narrower day sections of the tablet.
    for (const bool wider : {true, false}) {
        auto *section = new QToolButton(indicators);
        section->setText(wider ? QStringLiteral("+") : QStringLiteral("−"));
        section->setToolTip(wider ? QStringLiteral("Больше ширина секций") : QStringLiteral("Меньше ширина секций"));
        section->setAutoRaise(true);
        // The button only tells the controller. The new width comes back through
        // sectionWidthChanged to showTablet, which lays out the grid.
        connect(section, &QToolButton::clicked, this,
                [this, wider] { m_controller->tablet()->stepSectionWidth(wider); });
        checks->addWidget(section);
    }
    indicatorLayout->addLayout(checks);
    auto *panelView = new QTableView(indicators);
    panelView->setModel(m_controller->tablet()->indicatorModel());
    panelView->verticalHeader()->hide();
    panelView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panelView->setObjectName(QStringLiteral("indicatorPanel"));
    panelView->setMaximumHeight(170);
    indicatorLayout->addWidget(panelView);
    // A reset can bring other columns and rows, so the hiding and sizing are repeated each time.
    // The height comes last, because it depends on the column widths. With panelView as the
    // context, the connection ends with the view.
    connect(m_controller->tablet()->indicatorModel(), &QAbstractItemModel::modelReset, panelView, [panelView] {
        panelView->setColumnHidden(0, true);
        panelView->resizeColumnsToContents();
        fitPanelHeight(panelView);
    });
    // Only a resize is of interest here: a narrower panel may need a scroll bar, and then
    // fitPanelHeight adds its height.
    panelView->viewport()->installEventFilter(this);
    m_indicatorView = panelView;
    return indicators;
}

// Must be called once after both pages are built; a second call would connect each box twice and
// run each calculation twice.
void frmPM::connectPanelChecks()
{
    // The check boxes of the two views are twins: one choice serves both panels.
    for (QCheckBox *box : {m_costChecks[0], m_costChecks[1], m_vitaminChecks[0], m_vitaminChecks[1]})
        connect(box, &QCheckBox::toggled, this, core::reporting([this, box](bool on) {
            // Setting a twin below sends toggled again, and this test ends that nested call at
            // once. Without it each change would start the calculation a second time.
            if (m_syncing)
                return;
            const bool cost = box == m_costChecks[0] || box == m_costChecks[1];
            m_syncing = true;
            // Ticking the tablet's cost box enters with m_costChecks[1]: both cost boxes are set,
            // the nested signal of box 0 returns above, and the vitamin pair stays as it was.
            QCheckBox **twins = cost ? m_costChecks : m_vitaminChecks;
            twins[0]->setChecked(on);
            twins[1]->setChecked(on);
            m_syncing = false;
            status(cost ? QStringLiteral("Идет подсчет стоимости...") : QStringLiteral("Идет подсчет витаминов..."));
            // Reading the boxes of index 0 is enough, since the twins agree by now; before the two
            // setChecked calls it could give the old choice.
            m_controller->setPanelOptions(m_costChecks[0]->isChecked(), m_vitaminChecks[0]->isChecked());
        }));
    // This box exists on the tablet page alone, so it has no twin and needs no guard.
    connect(m_repeatCheck, &QCheckBox::toggled, this, core::reporting([this](bool on) { m_controller->setRepeatCheck(on); }));
}

// The lists' clicks, double clicks and header clicks; their key and mouse
// events go through eventFilter.
void frmPM::connectLists()
{
    // Key events come to the view and mouse events to its viewport, so the filter is put on both.
    for (QTreeView *view : {m_daysView, m_dishesView}) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // Sections send sectionClicked only when they are clickable, which a tree view's header is not
    // at first. The days sort by that signal, with columns counted from 1.
    m_daysView->header()->setSectionsClickable(true);
    // Every action of the user below reads or writes the plan-menu: a
    // failure of the database is said and the window goes on.
    connect(m_daysView->header(), &QHeaderView::sectionClicked, this,
            core::reporting([this](int section) { m_controller->table()->sortDays(section + 1); }));
    // The search is told the row first, counted from 1 as its lists are. Then the day's click is
    // handled, and only after it are the dishes filled, so that they belong to the new day; the
    // buttons follow the result.
    connect(m_daysView, &QTreeView::clicked, this, core::reporting([this] {
        editor::searchRowSelected(editor::searchState(), m_controller->table()->currentDayRow() + 1);
        m_controller->table()->dayClicked();
        m_controller->table()->fillDishList();
        applyToolbarState();
    }));
    // A dish click changes no other list, so nothing is filled here; only the buttons may change.
    connect(m_dishesView, &QTreeView::clicked, this, core::reporting([this] {
        m_controller->table()->dishClicked();
        applyToolbarState();
    }));
    connect(m_daysView, &QTreeView::doubleClicked, this,
            core::reporting([this] { m_controller->table()->dayDoubleClicked(); }));
    connect(m_dishesView, &QTreeView::doubleClicked, this,
            core::reporting([this] { m_controller->table()->dishDoubleClicked(); }));
}

// What the controller asks of the window (the row editor, the dish picker)
// and what the window shows when the controller's state changes.
void frmPM::connectController()
{
    // Both callbacks open dialogs with this window as parent, so the controller can ask for a row
    // or a dish without knowing the window class.
    m_controller->setRowEditor([this](const editor::EditorContext &context) {
        return editor::openRowEditor(context, this);
    });
    m_controller->setDishPicker([this](const PickerContext &context) -> std::optional<PlanMenuController::PickerOutcome> {
        frmSD1Map picker(*m_controller->database(), context, this);
        // A cancelled dialog gives an empty result, which the controller can tell from a chosen
        // dish.
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        // The results are copied out while the dialog still exists; it is a local variable and
        // goes with its boxes at the return.
        return PlanMenuController::PickerOutcome{picker.picker().savedPlanRowId(), picker.picker().chosen()->cardId,
                                                 picker.dayCombo()->currentData().toInt(),
                                                 picker.mealCombo()->currentData().toInt()};
    });
    connect(m_controller, &PlanMenuController::captionChanged, this, [this](const QString &caption) {
        setWindowTitle(caption);
        applyToolbarState();
    });
    // The handlers below differ in their reach: syncView rebuilds the boxes and the page,
    // showTablet lays out the whole grid, and showTabletCurrent moves only the current and marked
    // cells.
    connect(m_controller, &PlanMenuController::viewChanged, this, &frmPM::syncView);
    connect(m_controller->table(), &PlanTableController::dishColumnsChanged, this, &frmPM::sizeColumns);
    connect(m_controller->table(), &PlanTableController::focusList, this, &frmPM::focusList);
    connect(m_controller->tablet(), &PlanTabletController::tabletFilled, this, &frmPM::showTablet);
    connect(m_controller->tablet(), &PlanTabletController::sectionWidthChanged, this, &frmPM::showTablet);
    connect(m_controller->tablet(), &PlanTabletController::tabletCurrentChanged, this, &frmPM::showTabletCurrent);
}

void frmPM::connectTablet()
{
    // Serves clicks on the cell that is already current too, for which currentChanged stays
    // silent.
    connect(m_tabletView, &QTableView::clicked, this, core::reporting([this](const QModelIndex &i) {
        m_controller->tablet()->tabletClicked(i.row(), i.column());
    }));
    connect(m_tabletView, &QTableView::doubleClicked, this,
            core::reporting([this] { m_controller->tablet()->tabletDoubleClicked(); }));
    // The arrow keys move the cell the commands work on, as a click does.
    connect(m_tabletView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            core::reporting([this](const QModelIndex &i) {
                // The comparison breaks a circle: showTabletCurrent makes the controller's cell
                // current, which sends this signal again. If the controller stands on row 5,
                // column 3 and that cell becomes current, nothing more happens; an arrow key to
                // row 6 differs and goes to tabletClicked.
                const PlanTabletController *tablet = m_controller->tablet();
                if (i.isValid() && (i.row() != tablet->tabletRow() || i.column() != tablet->tabletColumn()))
                    m_controller->tablet()->tabletClicked(i.row(), i.column());
            }));
}

// Defined here because deleting m_wheel needs the full GridWheel type, which this file includes.
frmPM::~frmPM() = default;

QSize frmPM::sizeHint() const
{
    // 12810 x 8500 twips at 15 twips a pixel, or as wide as the toolbar with
    // both list boxes, which the overflow could not show.
    int width = 854;
    if (m_toolbar) {
        int toolbar = m_toolbar->sizeHint().width();
        // In the table view the consumer box is hidden and missing from the toolbar's hint. Its
        // width is added, so the window is already wide enough when the tablet view shows it.
        if (!m_consumerAction->isVisible())
            toolbar += m_consumerCombo->minimumWidth() + m_toolbar->layout()->spacing();
        // The left margin is counted twice, for both sides; with margins of 0, as the constructor
        // sets them, the toolbar's width stands alone.
        width = std::max(width, toolbar + (layout() ? 2 * layout()->contentsMargins().left() : 0));
    }
    // 8500 / 15 is 566.7, rounded up to 567; the height does not depend on the toolbar.
    return {width, 567};
}

void frmPM::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    // Pictures with tool tips: with captions the row is wider than a screen
    // and the list boxes at its end drop into the overflow, which cannot show them.
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto icon = [this](const QString &key) {
        // Built at the first call and then kept for all windows, as the table holds no widget and
        // no icon, only the style's picture numbers.
        static const QHash<QString, QStyle::StandardPixmap> pictures = {
            {QStringLiteral("keyTable"), QStyle::SP_FileDialogListView},
            {QStringLiteral("keyMap"), QStyle::SP_DesktopIcon},
            {QStringLiteral("keyAdd"), QStyle::SP_FileIcon},
            {QStringLiteral("keyEdit"), QStyle::SP_FileDialogDetailedView},
            {QStringLiteral("keyCopy"), QStyle::SP_FileDialogNewFolder},
            {QStringLiteral("keyCopy1"), QStyle::SP_DirIcon},
            {QStringLiteral("keyDel"), QStyle::SP_TrashIcon},
            {QStringLiteral("keyCut"), QStyle::SP_DialogCancelButton},
            {QStringLiteral("keyPaste"), QStyle::SP_DialogApplyButton},
            {QStringLiteral("keyUp"), QStyle::SP_ArrowUp},
            {QStringLiteral("keyDown"), QStyle::SP_ArrowDown},
            {QStringLiteral("keyFind"), QStyle::SP_FileDialogContentsView},
            {QStringLiteral("PrintV"), QStyle::SP_ComputerIcon},
            {QStringLiteral("keyAn"), QStyle::SP_FileDialogInfoView},
            {QStringLiteral("keyDelAll"), QStyle::SP_DialogDiscardButton},
        };
        // A key without a picture gives an empty icon; the button then has only its tool tip to
        // show what it does.
        const auto it = pictures.constFind(key);
        return it == pictures.constEnd() ? QIcon() : style()->standardIcon(it.value());
    };
    auto button = [this, icon](const QString &key, const QString &text, bool checkable = false) {
        QAction *a = m_toolbar->addAction(icon(key), text);
        a->setToolTip(text);
        a->setCheckable(checkable);
        // The slot is not wrapped in reporting, because Toolbar1_ButtonClick does its own.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // applyToolbarState looks the actions up by these keys and uses them without a test, so a
        // key renamed or removed here has to change there too.
        m_buttons.insert(key, a);
        return a;
    };
    auto dropDown = [this, icon](const QString &key, const QString &text,
                                 const QList<std::pair<QString, QString>> &items) {
        auto *menu = new QMenu(this);
        for (const auto &[itemKey, itemText] : items) {
            // A text of "-" makes a separator. Its key is not stored in m_buttons, so such a line
            // cannot be looked up or hidden by key.
            if (itemText == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            QAction *item = menu->addAction(itemText);
            // Menu items share the map with the buttons, which is how applyToolbarState hides the
            // keyPrintPMP item in the table view. Keys must therefore differ across the toolbar
            // and all its menus: an equal one would replace the earlier entry.
            m_buttons.insert(itemKey, item);
            connect(item, &QAction::triggered, this, core::reporting([this, itemKey, itemText] {
                core::LogAction(QStringLiteral("Кнопка тулбара ") + itemText + QStringLiteral(" (") + windowTitle()
                                + QLatin1Char(')'));
                // A menu item goes straight to the commands, without the syncView that
                // Toolbar1_ButtonClick adds; what it changes shows through the controller's
                // signals.
                m_controller->commands()->toolbarClick(itemKey, activeList());
            }));
        }
        QAction *a = m_toolbar->addAction(icon(key), text);
        a->setToolTip(text);
        a->setMenu(menu);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // The button has two parts: a click on its face runs the key itself, and the arrow opens
        // the menu. The tool button exists only once the action is on the toolbar, so this cannot
        // come earlier.
        if (auto *tb = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(a)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
        m_buttons.insert(key, a);
    };
    button(QStringLiteral("keyTable"), QStringLiteral("Режим таблицы"), true);
    button(QStringLiteral("keyMap"), QStringLiteral("Режим планшета"), true);
    m_toolbar->addSeparator();
    button(QStringLiteral("keyAdd"), QStringLiteral("Новая запись"));
    button(QStringLiteral("keyEdit"), QStringLiteral("Изменить"));
    button(QStringLiteral("keyCopy"), QStringLiteral("Копировать"));
    button(QStringLiteral("keyCopy1"), QStringLiteral("Копировать день"));
    button(QStringLiteral("keyDel"), QStringLiteral("Удалить"));
    m_toolbar->addSeparator();
    button(QStringLiteral("keyCut"), QStringLiteral("Вырезать"));
    // Disabled until applyToolbarState finds something that can be pasted.
    button(QStringLiteral("keyPaste"), QStringLiteral("Вставить"))->setEnabled(false);
    button(QStringLiteral("keyUp"), QStringLiteral("Переместить строку вверх"));
    button(QStringLiteral("keyDown"), QStringLiteral("Переместить строку вниз"));
    m_toolbar->addSeparator();
    dropDown(QStringLiteral("keyFind"), QStringLiteral("Открыть рецептуру"),
             {{QStringLiteral("keyFind1"), QStringLiteral("Найти блюдо")},
              {QStringLiteral("keyFindOpen"), QStringLiteral("Открыть рецептуру")}});
    dropDown(QStringLiteral("PrintV"), QStringLiteral("Печать"),
             {{QStringLiteral("keyPrintPMP"), QStringLiteral("План-меню (планшет)")},
              {QStringLiteral("printSep1"), QStringLiteral("-")},
              {QStringLiteral("keyPlan"), QStringLiteral("План-меню по блюдам (по СанПиН)")},
              {QStringLiteral("keyPlanCalcS"), QStringLiteral("План-меню по блюдам с калькуляцией (по СанПиН)")},
              {QStringLiteral("keyPlanCalc"), QStringLiteral("План-меню по блюдам (с калькуляцией)")},
              {QStringLiteral("printSep2"), QStringLiteral("-")},
              {QStringLiteral("keypl"), QStringLiteral("План-меню по продуктам (по СанПиН)")},
              {QStringLiteral("keyplCalcS"), QStringLiteral("План-меню по продуктам с калькуляцией (по СанПиН)")},
              {QStringLiteral("keyplCalc"), QStringLiteral("План-меню по продуктам (с калькуляцией)")},
              {QStringLiteral("keySepTK"), QStringLiteral("-")},
              {QStringLiteral("keyCard"), QStringLiteral("Технологические карты")},
              {QStringLiteral("keyCalc"), QStringLiteral("Калькуляционная карточка")}});
    dropDown(QStringLiteral("keyAn"), QStringLiteral("Анализ плана-меню на соответствие нормам питания"),
             {{QStringLiteral("keyAnn"), QStringLiteral("Анализ плана-меню на соответствие нормам питания")},
              {QStringLiteral("keyAnPr"), QStringLiteral("Анализ распределения пищевых веществ и энергии плана-меню")},
              {QStringLiteral("keyAnPrPov"), QStringLiteral("Анализ плана-меню на повтор блюд в разрезе 3х дней")},
              {QStringLiteral("keyAnProd"), QStringLiteral("Анализ продуктов в разрезе блюд плана-меню")}});
    m_toolbar->addSeparator();
    m_menuCombo = new QComboBox(m_toolbar);
    m_menuCombo->setToolTip(QStringLiteral("Выберите тип меню"));
    m_menuCombo->setMinimumWidth(333);
    m_menuCombo->installEventFilter(this);
    m_toolbar->addWidget(m_menuCombo);
    m_consumerCombo = new QComboBox(m_toolbar);
    m_consumerCombo->setToolTip(QStringLiteral("Выберите тип довольствующихся"));
    m_consumerCombo->setMinimumWidth(167);
    // The action is kept because a widget on a toolbar is shown and hidden through it; hiding the
    // box directly would not hold.
    m_consumerAction = m_toolbar->addWidget(m_consumerCombo);
    m_toolbar->addSeparator();
    button(QStringLiteral("keyDelAll"), QStringLiteral("Удалить план-меню"));

    // activated is sent for the user's choice only and not when syncCombos refills the boxes, so a
    // refill does not choose a menu again.
    connect(m_menuCombo, qOverload<int>(&QComboBox::activated), this, core::reporting([this](int index) {
        if (!m_syncing)
            m_controller->chooseMenuIndex(index);
    }));
    connect(m_consumerCombo, qOverload<int>(&QComboBox::activated), this, core::reporting([this](int index) {
        if (!m_syncing)
            m_controller->chooseConsumerIndex(index);
    }));
}

void frmPM::syncCombos()
{
    // The flag is on for the whole refill, during which the boxes pass through empty and
    // half-filled states that must not be taken for choices.
    m_syncing = true;
    m_menuCombo->clear();
    for (const core::ComboItem &item : m_controller->menuTypes())
        m_menuCombo->addItem(item.text, item.itemData);
    // The index can be set only after the items are in. An index of -1 leaves the box with nothing
    // chosen.
    m_menuCombo->setCurrentIndex(m_controller->menuIndex());
    m_consumerCombo->clear();
    for (const core::ComboItem &item : m_controller->consumerTypes())
        m_consumerCombo->addItem(item.text, item.itemData);
    m_consumerCombo->setCurrentIndex(m_controller->consumerIndex());
    m_syncing = false;
}

void frmPM::syncView()
{
    // The boxes are refilled from the controller on each call, so this may run at any time after
    // the toolbar and both pages are built.
    syncCombos();
    m_pages->setCurrentIndex(m_controller->tabletView() ? 1 : 0);
    // While the page was hidden, showTabletCurrent set the current cell without scrolling. That is
    // made up for here, after the page is switched and only when the grid can be seen.
    if (m_controller->tabletView() && m_tabletView->isVisible() && m_tabletView->currentIndex().isValid())
        m_tabletView->scrollTo(m_tabletView->currentIndex());
    sizeColumns();
    applyToolbarState();
}

void frmPM::applyToolbarState()
{
    // All the settings below come from one snapshot of the state, so the buttons cannot disagree
    // with each other.
    const PlanToolbarState s = m_controller->toolbarState();
    // A click flips a checkable button by itself, even the one of the view already shown. Setting
    // both from the state puts that right. setChecked does not send triggered, so no command runs.
    m_buttons.value(QStringLiteral("keyTable"))->setChecked(!s.tablet);
    m_buttons.value(QStringLiteral("keyMap"))->setChecked(s.tablet);
    m_buttons.value(QStringLiteral("keyMap"))->setEnabled(s.mapEnabled);
    // These commands change the plan and share one switch. keyPaste is left out because it also
    // depends on something having been cut or copied, which pasteEnabled tells.
    for (const char *key : {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyDelAll", "keyUp", "keyDown", "keyCut"})
        m_buttons.value(QLatin1String(key))->setEnabled(s.editing);
    // Copying a day and moving a row belong to the lists, and cutting, pasting and the tablet
    // print to the grid, so each view hides the other's keys.
    for (const char *key : {"keyCopy1", "keyUp", "keyDown"})
        m_buttons.value(QLatin1String(key))->setVisible(!s.tablet);
    for (const char *key : {"keyCut", "keyPaste", "keyPrintPMP"})
        m_buttons.value(QLatin1String(key))->setVisible(s.tablet);
    m_consumerAction->setVisible(s.tablet);
    m_buttons.value(QStringLiteral("keyAdd"))->setToolTip(s.addTip);
    m_buttons.value(QStringLiteral("keyEdit"))->setToolTip(s.editTip);
    m_buttons.value(QStringLiteral("keyFind"))->setEnabled(s.findEnabled);
    m_buttons.value(QStringLiteral("keyPaste"))->setEnabled(s.pasteEnabled);
    // Moving a row stays within its group, and the tool tips name the kind of group that the
    // present grouping uses.
    const QString where = m_controller->grouping() == GroupedByCategories ? QStringLiteral("категории блюда")
                                                                          : QStringLiteral("приеме пищи");
    m_buttons.value(QStringLiteral("keyUp"))->setToolTip(QStringLiteral("Переместить блюдо вверх в ") + where);
    m_buttons.value(QStringLiteral("keyDown"))->setToolTip(QStringLiteral("Переместить блюдо вниз в ") + where);
    // The main window's commands are brought up to date at each change of the buttons, so callers
    // need not do it themselves.
    showCommandMenus();
}

void frmPM::showCommandMenus()
{
    // The commands belong to the main window and serve other windows too. A window in the
    // background, or one being closed, would otherwise overwrite the state set by the active one.
    if (!m_active || m_closed)
        return;
    const PlanToolbarState s = m_controller->toolbarState();
    core::setCommandEnabled(QStringLiteral("mnuPoisk"), true);
    core::setCommandEnabled(QStringLiteral("mnuPoiskd"), true);
    // Just one of the two action menus shows: mnuDeySpr for the lists, keyAct for the tablet. The
    // right button pops up the same two.
    core::setCommandVisible(QStringLiteral("mnuDeySpr"), !s.tablet);
    core::setCommandVisible(QStringLiteral("keyAct"), s.tablet);
    core::setCommandVisible(QStringLiteral("mnuDSNormDoc"), false);
    // The items follow their toolbar buttons.
    if (!s.tablet) {
        core::setCommandVisible(QStringLiteral("mnuDS0"), true);
        core::setCommandVisible(QStringLiteral("mnuDS00"), true);
    }
    for (const char *item : {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4", "keyAddPM", "mnuEditPM", "mnuDelPM", "mnuCopyPM"})
        core::setCommandEnabled(QLatin1String(item), s.editing);
    core::setCommandEnabled(QStringLiteral("mnuDS0"), s.findEnabled);
    core::setCommandEnabled(QStringLiteral("mnuOpenPM"), s.findEnabled);
    // Cutting needs both a plan that may be edited and findEnabled, and pasting needs both editing
    // and pasteEnabled.
    core::setCommandEnabled(QStringLiteral("mnuCutPM"), s.editing && s.findEnabled);
    core::setCommandEnabled(QStringLiteral("mnuPastePM"), s.editing && s.pasteEnabled);
}

void frmPM::sizeColumns()
{
    // Column 0 (the item's own text) and the id columns stay hidden.
    const int days = m_controller->table()->daysModel()->columnCount();
    for (int c = 0; c < days; ++c)
        m_daysView->setColumnHidden(c, c != 1);
    // With 8 dish columns, 1 to 5 are shown while 0, 6 and 7 are hidden. The ids are found by
    // counting from the end, because the number of columns between varies.
    const int dishes = m_controller->table()->dishesModel()->columnCount();
    for (int c = 0; c < dishes; ++c)
        m_dishesView->setColumnHidden(c, c == 0 || c >= dishes - 2);
    // Every shown caption reads whole, on more lines where its column is
    // narrower than it (a consumer type's "Мл. школьники (целиакия)").
    const QHeaderView *header = m_dishesView->header();
    // The first two columns start from fixed widths at each call, so a width the user dragged
    // there lasts only until the next one.
    m_dishesView->setColumnWidth(1, core::fitColumnToCaption(header, 1, 133));
    m_dishesView->setColumnWidth(2, core::fitColumnToCaption(header, 2, 333));
    // The other columns start from their present width, so what the user set remains the basis for
    // the fitting.
    for (int c = 3; c < dishes - 2; ++c)
        m_dishesView->setColumnWidth(c, core::fitColumnToCaption(header, c, m_dishesView->columnWidth(c)));
}

std::optional<PlanList> frmPM::activeList() const
{
    // The window's own focus widget is remembered while the focus is elsewhere, so a command from
    // a menu still finds the list last used. On the tablet or in a box the result is empty.
    const QWidget *focus = focusWidget();
    if (focus == m_daysView)
        return PlanList::Days;
    if (focus == m_dishesView)
        return PlanList::Dishes;
    return std::nullopt;
}

void frmPM::focusList(PlanList list)
{
    (list == PlanList::Dishes ? m_dishesView : m_daysView)->setFocus();
}

void frmPM::showTablet()
{
    const TabletGrid &g = m_controller->tablet()->tabletModel()->grid();
    // The spans are set anew at each layout, since a refilled grid may have its titles in other
    // places.
    m_tabletView->setSpans(g.spans());
    // Twips at 15 a pixel; the dish column as wide as the user set it, the
    // output column 450 twips. A column is wider where a text of one line
    // needs it ("Суммарный объем (550-650г)", an energy share of "53,1"
    // beside it); the dish names and titles keep to their width and wrap.
    const int dishWidth = m_controller->tablet()->sectionWidth() / 15;
    const QFontMetrics metrics(m_tabletView->font());
    const int margins = 2 * (m_tabletView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tabletView) + 1) + 1;
    // Cells are kept as row and column. The text of a title over two columns must not widen the
    // first of them, so showTablet passes over these cells when it measures.
    QSet<std::pair<int, int>> merged;  // a meal's title over both columns of a day
    for (const TabletSpan &span : g.spans())
        if (span.columnSpan > 1)
            for (int c = span.column; c < span.column + span.columnSpan; ++c)
                merged.insert({span.row, c});
    // Column 0 and row 0 are left out of this sizing; the loops over rows start at 1 as well.
    for (int c = 1; c < g.columnCount(); ++c) {
        m_tabletView->setColumnHidden(c, g.isSeparatorColumn(c));
        // An output column starts at 30 pixels, which is 450 / 15, and grows with its texts. A
        // dish column starts at the width the user chose.
        int width = g.isDishColumn(c) ? dishWidth : 30;
        // Rows of height 0 are hidden and must not widen a column, while raised, empty and merged
        // cells are passed over as well. If the longest remaining text takes 41 pixels and the
        // margins 7, a 30-pixel column becomes 48.
        if (!g.isSeparatorColumn(c))
            for (int r = 1; r < g.rowCount(); ++r)
                if (g.rowHeight(r) != 0 && !g.hasFlag(r, c, TabletGrid::Raised) && !g.text(r, c).isEmpty()
                    && !merged.contains({r, c}))
                    width = std::max(width, metrics.horizontalAdvance(g.text(r, c)) + margins);
        m_tabletView->setColumnWidth(c, width);
    }
    for (int r = 1; r < g.rowCount(); ++r) {
        // A height of 0 hides the row and a positive one is twips, so 300 gives 20 pixels. A
        // negative one shows the row at the height the view already has.
        const int h = g.rowHeight(r);
        m_tabletView->setRowHidden(r, h == 0);
        if (h > 0)
            m_tabletView->setRowHeight(r, h / 15);
    }
    // The day names and the slot numbers stay while the cells scroll.
    m_tabletView->fixHeaders(m_tabletView->verticalHeader()->defaultSectionSize(), 30);
    // Comes after all widths and heights are set, since scrolling to the current cell depends on
    // them.
    showTabletCurrent();
    applyToolbarState();
}

void frmPM::showTabletCurrent()
{
    const PlanTabletController *tablet = m_controller->tablet();
    // A row or column outside the grid gives an invalid index, as in an empty grid; the view's
    // current cell then stays as it is.
    const QModelIndex i = tablet->tabletModel()->index(tablet->tabletRow(), tablet->tabletColumn());
    if (i.isValid()) {
        // This sends currentChanged, but the cell equals the controller's, so the handler in
        // connectTablet does nothing.
        m_tabletView->setCurrentIndex(i);
        // A grid not yet shown has no size to scroll by: it would open
        // scrolled away from its first day.
        if (m_tabletView->isVisible())
            m_tabletView->scrollTo(i);
    }
    // The marked cell is separate from the current one, so it is passed to the model even when the
    // current index is invalid.
    const auto [row, column] = m_controller->tablet()->markedCell();
    m_controller->tablet()->tabletModel()->setMarkedCell(row, column);
    applyToolbarState();
}

// Returning true keeps the event from the view; false lets the view do its usual work as well.
bool frmPM::tabletEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        m_controller->tablet()->handleTabletKey(key->key(), key->modifiers());
        // Only Enter and Escape end here. Other keys go on to the view after the controller has
        // seen them, so the arrows still move the current cell.
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // The wheel object turns the angle into whole rows and is kept between events, so it can
        // carry state from one to the next.
        const int rows = m_wheel->rows(wheel->angleDelta().y(), wheel->modifiers(), QApplication::wheelScrollLines());
        QScrollBar *bar = m_tabletView->verticalScrollBar();
        // The bar runs from 0 to its maximum, which makes maximum + 1 possible top rows; with a
        // maximum of 20 there are 21.
        bar->setValue(scrolledTopRow(bar->value(), rows, 0, bar->maximum() + 1));
        // The view must not see the event, or it would scroll a second time by its own rule.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex i = m_tabletView->indexAt(mouse->position().toPoint());
        // The pressed cell is kept as x for the column and y for the row. (-1, -1) means that no
        // drag can start, as after a press beside the cells or with the right button.
        m_pressCell = i.isValid() && mouse->button() != Qt::RightButton ? QPoint(i.column(), i.row()) : QPoint(-1, -1);
        if (mouse->button() != Qt::RightButton)
            return false;
        // The right button makes the cell under it the current one, without
        // a drag, and pops up the tablet's "Действия".
        QToolTip::hideText();
        // The controller gets the cell first. When setCurrentIndex then sends currentChanged, the
        // cells agree and the click is not handled twice.
        if (i.isValid()) {
            m_controller->tablet()->tabletClicked(i.row(), i.column());
            m_tabletView->setCurrentIndex(i);
        }
        // The commands must match the new cell before the menu opens, since the menu shows their
        // state.
        applyToolbarState();
        core::popupCommandMenu(QStringLiteral("keyAct"), mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A press on a dish and a release on another cell drag the dish there.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex i = m_tabletView->indexAt(mouse->position().toPoint());
        const QPoint from = m_pressCell;
        // Cleared before any test, so a later release without a press of its own cannot move a
        // dish.
        m_pressCell = QPoint(-1, -1);
        // A press at column 3, row 5 and a release at column 4, row 5 is a drag; a release on the
        // same cell is a plain click and goes on to the view.
        if (from.x() >= 0 && i.isValid() && QPoint(i.column(), i.row()) != from
            && m_controller->tablet()->canDragFromTablet()) {
            // The controller still stands on the pressed dish, so only the target is passed.
            // Returning true keeps the view from sending clicked for this release.
            m_controller->tablet()->dropOnTablet(i.row(), i.column());
            return true;
        }
        return false;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex i = m_tabletView->indexAt(help->pos());
        const TabletGrid &g = m_controller->tablet()->tabletModel()->grid();
        // A card id above 0 means a dish stands in the cell; its ingredients are shown for the
        // consumer type now chosen, even when its name is not cut.
        if (i.isValid() && g.isDishColumn(i.column()) && g.dishIdsAt(i.row(), i.column()).cardId > 0) {
            QToolTip::showText(help->globalPos(),
                               ingredientsTooltip(*m_controller->database(), g.dishIdsAt(i.row(), i.column()).cardId,
                                                  m_controller->consumerTypeId()),
                               m_tabletView);
        } else if (i.isValid() && cellTextIsCut(m_tabletView, i)) {
            // A narrow cell (the energy in its number column) shows its whole text.
            QToolTip::showText(help->globalPos(), i.data(Qt::ToolTipRole).toString(), m_tabletView,
                               m_tabletView->visualRect(i));
        } else {
            // Moving from a cell with a tip to one without must also take the old tip away.
            QToolTip::hideText();
        }
        return true;
    }
    default:
        return false;
    }
}

// Takes only a press of the right button; a true result also keeps the view from changing the
// selection by its own rule.
bool frmPM::listMouseEvent(QTreeView *view, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    // In the dish list the row under the pointer becomes the only selected
    // one and its click handling runs; the days keep their selection.
    if (view == m_dishesView) {
        // Below the last row the index is invalid and the selection stays, yet the click handling
        // and the menu still follow.
        const QModelIndex i = view->indexAt(mouse->position().toPoint());
        if (i.isValid())
            m_controller->table()->selectDish(i.row());
        m_controller->table()->dishClicked();
        applyToolbarState();
    }
    core::popupCommandMenu(QStringLiteral("mnuDeySpr"), mouse->globalPosition().toPoint());
    return true;
}

bool frmPM::eventFilter(QObject *watched, QEvent *event)
{
    // Creating the totals and the toolbar already sends events here, before these pointers are
    // set, and filterEvent uses them without a test.
    if (!m_tabletView || !m_dishesView)  // the toolbar's boxes come first
        return QWidget::eventFilter(watched, event);
    // Events run the same database work as the signals do, so failures are reported here too,
    // instead of passing through Qt's event handling.
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

bool frmPM::filterEvent(QObject *watched, QEvent *event)
{
    // The tablet is asked first; what it does not take falls through to the last line, the base
    // class.
    if ((watched == m_tabletView || watched == m_tabletView->viewport()) && tabletEvent(event))
        return true;
    // The totals columns keep their shares of a resized list.
    if (event->type() == QEvent::Resize && m_indicatorView && watched == m_indicatorView->viewport())
        fitPanelHeight(m_indicatorView);
    // The shares depend on the viewport's width, so they are worked out again from the panel the
    // model now holds.
    if (event->type() == QEvent::Resize && m_totalsView && watched == m_totalsView->viewport())
        sizeByShares(m_totalsView, m_controller->totals()->totalsModel()->panel());
    if (watched == m_daysView->viewport() && listMouseEvent(m_daysView, event))
        return true;
    if (watched == m_dishesView->viewport() && listMouseEvent(m_dishesView, event))
        return true;
    if (watched == m_menuCombo && event->type() == QEvent::KeyPress) {
        // Enter in the menu-type box goes on to the days list.
        auto *key = static_cast<QKeyEvent *>(event);
        // Both Enter keys count. With Shift held the key is left to the box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            m_daysView->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == m_daysView || watched == m_dishesView)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const PlanList list = watched == m_dishesView ? PlanList::Dishes : PlanList::Days;
        // The listed keys are commands and stop here, so the view does not act on them as well.
        // The rest, the arrows among them, go on to the view.
        switch (key->key()) {
        case Qt::Key_Insert:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F9:
        case Qt::Key_Delete:
            m_controller->table()->handleListKey(key->key(), key->modifiers(), list);
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == m_daysView) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The row is read at the release, because the view moves the current row while handling
        // the press; at the press it would still be the old one. The steps then follow the order
        // of a click.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            editor::searchRowSelected(editor::searchState(), m_controller->table()->currentDayRow() + 1);
            m_controller->table()->dayClicked();
            m_controller->table()->fillDishList();
        }
    } else if (event->type() == QEvent::KeyRelease && watched == m_dishesView) {
        // The same holds for the dishes, but here no other list has to be filled.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            m_controller->table()->dishClicked();
    }
    return QWidget::eventFilter(watched, event);
}

void frmPM::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown again after being hidden or minimised, and the activation must be
    // attached only once.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_activation.attach();
    // Set before showCommandMenus, which does nothing for an inactive window.
    m_active = true;
    showCommandMenus();
}

bool frmPM::usable() const
{
    // The window can be used only while its database is still the one open in the program; after
    // another is opened, the activation helper gets false.
    return !m_closed && m_controller->database() && m_controller->database() == core::database();
}

void frmPM::closeEvent(QCloseEvent *event)
{
    // The choice goes to the controller before unload, the last point at which it can still be
    // kept.
    m_controller->setRepeatCheck(m_repeatCheck->isChecked());
    m_controller->unload();
    // From here usable is false and showCommandMenus returns at once, so a late signal cannot
    // bring back the commands switched off below.
    m_closed = true;
    core::setCommandVisible(QStringLiteral("mnuDeySpr"), false);
    core::setCommandVisible(QStringLiteral("keyAct"), false);
    core::setCommandEnabled(QStringLiteral("mnuPoisk"), false);
    core::setCommandEnabled(QStringLiteral("mnuPoiskd"), false);
    QWidget::closeEvent(event);
}

void frmPM::Form_Activate()
{
    // Set before syncView, whose last step reaches showCommandMenus and would otherwise leave the
    // menus as the previous window had them.
    m_active = true;
    m_controller->activate();
    syncView();
}

void frmPM::Form_Deactivate()
{
    // Cleared first, so changes that deactivate may signal do not show the commands just hidden.
    m_active = false;
    core::setCommandVisible(QStringLiteral("mnuDeySpr"), false);
    core::setCommandVisible(QStringLiteral("keyAct"), false);
    m_controller->deactivate();
}

// The list in focus goes along with the key, because the same button works on days or on dishes;
// on the tablet no list is passed.
void frmPM::Toolbar1_ButtonClick(const QString &key)
{
    // The window shows where the work stopped when it failed.
    core::runReporting({}, [&] { m_controller->commands()->toolbarClick(key, activeList()); });
    syncView();
}

void frmPM::ref()
{
    // Errors are reported here, so a caller outside the window need not catch them.
    core::runReporting({}, [this] { m_controller->table()->ref(); });
}

void frmPM::bPrint_Click()
{
    core::runReporting({}, [this] { m_controller->commands()->print(QStringLiteral("bPrint")); });
}

void frmPM::status(const QString &text)
{
    core::setStatusText(text);
}


void registerPlanMenu()
{
    core::registerWindowFactory(core::kind::PlanMenu, [](const core::WindowRequest &) -> QWidget * {
        // The database is looked up when a window is asked for, not at registration. With none
        // open the factory returns null and no window is made; one that is made deletes itself on
        // closing.
        dao::Database *db = core::database();
        return db ? new frmPM(db) : nullptr;
    });
}

}  // namespace planmenu
