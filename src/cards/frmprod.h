#pragma once
// FrmProd, the modal product card: a thin dialog over ProductEditorModel
// with the product fields, the paged composition panel and OK, Отмена and
// Помощь.

#include "cards/productmodel.h"
#include "core/windowrequest.h"

#include <QtWidgets/QDialog>

#include <memory>

class QPushButton;

namespace cards {

class FieldPanel;
class NutrientPanel;

class FrmProd : public QDialog {
    Q_OBJECT
public:
    explicit FrmProd(std::unique_ptr<ProductEditorModel> model, QWidget *parent = nullptr);
    ~FrmProd() override;

    ProductEditorModel &model() { return *m_model; }
    // Where the card hands back the product it saved and its group.
    void setHandBack(std::shared_ptr<core::SavedRow> handBack) { m_handBack = std::move(handBack); }
    FieldPanel *fields() const { return m_fields; }
    NutrientPanel *composition() const { return m_composition; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void Form_Activate();
    void Ok_Click();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the card may close, its questions asked (once approved, always).
    bool approveClose();
    void handBack();
    void applyRefusalFocus();

    std::unique_ptr<ProductEditorModel> m_model;
    std::shared_ptr<core::SavedRow> m_handBack;
    FieldPanel *m_fields = nullptr;
    NutrientPanel *m_composition = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_closeApproved = false;
};

}  // namespace cards
