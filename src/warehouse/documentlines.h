#pragma once
// The line list of a store document in its window: the query of each kind,
// the cells, a day menu's portion prices, the document total, and the line
// commands (the row editor's context, deletions, moving a day menu's
// dishes). DocumentController owns it.

#include "editor/editorcontext.h"
#include "warehouse/documentstate.h"

#include <optional>

namespace dao { class Database; class Params; }

namespace warehouse {

class DocumentController;
class DocumentHeader;

class DocumentLines {
public:
    explicit DocumentLines(DocumentController &owner);
    DocumentLines(const DocumentLines &) = delete;
    DocumentLines &operator=(const DocumentLines &) = delete;

    LineList refresh();
    const LineList &list() const { return m_lines; }
    // The header stored before a line command; false to stop.
    bool ensureHeaderSaved();
    // The row editor's context for a line command on the selected row (-1 none);
    // nothing to open when the command has no line to work on.
    std::optional<editor::EditorContext> lineEditorContext(LineCommand command, int selectedRow);
    // After the line editor closed: a norm's norm field shows the sum of its meal parts.
    void afterLineEditor();
    // Deletes the selected rows after asking; the row to select afterwards, -1 none.
    int deleteSelectedLines(const QList<int> &rows);
    void deleteAllLines();
    // Moves the dish of a day menu's row one place; the row to select afterwards.
    int moveDayMenuLine(int row, bool down);
    // What the last deletion reports in the main window's status bar.
    QString statusText() const { return m_statusText; }

private:
    void writeTotal(double total);
    // The sum of the norm's lines; nullopt without lines or when the read failed (told).
    std::optional<double> normLinesSum();
    QString lineQuery(dao::Params &params) const;
    // One portion of a day menu's line at the chosen price mode; throws dao::Error when it cannot be read.
    double portionPrice(const QVariantMap &row);

    // The document's header, the owner's part.
    DocumentHeader &header();
    const DocumentHeader &header() const;

    DocumentController &m_owner;
    DocumentState &m_doc;
    dao::Database &m_db;
    LineList m_lines;
    QString m_statusText;
};

}  // namespace warehouse
