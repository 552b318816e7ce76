#pragma once
// The product-substitution dialog of the menu-requirement window: a thin
// view over SubstitutionController (requirement/substitution.h).

#include "requirement/substitution.h"

#include <QtWidgets/QDialog>

#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace requirement {

struct SubstitutionOutcome {
    bool modified = false;      // the working copy's changed flag after the dialog
    int reselectProductId = 0;  // the substitute, when OK went through
};

class Form1 : public QDialog {
    Q_OBJECT

public:
    Form1(dao::Database &db, const SubstitutionContext &context, const core::ProgramOptions &options,
          QWidget *parent = nullptr);
    ~Form1() override;
    SubstitutionController &controller() { return *m_controller; }

    // Shows the dialog modally and answers what the window reads afterwards.
    static SubstitutionOutcome run(dao::Database &db, const SubstitutionContext &context,
                                   const core::ProgramOptions &options, QWidget *parent = nullptr);

protected:
    void reject() override;

private:
    void refresh();
    // Leaving a box: false when its text was refused (the box is selected).
    bool leave(SubstitutionController::Box box, QLineEdit *edit);
    void okClicked();
    void selectRefusedBox();
    QList<std::pair<QLineEdit *, SubstitutionController::Box>> editableBoxes() const;

    std::unique_ptr<SubstitutionController> m_controller;
    bool m_refreshing = false;
    QRadioButton *m_sources[3] = {};
    QComboBox *m_combo = nullptr;
    QCheckBox *m_partial = nullptr;
    QLineEdit *m_portionGross = nullptr, *m_portionNet = nullptr, *m_allGross = nullptr, *m_allNet = nullptr;
    QLineEdit *m_mainGross = nullptr, *m_mainNet = nullptr;
    QLabel *m_resultGross = nullptr, *m_resultNet = nullptr, *m_stock = nullptr;
    QLabel *m_allGrossCaption = nullptr, *m_allNetCaption = nullptr;
    QLabel *m_resultGrossCaption = nullptr, *m_resultNetCaption = nullptr;
};

}  // namespace requirement
