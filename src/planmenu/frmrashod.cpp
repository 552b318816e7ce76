/*
 * Shows the analyses of a plan-menu as a main list with an optional detail list, and lets the user
 * pick the period they cover. The window holds no results of its own: each user action goes to the
 * AnalysisController, and showLists() then redraws the lists, combo and period label from the
 * controller's state. Activation in the MDI area takes the same path, but redraws only when the
 * controller says so. The period dialog works on its own form object, saves the period to the
 * database on OK, and the window then tells the controller that the period changed. Row numbers
 * link the lists to the controller, so list order and controller order must stay the same.
 */
#include "planmenu/frmrashod.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "core/widgets/wrappingheader.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace planmenu {

namespace {

// Column minimums come in twips, 1440 to an inch, which makes 15 to a pixel at 96 dpi: a minWidth
// of 1500 is 100 pixels.
constexpr int kTwipsPerPixel = 15;

// Sorting and header clicks are off because a clicked row's number goes straight to the controller
// as an index into its rows; a reordered view would select the wrong one.
QTreeView *makeList(QWidget *parent, QStandardItemModel *model)
{
    auto *view = new QTreeView(parent);
    view->setHeader(new core::WrappingHeader(view));
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->header()->setSectionsClickable(false);
    view->header()->setStretchLastSection(false);
    return view;
}

// Gives each column a share of the viewport, but not less than its minimum. With divisor 3 and
// minWidth 1500, a 600-pixel viewport gives max(200, 100) = 200, and a 240-pixel one gives max(80,
// 100) = 100. A divisor of zero or less asks for width 0. The caption fit has the last word on the
// width.
void sizeList(QTreeView *view, const QList<AnalysisColumn> &columns)
{
    const int width = view->viewport()->width();
    for (int i = 0; i < columns.size(); ++i) {
        const AnalysisColumn &c = columns.at(i);
        const int w = c.divisor > 0 ? std::max(width / c.divisor, c.minWidth / kTwipsPerPixel) : 0;
        view->setColumnWidth(i, core::fitColumnToCaption(view->header(), i, w));
    }
}

// A heading row (a consumer type, a day) has its text in the first cell
// alone: it takes the row's whole width, so "Мл. школьники (целиакия)" and
// "Мл. школьники (с/д)" read whole and apart.
void spanHeadings(QTreeView *view, const std::vector<AnalysisRow> &rows)
{
    for (int r = 0; r < int(rows.size()); ++r) {
        const AnalysisRow &row = rows.at(r);
        // One filled cell after the first is enough to make an ordinary row; cells holding only
        // spaces count as blank. So "A", "", " " is a heading, while "A", "", "5" is not.
        bool heading = !row.text(0).isEmpty();
        for (int c = 1; heading && c < row.cells.size(); ++c)
            heading = row.cells.at(c).text.trimmed().isEmpty();
        // Set for ordinary rows too, so that a row number that held a heading before a refill does
        // not stay spanned.
        view->setFirstColumnSpanned(r, QModelIndex(), heading);
    }
}

}  // namespace

frmRashod::frmRashod(dao::Database &db, const AnalysisContext &context, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<AnalysisController>(db, context))
{
    // Closing destroys the window and the controller it owns, so nothing may use either after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty(core::KindProperty, context.kind);
    setWindowTitle(m_controller->caption());
    AnalysisController &c = *m_controller;
    // The controller reaches the user interface through these callbacks. They are set before
    // activate() at the end of the constructor, so the first calculation can already use them.
    c.status = [](const QString &text) { core::setStatusText(text); };
    c.openModalList = [](int kind) {
        core::OpenPickerWindow(kind);
    };
    c.showDocument = [this](int document) {
        // The new expense document, shown modally for checking, executing or keeping as a draft.
        core::DocumentRequest request;
        request.kind = core::kind::Expense;
        request.rowId = document;
        request.documentId = document;
        core::OpenDocumentWindow(request, this);
    };

    auto *layout = new QVBoxLayout(this);
    m_listModel = new QStandardItemModel(this);
    m_detailModel = new QStandardItemModel(this);
    m_list = makeList(this, m_listModel);
    m_detail = makeList(this, m_detailModel);
    m_list->setObjectName(QStringLiteral("Спр"));
    m_detail->setObjectName(QStringLiteral("Спр2"));
    m_list->installEventFilter(this);
    setAnalysisColumns(*m_listModel, c.columns());
    setAnalysisColumns(*m_detailModel, c.detailColumns());

    m_combo = new QComboBox(this);
    m_combo->setEditable(false);
    m_combo->addItems(c.comboItems());
    m_combo->setCurrentIndex(c.comboIndex());
    if (c.kind() == analysiskind::Distribution)
        m_combo->setToolTip(QStringLiteral("Выберите по какому фактору выполнить расчет"));
    // The activated signal comes only from the user's choice, so showLists() can set the combo's
    // index without coming back here.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, core::reporting([this](int index) {
        m_controller->chooseComboItem(index);
        showLists();
    }));

    // The combo sits above the main list for the distribution and between the two lists for the
    // norms. The stretch factors 4 and 6 share the height: 500 free pixels split into about 200
    // and 300.
    if (c.kind() == analysiskind::Distribution)
        layout->addWidget(m_combo);
    layout->addWidget(m_list, 4);
    if (c.kind() == analysiskind::Norms)
        layout->addWidget(m_combo);
    layout->addWidget(m_detail, 6);
    m_combo->setVisible(c.hasPeriod());
    m_detail->setVisible(c.hasDetail());

    auto *bottom = new QHBoxLayout;
    m_periodLabel = new QLabel(this);
    QFont labelFont = m_periodLabel->font();
    labelFont.setPointSize(12);
    m_periodLabel->setFont(labelFont);
    // A long period ("План-меню проанализирован с ... на количество дней
    // равное 5.") takes a second line rather than running under the buttons.
    m_periodLabel->setWordWrap(true);
    m_periodLabel->setVisible(c.hasPeriod());
    bottom->addWidget(m_periodLabel, 1);
    m_parameters = new QPushButton(QStringLiteral("Параметры"), this);
    m_parameters->setVisible(c.hasPeriod());
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // A plain QWidget, unlike QDialog, does not close on Escape by itself.
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    bottom->addWidget(m_parameters);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    // What reads or writes the database says a failure and the window goes on.
    connect(m_parameters, &QPushButton::clicked, this, core::reporting(this, &frmRashod::parameters));
    connect(ok, &QPushButton::clicked, this, core::reporting(this, &frmRashod::okClicked));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Inside the MDI area the parent is the subwindow frame, and the frame has to close along
        // with its content; a window standing alone closes itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(m_list, &QTreeView::clicked, this, core::reporting([this](const QModelIndex &index) {
        // The row number is read before showLists() refills the model, after which the index must
        // not be relied on.
        m_controller->rowClicked(index.row());
        showLists();
        showListPosition();
    }));

    // The analysis is computed before the window first shows.
    c.activate();
    // Drawn whatever activate() returned, since the lists are still empty at this point.
    showLists();
}

frmRashod::~frmRashod() = default;

QSize frmRashod::sizeHint() const
{
    if (m_controller->kind() == analysiskind::DayNeed)
        return {563, 364};
    // A plan-menu's analysis takes the room its title and names need, where
    // the screen has it: its title names the plan-menu in full.
    QFont bold = font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(windowTitle()) + 120;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 40 : 563;
    // The inner max keeps the upper bound from falling below 563, as std::clamp is undefined with
    // crossed bounds. A title needing 820 gets 820 on a 1920-pixel screen, but 760 on an 800-pixel
    // one.
    return {std::clamp(title, 563, std::max(563, room)), 567};
}

// Redraws everything from the controller. The order matters: models are filled first, because the
// heading spans and the current row refer to rows that must already exist.
void frmRashod::showLists()
{
    const AnalysisController &c = *m_controller;
    m_filling = true;
    const QColor title = palette().color(QPalette::Active, QPalette::Highlight);
    fillAnalysisModel(*m_listModel, c.columns(), c.rows(), title);
    if (c.hasDetail())
        fillAnalysisModel(*m_detailModel, c.detailColumns(), c.detailRows(), title);
    if (c.hasPeriod()) {
        m_periodLabel->setText(c.periodCaption());
        const QStringList items = c.comboItems();
        QStringList current;
        for (int i = 0; i < m_combo->count(); ++i)
            current << m_combo->itemText(i);
        // The items are replaced only when their texts differ; the index is set either way.
        if (current != items) {
            m_combo->clear();
            m_combo->addItems(items);
        }
        m_combo->setCurrentIndex(c.comboIndex());
    }
    spanHeadings(m_list, c.rows());
    if (c.hasDetail())
        spanHeadings(m_detail, c.detailRows());
    // A selected row outside the list, such as -1, is skipped. Setting the current index emits no
    // clicked signal, so the controller is not called again.
    if (c.selectedRow() >= 0 && c.selectedRow() < m_listModel->rowCount())
        m_list->setCurrentIndex(m_listModel->index(c.selectedRow(), 0));
    m_filling = false;
    sizeColumns();
}

void frmRashod::sizeColumns()
{
    sizeList(m_list, m_controller->columns());
    if (m_controller->hasDetail())
        sizeList(m_detail, m_controller->detailColumns());
}

// Rows are shown counting from 1, so the first of 12 reads as 1 of 12, and 0 means no current row.
// An empty list leaves the status text as it was.
void frmRashod::showListPosition()
{
    const int rows = m_listModel->rowCount();
    if (rows == 0)
        return;
    const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() + 1 : 0;
    core::setStatusText(QStringLiteral("Строка: %1. Всего строк: %2. ").arg(current).arg(rows));
}

void frmRashod::ref()
{
    core::runReporting({}, [this] { m_controller->ref(); });
    showLists();
}

void frmRashod::bPrint_Click()
{
    // The norms analysis asks first, the distribution prints at once; the
    // other analyses have no print.
    const int kind = m_controller->kind();
    if (kind != analysiskind::Norms && kind != analysiskind::Distribution)
        return;
    if (kind == analysiskind::Norms
        && !prompts::yesNo(QStringLiteral("Печатать Анализ \"План-меню\"?"), prompts::Icon::Question))
        return;
    core::CommandCall call;
    // Only the main list's model is handed over, not the detail's; the arguments go in the order
    // caption, subtitle.
    call.target = m_listModel;
    call.kind = kind;
    call.arguments = {m_controller->caption(), m_controller->printSubtitle()};
    core::runCommand(core::CommandId::PrintAnalysis, call);
}

// The constructor has already activated the controller once, so this can run again on the same
// data; the lists are rebuilt only when activate() returns true.
void frmRashod::Form_Activate()
{
    core::runReporting({}, [this] {
        if (m_controller->activate())
            showLists();
    });
}

void frmRashod::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The subwindow frame is not yet the parent while the constructor runs, so it is looked up on
    // show. Once found it is kept, which prevents a second connection when the window is hidden
    // and shown again.
    if (!m_subWindow) {
        m_subWindow = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (m_subWindow && m_subWindow->mdiArea())
            connect(m_subWindow->mdiArea(), &QMdiArea::subWindowActivated, this, &frmRashod::onSubWindowActivated);
    }
    // The column shares depend on the viewport width, so they are worked out again now that the
    // window is being shown.
    sizeColumns();
}

void frmRashod::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeColumns();
}

bool frmRashod::eventFilter(QObject *watched, QEvent *event)
{
    // The list moves its current row on key press, so by the release the new position can be read.
    // Arrow keys update only the status text; the controller learns of a row through a click. The
    // event still goes on to the list.
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            showListPosition();
    }
    return QWidget::eventFilter(watched, event);
}

void frmRashod::onSubWindowActivated(QMdiSubWindow *window)
{
    // The area sends this signal for whichever subwindow becomes active, and with null when none
    // is.
    if (window && window == m_subWindow)
        Form_Activate();
}

void frmRashod::parameters()
{
    FrmParAnaliz dialog(m_controller->database(), m_controller->context().planMenuId, this);
    // A dialog that failed to load has already warned the user and has no controls, so it must not
    // be run. Accepted means the period is already saved, and only then is the controller told.
    if (!dialog.loaded() || dialog.exec() != QDialog::Accepted)
        return;
    m_controller->periodChanged();
    showLists();
}

void frmRashod::okClicked()
{
    // Stay keeps the window open; any other outcome closes it.
    if (m_controller->ok() == AnalysisOutcome::Stay)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// --- The period dialog ----------------------------------------------------------------------

FrmParAnaliz::FrmParAnaliz(dao::Database &db, int planMenuId, QWidget *parent)
    : QDialog(parent), m_db(db), m_planMenuId(planMenuId)
{
    setWindowTitle(QStringLiteral("Параметры"));
    // A false result and a database error end alike: a warning, and a return before any control is
    // created. Callers must check loaded() before exec().
    try {
        m_loaded = m_form.load(db, planMenuId);
    } catch (const dao::Error &) {
        m_loaded = false;
    }
    if (!m_loaded) {
        prompts::warning(QStringLiteral("Что-то пошло не так, обратитесь в службу технической поддержки. "));
        return;
    }
    auto *layout = new QVBoxLayout(this);
    m_all = new QCheckBox(QStringLiteral("Расчет по всем дням план-меню"), this);
    layout->addWidget(m_all);
    auto *hint = new QLabel(QStringLiteral("Выберите день и количество дней, с которого начать расчет:"), this);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *dayRow = new QHBoxLayout;
    auto *dayLabel = new QLabel(QStringLiteral("День:"), this);
    m_day = new QComboBox(this);
    // Items must keep the order of the form's days, because the choice is passed back as an index,
    // not as the id stored with the item.
    for (const DayItem &d : m_form.days())
        m_day->addItem(d.name, d.id);
    dayRow->addWidget(dayLabel);
    dayRow->addWidget(m_day, 1);
    layout->addLayout(dayRow);
    auto *countRow = new QHBoxLayout;
    auto *countLabel = new QLabel(QStringLiteral("Количество:"), this);
    m_count = new QLineEdit(this);
    // The count changes only through the arrow buttons, so the form decides each new value and no
    // typed text needs checking.
    m_count->setReadOnly(true);
    m_count->setMaximumWidth(60);
    auto *up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    countRow->addWidget(countLabel);
    countRow->addStretch();
    countRow->addWidget(m_count);
    countRow->addWidget(up);
    countRow->addWidget(down);
    layout->addLayout(countRow);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Push buttons in a dialog are auto-default unless told otherwise; with this off, Enter
    // presses neither OK nor Cancel.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // These are disabled together while all days are chosen. The check box itself is left out so
    // that it can be cleared again.
    m_periodControls = {hint, dayLabel, m_day, countLabel, m_count, up, down};

    // Set before the signal is connected, so the handler does not run during setup; the sync() at
    // the end brings the controls into line.
    m_all->setChecked(m_form.allDays);
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        m_form.allDays = on;
        sync();
    });
    connect(m_day, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_form.chooseDay(index);
        sync();
    });
    connect(up, &QToolButton::clicked, this, [this] {
        m_form.up();
        sync();
    });
    connect(down, &QToolButton::clicked, this, [this] {
        m_form.down();
        sync();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // A failed save leaves the dialog open with the user's choices intact.
        if (confirm())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    sync();
}

// Copies from the form to the controls, never back. Handlers change the form first and then call
// this, so the controls show what the form settled on.
void FrmParAnaliz::sync()
{
    m_day->setCurrentIndex(m_form.dayIndex());
    m_count->setText(QString::number(m_form.count()));
    for (QWidget *w : std::as_const(m_periodControls))
        w->setEnabled(!m_form.allDays);
}

bool FrmParAnaliz::confirm()
{
    try {
        saveAnalysisPeriod(m_db, m_planMenuId, m_form.result());
        return true;
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Не удалось сохранить период анализа: ") + e.message());
        return false;
    }
}

}  // namespace planmenu
