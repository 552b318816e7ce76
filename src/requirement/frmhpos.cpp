/*
 * Shows one menu-requirement working copy as a merged-cell grid with a product list, filters, an
 * information panel and print commands. The window holds no data of its own: user actions go to
 * RequirementWindowController, and sync() then copies the controller's state back into the
 * widgets, with m_syncing marking that refill. A cell click takes a shorter path and refreshes the
 * information panel through showInfo(). Grids reach the screen through showGrid(), which fills
 * RequirementGridModel first and then fits columns and rows to the text. Saving ends in finish(),
 * closing is decided in closeEvent(), and printing passes through bPrint_Click() or a core
 * command, in one case after the FrmParamMT settings dialog.
 */
#include "requirement/frmhpos.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "editor/editorcontext.h"
#include "editor/frmsd1.h"
#include "platform/prompts.h"
#include "requirement/form1.h"
#include "requirement/requirementprint.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace requirement {

namespace {

// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dpi.
constexpr int TwipsPerPixel = 15;

// Rounds up, so a positive size never becomes zero pixels: 15 twips give 1, 16 give 2, and 0 stays
// 0.
int pixels(int twips)
{
    return (twips + TwipsPerPixel - 1) / TwipsPerPixel;
}

}  // namespace

// ---------------------------------------------------------------- the grid model

void RequirementGridModel::setGrid(const RequirementGrid &grid)
{
    // A full reset, because a new grid may differ in its number of rows and columns. The reset
    // also clears the view's current cell, so code that needs the selection must read it before a
    // grid is shown again.
    beginResetModel();
    m_grid = grid;
    endResetModel();
}

int RequirementGridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_grid.rows();
}

int RequirementGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columns();
}

QVariant RequirementGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridCell &c = m_grid.cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::ToolTipRole:  // a quantity or name cut by its column reads whole here
        // A blank cell answers with an empty variant, which shows no tooltip instead of an empty
        // box.
        return c.text.trimmed().isEmpty() ? QVariant() : QVariant(c.text);
    case Qt::FontRole: {
        // An empty variant leaves the view's own font in force; showColumnWidths() falls back to
        // the same font when it measures.
        if (!c.bold && !c.large)
            return {};
        QFont f;
        f.setBold(c.bold);
        if (c.large)
            f.setPointSize(12);
        return f;
    }
    case Qt::TextAlignmentRole:
        return c.centred ? QVariant(int(Qt::AlignCenter)) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

namespace {

// The grid's columns and rows at the grid's own widths and heights, made
// wider where a word of a cell (a product's name) would not fit its column,
// and taller where a cell's text (a dish name under its meal) needs more
// lines at its width: every name reads whole.
void showColumnWidths(QTableView *view, const RequirementGrid &grid)
{
    // The work runs in three passes whose order matters: the grid's own sizes, then wider columns,
    // then taller rows. Wrapped height depends on the final column width, so rows measured before
    // the widening would come out wrong.
    for (int c = 0; c < grid.columns(); ++c) {
        const int w = grid.columnWidth(c);
        // Width 0 hides the column, a positive width is set, and a negative one leaves the view's
        // present width. The hidden flag is also set to false here, so a column hidden earlier
        // comes back when its width is no longer 0.
        view->setColumnHidden(c, w == 0);
        if (w > 0)
            view->setColumnWidth(c, pixels(w));
    }
    for (int r = 0; r < grid.rows(); ++r) {
        // Height 0 hides the row and a negative height means the view's default. A positive one is
        // converted but kept at 2 pixels or more: 300 twips give 20 pixels, while 10 twips would
        // give 1 and are raised to 2.
        const int h = grid.rowHeight(r);
        view->setRowHidden(r, h == 0);
        if (h != 0)
            view->setRowHeight(r, h > 0 ? std::max(2, pixels(h)) : view->verticalHeader()->defaultSectionSize());
    }

    // Each cell once, at the first cell of its merged range.
    QHash<QPair<int, int>, RequirementGrid::Span> merged;
    // Holds the cells that lie under a merged range, without its first cell. A span at row 2,
    // column 1 of 2 × 2 cells covers (2,2), (3,1) and (3,2); these are skipped below so that the
    // text of a range is measured once.
    QSet<QPair<int, int>> covered;
    for (const RequirementGrid::Span &s : grid.spans()) {
        merged.insert({s.row, s.column}, s);
        for (int r = s.row; r < s.row + s.rowSpan; ++r)
            for (int c = s.column; c < s.column + s.columnSpan; ++c)
                if (r != s.row || c != s.column)
                    covered.insert({r, c});
    }
    // What both fitting passes need about one non-empty cell, gathered once so that text and font
    // are not looked up twice.
    struct Cell {
        RequirementGrid::Span span;
        QString text;
        QFontMetrics metrics;
    };
    QList<Cell> cells;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c) {
            const QString text = grid.text(r, c).trimmed();
            if (text.isEmpty() || covered.contains({r, c}))
                continue;
            // The font is asked of the view's model, so measuring uses the font that painting
            // uses. This needs the model to hold the grid's cells already, which is why showGrid()
            // fills it before calling here.
            const QVariant font = view->model()->index(r, c).data(Qt::FontRole);
            // A cell that begins no merged range is treated as a range of one row and one column.
            cells.append({merged.value({r, c}, RequirementGrid::Span{r, c, 1, 1}), text,
                          QFontMetrics(font.isValid() ? font.value<QFont>() : view->font())});
        }
    // The item's text margins and the grid line on each side.
    constexpr int Margins = 10;
    // Words are measured singly because the view wraps text at spaces, so a column has to hold
    // only its longest word. With words of 62 and 45 pixels in a 60-pixel column, the column
    // becomes 62 + 10 = 72. Cells merged across several columns widen none of them and are left to
    // the row pass.
    for (const Cell &cell : std::as_const(cells)) {
        if (cell.span.columnSpan != 1 || view->isColumnHidden(cell.span.column))
            continue;
        int widest = 0;
        for (const QString &word : cell.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widest = std::max(widest, cell.metrics.horizontalAdvance(word));
        if (widest + Margins > view->columnWidth(cell.span.column))
            view->setColumnWidth(cell.span.column, widest + Margins);
    }
    // Heights are read back from the view for each cell, so a row made taller for one cell already
    // counts for the next. Rows only grow in this pass, so a cell that fits once keeps fitting.
    for (const Cell &cell : std::as_const(cells)) {
        const RequirementGrid::Span &s = cell.span;
        int width = 0;
        for (int c = s.column; c < s.column + s.columnSpan; ++c)
            width += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
        int height = 0;
        // Remembers the last visible row of the range: extra height given to a hidden row would
        // not show.
        int last = s.row;
        for (int r = s.row; r < s.row + s.rowSpan; ++r)
            if (!view->isRowHidden(r)) {
                height += view->rowHeight(r);
                last = r;
            }
        if (width == 0 || height == 0)
            continue;  // a cell of hidden rows or columns only
        // The huge height leaves wrapping limited by width alone. The width is kept at 1 or more,
        // since a column narrower than the margins would otherwise give an empty or negative
        // rectangle.
        const QRect room(0, 0, std::max(1, width - Margins), 100000);
        const int needed = cell.metrics.boundingRect(room, Qt::TextWordWrap, cell.text).height() + 6;
        // The range's last visible row takes the whole shortfall. Two rows of 20 pixels with text
        // needing 54 lack 14, so the last row grows from 20 to 34.
        if (needed > height)
            view->setRowHeight(last, view->rowHeight(last) + needed - height);
    }
}

}  // namespace

void showGrid(QTableView *view, RequirementGridModel *model, const RequirementGrid &grid)
{
    // The order is fixed. Old spans go first because they describe the previous grid's cells; the
    // model is filled before the new spans are set, as these refer to its rows and columns; the
    // fitting comes last because it reads fonts from the model and sizes from the view.
    view->clearSpans();
    model->setGrid(grid);
    for (const RequirementGrid::Span &s : grid.spans())
        view->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    showColumnWidths(view, grid);
}

// ---------------------------------------------------------------- print settings

FrmParamMT::FrmParamMT(int requirementForm, QWidget *parent) : QDialog(parent), m_settings(requirementForm)
{
    setWindowTitle(QStringLiteral("Параметры печати меню-требования"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *outer = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("Настройки"), this);
    auto *grid = new QGridLayout(frame);
    int row = 0;
    // m_settings holds the values and the widgets only mirror them. Each change is passed to
    // m_settings and followed by sync(), so a switch that affects whether another is shown,
    // enabled or checked takes effect on screen at once.
    for (int s = 0; s < PrintSettings::SwitchCount; ++s) {
        m_checks[s] = new QCheckBox(PrintSettings::switchCaption(s), frame);
        grid->addWidget(m_checks[s], row++, 0, 1, 3);
        connect(m_checks[s], &QCheckBox::toggled, this, [this, s](bool on) {
            // toggled is also emitted when sync() calls setChecked(). Without this guard,
            // refilling the boxes would write back into the settings and start sync() again from
            // inside itself.
            if (m_syncing)
                return;
            m_settings.setChecked(s, on);
            sync();
        });
    }
    for (int i = 0; i < PrintSettings::SizeCount; ++i) {
        auto *label = new QLabel(PrintSettings::sizeCaption(i), frame);
        label->setWordWrap(true);
        m_sizes[i] = new QLineEdit(frame);
        m_sizes[i]->setReadOnly(true);  // changed only with the arrows
        m_sizes[i]->setFixedWidth(48);
        auto *arrows = new QWidget(frame);
        auto *al = new QVBoxLayout(arrows);
        al->setContentsMargins(0, 0, 0, 0);
        al->setSpacing(0);
        auto *up = new QToolButton(arrows);
        up->setArrowType(Qt::UpArrow);
        // The index in the object name tells the rows' arrows apart: the third size has "up2" and
        // "down2".
        up->setObjectName(QStringLiteral("up%1").arg(i));
        auto *down = new QToolButton(arrows);
        down->setArrowType(Qt::DownArrow);
        down->setObjectName(QStringLiteral("down%1").arg(i));
        al->addWidget(up);
        al->addWidget(down);
        connect(up, &QToolButton::clicked, this, [this, i] {
            m_settings.stepUp(i);
            sync();
        });
        connect(down, &QToolButton::clicked, this, [this, i] {
            m_settings.stepDown(i);
            sync();
        });
        grid->addWidget(label, row, 0);
        grid->addWidget(m_sizes[i], row, 1);
        grid->addWidget(arrows, row, 2);
        ++row;
    }
    outer->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FrmParamMT::accept);
    connect(cancel, &QPushButton::clicked, this, &FrmParamMT::reject);
    connect(help, &QPushButton::clicked, this, [] { core::runMainWindowCommand(QStringLiteral("mnuHelpManual")); });
    sync();
}

// Copies the settings into the widgets. m_syncing is up for the whole refill, because setChecked()
// emits toggled for a box whose state changes.
void FrmParamMT::sync()
{
    m_syncing = true;
    for (int s = 0; s < PrintSettings::SwitchCount; ++s) {
        m_checks[s]->setVisible(m_settings.visible(s));
        m_checks[s]->setEnabled(m_settings.enabled(s));
        m_checks[s]->setChecked(m_settings.checked(s));
    }
    for (int i = 0; i < PrintSettings::SizeCount; ++i)
        m_sizes[i]->setText(m_settings.size(i));
    m_syncing = false;
}

void FrmParamMT::accept()
{
    // OK alone reaches save(); Cancel closes through reject(), and the changes held in m_settings
    // are dropped with the dialog.
    m_settings.save();
    QDialog::accept();
}

bool FrmParamMT::run(int requirementForm, QWidget *parent)
{
    // Blocks until the dialog is closed. True means OK was pressed and the settings were saved, so
    // a caller can take false as a cancelled print.
    FrmParamMT dialog(requirementForm, parent);
    return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- the window

frmHPos::frmHPos(dao::Database &db, const RequirementWindowController::Ids &ids, QWidget *parent)
    : QWidget(parent),
      m_controller(std::make_unique<RequirementWindowController>(db, ids, core::options(&db))),
      m_db(db)
{
    // The window deletes itself once a close is accepted, so code running after a close must not
    // count on its members. finish() copies what it needs beforehand.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // Set before load(), so a caption change reported during loading already reaches the title.
    // m_subWindow is filled in showEvent(); until then the widget's own title is the one updated.
    m_controller->captionChanged = [this] {
        setWindowTitle(m_controller->caption());
        if (m_subWindow)
            m_subWindow->setWindowTitle(m_controller->caption());
    };
    m_controller->load();
    sync();
    // Comes after sync() because the toolbar's size hint depends on the entries sync() puts into
    // the view list.
    sizeToControls();
}

// The window is designed 854 × 338; it opens larger where its controls need
// it: as wide as its toolbar with every control on the bar (the view list
// reads its longest view whole), and as high as the information panel and a
// dozen grid rows need, within the screen's work area.
void frmHPos::sizeToControls()
{
    constexpr int kRows = 12;
    // Counts rows at the default height, not at the fitted heights of the loaded grid: with
    // 30-pixel rows and a 1-pixel frame, 12 × 30 + 2 = 362.
    const int gridHeight = kRows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth();
    QSize wanted(std::max(854, m_toolbar->sizeHint().width()),
                 std::max(338, m_toolbar->sizeHint().height() + gridHeight + m_frame->sizeHint().height()));
    // The screen limit is applied last, so on a small screen it wins even over the designed 854 ×
    // 338.
    if (const QScreen *s = screen())
        wanted = wanted.boundedTo(s->availableGeometry().size());
    resize(wanted);
}

frmHPos::~frmHPos() = default;

void frmHPos::build()
{
    // Creates the widgets and connects them. Only the fixed lists, quantity modes and group
    // filters, are filled here; the views, storages, products and grid come with each sync().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(this);
    QAction *save = m_toolbar->addAction(QStringLiteral("Сохранить"));
    save->setToolTip(QStringLiteral("Сохранить меню-требование"));
    connect(save, &QAction::triggered, this, core::reporting([this] { Toolbar1_ButtonClick(QStringLiteral("keySav")); }));
    QAction *rebuild = m_toolbar->addAction(QStringLiteral("Обновить"));
    rebuild->setToolTip(QStringLiteral("Обновить МТ"));
    connect(rebuild, &QAction::triggered, this, core::reporting([this] { Toolbar1_ButtonClick(QStringLiteral("keyOtm")); }));

    auto *printButton = new QToolButton(m_toolbar);
    printButton->setText(QStringLiteral("Печать"));
    printButton->setToolTip(QStringLiteral("Печать"));
    // The button has two parts: a click on its face prints straight away under the key "Den", and
    // its arrow opens the menu built below.
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(printButton);
    // Menu entries in display order, as key and caption. The caption "-" makes a separator, which
    // still has a key so that it can be hidden like a command.
    const QList<std::pair<QString, QString>> entries = {
        {QStringLiteral("keyVse"), QStringLiteral("Печатать все документы выписки питания")},
        {QStringLiteral("keySV"), QStringLiteral("-")},
        {QStringLiteral("keyVedPorc"), QStringLiteral("Меню-раскладка")},
        {QStringLiteral("keyTreb"), QStringLiteral("Требование на выдачу продуктов (МТ)")},
        {QStringLiteral("keyTrebSep"), QStringLiteral("-")},
        {QStringLiteral("keyVedRasd"), QStringLiteral("Раздаточная ведомость")},
        {QStringLiteral("keySvodPorc"), QStringLiteral("Сводные сведения (порционник)")},
        {QStringLiteral("keyS"), QStringLiteral("-")},
        {QStringLiteral("keyDen"), QStringLiteral("Печать меню-требования (нетто)")},
        {QStringLiteral("keyPrintPovar"), QStringLiteral("Печать меню для повара (нетто)")},
        {QStringLiteral("keyMTopit"), QStringLiteral("Печать меню по форме N 3-ОПит (нетто)")},
        {QStringLiteral("keySepr"), QStringLiteral("-")},
        {QStringLiteral("keyDenBrut"), QStringLiteral("Печать меню-требования (брутто)")},
        {QStringLiteral("keyPrintPovarBrut"), QStringLiteral("Печать меню для повара (брутто)")},
        {QStringLiteral("keyMTopitBrut"), QStringLiteral("Печать меню по форме N 3-ОПит (брутто)")},
        {QStringLiteral("keySepr2"), QStringLiteral("-")},
        {QStringLiteral("keyRodM"), QStringLiteral("Печать меню с калькуляцией")},
        {QStringLiteral("keyRodM1"), QStringLiteral("Печать меню  без калькуляции")},
    };
    // These entries are created and stored in m_printActions but not shown.
    // Toolbar1_ButtonMenuClick() tests the action's visibility, so a hidden key prints nothing
    // even when it is passed in directly.
    const QStringList hidden = {QStringLiteral("keyVse"),     QStringLiteral("keySV"),
                                QStringLiteral("keyVedRasd"), QStringLiteral("keyVedPorc"),
                                QStringLiteral("keyS"),       QStringLiteral("keySvodPorc")};
    for (const auto &[key, text] : entries) {
        QAction *a = text == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(text);
        a->setVisible(!hidden.contains(key));
        m_printActions.insert(key, a);
        // The key is captured as key = key because before C++20 a lambda cannot capture a
        // structured binding by name.
        if (text != QStringLiteral("-"))
            connect(a, &QAction::triggered, this, core::reporting([this, key = key] { Toolbar1_ButtonMenuClick(key); }));
    }
    printButton->setMenu(menu);
    connect(printButton, &QToolButton::clicked, this, core::reporting([this] { Toolbar1_ButtonClick(QStringLiteral("Den")); }));
    m_toolbar->addWidget(printButton);
    m_toolbar->addSeparator();

    m_cm1 = new QComboBox(m_toolbar);
    m_cm1->setMinimumWidth(170);
    // Makes the size hint follow the longest entry, which sizeToControls() relies on when it takes
    // the toolbar's width.
    m_cm1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_toolbar->addWidget(m_cm1);
    m_cmPar = new QComboBox(m_toolbar);
    m_cmPar->setToolTip(QStringLiteral("Выберите тип отображения количества"));
    m_cmPar->addItems(RequirementWindowController::modeNames());
    m_toolbar->addWidget(m_cmPar);
    auto *sumLabel = new QLabel(QStringLiteral(" Сумма: "), m_toolbar);
    const QString sumTip = QStringLiteral("Общая сумма меню-требования по фактической стоимости\nпродуктов");
    sumLabel->setToolTip(sumTip);
    m_toolbar->addWidget(sumLabel);
    m_summ = new QLineEdit(QStringLiteral("0"), m_toolbar);
    m_summ->setEnabled(false);
    m_summ->setToolTip(sumTip);
    m_summ->setMaximumWidth(100);
    m_toolbar->addWidget(m_summ);
    auto *closeButton = new QPushButton(QStringLiteral("Сохранить и закрыть"), m_toolbar);
    connect(closeButton, &QPushButton::clicked, this, core::reporting(this, &frmHPos::Command1_Click));
    m_toolbar->addWidget(closeButton);
    outer->addWidget(m_toolbar);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_cmdS = new QComboBox(this);
    m_cmdS->setToolTip(QStringLiteral("Выберите тип групп"));
    m_cm2 = new QComboBox(this);
    m_cm2->setToolTip(QStringLiteral("Выберите тип групп"));
    m_cm2->addItems(RequirementWindowController::filterNames());
    m_list = new QListWidget(this);
    // The list and the grid both send their key presses through filterEvent() before handling them
    // themselves.
    m_list->installEventFilter(this);
    m_check = new QCheckBox(QStringLiteral("Показать все блюда"), this);
    m_check->setToolTip(QStringLiteral("Показывать все блюда, либо только блюда с выбранным продуктом"));
    left->addWidget(m_cmdS);
    left->addWidget(m_cm2);
    left->addWidget(m_list, 1);
    left->addWidget(m_check);
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    m_grid = new QTableView(this);
    // The view is the model's parent, so the model is deleted with it.
    m_model = new RequirementGridModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->installEventFilter(this);
    right->addWidget(m_grid, 1);

    m_frame = new QGroupBox(QStringLiteral("Информационная панель:"), this);
    QFont bold = m_frame->font();
    bold.setBold(true);
    m_frame->setFont(bold);
    // The panel fits the window's first size: its rows close together, the
    // replace button beside them rather than in a row of its own.
    auto *panel = new QHBoxLayout(m_frame);
    panel->setContentsMargins(8, 2, 8, 4);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(0);
    form->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(form, 1);
    // The order must match the texts array in showInfo(), which fills the value labels by the same
    // index 0 to 7.
    const QStringList captions = {QStringLiteral("Продукт: "),
                                  QStringLiteral("Прием пищи:"),
                                  QStringLiteral("Блюдо:"),
                                  QStringLiteral("Выход блюда:"),
                                  QStringLiteral("Тип довольствующихся:"),
                                  QStringLiteral("Количество довольствующихся:"),
                                  QStringLiteral("Остаток на складе:"),
                                  QStringLiteral("Необходимое количество:")};
    for (int i = 0; i < 8; ++i) {
        auto *caption = new QLabel(captions[i], m_frame);
        // The second caption is kept because showInfo() rewrites it with the controller's group
        // caption; the others stay as set here.
        if (i == 1)
            m_groupCaption = caption;
        m_values[i] = new QLabel(QStringLiteral("-"), m_frame);
        form->addRow(caption, m_values[i]);
    }
    m_replace = new QPushButton(QStringLiteral("Заменить"), m_frame);
    panel->addWidget(m_replace, 0, Qt::AlignBottom);
    right->addWidget(m_frame);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    // What the user does here reads or writes the working copy: a failure of
    // the database is said and the window goes on.
    connect(m_cm1, &QComboBox::activated, this, core::reporting([this] { Cm1_Click(); }));
    connect(m_cmPar, &QComboBox::activated, this, core::reporting([this](int i) {
        m_controller->chooseMode(i);
        sync();
    }));
    connect(m_cm2, &QComboBox::activated, this, core::reporting([this](int i) {
        m_controller->chooseFilter(i);
        sync();
    }));
    connect(m_cmdS, &QComboBox::activated, this, core::reporting([this](int i) {
        m_controller->chooseStorage(i);
        sync();
    }));
    connect(m_check, &QCheckBox::toggled, this, core::reporting([this](bool on) {
        // Unlike activated, toggled also fires when sync() sets the box, so the guard is needed
        // here.
        if (m_syncing)
            return;
        m_controller->setAllDishes(on);
        sync();
    }));
    connect(m_list, &QListWidget::itemClicked, this, core::reporting([this](QListWidgetItem *item) {
        m_controller->chooseProduct(m_list->row(item));
        sync();
    }));
    connect(m_grid, &QTableView::clicked, this, core::reporting([this](const QModelIndex &i) {
        // Only the information panel is refreshed. A full sync() would reset the model and lose
        // the cell just clicked, which editCell() and replace() read from the grid's current
        // index.
        m_controller->клик1(i.row(), i.column());
        showInfo();
    }));
    connect(m_grid, &QTableView::doubleClicked, this, core::reporting([this](const QModelIndex &) { editCell(); }));
    connect(m_replace, &QPushButton::clicked, this, core::reporting(this, &frmHPos::replace));
}

// The one way from the controller's state to the widgets, run after an action that may change more
// than the information panel. It rebuilds the lists and the grid, so the grid's current cell is
// lost.
void frmHPos::sync()
{
    m_syncing = true;
    RequirementWindowController &c = *m_controller;
    setWindowTitle(c.caption());
    if (m_subWindow)
        m_subWindow->setWindowTitle(c.caption());
    // The view and storage lists are refilled from the controller on each call, and clear() drops
    // the selection, so the index is set after the entries are back. The mode and filter lists are
    // fixed and need only their index.
    m_cm1->clear();
    for (const auto &e : c.views())
        m_cm1->addItem(e.text, e.data);
    m_cm1->setCurrentIndex(c.viewIndex());
    m_cmPar->setCurrentIndex(c.modeIndex());
    m_cm2->setCurrentIndex(c.filterIndex());
    m_cmdS->clear();
    for (const auto &e : c.storages())
        m_cmdS->addItem(e.text, e.data);
    m_cmdS->setCurrentIndex(c.storageIndex());
    m_cmdS->setVisible(c.filtersVisible());
    m_cm2->setVisible(c.filtersVisible());
    m_check->setChecked(c.allDishes());
    m_check->setVisible(c.checkVisible());
    m_list->clear();
    for (const auto &p : c.products()) {
        auto *item = new QListWidgetItem(p.name, m_list);
        // Only the two marked colours are set; a product with another colour value keeps the
        // palette's text colour.
        if (p.colour == RequirementWindowController::Colour::Red)
            item->setForeground(QColor(255, 0, 0));
        else if (p.colour == RequirementWindowController::Colour::Magenta)
            item->setForeground(QColor(255, 0, 255));
    }
    // A negative value means no product is chosen, and the freshly filled list is then left
    // without a current row.
    if (c.selectedProduct() >= 0)
        m_list->setCurrentRow(c.selectedProduct());
    m_list->setVisible(c.listVisible());
    m_frame->setVisible(c.panelVisible());
    m_summ->setText(c.totalText());
    showGrid(m_grid, m_model, c.grid());
    m_grid->setVisible(c.gridVisible());
    showInfo();
    m_syncing = false;
}

void frmHPos::showInfo()
{
    // Fills the panel from the controller's info and enables the replace button to match. It
    // leaves the grid alone, so the selection survives.
    const auto &i = m_controller->info();
    m_groupCaption->setText(i.groupCaption);
    const QString texts[8] = {i.product, i.group, i.dish, i.output, i.consumerType, i.consumers, i.stock, i.need};
    for (int k = 0; k < 8; ++k)
        m_values[k]->setText(texts[k]);
    m_replace->setEnabled(m_controller->replaceEnabled());
}

void frmHPos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The MDI wrapper is looked up on showing because the window is created without a parent. Once
    // it is found, later show events stop here, so the area's signal is connected a single time.
    // Outside an MDI area m_subWindow stays null and finish() closes the widget itself.
    if (m_subWindow)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        m_subWindow = sub;
        sub->setWindowTitle(m_controller->caption());
        if (QMdiArea *area = sub->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, core::reporting(this, &frmHPos::onSubWindowActivated));
    }
}

void frmHPos::onSubWindowActivated(QMdiSubWindow *window)
{
    // The area signals the activation of any of its windows, and passes null when none is active.
    // m_closing keeps a window on its way out from being refreshed.
    if (window && window == m_subWindow && !m_closing)
        Form_Activate();
}

void frmHPos::Form_Activate()
{
    // Compares addresses: the refresh goes on only while the application's current database is the
    // one this window was opened with.
    if (core::state().db() != &m_db)
        return;
    m_controller->activate();
    sync();
}

void frmHPos::ref()
{
    m_controller->ref();
    sync();
}

void frmHPos::Cm1_Click()
{
    m_controller->chooseView(m_cm1->currentIndex());
    // The text is read before sync() rebuilds the list. For a view other than the one of all
    // consumers, the keyboard moves to the product list, so the arrow keys choose a product at
    // once.
    if (m_cm1->currentText() != QStringLiteral("Все довольствующиеся"))
        m_list->setFocus();
    sync();
}

void frmHPos::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Maximized, restored or dragged wider, the grid's columns follow the
    // window's width at once: a dish name cut in a narrow column reads whole.
    if (m_controller->setExtraWidth(extraColumnWidth(double(width()) * TwipsPerPixel)))
        showColumnWidths(m_grid, m_controller->grid());
}

bool frmHPos::eventFilter(QObject *watched, QEvent *event)
{
    // Key handling can read and write the working copy, and Qt does not support exceptions leaving
    // an event handler, so the work is done inside core::handledReporting().
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

bool frmHPos::filterEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_grid) {
            // Both Enter keys open the editor, like a double click. Returning true ends the event
            // here, so the table does not handle the key as well.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                editCell();
                return true;
            }
            // Qt's codes for Left, Up, Right and Down are consecutive, so the range test matches
            // exactly the four arrows. The event is not consumed, and the table still moves its
            // current cell.
            if (key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down) {
                const QModelIndex i = m_grid->currentIndex();
                m_controller->клик1(i.row(), i.column());
                showInfo();
            }
        } else if (watched == m_list && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // The controller moves the choice by +1 or -1 and sync() shows the resulting row. The
            // event is consumed, because the list would otherwise move a further row by its own
            // handling.
            m_controller->productKey(key->key() == Qt::Key_Down ? 1 : -1);
            sync();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHPos::editCell()
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid())
        return;
    // The controller decides whether the cell can be edited and which editor fits. Without an edit
    // no editor opens, but afterCellEdit() is still called, with the empty value and changed as
    // false.
    const auto edit = m_controller->cellEdit(index.row(), index.column());
    bool changed = false;
    if (edit) {
        // The context joins the ids of this window's working copy with those of the clicked cell:
        // consumer type, card, meal and product.
        editor::EditorContext ctx = editor::EditorContext::forKind(edit->kind);
        ctx.dayMenuId = m_controller->dayMenuId();
        ctx.requirementWorkId = m_controller->workId();
        ctx.reqEditConsumerTypeId = edit->consumerTypeId;
        ctx.reqEditCardId = edit->cardId;
        ctx.reqEditMealId = edit->mealId;
        ctx.reqEditProductId = edit->productId;
        ctx.menuGrouping = m_controller->grouping();
        changed = editor::openRowEditor(ctx, this).requirementModified;
    }
    m_controller->afterCellEdit(edit, changed);
    sync();
}

void frmHPos::replace()
{
    // With no current cell the index is invalid and the column passed is -1.
    const auto context = m_controller->replaceContext(m_grid->currentIndex().column());
    if (!context) {
        // A dish of "-" is the panel's placeholder for nothing chosen, so the button then does
        // nothing; the warning is kept for a chosen cell whose ids could not be worked out.
        if (m_controller->info().dish != QStringLiteral("-"))
            prompts::warning(QStringLiteral("Не удалось определить продукт, блюдо или тип довольствующихся "
                                            "выбранной ячейки."));
        return;
    }
    const SubstitutionOutcome outcome = Form1::run(m_db, *context, core::options(&m_db), this);
    // The first argument is true only if something was modified and there is a product to select
    // again: a modified outcome with product id 0 is passed on as false.
    m_controller->afterReplace(outcome.modified && outcome.reselectProductId != 0, outcome.reselectProductId);
    sync();
}

void frmHPos::finish(const RequirementWindowController::Outcome &outcome)
{
    // Runs before the test because an outcome that does not close leaves the window open, and it
    // must then show the state after the save.
    sync();
    if (!outcome.close)
        return;
    // Raised before closing, since closing makes the MDI area activate windows and Form_Activate()
    // would reload this one. The id is copied now because the window may be deleted once closed.
    m_closing = true;
    const int requirementId = m_controller->requirementId();
    // The wrapper is closed when there is one, since closing only the inner widget would leave it
    // behind. QMdiSubWindow closes its widget in turn, so closeEvent() runs on either path.
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
    // The journal opens after the close, using the copied id, and only if a hook has been set.
    if (outcome.openJournal && requirementWindowHooks().openJournal)
        requirementWindowHooks().openJournal(requirementId);
}

void frmHPos::Toolbar1_ButtonClick(const QString &key)
{
    // Captions for the log; a key that is not listed is logged as it stands.
    static const QHash<QString, QString> captions = {{QStringLiteral("keySav"), QStringLiteral("Сохранить")},
                                                     {QStringLiteral("keyOtm"), QStringLiteral("Обновить")},
                                                     {QStringLiteral("Den"), QStringLiteral("Печать")}};
    m_controller->logButton(captions.value(key, key));
    if (key == QStringLiteral("keyOtm")) {
        m_controller->keyOtm();
        sync();
    } else if (key == QStringLiteral("keySav")) {
        finish(m_controller->keySav());
    } else if (key == QStringLiteral("Den")) {
        bPrint_Click(0, false, false);
    }
}

void frmHPos::Toolbar1_ButtonMenuClick(const QString &key)
{
    // The click is logged before the checks, so an unknown or hidden key leaves an entry too,
    // although nothing is printed for it.
    QAction *action = m_printActions.value(key);
    m_controller->logButton(action ? action->text() : key);
    if (!action || !action->isVisible())
        return;
    if (key == QStringLiteral("keyDen"))
        bPrint_Click(0, false, false);
    else if (key == QStringLiteral("keyPrintPovar"))
        bPrint_Click(1, false, false);
    else if (key == QStringLiteral("keyDenBrut"))
        bPrint_Click(0, false, true);
    else if (key == QStringLiteral("keyPrintPovarBrut"))
        bPrint_Click(1, false, true);
    else if (key == QStringLiteral("keyTreb") || key == QStringLiteral("keyMTopit")
             || key == QStringLiteral("keyMTopitBrut") || key == QStringLiteral("keyRodM")
             || key == QStringLiteral("keyRodM1")) {
        // The menu documents: 0 the menu, 3 the issue requirement, 5 the menu in form N 3-ОПит.
        bool withCosts = true;
        // Only this key asks about costs; for the others the flag stays true. The answer chooses
        // the layout and does not cancel the print.
        if (key == QStringLiteral("keyRodM1"))
            withCosts = prompts::yesNo(QStringLiteral("Печатать меню со стоимостью блюд?"));
        if (m_controller->checkMenuPrint()) {
            // The prefix test catches both form variants: keyMTopitBrut gives document 5 with the
            // gross flag true, keyMTopit gives 5 with false, and keyRodM falls through to 0.
            const int document = key == QStringLiteral("keyTreb") ? 3 : key.startsWith(QStringLiteral("keyMTopit")) ? 5 : 0;
            bool found = false;
            // The arguments go by position: day menu, working copy, document, gross, with costs. A
            // handler reads them in this order, so both sides must change together.
            core::runCommand(core::CommandId::PrintMenuDocument,
                             QVariantList{m_controller->dayMenuId(), m_controller->workId(), document,
                                          key == QStringLiteral("keyMTopitBrut"), withCosts},
                             &found);
            if (!found)
                core::setStatusText(QStringLiteral("Печать документов меню на день пока недоступна."));
        }
    }
}

void frmHPos::bPrint_Click(int paramm, bool notMsg, bool printBrut)
{
    // The controller turns the menu's number, 0 or 1, into a form; None ends the call without
    // printing.
    const PrintForm form = m_controller->printForm(paramm);
    if (form == PrintForm::None)
        return;
    // This form asks for its settings first, and Cancel there cancels the print. OK saves them
    // before printRequirement() is called.
    if (form == PrintForm::Okud0504202 && !FrmParamMT::run(2, this))
        return;
    PrintJob job;
    job.dayMenuId = m_controller->dayMenuId();
    job.workId = m_controller->workId();
    job.requirementId = m_controller->requirementId();
    job.grouping = m_controller->grouping();
    // Chooses the quantities printed: gross when true, net when false.
    job.gross = printBrut;
    job.quiet = notMsg;
    job.storageId = m_controller->storageId();
    printRequirement(m_db, form, job, core::options(&m_db));
}

void frmHPos::Command1_Click()
{
    finish(m_controller->saveAndClose());
}

void frmHPos::closeEvent(QCloseEvent *event)
{
    // A failure of the question's save keeps the window open with its changes.
    bool close = false;
    // close is assigned only if the controller's call returns, so an exception leaves it false and
    // the window stays open.
    core::runReporting({}, [&] { close = m_controller->close(); });
    // Also taken when the controller itself refuses to close. The refill shows whatever state its
    // close() left behind.
    if (!close) {
        event->ignore();
        sync();
        return;
    }
    m_closing = true;
    event->accept();
}

void registerRequirementWindow()
{
    // The window shows the working copy its request names: of the stored
    // menu-requirement in the request's row, or calculated afresh (row 0).
    core::registerWindowFactory(core::kind::RequirementWindow, [](const core::WindowRequest &request) -> QWidget * {
        dao::Database *db = core::state().db();
        // Without an open database or a working copy there is nothing to show, and the factory
        // returns null in place of a window.
        if (!db || request.context.workId == 0)
            return nullptr;
        RequirementWindowController::Ids ids;
        ids.dayMenuId = request.context.dayMenuId;
        ids.workId = request.context.workId;
        ids.requirementId = request.context.rowId;
        ids.recalculated = request.context.rowId == 0;
        // Created without a parent; the window keeps using this database, which must therefore
        // outlive it.
        return new frmHPos(*db, ids);
    });
}

}  // namespace requirement
