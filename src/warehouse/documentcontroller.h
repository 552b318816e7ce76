#pragma once
// One document of the store in its window, without widgets: the header of
// the kind with its values, the proposed number and the header tests, the
// write of the header row, execute or draft with the linked menu-requirement
// and day menu, the copy made at opening, the automatic write-off of expired
// lots, the rules of norm groups, and the line list with its commands. The
// window (frmPFSch) shows this state and forwards the user's actions; tests
// drive it directly. Its parts: the opening in documentcontroller.cpp, the
// header in documentheader.cpp, the status machine in documentstatus.cpp, the
// lines in documentlines.cpp; a norm's group rules (normrules.h) and the
// automatic write-off's lots (expiredwriteoff.h) stand apart.

#include "core/documentrequest.h"
#include "core/lookuplists.h"
#include "editor/editorcontext.h"
#include "warehouse/documentkinds.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace warehouse {

// What the opener says about the document to open (core/documentrequest.h).
using OpenRequest = core::DocumentRequest;

// The value a header control holds.
struct HeaderField {
    QString text;          // text fields, and a combo's shown or typed text
    int selected = -1;     // combo: position of the selected item
    bool checked = false;  // check box
    QDate date;
    QTime time;
    QString tag;           // the loaded value as text; edits are judged against it
    bool enabled = true;
};

// One refresh of the line list.
struct LineList {
    QList<ListColumn> columns;
    QList<QStringList> rows;  // cells by column; the last cell is the line's id
    QString totalText;        // the label under the list
    double total = 0;
};

enum class LineCommand { Add, Edit, Copy };

class DocumentController {
public:
    DocumentController(dao::Database &db, OpenRequest request, const QDate &today = QDate::currentDate(),
                       const QTime &now = QTime::currentTime());

    // Opening. False when the document to open (or copy) no longer exists:
    // the message is shown and the window must not open.
    bool load();

    dao::Database &database() { return m_db; }
    int kind() const { return m_kind; }
    // The header row's id (the day menu's for a day menu); 0 until first written.
    int documentId() const { return m_documentId; }
    bool copyFlag() const { return m_copy; }
    bool copyWrittenAtLoad() const { return m_copyWrittenAtLoad; }
    bool modified() const { return m_modified; }
    bool headerSaved() const { return m_headerSaved; }
    bool dialogResult() const { return m_dialogResult; }
    // An expense whose lines are the posting of a menu-requirement: no line
    // may be added, copied or deleted by hand.
    bool linesLocked() const { return m_linesLocked; }
    // The write of a new expense of a posting failed at opening.
    bool expenseWriteFailed() const { return m_expenseWriteFailed; }
    QString caption() const;
    int menuGrouping() const { return m_menuGrouping; }

    // Header fields and their values.
    const QList<FieldDescriptor> &fields() const { return m_fields; }
    const HeaderField &field(int i) const { return m_values[i]; }
    const QList<core::ComboItem> &items(int i) const { return m_items[i]; }
    int numberField() const;  // -1 for a norm
    // The user's edits; each marks the document changed when the value
    // differs from the one loaded.
    void setText(int i, const QString &text);
    void select(int i, int position);
    void setChecked(int i, bool checked);
    void setDate(int i, const QDate &date);
    void setTime(int i, const QTime &time);
    QString comment() const { return m_comment; }
    void setComment(const QString &text);
    // Marks the document changed and the caption with " *" once.
    void markModified();
    // The norm field of a norm: the stored norm of the chosen group and consumer type.
    void fillGroupNorm();

    // Day menu price mode: the item data of the chosen mode, -1 for none.
    const QList<core::ComboItem> &priceModeItems() const { return m_priceModes; }
    int priceModePosition() const { return m_priceModePos; }
    void setPriceModePosition(int position);
    bool costOnDocumentDate() const { return m_costOnDocumentDate; }
    void setCostOnDocumentDate(bool on) { m_costOnDocumentDate = on; }

    // The next number put into an empty number field (or a copy's).
    void proposeDocumentNumber();
    // Tests and stores the header. The field whose test failed, -1 when none.
    [[nodiscard]] bool saveHeader();
    int failedField() const { return m_failedField; }

    // The OK command. True when the window closes; the work that follows
    // the closing (re-posting, the menu-requirement) runs in runAfterClose().
    bool confirm();
    void runAfterClose();
    // The window is being closed: asks "Сохранить изменения?" when modified.
    // True when it may close.
    bool queryClose();
    // "Отмена": removes a norm copy not yet confirmed; then queryClose().
    bool cancel();
    // The document the window hands back to its opener.
    int resultRowId() const { return m_documentId; }

    // Lines.
    LineList refresh();
    const LineList &lines() const { return m_lines; }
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
    bool loadHeader();
    [[nodiscard]] bool setUpKind();
    void loadFieldValues(const QVariantMap &row, bool existing, bool stockedExpense);
    // Whether an expense was made by a menu-requirement (its lines are then
    // locked); no value, after telling the user, when that cannot be read.
    std::optional<bool> expenseOfRequirement(int expenseId);
    QString planDayText(const QString &coded) const;
    bool numberTest(int i);
    bool requiredTests();
    // The header's tests, with the questions they ask (a number taken by
    // another document), and a norm's rules: what storing it writes, or
    // nothing (the failed field set) when it may not be stored. No
    // transaction is open while they ask.
    struct HeaderWrite {
        QList<std::function<void()>> normWrites;
    };
    std::optional<HeaderWrite> prepareHeader();
    // Writes the prepared header inside the caller's transaction; throws
    // dao::Error. m_documentId is the new row's once it is inserted.
    void writeHeaderRows(const HeaderWrite &write);
    // After the transaction that wrote the header has committed.
    void headerStored();
    void writeHeader();
    // false, after telling the user, when the copied document's lines cannot be read.
    bool copyAtLoad();
    void autoWriteOff();
    [[nodiscard]] bool storeStatus(bool execute);
    // The status rows of storeStatus inside the caller's transaction; throws dao::Error.
    void writeStatus(bool execute);
    // A receipt moved to another date: every question first, then one transaction.
    bool confirmMovedReceipt();
    // The question of the OK command ("Выполнить приход? ..."), by kind.
    QString statusQuestion() const;
    // After the status was stored: the window closes, the re-posting follows.
    bool statusStored(bool execute);
    // Whether the lots of a receipt take new use-by dates, asked when it has
    // lots; nullopt when they cannot be read (the user was told).
    std::optional<bool> askLotExpiry();
    // The use-by dates of the receipt's lots from its date, inside the
    // caller's transaction; throws dao::Error.
    void writeLotExpiry();
    bool confirmDayMenu();
    void writeTotal(double total);
    // The sum of the norm's lines; nullopt without lines or when the read failed (told).
    std::optional<double> normLinesSum();
    QString lineQuery(dao::Params &params) const;
    // One portion of a day menu's line at the chosen price mode; throws dao::Error when it cannot be read.
    double portionPrice(const QVariantMap &row);
    QDate headerDate() const;
    void showSaveError(const QString &error);
    void removeNormCopy();

    dao::Database &m_db;
    OpenRequest m_req;
    QDate m_today;
    QTime m_now;
    int m_kind = 0;
    int m_documentId = 0;
    bool m_copy = false;
    bool m_copyWrittenAtLoad = false;
    bool m_modified = false;
    bool m_headerSaved = false;
    bool m_dialogResult = false;
    bool m_linesLocked = false;
    bool m_expenseWriteFailed = false;
    bool m_captionMarked = false;
    QString m_titleText;
    QString m_currency;
    int m_menuGrouping = 0;
    int m_typeMenuId = 0;
    int m_loadedGroupIndex = -1;
    int m_failedField = -1;
    QList<FieldDescriptor> m_fields;
    QList<HeaderField> m_values;
    QList<QList<core::ComboItem>> m_items;
    QString m_comment;
    QString m_commentTag;
    QList<core::ComboItem> m_priceModes;
    int m_priceModePos = -1;
    bool m_priceModeChosen = false;  // the user chose a mode in this window
    bool m_costOnDocumentDate = false;
    LineList m_lines;
    QString m_statusText;
    std::function<void()> m_afterClose;
};

}  // namespace warehouse
