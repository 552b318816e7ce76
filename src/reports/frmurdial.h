#pragma once
// The printed-form dialog frmUrDial in its check-box modes: the columns of a
// reference book's printed form (mode 3) and the reference books a new
// database fills with sample data (mode 4), thirty boxes a page in two
// columns of fifteen, "<" and ">" moving by one column. The choice is kept
// in the settings ("User"/key) as one character per item: "1" ticked, "0"
// not. The recipe-collection choice of a new database is core::CollectionChooser.
//
// ColumnChoice is the dialog without its window; runColumnChoice() asks
// through the installed hook (tests) or the window.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;
namespace dao { class Database; }

namespace reports {

inline constexpr int ChoiceModePrintColumns = 3;
inline constexpr int ChoiceModeSampleData = 4;

class ColumnChoice {
public:
    static constexpr int PerColumn = 15;
    static constexpr int PerPage = 30;

    // captions as the list's caption array has them: element 0 and the last
    // minus + 1 elements are not offered.
    ColumnChoice(int mode, const QStringList &captions, const QString &settingKey, int minus = 0);

    int mode() const { return m_mode; }
    QString windowTitle() const;
    QString frameTitle() const;
    const QStringList &items() const { return m_items; }
    bool checked(int item) const { return item >= 0 && item < m_states.size() && m_states[item] == QLatin1Char('1'); }
    void setChecked(int item, bool on);
    QString states() const { return m_states; }

    int page() const { return m_page; }
    int lastPage() const;                  // below 0: ">" changes nothing
    void previousPage();
    void nextPage();
    QList<int> visibleItems() const;       // items of the current page, in order

    // OK: stores the states (and, in mode 4, the last ticked item as INF.vidsbornik).
    void confirm(dao::Database *db = nullptr);

private:
    int m_mode;
    QStringList m_items;
    QString m_key;
    QString m_states;
    int m_page = 0;
};

// Answers the dialog instead of the window: true for OK.
using ColumnChoiceHook = std::function<bool(ColumnChoice &choice)>;
ColumnChoiceHook setColumnChoiceHook(ColumnChoiceHook hook);

// Shows the dialog (or asks the hook); on OK the choice is stored. True
// for OK.
bool runColumnChoice(ColumnChoice &choice, QWidget *parent = nullptr);

}  // namespace reports
