#include "lists/frmsprav.h"

#include "core/dbhelpers.h"
#include "core/database.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "core/widgets/combocomplete.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "core/widgets/wrappingheader.h"
#include "lists/listcontroller.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QMetaObject>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>

#include <cmath>

namespace lists {

namespace kind = core::kind;

namespace {

constexpr int kTwipsPerPixel = 15;

int px(int twips)
{
    return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel)));
}

QIcon iconFor(QStyle *style, const QString &key)
{
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {"keyAdd", QStyle::SP_FileIcon},
        {"keyEdit", QStyle::SP_FileDialogDetailedView},
        {"keyCopy", QStyle::SP_FileDialogNewFolder},
        {"keyCopy1", QStyle::SP_FileDialogListView},
        {"keyDel", QStyle::SP_TrashIcon},
        {"keyDelAll11", QStyle::SP_DialogDiscardButton},
        {"keyDelAll", QStyle::SP_DialogDiscardButton},
        {"keyImp", QStyle::SP_DialogOpenButton},
        {"keyExp", QStyle::SP_DialogSaveButton},
        {"PrintV", QStyle::SP_ComputerIcon},
        {"PrintV1", QStyle::SP_ComputerIcon},
        {"keyVich", QStyle::SP_FileDialogInfoView},
        {"keyAvtoJ1", QStyle::SP_BrowserReload},
        {"keyUp", QStyle::SP_ArrowUp},
        {"keyDown", QStyle::SP_ArrowDown},
        {"keyAn", QStyle::SP_FileDialogContentsView},
        {"keyAnPr", QStyle::SP_FileDialogContentsView},
        {"keyAnPrPov", QStyle::SP_FileDialogContentsView},
        {"keyFind", QStyle::SP_FileDialogContentsView},
        {"keyStoimBl", QStyle::SP_DialogApplyButton},
        {"keyper", QStyle::SP_BrowserReload},
        {"keyVvesti", QStyle::SP_ArrowForward},
        {"keyPeresch", QStyle::SP_BrowserReload},
        {"keyBall5", QStyle::SP_DialogYesButton},
    };
    // Loaded once: every list window shows the same pictures.
    static QHash<QString, QIcon> loaded;
    const auto done = loaded.constFind(key);
    if (done != loaded.constEnd())
        return done.value();
    const auto it = icons.constFind(key);
    const QIcon icon = it == icons.constEnd() ? QIcon() : style->standardIcon(it.value());
    loaded.insert(key, icon);
    return icon;
}

}  // namespace

frmSprav::frmSprav(int kind, dao::Database *db, QWidget *parent)
    : QWidget(parent),
      m_activation(this, {[this] { return usable(); }, [this] { return m_active; }, [this] { Form_Activate(); },
                          [this] { Form_Deactivate(); }})
{
    if (!db)
        db = core::database();
    m_controller = new ListController(kind, db, this);
    setObjectName(QStringLiteral("frmSprav"));
    setProperty(core::KindProperty, kind);
    resize(px(8325), px(5070));

    m_masterView = new QTreeView(this);
    m_detailView = new QTreeView(this);
    for (QTreeView *v : {m_masterView, m_detailView}) {
        // A caption wider than its column takes more lines instead of being
        // cut off ("Ед.изм." over a column of units, "Белки, г").
        v->setHeader(new core::WrappingHeader(v));
        v->setRootIsDecorated(false);
        // Russian and Latin texts need no shaping to read right: the list
        // measures and draws its cells without it, the same letters in less
        // time (the font itself stays the window's).
        QFont unshaped;
        unshaped.setStyleStrategy(QFont::PreferNoShaping);
        v->setFont(unshaped);
        v->setUniformRowHeights(true);
        v->setAllColumnsShowFocus(true);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        v->header()->setSectionsMovable(false);
        v->header()->setStretchLastSection(false);
        // A column sized to its texts measures the rows in view, not a
        // thousand of them: a list of many columns still opens at once.
        v->header()->setResizeContentsPrecision(0);
        v->header()->setSectionsClickable(true);
        v->header()->viewport()->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->installEventFilter(this);
    }
    m_masterView->setModel(m_controller->masterModel());
    m_masterView->setSelectionModel(m_controller->masterSelection());
    m_detailView->setModel(m_controller->detailModel());
    m_detailView->setSelectionModel(m_controller->detailSelection());
    // Several detail lines can be chosen together (to delete them, say); the
    // status text counts them.
    m_detailView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_detailView->hide();

    buildFilterFrame();

    ListController *c = m_controller;
    // The status bar describes the active window: a list that reloads
    // behind another (a journal whose follow-up opened a window) leaves it.
    connect(c, &ListController::statusMessage, this, [this](const QString &text) {
        const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget());
        const QMdiArea *area = sub ? sub->mdiArea() : nullptr;
        if (area && area->activeSubWindow() && area->activeSubWindow() != sub)
            return;
        core::setStatusText(text);
    });
    connect(c, &ListController::focusRequested, this, &frmSprav::focusTarget);
    connect(c, &ListController::masterMultiSelectChanged, this, &frmSprav::applyMultiSelect);
    connect(c, &ListController::filterEntriesChanged, this, &frmSprav::syncFilterEntries);
    connect(c, &ListController::filterIndexChanged, this, &frmSprav::syncFilterIndex);
    connect(c, &ListController::pickersChanged, this, &frmSprav::syncPickers);
    connect(c, &ListController::periodChanged, this, &frmSprav::syncPickers);
    connect(c, &ListController::scrollToMaster, this, [this](int row) {
        m_masterView->scrollTo(m_controller->masterModel()->index(row, 0));
    });
    connect(c, &ListController::scrollToDetail, this, [this](int row) {
        m_detailView->scrollTo(m_controller->detailModel()->index(row, 0));
    });
    connect(c, &ListController::actionsMenuWanted, this, [this](bool visible) {
        core::setCommandVisible(QStringLiteral("mnuDeySpr"), visible);
        core::setCommandVisible(QStringLiteral("mnuDSNormDoc"), visible && m_controller->policy().buttonCommands.contains(QStringLiteral("keyNormDoc")));
        if (visible) {
            core::setCommandEnabled(QStringLiteral("mnuPoisk"), true);
            core::setCommandEnabled(QStringLiteral("mnuPoiskd"), true);
            core::setCommandVisible(QStringLiteral("mnuDS0"), false);
            core::setCommandVisible(QStringLiteral("mnuDS00"), false);
            for (const char *item : {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4"})
                core::setCommandEnabled(QString::fromLatin1(item), true);
        }
    });

    // The columns follow the rows they show: a reload, or rows added one by
    // one, size them again once the event loop comes back.
    const auto sizeAgain = [this] {
        if (m_columnsStale)
            return;
        m_columnsStale = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_columnsStale)
                    return;  // the layout has sized them since
                m_columnsStale = false;
                if (m_masterView->isVisibleTo(this))
                    sizeColumns(m_masterView, false);
                if (m_detailView->isVisibleTo(this))
                    sizeColumns(m_detailView, true);
            },
            Qt::QueuedConnection);
    };
    for (QTreeView *v : {m_masterView, m_detailView}) {
        connect(v->model(), &QAbstractItemModel::modelReset, this, sizeAgain);
        connect(v->model(), &QAbstractItemModel::rowsInserted, this, sizeAgain);
    }

    // The detail list follows the current master row (the controller sees
    // every change of it, by mouse or by key).
    connect(m_masterView, &QTreeView::clicked, this, core::reporting([this](const QModelIndex &) { m_controller->masterClicked(); }));
    connect(m_masterView, &QTreeView::doubleClicked, this, [this](const QModelIndex &) {
        core::runReporting({}, [this] { m_controller->masterDoubleClicked(); });
    });
    connect(m_detailView, &QTreeView::doubleClicked, this, [this](const QModelIndex &) {
        core::runReporting({}, [this] { m_controller->detailDoubleClicked(); });
    });
    connect(m_detailView, &QTreeView::clicked, this, core::reporting([this](const QModelIndex &) { m_controller->detailClicked(); }));
    // The header shows the arrow of the column the list is sorted by (the
    // header itself would flip it on every click, sorted or not).
    auto showSortArrow = [](QTreeView *view, int column, bool descending) {
        QHeaderView *h = view->header();
        h->setSortIndicatorShown(column >= 2);
        h->setSortIndicator(column >= 2 ? column - 2 : -1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    connect(m_masterView->header(), &QHeaderView::sectionClicked, this, core::reporting([this, showSortArrow](int section) {
        m_controller->columnClicked(section + 2);
        showSortArrow(m_masterView, m_controller->sortColumn(), m_controller->sortDescending());
    }));
    connect(m_detailView->header(), &QHeaderView::sectionClicked, this, core::reporting([this, showSortArrow](int section) {
        m_controller->detailColumnClicked(section + 2);
        showSortArrow(m_detailView, m_controller->detailSortColumn(), m_controller->detailSortDescending());
    }));
    for (QTreeView *v : {m_masterView, m_detailView})
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint &pos) {
            // The row the click made current is the one the status bar names
            // while the menu is open, as a left click would name it.
            core::runReporting({}, [this, v] {
                if (v == m_masterView)
                    m_controller->masterClicked();
                else
                    m_controller->detailClicked();
            });
            if (m_controller->showsContextMenu())
                core::popupCommandMenu(QStringLiteral("mnuDeySpr"), v->viewport()->mapToGlobal(pos));
        });

    // The opening: layout, toolbar, period and the first activation.
    m_controller->open();
    setWindowTitle(m_controller->caption());
    buildToolbar();
    applyMultiSelect(m_controller->masterMultiSelect());
    syncFilterEntries();
    syncPickers();
    if (m_controller->toolbar().windowHeight > 0)
        resize(width(), px(m_controller->toolbar().windowHeight));
}

frmSprav::~frmSprav() = default;

int frmSprav::kind() const
{
    return m_controller->kind();
}

void frmSprav::buildFilterFrame()
{
    m_frame = new QWidget(this);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(20));
    m_start = new QDateEdit(m_frame);
    m_end = new QDateEdit(m_frame);
    for (QDateEdit *d : {m_start, m_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setFixedWidth(px(1800));
        d->hide();
    }
    m_start->setToolTip(QStringLiteral("Начало периода"));
    m_end->setToolTip(QStringLiteral("Конец периода"));
    m_combo = new QComboBox(m_frame);
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr);
    core::installComboAutoComplete(m_combo);
    m_combo->hide();
    row->addWidget(m_combo);
    row->addWidget(m_start);
    row->addWidget(m_end);
    row->addStretch(1);

    connect(m_combo, &QComboBox::currentIndexChanged, this, core::reporting([this](int index) {
        if (!m_syncing)
            m_controller->setFilterIndex(index);
    }));
    // A chosen entry longer than the box reads from its beginning
    // ("Диетическое меню (осенне-зимний)", not "-кое меню (осенне-зимний)").
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_combo->lineEdit() && !m_combo->lineEdit()->hasFocus())
            m_combo->lineEdit()->setCursorPosition(0);
    });
    connect(m_combo, &QComboBox::editTextChanged, this, core::reporting([this](const QString &text) {
        if (m_syncing)
            return;
        m_controller->setFilterEditText(text);
        if (m_controller->filterIndex() < 0)
            m_controller->chooseFilterText(text);
    }));
    m_combo->installEventFilter(this);
    connect(m_start, &QDateEdit::dateChanged, this, core::reporting([this](const QDate &d) {
        if (!m_syncing)
            m_controller->setPeriodStart(d);
    }));
    connect(m_end, &QDateEdit::dateChanged, this, core::reporting([this](const QDate &d) {
        if (!m_syncing)
            m_controller->setPeriodEnd(d);
    }));
}

void frmSprav::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const KindToolbar &t = m_controller->toolbar();
    const QString frameKey = t.shows(QStringLiteral("keySepAll")) ? QStringLiteral("keySepAll") : QStringLiteral("keyPl");
    bool frameAdded = false;
    for (const ToolbarButtonSpec &b : toolbarButtons()) {
        QAction *a = nullptr;
        switch (b.style) {
        case ButtonStyle::Separator:
            a = m_toolbar->addSeparator();
            break;
        case ButtonStyle::Placeholder: {
            // An empty space; the filter frame lies over the one of the kind.
            auto *spacer = new QWidget(m_toolbar);
            spacer->setFixedWidth(px(b.key == QLatin1String("keySepAll") ? t.sepAllWidth : b.width));
            spacer->setFixedHeight(1);
            a = m_toolbar->addWidget(spacer);
            if (b.key == frameKey && t.filterFrameVisible && t.shows(b.key)) {
                m_frameAnchor = spacer;
                frameAdded = true;
            }
            break;
        }
        case ButtonStyle::Button:
        case ButtonStyle::DropDown:
            a = m_toolbar->addAction(iconFor(style(), b.key), b.caption);
            a->setToolTip(t.tooltip(b.key));
            connect(a, &QAction::triggered, this, [this, key = b.key] { Toolbar1_ButtonClick(key); });
            if (b.style == ButtonStyle::DropDown) {
                auto *menu = new QMenu(this);
                for (const PrintMenuItem &item : printMenuItems()) {
                    QAction *m = item.key.isEmpty() ? menu->addSeparator() : menu->addAction(item.text);
                    m->setObjectName(item.key);
                    m->setVisible(!item.key.isEmpty() && t.printMenuKeys.contains(item.key));
                    if (!item.key.isEmpty())
                        connect(m, &QAction::triggered, this, core::reporting([this, key = item.key] { m_controller->printMenuItem(key); }));
                }
                a->setMenu(menu);
                if (auto *tb = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            }
            break;
        }
        a->setObjectName(b.key);
        a->setVisible(t.shows(b.key));
        m_buttons.insert(b.key, a);
    }
    m_buttons.value(QStringLiteral("keyFind"))->setEnabled(false);
    // A button whose command nothing in the program provides (the export of
    // dishes) is shown as the kind's toolbar has it, but cannot be pressed:
    // a click would do nothing at all.
    for (auto b = m_controller->policy().buttonCommands.cbegin(); b != m_controller->policy().buttonCommands.cend(); ++b) {
        if (QAction *a = m_buttons.value(b.key()); a && !core::hasCommand(b.value(), kind()))
            a->setEnabled(false);
    }
    m_frame->setParent(m_toolbar);
    m_frame->setFixedWidth(px(t.frameWidth));
    m_combo->setFixedWidth(std::min(px(t.comboWidth), px(t.frameWidth)));
    m_frame->setVisible(frameAdded);
    m_toolbar->move(0, 0);
    m_toolbar->resize(width(), m_toolbar->sizeHint().height());
    m_toolbar->show();
}

void frmSprav::syncFilterEntries()
{
    m_syncing = true;
    m_combo->clear();
    for (const core::ComboItem &item : m_controller->filterEntries())
        m_combo->addItem(item.text, item.itemData);
    m_combo->setToolTip(m_controller->filter().tooltip);
    m_combo->setCurrentIndex(m_controller->filterIndex());
    m_syncing = false;
}

void frmSprav::syncFilterIndex(int index)
{
    if (m_combo->currentIndex() == index && !(index < 0 && !m_combo->currentText().isEmpty()))
        return;
    m_syncing = true;
    m_combo->setCurrentIndex(index);
    m_syncing = false;
}

void frmSprav::syncPickers()
{
    m_syncing = true;
    m_combo->setVisible(m_controller->filterComboVisible());
    m_start->setVisible(m_controller->periodStartVisible());
    m_end->setVisible(m_controller->periodEndVisible());
    m_start->setDate(m_controller->periodStart());
    m_end->setDate(m_controller->periodEnd());
    m_syncing = false;
}

void frmSprav::applyMultiSelect(bool on)
{
    m_masterView->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void frmSprav::focusTarget(FocusTarget target)
{
    switch (target) {
    case FocusTarget::MasterList: m_masterView->setFocus(); break;
    case FocusTarget::DetailList: m_detailView->setFocus(); break;
    case FocusTarget::FilterCombo: m_combo->setFocus(); break;
    case FocusTarget::PeriodStart: m_start->setFocus(); break;
    }
}

void frmSprav::layoutLists()
{
    const int top = m_toolbar ? m_toolbar->height() : 0;
    const int w = width() * kTwipsPerPixel;
    const int h = (height() - top) * kTwipsPerPixel + 400;  // the lists start 400 twips down, below the toolbar
    const ListGeometry g = listGeometry(kind(), w, h);
    auto place = [&](QTreeView *v, const Rect &r) {
        v->setGeometry(px(r.left), top + px(r.top - 400) + 2, std::max(px(r.width), 1), std::max(px(r.height), 1));
    };
    if (m_toolbar) {
        m_toolbar->resize(width(), m_toolbar->sizeHint().height());
        if (m_toolbar->layout()) {
            m_toolbar->layout()->setGeometry(m_toolbar->rect());
            m_toolbar->layout()->activate();
        }
        if (m_frameAnchor && m_frame->isVisibleTo(this)) {
            m_frame->adjustSize();
            m_frame->setFixedHeight(std::max(m_frame->sizeHint().height(), 1));
            m_frame->move(m_frameAnchor->x(), std::max(0, (m_toolbar->height() - m_frame->height()) / 2));
            m_frame->raise();
            fitFilterFrame();
        }
    }
    // The lists are hidden while they move; their columns are measured once
    // they show again, when their rows are laid out in the new size (a
    // hidden list measures the rows of the size it had before).
    m_masterView->hide();
    place(m_masterView, g.master);
    if (g.hasDetail) {
        m_detailView->hide();
        place(m_detailView, g.detail);
    }
    m_masterView->show();
    if (g.hasDetail)
        m_detailView->show();
    m_columnsStale = false;
    sizeColumns(m_masterView, false);
    if (g.hasDetail)
        sizeColumns(m_detailView, true);
    // A list measures the rows its viewport shows: one that is not on the
    // screen yet (the window is being maximized) measures again once it is.
    m_sizedHidden = !m_masterView->isVisible();
}

// The filter frame and its combo keep their designed widths where the window
// has room for them and end at the window's right edge where it has not: the
// dish category of "Блюда" (5000 twips from 4050) shows its arrow in a window
// of 8325 twips.
void frmSprav::fitFilterFrame()
{
    const KindToolbar &t = m_controller->toolbar();
    const int room = std::max(m_toolbar->width() - m_frame->x() - px(60), px(1200));
    m_frame->setFixedWidth(std::min(px(t.frameWidth), room));
    m_combo->setFixedWidth(std::min({px(t.comboWidth), px(t.frameWidth), room}));
}

void frmSprav::sizeColumns(QTreeView *view, bool detail)
{
    const QList<ColumnSpec> &cols = detail ? m_controller->layout().detail : m_controller->layout().master;
    const int listTwips = view->width() * kTwipsPerPixel;
    // A shown column is wide enough for the texts of its rows ("Не выполнен
    // расход" reads whole, not "Не вып..."), up to a third of the list, so
    // that a long name or comment does not push the other columns away. The
    // third is of the list as it is placed: a list hidden while it moves
    // keeps the viewport of its former size until it shows again.
    const int widest = std::max((view->width() - 2 * view->frameWidth()) / 3, 1);
    const QAbstractItemView *cells = view;  // the widest text, as the tree view measures it (public in the base)
    for (int i = 0; i < cols.size(); ++i) {
        const int w = columnWidth(listTwips, cols.at(i).divisor, cols.at(i).minWidth);
        view->setColumnHidden(i, w == 0);
        if (w > 0)
            view->setColumnWidth(i, core::fitColumnToCaption(view->header(), i,
                                                             std::max({px(w), std::min(cells->sizeHintForColumn(i), widest), 1})));
    }
}

QSize frmSprav::sizeHint() const
{
    const int height = m_controller->toolbar().windowHeight;
    return {px(8325), px(height > 0 ? height : 5070)};
}

void frmSprav::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_activation.attach();
        layoutLists();
        m_activation.schedule();
    } else if (m_sizedHidden) {
        layoutLists();
    }
}

bool frmSprav::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Back in front as the active list (a dialog of the main menu has closed
    // over it): what that dialog saved shows at once.
    if (event->type() == QEvent::WindowActivate && m_controller && m_active && usable()
        && !m_controller->runningCommand())
        core::runReporting({}, [this] { m_controller->reloadIfDataChanged(); });
    return handled;
}

bool frmSprav::usable() const
{
    // A closed window, or one whose database has been closed (shut-down, a
    // switch to another file), reads nothing any more.
    return !m_closed && m_controller->database() && m_controller->database() == core::database();
}

void frmSprav::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLists();
}

void frmSprav::closeEvent(QCloseEvent *event)
{
    if (m_active && usable())
        Form_Deactivate();
    m_active = false;
    m_closed = true;
    core::setCommandVisible(QStringLiteral("mnuDeySpr"), false);
    core::setCommandEnabled(QStringLiteral("mnuPoisk"), false);
    core::setCommandEnabled(QStringLiteral("mnuPoiskd"), false);
    QWidget::closeEvent(event);
}

bool frmSprav::eventFilter(QObject *watched, QEvent *event)
{
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

bool frmSprav::filterEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // A text its column cuts ("Дрожжи хлебопекарные пр…") reads whole
        // in its tooltip.
        for (QTreeView *v : {m_masterView, m_detailView}) {
            if (watched != v->viewport())
                continue;
            auto *help = static_cast<QHelpEvent *>(event);
            const QModelIndex index = v->indexAt(help->pos());
            const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
            const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
            if (!text.trimmed().isEmpty()
                && v->fontMetrics().horizontalAdvance(text) + 2 * margin > v->visualRect(index).width())
                QToolTip::showText(help->globalPos(), text, v->viewport(), v->visualRect(index));
            else
                QToolTip::hideText();
            return true;
        }
        for (QTreeView *v : {m_masterView, m_detailView}) {
            if (watched != v->header()->viewport())
                continue;
            auto *help = static_cast<QHelpEvent *>(event);
            const int section = v->header()->logicalIndexAt(help->pos());
            const QString caption =
                section < 0 ? QString() : v->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            if (caption.trimmed().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), caption, v->header());
            return true;
        }
    }
    const bool master = watched == m_masterView;
    const bool detail = watched == m_detailView;
    if (master || detail) {
        const ListSide side = master ? ListSide::Master : ListSide::Detail;
        if (event->type() == QEvent::FocusIn) {
            m_controller->setActiveSide(side);
            m_controller->setMasterHasFocus(master);
        } else if (event->type() == QEvent::FocusOut) {
            // Another control of the window took the focus; a message box or
            // another window leaves it where it was.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (master && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_controller->setMasterHasFocus(false);
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            switch (k->key()) {
            case Qt::Key_Insert:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F9:
            case Qt::Key_Delete:
            case Qt::Key_Escape:
                m_controller->listKeyPressed(k->key(), k->modifiers(), side);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (master && m_controller->policy().normGroups)
                    m_controller->listKeyPressed(k->key(), k->modifiers(), side);
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            m_controller->listKeyReleased(static_cast<QKeyEvent *>(event)->key(), side);
        }
    } else if (watched == m_combo && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            m_masterView->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- public operations

void frmSprav::Form_Activate()
{
    if (!usable())
        return;
    m_active = true;
    m_controller->activate();
    syncFilterEntries();
    syncPickers();
}

void frmSprav::Form_Deactivate()
{
    m_active = false;
    if (!usable())
        return;
    m_controller->deactivate();
}

void frmSprav::Toolbar1_ButtonClick(const QString &key)
{
    if (!usable())
        return;
    const QAction *a = m_buttons.value(key);
    if (a && !a->isEnabled())
        return;
    core::runReporting({}, [&] { m_controller->toolbarButton(key); });
}

void frmSprav::ref()
{
    if (!usable())
        return;
    m_controller->ref();
}

void frmSprav::positionAt(int rowId, int groupId)
{
    if (!usable())
        return;
    m_controller->positionAt(rowId, groupId);
}

void frmSprav::bPrint_Click()
{
    if (!usable())
        return;
    m_controller->run(core::CommandId::PrintReferenceBook);
}


void frmSprav::sper()
{
    if (!usable())
        return;
    m_controller->run(core::CommandId::RecalcComposition);
}

void frmSprav::vyhody()
{
    if (!usable())
        return;
    m_controller->run(core::CommandId::Outputs);
}

void frmSprav::vklyuchitVitaminyVse()
{
    if (!usable())
        return;
    m_controller->run(core::CommandId::EnableAllVitamins);
}

}  // namespace lists
