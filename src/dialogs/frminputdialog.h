#pragma once
// The window of the report-parameter dialog over its InputForm
// (dialogs/frminput.h). Controls carry the names the form's fields mirror
// ("DT1", "Cm1", "Cmb1", "Combo4" ...), so offscreen tests can find them.

#include "dialogs/frminput.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace dialogs {

class FrmInput : public QDialog {
public:
    FrmInput(InputForm &form, QWidget *parent = nullptr);

    // What OK confirmed; none before.
    const std::optional<InputResult> &result() const { return m_result; }
    // OK: reads the controls into the form and confirms; a refused
    // confirmation keeps the dialog open with the focus on the list concerned.
    void confirm();

private:
    void readControls();
    void fill(QComboBox *combo, const QList<core::ComboItem> &items, int index);
    void showCalculationStorage();

    InputForm &m_form;
    std::optional<InputResult> m_result;
    bool m_filling = false;

    QDateEdit *m_dt1 = nullptr, *m_dt2 = nullptr, *m_day = nullptr;
    QDateEdit *m_stmtStart = nullptr, *m_stmtEnd = nullptr, *m_calcDate = nullptr;
    QCheckBox *m_withPrice = nullptr, *m_bySum = nullptr, *m_byQuantity = nullptr;
    QLineEdit *m_year = nullptr;
    QSpinBox *m_yearStep = nullptr;
    QComboBox *m_list = nullptr, *m_storages = nullptr, *m_products = nullptr;
    QComboBox *m_categories = nullptr, *m_dishes = nullptr, *m_priceKinds = nullptr, *m_calcStorages = nullptr;
    QLabel *m_calcStorageLabel = nullptr;
};

}  // namespace dialogs
