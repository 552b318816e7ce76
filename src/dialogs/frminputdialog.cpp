/*
 * Builds and runs the parameter dialog over an InputForm that it holds by reference. The
 * constructor creates the controls of all the groups, loads them from the form and shows just the
 * groups the form asks for. A changed start date, year step, storage, category or price kind goes
 * to the form at once, and the controls that depend on it are refreshed from there. The other
 * values reach the form when OK runs confirm(), which copies the controls over and lets the form
 * accept or refuse them.
 */
#include "dialogs/frminputdialog.h"

#include "core/dbhelpers.h"
#include "core/mainwindow.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace dialogs {

namespace {

// The parent owns the returned control, here and in the two helpers below. The name is converted
// from Latin-1, so a Cyrillic name must not be passed through it.
QDateEdit *dateEdit(const char *name, const QDate &date, QWidget *parent)
{
    auto *e = new QDateEdit(date, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return e;
}

QComboBox *combo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Without a minimum, an empty or short list would give a very narrow box.
    c->setMinimumWidth(280);
    return c;
}

QGroupBox *frame(const char *name, const QString &caption, bool visible, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    // A group hidden here stays hidden when the dialog opens and takes no room in the layout, yet
    // its controls exist and can be read.
    f->setVisible(visible);
    return f;
}

// Width in pixels that shows the title uncut: a title measuring 300 in bold gives 300 + 130 = 430.
// The font comes by value, so making it bold leaves the caller's font alone.
int titleBarWidth(const QString &title, QFont font)
{
    font.setBold(true);
    constexpr int FrameRoom = 130;  // the icon, the three buttons and the frame's margins
    return QFontMetrics(font).horizontalAdvance(title) + FrameRoom;
}

}  // namespace

// The form is kept by reference and must outlive the dialog. Every change handler is connected
// after its control has received its starting value, so loading the controls does not call back
// into the form as if the user had chosen something.
FrmInput::FrmInput(InputForm &form, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(form)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(form.windowTitle());
    auto *layout = new QVBoxLayout(this);
    // The dialog takes the layout's size hint as its fixed size, so it shrinks to the visible
    // groups and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The period.
    QGroupBox *period = frame("Frame1", QStringLiteral("Выберите период:"), form.showsPeriod(), this);
    {
        auto *g = new QGridLayout(period);
        m_dt1 = dateEdit("DT1", form.periodStart, period);
        m_dt2 = dateEdit("DT2", form.periodEnd, period);
        g->addWidget(new QLabel(QStringLiteral("С:"), period), 0, 0);
        g->addWidget(m_dt1, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("По:"), period), 0, 2);
        g->addWidget(m_dt2, 0, 3);
        m_withPrice = new QCheckBox(QStringLiteral("C учетом цены"), period);
        m_withPrice->setObjectName(QStringLiteral("Check3"));
        m_withPrice->setChecked(form.withPrice);
        m_withPrice->setVisible(form.showsWithPrice());
        g->addWidget(m_withPrice, 1, 0, 1, 4);
        // The form works out the period's end from a new start, so the end control is reloaded
        // from the form afterwards, replacing the date it showed.
        connect(m_dt1, &QDateEdit::dateChanged, this, [this](const QDate &d) {
            m_form.setPeriodStart(d);
            // Keeps the reload from being announced as an edit of the end date; signals come back
            // when the lambda returns.
            const QSignalBlocker block(m_dt2);
            m_dt2->setDate(m_form.periodEnd);
        });
    }
    layout->addWidget(period);

    // The year.
    QGroupBox *year = frame("Frm3", QStringLiteral("Выберите год:"), form.showsYear(), this);
    {
        auto *h = new QHBoxLayout(year);
        m_year = new QLineEdit(form.yearText, year);
        m_year->setObjectName(QStringLiteral("Txt1"));
        m_year->setToolTip(QStringLiteral("год"));
        m_yearStep = new QSpinBox(year);
        m_yearStep->setObjectName(QStringLiteral("UpDown1"));
        m_yearStep->setToolTip(QStringLiteral("Выберите год"));
        // The range has to come before the value: a new spin box allows 0 to 99, so a year such as
        // 2024 would be cut to 99. A yearValue outside the range is clamped, 1850 to 1900.
        m_yearStep->setRange(1900, 2999);
        m_yearStep->setValue(form.yearValue);
        h->addStretch();
        h->addWidget(m_year);
        h->addWidget(m_yearStep);
        h->addStretch();
        // readControls() takes the year from the text box, not from the spin box, so the text must
        // be refreshed after each step for the step to count.
        connect(m_yearStep, &QSpinBox::valueChanged, this, [this](int v) {
            m_form.stepYear(v);
            m_year->setText(m_form.yearText);
        });
    }
    layout->addWidget(year);

    // The picker list.
    QGroupBox *list = frame("Frame2", form.listTitle(), form.showsList(), this);
    {
        auto *v = new QVBoxLayout(list);
        m_list = combo("Cm1", list);
        v->addWidget(m_list);
        fill(m_list, form.list, form.listIndex);
    }
    layout->addWidget(list);

    // One day.
    QGroupBox *day = frame("Frame3", QStringLiteral("Выберите день:"), form.showsDay(), this);
    {
        auto *v = new QVBoxLayout(day);
        m_day = dateEdit("DTPicker2", form.day, day);
        v->addWidget(m_day);
    }
    layout->addWidget(day);

    // The turnover statements.
    QGroupBox *statement = frame("Frame4", QStringLiteral("Параметры печати:"), form.showsStatement(), this);
    {
        auto *g = new QGridLayout(statement);
        g->addWidget(new QLabel(QStringLiteral("Период:"), statement), 0, 0, 1, 4);
        m_stmtStart = dateEdit("DTP3", form.statementStart, statement);
        m_stmtEnd = dateEdit("DTP1", form.statementEnd, statement);
        g->addWidget(new QLabel(QStringLiteral("С:"), statement), 1, 0);
        g->addWidget(m_stmtStart, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("По:"), statement), 1, 2);
        g->addWidget(m_stmtEnd, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Склад:"), statement), 2, 0);
        m_storages = combo("Cmb1", statement);
        g->addWidget(m_storages, 2, 1, 1, 3);
        fill(m_storages, form.storages, form.storageIndex);
        auto *include = new QLabel(QStringLiteral("Включать в ведомость:"), statement);
        include->setVisible(form.showsStatementFlags());
        g->addWidget(include, 3, 0, 1, 4);
        m_bySum = new QCheckBox(QStringLiteral("Сумму"), statement);
        m_bySum->setObjectName(QStringLiteral("Check1"));
        m_byQuantity = new QCheckBox(QStringLiteral("Количество"), statement);
        m_byQuantity->setObjectName(QStringLiteral("Check2"));
        // Both flags are loaded even when they are hidden below, so readControls() writes the
        // form's own values back unchanged.
        m_bySum->setChecked(form.bySum);
        m_byQuantity->setChecked(form.byQuantity);
        m_bySum->setVisible(form.showsStatementFlags());
        m_byQuantity->setVisible(form.showsStatementFlags());
        g->addWidget(m_bySum, 4, 0, 1, 2);
        g->addWidget(m_byQuantity, 4, 2, 1, 2);
        auto *productLabel = new QLabel(QStringLiteral("Продукт:"), statement);
        productLabel->setVisible(form.showsProducts());
        g->addWidget(productLabel, 5, 0);
        m_products = combo("Combo3", statement);
        m_products->setVisible(form.showsProducts());
        productLabel->setBuddy(m_products);
        g->addWidget(m_products, 5, 1, 1, 3);
        fill(m_products, form.products, form.productIndex);
        // The products follow the storage. chooseStorage() must run first, because fill() then
        // takes the product list and its index from the form.
        connect(m_storages, &QComboBox::currentIndexChanged, this, core::reporting([this](int i) {
            if (m_filling)
                return;
            m_form.chooseStorage(i);
            fill(m_products, m_form.products, m_form.productIndex);
        }));
    }
    layout->addWidget(statement);

    // The recipe copy.
    QGroupBox *recipe = frame("Frame5", QStringLiteral("Параметры копирования:"), form.showsRecipe(), this);
    {
        auto *v = new QVBoxLayout(recipe);
        v->addWidget(new QLabel(QStringLiteral("Выберите категорию блюда:"), recipe));
        m_categories = combo("Combo1", recipe);
        v->addWidget(m_categories);
        v->addWidget(new QLabel(QStringLiteral("Выберите блюдо:"), recipe));
        m_dishes = combo("Combo2", recipe);
        v->addWidget(m_dishes);
        fill(m_categories, form.categories, form.categoryIndex);
        fill(m_dishes, form.dishes, form.dishIndex);
        // The same order as for the storages: the form takes the category first, then the dish
        // list is rebuilt from what the form now holds.
        connect(m_categories, &QComboBox::currentIndexChanged, this, core::reporting([this](int i) {
            if (m_filling)
                return;
            m_form.chooseCategory(i);
            fill(m_dishes, m_form.dishes, m_form.dishIndex);
        }));
    }
    layout->addWidget(recipe);

    // The calculation card.
    QGroupBox *calc = frame("Frame6", QStringLiteral("Параметры печати:"), form.showsCalculation(), this);
    {
        auto *g = new QGridLayout(calc);
        g->addWidget(new QLabel(QStringLiteral("Выберите дату:"), calc), 0, 0);
        // A date edit cannot be blank, so a form without a valid calculation date starts at today,
        // and OK then writes the date shown back to the form.
        m_calcDate = dateEdit("DTPicker3", form.calculationDate.isValid() ? form.calculationDate : QDate::currentDate(),
                              calc);
        g->addWidget(m_calcDate, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Цена:"), calc), 1, 0);
        m_priceKinds = combo("Combo4", calc);
        g->addWidget(m_priceKinds, 1, 1);
        m_calcStorageLabel = new QLabel(QStringLiteral("Склад:"), calc);
        m_calcStorageLabel->setObjectName(QStringLiteral("Label13"));
        g->addWidget(m_calcStorageLabel, 2, 0);
        m_calcStorages = combo("Combo5", calc);
        g->addWidget(m_calcStorages, 2, 1);
        fill(m_priceKinds, form.priceKinds, form.priceIndex);
        fill(m_calcStorages, form.calculationStorages, form.calculationStorageIndex);
        // Sets the enabled state for the price kind the form opens with; the handler below covers
        // later changes only.
        showCalculationStorage();
        // The storage list itself stays as it is when the price kind changes; just its enabled
        // state is taken again from the form.
        connect(m_priceKinds, &QComboBox::currentIndexChanged, this, core::reporting([this](int i) {
            if (m_filling)
                return;
            m_form.choosePriceKind(i);
            showCalculationStorage();
        }));
    }
    layout->addWidget(calc);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(form.okCaption(), this);
    ok->setObjectName(QStringLiteral("bPrint"));
    // Enter presses this button unless another push button has the focus.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    help->setObjectName(QStringLiteral("Комманда2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(help);
    layout->addLayout(buttons);
    // As wide as its title needs in the window's title bar: a title in bold
    // beside the frame's icon and buttons.
    layout->addStrut(titleBarWidth(windowTitle(), font()));
    // The lists that follow a choice and the check of "OK" read the
    // database: a failure is said and the dialog goes on.
    connect(ok, &QPushButton::clicked, this, core::reporting(this, &FrmInput::confirm));
    // Closing this way leaves result() empty, which is how a cancel is told from a confirmed
    // dialog. Choices the handlers have already passed to the form stay there.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { core::runMainWindowCommand(QStringLiteral("mnuHelpManual")); });
}

// Replaces the whole content of a combo. Items keep the order of the list, because readControls()
// hands back positions, which the form has to match with its own lists.
void FrmInput::fill(QComboBox *c, const QList<core::ComboItem> &items, int index)
{
    // While this is set, the index handlers return at once, so rebuilding a list is not taken for
    // a choice by the user.
    m_filling = true;
    c->clear();
    for (const core::ComboItem &item : items)
        c->addItem(item.text, item.itemData);
    // Clearing and adding move the current index by themselves: with three items and index 2 it
    // goes to -1, then 0, and to 2 here. An index of -1 leaves nothing selected.
    c->setCurrentIndex(index);
    m_filling = false;
}

// The label is greyed together with its combo. A disabled combo keeps its selection, and
// readControls() still reads it.
void FrmInput::showCalculationStorage()
{
    m_calcStorages->setEnabled(m_form.calculationStorageEnabled);
    m_calcStorageLabel->setEnabled(m_form.calculationStorageEnabled);
}

// Copies every group, hidden ones included, so all the control pointers must be set. A group that
// the constructor built only when shown would leave null pointers here.
void FrmInput::readControls()
{
    InputForm &f = m_form;
    f.periodStart = m_dt1->date();
    f.periodEnd = m_dt2->date();
    f.withPrice = m_withPrice->isChecked();
    f.yearText = m_year->text();
    // This and the other indexes are -1 when the list is empty or nothing is selected.
    f.listIndex = m_list->currentIndex();
    f.day = m_day->date();
    f.statementStart = m_stmtStart->date();
    f.statementEnd = m_stmtEnd->date();
    f.storageIndex = m_storages->currentIndex();
    f.bySum = m_bySum->isChecked();
    f.byQuantity = m_byQuantity->isChecked();
    f.productIndex = m_products->currentIndex();
    f.categoryIndex = m_categories->currentIndex();
    f.dishIndex = m_dishes->currentIndex();
    f.calculationDate = m_calcDate->date();
    f.priceIndex = m_priceKinds->currentIndex();
    f.calculationStorageIndex = m_calcStorages->currentIndex();
}

void FrmInput::confirm()
{
    // The form checks its own fields, so they must hold what the controls show before it is asked
    // to confirm.
    readControls();
    // Overwritten on each press of OK; a refusal leaves it empty and the user can correct the
    // input and try again.
    m_result = m_form.confirm();
    if (m_result) {
        accept();
        return;
    }
    // Reached after a refusal only. The form names the control concerned, and None leaves the
    // focus where it is.
    switch (m_form.focus()) {
    case InputFocus::Storage: m_storages->setFocus(); break;
    case InputFocus::Product: m_products->setFocus(); break;
    case InputFocus::CalculationStorage: m_calcStorages->setFocus(); break;
    case InputFocus::PriceKind: m_priceKinds->setFocus(); break;
    case InputFocus::StatementFlags: m_bySum->setFocus(); break;
    case InputFocus::None: break;
    }
}

}  // namespace dialogs
