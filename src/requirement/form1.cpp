/*
 * Builds the substitution dialog and keeps it in step with a SubstitutionController, which holds
 * the state and decides what is accepted. A user action is passed to the controller, and refresh()
 * then copies the controller's whole state back into the widgets. A flag set during that copy
 * keeps signals raised by it from being taken for input. OK first hands over text still pending in
 * the boxes, then asks the controller to accept, and the dialog closes unless something is
 * refused.
 */
#include "requirement/form1.h"

#include "core/dbhelpers.h"
#include "core/mainwindow.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace requirement {

using Box = SubstitutionController::Box;
using Source = SubstitutionController::Source;

// The controller is created in the initializer list because the body already reads names, units
// and quantities from it for the labels.
Form1::Form1(dao::Database &db, const SubstitutionContext &context, const core::ProgramOptions &options,
             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_controller(std::make_unique<SubstitutionController>(db, context, options))
{
    setObjectName(QStringLiteral("Form1"));
    SubstitutionController &c = *m_controller;
    auto *layout = new QVBoxLayout(this);

    // The labels of this group are filled once here; refresh() does not touch them.
    auto *frame1 = new QGroupBox(this);
    auto *about = new QFormLayout(frame1);
    about->addRow(QStringLiteral("Продукт: "), new QLabel(c.productName(), frame1));
    about->addRow(c.mealCaption(), new QLabel(c.mealName(), frame1));
    about->addRow(QStringLiteral("Блюдо:"), new QLabel(c.dishName(), frame1));
    about->addRow(QStringLiteral("Тип довольствующихся:"), new QLabel(c.consumerTypeName(), frame1));
    about->addRow(QStringLiteral("Количество довольствующихся:"), new QLabel(QString::number(context.portions), frame1));
    about->addRow(QStringLiteral("Остаток на складе:"), new QLabel(c.stockText(), frame1));
    about->addRow(QStringLiteral("Необходимое количество (брутто), %1:").arg(c.unitName()),
                  new QLabel(c.needGrossText(), frame1));
    about->addRow(QStringLiteral("Необходимое количество (нетто), %1:").arg(c.unitName()),
                  new QLabel(c.needNetText(), frame1));
    layout->addWidget(frame1);

    auto *frame2 = new QGroupBox(QStringLiteral("Параметры замены:"), this);
    // A widget's font passes down to its children, so the bold meant for the group's title would
    // reach everything inside. The children are therefore given the dialog's own font, and single
    // captions are made bold again.
    QFont bold = frame2->font();
    bold.setBold(true);
    frame2->setFont(bold);
    auto *params = new QVBoxLayout(frame2);
    const QString captions[3] = {QStringLiteral("Заменить по рецептуре (варианты)"),
                                 QStringLiteral("Заменить по справочнику \"Замена продуктов\""),
                                 QStringLiteral("Заменить по остаткам на складе")};
    for (int i = 0; i < 3; ++i) {
        m_sources[i] = new QRadioButton(captions[i], frame2);
        m_sources[i]->setFont(font());
        params->addWidget(m_sources[i]);
        // Button 0 stands for source value 1, button 1 for 2 and button 2 for 3. refresh() uses
        // the same shift, so the order of the captions has to follow the enum's values.
        const Source source = Source(i + 1);
        connect(m_sources[i], &QRadioButton::clicked, this, core::reporting([this, source] {
            if (m_refreshing)
                return;
            m_controller->chooseSource(source);
            refresh();
        }));
    }
    m_partial = new QCheckBox(QStringLiteral("Частичная замена"), frame2);
    m_partial->setObjectName(QStringLiteral("Check1"));
    m_partial->setFont(font());
    params->addWidget(m_partial);
    // clicked comes from the user's action and not from setChecked(), so refresh() can set the box
    // without calling setPartial() again.
    connect(m_partial, &QCheckBox::clicked, this, core::reporting([this](bool on) {
        m_controller->setPartial(on);
        refresh();
    }));

    auto *frame3 = new QWidget(frame2);
    frame3->setFont(font());
    auto *grid = new QGridLayout(frame3);
    grid->addWidget(new QLabel(QStringLiteral("Продукт-заменитель"), frame3), 0, 0);
    m_combo = new QComboBox(frame3);
    grid->addWidget(m_combo, 0, 1, 1, 3);
    // activated is sent for a choice by the user, not when the list is cleared, filled or
    // positioned in code. currentIndexChanged would fire during every refresh().
    connect(m_combo, &QComboBox::activated, this, core::reporting([this](int index) {
        m_controller->chooseCandidate(index);
        refresh();
    }));
    auto *grossCaption = new QLabel(QStringLiteral("Брутто:"), frame3);
    auto *netCaption = new QLabel(QStringLiteral("Нетто:"), frame3);
    grossCaption->setFont(bold);
    netCaption->setFont(bold);
    grid->addWidget(grossCaption, 1, 1);
    grid->addWidget(netCaption, 1, 3);
    // Makes one box of the grid. The enabled state given here is lasting for the portion and
    // all-consumer boxes, while refresh() reopens or closes the two main-product boxes.
    auto edit = [&](int row, int column, bool enabled, const char *name) {
        auto *e = new QLineEdit(frame3);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(100);
        e->setEnabled(enabled);
        grid->addWidget(e, row, column);
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("Количество на одного, г"), frame3), 2, 0);
    m_portionGross = edit(2, 1, false, "Text1");
    m_portionNet = edit(2, 3, false, "Text4");
    m_allGrossCaption = new QLabel(QStringLiteral("Количество на всех"), frame3);
    m_allNetCaption = new QLabel(QStringLiteral("Количество на всех"), frame3);
    grid->addWidget(m_allGrossCaption, 3, 0);
    m_allGross = edit(3, 1, true, "Text3");
    grid->addWidget(m_allNetCaption, 3, 2);
    m_allNet = edit(3, 3, true, "Text5");
    grid->addWidget(new QLabel(QStringLiteral("Остаток на складе"), frame3), 4, 0);
    m_stock = new QLabel(frame3);
    grid->addWidget(m_stock, 4, 1);
    auto *mainCaption = new QLabel(QStringLiteral("Количество основного продукта на всех"), frame3);
    mainCaption->setFont(bold);
    grid->addWidget(mainCaption, 5, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Брутто, %1").arg(c.unitName()), frame3), 6, 0);
    m_mainGross = edit(6, 1, false, "Text2");
    grid->addWidget(new QLabel(QStringLiteral("Нетто, %1").arg(c.unitName()), frame3), 6, 2);
    m_mainNet = edit(6, 3, false, "Text6");
    auto *substituteCaption = new QLabel(QStringLiteral("Количество продукта-заменителя на всех"), frame3);
    substituteCaption->setFont(bold);
    grid->addWidget(substituteCaption, 7, 0, 1, 4);
    m_resultGrossCaption = new QLabel(QStringLiteral("Брутто"), frame3);
    m_resultNetCaption = new QLabel(QStringLiteral("Нетто"), frame3);
    grid->addWidget(m_resultGrossCaption, 8, 0);
    m_resultGross = new QLabel(frame3);
    grid->addWidget(m_resultGross, 8, 1);
    grid->addWidget(m_resultNetCaption, 8, 2);
    m_resultNet = new QLabel(frame3);
    grid->addWidget(m_resultNet, 8, 3);
    params->addWidget(frame3);
    layout->addWidget(frame2);

    // This has to come after the four edits are created, since editableBoxes() returns the member
    // pointers as they are now. The lambda copies the edit and its box because the loop variables
    // are gone when the signal arrives.
    for (const auto &[e, box] : editableBoxes())
        connect(e, &QLineEdit::editingFinished, this, core::reporting([this, e = e, box = box] { leave(box, e); }));

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, core::reporting(this, &Form1::okClicked));
    // Here the controller may refuse, and then the dialog stays open with the refused box
    // selected. The call names QDialog::reject() directly; the override below serves the close box
    // and Esc, which do not ask the controller.
    connect(cancel, &QPushButton::clicked, this, core::reporting([this] {
        if (m_controller->cancel())
            QDialog::reject();
        else
            selectRefusedBox();
    }));
    connect(help, &QPushButton::clicked, this, [] { core::runMainWindowCommand(QStringLiteral("mnuHelpManual")); });
    refresh();
}

Form1::~Form1() = default;

void Form1::reject()
{
    // The frame's close box and Esc: close without writing.
    QDialog::reject();
}

// The boxes a user can type into, each with the controller's name for it. The order matters on OK:
// boxes are left in this order and the first refusal stops the run.
QList<std::pair<QLineEdit *, Box>> Form1::editableBoxes() const
{
    return {{m_allGross, Box::AllGross}, {m_allNet, Box::AllNet}, {m_mainGross, Box::MainGross}, {m_mainNet, Box::MainNet}};
}

// Hands the box's text to the controller, lets it check the text, and shows the resulting state
// whether or not it was accepted.
bool Form1::leave(Box box, QLineEdit *edit)
{
    // Disabling a focused edit in refresh() moves the focus away and can send editingFinished.
    // Handling it then would store text from a half-updated view, so it counts as nothing refused.
    if (m_refreshing)
        return true;
    m_controller->setText(box, edit->text());
    const bool ok = m_controller->leaveBox(box);
    refresh();
    if (!ok) {
        // Done after refresh(), because setText() there would drop the selection.
        edit->setFocus();
        edit->selectAll();
    }
    return ok;
}

void Form1::okClicked()
{
    // A box whose text has not been through leaving it is left now; then the
    // controller checks every box again before it writes.
    for (const auto &[edit, box] : editableBoxes())
        if (edit->isEnabled() && edit->text() != m_controller->text(box) && !leave(box, edit))
            return;
    // A true answer here means the dialog stays open, the opposite of cancel(), where true closes
    // it. The refresh comes before the selection so that the selection survives.
    if (m_controller->accept()) {
        refresh();
        selectRefusedBox();
        return;
    }
    accept();
}

// Does nothing when the controller names no refused box or names one outside the editable four.
void Form1::selectRefusedBox()
{
    const std::optional<Box> refused = m_controller->refusedBox();
    for (const auto &[edit, box] : editableBoxes()) {
        if (refused && box == *refused) {
            edit->setFocus();
            edit->selectAll();
        }
    }
}

// Rewrites every changing widget from the controller, so handlers need not know which values their
// action affected.
void Form1::refresh()
{
    m_refreshing = true;
    const SubstitutionController &c = *m_controller;
    setWindowTitle(c.caption());
    for (int i = 0; i < 3; ++i) {
        m_sources[i]->setEnabled(c.available(Source(i + 1)));
        // Sibling radio buttons are auto-exclusive: unchecking the checked one is ignored, and it
        // gives way when another is checked. Going from source 1 to 3, the first button is cleared
        // at the third step of the loop.
        m_sources[i]->setChecked(c.source() == Source(i + 1));
    }
    // The list is rebuilt in the controller's order, so a row's index can be passed straight to
    // chooseCandidate().
    m_combo->clear();
    for (const auto &candidate : c.candidates())
        m_combo->addItem(candidate.name, candidate.productId);
    // Adding the first item to an empty combo box selects it by itself, so the real selection is
    // set after filling; -1 shows none.
    m_combo->setCurrentIndex(c.selected());
    m_partial->setChecked(c.partial());
    m_portionGross->setText(c.text(Box::PortionGross));
    m_portionNet->setText(c.text(Box::PortionNet));
    m_allGross->setText(c.text(Box::AllGross));
    m_allNet->setText(c.text(Box::AllNet));
    m_mainGross->setText(c.text(Box::MainGross));
    m_mainNet->setText(c.text(Box::MainNet));
    // The main product's quantities can be edited just while the substitution is partial.
    m_mainGross->setEnabled(c.partial());
    m_mainNet->setEnabled(c.partial());
    m_resultGross->setText(c.text(Box::ResultGross));
    m_resultNet->setText(c.text(Box::ResultNet));
    m_stock->setText(c.text(Box::Stock));
    const QString unit = c.substituteUnitName();
    // The captions are composed anew from their base text, so units do not pile up: "кг" gives
    // "Брутто, кг". With no unit name the captions stay as they last were.
    if (!unit.isEmpty()) {
        m_allGrossCaption->setText(QStringLiteral("Количество на всех, ") + unit);
        m_allNetCaption->setText(QStringLiteral("Количество на всех, ") + unit);
        m_resultGrossCaption->setText(QStringLiteral("Брутто, ") + unit);
        m_resultNetCaption->setText(QStringLiteral("Нетто, ") + unit);
    }
    m_refreshing = false;
}

// Blocks until the dialog closes and reads the outcome while the controller still exists. The
// result of exec() is not used, so the changed flag is reported after a cancel too.
SubstitutionOutcome Form1::run(dao::Database &db, const SubstitutionContext &context,
                               const core::ProgramOptions &options, QWidget *parent)
{
    Form1 dialog(db, context, options, parent);
    dialog.exec();
    return {dialog.controller().changed(), dialog.controller().reselectProductId()};
}

}  // namespace requirement
