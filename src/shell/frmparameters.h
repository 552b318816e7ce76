#pragma once
// The settings dialog (mnuToolsOptions).

#include "core/options.h"

#include <QtWidgets/QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace shell {

class FrmParameters : public QDialog {
    Q_OBJECT
public:
    explicit FrmParameters(QWidget *parent = nullptr);

    // The values as the controls hold them now.
    core::ProgramOptions values() const;
    void setValues(const core::ProgramOptions &p);

    // Controls by their captions' meaning (tests).
    QLineEdit *roundingEdit() const { return m_rounding; }

    // Called after every confirmed save (the main window re-applies the
    // menus that depend on the options).
    std::function<void()> onSaved;

public slots:
    // OK: checks, saves, applies; closes on success.
    bool confirm();

private:
    core::ProgramOptions m_loaded;
    QLineEdit *m_rounding;
    QCheckBox *m_portion, *m_planLocked, *m_recalc, *m_autoWriteOff, *m_norms, *m_warehouse, *m_seasonal, *m_markup,
        *m_vat, *m_byMeals;
    QLineEdit *m_markupPercent, *m_vatPercent;
    QComboBox *m_form, *m_legalAct, *m_week;
};

}  // namespace shell
