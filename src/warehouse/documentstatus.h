#pragma once
// The status machine of a store document in its window: execute or draft
// (approve for an order) with the linked menu-requirements and day menu, the
// work that follows the closing, the closing questions, and a receipt's move
// to another date. DocumentController owns it.

#include "warehouse/documentstate.h"

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace warehouse {

class DocumentController;
class DocumentHeader;

class DocumentStatus {
public:
    explicit DocumentStatus(DocumentController &owner);
    DocumentStatus(const DocumentStatus &) = delete;
    DocumentStatus &operator=(const DocumentStatus &) = delete;

    // The OK command. True when the window closes; the work that follows
    // the closing (re-posting, the menu-requirement) runs in runAfterClose().
    bool confirm();
    void runAfterClose();
    // The window is being closed: asks "Сохранить изменения?" when modified.
    // True when it may close.
    bool queryClose();
    // "Отмена": removes a norm copy not yet confirmed; then queryClose().
    bool cancel();

private:
    [[nodiscard]] bool storeStatus(bool execute);
    // The status rows of storeStatus inside the caller's transaction; throws dao::Error.
    void writeStatus(bool execute);
    // A changed store document: every question first, then one transaction
    // stores its header with its status (a receipt moved to another date
    // with the dates of its lots).
    bool confirmWithHeader(bool movedReceipt);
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
    void removeNormCopy();

    // The document's header, the owner's part.
    DocumentHeader &header();

    DocumentController &m_owner;
    DocumentState &m_doc;
    dao::Database &m_db;
    std::function<void()> m_afterClose;
};

}  // namespace warehouse
