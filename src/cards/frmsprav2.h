#pragma once
// FrmSprav2, the modal editor of one technological card: a thin dialog over
// CardEditorModel. The header fields, the composition and heat-loss frames,
// the ingredient and output lists, the toolbar with the line commands, the
// save button with the grams box and "Пересчитать".

#include "cards/cardmodel.h"
#include "core/windowrequest.h"

#include <QtWidgets/QDialog>

#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace cards {

class FieldPanel;
class NutrientPanel;

class FrmSprav2 : public QDialog {
    Q_OBJECT
public:
    // Takes the loaded model.
    explicit FrmSprav2(std::unique_ptr<CardEditorModel> model, QWidget *parent = nullptr);
    ~FrmSprav2() override;

    CardEditorModel &model() { return *m_model; }
    // Where the editor hands back the card it ends on and its category, for
    // the window that opened it.
    void setHandBack(std::shared_ptr<core::SavedRow> handBack) { m_handBack = std::move(handBack); }
    FieldPanel *header() const { return m_header; }
    NutrientPanel *composition() const { return m_composition; }
    NutrientPanel *losses() const { return m_losses; }
    QLineEdit *gramsBox() const { return m_grams; }
    QTreeWidget *ingredients() const { return m_ingredients; }
    QTreeWidget *outputs() const { return m_outputs; }
    QPushButton *saveButton() const { return m_ok; }

public slots:
    void Form_Activate();
    void Toolbar1_ButtonClick(const QString &key);
    void Ok_Click();
    void cmdCallc_Click();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressKey(QKeyEvent *event);
    bool filterEvent(QObject *watched, QEvent *event);
    void build();
    void showValues();
    void fillLists();
    void applyFocus();
    void applyLossLock();
    void updateCaption();
    void selectLine(QTreeWidget *list, int id);
    QTreeWidget *targetList() const;
    int currentLineId(QTreeWidget *list) const;
    [[nodiscard]] bool save();
    bool requireSaved(bool deleting, bool quiet);
    void addLine();
    void editLine(QTreeWidget *list);
    void copyLine(QTreeWidget *list);
    void deleteLines(QTreeWidget *list);
    void openLineEditor(QTreeWidget *list, int rowId, bool copy);
    void editMemo(int field);
    void showLineStatus(QTreeWidget *list);
    bool runClose();
    // Runs the close's questions and save once; true when the editor may close.
    bool approveClose();

    std::unique_ptr<CardEditorModel> m_model;
    std::shared_ptr<core::SavedRow> m_handBack;
    QToolBar *m_toolbar = nullptr;
    FieldPanel *m_header = nullptr;
    NutrientPanel *m_composition = nullptr;
    NutrientPanel *m_losses = nullptr;
    QLineEdit *m_grams = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_recalc = nullptr;
    QTreeWidget *m_ingredients = nullptr;
    QTreeWidget *m_outputs = nullptr;
    QMenu *m_lineMenu = nullptr;
    QWidget *m_lastFocus = nullptr;
    bool m_lastEditInIngredients = false;
    int m_lastEditedRowId = 0;  // the line the last line editor ended on
    bool m_closeApproved = false;
};

// Registers the window factories of the card editor and the product card.
void registerCards();

}  // namespace cards
