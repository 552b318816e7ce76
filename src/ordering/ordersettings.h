#pragma once
// The parameters of automatic ordering as the dialog frmAvtPrich edits them:
// whether automatic ordering is used, the number of days one order covers
// and, per menu type, whether it takes part, its storage and the number of
// consumers of each of its consumer types.
//
// Opening the dialog first tidies the saved settings (AvtZak, AvtZak_Point)
// and copies them into the working table AVTZAK1; every change goes into
// that copy at once and OK rebuilds the settings from it. Free of widgets.

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace ordering {

struct MenuTypeTab {
    int menuTypeId = 0;
    QString name;
};

struct ConsumerRow {
    int consumerTypeId = 0;
    QString name;                     // the short name, line breaks as blanks
    int count = 0;
    std::optional<int> workingRowId;  // none for a row made on this visit until its count is entered
};

class OrderSettings {
public:
    explicit OrderSettings(dao::Database &db);

    // Empties the working copy, tidies the saved settings and loads them.
    // False (after telling the user) when no menu type has a consumer type
    // on allowance: the dialog is not shown then.
    bool open();

    const QList<MenuTypeTab> &tabs() const { return m_tabs; }
    int currentTab() const { return m_current; }
    int currentMenuTypeId() const { return m_menuTypeId; }
    // Shows another tab. Leaving a tab taken into account while a row has no
    // entered count asks whether to leave the menu type out; No stays on the
    // tab (false).
    bool selectTab(int index);

    const QList<ConsumerRow> &rows() const { return m_rows; }

    bool used() const { return m_used; }
    void setUsed(bool on);
    int days() const { return m_days; }
    void setDays(int days);  // 1 to 5
    bool takenIntoAccount() const { return m_taken; }
    void setTakenIntoAccount(bool on);
    int storageId() const { return m_storage; }
    // The storage of the current menu type (0 all); marks nothing.
    void setStorageId(int storageId);
    // The storages to choose from: "Все склады" (0) first.
    QList<std::pair<QString, int>> storages() const;

    // Whether a count may be edited now (the menu type takes part).
    bool canEditCount() const { return m_taken; }
    // The confirmed count of a row of the current tab.
    void setCount(int row, int count);

    bool changed() const { return m_changed; }

    // OK: rebuilds the settings from the working copy in one transaction.
    void save();
    // Cancel: after a change asks whether to save (true when saved, so the
    // caller goes on as after OK); empties the working copy otherwise.
    bool cancel();

private:
    void mark();
    void showTab();
    void writeStatus();

    dao::Database &m_db;
    QList<MenuTypeTab> m_tabs;
    QList<ConsumerRow> m_rows;
    int m_current = -1;
    int m_menuTypeId = 0;
    bool m_used = false;
    bool m_taken = false;
    int m_storage = 0;
    int m_days = 3;
    bool m_changed = false;
    bool m_loading = false;
};

// The count typed in the consumer count dialog: its whole part, 1 to 32767
// ("12,7" and "12.7" give 12); nothing for an empty or non-numeric entry or
// a whole part out of range.
std::optional<int> parseConsumerCount(const QString &text);

}  // namespace ordering
