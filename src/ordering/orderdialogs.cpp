/*
 * Puts the windows in front of automatic ordering and starts it from the settings command. The
 * settings dialog is a view over one settings object: each user change goes into that object
 * first, and the widgets are then filled again from it. When the dialog reports its settings as
 * saved, the command runs the requirement check, and that check can call back to compose an order.
 * The run then asks for a start day per question through a modal dialog and opens the order it has
 * written. A modal dialog's result is read only after its exec() has returned.
 */
#include "ordering/orderdialogs.h"

#include "core/database.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "requirement/stockdocuments.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace ordering {

namespace {

// CustomizeWindowHint switches off the default title bar hints, so only the title and the close
// button named here remain. The fixed size hint takes away the resizing border on Windows;
// resize() from code still works.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

// The box owns the button and turns its role into accepted or rejected, which is why the dialogs
// connect to the box and not to single buttons.
QPushButton *button(QDialogButtonBox *box, const QString &text, QDialogButtonBox::ButtonRole role)
{
    return box->addButton(text, role);
}

}  // namespace

// ---------------------------------------------------------------- FrmDay

FrmDay::FrmDay(const StartDayQuestion &question, QWidget *parent)
    : QDialog(parent, DialogFlags), m_question(question)
{
    setWindowTitle(question.caption);
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("Выберите день из плана - меню:"), this);
    auto *inner = new QVBoxLayout(frame);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("День:"), frame));
    m_days = new QComboBox(frame);
    m_days->addItems(question.dayNames);
    // addItems on an empty combo box selects entry 0 by itself, so "no day" has to be set
    // explicitly. With five days a preselected 4 shows the fifth, while 5 is past the end and
    // becomes -1; confirm() then refuses OK until a day is picked.
    m_days->setCurrentIndex(question.preselected < question.dayIds.size() ? question.preselected : -1);
    row->addWidget(m_days, 1);
    inner->addLayout(row);
    if (!question.note.isEmpty()) {
        auto *note = new QLabel(question.note, frame);
        note->setWordWrap(true);
        inner->addWidget(note);
    }
    layout->addWidget(frame);
    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = button(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    button(box, QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &FrmDay::confirm);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Names and ids are parallel lists, so the position in the combo box is also the position in
// dayIds. With ids 3, 5, 9 and the second name picked, index 1 gives day 5. The bounds test covers
// both an empty selection and a name without an id; in either case the dialog stays open.
void FrmDay::confirm()
{
    const int index = m_days->currentIndex();
    if (index < 0 || index >= m_question.dayIds.size()) {
        prompts::warning(QStringLiteral("Необходимо обязательно выбрать день из плна-меню."));
        return;
    }
    m_chosen = m_question.dayIds[index];
    accept();
}

// ---------------------------------------------------------------- FrmA

FrmA::FrmA(const QString &consumerType, int count, QWidget *parent) : QDialog(parent, DialogFlags), m_count(count)
{
    setWindowTitle(QStringLiteral("Количество"));
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(consumerType, this);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("Количество"), frame));
    m_edit = new QLineEdit(QString::number(count), frame);
    row->addWidget(m_edit, 1);
    layout->addWidget(frame);
    auto *box = new QDialogButtonBox(this);
    m_ok = button(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    button(box, QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // Enter is handled in keyPressEvent, where the first press only moves the focus to this
    // button.
    m_ok->setAutoDefault(false);
    connect(box, &QDialogButtonBox::accepted, this, &FrmA::confirm);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// The old count is selected when the dialog appears, so typing replaces it at once.
void FrmA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_edit->selectAll();
    m_edit->setFocus();
}

// Enter works in two steps: from the edit field it moves to OK, and on OK it confirms. Ctrl+Enter
// confirms straight away. Plain Enter is not passed on to QDialog, which would click the default
// button and skip the first step.
void FrmA::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the numeric keypad carries KeypadModifier; without masking it out, neither
    // comparison below would match for that key.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::ControlModifier) {
        confirm();
        return;
    }
    if (enter && mods == Qt::NoModifier) {
        if (m_edit->hasFocus())
            m_ok->setFocus();
        else if (m_ok->hasFocus())
            confirm();
        return;
    }
    QDialog::keyPressEvent(event);  // Esc rejects
}

// m_count keeps the count passed to the constructor until a text has been parsed successfully, so
// a refused input changes nothing and the focus goes back to the field.
void FrmA::confirm()
{
    const std::optional<int> count = parseConsumerCount(m_edit->text());
    if (!count) {
        prompts::warning(QStringLiteral("Количество должно быть больше нуля."));
        m_edit->setFocus();
        return;
    }
    m_edit->setText(QString::number(*count));
    m_count = *count;
    accept();
}

// ---------------------------------------------------------------- FrmAvtPrich

FrmAvtPrich::FrmAvtPrich(dao::Database &db, QWidget *parent) : QDialog(parent, DialogFlags), m_settings(db)
{
    m_opened = m_settings.open();
    // Without open settings no widgets are created and the pointers to them are not set up here.
    // The caller must test opened() before exec().
    if (!m_opened)
        return;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGroupBox(this);
    auto *topLayout = new QVBoxLayout(top);
    m_use = new QCheckBox(QStringLiteral("Использовать автоматический заказ"), top);
    topLayout->addWidget(m_use);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(QStringLiteral("Создавать автоматический заказ на:"), top));
    m_days = new QSpinBox(top);
    // The spin box holds the user's input to 1 to 5, so setDays gets no other value from this
    // window.
    m_days->setRange(1, 5);
    daysRow->addWidget(m_days);
    topLayout->addLayout(daysRow);
    layout->addWidget(top);

    m_tabs = new QTabBar(this);
    // Tabs are added in the order of the settings' own list, because selectTab later receives the
    // bar's index unchanged.
    for (const MenuTypeTab &t : m_settings.tabs())
        m_tabs->addTab(t.name);
    layout->addWidget(m_tabs);
    auto *tabRow = new QHBoxLayout;
    m_taken = new QCheckBox(QStringLiteral("Учитывать в расчетах"), this);
    m_storage = new QComboBox(this);
    for (const auto &s : m_settings.storages())
        m_storage->addItem(s.first, s.second);
    tabRow->addWidget(m_taken);
    tabRow->addWidget(m_storage, 1);
    layout->addLayout(tabRow);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Тип довольствующихся"), QStringLiteral("Количество")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_list, 1);
    auto *box = new QDialogButtonBox(this);
    button(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    button(box, QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &FrmAvtPrich::okClicked);
    connect(box, &QDialogButtonBox::rejected, this, &FrmAvtPrich::cancelClicked);
    layout->addWidget(box);
    resize(420, 380);

    // The first fill comes before the connections, so setting the initial values triggers no
    // handler.
    refresh();
    // Every change is written into the working table of the settings at
    // once: a failure of the database is said and the dialog goes on.
    connect(m_use, &QCheckBox::toggled, this, core::reporting([this](bool on) {
        if (m_refreshing)
            return;
        m_settings.setUsed(on);
        refresh();
    }));
    connect(m_days, &QSpinBox::valueChanged, this, core::reporting([this](int days) {
        if (m_refreshing)
            return;
        // No other widget depends on the number of days, so the caption with its change mark is
        // all that needs updating.
        m_settings.setDays(days);
        showCaption();
    }));
    connect(m_tabs, &QTabBar::currentChanged, this, core::reporting([this](int index) {
        if (m_refreshing)
            return;
        m_settings.selectTab(index);
        refresh();
    }));
    connect(m_taken, &QCheckBox::toggled, this, core::reporting([this](bool on) {
        if (m_refreshing)
            return;
        m_settings.setTakenIntoAccount(on);
        refresh();
    }));
    // activated is emitted only for a choice by the user, not for setCurrentIndex, so this handler
    // needs no m_refreshing test. The storage id travels as the item's data.
    connect(m_storage, &QComboBox::activated, this, core::reporting([this](int index) {
        m_settings.setStorageId(m_storage->itemData(index).toInt());
    }));
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            core::reporting([this](QTreeWidgetItem *item) { editCount(m_list->indexOfTopLevelItem(item)); }));
}

void FrmAvtPrich::showCaption()
{
    setWindowTitle(QStringLiteral("Параметры автозаказа") + (m_settings.changed() ? QStringLiteral("*") : QString()));
}

// Brings every widget in line with the settings object. Setting a value here emits the same
// signals as a user's change, so m_refreshing is raised throughout; without it the handlers would
// write half-updated values back and call refresh() again.
void FrmAvtPrich::refresh()
{
    m_refreshing = true;
    m_use->setChecked(m_settings.used());
    m_days->setValue(m_settings.days());
    m_tabs->setCurrentIndex(m_settings.currentTab());
    m_taken->setChecked(m_settings.takenIntoAccount());
    // findData gives -1 for an id that is not in the list, and the maximum with 0 turns that into
    // the first entry.
    m_storage->setCurrentIndex(std::max(0, m_storage->findData(m_settings.storageId())));
    m_list->clear();
    for (const ConsumerRow &r : m_settings.rows())
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{r.name, QString::number(r.count)}));
    const bool on = m_settings.used();
    // The casts give the braced list one common element type, which the loop needs to deduce it.
    // m_use is left out because it must stay usable to switch ordering on again.
    for (QWidget *w : {static_cast<QWidget *>(m_tabs), static_cast<QWidget *>(m_taken),
                       static_cast<QWidget *>(m_list), static_cast<QWidget *>(m_days)})
        w->setEnabled(on);
    m_storage->setEnabled(on && m_settings.takenIntoAccount());
    showCaption();
    m_refreshing = false;
}

// The list is filled in the order of rows(), so the item's index is also the row's index in the
// settings. An index of -1, for an item not found at top level, is turned away here.
void FrmAvtPrich::editCount(int row)
{
    if (!m_settings.canEditCount() || row < 0 || row >= m_settings.rows().size())
        return;
    const ConsumerRow &r = m_settings.rows()[row];
    FrmA dialog(r.name, r.count, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_settings.setCount(row, dialog.count());
    refresh();
}

// A failed save leaves the dialog open with the changes still in it. m_saved is set only after
// save() has returned without throwing.
void FrmAvtPrich::okClicked()
{
    try {
        m_settings.save();
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось сохранить параметры автозаказа: ") + e.message());
        return;
    }
    m_saved = true;
    accept();
}

void FrmAvtPrich::cancelClicked()
{
    try {
        // Cancelling can also end with saved settings, so the result goes into m_saved although
        // the dialog is then rejected. Callers therefore have to ask saved() and not rely on the
        // result of exec().
        m_saved = m_settings.cancel();
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось сохранить параметры автозаказа: ") + e.message());
        return;
    }
    reject();
}

void FrmAvtPrich::keyPressEvent(QKeyEvent *event)
{
    // Esc is the "Отмена" button, with its question after a change.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Esc calls reject() directly and would pass by
        // m_settings.cancel().
        cancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmAvtPrich::closeEvent(QCloseEvent *event)
{
    // The close box asks nothing and saves nothing.
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- the run

RunResult runAutoOrder(dao::Database &db, QWidget *parent)
{
    RunHooks hooks;
    // A rejected dialog becomes an empty optional, which the run takes as cancellation and ends
    // without writing anything.
    hooks.chooseStartDay = [parent](const StartDayQuestion &q) -> std::optional<int> {
        FrmDay dialog(q, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosenDay();
    };
    hooks.showOrder = [parent](int orderId) {
        core::DocumentRequest r;
        r.kind = core::kind::Orders;
        r.rowId = orderId;
        r.documentId = orderId;
        r.fromFollowUp = true;
        core::OpenDocumentWindow(r, parent);
    };
    return АвтоСоставЗаказ(db, QDate::currentDate(), core::options(&db), hooks);
}

void registerOrdering()
{
    core::registerCommand(core::CommandId::AutoOrderSettings, [](const core::CommandCall &) {
        dao::Database *db = core::database();
        if (!db)
            return QVariant();
        bool saved = false;
        {
            // The inner block destroys the dialog, along with its settings object, before the
            // check below starts; only the saved flag outlives it.
            FrmAvtPrich dialog(*db, core::mainWindow());
            if (!dialog.opened())
                return QVariant();
            dialog.exec();
            saved = dialog.saved();
        }
        if (!saved)
            return QVariant();
        requirement::AutoOrderHooks hooks;
        hooks.showWriteOff = [](int id) {
            core::DocumentRequest r;
            r.kind = core::kind::WriteOffs;
            r.rowId = id;
            r.documentId = id;
            core::OpenDocumentWindow(r);
        };
        // The run's result is dropped here, since its messages already go through the prompt
        // service.
        hooks.composeOrders = [db] { runAutoOrder(*db, core::mainWindow()); };
        // The settings are already saved at this point, so an error here concerns the check alone
        // and is reported without undoing them.
        try {
            requirement::AutoOrderCheck(*db, QDate::currentDate(), core::options(db), hooks);
        } catch (const dao::Error &e) {
            prompts::critical(QStringLiteral("Не удалось проверить необходимость автозаказа: ") + e.message());
        }
        return QVariant();
    });
}

}  // namespace ordering
