/*
 * Imports technological cards from a collection document, asking about each card before it is
 * written. ImportCardsFromFile() reads the document once to check it and sort its entries into
 * groups, then once per group, passing the entries of that group to CardImport. CardImport tries
 * the write, asks through a callback, and writes the answer in a transaction of its own. The usual
 * callback is the ImpCar dialog, whose widgets copy edits into a CardMapping; that object holds
 * the choices and rules without any widgets, and its accept() turns them into the values to write.
 */
#include "import/impcar.h"

#include "core/actionlog.h"
#include "core/database.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "core/utils.h"
#include "core/widgets/filedialogs.h"
#include "platform/programfolder.h"
#include "import/collectionstream.h"
#include "import/collectionsupport.h"
#include "import/packagefiles.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>
#include <QtXml/QDomElement>

#include <cmath>

namespace import {

using collection::CardImportValues;

// --- the state ---

CardMapping::CardMapping(CardMappingInput input) : m_input(std::move(input))
{
    // m_input has to be filled before this body runs, because choose() and chooseFileType() look
    // their entries up in it.
    cardName = m_input.cardName;
    cardNumber = m_input.cardNumber;
    recipeNumber = m_input.recipeNumber;
    choose(List::Collection, m_input.collection);
    choose(List::Category, m_input.category);
    choose(List::Treatment, m_input.treatment);
    for (int i = 0; i < m_input.tabs.size(); ++i) {
        // The row is appended first, since chooseFileType() ignores a row number that does not
        // exist yet. Rows and tabs share their index from here on, and accept() pairs them by it.
        rows.append(Row());
        chooseFileType(i, m_input.tabs.at(i).fileType);
    }
    // A negative count is taken as 0, and every diet starts unticked.
    diets = QList<bool>(std::max(0, m_input.dietCount), false);
}

int CardMapping::lastDietColumn() const
{
    // The first column of the page that holds the last box; pages start at
    // even columns.
    if (diets.isEmpty())
        return 0;
    // Clearing the lowest bit goes back to the even column that starts the page. With 15 boxes in
    // a column, 50 boxes end in column 49 / 15 = 3, whose page starts at 2; 30 boxes end in column
    // 1, whose page starts at 0.
    return int((diets.size() - 1) / DietsPerColumn) & ~1;
}

bool CardMapping::dietShown(int box) const
{
    // A page is two columns: with 15 boxes in a column and firstDietColumn 2, boxes 30 to 59 are
    // shown.
    return box >= 0 && box < diets.size() && box >= firstDietColumn * DietsPerColumn &&
           box < (firstDietColumn + 2) * DietsPerColumn;
}

void CardMapping::previousDiets()
{
    if (firstDietColumn - 2 >= 0)
        firstDietColumn -= 2;
}

void CardMapping::nextDiets()
{
    // Stops at the last page. Both this and previousDiets() move by 2, which keeps firstDietColumn
    // even, as the two-column grid of the dialog expects.
    firstDietColumn = std::min(firstDietColumn + 2, lastDietColumn());
}

void CardMapping::markAllDiets(bool ticked)
{
    // Changes the boxes of all pages, not just of the page shown.
    for (bool &d : diets)
        d = ticked;
}

const QList<MappingChoice> &CardMapping::entries(List list) const
{
    switch (list) {
    case List::Collection: return m_input.collections;
    case List::Category: return m_input.categories;
    default: return m_input.treatments;
    }
}

CardMapping::Choice &CardMapping::choice(List list)
{
    return list == List::Collection ? m_collection : list == List::Category ? m_category : m_treatment;
}

const CardMapping::Choice &CardMapping::choice(List list) const
{
    return list == List::Collection ? m_collection : list == List::Category ? m_category : m_treatment;
}

// Keeps the entry number and its text in step. An entry outside the list, such as the -1 of a
// combo box without a selection, resets the choice.
void CardMapping::choose(List list, int entry)
{
    const QList<MappingChoice> &e = entries(list);
    Choice &c = choice(list);
    if (entry < 0 || entry >= e.size()) {
        c = Choice();
        return;
    }
    c.entry = entry;
    c.text = e.at(entry).text;
}

// A typed text belongs to no entry, so the entry goes to -1; note() and accept() go by that number
// and not by the text.
void CardMapping::type(List list, const QString &text)
{
    Choice &c = choice(list);
    c.entry = -1;
    c.text = text;
}

QString CardMapping::note(List list) const
{
    const Choice &c = choice(list);
    // Id 0 marks the entry that fillChoices() adds for a name the database lacks, so a chosen
    // entry with another id is an existing row and needs no note.
    if (c.entry >= 0 && entries(list).at(c.entry).id != 0)
        return {};
    switch (list) {
    case List::Collection: return QStringLiteral("Новый сборник");
    case List::Category: return QStringLiteral("Новая категория");
    default: return QStringLiteral("Новый вид");
    }
}

// Copies the three outputs of a consumer type of the file into the row as text, replacing whatever
// was typed there.
void CardMapping::chooseFileType(int row, int entry)
{
    if (row < 0 || row >= rows.size())
        return;
    Row &r = rows[row];
    if (entry < 0 || entry >= m_input.fileTypes.size())
        return;  // a typed text changes nothing
    r.fileType = entry;
    const FileConsumerOutputs &o = m_input.fileTypes.at(entry);
    r.output1 = QString::number(o.output1);
    r.output2 = QString::number(o.output2);
    r.output3 = QString::number(o.output3);
}

// Checks the fields in a fixed order and stops at the first refusal: the user is warned, `focus`
// gets the field to return to, and nothing is handed out. For an output, currentTab is also moved
// to its row, so the dialog can open the right tab.
std::optional<CardImportValues> CardMapping::accept(Field *focus)
{
    auto refuse = [&](const QString &text, Field field) {
        prompts::warning(text);
        if (focus)
            *focus = field;
        return std::nullopt;
    };
    if (cardName.isEmpty())
        return refuse(QStringLiteral("Обязательно заполните название технологической карты."), Field::CardName);
    if (cardNumber.isEmpty())
        return refuse(QStringLiteral("Обязательно заполните номер технологической карты."), Field::CardNumber);
    auto chosen = [&](List list) {
        const Choice &c = choice(list);
        // Id 0 passes, as it stands for a new row to be created; an entry must be chosen in any
        // case, because take() below reads it with at().
        return c.entry >= 0 && entries(list).at(c.entry).id != -1;
    };
    if (!chosen(List::Collection))
        return refuse(QStringLiteral("Обязательно выберите сборник рецептур."), Field::Collection);
    if (!chosen(List::Category))
        return refuse(QStringLiteral("Обязательно выберите категорию блюд."), Field::Category);
    if (!chosen(List::Treatment))
        return refuse(QStringLiteral("Обязательно выберите вид кулинарной обработки."), Field::Treatment);
    // commaValue() gives 0 for an empty or unreadable text, so those are refused along with 0 and
    // negative numbers, while "12,5" passes as 12.5.
    for (int i = 0; i < rows.size(); ++i)
        if (!(collection::commaValue(rows.at(i).output1) > 0)) {
            currentTab = i;
            return refuse(QStringLiteral("Выход блюда должен быть больше нуля."), Field::Output1);
        }
    // The second and third outputs may stay empty; what is typed there is a
    // number of 0 or more.
    for (int i = 0; i < rows.size(); ++i) {
        const std::pair<QString, Field> optional[] = {{rows.at(i).output2, Field::Output2},
                                                      {rows.at(i).output3, Field::Output3}};
        for (const auto &[text, field] : optional) {
            double typed = 0;
            // Read strictly here, because commaValue() below would quietly turn a text such as
            // "abc" into 0.
            const dao::NumberRead read = dao::readNumber(text, &typed);
            if (read == dao::NumberRead::Empty || (read == dao::NumberRead::Number && typed >= 0))
                continue;
            currentTab = i;
            return refuse(QStringLiteral("Выход блюда должен быть числом не меньше нуля."), field);
        }
    }

    CardImportValues v;
    v.cardName = cardName;
    v.cardNumber = cardNumber;
    v.recipeNumber = recipeNumber;
    // Fills either the name or the id, never both: a new entry (id 0) passes its name on, an
    // existing row its id.
    auto take = [&](List list, QString &name, qlonglong &id) {
        const MappingChoice &e = entries(list).at(choice(list).entry);
        if (e.id == 0)
            name = choice(list).text;
        else
            id = e.id;
    };
    take(List::Collection, v.collectionName, v.collectionId);
    take(List::Category, v.categoryName, v.categoryId);
    take(List::Treatment, v.treatmentName, v.treatmentId);
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        // Row i belongs to the consumer type of tab i. A second or third output left empty goes in
        // as 0.
        v.outputs.push_back({m_input.tabs.at(i).typeId, collection::commaValue(r.output1),
                             collection::commaValue(r.output2), collection::commaValue(r.output3)});
    }
    // Logged once all checks have passed, so a refused attempt leaves no entry.
    core::LogAction(QStringLiteral("Импорт карты XML"));
    return v;
}

// --- the dialog ---

ImpCar::ImpCar(CardMappingInput input, QWidget *parent) : QDialog(parent), m_mapping(std::move(input))
{
    setWindowTitle(QStringLiteral("Параметры импорта"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The card's fields on the left; the diets panel to their right, shown
    // only when there are diets to tick.
    auto *left = new QWidget(this);
    auto *layout = new QVBoxLayout(left);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_name = new QLineEdit(m_mapping.cardName);
    // The name is shown but not editable, so unlike the two fields below it needs no connection
    // back to the mapping.
    m_name->setReadOnly(true);
    m_number = new QLineEdit(m_mapping.cardNumber);
    m_recipe = new QLineEdit(m_mapping.recipeNumber);
    form->addRow(QStringLiteral("Название технологической карты"), m_name);
    form->addRow(QStringLiteral("Номер карты"), m_number);
    form->addRow(QStringLiteral("Номер рецептуры"), m_recipe);
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString &t) { m_mapping.cardNumber = t; });
    connect(m_recipe, &QLineEdit::textChanged, this, [this](const QString &t) { m_mapping.recipeNumber = t; });

    const QString captions[3] = {QStringLiteral("Сборник рецептур"), QStringLiteral("Категория блюд"),
                                 QStringLiteral("Вид обработки")};
    const CardMapping::List lists[3] = {CardMapping::List::Collection, CardMapping::List::Category,
                                        CardMapping::List::Treatment};
    const QList<MappingChoice> *entries[3] = {&m_mapping.input().collections, &m_mapping.input().categories,
                                              &m_mapping.input().treatments};
    // The three arrays above and m_lists share this order, which fieldWidget() relies on: 0
    // collection, 1 category, 2 treatment.
    for (int i = 0; i < 3; ++i) {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const MappingChoice &e : *entries[i])
            combo->addItem(e.text, e.id);
        // Set before the signals are connected, so showing the initial choice does not pass
        // through the handlers.
        combo->setCurrentIndex(m_mapping.choice(lists[i]).entry);
        auto *note = new QLabel(m_mapping.note(lists[i]));
        m_lists[i] = combo;
        m_notes[i] = note;
        form->addRow(captions[i], combo);
        form->addRow(QString(), note);
        const CardMapping::List list = lists[i];
        // Needed beside editTextChanged: picking another entry with the same text changes no text,
        // and only this signal then tells the mapping.
        connect(combo, &QComboBox::activated, this, [this, list, i](int entry) {
            m_mapping.choose(list, entry);
            m_notes[i]->setText(m_mapping.note(list));
        });
        connect(combo, &QComboBox::editTextChanged, this, [this, list, i, combo](const QString &text) {
            // A text that is not the chosen entry's own is typed.
            const int entry = combo->currentIndex();
            // Adding a letter to the chosen entry's text makes it typed; deleting that letter
            // makes it the entry again, as long as the combo box still has the entry as its
            // current one.
            if (entry >= 0 && combo->itemText(entry) == text)
                m_mapping.choose(list, entry);
            else
                m_mapping.type(list, text);
            m_notes[i]->setText(m_mapping.note(list));
        });
    }

    m_tabs = new QTabBar;
    m_rows = new QStackedWidget;
    layout->addWidget(m_tabs);
    layout->addWidget(m_rows);
    // The tab, the page, m_rowWidgets and the row of the mapping all use the number r. Adding one
    // without the others would make the handlers below edit the wrong row.
    for (int r = 0; r < m_mapping.rows.size(); ++r) {
        m_tabs->addTab(m_mapping.input().tabs.at(r).caption);
        auto *page = new QWidget;
        auto *rowForm = new QFormLayout(page);
        RowWidgets w;
        w.fileType = new QComboBox;
        for (const FileConsumerOutputs &o : m_mapping.input().fileTypes)
            w.fileType->addItem(o.shortName);
        w.fileType->setCurrentIndex(m_mapping.rows.at(r).fileType);
        w.output1 = new QLineEdit(m_mapping.rows.at(r).output1);
        w.output1->setMaxLength(4);
        w.output2 = new QLineEdit(m_mapping.rows.at(r).output2);
        w.output3 = new QLineEdit(m_mapping.rows.at(r).output3);
        rowForm->addRow(QStringLiteral("Тип довольствующегося из XML"), w.fileType);
        rowForm->addRow(QStringLiteral("Выход1 блюда из XML"), w.output1);
        rowForm->addRow(QStringLiteral("Выход2 блюда из XML"), w.output2);
        rowForm->addRow(QStringLiteral("Выход3 блюда из XML"), w.output3);
        m_rows->addWidget(page);
        m_rowWidgets.append(w);
        connect(w.fileType, &QComboBox::activated, this, [this, r](int entry) {
            // The mapping changes first and the fields are then filled from it. Each setText()
            // that changes a text fires textChanged, which writes what the field now holds back
            // into the same row.
            m_mapping.chooseFileType(r, entry);
            const RowWidgets &rw = m_rowWidgets.at(r);
            rw.output1->setText(m_mapping.rows.at(r).output1);
            rw.output2->setText(m_mapping.rows.at(r).output2);
            rw.output3->setText(m_mapping.rows.at(r).output3);
        });
        connect(w.output1, &QLineEdit::textChanged, this, [this, r](const QString &t) { m_mapping.rows[r].output1 = t; });
        connect(w.output2, &QLineEdit::textChanged, this, [this, r](const QString &t) { m_mapping.rows[r].output2 = t; });
        connect(w.output3, &QLineEdit::textChanged, this, [this, r](const QString &t) { m_mapping.rows[r].output3 = t; });
    }
    // Connected after the tabs are in place, so adding them does not touch currentTab.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        m_mapping.currentTab = tab;
        m_rows->setCurrentIndex(tab);
    });

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    // Enter is handled by eventFilter(); an auto-default button would be a second way for it to
    // press something.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_ok = ok;
    m_cancel = cancel;
    connect(ok, &QPushButton::clicked, this, &ImpCar::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The panel is in no layout of the dialog. It is a direct child, placed and sized by hand
    // below.
    auto *panel = new QGroupBox(QStringLiteral("Диеты:"), this);
    auto *panelLayout = new QVBoxLayout(panel);
    auto *grid = new QGridLayout;
    panelLayout->addLayout(grid);
    for (int d = 0; d < m_mapping.diets.size(); ++d) {
        auto *box = new QCheckBox(QStringLiteral("Диета %1").arg(d + 1), panel);
        // Each page shows two columns of 15.
        const int column = d / CardMapping::DietsPerColumn;
        // Boxes of different pages share cells: d = 31 is in column 2 and lands in row 1 on the
        // left, where d = 1 is too. It works because showDiets() shows one page at a time.
        grid->addWidget(box, d % CardMapping::DietsPerColumn, column % 2);
        connect(box, &QCheckBox::toggled, this, [this, d](bool on) { m_mapping.diets[d] = on; });
        m_dietBoxes.append(box);
    }
    auto *dietButtons = new QHBoxLayout;
    const QList<QPair<QString, std::function<void()>>> actions = {
        {QStringLiteral("<"), [this] { m_mapping.previousDiets(); }},
        {QStringLiteral(">"), [this] { m_mapping.nextDiets(); }},
        {QStringLiteral("+"), [this] { m_mapping.markAllDiets(true); }},
        {QStringLiteral("--"), [this] { m_mapping.markAllDiets(false); }}};
    for (const auto &a : actions) {
        auto *b = new QPushButton(a.first, panel);
        b->setAutoDefault(false);
        if (a.first == QLatin1String("+") || a.first == QLatin1String("--"))
            b->setToolTip(QStringLiteral("Отметить все"));
        // Copied out of the local list, which is gone by the time a button is clicked.
        const std::function<void()> act = a.second;
        connect(b, &QPushButton::clicked, this, [this, act] {
            // The action changes only the mapping; showDiets() then brings the boxes in line with
            // it.
            act();
            showDiets();
        });
        dietButtons->addWidget(b);
    }
    panelLayout->addLayout(dietButtons);
    m_dietsPanel = panel;
    // Comes before adjustSize(), because hidden boxes take no room in the layout and the panel is
    // measured with one page shown.
    showDiets();
    left->adjustSize();
    panel->adjustSize();
    panel->move(left->width(), 0);
    const int height = std::max(left->height(), panel->height());
    // Without diets the dialog is only as wide as its left part, and the panel lies beyond its
    // edge. With a left part of 400 and a panel of 150 the width is 550, or 400 without diets.
    setFixedSize(m_mapping.diets.isEmpty() ? left->width() : left->width() + panel->width(), height);

    // Enter walks the fields in order; the dialog sees every key first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Finds the widget of a field of the mapping. The fields of a row give nullptr when `row` is out
// of range, so callers test the result.
QWidget *ImpCar::fieldWidget(CardMapping::Field field, int row) const
{
    using F = CardMapping::Field;
    const bool inRow = row >= 0 && row < m_rowWidgets.size();
    switch (field) {
    case F::CardName: return m_name;
    case F::CardNumber: return m_number;
    case F::RecipeNumber: return m_recipe;
    case F::Collection: return m_lists[0];
    case F::Category: return m_lists[1];
    case F::Treatment: return m_lists[2];
    case F::FileType: return inRow ? m_rowWidgets.at(row).fileType : nullptr;
    case F::Output1: return inRow ? m_rowWidgets.at(row).output1 : nullptr;
    case F::Output2: return inRow ? m_rowWidgets.at(row).output2 : nullptr;
    case F::Output3: return inRow ? m_rowWidgets.at(row).output3 : nullptr;
    case F::Ok: return m_ok;
    case F::Cancel: return m_cancel;
    }
    return nullptr;
}

void ImpCar::showTab(int tab)
{
    if (tab >= 0 && tab < m_tabs->count()) {
        m_tabs->setCurrentIndex(tab);
        m_rows->setCurrentIndex(tab);
    }
}

void ImpCar::showDiets()
{
    for (int d = 0; d < m_dietBoxes.size(); ++d) {
        // The mapping is the source here. Without the blocker setChecked() would fire toggled and
        // write into it again while the boxes are being filled.
        QSignalBlocker block(m_dietBoxes[d]);
        m_dietBoxes[d]->setChecked(m_mapping.diets.at(d));
        m_dietBoxes[d]->setVisible(m_mapping.dietShown(d));
    }
}

void ImpCar::confirm()
{
    CardMapping::Field focus = CardMapping::Field::CardName;
    // The result is kept in m_result, where ask() fetches it after the dialog has closed; a
    // refused attempt leaves it empty.
    m_result = m_mapping.accept(&focus);
    if (m_result) {
        accept();
        return;
    }
    // The tab is changed before the focus is set, as a refused output may be on a page that is not
    // shown.
    showTab(m_mapping.currentTab);
    if (QWidget *w = fieldWidget(focus, m_mapping.currentTab))
        w->setFocus();
}

// The order is name, number, recipe number, the three lists, then the file type and three outputs
// of the shown tab, then OK; Cancel leads back to the name. From a widget outside this chain, such
// as a diet box, the focus stays where it is.
void ImpCar::moveFocusFrom(QWidget *w)
{
    using F = CardMapping::Field;
    // Without pages the current index is -1. It becomes 0, for which fieldWidget() finds no row,
    // and the focus does not move.
    const int row = qMax(0, m_rows->currentIndex());
    auto next = [&]() -> QWidget * {
        if (w == m_name) return m_number;
        if (w == m_number) return m_recipe;
        if (w == m_recipe) return m_lists[0];
        if (w == m_lists[0]) return m_lists[1];
        if (w == m_lists[1]) return m_lists[2];
        if (w == m_lists[2]) return fieldWidget(F::FileType, row);
        if (w == m_cancel) return m_name;
        for (const RowWidgets &r : m_rowWidgets) {
            if (w == r.fileType) return r.output1;
            if (w == r.output1) return r.output2;
            if (w == r.output2) return r.output3;
            if (w == r.output3) return m_ok;
        }
        return nullptr;
    };
    if (QWidget *target = next())
        target->setFocus();
}

// Installed on the widgets inside the dialog at the end of its constructor, so it gets their keys
// before they do; a widget added later would need the filter too.
bool ImpCar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keeps just Shift, Ctrl and Alt: the Enter of the number pad carries a keypad modifier and
    // would otherwise not count as a plain Enter.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Ctrl+Enter confirms from any field, without walking through the rest.
    if (enter && mods == Qt::ControlModifier) {
        confirm();
        return true;
    }
    if (enter && mods == Qt::NoModifier) {
        QWidget *w = qobject_cast<QWidget *>(watched);
        // The line edit inside an editable list stands for the list.
        if (w && qobject_cast<QComboBox *>(w->parentWidget()))
            w = w->parentWidget();
        if (w == m_ok)
            confirm();
        else
            moveFocusFrom(w);
        // Consumed even when the focus had nowhere to go, so a plain Enter does not travel on to
        // the widget or the dialog.
        return true;
    }
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<CardImportValues> ImpCar::ask(const CardMappingInput &input, QWidget *parent)
{
    ImpCar dialog(input, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.values();
}

// --- the opener ---

namespace {

// A choice list of existing rows, with an entry for a new row when the
// file names one the database lacks; the entry the file names is chosen.
void fillChoices(dao::Database &db, const QString &sql, const QString &name, qlonglong id, QList<MappingChoice> &out,
                 int &chosen)
{
    // The query must give the id first and the text second. `chosen` is left as it came when no
    // row has the wanted id.
    dao::Recordset rs = db.snapshot(sql);
    for (; !rs.eof(); rs.moveNext()) {
        const qlonglong rowId = rs.value(0).toLongLong();
        out.append({rs.value(1).toString(), rowId});
        if (rowId == id)
            chosen = int(out.size()) - 1;
    }
    // Id -1 together with a name means that the file names something the database lacks. The entry
    // goes to the end with id 0: after three existing rows it is entry 3, and it is chosen.
    if (!name.isEmpty() && id == -1) {
        out.append({name, 0});
        chosen = int(out.size()) - 1;
    }
}

// Builds the question for one card from the file and from the database as it is now, so rows
// created by the cards before it are among the choices.
CardMappingInput mappingInput(dao::Database &db, const QDomElement &entry)
{
    const CardImportValues v = collection::readCardValues(db, entry);
    CardMappingInput in;
    in.cardName = v.cardName;
    in.cardNumber = v.cardNumber;
    in.recipeNumber = v.recipeNumber;
    fillChoices(db, QStringLiteral("SELECT ID, namesh FROM RECEPTUR ORDER BY namesh"), v.collectionName,
                v.collectionId, in.collections, in.collection);
    fillChoices(db, QStringLiteral("SELECT id, tname FROM type_meal ORDER BY tname"), v.categoryName, v.categoryId,
                in.categories, in.category);
    fillChoices(db, QStringLiteral("SELECT id, cname FROM type_culinary ORDER BY cname"), v.treatmentName,
                v.treatmentId, in.treatments, in.treatment);
    // The outputs of the file are rounded to whole numbers here; the user can still type a
    // fraction into the dialog.
    for (const collection::EntryOutput &o : collection::entryOutputs(entry))
        in.fileTypes.append({o.shortName, int(dao::roundHalfEven(o.output1, 0)), int(dao::roundHalfEven(o.output2, 0)),
                             int(dao::roundHalfEven(o.output3, 0))});
    dao::Recordset types = db.snapshot(QStringLiteral("SELECT id, shname FROM type_eating ORDER BY id"));
    for (; !types.eof(); types.moveNext()) {
        CardMappingInput::ConsumerTab tab;
        tab.typeId = types.value(0).toLongLong();
        tab.caption = types.value(1).toString();
        // Links the tab to the consumer type of the file that has the same short name, the first
        // one if several match. The file types must be complete by now, because the tab keeps an
        // index into them.
        for (int i = 0; i < in.fileTypes.size(); ++i)
            if (dao::compareText(in.fileTypes.at(i).shortName, tab.caption) == 0) {
                tab.fileType = i;
                break;
            }
        in.tabs.append(tab);
    }
    return in;
}

// Imports the entries of one collection document in the order they come,
// each asked about with no transaction open and then written in a
// transaction of its own, so that the next card's question sees it.
class CardImport {
public:
    // `ask` is kept by reference, so the function must outlive this object. `refused` may be null;
    // refused cards are then skipped without a record.
    CardImport(dao::Database &db, const CardMappingAsk &ask, ImportReport *refused)
        : m_db(db), m_ask(ask), m_refused(refused), m_writer(db)
    {
    }

    void entry(const QDomElement &entry)
    {
        const QString fileName = collection::childText(entry, QStringLiteral("name")).value_or(QString());
        // A trial write, always rolled back before the question, finds a
        // value that breaks the rules before the user is asked about the card.
        try {
            // Never committed, so leaving the block undoes it. The block ends before the question,
            // and no transaction is open while the user thinks.
            dao::Transaction trial(m_db);
            // Uses the values as the file gives them. What the user changes afterwards is not
            // covered, so the real write below can still refuse the card.
            m_writer.write(entry, collection::readCardValues(m_db, entry));
        } catch (const ValueRefused &r) {
            refuse(fileName, r);
            return;
        } catch (const dao::Error &) {
            // The write below says what the database refuses.
        }
        const std::optional<CardImportValues> values = m_ask(mappingInput(m_db, entry));
        // No answer skips this card alone; the import goes on to the next one.
        if (!values)
            return;
        try {
            // Without the commit below, an exception from write() takes back everything written
            // for this card.
            dao::Transaction card(m_db);
            m_writer.write(entry, *values);
            card.commit();
        } catch (const ValueRefused &r) {
            // A refused value costs this card only, while a database error further down is thrown
            // on and ends the whole import.
            refuse(values->cardName, r);
            return;
        } catch (const dao::Error &e) {
            QString why = e.message();
            // The reason goes into the middle of a sentence that puts its own point after it.
            while (why.endsWith(QLatin1Char('.')))
                why.chop(1);
            throw dao::Error(QStringLiteral("Технологическая карта «%1»: %2. Импортировано технологических карт до нее: %3")
                                 .arg(values->cardName, why)
                                 .arg(m_written),
                             e.code());
        }
        // Counted after the commit, so the number in a later error message covers stored cards
        // only.
        ++m_written;
    }

    int written() const { return m_written; }

private:
    void refuse(const QString &name, const ValueRefused &r)
    {
        if (m_refused)
            m_refused->add(collection::cardRefusal(name, r));
    }

    dao::Database &m_db;
    const CardMappingAsk &m_ask;
    ImportReport *m_refused;
    collection::CardWriter m_writer;
    int m_written = 0;
};

}  // namespace

// Answers the number of cards written, or nullopt with a message in `error`. A dao::Error from a
// card passes through to the caller, and the cards committed before it stay stored.
std::optional<int> ImportCardsFromFile(dao::Database &db, const QString &path, const CardMappingAsk &ask,
                                       ImportReport *refused, QString *error)
{
    using collection::EntryGroup;
    auto fail = [&](int code, const QString &reason) -> std::optional<int> {
        if (error)
            *error = documentErrorMessage(path, code, reason);
        return std::nullopt;
    };
    // The whole document is checked, and the order of its entries found,
    // before anything is asked or written.
    std::vector<EntryGroup> groups;
    QString root;
    int code = 0;
    QString reason;
    if (!collection::readCollectionEntries(
            path,
            [&](const collection::StreamedEntry &e) {
                // The root's first child is the collection's name, never an entry.
                groups.push_back(e.firstChild ? EntryGroup::None : collection::entryGroup(e.element));
            },
            &root, &code, &reason))
        return fail(code, reason);
    // Compares the root's name as written, so a prefixed root is turned away here, although
    // baseName() would accept it.
    if (root != QLatin1String("entities")) {
        if (error)
            *error = QStringLiteral("В файле нет данных о технологических картах.");
        return std::nullopt;
    }

    CardImport import(db, ask, refused);
    // The whole first group is imported before the second, whatever their order in the file: with
    // a Second entry at index 1 and a First entry at index 2, the one at 2 is written first.
    // Entries marked None match neither pass.
    for (const EntryGroup group : {EntryGroup::First, EntryGroup::Second}) {
        // Reads the file again for each group instead of keeping the entries, so what stays in
        // memory between the passes is one group value per entry.
        const bool read = collection::readCollectionEntries(
            path,
            [&](const collection::StreamedEntry &e) {
                // The file may have grown since the check; an entry beyond the checked ones has no
                // group and is passed over.
                if (size_t(e.index) < groups.size() && groups[size_t(e.index)] == group)
                    import.entry(e.element);
            },
            nullptr, &code, &reason);
        if (!read) {
            // Changed since the check: the cards written before stay, and the
            // message says how many.
            fail(code, reason);
            // fail() has just set the text, so the count is added to it and not to an older
            // message.
            if (error && import.written() > 0)
                *error += QStringLiteral(" Импортировано технологических карт до этого: %1.").arg(import.written());
            return std::nullopt;
        }
    }
    return import.written();
}

void ImportTechCards(dao::Database &db, const std::function<QString()> &chooseFile, const CardMappingAsk &ask)
{
    // A missing chooser and a cancelled choice both end here without a message.
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return;
    try {
        ImportReport refused;
        QString error;
        // Without an `ask` of the caller's own, the ImpCar dialog puts the question. The function
        // lives until this call returns, which is as long as CardImport refers to it.
        const std::optional<int> written = ImportCardsFromFile(
            db, path, ask ? ask : [](const CardMappingInput &in) { return ImpCar::ask(in); }, &refused, &error);
        if (!written) {
            prompts::warning(error);
            return;
        }
        const QString done = QStringLiteral("Импортировано технологических карт: %1.").arg(*written);
        // Refused cards turn the result into a warning, but the cards counted in the first line
        // are stored all the same.
        if (refused.refused > 0)
            prompts::warning(done + QLatin1Char('\n') + refused.text());
        else
            prompts::information(done);
    } catch (const dao::Error &e) {
        // Reached when the database stops the import part way. The message from CardImport already
        // names the card and the number imported before it; the file name is added here.
        prompts::warning(QStringLiteral("Импорт технологических карт из файла \"") + QFileInfo(path).fileName()
                         + QStringLiteral("\" прерван. ") + core::asSentence(e.message()));
    }
}

void registerCardImport()
{
    // The dishes list's import button; the list reloads after it.
    core::registerCommand(core::CommandId::ImportTechCards, core::kind::Dishes, [](const core::CommandCall &) -> QVariant {
        // Without an open database the command does nothing and does not ask for a file.
        dao::Database *db = core::database();
        if (!db)
            return {};
        ImportTechCards(*db, [] {
            return core::chooseFile(core::mainWindow(), QStringLiteral("Импорт технологических карт из XML"),
                                    programfolder::subfolder(QStringLiteral("Импорт")), QStringLiteral("XML (*.xml)"),
                                    core::FileChoice::Open);
        });
        return {};
    });
}

}  // namespace import
