#pragma once
// frmSD1, the row editor's window: a thin dialog over RowEditorModel. It
// builds one label and one control per field where the layout puts them,
// shows the model's values, forwards every change to the model and follows
// its caption. OK runs the model's save step; Cancel, Esc and the close box
// ask the model whether the editor may close.

#include "editor/roweditormodel.h"
#include "editor/rowevents.h"

#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;


namespace editor {

class FrmSD1 : public QDialog {
    Q_OBJECT
public:
    // Takes the loaded model.
    explicit FrmSD1(std::unique_ptr<RowEditorModel> model, QWidget *parent = nullptr);
    ~FrmSD1() override;

    RowEditorModel &model() { return *m_model; }
    RowEvents &events() { return *m_events; }
    // The control of a field (null for headings and label-only fields).
    QWidget *fieldWidget(int i) const { return m_controls.value(i); }
    QLabel *fieldLabel(int i) const { return m_labels.value(i); }
    // The same by the field's name; null when the set has no such field.
    QWidget *fieldWidget(QStringView name) const { return m_controls.value(m_model->fieldIndex(name)); }
    QLabel *fieldLabel(QStringView name) const { return m_labels.value(m_model->fieldIndex(name)); }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void Ok_Click();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterEvent(QObject *watched, QEvent *event);
    void build();
    void showField(int i);
    void focusNextField(int i);
    void showAll(int except = -1);
    void focusField(int i);
    void fieldLeft(int i);

    std::unique_ptr<RowEditorModel> m_model;
    std::unique_ptr<RowEvents> m_events;
    QList<QWidget *> m_controls;
    QList<QLabel *> m_labels;
    QList<int> m_focusOrder;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QScrollArea *m_scroll = nullptr;
    bool m_showing = false;  // values going to the controls, not from the user
    bool m_closing = false;
};

// Opens the row editor modally on a context; hands back whether the row was
// saved and what the save left for the opener. Kinds without a field set
// open nothing (nothing saved).
EditorResult openRowEditor(const EditorContext &context, QWidget *parent = nullptr);

// Registers the "frmSD1" command (the row editor of the call's kind on the
// row in its first argument) and the save step, when one is built.
void registerRowEditor();

}  // namespace editor
