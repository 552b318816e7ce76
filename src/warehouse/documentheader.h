#pragma once
// The header of a store document in its window: the fields of the kind with
// their loaded values, the user's edits, the comment, a day menu's price
// mode, the proposed number and the header tests, and the write of the
// header row (a norm's group rules in normrules.h). DocumentController owns
// it; the opening, the lines and the status write through it.

#include "warehouse/documentstate.h"

#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace warehouse {

class DocumentController;

class DocumentHeader {
public:
    explicit DocumentHeader(DocumentController &owner);
    DocumentHeader(const DocumentHeader &) = delete;
    DocumentHeader &operator=(const DocumentHeader &) = delete;

    // Opening: the fields of the kind and a day menu's price mode and
    // grouping, then the loaded values; false (the user told) when a value
    // that shapes the document cannot be read.
    [[nodiscard]] bool setUpKind();
    bool loadHeader();
    // A new norm starts on the consumer type and product group its opener
    // names; the group
    // loaded is kept for the group rules, and the norm field is filled.
    void presetNormChoice();
    // The stored comment of an existing document (not of a norm).
    void loadComment();
    // Whether an expense was made by a menu-requirement (its lines are then
    // locked); no value, after telling the user, when that cannot be read.
    std::optional<bool> expenseOfRequirement(int expenseId);

    // Header fields and their values.
    const QList<FieldDescriptor> &fields() const { return m_fields; }
    const HeaderField &field(int i) const { return m_values[i]; }
    const QList<core::ComboItem> &items(int i) const { return m_items[i]; }
    int numberField() const;  // -1 for a norm
    // The date of the header's date field; today without one.
    QDate headerDate() const;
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
    bool priceModeChosen() const { return m_priceModeChosen; }  // the user chose a mode in this window
    bool costOnDocumentDate() const { return m_costOnDocumentDate; }
    void setCostOnDocumentDate(bool on) { m_costOnDocumentDate = on; }

    // The next number put into an empty number field (or a copy's).
    void proposeDocumentNumber();
    // Tests and stores the header. The field whose test failed, -1 when none.
    [[nodiscard]] bool saveHeader();
    int failedField() const { return m_failedField; }
    void clearFailedField() { m_failedField = -1; }

    // The header's tests, with the questions they ask (a number taken by
    // another document), and a norm's rules: what storing it writes, or
    // nothing (the failed field set) when it may not be stored. No
    // transaction is open while they ask.
    struct HeaderWrite {
        QList<std::function<void()>> normWrites;
    };
    std::optional<HeaderWrite> prepareHeader();
    // Writes the prepared header inside the caller's transaction; throws
    // dao::Error. The document's id is the new row's once it is inserted.
    void writeHeaderRows(const HeaderWrite &write);
    // After the transaction that wrote the header has committed.
    void headerStored();

private:
    void loadFieldValues(const QVariantMap &row, bool existing, bool stockedExpense);
    QString planDayText(const QString &coded) const;
    bool numberTest(int i);
    bool requiredTests();
    void writeHeader();
    void showSaveError(const QString &error);

    DocumentController &m_owner;
    DocumentState &m_doc;
    dao::Database &m_db;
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
};

}  // namespace warehouse
