/*
 * Builds the picker dialog in code and keeps its two lists in step with DishPicker, which holds
 * the found and the chosen dishes. A change of the search text runs a search and refills the found
 * list; choosing a row there refills the one-row chosen list and can set the output box. The
 * search runs from textChanged, so m_hint has to be right before the text is set. Sorting reorders
 * only the list's model, so a row is matched to the picker's by its card id. Keys and focus
 * changes come through one event filter.
 */
#include "planmenu/frmsd1map.h"

#include "core/widgets/wrappingheader.h"
#include "cards/cardmodel.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace planmenu {

namespace {

// A place in this list is the column number used throughout: 1 is the name, 6 the output that is
// copied into the output box, and 0 and 7 are hidden. The alignments, divisors, minimums and
// rowTexts() keep the same eight places.
const QStringList PickerCaptions{QString(),
                                 QStringLiteral("Блюдо"),
                                 QStringLiteral("Белки, г"),
                                 QStringLiteral("Жиры, г"),
                                 QStringLiteral("Углеводы, г"),
                                 QStringLiteral("Калории, ккал"),
                                 QStringLiteral("Выход, г"),
                                 QStringLiteral("id")};
const QList<int> PickerAlignments{0, 0, 2, 2, 2, 2, 2, 0};
// Width divisors and minimum widths (pixels) of the columns.
const int PickerDivisors[] = {0, 3, 8, 8, 8, 8, 8, 0};
// A column asks for the larger of its share and its minimum. A viewport 600 wide gives the name
// 600 / 3 = 200 and each figure 75; one 120 wide gives 40 and 15, so 53 and 17 apply. The zeros
// belong to the hidden columns, which sizeColumns() must skip because it divides by these places.
const int PickerMinimums[] = {0, 53, 17, 17, 17, 17, 17, 0};

QStringList rowTexts(const PickerRow &r)
{
    return {QString(), r.name, r.protein, r.fat, r.carbohydrates, r.energy, r.output, QString::number(r.cardId)};
}

// Both lists are set up here, so a column number means the same in either. The model gets its
// columns and is attached before 0 and 7 are hidden, since the header needs sections to hide.
QTreeView *makeList(QWidget *parent, core::ListViewModel *model)
{
    auto *view = new QTreeView(parent);
    // "Калории, ккал" over a narrow column of figures takes two lines
    // instead of being cut off at both edges.
    view->setHeader(new core::WrappingHeader(view));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAllColumnsShowFocus(true);
    model->setColumns(PickerCaptions, PickerAlignments);
    view->setModel(model);
    view->setColumnHidden(0, true);
    view->setColumnHidden(7, true);
    return view;
}

void sizeColumns(QTreeView *view)
{
    const int width = view->viewport()->width();
    for (int c = 1; c < 7; ++c)
        view->setColumnWidth(c, core::fitColumnToCaption(view->header(), c,
                                                         std::max(PickerMinimums[c],
                                                                  int(dao::roundHalfEven(double(width) / PickerDivisors[c], 0)))));
}

// Answers -1 unless the current row is also selected: a view can have a current index with nothing
// selected.
int selectedRow(QTreeView *view)
{
    const QModelIndex i = view->currentIndex();
    return i.isValid() && view->selectionModel()->isRowSelected(i.row(), QModelIndex()) ? i.row() : -1;
}

// A row outside the model, such as -1 or any row of an empty list, gives an invalid index and
// leaves the selection as it was. fillFound() relies on this.
void selectRow(QTreeView *view, int row)
{
    const QModelIndex i = view->model()->index(row, 1);
    if (!i.isValid())
        return;
    view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

// The picker is made in the initialiser list because the caption, the combos and the state of the
// output box are read from it below. The first search is set off at the very end, when the signals
// are connected.
frmSD1Map::frmSD1Map(dao::Database &db, const PickerContext &context, QWidget *parent)
    : QDialog(parent), m_picker(std::make_unique<DishPicker>(db, context))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(m_picker->caption());
    setFixedSize(733, 564);

    auto *layout = new QVBoxLayout(this);
    m_consumer = new QLabel(m_picker->consumerLabel(), this);
    QFont bold = m_consumer->font();
    bold.setBold(true);
    m_consumer->setFont(bold);
    layout->addWidget(m_consumer);
    auto *cell = new QHBoxLayout;
    m_day = new QComboBox(this);
    m_meal = new QComboBox(this);
    // The item data goes in with each text, and save() hands it back to the picker as the day and
    // the meal.
    for (const core::ComboItem &item : m_picker->days())
        m_day->addItem(item.text, item.itemData);
    for (const core::ComboItem &item : m_picker->meals())
        m_meal->addItem(item.text, item.itemData);
    m_day->setCurrentIndex(m_picker->initialDayIndex());
    m_meal->setCurrentIndex(m_picker->initialMealIndex());
    cell->addWidget(new QLabel(QStringLiteral("День"), this));
    cell->addWidget(m_day, 1);
    cell->addWidget(new QLabel(QStringLiteral("Прием пищи"), this));
    cell->addWidget(m_meal, 1);
    layout->addLayout(cell);

    auto *chosenBox = new QGroupBox(QStringLiteral("Выбранное блюдо:"), this);
    chosenBox->setFont(bold);
    auto *chosenLayout = new QVBoxLayout(chosenBox);
    m_chosenModel = new core::ListViewModel(this);
    m_chosen = makeList(chosenBox, m_chosenModel);
    m_chosen->setFixedHeight(57);
    chosenLayout->addWidget(m_chosen);
    auto *outputRow = new QHBoxLayout;
    outputRow->addWidget(new QLabel(QStringLiteral("Выход выбранного блюда, г:"), chosenBox));
    m_output = new QLineEdit(chosenBox);
    m_apply = new QPushButton(QStringLiteral("Изменить"), chosenBox);
    // One flag of the picker governs the field and its button; checkOutput() tests the same flag
    // and passes at once when the output cannot be edited.
    m_output->setReadOnly(!m_picker->outputEditable());
    m_apply->setEnabled(m_picker->outputEditable());
    outputRow->addWidget(m_output);
    outputRow->addWidget(m_apply);
    outputRow->addStretch(1);
    chosenLayout->addLayout(outputRow);
    layout->addWidget(chosenBox);

    auto *searchBox = new QGroupBox(QStringLiteral("Поиск блюда:"), this);
    searchBox->setFont(bold);
    auto *searchLayout = new QVBoxLayout(searchBox);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("Параметры поиска:"), searchBox));
    m_byName = new QRadioButton(QStringLiteral("По наименованию блюда"), searchBox);
    m_byProduct = new QRadioButton(QStringLiteral("По продукту"), searchBox);
    m_byName->setChecked(true);
    kinds->addWidget(m_byName);
    kinds->addWidget(m_byProduct);
    kinds->addStretch(1);
    searchLayout->addLayout(kinds);
    m_search = new QLineEdit(searchBox);
    searchLayout->addWidget(m_search);
    m_foundModel = new core::ListViewModel(this);
    m_found = makeList(searchBox, m_foundModel);
    // sectionClicked comes only from clickable sections, and sortFound() depends on it.
    m_found->header()->setSectionsClickable(true);
    m_found->setContextMenuPolicy(Qt::CustomContextMenu);
    searchLayout->addWidget(m_found, 1);
    layout->addWidget(searchBox, 1);
    // The boxes' bold is for their captions: the lists and fields are drawn in
    // the normal weight (a font with nothing set of its own would take the
    // box's bold), so only the chosen dish's row stands out.
    QFont normal = font();
    normal.setBold(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_chosen, m_found, m_output, m_search})
        w->setFont(normal);

    auto *buttons = new QHBoxLayout;
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *import = new QPushButton(QStringLiteral("Импорт технологичеcкой карты из XML"), this);
    auto *newCardButton = new QPushButton(QStringLiteral("Новая карта"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    for (QPushButton *b : {choose, import, newCardButton, ok, cancel, help}) {
        // An auto-default button could be pressed by Enter from elsewhere in the dialog; here
        // Enter belongs to filterEvent().
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Enter walks the controls in this order.
    QWidget *order[] = {m_day, m_meal, m_chosen, m_output, m_apply, m_byName, m_byProduct, m_search, m_found,
                        choose, import, newCardButton, ok, cancel, help};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget *w : order)
        w->installEventFilter(this);
    m_found->viewport()->installEventFilter(this);

    // What reads or writes the database says a failure and the dialog goes on.
    connect(choose, &QPushButton::clicked, this, core::reporting(this, &frmSD1Map::chooseSelected));
    connect(m_found, &QTreeView::doubleClicked, this, core::reporting(this, &frmSD1Map::chooseSelected));
    connect(m_apply, &QPushButton::clicked, this, core::reporting(this, &frmSD1Map::applyOutput));
    connect(ok, &QPushButton::clicked, this, core::reporting(this, &frmSD1Map::save));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(newCardButton, &QPushButton::clicked, this, core::reporting(this, &frmSD1Map::newCard));
    connect(import, &QPushButton::clicked, this, core::reporting(this, &frmSD1Map::importCard));
    connect(help, &QPushButton::clicked, this, [] { core::openUserManual(); });
    connect(m_search, &QLineEdit::textChanged, this, core::reporting([this] { runSearch(); }));
    // The clicked signal does not come from setChecked(), so newCard() has to set the search kind
    // itself.
    connect(m_byName, &QRadioButton::clicked, this, core::reporting([this] {
        m_picker->setSearchKind(PickerSearch::ByName);
        fillFound();
    }));
    connect(m_byProduct, &QRadioButton::clicked, this, core::reporting([this] {
        m_picker->setSearchKind(PickerSearch::ByProduct);
        fillFound();
    }));
    // Stored 1-based: a click on the third row keeps 3, and the next refill selects index 2. With
    // no row selected it is 0, and the refill then selects nothing.
    connect(m_found, &QTreeView::clicked, this, [this] { m_foundSelected = selectedRow(m_found) + 1; });
    connect(m_chosen, &QTreeView::clicked, this, [this] {
        const int row = selectedRow(m_chosen);
        if (row >= 0)
            m_output->setText(m_chosenModel->text(row, 6));
    });
    connect(m_found->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortFound(section + 1); });
    // The row under the pointer is selected first because the menu's command works on the
    // selection. A click below the rows keeps the earlier selection.
    connect(m_found, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = m_found->indexAt(pos);
        if (i.isValid())
            selectRow(m_found, i.row());
        QMenu menu(QStringLiteral("Действия"), this);
        menu.addAction(QStringLiteral("Выбрать блюдо"), this, core::reporting(this, &frmSD1Map::chooseSelected));
        menu.exec(m_found->viewport()->mapToGlobal(pos));
    });

    fillChosen();
    // The search box holds its hint until it gets the focus; every card is listed.
    m_hint = true;
    // setText() fires textChanged at once and so does the first fill of the found list. m_hint
    // must already be true by then, or the hint itself would be searched for.
    m_search->setStyleSheet(QStringLiteral("color: gray"));
    m_search->setText(PickerHintText);
    if (m_chosenModel->rowCount() > 0)
        m_output->setText(m_chosenModel->text(0, 6));
}

frmSD1Map::~frmSD1Map() = default;

// The column widths are shares of the viewport, so they are set when the dialog is shown. Giving
// the search box the focus then clears its hint through filterEvent().
void frmSD1Map::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    sizeColumns(m_found);
    sizeColumns(m_chosen);
    m_search->setFocus();
}

// Rebuilds the found list from the picker's rows in the picker's own order. The bold mark uses
// chosenFoundIndex() as a row number, which holds only because nothing has been sorted yet.
void frmSD1Map::fillFound()
{
    const QList<PickerRow> &rows = m_picker->found();
    QList<QStringList> texts;
    QList<qlonglong> ids;
    for (const PickerRow &r : rows) {
        texts << rowTexts(r);
        ids << r.cardId;
    }
    m_foundModel->setRows(texts, ids);
    // The dish that stands in the chosen list is bold.
    const int chosen = m_picker->chosenFoundIndex();
    if (chosen >= 0)
        m_foundModel->setRowBold(chosen, true);
    // A shorter result may no longer have the remembered row: with 5 kept and 3 rows found, the
    // first is selected.
    if (m_foundSelected > rows.size())
        m_foundSelected = 1;
    if (!rows.isEmpty())
        selectRow(m_found, m_foundSelected - 1);
    if (chosen >= 0)
        m_found->scrollTo(m_foundModel->index(chosen, 1));
    // The new rows are unsorted, so the next header click starts ascending.
    m_sortColumn = 0;
    m_sortDescending = false;
}

// Shows one row or none. The list is cleared first, so a picker without a chosen dish leaves it
// empty.
void frmSD1Map::fillChosen()
{
    m_chosenModel->clear();
    if (const std::optional<PickerRow> &row = m_picker->chosen())
        m_chosenModel->addRow(rowTexts(*row), row->cardId);
    if (m_chosenModel->rowCount() > 0)
        selectRow(m_chosen, 0);
}

void frmSD1Map::runSearch()
{
    // The hint is no search text: it lists every card.
    m_picker->search(m_hint ? QString() : m_search->text());
    fillFound();
}

// Takes a 1-based header number: the name, section 1, arrives as 2 and is sorted as text in model
// column 1; the output arrives as 7 and is sorted as a number in column 6. A second click on the
// same header turns the direction round, while another header keeps the current one.
void frmSD1Map::sortFound(int column)
{
    if (column == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    m_sortColumn = column;
    if (column < 2 || column > 8)
        return;
    const int layoutColumn = column - 1;
    m_foundModel->sortRows(layoutColumn, m_sortDescending, layoutColumn == 1 ? core::SortKind::Text : core::SortKind::Number);
}

// Takes the selected found row into the picker and redraws what depends on it. With nothing
// selected the picker is asked with -1, and the lists are brought up to date all the same.
void frmSD1Map::chooseSelected()
{
    // Rows may have been sorted: the card id is the row's key.
    const int row = selectedRow(m_found);
    int foundRow = -1;
    if (row >= 0)
        for (int i = 0; i < m_picker->found().size(); ++i)
            if (m_picker->found().at(i).cardId == m_foundModel->rowId(row))
                foundRow = i;
    const std::optional<QString> output = m_picker->choose(foundRow);
    if (output)
        m_output->setText(*output);
    fillChosen();
    // Bold needs both the chosen card's id and the selected row, so another row of the same card
    // stays in normal weight.
    for (int r = 0; r < m_foundModel->rowCount(); ++r)
        m_foundModel->setRowBold(r, m_picker->chosen() && m_foundModel->rowId(r) == m_picker->chosen()->cardId && r == row);
}

// The chosen list is redrawn only when the picker takes the new output; otherwise it goes on
// showing the old one.
void frmSD1Map::applyOutput()
{
    if (m_picker->applyOutput(m_output->text()))
        fillChosen();
}

// Checks the typed output when the box loses the focus. A negative value is left as typed; in the
// other cases the checked text is written back. Anything not accepted brings the focus back to the
// box.
bool frmSD1Map::checkOutput()
{
    // The warning and setFocus() below move the focus and can lead back here; a nested call passes
    // at once, so one mistake gives one message.
    if (!m_picker->outputEditable() || m_checking)
        return true;
    m_checking = true;
    QString text = m_output->text();
    const OutputCheck check = checkOutputText(text);
    if (check == OutputCheck::Negative) {
        prompts::warning(QStringLiteral("Вы ввели отрицательное значение! Измените значение."));
    } else {
        m_output->setText(text);
        if (check == OutputCheck::NotWhole) {
            prompts::warning(QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"));
            m_output->setCursorPosition(0);
        }
    }
    if (check != OutputCheck::Accepted)
        m_output->setFocus();
    m_checking = false;
    return check == OutputCheck::Accepted;
}

// The picker does the saving and its answer decides what the dialog does. Only Saved and RowGone
// close it, as accepted and rejected; a missing or clashing value moves the focus to the control
// to correct.
void frmSD1Map::save()
{
    using R = DishPicker::SaveResult;
    switch (m_picker->save(m_day->currentData().toInt(), m_meal->currentData().toInt())) {
    case R::Saved:
        accept();
        break;
    case R::RowGone:
        reject();
        break;
    case R::NoDish:
        m_found->setFocus();
        break;
    case R::NoDay:
        m_day->setFocus();
        break;
    case R::NoMeal:
    case R::NotUnique:
        m_meal->setFocus();
        break;
    // The dialog stays open with its entries, so the user can try again.
    case R::Declined:
    case R::Failed:
        break;
    }
}

// Opens the card editor and then searches by name for the card saved there, so that it can be
// picked at once. If no id was handed back, the name stays empty and the search has no text.
void frmSD1Map::newCard()
{
    if (!core::RequireReferences(core::kind::TechCards))
        return;
    core::WindowRequest request;
    request.kind = core::kind::CardEditor;
    cards::CardOpenRequest open;
    open.fromDishPicker = true;
    open.pickerConsumerTypeId = m_picker->context().consumerTypeId;
    request.details = open;
    request.handBack = std::make_shared<core::SavedRow>();
    // The editor's answer is read from this shared object after OpenWindow() returns.
    const std::shared_ptr<core::SavedRow> saved = request.handBack;
    core::OpenWindow(request);
    m_byName->setChecked(true);
    m_picker->setSearchKind(PickerSearch::ByName);
    QString name;
    if (saved->id > 0)
        if (dao::Database *db = core::state().db())
            name = db->scalar(QStringLiteral("select cname from card_recipes where id = ?"), {saved->id}).toString();
    // Cleared before the text is touched, or runSearch() would ignore the new name as if the hint
    // still stood there.
    m_hint = false;
    // setText() with an unchanged text sends no textChanged, so the search is then run directly;
    // this lets a new card appear under a name already searched for.
    if (m_search->text() == name)
        runSearch();
    else
        m_search->setText(name);
}

// Repeats the current search afterwards, so that imported cards matching it are listed.
void frmSD1Map::importCard()
{
    core::CommandCall call;
    call.kind = core::kind::Dishes;
    core::runCommand(core::CommandId::ImportTechCards, call);
    runSearch();
}

// Passes each event to filterEvent() inside the error reporting, since a key or a change of focus
// can lead to database work.
bool frmSD1Map::eventFilter(QObject *watched, QEvent *event)
{
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

bool frmSD1Map::filterEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only these three modifiers count. The keypad's Enter carries a keypad modifier of its
        // own, which would otherwise keep it from matching NoModifier.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && mods == Qt::ControlModifier) {
            save();
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            reject();
            return true;
        }
        if (enter && mods == Qt::NoModifier) {
            // The window moves on first; then the control acts on its Enter.
            focusNextChild();
            // Moving the focus out of the output box has already run checkOutput() by this point.
            // The comparison uses the control that got the key, not the one that now has the
            // focus.
            if (watched == m_found)
                chooseSelected();
            else if (watched == m_output)
                applyOutput();
            // Enter ends here for every filtered control, so on a button it moves on and does not
            // press it.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == m_search && m_hint) {
            // Reset before clear(), which fires textChanged: the search that follows then reads
            // the emptied box as real text.
            m_hint = false;
            m_search->setStyleSheet(QString());
            m_search->clear();
        }
        break;
    case QEvent::FocusOut: {
        auto *focus = static_cast<QFocusEvent *>(event);
        // Switching to another window or opening a popup, such as the context menu, does not count
        // as leaving the control. The output is not checked then, and the hint does not return.
        const bool leftWindow = focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason;
        if (watched == m_output && !leftWindow) {
            checkOutput();
        } else if (watched == m_search && m_search->text().isEmpty() && !leftWindow) {
            // Putting the hint back refills the found list, so the selected row is noted first and
            // the refill selects the same place again.
            m_foundSelected = selectedRow(m_found) + 1;
            m_hint = true;
            m_search->setStyleSheet(QStringLiteral("color: gray"));
            m_search->setText(PickerHintText);
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace planmenu
