#pragma once
// The dish picker of the tablet view: finds a dish by name or product,
// takes it with its output for the tablet's consumer type and saves it into
// the cell's day and meal. Its state and writes live in DishPicker.
//
// Keys: Enter moves to the next control (and chooses in the found list or
// applies the output in the output box), Ctrl+Enter saves, Esc closes.

#include "planmenu/dishpicker.h"

#include <QtWidgets/QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace core { class ListViewModel; }

namespace planmenu {

class frmSD1Map : public QDialog {  // NOLINT(readability-identifier-naming): the window's own name
    Q_OBJECT
public:
    frmSD1Map(dao::Database &db, const PickerContext &context, QWidget *parent = nullptr);
    ~frmSD1Map() override;

    DishPicker &picker() { return *m_picker; }
    QTreeView *foundView() const { return m_found; }
    QTreeView *chosenView() const { return m_chosen; }
    QLineEdit *searchBox() const { return m_search; }
    QLineEdit *outputBox() const { return m_output; }
    QComboBox *dayCombo() const { return m_day; }
    QComboBox *mealCombo() const { return m_meal; }
    QRadioButton *byProduct() const { return m_byProduct; }

    // The operations behind the buttons and keys.
    void chooseSelected();  // "Выбрать"
    void applyOutput();     // "Изменить"
    bool checkOutput();     // leaving the output box
    void save();            // "OK"
    void newCard();         // "Новая карта"
    void importCard();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterEvent(QObject *watched, QEvent *event);
    void fillFound();
    void fillChosen();
    void runSearch();
    void sortFound(int column);

    std::unique_ptr<DishPicker> m_picker;
    QLabel *m_consumer = nullptr;
    QComboBox *m_day = nullptr;
    QComboBox *m_meal = nullptr;
    QTreeView *m_chosen = nullptr;
    QTreeView *m_found = nullptr;
    core::ListViewModel *m_chosenModel = nullptr;
    core::ListViewModel *m_foundModel = nullptr;
    QLineEdit *m_output = nullptr;
    QPushButton *m_apply = nullptr;
    QRadioButton *m_byName = nullptr;
    QRadioButton *m_byProduct = nullptr;
    QLineEdit *m_search = nullptr;
    int m_foundSelected = 1;  // 1-based row a refill selects
    int m_sortColumn = 0;     // 1-based header clicked last
    bool m_sortDescending = false;
    bool m_checking = false;
    bool m_hint = false;      // the search box shows its hint
};

}  // namespace planmenu
