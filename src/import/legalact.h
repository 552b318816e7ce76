#pragma once
// The switch of an existing database to a current legal act: a backup copy
// of the database first, made from the open connection (which stays open,
// with every window that uses it), then the parameters dialog "Параметры
// перехода" (the working regime, and which consumer type of the new act each
// consumer type of the database becomes), then the legal-act loaders in
// update mode on the package's document of the new act, each change written
// to the legal-act log, in one transaction once the dialog has closed.
// INF.NewSanpin takes the new act only when all of it succeeded; a failure
// changes no row. The active window then shows the switched data.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace import {

// The state of the parameters dialog, without widgets.
class TransitionParameters {
public:
    static constexpr int PerPage = 8;

    // typeMap: pieces "<key>||<name>", each followed by "/*/"; newNames: the
    // new act's consumer types separated by "/*/".
    TransitionParameters(const QString &typeMap, const QString &newNames);

    struct Row {
        QString key;      // passed through unchanged
        QString caption;  // the consumer type of the database
        int chosen = 0;   // index into choices()
    };
    const QList<Row> &rows() const { return m_rows; }
    const QStringList &choices() const { return m_choices; }
    void choose(int row, int choice);

    int page() const { return m_page; }
    int pageCount() const;
    void previousPage();
    void nextPage();
    QList<int> visibleRows() const;  // the rows of the current page

    int shift = 1;         // 1 "односменный", 2 "двухсменный"
    bool extendedDay = false;
    int extendedHours = 1;  // 1 "до 14:00", 2 "до 17:00 - 18:00"

    // The map as confirmed: each key with the name chosen for it.
    QString typeMap() const;
    // INF.tupe_dou: the shift regime, and "/" with the hours of the
    // extended-day group when there is one.
    QString regimeText() const;

private:
    QList<Row> m_rows;
    QStringList m_choices;
    int m_page = 0;
};

// The dialog "Параметры перехода" over TransitionParameters.
class FrmPNewS : public QDialog {
    Q_OBJECT
public:
    explicit FrmPNewS(TransitionParameters &parameters, QWidget *parent = nullptr);
    QComboBox *rowList(int row) const { return m_lists.value(row); }
    bool pagingVisible() const;

private slots:
    void confirm();
    void showPage();

private:
    TransitionParameters &m_parameters;
    QComboBox *m_shift = nullptr;
    QCheckBox *m_extended = nullptr;
    QComboBox *m_hours = nullptr;
    QGroupBox *m_mapping = nullptr;
    QList<QLabel *> m_labels;
    QList<QComboBox *> m_lists;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

// Asks for the parameters; true when they were confirmed.
using TransitionAsk = std::function<bool(TransitionParameters &parameters)>;

// The switch of the open database (core::state()) to the legal act of
// `edition` (3 or 4; any other code means 3). The package is the standard
// collection's. Answers true when the database follows the new act.
bool TransitionToCurrentLegalAct(int edition, bool flag, const TransitionAsk &ask = {});

// Registers the command "TransitionToCurrentLegalAct" (edition, flag).
void registerLegalActSwitch();

}  // namespace import
