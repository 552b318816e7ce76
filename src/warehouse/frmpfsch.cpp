/*
 * Shows one store document in a modal dialog whose toolbar, header fields, line list and buttons
 * follow the policy of the document's kind. User edits go to the controller's header or lines, and
 * showLines() and showCaption() then draw the window from the controller again. m_controls keeps
 * the header controls in field order, so a field index also finds its control. Closing first asks
 * the controller's status (confirm, cancel or queryClose), and runAfterClose() follows once the
 * window is hidden. openDocumentWindow() runs the dialog and returns its outcome, and
 * registerWarehouse() connects it to the rest of the program.
 */
#include "warehouse/frmpfsch.h"

#include "warehouse/dayrequirement.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "core/widgets/wrappingheader.h"
#include "editor/frmsd1.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "warehouse/documentprint.h"
#include "warehouse/requirementhooks.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace warehouse {

namespace {
// A twip is 1/1440 inch, so at 96 dots per inch one pixel is 15 twips. Sizes and column widths
// given in twips are divided by this.
constexpr int kTwipsPerPixel = 15;
}

// The controls are built from loaded data, so a failed load leaves the window empty.
// openDocumentWindow() checks loaded() and does not run such a window.
FrmPFSch::FrmPFSch(dao::Database &db, const OpenRequest &request, QWidget *parent)
    : QDialog(parent), m_controller(std::make_unique<DocumentController>(db, request))
{
    setProperty(core::KindProperty, request.kind);
    m_loaded = m_controller->load();
    if (m_loaded)
        build();
}

FrmPFSch::~FrmPFSch()
{
    // The controls go before the controller they report to: a window ended
    // while shown (its loop ended from outside) would otherwise hide them
    // after the controller, and the date box losing the focus would run its
    // handler on the ended controller.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Creates the controls once, from the loaded document. The toolbar must exist before addKey is
// called, and the list and the comment box before the first showLines() and showCaption(), which
// close the set-up.
void FrmPFSch::build()
{
    DocumentController &c = *m_controller;
    const int kind = c.kind();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    m_toolbar = new QToolBar(this);
    // Makes a toolbar button that logs its press and then runs its slot. Text and slot are
    // captured by value because the handler outlives this call; the window title is read at the
    // press, so the log names the document as it is then.
    auto addKey = [this](const QString &text, const QString &tip, auto slot) {
        QAction *a = m_toolbar->addAction(text);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, core::reporting([this, text, slot] {
            core::LogAction(QStringLiteral("Кнопка тулбара ") + text + QStringLiteral(" (") + windowTitle() +
                            QLatin1Char(')'));
            slot();
        }));
        return a;
    };
    m_add = addKey(QStringLiteral("Добавить"), QStringLiteral("Новая строка (Insert)"),
                   [this] { lineCommand(LineCommand::Add); });
    m_edit = addKey(QStringLiteral("Изменить"), QStringLiteral("Изменить (открыть) (Enter)"),
                    [this] { lineCommand(LineCommand::Edit); });
    m_copy = addKey(QStringLiteral("Копировать"), QStringLiteral("Копировать строку (F9)"),
                    [this] { lineCommand(LineCommand::Copy); });
    // The header must be stored before its lines are touched; when ensureHeaderSaved() returns
    // false, the command stops there.
    m_del = addKey(QStringLiteral("Удалить"), QStringLiteral("Удалить строку (Delete)"), [this] {
        if (m_controller->lines().ensureHeaderSaved())
            deleteSelected();
    });
    m_delAll = addKey(QStringLiteral("Удалить все"), QStringLiteral("Удалить все строки"), [this] {
        if (m_controller->lines().ensureHeaderSaved())
            deleteAll();
    });
    m_up = addKey(QStringLiteral("Вверх"), QStringLiteral("Переместить строку вверх"), [this] { move(false); });
    m_down = addKey(QStringLiteral("Вниз"), QStringLiteral("Переместить строку вниз"), [this] { move(true); });
    // The document is saved first here too. The Excel question is put just for kinds with dish
    // lines; for other kinds this button prints nothing.
    m_print = addKey(QStringLiteral("Печать"), QStringLiteral("Печать"), [this] {
        if (!m_controller->lines().ensureHeaderSaved())
            return;
        if (documentPolicy(m_controller->kind()).dishLines &&
            prompts::yesNo(QStringLiteral("Печатать меню в Excel?"), prompts::Icon::Question))
            PrintDayMenu(*m_controller, true);
    });
    m_recount = addKey(QStringLiteral("Пересчет"), QStringLiteral("Пересчитывать стоимость меню на дату документа"),
                       [this] {
                           if (!m_controller->lines().ensureHeaderSaved())
                               return;
                           // Qt flips a checkable action before it emits triggered, so isChecked()
                           // is already the new state. The lines must then be read again because
                           // their costs depend on it.
                           m_controller->header().setCostOnDocumentDate(m_recount->isChecked());
                           ref();
                       });
    m_recount->setCheckable(true);
    m_priceMode = new QComboBox(this);
    m_priceMode->setObjectName(QStringLiteral("CmS"));
    for (const core::ComboItem &item : c.header().priceModeItems())
        m_priceMode->addItem(item.text, item.itemData);
    m_priceMode->setCurrentIndex(c.header().priceModePosition());
    // activated comes from the user's choice and not from setCurrentIndex() above, so filling the
    // box does not write back to the header. The mode changes how the loaded lines are shown,
    // hence showLines() without a refresh.
    connect(m_priceMode, &QComboBox::activated, this, core::reporting([this](int index) {
        m_controller->header().setPriceModePosition(index);
        showLines();
    }));
    // A widget on a toolbar is shown and hidden through its action.
    QAction *priceModeAction = m_toolbar->addWidget(m_priceMode);
    const DocumentKindPolicy &policy = documentPolicy(kind);
    // Moving lines, recounting and the price mode make sense for dish lines, so other kinds do not
    // see them.
    for (QAction *a : {m_up, m_down, m_recount, priceModeAction})
        a->setVisible(policy.dishLines);
    // With locked lines the commands that add or remove rows disappear, while the edit button
    // stays.
    for (QAction *a : {m_add, m_copy, m_del, m_delAll})
        a->setVisible(!c.linesLocked());
    root->addWidget(m_toolbar);

    auto *frame = new QGroupBox(policy.frameCaption, this);
    auto *frameLayout = new QVBoxLayout(frame);
    auto *header = new QWidget(frame);
    buildHeader(header);
    frameLayout->addWidget(header);

    m_list = new QTreeWidget(frame);
    m_list->setObjectName(QStringLiteral("Спр"));
    // A caption wider than its column ("Количество", "Дата выработки") takes
    // more lines instead of being cut off.
    m_list->setHeader(new core::WrappingHeader(m_list));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(false);
    // The list's keys are caught in filterEvent() before the tree widget or the dialog can act on
    // them.
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, core::reporting([this] {
        if (!m_controller->lines().ensureHeaderSaved())
            return;
        lineCommand(m_controller->lines().list().rows.isEmpty() ? LineCommand::Add : LineCommand::Edit);
    }));
    frameLayout->addWidget(m_list, 1);

    m_total = new QLabel(frame);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    m_total->setAlignment(Qt::AlignRight);
    frameLayout->addWidget(m_total);

    auto *commentRow = new QHBoxLayout;
    auto *commentLabel = new QLabel(QStringLiteral("Комментарий:"), frame);
    m_comment = new QLineEdit(c.header().comment(), frame);
    // textEdited fires for typing and not for setText(), so the handler runs on the user's changes
    // alone.
    connect(m_comment, &QLineEdit::textEdited, this, core::reporting([this](const QString &text) {
        m_controller->header().setComment(text);
        showCaption();
    }));
    commentRow->addWidget(commentLabel);
    commentRow->addWidget(m_comment, 1);
    frameLayout->addLayout(commentRow);
    // A negative totalColumn means that the kind has no total to show.
    m_total->setVisible(policy.totalColumn >= 0);
    commentLabel->setVisible(policy.sumStatusAndComment);
    m_comment->setVisible(policy.sumStatusAndComment);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), frame);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), frame);
    m_printButton = new QPushButton(QStringLiteral("Печать"), frame);
    // As the default button, OK also answers Enter pressed in a header field. Enter in the list is
    // taken by filterEvent() and does not get this far.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_printButton);
    m_printButton->setVisible(policy.stockDocument);
    connect(m_ok, &QPushButton::clicked, this, core::reporting(this, &FrmPFSch::okClicked));
    connect(m_cancel, &QPushButton::clicked, this, core::reporting(this, &FrmPFSch::cancelClicked));
    connect(m_printButton, &QPushButton::clicked, this, core::reporting(this, &FrmPFSch::bPrint_Click));
    frameLayout->addLayout(buttons);
    root->addWidget(frame, 1);

    // The lines come first because sizeToControls() measures the list's rows and its header, which
    // are empty until showLines() has filled them.
    showLines();
    showCaption();
    sizeToControls();
}

// The window is designed 10815 × 5880 twips; it opens larger where its
// controls need it: as wide as its toolbar with every control on the bar
// (the price mode of a day menu last) and as high as the header, a dozen
// rows of lines and what lies below them need, within the screen's work
// area (core::keepInSight fits the frame into it as the window shows).
void FrmPFSch::sizeToControls()
{
    constexpr int kRows = 12;
    // In pixels this is 721 × 392.
    const QSize designed(10815 / kTwipsPerPixel, 5880 / kTwipsPerPixel);
    const QSize hint = layout()->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    // sizeHintForRow() gives -1 for an empty list, so the font height plus 2 stands in and a new
    // document still opens with room for its rows.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height() + 2);
    const int listHeight = m_list->header()->sizeHint().height() + kRows * rowHeight +
                           m_list->horizontalScrollBar()->sizeHint().height() + 2 * m_list->frameWidth();
    // The layout's height already includes the list's own size hint. That part is taken out and
    // the height for twelve rows put in: a hint of 500 with a list hint of 192 and a listHeight of
    // 300 gives 608.
    QSize wanted(std::max({designed.width(), hint.width(),
                           m_toolbar->sizeHint().width() + margins.left() + margins.right()}),
                 std::max(designed.height(), hint.height() - m_list->sizeHint().height() + listHeight));
    // The screen limit comes last, so it also overrides the designed size on a small screen.
    if (const QScreen *s = screen())
        wanted = wanted.boundedTo(s->availableGeometry().size());
    resize(wanted);
}

// Makes one control per field descriptor and fills it from the header's value at the same index.
// Initial values are set before the signals are connected, so building the window does not count
// as an edit. The handlers capture the index, which ties them to the order of fields().
void FrmPFSch::buildHeader(QWidget *frame)
{
    DocumentController &c = *m_controller;
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<FieldDescriptor> &fields = c.header().fields();
    int row = 0, column = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDescriptor &f = fields[i];
        const HeaderField &v = c.header().field(i);
        QWidget *control = nullptr;
        switch (f.control) {
        case ControlKind::Text: {
            auto *e = new QLineEdit(v.text, frame);
            // Zero or less means no limit, and the line edit keeps its own default.
            if (f.maxLengthOrList > 0)
                e->setMaxLength(f.maxLengthOrList);
            e->setReadOnly(f.readOnly);
            connect(e, &QLineEdit::textEdited, this, core::reporting([this, i](const QString &text) {
                m_controller->header().setText(i, text);
                showCaption();
            }));
            control = e;
            break;
        }
        case ControlKind::Combo: {
            // The box takes a choice from the list or free text. NoInsert keeps typed text from
            // becoming a new list item; the two handlers below report the two ways separately, as
            // select() and setText().
            auto *cb = new QComboBox(frame);
            cb->setEditable(true);
            cb->setInsertPolicy(QComboBox::NoInsert);
            for (const core::ComboItem &item : c.header().items(i))
                cb->addItem(item.text, item.itemData);
            cb->setCurrentIndex(v.selected);
            // Without a matching list item the stored text is shown as typed text;
            // setCurrentIndex(-1) alone would leave the box blank.
            if (v.selected < 0)
                cb->setEditText(v.text);
            connect(cb, &QComboBox::activated, this, core::reporting([this, i](int index) {
                m_controller->header().select(i, index);
                showCaption();
            }));
            connect(cb->lineEdit(), &QLineEdit::textEdited, this, core::reporting([this, i](const QString &text) {
                m_controller->header().setText(i, text);
                showCaption();
            }));
            control = cb;
            break;
        }
        case ControlKind::Check: {
            auto *box = new QCheckBox(frame);
            box->setChecked(v.checked);
            connect(box, &QCheckBox::toggled, this, core::reporting([this, i](bool on) {
                m_controller->header().setChecked(i, on);
                showCaption();
            }));
            control = box;
            break;
        }
        case ControlKind::Date: {
            auto *d = new QDateEdit(v.date, frame);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            connect(d, &QDateEdit::dateChanged, this, core::reporting([this, i](const QDate &date) {
                m_controller->header().setDate(i, date);
                showCaption();
            }));
            // dateChanged can fire several times while a date is being typed, so it just passes
            // the value on. The costlier re-reading of the lines waits until the editing is
            // finished, and happens only when the costs follow the document's date.
            connect(d, &QDateEdit::editingFinished, this, core::reporting([this] {
                if (documentPolicy(m_controller->kind()).dishLines && m_controller->header().costOnDocumentDate())
                    ref();
            }));
            control = d;
            break;
        }
        case ControlKind::Time: {
            auto *t = new QTimeEdit(v.time, frame);
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            connect(t, &QTimeEdit::timeChanged, this, core::reporting([this, i](const QTime &time) {
                m_controller->header().setTime(i, time);
                showCaption();
            }));
            control = t;
            break;
        }
        case ControlKind::MultiLine: {
            auto *e = new QPlainTextEdit(v.text, frame);
            e->setReadOnly(f.readOnly);
            // 675 twips are 45 pixels; the control spans two grid rows to make room for this.
            e->setFixedHeight(675 / kTwipsPerPixel);
            control = e;
            break;
        }
        }
        control->setEnabled(v.enabled);
        // 6400 twips, 426 pixels after the integer division.
        control->setMinimumWidth(2 * 3200 / kTwipsPerPixel);
        auto *label = new QLabel(f.caption, frame);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(control);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1, f.control == ControlKind::MultiLine ? 2 : 1, 1);
        row += f.control == ControlKind::MultiLine ? 2 : 1;
        // The check follows the placing, so row 18 is still used: nineteen one-row fields fill
        // rows 0 to 18, and the twentieth starts the second pair of columns at row 0. A two-row
        // field moves the break forward by one.
        if (row > 18 && column == 0) {
            row = 0;
            column = 1;
        }
        // Appended for each field, whatever its kind, so that m_controls[i] belongs to field i.
        // showCaption(), showEvent() and okClicked() rely on this.
        m_controls << control;
    }
    grid->setColumnStretch(fields.size() > 18 ? 4 : 2, 1);
}

// Brings the title and the field that holds the sum of the lines up to date with the controller.
// It runs after header edits and line changes, since either may alter them.
void FrmPFSch::showCaption()
{
    setWindowTitle(m_controller->caption());
    // A norm field filled from its group shows the new value.
    if (const int field = documentPolicy(m_controller->kind()).linesSumField; field >= 0 && m_controls.size() > field)
        if (auto *e = qobject_cast<QLineEdit *>(m_controls[field]);
            e && e->text() != m_controller->header().field(field).text)
            e->setText(m_controller->header().field(field).text);
}

// Rebuilds the whole list from the controller's loaded lines without reading the database; ref()
// is the variant that reads first. Clearing drops the selection, so a caller that wants a row
// selected passes its index, and an index outside the list selects nothing.
void FrmPFSch::showLines(int selectRow)
{
    const LineList &lines = m_controller->lines().list();
    m_list->clear();
    QStringList captions;
    for (const ListColumn &col : lines.columns)
        captions << col.caption;
    m_list->setColumnCount(captions.size());
    m_list->setHeaderLabels(captions);
    for (int c = 0; c < lines.columns.size(); ++c) {
        // columnWidth() works in twips, so the viewport is converted on the way in and the result
        // on the way out: a 700 pixel viewport goes in as 10500, and a width of 3000 comes back as
        // 200 pixels. A width of 0 hides the column.
        const int width = columnWidth(lines.columns[c], m_list->viewport()->width() * kTwipsPerPixel);
        m_list->setColumnHidden(c, width == 0);
        m_list->setColumnWidth(c, core::fitColumnToCaption(m_list->header(), c, width / kTwipsPerPixel));
    }
    for (const QStringList &cells : lines.rows) {
        auto *item = new QTreeWidgetItem(m_list, cells);
        for (int c = 0; c < lines.columns.size(); ++c) {
            const Align a = lines.columns[c].align;
            const Qt::Alignment alignment = a == Align::Right    ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                            : a == Align::Centre ? Qt::Alignment(Qt::AlignCenter)
                                                                 : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
            item->setTextAlignment(c, alignment);
        }
    }
    // Must follow the filling of the rows, because it measures their texts.
    widenNameColumns();
    m_total->setText(lines.totalText);
    if (selectRow >= 0 && selectRow < m_list->topLevelItemCount()) {
        QTreeWidgetItem *item = m_list->topLevelItem(selectRow);
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
}

// Shares out the new width among the columns without rebuilding the rows, so the selection stays.
void FrmPFSch::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The event can arrive when there is no list to resize, as after a failed load.
    if (!m_list)
        return;
    const LineList &lines = m_controller->lines().list();
    // Bounded by both counts, so neither the loaded columns nor those in the view are overrun if
    // they differ.
    for (int c = 0; c < lines.columns.size() && c < m_list->columnCount(); ++c)
        m_list->setColumnWidth(c, core::fitColumnToCaption(m_list->header(), c,
                                                            columnWidth(lines.columns[c],
                                                                        m_list->viewport()->width() * kTwipsPerPixel) /
                                                                kTwipsPerPixel));
    // The loop has just set the name columns back to their share, so they must be widened again.
    widenNameColumns();
}

// A column of names (the left-aligned ones: consumer types, dishes,
// products, reasons) is as wide as its longest text, never narrower than its
// share of the list: "Мл. школьники (целиакия)" and "Мл. школьники (с/д)"
// read whole and apart.
void FrmPFSch::widenNameColumns()
{
    const LineList &lines = m_controller->lines().list();
    const QAbstractItemView *cells = m_list;  // the widest text, as the view measures it (public in the base)
    for (int c = 0; c < lines.columns.size() && c < m_list->columnCount(); ++c) {
        if (m_list->isColumnHidden(c) || lines.columns[c].align != Align::Left)
            continue;
        m_list->setColumnWidth(c, std::max(m_list->columnWidth(c), cells->sizeHintForColumn(c)));
    }
}

// Reads the lines again and redraws them, for changes that alter the computed costs.
void FrmPFSch::ref()
{
    m_controller->lines().refresh();
    showLines();
}

// The index of the current row, or -1 when there is none. List rows and controller rows share one
// order, so the index can be passed to the controller as it is.
int FrmPFSch::currentRow() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

// Runs one line command from start to end: the controller prepares the editor's context, the row
// editor runs, and the controller takes in the result before the list is redrawn. Without a
// context nothing opens and the list stays untouched.
void FrmPFSch::lineCommand(LineCommand command)
{
    if (command != LineCommand::Add && !m_controller->lines().ensureHeaderSaved())
        return;
    const std::optional<editor::EditorContext> ctx = m_controller->lines().lineEditorContext(command, currentRow());
    if (!ctx)
        return;
    const editor::EditorResult edited = editor::openRowEditor(*ctx, this);
    // Comes before the search below, so that the edited or added row is looked for in the lines as
    // this call leaves them.
    m_controller->lines().afterLineEditor();
    const int id = edited.rowId;
    int select = -1;
    const LineList &lines = m_controller->lines().list();
    // The last column of a row carries its id. The search stops at the first match; with none,
    // select stays -1 and no row is selected.
    for (int r = 0; r < lines.rows.size() && select < 0; ++r)
        if (lines.rows[r].value(lines.columns.size() - 1).toInt() == id)
            select = r;
    showLines(select);
    showCaption();
}

// Collects the indexes of all selected rows before the controller is called, since the rebuilt
// list invalidates the items. The controller answers with the row to select next.
void FrmPFSch::deleteSelected()
{
    QList<int> rows;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        rows << m_list->indexOfTopLevelItem(item);
    core::setStatusText(QStringLiteral("Идет удаление строк..."));
    const int select = m_controller->lines().deleteSelectedLines(rows);
    core::setStatusText(m_controller->lines().statusText());
    showLines(select);
    showCaption();
    m_list->setFocus();
}

void FrmPFSch::deleteAll()
{
    m_controller->lines().deleteAllLines();
    showLines();
    m_list->setFocus();
}

// moveDayMenuLine() returns the line's row after the move, so the selection follows the line and
// repeated presses carry it further.
void FrmPFSch::move(bool down)
{
    if (!m_controller->lines().ensureHeaderSaved())
        return;
    const int row = currentRow();
    if (row < 0) {
        prompts::message(QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."),
                         prompts::Icon::Warning);
        return;
    }
    showLines(m_controller->lines().moveDayMenuLine(row, down));
}

// Qt does not support exceptions passing through its event dispatch, so the key handling runs
// inside core::handledReporting.
bool FrmPFSch::eventFilter(QObject *watched, QEvent *event)
{
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

bool FrmPFSch::filterEvent(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Combinations with Shift, Ctrl or Alt keep their usual meaning in the list, such as
        // extending the selection. The keypad's Enter carries a different modifier and is still
        // handled below.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return QDialog::eventFilter(watched, event);
        const bool editable = !m_controller->linesLocked();
        switch (key->key()) {
        case Qt::Key_Insert: lineCommand(LineCommand::Add); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (editable)
                lineCommand(LineCommand::Edit);
            // Consumed even when the lines are locked: otherwise the key would pass from the list
            // to the dialog and press the default OK button.
            return true;
        case Qt::Key_F9:
            if (editable)
                lineCommand(LineCommand::Copy);
            return true;
        case Qt::Key_Delete:
            if (editable)
                deleteSelected();
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape takes the same path as the cancel button. QDialog's own handling would call reject() at
// once and skip the question about unsaved changes.
void FrmPFSch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        core::runReporting({}, [this] { cancelClicked(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmPFSch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Column widths depend on the viewport, which has its real size only now that the window is
    // laid out and shown.
    showLines();
    if (documentPolicy(m_controller->kind()).dishLines && !m_hintOffered) {
        const QString vopr = settings::text(QStringLiteral("User"), QStringLiteral("vopr"));
        // An empty setting means that the user has not answered yet, so the hint appears; the
        // answer "no" stores "0" and silences it for later windows.
        if (vopr.isEmpty() || vopr == QLatin1String("1")) {
            // Set before the question, so that another show event of this window does not ask it
            // twice.
            m_hintOffered = true;
            const bool again = prompts::yesNo(
                QStringLiteral("Меню на день создано. Вам необходимо ввести количество порций по каждому типу "
                               "довольствующихся, для этого дважды щелкните по строке с наименованием блюда и заполните "
                               "количество. Показывать это сообщение в дальнейшем?"),
                prompts::Icon::Question);
            settings::setValue(QStringLiteral("User"), QStringLiteral("vopr"),
                               again ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    if (!documentPolicy(m_controller->kind()).focusOnOpening)
        return;
    // A stored document opens on its lines; a new one, whose id is still 0, opens on its second
    // header field.
    if (m_controller->documentId() != 0)
        m_list->setFocus();
    else if (m_controls.size() > 1)
        m_controls[1]->setFocus();
}

void FrmPFSch::okClicked()
{
    if (!m_controller->status().confirm()) {
        showCaption();
        // failedField() names the field that stopped the confirmation, and the focus goes there so
        // the user can correct it. A negative value means that no particular field was at fault.
        if (const int f = m_controller->header().failedField(); f >= 0 && f < m_controls.size())
            m_controls[f]->setFocus();
        return;
    }
    // The question has been settled, so a close event arriving from here on must pass without
    // asking again. accept() comes before runAfterClose(), so the following work starts with the
    // window already hidden.
    m_closing = true;
    accept();
    m_controller->status().runAfterClose();
}

// Serves both the button and Escape. When cancel() returns false the window stays open, with
// nothing changed here.
void FrmPFSch::cancelClicked()
{
    if (!m_controller->status().cancel())
        return;
    m_closing = true;
    reject();
    m_controller->status().runAfterClose();
}

// Handles a close that comes from the window frame, where neither OK nor cancel has run. It asks
// queryClose() itself and then follows the same order: flag, hide, further work.
void FrmPFSch::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A failure of the question's save keeps the document open with its edits.
    bool close = false;
    // close starts as false and is set only when queryClose() returns, so an exception leaves it
    // false and the event is ignored.
    core::runReporting({}, [&] { close = m_controller->status().queryClose(); });
    if (!close) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    hide();  // what runs after the closing (a re-posting) finds this window gone
    m_controller->status().runAfterClose();
}

void FrmPFSch::bPrint_Click()
{
    QString status;
    printDocument(*m_controller, programfolder::path(), &status);
    // An empty status leaves the text already in the status bar alone.
    if (!status.isEmpty())
        core::setStatusText(status);
}

// ---------------------------------------------------------------- opening and registration

core::DocumentResult openDocumentWindow(const OpenRequest &request, QWidget *parent)
{
    dao::Database *db = core::state().db();
    // Without an open database, or when the document cannot be loaded, the caller gets a default
    // result and no window appears.
    if (!db)
        return {};
    FrmPFSch window(*db, request, parent);
    if (!window.loaded())
        return {};
    // The close handlers run inside this loop, so exec() returns after runAfterClose() has
    // finished and the result below already reflects it. The window lives on the stack and takes
    // its controller with it when the function returns.
    window.exec();
    core::DocumentResult result;
    result.confirmed = window.controller().dialogResult();
    result.rowId = window.controller().resultRowId();
    return result;
}

void registerWarehouse()
{
    core::registerDocumentWindow([](const core::WindowRequest &request) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // request without an OpenRequest ends in an empty result.
        if (const auto *document = std::any_cast<OpenRequest>(&request.details))
            return openDocumentWindow(*document, request.parent);
        return core::DocumentResult{};
    });
    // The norms list keeps the row editor for its rows; this command shows a
    // norm in the document window instead.
    core::registerCommand(core::CommandId::OpenInDocumentWindow, core::kind::Norms, [](const core::CommandCall &call) {
        // A call without arguments counts as id 0 and is answered with false, before any window is
        // created.
        const int id = call.arguments.isEmpty() ? 0 : call.arguments.first().toInt();
        if (id <= 0)
            return QVariant(false);
        OpenRequest r;
        r.kind = core::kind::Norms;
        r.rowId = id;
        r.documentId = id;
        return QVariant(openDocumentWindow(r).confirmed);
    });
    // Each hook is set only while it is empty, so one installed earlier stays in force and a
    // second registration changes nothing.
    RequirementHooks &h = requirementHooks();
    if (!h.showDocument)
        h.showDocument = [](int kind, int id) {
            OpenRequest r;
            r.kind = kind;
            r.rowId = id;
            r.documentId = id;
            openDocumentWindow(r);
        };
    if (!h.showPostedExpense)
        h.showPostedExpense = [](int id, int dayMenuId) {
            OpenRequest r;
            r.kind = core::kind::Expense;
            r.rowId = id;
            r.documentId = id;
            // Besides the expense's id, the request carries the fact that it is posted and the day
            // menu behind the posting.
            r.expensePosted = true;
            r.postingDayMenuId = dayMenuId;
            openDocumentWindow(r);
        };
    if (!h.openRequirementJournal)
        h.openRequirementJournal = [](int requirementId) {
            core::WindowRequest request;
            request.kind = core::kind::Requirements;
            // With an id of 0 or less the journal opens without being positioned on a row.
            if (requirementId > 0)
                request.positionAt = core::ListPosition{requirementId, 0};
            core::OpenWindow(std::move(request));
        };
    if (!h.pickRequirement)
        h.pickRequirement = pickRequirementFromList;
}

}  // namespace warehouse
