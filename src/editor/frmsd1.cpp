/*
 * Shows one row as a fixed-size modal dialog, with a control for each field of a known control
 * kind, while the values themselves live in the RowEditorModel. A user's edit goes from the
 * control's signal to the model, then in many cases to RowEvents, whose rules may change other
 * fields, and returns to the screen through showAll or showField. m_showing is set during that
 * copy so that signals it raises are not taken for edits. Focus changes and keys pass through one
 * event filter, which runs the enter and leave rules. m_closing marks that closing is decided, so
 * neither those leave rules nor the closing question run again.
 */
#include "editor/frmsd1.h"

#include "core/widgets/lookupcombo.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/widgets/combocomplete.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "editor/fieldsets.h"
#include "editor/searchcommands.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTimeEdit>

namespace editor {

namespace {

// Layout measures are in twips, 1440 to the inch, so 15 make a pixel at 96 pixels per inch.
constexpr int TwipsPerPixel = 15;

// Each number is divided on its own and its fraction dropped, so a right edge can fall a pixel
// short: left 20 and width 25 give 1 + 1 = 2, though 45 / 15 is 3.
QRect px(const QRect &twips)
{
    return QRect(twips.left() / TwipsPerPixel, twips.top() / TwipsPerPixel, twips.width() / TwipsPerPixel,
                 twips.height() / TwipsPerPixel);
}

}  // namespace

// m_events works on the object m_model owns, so the class must declare m_model first: members are
// initialised in declaration order, whatever the order of this list.
FrmSD1::FrmSD1(std::unique_ptr<RowEditorModel> model, QWidget *parent)
    : QDialog(parent), m_model(std::move(model)), m_events(std::make_unique<RowEvents>(*m_model))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("frmSD1"));
    build();
    setWindowTitle(m_model->caption());
    connect(m_model.get(), &RowEditorModel::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_model.get(), &RowEditorModel::fieldChanged, this, &FrmSD1::showField);
    connect(m_model.get(), &RowEditorModel::focusRequested, this, [this](int i, bool selectAll) {
        // A field index without a control gives null here, and a disabled control is passed over,
        // so such a request leaves the focus where it is.
        QWidget *w = m_controls.value(i);
        if (!w || !w->isEnabled())
            return;
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w); e && selectAll)
            e->selectAll();
    });
}

FrmSD1::~FrmSD1() = default;

// Index i means the same field in the descriptors, the layout, the model, m_controls and m_labels.
// To be called once: it creates the widgets and appends to m_focusOrder without clearing either.
void FrmSD1::build()
{
    RowEditorModel &m = *m_model;
    const QFontMetrics metrics(font());
    // The layout works in twips, so the measured pixels are scaled up for it: a caption 60 pixels
    // wide is reported as 900.
    const EditorLayout layout = m.layout([&](const QString &caption) {
        return metrics.horizontalAdvance(caption) * TwipsPerPixel;
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // the fields take the focus, never the frame around them
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFixedSize(px(layout.frame).size());

    // Entries stay null for a field that gets no control or no label; the methods that read them
    // test for that.
    m_controls.fill(nullptr, m.fieldCount());
    m_labels.fill(nullptr, m.fieldCount());
    for (int i = 0; i < m.fieldCount(); ++i) {
        const FieldDescriptor &d = m.descriptors().at(i);
        const FieldPlacement &p = layout.fields.at(i);
        const FieldState &f = m.field(i);
        QWidget *w = nullptr;
        switch (d.controlKind) {
        case control::Text:
        case control::SpinNumber: {
            auto *e = new QLineEdit(frame);
            // setMaxLength cuts text that is already longer, so a stored value over the limit
            // raises it: a limit of 10 with 14 stored characters becomes 14. A limit of 0 keeps
            // the default of QLineEdit.
            if (f.maxLength > 0)
                e->setMaxLength(std::max(f.maxLength, int(f.text.size())));
            // textEdited comes from the user's typing and not from setText, so this handler needs
            // no m_showing test.
            connect(e, &QLineEdit::textEdited, this, core::reporting([this, i](const QString &t) { m_model->setText(i, t); }));
            w = e;
            break;
        }
        case control::Lookup:
        case control::Suggest: {
            auto *c = new QComboBox(frame);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            // An editable QComboBox brings a completer of its own, which would compete with the
            // completion installed below. This must follow setEditable(true), because the
            // completer belongs to the line edit.
            c->setCompleter(nullptr);
            // Typing searches the list (not in the search dialog); leaving
            // the box is matched by the editor's own rules (fieldLeft).
            if (m_model->kind() != core::kind::Search)
                core::installComboAutoComplete(c, core::ComboLeave::ByOwner);
            connect(c, &QComboBox::activated, this, core::reporting([this, i](int index) {
                if (m_showing)
                    return;
                // A read-only line edit stops typing but not a choice from the list, so the choice
                // is undone here by drawing the model's state again.
                if (m_model->field(i).locked) {
                    showField(i);  // a locked list keeps its choice
                } else {
                    // The model takes the choice before the event runs, so the rules work on the
                    // new value; showAll then brings their changes to the other fields.
                    m_model->setCurrentIndex(i, index);
                    m_events->comboClicked(i);
                    showAll();
                }
            }));
            // The box's text, not the signal's: a completion made while the
            // edit reports a keystroke is followed by a late signal with the
            // text as typed.
            connect(c, &QComboBox::editTextChanged, this, core::reporting([this, i, c] {
                if (!m_showing)
                    m_model->setEditText(i, c->currentText());
            }));
            if (c->lineEdit())
                connect(c->lineEdit(), &QLineEdit::textEdited, this, core::reporting([this, i] {
                    if (m_showing)
                        return;
                    m_events->comboChanged(i);
                    showAll(i);  // the box being typed in keeps its caret and completion
                }));
            w = c;
            break;
        }
        case control::Check: {
            auto *b = new QCheckBox(frame);
            // clicked is not raised by setChecked, so showField can set the box without coming
            // back here.
            connect(b, &QCheckBox::clicked, this, core::reporting([this, i](bool on) {
                m_model->setChecked(i, on);
                m_events->checkClicked(i);
                showAll();
            }));
            w = b;
            break;
        }
        case control::Date: {
            auto *e = new QDateEdit(frame);
            e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            e->setCalendarPopup(true);
            // dateChanged is raised by setDate too, hence the m_showing test; the time and memo
            // handlers below need it for the same reason.
            connect(e, &QDateEdit::dateChanged, this, core::reporting([this, i](const QDate &v) {
                if (!m_showing)
                    m_model->setDate(i, v);
            }));
            w = e;
            break;
        }
        case control::Time: {
            auto *e = new QTimeEdit(frame);
            e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            connect(e, &QTimeEdit::timeChanged, this, core::reporting([this, i](const QTime &v) {
                if (!m_showing)
                    m_model->setTime(i, v);
            }));
            w = e;
            break;
        }
        case control::Memo: {
            auto *e = new QPlainTextEdit(frame);
            // Tab moves on to the next field, as in the other controls, instead of putting a tab
            // character into the text.
            e->setTabChangesFocus(true);
            connect(e, &QPlainTextEdit::textChanged, this, core::reporting([this, i, e] {
                if (!m_showing)
                    m_model->setText(i, e->toPlainText());
            }));
            w = e;
            break;
        }
        case control::Option: {
            auto *b = new QRadioButton(frame);
            b->setAutoExclusive(false);  // the model keeps the group
            connect(b, &QRadioButton::clicked, this, core::reporting([this, i] {
                // Without auto-exclusion, a click on a button already set clears it on screen. The
                // model is therefore told true whatever the button shows, and showAll draws the
                // whole group again from the model.
                m_model->setChecked(i, true);
                m_events->optionClicked(i);
                showAll();
            }));
            w = b;
            break;
        }
        default:
            break;
        }
        // A control kind the switch does not know leaves w null, so the field has at most a label.
        if (w) {
            w->setGeometry(px(p.control));
            w->installEventFilter(this);
            m_controls[i] = w;
        }
        if (p.hasLabel) {
            auto *l = new QLabel(d.caption, frame);
            l->setGeometry(px(p.label));
            l->setWordWrap(!p.heading);
            if (p.heading) {
                QFont bold = l->font();
                bold.setBold(true);
                l->setFont(bold);
                l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            } else {
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_labels[i] = l;
        }
        // The signals are already connected at this point; m_showing keeps this first fill from
        // being written back to the model as an edit.
        showField(i);
    }
    m_scroll->setWidget(frame);

    m_ok = new QPushButton(m.okCaption(), this);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_help = new QPushButton(QStringLiteral("Помощь"), this);
    m_ok->setObjectName(QStringLiteral("Ok"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    // A failure in saving is reported by the wrapper; reject() wraps its own risky step, so Cancel
    // is connected directly.
    connect(m_ok, &QPushButton::clicked, this, core::reporting(this, &FrmSD1::Ok_Click));
    connect(m_cancel, &QPushButton::clicked, this, &FrmSD1::reject);
    connect(m_help, &QPushButton::clicked, this, [] { core::openUserManual(); });
    // Push buttons in a dialog are auto-default, and Enter would press one of them. Here Enter
    // moves between fields, so that is switched off.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_help->setAutoDefault(false);
    // Ctrl+Enter saves wherever the focus is, on a button too; Enter alone
    // on a button does nothing.
    for (QPushButton *b : {m_ok, m_cancel, m_help})
        b->installEventFilter(this);

    // Sizes: the frame, then the buttons under it; a frame taller than the
    // screen scrolls.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 1024);
    const QRect framePx = px(layout.frame);
    const int buttonsHeight = 21 + 2 * 7;
    // On a screen 1024 pixels high the frame may take 1024 - 120 - 35 = 869 pixels; a frame of
    // 15000 twips, which is 1000 pixels, is shown 869 high and scrolls. The lower bound of 120
    // keeps some of the frame visible on a very low screen.
    const int maxFrameHeight = std::max(120, screen.height() - 120 - buttonsHeight);
    const int shownHeight = std::min(framePx.height(), maxFrameHeight);
    // The width of the scroll bar is added to the dialog only when the frame scrolls, so that the
    // bar does not cover the right edge of the fields.
    const int scrollBar = shownHeight < framePx.height() ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    m_scroll->setGeometry(0, 0, framePx.width() + scrollBar, shownHeight);
    const int top = shownHeight + 100 / TwipsPerPixel;
    m_ok->setGeometry(50 / TwipsPerPixel, top, 1215 / TwipsPerPixel, 21);
    m_cancel->setGeometry(1370 / TwipsPerPixel, top, 1215 / TwipsPerPixel, 21);
    m_help->setGeometry(2690 / TwipsPerPixel, top, 1215 / TwipsPerPixel, 21);
    // The width never goes below the button row: the help button ends at 179 + 81 = 260 pixels,
    // which with the margin of 6 makes 266, even for a narrower frame.
    setFixedSize(std::max(framePx.width() + scrollBar + 6, 3905 / TwipsPerPixel + 6), top + 21 + 7);

    // The focus order of the layout: fields, then the buttons.
    QWidget *previous = nullptr;
    for (int member : layout.tabOrder) {
        QWidget *w = member == OkButton ? m_ok : member == CancelButton ? m_cancel : member == HelpButton ? m_help
                                                                                                          : m_controls.value(member);
        // A member without a control is left out, and the chain then joins its neighbours
        // directly.
        if (!w)
            continue;
        // Members from 0 up are field indexes; showEvent goes through them to find the first field
        // to focus.
        if (member >= 0)
            m_focusOrder.append(member);
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// One event may change several fields, so all are drawn again, save the one given in except, whose
// caret and half-typed text must not be disturbed.
void FrmSD1::showAll(int except)
{
    for (int i = 0; i < m_model->fieldCount(); ++i)
        if (i != except)
            showField(i);
}

// Copies the model's state of one field into its label and control. Texts are written only where
// they differ, since writing them again would move the caret and drop the undo history while the
// user types.
void FrmSD1::showField(int i)
{
    const FieldState &f = m_model->field(i);
    // An empty label in the state means no change, so the caption set in build stays.
    if (QLabel *l = m_labels.value(i); l && l->text() != f.label && !f.label.isEmpty())
        l->setText(f.label);
    QWidget *w = m_controls.value(i);
    if (!w)
        return;
    // Set only after the early return above, so that a field without a control cannot leave the
    // flag on.
    m_showing = true;
    w->setEnabled(f.enabled && !m_model->isViewOnly());
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->text() != f.text)
            e->setText(f.text);
        // A spin number cannot be typed into even when it is not locked; its text comes from the
        // model.
        e->setReadOnly(f.locked || m_model->descriptors().at(i).controlKind == control::SpinNumber);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // A different count rebuilds the list. With an equal count only the texts that differ are
        // replaced, and the popup is fitted again only if one was.
        if (c->count() != f.items.size()) {
            c->clear();
            for (const core::ComboItem &item : f.items)
                c->addItem(item.text, item.itemData);
            core::fitPopupToItems(c);
        } else {
            bool changed = false;
            for (int k = 0; k < f.items.size(); ++k)
                if (c->itemText(k) != f.items.at(k).text) {
                    c->setItemText(k, f.items.at(k).text);
                    changed = true;
                }
            if (changed)
                core::fitPopupToItems(c);
        }
        // The index goes first, because changing it puts the item's text into the box. Text that
        // matches no item, such as typed text with index -1, is then restored by setEditText.
        c->setCurrentIndex(f.currentIndex);
        if (c->currentText() != f.text)
            c->setEditText(f.text);
        if (c->lineEdit())
            c->lineEdit()->setReadOnly(f.locked);
        if (f.locked)
            c->setContextMenuPolicy(Qt::NoContextMenu);
    } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
        b->setChecked(f.checked);
        if (!f.checkCaption.isEmpty())
            b->setText(f.checkCaption);
    } else if (auto *r = qobject_cast<QRadioButton *>(w)) {
        r->setChecked(f.checked);
        r->setText(QString());
    } else if (auto *t = qobject_cast<QTimeEdit *>(w)) {
        t->setTime(f.time);
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        d->setDate(f.date);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (p->toPlainText() != f.text)
            p->setPlainText(f.text);
        p->setReadOnly(f.locked);
    }
    m_showing = false;
}

// The rules choose the next field: FocusOk leads to the OK button, and any other negative number
// leaves the focus in place.
void FrmSD1::focusNextField(int i)
{
    const int next = m_events->nextFocusField(i);
    if (next == RowEvents::FocusOk)
        m_ok->setFocus(Qt::TabFocusReason);
    else if (next >= 0)
        focusField(next);
}

void FrmSD1::focusField(int i)
{
    QWidget *w = m_controls.value(i);
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

// Runs the leave rules of the field's control kind. Only Lookup is matched against its list here;
// Suggest has no rule of its own and is just drawn again.
void FrmSD1::fieldLeft(int i)
{
    const int controlKind = m_model->descriptors().at(i).controlKind;
    if (controlKind == control::Lookup) {
        m_events->comboLeft(i);
    } else if (controlKind == control::Date) {
        m_events->dateLeft(i);
    } else if (controlKind == control::Text) {
        const RowEvents::Leave leave = m_events->textLeft(i);
        // Drawn before the focus goes back, so that selectAll below covers the text as the rules
        // left it.
        showAll();
        if (leave == RowEvents::Leave::Refused) {
            if (auto *e = qobject_cast<QLineEdit *>(m_controls.value(i))) {
                e->setFocus(Qt::OtherFocusReason);
                e->selectAll();
            }
        } else if (leave == RowEvents::Leave::AcceptedAfterQuestion && focusWidget() == m_ok) {
            Ok_Click();  // the question took the click that left the box
        }
        // The fields are already drawn, and Ok_Click may have closed the dialog.
        return;
    }
    showAll();
}

// The first focus is set here and not in build, because isVisible() is false for every control
// until the dialog is shown.
void FrmSD1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The field the kind's activation names, else the first field in tab
    // order that can take the focus.
    int i = -1;
    // If activated() fails, i stays -1 and the search in tab order below takes over.
    core::runReporting({}, [&] { i = m_events->activated(); });
    if (i >= 0) {
        focusField(i);
    } else {
        for (int field : std::as_const(m_focusOrder)) {
            QWidget *w = m_controls.value(field);
            if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    showAll();
}

// For this one kind the activation rules run each time the window becomes active, not just when it
// is shown. The field they name is ignored here, so the focus stays where the user left it.
void FrmSD1::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_model->kind() == core::kind::RequirementProductLines)
        core::runReporting({}, [this] { m_events->activated(); });
}

// Qt does not support exceptions leaving an event handler, so the work is done in filterEvent,
// inside the reporting wrapper.
bool FrmSD1::eventFilter(QObject *watched, QEvent *event)
{
    return core::handledReporting([&] { return filterEvent(watched, event); });
}

// Returns true when the event is used up. The buttons are watched too; they are not in m_controls,
// so field is -1 for them and just the key rules apply.
bool FrmSD1::filterEvent(QObject *watched, QEvent *event)
{
    const int field = m_controls.indexOf(static_cast<QWidget *>(watched));
    if (field >= 0 && event->type() == QEvent::FocusIn && m_model->descriptors().at(field).controlKind == control::Text) {
        m_events->textEntered(field);
        showAll();
        // Queued, because when a mouse press gives the focus, the press is handled afterwards and
        // would place the caret and drop a selection made now.
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    // Opening a popup, such as a box's own list, or switching to another window does not count as
    // leaving the field. Closing the dialog also takes the focus away, and m_closing keeps the
    // leave rules from running then.
    if (field >= 0 && event->type() == QEvent::FocusOut && !m_closing
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
        fieldLeft(field);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier; with it removed, both Enter keys
        // pass the comparisons below.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const int i = field;
        // Runs before the box handles the key itself, so the box is left out of the redraw to keep
        // its caret.
        if (qobject_cast<QComboBox *>(static_cast<QWidget *>(watched)) && i >= 0 && !enter) {
            m_events->comboKeyDown(i);
            showAll(i);
        }
        if (enter && mods == Qt::ControlModifier) {
            // Ctrl+Enter does not move the focus, so fieldLeft has not run for this box.
            if (i >= 0 && m_model->descriptors().at(i).controlKind == control::Lookup) {
                m_events->comboLeft(i);  // the typed text is matched before the save
                showAll();
            }
            Ok_Click();
            return true;
        }
        // A memo keeps Enter for a new line. An option and the buttons do not move on either: the
        // key goes on to the base class.
        if (enter && mods == Qt::NoModifier && i >= 0 && m_model->descriptors().at(i).controlKind != control::Memo
            && m_model->descriptors().at(i).controlKind != control::Option) {
            focusNextField(i);
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSD1::Ok_Click()
{
    if (m_model->kind() == core::kind::Search) {
        findNextFromDialog(*this);  // the search dialog searches and hides, never saves
        return;
    }
    // When ok() returns false the dialog stays open with its edits. m_closing is set before
    // accept(), because hiding the dialog takes the focus from a field and would start its leave
    // rules.
    if (m_model->ok()) {
        m_closing = true;
        accept();
    }
}

// Reached from Cancel and Escape. closing becomes true only when the model agrees, and an
// exception in cancel() leaves it false.
void FrmSD1::reject()
{
    // A failure of the question's save keeps the editor open with its edits.
    bool closing = m_closing;
    if (!closing)
        core::runReporting({}, [&] { closing = m_model->cancel(); });
    if (closing) {
        m_closing = true;
        // The row may have been saved on the way out through the question; the dialog then ends as
        // accepted, though the user pressed Cancel.
        if (m_model->result().saved)
            accept();
        else
            QDialog::reject();
    }
}

// The close button of the title bar comes here. The model is asked through queryClose(), and the
// base class's reject() is called by name so that the override does not ask again.
void FrmSD1::closeEvent(QCloseEvent *event)
{
    bool closing = m_closing;
    if (!closing)
        core::runReporting({}, [&] { closing = m_model->queryClose(); });
    if (closing) {
        m_closing = true;
        event->accept();
        QDialog::reject();
    } else {
        event->ignore();
    }
}

// Without a database, for a kind with no field set, or when loading fails, no dialog appears and
// the result still names the context's current row.
EditorResult openRowEditor(const EditorContext &context, QWidget *parent)
{
    EditorResult result;
    result.rowId = context.currentRowId;
    dao::Database *db = core::state().db();
    if (!db || !hasFieldSet(context.kind))
        return result;
    auto model = std::make_unique<RowEditorModel>(*db, context);
    // The result returned at the end is the model's own, so it is given the current row before
    // anything else happens.
    model->setResult(result);
    if (!model->load())
        return result;
    // Moving the pointer hands over ownership but does not move the model, so m stays valid as
    // long as dialog lives. The returned result is made before dialog is destroyed.
    RowEditorModel &m = *model;
    FrmSD1 dialog(std::move(model), parent ? parent : core::mainWindow());
    dialog.exec();
    return m.result();
}

void registerRowEditor()
{
    registerReferenceSearch();
    // The editor of the call's kind on the row in its first argument.
    core::registerCommand(core::CommandId::RowEditor, [](const core::CommandCall &call) {
        // A call without arguments, or with a first argument that is not a number, opens the
        // editor with row 0. The command's answer is whether the row was saved.
        const int row = call.arguments.isEmpty() ? 0 : call.arguments.first().toInt();
        return QVariant(openRowEditor(EditorContext::forKind(call.kind, row)).saved);
    });
}

}  // namespace editor
