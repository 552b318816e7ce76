#pragma once
// The spreadsheet import dialog (frmImport): the rows of the chosen workbook
// under their columns, "Проверка" to keep only the rows that would be
// stored, "OK" to store them. Everything it decides is in
// import/spreadsheetimport.h.

#include "import/spreadsheetimport.h"

#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace import {

class FrmImport : public QDialog {
    Q_OBJECT
public:
    // Reads the workbook for the kind; check loaded() before showing (a
    // refusal or a failure has been told to the user already).
    FrmImport(dao::Database &db, int kind, int storageId, const QString &path, QWidget *parent = nullptr);

    bool loaded() const { return m_loaded; }
    const QList<ImportRow> &rows() const { return m_rows; }
    QTreeWidget *list() const { return m_list; }
    QString statusLine() const;
    // The rows the last check dropped and why; empty when it dropped none.
    QString refusalsText() const;

    // "Проверка" and "OK".
    void check();
    void importSelected();
    void sortByColumn(int listColumn);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRows();
    // Each column takes its share of the list's width as the dialog shows
    // it; before it is shown the list has no width of its own yet.
    void applyColumnWidths();
    bool m_widthsApplied = false;
    // The progress of a pass, in the status bar; the window takes no input
    // meanwhile, and a second start while a pass runs is ignored.
    ImportProgress progressOf(const QString &what);
    bool m_running = false;

    dao::Database &m_db;
    int m_kind;
    int m_storageId;
    QList<ImportColumn> m_columns;
    QList<ImportRow> m_rows;
    ImportSort m_sort;
    bool m_loaded = false;
    QTreeWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    QPlainTextEdit *m_refusals = nullptr;
};

// Asks the workbook (remembering its folder) and shows the dialog for the
// kind; the list's import button runs it.
void runSpreadsheetImport(int kind, int storageId);

// The file choice; tests put their own in its place. Empty: cancelled.
using ImportFileChooser = std::function<QString()>;
ImportFileChooser setImportFileChooser(ImportFileChooser chooser);

// Registers the import command of the list kinds that have a layout.
void registerSpreadsheetImport();

}  // namespace import
