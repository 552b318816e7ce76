#pragma once
// State and behaviour of one list window, free of widgets so that tests can
// drive it: the kind's layout and toolbar settings, the filter entries and
// the remembered choice, the period, the master and detail models with their
// selections, loading (ref), activation, sorting, the status text and the
// dispatch of toolbar buttons, keys and double clicks to the commands of the
// registry (lists/listcommands.h).
//
// The window (frmSprav) shows the models, forwards the user's actions here
// and follows the signals (status text, focus, selection mode).

#include "lists/listcommands.h"
#include "lists/listfilter.h"
#include "lists/listkind.h"
#include "lists/listlayout.h"
#include "lists/listtoolbar.h"

#include "core/catalogue.h"
#include "core/lookuplists.h"

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QTime>

#include <exception>
#include <memory>
#include <optional>

class QItemSelectionModel;

namespace core { class ListViewModel; }
namespace dao { class Database; }

namespace lists {

enum class FocusTarget { MasterList, DetailList, FilterCombo, PeriodStart };

class ListController : public QObject {
    Q_OBJECT
public:
    // Takes the kind and the database; nothing is read until open().
    ListController(int kind, dao::Database *db, QObject *parent = nullptr);
    ~ListController() override;

    int kind() const { return m_kind; }
    // The rules of the kind (lists/listkind.h).
    const ListKindPolicy &policy() const { return m_policy; }
    dao::Database *database() const { return m_db; }
    QString caption() const;
    const ListLayout &layout() const { return m_layout; }
    const KindToolbar &toolbar() const { return m_toolbar; }

    core::ListViewModel *masterModel() const { return m_master; }
    core::ListViewModel *detailModel() const { return m_detail; }
    QItemSelectionModel *masterSelection() const { return m_masterSelection; }
    QItemSelectionModel *detailSelection() const { return m_detailSelection; }

    // Runs a command of the registry on this list; one that nobody
    // registered shows kCommandUnavailable. found (when given) tells whether
    // one ran.
    QVariant run(core::CommandId id, const QVariantList &arguments = {}, bool *found = nullptr);

    // Opening: the layout, the toolbar settings, the period (a week back to
    // today) and the first activation (filter entries and remembered choice).
    void open(const QDate &today = QDate::currentDate(), const QTime &now = QTime::currentTime());

    // Activation and deactivation of the window.
    void activate(const QTime &now = QTime::currentTime());
    void deactivate();

    // Reloads the master list and the detail list of its selected row. A
    // reload of the list on screen (the same filter entry and period: "Обновить",
    // an activation, a command's reload) stands on the rows it stood on, found
    // by their ids (the hidden last column), so a row that sorted elsewhere is
    // followed there; only when the current row is gone it stands on the row
    // now at that place (the last one when the list got shorter). A list read
    // for another entry or period stands on its first row.
    void ref();

    // The database's count of committed writes (dao::Database::writeCount)
    // the list was last loaded at: whatever saves data counts it up, through
    // the database itself. True when it was counted up since the list was
    // loaded.
    bool dataChangedSinceLoad() const;
    // Reloads the list when the data changed since it was loaded, standing
    // again on the rows it stood on (as ref does). The list runs it
    // after each of its own commands; the window runs it when it comes back
    // to the front while it is the active list (a modal dialog of the main
    // menu closed over it), except in the middle of a command of its own.
    void reloadIfDataChanged();
    bool runningCommand() const { return m_commandDepth > 0; }

    // Stands on a row: the filter switches to the entry of groupId (the
    // first entry when there is none and nothing is chosen), the rows with
    // rowId are selected and the detail list shows the first of them.
    void positionAt(int rowId, int groupId);

    // Filter combo box.
    const FilterSpec &filter() const { return m_filter; }
    bool filterComboVisible() const { return m_filterVisible; }
    const QList<core::ComboItem> &filterEntries() const { return m_entries; }
    int filterIndex() const { return m_filterIndex; }
    // Makes an entry current; runs the choice (store, reload) when it changes.
    void setFilterIndex(int index);
    // The item data of the current entry; none without one.
    std::optional<int> filterChoice() const;
    // The first entry whose text equals `text` exactly becomes current.
    bool chooseFilterText(const QString &text);
    // The text typed into the filter combo box (read by the bulk copy of kind 57).
    void setFilterEditText(const QString &text) { m_filterEditText = text; }

    // Period pickers.
    PeriodMode periodMode() const { return m_policy.period; }
    bool periodStartVisible() const { return m_startVisible; }
    bool periodEndVisible() const { return m_endVisible; }
    QDate periodStart() const { return m_start; }
    QDate periodEnd() const { return m_end; }
    void setPeriodStart(const QDate &date);  // reloads
    void setPeriodEnd(const QDate &date);    // reloads

    // Selection and status.
    bool masterMultiSelect() const { return m_masterMulti; }
    int currentMasterRow() const;  // -1 when none
    int currentDetailRow() const;
    QList<int> selectedMasterRows() const;
    void selectMasterRow(int row);  // the one selected row, made current
    void selectDetailRow(int row);
    qlonglong masterRowId(int row) const;  // the number in the row's last column
    qlonglong detailRowId(int row) const;
    // "Строка: 3. Всего строк: 25. " (+ "Выделено строк: 2." with multiple selection);
    // without a selected row "Всего строк: 25. " (+ "Выделено строк: 0.");
    // empty when the list has no rows.
    QString listStatusText(ListSide side) const;
    void showListStatus(ListSide side);
    // The master list's status after it is filled: the row count of what it
    // shows, also when it shows none.
    void showFilledStatus();
    void showStatus(const QString &text);
    QString lastStatus() const { return m_lastStatus; }

    // Events of the lists.
    void masterClicked();               // status
    void masterItemClicked(int row);    // detail list of the row
    void detailClicked();
    void columnClicked(int column);     // 1-based list column (2 = first shown column)
    void detailColumnClicked(int column);
    void masterDoubleClicked();
    // The double click in the detail list: in the dishes the card of the
    // master dish, in the norms the master row, elsewhere the detail row.
    void detailDoubleClicked();
    int SetIds() const;                 // the id of the selected master row (-1 when empty, 0 none selected)

    // Commands. False for a key the dispatch does not know.
    bool toolbarButton(const QString &key);
    bool printMenuItem(const QString &key);
    // A key pressed in a list (Qt key code); keys with Shift, Ctrl or Alt do nothing.
    void listKeyPressed(int key, Qt::KeyboardModifiers modifiers, ListSide from);
    void listKeyReleased(int key, ListSide from);
    bool showsContextMenu() const { return m_policy.contextMenu; }

    // The list that has the focus in the window (keyDel in kind 11).
    void setActiveSide(ListSide side) { m_activeSide = side; }
    ListSide activeSide() const { return m_activeSide; }
    // Whether the main list has the keyboard focus (the row moves act only
    // then); the window tells, a controller without one counts it focused.
    void setMasterHasFocus(bool on) { m_masterHasFocus = on; }
    bool masterHasFocus() const { return m_masterHasFocus; }
    // The list the last toolbar command acted on.
    ListSide commandSide() const { return m_commandSide; }

    // Values this window's commands keep from one run to the next. Each
    // window has its own: two windows never act on what the other chose.
    struct CommandMemory {
        // What keyFind opens for the detail line last chosen in a dishes or
        // recipes window (lists/relatedrows.h: IngredientOpen; 1 nothing).
        int ingredientOpenMode = 1;
        // The storage the last stock import of this window went into.
        int importStorage = 0;
        // The dish category and consumer type the outputs editor was last
        // opened with from this window.
        int outputsCategoryId = 0;
        int outputsConsumerTypeId = 0;
    };
    CommandMemory &memory() { return m_memory; }
    const CommandMemory &memory() const { return m_memory; }

    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }
    int detailSortColumn() const { return m_detailSortColumn; }  // 1-based; below 2: none chosen
    bool detailSortDescending() const { return m_detailSortDescending; }
    int reloadCount() const { return m_reloads; }

signals:
    void statusMessage(const QString &text);
    void focusRequested(lists::FocusTarget target);
    void masterMultiSelectChanged(bool on);
    void filterEntriesChanged();
    void filterIndexChanged(int index);
    void periodChanged();
    void pickersChanged();
    void actionsMenuWanted(bool visible);
    void listReloaded();
    void scrollToMaster(int row);
    void scrollToDetail(int row);

private:
    void runChoice(bool reload = true);
    void putBackFilterIndex(int index);
    void fillFilterEntries();
    void sortMaster();
    void setMasterMulti(bool on);
    void selectRowsWithId(qlonglong id);
    void fillDetailFor(int row);
    int rowCountOf(ListSide side) const;
    void dispatchPrint(const QString &key);
    void importCommand();
    // Runs the kind's command of a toolbar button (ListKindPolicy::
    // buttonCommands); false when the kind has none.
    bool runButtonCommand(const QString &key, const QVariantList &arguments = {});
    void copyAllRows();
    void reselectParentRow(qlonglong parent);
    // The rows the master and detail lists stand on, by their ids, and the
    // list they stand in (its filter entry and period).
    struct RowMark {
        bool valid = false;
        std::optional<int> filter;
        QDate start;
        QDate end;
        int row = -1;
        qlonglong id = 0;
        QList<qlonglong> selected;  // the other selected master rows
        qlonglong detailId = 0;
    };
    RowMark markRows() const;
    // The master row to stand on after the list was filled again: the
    // marked row by its id, else the row at its place; 0 for a list of
    // another entry or period.
    int rowAfterReload(const RowMark &mark) const;
    bool sameList(const RowMark &mark) const;
    // Selects the marked master rows other than `row` again, by their ids.
    void reselectOthers(const RowMark &mark, int row);
    // The span of one command of the list: at its end the list is reloaded
    // when the command changed data it shows (reloadAfterCommand). While the
    // command's own failure is on its way out it is not: that failure is the
    // one the user is told, and the list reloads at its next command or
    // activation, its copy being older than the data.
    class CommandSpan {
    public:
        explicit CommandSpan(ListController &list) : m_list(list), m_failures(std::uncaught_exceptions())
        {
            ++m_list.m_commandDepth;
        }
        ~CommandSpan()
        {
            if (--m_list.m_commandDepth == 0 && std::uncaught_exceptions() == m_failures)
                m_list.reloadAfterCommand();
        }
        CommandSpan(const CommandSpan &) = delete;
        CommandSpan &operator=(const CommandSpan &) = delete;

    private:
        ListController &m_list;
        int m_failures;  // the exceptions on their way out when the command began
    };
    // reloadIfDataChanged at the end of a command: it throws nothing, a
    // failure is said (core::runReporting).
    void reloadAfterCommand() noexcept;

    int m_kind;
    const ListKindPolicy &m_policy;
    bool m_reloading = false;  // the reload fills the detail list itself
    dao::Database *m_db;
    ListLayout m_layout;
    KindToolbar m_toolbar;
    FilterSpec m_filter;

    core::ListViewModel *m_master = nullptr;
    core::ListViewModel *m_detail = nullptr;
    QItemSelectionModel *m_masterSelection = nullptr;
    QItemSelectionModel *m_detailSelection = nullptr;

    QList<core::ComboItem> m_entries;
    int m_filterIndex = -1;
    QString m_filterEditText;
    bool m_filterVisible = false;
    bool m_startVisible = false;
    bool m_endVisible = false;
    QDate m_today;        // the day the window opened
    QDate m_start;
    QDate m_end;
    QDate m_loadedStart;  // the period the list was last loaded for
    QDate m_loadedEnd;
    std::optional<int> m_loadedFilter;  // the filter entry's item data it was loaded with
    bool m_listLoaded = false;
    bool m_loadFailed = false;  // the last reload could not read its list
    bool m_trimFailureTold = false;  // the norms' group names could not be trimmed (told once)

    bool m_opened = false;
    bool m_firstActivation = true;
    bool m_suppressActivateReload = true;
    bool m_loadedByOpening = false;
    int m_lastActivationSecond = -1;
    int m_seasonalCopyProductId = 0;
    int m_sortColumn = 1;
    bool m_sortDescending = false;
    int m_detailSortColumn = 0;
    bool m_detailSortDescending = false;
    bool m_masterMulti = true;
    ListSide m_activeSide = ListSide::Master;
    bool m_masterHasFocus = true;
    ListSide m_commandSide = ListSide::Master;
    QString m_lastStatus;
    int m_reloads = 0;
    quint64 m_writeCount = 0;  // the database's write count the list was last loaded at
    int m_commandDepth = 0;  // commands of the list under way
    CommandMemory m_memory;
};

}  // namespace lists
