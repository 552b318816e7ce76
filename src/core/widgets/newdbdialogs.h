#pragma once
// The dialogs a new database asks through: the recipe-collection chooser
// ("Создание файла", nine collections a page), the regime dialog
// ("Параметры:": legal act, working week, shifts, extended day) and the
// progress window of the filling ("Заполнение БД").

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace core {

class CollectionChooser : public QDialog {
    Q_OBJECT
public:
    static constexpr int PerPage = 9;

    CollectionChooser(const QStringList &names, const QStringList &tags, int preselected, QWidget *parent = nullptr);

    int page() const { return m_page; }
    int pageCount() const;
    void setPage(int page);
    int selected() const { return m_selected; }  // position in the list, from 0
    void select(int position);                    // also turns to its page
    QStringList visibleNames() const;
    bool pagingVisible() const;

    // Shows the chooser modally; the position chosen, or -1 when it was
    // cancelled or closed.
    static int choose(const QStringList &names, const QStringList &tags, int preselected, QWidget *parent = nullptr);

private slots:
    void previousPage();
    void nextPage();
    void optionToggled(int slot, bool checked);

private:
    void showPage();

    QStringList m_names;
    QStringList m_tags;
    int m_page = 0;
    int m_selected = 0;
    QList<QRadioButton *> m_options;
    QButtonGroup *m_group = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

// What the regime dialog leaves.
struct RegimeChoices {
    int sanpinEdition = 3;       // 3 "СанПиН 2.3/2.4.3590-20", 4 "... (ред. 23г)"
    int week = 1;                // 1 five-day, 2 six-day, 3 seven-day
    int regime = 1;              // 1 one shift, 2 two shifts
    bool fillPlanMenus = true;   // always on: the dialog does not let it be changed
    bool extendedDay = false;    // "Группа продленного дня"
    int extendedHours = 1;       // 1 "до 14:00", 2 "до 17:00 - 18:00"
};

class RegimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegimeDialog(QWidget *parent = nullptr);
    // The choices as the dialog shows them now.
    RegimeChoices choices() const;
    void setChoices(const RegimeChoices &c);

    // Shows the dialog modally. Every way out keeps what is chosen.
    // `loading` runs once the lists are filled, before the dialog shows
    // (the check of the default package, with its messages).
    static RegimeChoices ask(const std::function<void()> &loading = {}, QWidget *parent = nullptr);

private:
    QComboBox *m_act = nullptr;
    QComboBox *m_week = nullptr;  // CmNed: 1 five days, 2 six, 3 seven
    QComboBox *m_shifts = nullptr;
    QCheckBox *m_extended = nullptr;
    QComboBox *m_hours = nullptr;
    QCheckBox *m_fill = nullptr;
};

// The progress window of a new database's filling: one label and a bar of
// 1 to 13. Modeless; one at a time.
void showFillingProgress(const QString &label);
void setFillingProgress(int value);
void hideFillingProgress();
// The window while it is shown (tests), else null.
QDialog *fillingProgressWindow();

}  // namespace core
