/*
 * Shows one technological card for editing and writes the user's changes into a CardEditorModel.
 * Signals of the header, the two nutrient panels and the grams box carry edits to the model, while
 * showValues and fillLists bring its values and the database rows back to the screen. Line
 * commands from the toolbar, context menu, keys and double clicks end in addLine, editLine,
 * copyLine or deleteLines, which first pass requireSaved, because lines belong to a stored card.
 * Closing by key, title bar or Ctrl+Enter goes through approveClose. registerCards makes this
 * dialog and the product card available as window factories.
 */
#include "cards/frmsprav2.h"

#include "cards/fieldpanel.h"
#include "cards/frmedittech.h"
#include "cards/frmprod.h"
#include "cards/nutrientpanel.h"
#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "costing/composition.h"
#include "costing/costingoptions.h"
#include "editor/frmsd1.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <any>

namespace cards {

namespace {

// Column 0 of a list row keeps the row's database id under this role. A row without the data reads
// back as 0, which the callers treat as no line.
constexpr int IdRole = Qt::UserRole + 1;

// Shared by build, showValues and the grams box, so the frame's title reads the same whichever of
// them set it last.
QString compositionTitle(const QString &grams)
{
    return QStringLiteral("Химический состав на ") + grams + QStringLiteral(" г:");
}

QTreeWidget *makeList(const QStringList &captions, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    // Extended selection lets deleteLines take several rows at once.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels(captions);
    // Without this policy the list does not emit customContextMenuRequested, and the line menu set
    // up in build would not open.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setAllColumnsShowFocus(true);
    return list;
}

}  // namespace

// The model must already be loaded, since build takes the field lists and captions from it. The
// order matters: build creates the widgets the other calls fill, and applyFocus comes after
// Form_Activate, which selects nothing on this first run because no line has been edited yet.
FrmSprav2::FrmSprav2(std::unique_ptr<CardEditorModel> model, QWidget *parent)
    : QDialog(parent), m_model(std::move(model))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
    showValues();
    Form_Activate();
    applyLossLock();
    applyFocus();
    updateCaption();
}

FrmSprav2::~FrmSprav2() = default;

// Creates the widgets once, then connects them. Values are not set here apart from the first title
// of the composition frame, which showValues replaces with the card's own grams.
void FrmSprav2::build()
{
    CardEditorModel &m = *m_model;
    m_toolbar = new QToolBar(this);
    const struct {
        const char *key;
        const char *tip;
        QStyle::StandardPixmap icon;
    } keys[] = {
        {"keyAdd", "Новая запись", QStyle::SP_FileIcon},
        {"keyEdit", "Изменить", QStyle::SP_FileDialogDetailedView},
        {"keyCopy", "Копировать", QStyle::SP_FileDialogNewFolder},
        {"keyDel", "Удалить", QStyle::SP_TrashIcon},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"keyDelAll", "Удалить все", QStyle::SP_DialogDiscardButton},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"keyMemo", "Изменить", QStyle::SP_FileDialogContentsView},
    };
    // An entry with a null key stands for a separator.
    for (const auto &k : keys) {
        if (!k.key) {
            m_toolbar->addSeparator();
            continue;
        }
        // The key is captured by value, because the table is local to build and the slot runs long
        // after it has gone.
        const QString key = QString::fromLatin1(k.key);
        QAction *a = m_toolbar->addAction(style()->standardIcon(k.icon), QString());
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(k.tip));
        connect(a, &QAction::triggered, this, core::reporting([this, key] { Toolbar1_ButtonClick(key); }));
    }
    m_toolbar->addSeparator();
    m_ok = new QPushButton(QStringLiteral("Сохранить карту"), this);
    // Buttons in a QDialog are auto-default, so without this Enter in a field could press Save.
    m_ok->setAutoDefault(false);
    m_toolbar->addWidget(m_ok);
    m_toolbar->addSeparator();
    m_toolbar->addWidget(new QLabel(QStringLiteral("Химический состав на:"), this));
    m_grams = new QLineEdit(this);
    m_grams->setMaximumWidth(70);
    // From here on filterEvent can run for this box while the two lists are still null, which is
    // why the double-click branch there tests them before calling viewport().
    m_grams->installEventFilter(this);
    m_toolbar->addWidget(m_grams);
    m_recalc = new QPushButton(QStringLiteral("Пересчитать"), this);
    m_recalc->setAutoDefault(false);
    m_toolbar->addWidget(m_recalc);
    connect(m_ok, &QPushButton::clicked, this, core::reporting(this, &FrmSprav2::Ok_Click));
    connect(m_recalc, &QPushButton::clicked, this, core::reporting(this, &FrmSprav2::cmdCallc_Click));

    m_header = new FieldPanel(m.headerFields(), this);
    auto *headerBox = new QGroupBox(this);
    auto *headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->addWidget(m_header);
    // The field set may lack this field. The label is touched only when the control exists.
    if (QWidget *markup = m_header->control(cardfield::Markup)) {
        markup->setEnabled(m.markupEnabled());
        m_header->label(cardfield::Markup)->setEnabled(m.markupEnabled());
    }

    QStringList compositionCaptions, lossCaptions;
    // The captions carry different units in the two frames. A vitamin gets ", мг" added in the
    // composition and stays bare in the losses; another field keeps its caption in the composition
    // and is cut at the first comma in the losses, which are percentages. So "Белки, г" would
    // become "Белки" there.
    for (const editor::FieldDescriptor &f : m.nutrientFields()) {
        compositionCaptions << (f.isVitamin() ? f.caption + QStringLiteral(", мг") : f.caption);
        lossCaptions << (f.isVitamin() ? f.caption : f.caption.section(QLatin1Char(','), 0, 0));
    }
    // One set of options serves both panels, so a nutrient with a given index falls on the same
    // page and row in each.
    const NutrientPanelOptions paging{13, 14, true};
    m_composition = new NutrientPanel(compositionTitle(QStringLiteral("100")), compositionCaptions, paging, this);
    m_losses = new NutrientPanel(QStringLiteral("Потери при тепловой обработке, %:"), lossCaptions, paging, this);

    m_ingredients = makeList({QString(), QStringLiteral("Ингредиент"), QStringLiteral("Вес-брутто, г"),
                              QStringLiteral("Вес-нетто, г")},
                             this);
    m_outputs = makeList({QStringLiteral("Тип довольствующихся"), QStringLiteral("Выход блюда, г")}, this);
    m_ingredients->setObjectName(QStringLiteral("Спр2"));
    m_outputs->setObjectName(QStringLiteral("Спр3"));
    // The name column takes the spare width. The last section's own stretch is switched off, or
    // the last number column would compete for it.
    m_ingredients->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_ingredients->header()->setStretchLastSection(false);
    m_outputs->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outputs->header()->setStretchLastSection(false);
    // The number columns are as wide as their captions and values:
    // "Выход блюда, г", "Вес-брутто, г" read whole beside the stretched names.
    m_outputs->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (int c : {2, 3})
        m_ingredients->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    m_lineMenu = new QMenu(this);
    const struct {
        const char *caption;
        const char *key;
    } items[] = {{"Новая строка", "keyAdd"},
                 {"Изменить (открыть)", "keyEdit"},
                 {"Копировать строку", "keyCopy"},
                 {"Удалить строку", "keyDel"}};
    // The menu sends the same key strings as the toolbar buttons, so both run through
    // Toolbar1_ButtonClick and are logged alike.
    for (const auto &item : items) {
        const QString key = QString::fromLatin1(item.key);
        m_lineMenu->addAction(QString::fromUtf8(item.caption), this,
                              core::reporting([this, key] { Toolbar1_ButtonClick(key); }));
    }
    // Keys arrive at the list itself but mouse events arrive at its viewport, so the filter is
    // installed on both.
    for (QTreeWidget *list : {m_ingredients, m_outputs}) {
        list->installEventFilter(this);
        // A double click anywhere in the list, also in an empty one.
        list->viewport()->installEventFilter(this);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &p) { m_lineMenu->popup(list->viewport()->mapToGlobal(p)); });
        connect(list, &QTreeWidget::itemClicked, this, [this, list] { showLineStatus(list); });
    }

    auto *top = new QHBoxLayout;
    top->addWidget(headerBox, 3);
    top->addWidget(m_composition, 2);
    top->addWidget(m_losses, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_ingredients, 3);
    bottom->addWidget(m_outputs, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(m_toolbar);
    layout->addLayout(top);
    layout->addLayout(bottom, 1);
    resize(1150, 780);

    // The user's changes go to the model; a failure of the database they
    // meet is said and the editor goes on.
    connect(m_header, &FieldPanel::textEdited, this, core::reporting([this](int i, const QString &t) {
        m_model->setHeaderText(i, t);
        updateCaption();
    }));
    // A choice passes to the model as the id of the chosen entry, not as its position in the
    // combo.
    connect(m_header, &FieldPanel::choiceChanged, this, core::reporting([this](int i, int id) {
        m_model->setHeaderChoice(i, id);
        updateCaption();
    }));
    // The loss lock is worked out again when the user leaves the treatment field, not at each
    // choice made while browsing the combo.
    connect(m_header, &FieldPanel::comboLeft, this, core::reporting([this](int i) {
        if (i == m_model->fieldIndexByCaption(QStringLiteral("Вид обработки")))
            applyLossLock();
    }));
    connect(m_header, &FieldPanel::memoDoubleClicked, this, &FrmSprav2::editMemo);
    // Start of the Enter path through the form: header, composition, losses, save button. Each
    // panel reports that its last box was left, and this dialog decides where to go next.
    connect(m_header, &FieldPanel::leftLast, this, [this] { m_composition->focusBox(0); });
    connect(m_composition, &NutrientPanel::edited, this, core::reporting([this](int i, const QString &t) {
        m_model->setComposition(i, t);
        updateCaption();
    }));
    connect(m_losses, &NutrientPanel::edited, this, core::reporting([this](int i, const QString &t) {
        m_model->setLoss(i, t);
        updateCaption();
    }));
    connect(m_composition, &NutrientPanel::leftLast, this, [this] {
        // Boxes on other pages are hidden, so the first visible one is the top box of the page the
        // losses panel shows at the moment.
        for (int i = 0; i < m_losses->count(); ++i)
            if (m_losses->box(i)->isVisible()) {
                m_losses->focusBox(i);
                return;
            }
    });
    connect(m_losses, &NutrientPanel::leftLast, this, [this] { m_ok->setFocus(); });
    // textEdited fires for typing but not for setText, so filling the box in showValues does not
    // come back to the model as a user's edit.
    connect(m_grams, &QLineEdit::textEdited, this, core::reporting([this](const QString &t) {
        m_model->setGrams(t);
        updateCaption();
    }));
}

// Copies the model into the header, both nutrient panels and the grams box, and turns both panels
// back to their first page. It does not touch the lists, which fillLists reads from the database.
// It also runs after a line editor closes and after ingredient lines are deleted.
void FrmSprav2::showValues()
{
    CardEditorModel &m = *m_model;
    for (int i = 0; i < m.headerFields().size(); ++i) {
        if (m.headerFields()[i].controlKind == editor::control::Lookup) {
            // The items go in before the choice, since an id can only be selected among entries
            // already in the combo.
            m_header->setItems(i, m.comboItems(i));
            m_header->setChoice(i, m.headerChoice(i));
        } else {
            m_header->setText(i, m.headerText(i));
        }
    }
    QStringList composition, losses;
    for (int i = 0; i < m.nutrientFields().size(); ++i) {
        composition << m.composition(i);
        losses << m.loss(i);
    }
    // setValues does not emit edited, so showing the values leaves the model as it is.
    m_composition->setValues(composition);
    m_losses->setValues(losses);
    m_composition->showPage(0);
    m_losses->showPage(0);
    m_grams->setText(m.grams());
    m_composition->setTitle(compositionTitle(m.grams()));
}

void FrmSprav2::updateCaption()
{
    setWindowTitle(m_model->caption());
}

// Needed after anything that can change lossesLocked(); here that is the opening of the card and
// leaving the treatment field.
void FrmSprav2::applyLossLock()
{
    m_losses->setBoxesEnabled(!m_model->lossesLocked());
}

// A category of 0 means none is chosen yet, so the user starts there; otherwise the card number is
// the first field to fill.
void FrmSprav2::applyFocus()
{
    if (m_header->choice(cardfield::Category) == 0)
        m_header->focusField(cardfield::Category);
    else
        m_header->focusField(cardfield::Number);
}

// Rebuilds both lists from the database for the model's current card id. Clearing drops the
// selection and the current row, so callers that need a selected line set it again afterwards. A
// database error is shown and swallowed here: rows read before it stay, and if the ingredients
// fail the outputs remain empty.
void FrmSprav2::fillLists()
{
    m_ingredients->clear();
    m_outputs->clear();
    try {
        for (const IngredientRow &r : ingredientRows(m_model->db(), m_model->cardId())) {
            // Naming the list as parent appends the item and gives the list ownership, so clear()
            // deletes it.
            auto *item = new QTreeWidgetItem(m_ingredients, {r.mark, r.name, r.brutto, r.netto});
            item->setData(0, IdRole, r.lineId);
            item->setTextAlignment(2, Qt::AlignCenter);
            item->setTextAlignment(3, Qt::AlignCenter);
            if (r.bold) {
                QFont f = item->font(0);
                f.setBold(true);
                item->setFont(0, f);
                item->setFont(1, f);
            }
        }
        // Taken from the Active group, so headings get the same colour even if the lists are
        // filled while the window is inactive.
        const QColor headingColour = palette().color(QPalette::Active, QPalette::Highlight);
        for (const OutputRow &r : outputRows(m_model->db(), m_model->cardId())) {
            auto *item = new QTreeWidgetItem(m_outputs, {r.name, r.output});
            item->setData(0, IdRole, r.outputId);
            item->setTextAlignment(1, Qt::AlignCenter);
            if (r.heading) {
                QFont f = item->font(0);
                f.setBold(true);
                item->setFont(0, f);
                item->setForeground(0, headingColour);
            }
        }
    } catch (const dao::Error &e) {
        prompts::message(QStringLiteral("Не удалось прочитать строки технологической карты: ") + e.message(),
                         prompts::Icon::Warning);
    }
    // The width follows the marks just loaded, so it is set after the rows are in.
    m_ingredients->resizeColumnToContents(0);
}

// Makes the row with this id the single selected and current one and scrolls to it. An id that is
// not in the list leaves the selection unchanged.
void FrmSprav2::selectLine(QTreeWidget *list, int id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->data(0, IdRole).toInt() == id) {
            list->clearSelection();
            list->setCurrentItem(item);
            item->setSelected(true);
            list->scrollToItem(item);
            return;
        }
    }
}

// Refreshes the lists and the main window's state. After a line editor has run, it also returns to
// the list and line that were edited last.
void FrmSprav2::Form_Activate()
{
    core::setCommandEnabled(QStringLiteral("mnuPoisk"), true);
    core::setCommandEnabled(QStringLiteral("mnuPoiskd"), true);
    core::setStatusText(QString());
    fillLists();
    // 0 means that no line editor has ended on a line, and then neither selection nor focus is
    // moved.
    const int rowId = m_lastEditedRowId;
    if (rowId != 0) {
        QTreeWidget *list = m_lastEditInIngredients ? m_ingredients : m_outputs;
        selectLine(list, rowId);
        list->setFocus();
    }
}

// Tells which list a command means by the dialog's focus. Tool buttons in a QToolBar do not take
// the focus on a click, so the list the user worked in still has it. Focus anywhere else, the
// header included, counts as the outputs list.
QTreeWidget *FrmSprav2::targetList() const
{
    return focusWidget() == m_ingredients ? m_ingredients : m_outputs;
}

// Returns 0 when there is no current row; callers open or delete a line only for an id above 0.
int FrmSprav2::currentLineId(QTreeWidget *list) const
{
    QTreeWidgetItem *item = list->currentItem();
    return item ? item->data(0, IdRole).toInt() : 0;
}

// On success the lists are read again, as they depend on the card id and a new card may just have
// received one. On refusal the model names the area and the index at fault, and the focus goes
// there. The caption is refreshed in both cases.
bool FrmSprav2::save()
{
    const bool ok = m_model->save();
    if (ok) {
        fillLists();
    } else {
        const FocusTarget f = m_model->focus();
        switch (f.area) {
        case FocusTarget::Header:
            m_header->focusField(f.index);
            break;
        case FocusTarget::Composition:
            m_composition->focusBox(f.index);
            break;
        case FocusTarget::Losses:
            m_losses->focusBox(f.index);
            break;
        case FocusTarget::Grams:
            m_grams->setFocus();
            break;
        case FocusTarget::None:
            break;
        }
    }
    updateCaption();
    return ok;
}

void FrmSprav2::Ok_Click()
{
    // A refused save has told the user why and put the focus on the box at fault.
    static_cast<void>(save());
}

// Gate in front of every command that needs a stored card. Both flags go unchanged to the model,
// and false means the caller must stop.
bool FrmSprav2::requireSaved(bool deleting, bool quiet)
{
    // Read before the model acts, because the lists are filled again only if this very call turned
    // an unsaved card into a saved one. For a card saved earlier the rows, selection and current
    // line stay as they were.
    const bool wasSaved = m_model->isSaved();
    const bool ok = m_model->requireSavedCard(deleting, quiet);
    if (m_model->isSaved() && !wasSaved)
        fillLists();
    if (!ok && m_model->focus().area == FocusTarget::Header)
        m_header->focusField(m_model->focus().index);
    updateCaption();
    return ok;
}

void FrmSprav2::cmdCallc_Click()
{
    // Rescaling works on a stored card, so the card is saved first if needed.
    if (!requireSaved(false, true))
        return;
    // A refused amount leaves the composition as it was and selects the grams text, ready to be
    // typed over.
    if (!m_model->rescaleToGrams()) {
        m_grams->setFocus();
        m_grams->selectAll();
        return;
    }
    QStringList composition;
    for (int i = 0; i < m_model->nutrientFields().size(); ++i)
        composition << m_model->composition(i);
    // Filled without the edited signal, so the recalculated numbers are not sent back to the model
    // as if typed.
    m_composition->setValues(composition);
    updateCaption();
}

void FrmSprav2::Toolbar1_ButtonClick(const QString &key)
{
    // Logged before the command runs, so the entry holds the title as it stood when the button was
    // pressed.
    core::LogAction(QStringLiteral("Кнопка тулбара  (") + windowTitle() + QLatin1Char(')'));
    // Fixed at the start, before a prompt or an editor can move the focus.
    QTreeWidget *list = targetList();
    if (key == QLatin1String("keyMemo")) {
        // The command applies to the field that has the focus, and only if that field is a memo.
        const int field = m_header->indexOf(focusWidget());
        if (field >= 0 && m_header->memo(field))
            editMemo(field);
    } else if (key == QLatin1String("keyAdd")) {
        addLine();
    } else if (key == QLatin1String("keyEdit")) {
        editLine(list);
    } else if (key == QLatin1String("keyCopy")) {
        copyLine(list);
    } else if (key == QLatin1String("keyDel")) {
        // The current line decides whether the command runs, but deleteLines then removes all
        // selected lines.
        if (currentLineId(list) > 0)
            deleteLines(list);
    }
}

// Unlike targetList, this does not fall back to the outputs. With the focus outside both lists the
// card is saved if needed and no line editor opens.
void FrmSprav2::addLine()
{
    // Read before requireSaved, whose prompts and focus changes could hide which list the user was
    // in.
    QTreeWidget *list = focusWidget() == m_ingredients ? m_ingredients
        : focusWidget() == m_outputs                   ? m_outputs
                                                       : nullptr;
    if (!requireSaved(false, false))
        return;
    // Row id 0 asks the line editor for a new line.
    if (list)
        openLineEditor(list, 0, false);
}

// The id is read after requireSaved, since a first save refills the lists and drops the current
// row. The id is then 0 and nothing opens, instead of an editor for a row that was replaced.
void FrmSprav2::editLine(QTreeWidget *list)
{
    if (!requireSaved(false, false) || list->topLevelItemCount() == 0)
        return;
    const int id = currentLineId(list);
    if (id > 0)
        openLineEditor(list, id, false);
}

void FrmSprav2::copyLine(QTreeWidget *list)
{
    if (!requireSaved(false, false))
        return;
    if (list == m_ingredients && m_model->cardId() == 0) {
        prompts::message(QStringLiteral("Сначала заполните данные о технологической карте, после чего можно будет "
                                        "вводить ингредиенты."),
                         prompts::Icon::Warning);
        return;
    }
    // Tested after the save, so the count is that of the lists as last read for the stored card.
    if (list->topLevelItemCount() == 0) {
        prompts::message(QStringLiteral("Нет строк для копирования!"), prompts::Icon::Warning);
        return;
    }
    const int id = currentLineId(list);
    if (id > 0)
        openLineEditor(list, id, true);
}

// Opens the line editor for a new line (rowId 0), an existing one, or a copy of an existing one,
// and afterwards brings the whole form up to date. The card must be saved, since its id is passed
// on as the owner of the line.
void FrmSprav2::openLineEditor(QTreeWidget *list, int rowId, bool copy)
{
    const bool ingredients = list == m_ingredients;
    editor::EditorContext ctx =
        editor::EditorContext::forKind(ingredients ? core::kind::Recipes : core::kind::Outputs, rowId, copy);
    ctx.lineEditFromCardWindow = true;
    // The two kinds of line name their card through different context fields: ingredients through
    // editorCardId, outputs through the parent ids.
    if (ingredients) {
        ctx.editorCardId = m_model->cardId();
    } else {
        ctx.parentRowId = m_model->cardId();
        ctx.editorParentId = m_model->cardId();
        ctx.editorParentId2 = 0;
    }
    const editor::EditorResult edited = editor::openRowEditor(ctx, this);
    // Saved or not, the frames, the cost and the lists come from the database again.
    m_model->reloadNutrients();
    m_model->reloadCost();
    showValues();
    fillLists();
    m_lastEditedRowId = edited.rowId;
    // Must follow fillLists, which replaced the items. The id and the list are also remembered for
    // Form_Activate.
    selectLine(list, m_lastEditedRowId);
    m_lastEditInIngredients = ingredients;
    updateCaption();
}

// Deletes all selected lines of one list after the model has asked the user. Ids and names are
// collected first, because the rows are gone after the refill.
void FrmSprav2::deleteLines(QTreeWidget *list)
{
    if (!requireSaved(true, false) || list->topLevelItemCount() == 0)
        return;
    const bool ingredients = list == m_ingredients;
    QList<int> ids;
    QStringList names;
    // Position of the topmost selected row, used to place the selection after the deletion.
    int first = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (!item->isSelected())
            continue;
        if (first < 0)
            first = i;
        ids << item->data(0, IdRole).toInt();
        // The name is in column 1 of the ingredients, after the mark, and in column 0 of the
        // outputs.
        names << item->text(ingredients ? 1 : 0);
    }
    // Also the result when requireSaved has just refilled the list and so cleared the selection.
    if (ids.isEmpty())
        return;
    // An empty optional means the user declined; a number, 0 included, is the count of lines
    // deleted.
    const std::optional<int> done = m_model->deleteLines(ingredients, ids, names);
    updateCaption();
    // Gives the focus back to the list after the question, so that further keys act on it.
    list->setFocus();
    if (!done)
        return;  // "Нет": nothing deleted and nothing to count
    const int deleted = *done;
    // Recalculation is offered for ingredients alone. The values are shown again whatever the
    // answer was.
    if (ingredients && deleted > 0) {
        m_model->offerRecalculationAfterDeletion(core::options().roundingDigits, QDate::currentDate());
        showValues();
    }
    if (deleted > 0) {
        fillLists();
        // Selects the row that moved into the gap, or the last one. With 5 rows and indexes 3 and
        // 4 deleted, first is 3 and 3 rows remain, so min(3, 2) selects index 2. An emptied list
        // gives -1 and no selection.
        const int row = std::min(first, list->topLevelItemCount() - 1);
        if (row >= 0) {
            list->clearSelection();
            list->setCurrentItem(list->topLevelItem(row));
            list->topLevelItem(row)->setSelected(true);
        }
    }
    core::setStatusText(QStringLiteral("Удалено строк: ") + QString::number(deleted));
}

void FrmSprav2::editMemo(int field)
{
    QPlainTextEdit *memo = m_header->memo(field);
    if (!memo)
        return;
    // An empty optional leaves the memo alone, and so does a text that comes back unchanged.
    if (std::optional<QString> text = FrmEditTech::edit(memo->toPlainText(), this)) {
        if (*text != memo->toPlainText())
            memo->setPlainText(*text);  // a change: the card is marked
    }
}

void FrmSprav2::showLineStatus(QTreeWidget *list)
{
    const int count = list->topLevelItemCount();
    QTreeWidgetItem *current = list->currentItem();
    if (count == 0 || !current)
        return;
    core::setStatusText(QStringLiteral("Строка: %1. Всего строк: %2. Выделено строк: %3.")
                            .arg(list->indexOfTopLevelItem(current) + 1)
                            .arg(count)
                            .arg(list->selectedItems().size()));
}

// Asks the model whether the editor may close and fills the row shared with the window that opened
// it.
bool FrmSprav2::runClose()
{
    // Reads the widgets and the model anew at each call. A category of 0 does not overwrite the
    // group already in the shared row.
    auto handBack = [&] {
        if (!m_handBack)
            return;
        const int category = m_header->choice(cardfield::Category);
        if (category != 0)
            m_handBack->groupId = category;
        m_handBack->id = m_model->cardId();
    };
    // Called before the question, so the opener has the card's id even if the close is refused,
    // and again after approval, because a save made while closing can change the id.
    handBack();
    // The row counts come from the lists on screen, so these must match the stored lines at this
    // point.
    const bool close = m_model->mayClose(m_ingredients->topLevelItemCount(), m_outputs->topLevelItemCount());
    updateCaption();
    if (close)
        handBack();
    return close;
}

// Remembers an approval for the rest of the dialog's life. One close passes here more than once:
// closeEvent asks, then QDialog::closeEvent calls reject(), which asks again and must not repeat
// the questions. A refusal is not remembered, so the next attempt asks anew.
bool FrmSprav2::approveClose()
{
    // A failure of the close's save keeps the editor open with its edits.
    if (!m_closeApproved)
        core::runReporting({}, [&] { m_closeApproved = runClose(); });
    return m_closeApproved;
}

void FrmSprav2::reject()
{
    if (approveClose())
        QDialog::reject();
}

// An ignored event keeps the window open; without it Qt would close the window despite the
// refusal.
void FrmSprav2::closeEvent(QCloseEvent *event)
{
    if (!approveClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmSprav2::keyPressEvent(QKeyEvent *event)
{
    core::runReporting({}, [&] { pressKey(event); });
}

// Handles the keys that no child widget consumed. Enter and Esc are taken here so that QDialog's
// default handling of them does not run.
void FrmSprav2::pressKey(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::ControlModifier) {
        // Ctrl+Enter: save, then the close procedure.
        if (save())
            reject();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (event->modifiers() != Qt::NoModifier)
            return;
        // The close procedure first; a list keeps Esc for moving to the other list.
        QWidget *from = focusWidget();
        reject();
        // Still visible means the close was refused, and then Esc switches between the two lists.
        if (isVisible() && (from == m_ingredients || from == m_outputs))
            (from == m_ingredients ? m_outputs : m_ingredients)->setFocus();
        return;
    }
    if (enter)
        return;  // never the dialog's default button
    QDialog::keyPressEvent(event);
}

// Qt does not support exceptions leaving an event handler, so the work sits in filterEvent and
// runs inside the reporting wrapper.
bool FrmSprav2::eventFilter(QObject *watched, QEvent *event)
{
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

// Returns true for an event that is used up, which then does not reach the widget. Focus and
// key-release events are observed and passed on.
bool FrmSprav2::filterEvent(QObject *watched, QEvent *event)
{
    if (watched == m_grams && event->type() == QEvent::FocusOut) {
        double g = 0;
        // A negative number is singled out first so that it gets its own message: "-5" parses with
        // g = -5 and does not reach the readGrams test.
        const bool number = dao::parseNumber(m_grams->text().trimmed(), &g);
        if (number && g < 0) {
            prompts::information(QStringLiteral("Вы ввели отрицательное значение!"));
            m_grams->setFocus();
        } else if (!readGrams(m_grams->text())) {
            prompts::message(QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"),
                             prompts::Icon::Warning);
            m_grams->setFocus();
            m_grams->setCursorPosition(0);
        } else {
            // Leaving the box changes the title of the frame; the values themselves are rescaled
            // by cmdCallc_Click.
            m_composition->setTitle(compositionTitle(m_grams->text()));
        }
    } else if (watched == m_grams && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            m_composition->focusBox(0);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && m_ingredients && m_outputs
               && (watched == m_ingredients->viewport() || watched == m_outputs->viewport())
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QTreeWidget *list = watched == m_ingredients->viewport() ? m_ingredients : m_outputs;
        list->setFocus(Qt::MouseFocusReason);  // the new line goes to the list clicked
        // Saved before the rows are counted, since a first save fills the list, and the count
        // decides between editing a line and adding one.
        if (!requireSaved(false, false))
            return true;
        if (list->topLevelItemCount() > 0)
            editLine(list);
        else
            addLine();
        return true;
    } else if ((watched == m_ingredients || watched == m_outputs) && event->type() == QEvent::KeyPress) {
        auto *list = static_cast<QTreeWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // Combinations such as Ctrl+Enter are left to the list and then to pressKey.
        if (key->modifiers() != Qt::NoModifier)
            return QDialog::eventFilter(watched, event);
        // Returning true keeps these keys from the list's own handling and from the dialog.
        // addLine finds the right list because the one receiving the key has the focus.
        switch (key->key()) {
        case Qt::Key_Insert:
            addLine();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editLine(list);
            return true;
        case Qt::Key_F9:
            copyLine(list);
            return true;
        case Qt::Key_Delete:
            deleteLines(list);
            return true;
        default:
            break;
        }
    } else if ((watched == m_ingredients || watched == m_outputs) && event->type() == QEvent::KeyRelease) {
        // On release the list has already moved its current row; on press the filter runs before
        // the list and would report the previous row.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            showLineStatus(static_cast<QTreeWidget *>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

// Must run before a card or product window is requested. Each factory returns null when there is
// no database or the record cannot be loaded, so whoever requests a window has to expect null.
void registerCards()
{
    core::registerWindowFactory(core::kind::CardEditor, [](const core::WindowRequest &request) -> QWidget * {
        dao::Database *db = core::state().db();
        if (!db)
            return nullptr;
        // The tablet view's dish picker hands a fuller request in the details.
        CardOpenRequest open;
        // The pointer form of any_cast gives null for details of another type or none, and the
        // request then starts from its defaults.
        if (const auto *details = std::any_cast<CardOpenRequest>(&request.details))
            open = *details;
        // The card id and the copy flag come from the context even when details were given. The
        // category from the details wins and the group is the fallback: 7 in the details with
        // group 3 stays 7, while 0 becomes 3.
        open.cardId = request.context.cardId;
        open.copy = request.context.copy;
        if (open.categoryId == 0)
            open.categoryId = request.context.groupId;
        // Owned by the unique_ptr until the window takes it, so the early returns below free the
        // model.
        auto model = std::make_unique<CardEditorModel>(*db);
        try {
            // A false result opens no window and shows no message here; a database error is
            // reported below.
            if (!model->load(open))
                return nullptr;
        } catch (const dao::Error &e) {
            prompts::message(QStringLiteral("Не удалось открыть технологическую карту: ") + e.message(),
                             prompts::Icon::Warning);
            return nullptr;
        }
        auto *window = new FrmSprav2(std::move(model), request.parent);
        // Set after construction, which does not need it; runClose is where it is filled.
        window->setHandBack(request.handBack);
        return window;
    });
    core::registerWindowFactory(core::kind::ProductEditor, [](const core::WindowRequest &request) -> QWidget * {
        dao::Database *db = core::state().db();
        if (!db)
            return nullptr;
        // Same order as for the card: load first, and build the window only around a loaded model.
        auto model = std::make_unique<ProductEditorModel>(*db);
        try {
            if (!model->load(request.context.productId, request.context.groupId, request.context.copy))
                return nullptr;
        } catch (const dao::Error &e) {
            prompts::message(QStringLiteral("Не удалось открыть карточку продукта: ") + e.message(),
                             prompts::Icon::Warning);
            return nullptr;
        }
        auto *window = new FrmProd(std::move(model), request.parent);
        window->setHandBack(request.handBack);
        return window;
    });
}

}  // namespace cards
