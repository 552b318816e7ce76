/*
 * Shows a product model in a modal dialog and carries the user's edits back to it. The constructor
 * fills the field and composition panels from the model; from then on each panel signal writes one
 * value to the model and refreshes the title. OK saves through the model, while cancel and the
 * close box go through approveClose(), which asks the model whether the card may go. Either way
 * handBack() passes the product id and group to the shared record before the dialog ends, and
 * m_closeApproved stops the question from being repeated.
 */
#include "cards/frmprod.h"

#include "cards/fieldpanel.h"
#include "cards/nutrientpanel.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace cards {

FrmProd::FrmProd(std::unique_ptr<ProductEditorModel> model, QWidget *parent)
    : QDialog(parent), m_model(std::move(model))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ProductEditorModel &m = *m_model;
    m_fields = new FieldPanel(m.fields(), this);
    auto *fieldsBox = new QGroupBox(this);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(m_fields);
    QStringList captions;
    for (const editor::FieldDescriptor &f : m.compositionFields())
        captions << f.caption;
    m_composition = new NutrientPanel(QStringLiteral("Химический состав на 100 г:"), captions, {12, 12, false}, this);

    // Runs before the signals are connected below, so filling the panels cannot come back to the
    // model as edits.
    for (int i = 0; i < m.fields().size(); ++i) {
        if (m.fields()[i].controlKind == editor::control::Lookup) {
            // Items first: setItems clears the choice, so the opposite order would lose it.
            m_fields->setItems(i, m.comboItems(i));
            m_fields->setChoice(i, m.choice(i));
        } else {
            m_fields->setText(i, m.text(i));
        }
    }
    QStringList values;
    for (int i = 0; i < m.compositionFields().size(); ++i)
        values << m.composition(i);
    m_composition->setValues(values);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    for (QPushButton *b : {m_ok, cancel, help})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *top = new QHBoxLayout;
    top->addWidget(fieldsBox, 3);
    top->addWidget(m_composition, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(780, 470);

    // A failure of the database the user's actions meet is said and the card goes on.
    connect(m_ok, &QPushButton::clicked, this, core::reporting(this, &FrmProd::Ok_Click));
    connect(cancel, &QPushButton::clicked, this, &FrmProd::reject);
    connect(help, &QPushButton::clicked, this, [] { core::openUserManual(); });
    connect(m_fields, &FieldPanel::textEdited, this, core::reporting([this](int i, const QString &t) {
        m_model->setText(i, t);
        // The model composes the caption, so it is read again after each edit to follow the state
        // of the record.
        setWindowTitle(m_model->caption());
    }));
    connect(m_fields, &FieldPanel::choiceChanged, this, core::reporting([this](int i, int id) {
        m_model->setChoice(i, id);
        setWindowTitle(m_model->caption());
    }));
    connect(m_fields, &FieldPanel::leftLast, this, [this] {
        // The composition is paged, so box 0 may be hidden; the focus goes to the first box on
        // show, and stays where it is if there is none.
        for (int i = 0; i < m_composition->count(); ++i)
            if (m_composition->box(i)->isVisible()) {
                m_composition->focusBox(i);
                return;
            }
    });
    connect(m_composition, &NutrientPanel::edited, this, core::reporting([this](int i, const QString &t) {
        m_model->setComposition(i, t);
        setWindowTitle(m_model->caption());
    }));
    connect(m_composition, &NutrientPanel::leftLast, this, [this] { m_ok->setFocus(); });
    // The VAT box already has the field panel's filter. Qt calls the filter installed last first,
    // so this dialog sees the focus arrive before the panel does.
    if (QLineEdit *vat = m_fields->lineEdit(productfield::Vat))
        vat->installEventFilter(this);
    setWindowTitle(m.caption());
    Form_Activate();
    m_fields->focusField(productfield::Group);
}

FrmProd::~FrmProd() = default;

void FrmProd::Form_Activate()
{
    core::setStatusText(QString());
}

void FrmProd::applyRefusalFocus()
{
    // A negative index means the model names no place. A field wins over a composition box: with
    // -1 and 2 the focus goes to box 2, with 0 and 2 to field 0.
    if (m_model->focusField() >= 0)
        m_fields->focusField(m_model->focusField());
    else if (m_model->focusComposition() >= 0)
        m_composition->focusBox(m_model->focusComposition());
}

void FrmProd::handBack()
{
    if (!m_handBack)
        return;
    m_handBack->id = m_model->productId();
    // A group id of 0 leaves the group already in the shared record as it was.
    if (m_model->savedGroupId() != 0)
        m_handBack->groupId = m_model->savedGroupId();
}

void FrmProd::Ok_Click()
{
    if (!m_model->save()) {
        // The dialog stays open with the user's values, and the focus moves to the place the model
        // refused, if it names one.
        applyRefusalFocus();
        setWindowTitle(m_model->caption());
        return;
    }
    handBack();
    // Set before the dialog ends, so a close request after a successful save is let through
    // without a question.
    m_closeApproved = true;
    QDialog::accept();
}

bool FrmProd::approveClose()
{
    if (m_closeApproved)
        return true;
    // A refused save, or a failure of the database, keeps the card open
    // with its edits.
    bool close = false;
    core::runReporting({}, [&] {
        // Done before the question and once more after approval, because mayClose() can save and
        // so change the id and group to hand back.
        handBack();
        close = m_model->mayClose();
    });
    if (!close) {
        applyRefusalFocus();
        setWindowTitle(m_model->caption());
        return false;
    }
    handBack();
    m_closeApproved = true;
    return true;
}

void FrmProd::reject()
{
    // Reached from the cancel button and also from QDialog::closeEvent, which calls reject() on a
    // visible dialog. In the second case approval has already been given and the check returns at
    // once.
    if (approveClose())
        QDialog::reject();
}

void FrmProd::closeEvent(QCloseEvent *event)
{
    if (!approveClose()) {
        // An ignored close event leaves the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmProd::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Enter confirms as in the other editors; Enter and Esc alone do
    // nothing here, so the card is never confirmed or closed by accident.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::ControlModifier) {
        // Wrapped here because this call bypasses the button's connection, which has the reporting
        // wrapper of its own.
        core::runReporting({}, [this] { Ok_Click(); });
        return;
    }
    // Kept from the base class, where Esc rejects the dialog and Enter can press a default button.
    if (enter || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool FrmProd::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *vat = m_fields->lineEdit(productfield::Vat);
    if (watched == vat && event->type() == QEvent::FocusIn) {
        core::runReporting({}, [&] {
            // The model decides from the current text what the box should hold. Writing goes
            // through the ordinary textEdited path, so the model and the title follow.
            const QString t = m_model->vatDefault(vat->text());
            if (t != vat->text())
                vat->setText(t);  // the user's change: the card is marked when it differs
        });
    }
    // The focus event is passed on, not consumed, so the box still takes the focus as usual.
    return QDialog::eventFilter(watched, event);
}

}  // namespace cards
