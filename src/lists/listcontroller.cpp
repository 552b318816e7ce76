/*
 * Runs one list window without drawing it: holds its filter, period, rows, sort order and
 * selection, and announces changes by signals. open() reads the column layout and calls
 * activate(), which refills the filter and puts the remembered choice back; a new choice or date
 * leads to ref(), which reads the rows, restores the selection and refills the detail list.
 * Differences between kinds come from m_policy, and most user actions leave through run() as
 * registry commands. The m_loaded members record what the rows were read for, and the reload
 * decisions compare against them. open() must come first, as ref() does nothing before it.
 */
#include "lists/listcontroller.h"

#include "core/actionlog.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "lists/listquery.h"
#include "lists/relatedrows.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QItemSelectionModel>

namespace lists {

namespace kind = core::kind;
using core::CommandId;

namespace {

QStringList captionsOf(const QList<ColumnSpec> &cols)
{
    QStringList out;
    for (const ColumnSpec &c : cols)
        out.append(c.caption);
    return out;
}

QList<int> alignmentsOf(const QList<ColumnSpec> &cols)
{
    QList<int> out;
    for (const ColumnSpec &c : cols)
        out.append(c.align);
    return out;
}

// A column outside the list, or a sort number outside 0 to 3, sorts as text; the range test comes
// first so that the cast can't yield a value outside the tested range.
core::SortKind sortKindOf(const QList<ColumnSpec> &cols, int index)
{
    const int k = (index >= 0 && index < cols.size()) ? cols.at(index).sortKind : 0;
    return (k >= 0 && k <= 3) ? static_cast<core::SortKind>(k) : core::SortKind::Text;
}

// Milliseconds drop out: 01:02:03.900 gives 3600 + 120 + 3 = 3723, the same as 01:02:03.100.
int secondOfDay(const QTime &t)
{
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

// A list side as a command argument.
QVariant sideValue(ListSide side)
{
    return static_cast<int>(side);
}

}  // namespace

// The models and selection models are children of the controller and are deleted with it. The
// database may be null; the list then opens without rows.
ListController::ListController(int kind, dao::Database *db, QObject *parent)
    : QObject(parent), m_kind(kind), m_policy(listKindPolicy(kind)), m_db(db)
{
    m_master = new core::ListViewModel(this);
    m_detail = new core::ListViewModel(this);
    m_masterSelection = new QItemSelectionModel(m_master, this);
    m_detailSelection = new QItemSelectionModel(m_detail, this);
    // Whatever makes another master row current (a click, an arrow key, a
    // positioning), the detail list follows it; a failed read is said.
    connect(m_masterSelection, &QItemSelectionModel::currentRowChanged, this, core::reporting([this](const QModelIndex &current) {
        // While ref() swaps the rows, the current row passes through states that aren't final, so
        // m_reloading holds this off and ref() fills the detail list once at its end. An invalid
        // index means that no row is current any more.
        if (!m_reloading && current.isValid())
            masterItemClicked(current.row());
    }));
}

ListController::~ListController() = default;

QString ListController::caption() const
{
    return core::WindowCaptions(m_kind);
}

// The controller passes itself as the target, which listOf() casts back. Through `found` a caller
// can tell a command nobody handled from a handler that answered an empty QVariant.
QVariant ListController::run(core::CommandId id, const QVariantList &arguments, bool *found)
{
    bool ran = false;
    const QVariant result = core::runCommand(id, core::CommandCall{this, m_kind, arguments}, &ran);
    if (!ran)
        showStatus(kCommandUnavailable);
    if (found)
        *found = ran;
    return result;
}

void ListController::open(const QDate &today, const QTime &now)
{
    // With m_suppressActivateReload set, the activate() at the end of open() skips its closing
    // reload. Rows can still be loaded there, by the filter choice being put back.
    m_firstActivation = true;
    m_suppressActivateReload = true;
    m_listLoaded = false;
    m_sortColumn = 1;
    m_today = today;
    // The stock list shows the balances of the day it opens on: its restored
    // storage loads it for that day, once.
    m_start = periodMode() == PeriodMode::StockDate ? today : today.addDays(-7);
    // Kinds other than the stock list start a week back: opened on the 20th, the period runs from
    // the 13th to the 20th.
    m_end = today;

    LayoutInputs inputs;
    if (m_db) {
        try {
            inputs = readLayoutInputs(*m_db);
        } catch (const dao::Error &e) {
            inputs = LayoutInputs{};
            prompts::warning(core::readFailureText(e.message()));  // the list shows without its currency and vitamins
        }
    }
    m_layout = buildListLayout(m_kind, inputs);
    if (!m_layout.known && m_db) {
        // A kind without columns of its own still shows its rows.
        try {
            m_layout = fieldsLayout(m_kind, *m_db);
        } catch (const dao::Error &e) {
            // No columns to show the rows in: the list says it is not loaded.
            showStatus(QStringLiteral("Список не загружен."));
            prompts::critical(QStringLiteral("Не удалось загрузить список \"") + caption() + QStringLiteral("\". ") +
                              e.message());
        }
    }
    m_toolbar = m_policy.toolbar;
    m_filter = m_policy.filter;
    // Replaces the starting value 1, which stands for no sorting; see sortMaster() for how sort
    // columns are counted.
    m_sortColumn = m_layout.masterSortColumn;
    m_detailSortColumn = m_layout.detailSortColumn;
    setMasterMulti(!m_layout.singleSelect);

    m_master->setColumns(captionsOf(m_layout.master), alignmentsOf(m_layout.master));
    m_master->clear();
    m_detail->setColumns(captionsOf(m_layout.detail), alignmentsOf(m_layout.detail));
    m_detail->clear();
    // Must be set before activate(): the filter choice put back there loads the list through
    // ref(), which returns at once while m_opened is false.
    m_opened = true;

    activate(now);
}

// ---------------------------------------------------------------- activation

void ListController::activate(const QTime &now)
{
    emit actionsMenuWanted(true);
    showStatus(QString());
    // Compared at the end with the new count, to learn whether putting the filter choice back has
    // loaded the list during this activation.
    const int reloadsBefore = m_reloads;

    // A repeated activation within the same second, such as the window being shown right after
    // open(), keeps the filter as it is instead of reading its entries again.
    if (secondOfDay(now) != m_lastActivationSecond) {
        if (m_filter.hasCombo)
            fillFilterEntries();
        // Must follow fillFilterEntries(), which resets the index to -1, and needs the new number
        // of entries to check the remembered index against.
        if (restoresFilterChoice(m_kind))
            putBackFilterIndex(lists::restoreFilterIndex(storedFilterChoice(m_kind), m_entries.size()));
        m_filterVisible = m_filter.hasCombo;
        if (m_firstActivation) {
            m_firstActivation = false;
            const PeriodMode mode = periodMode();
            if (mode == PeriodMode::Period) {
                m_filterVisible = false;
                m_startVisible = m_endVisible = true;
            } else if (mode == PeriodMode::StockDate) {
                m_startVisible = true;
                m_endVisible = false;
                emit focusRequested(FocusTarget::PeriodStart);
                if (m_start != m_today) {
                    m_start = m_today;
                    emit periodChanged();
                }
            }
            emit pickersChanged();
        }
    }

    masterClicked();

    bool daysCreated = false;
    // Plan days belong to a menu type, so without a filter choice nothing is run. A command nobody
    // handles yields no true value here and counts as no days made only when its result is empty.
    if (m_policy.makesPlanDaysOnActivation) {
        if (const std::optional<int> menuType = filterChoice())
            daysCreated = run(CommandId::CreatePlanDays, {*menuType}).toBool();
    }
    if (m_policy.focusesPeriodOnActivation)
        emit focusRequested(FocusTarget::PeriodStart);

    if (!m_suppressActivateReload) {
        // The list that the opening has just loaded is not loaded again by the
        // activation that shows the window, unless data changed since.
        // The reload stands on the rows the list stood on, by their ids.
        if (!m_loadedByOpening || daysCreated || dataChangedSinceLoad())
            ref();
        // The opening's load saves one reload. With the flag down, the next activation that isn't
        // suppressed loads the list again even if no data changed.
        m_loadedByOpening = false;
    } else {
        // A list loaded for other dates than the pickers now show, or before
        // plan days were made, is loaded again when the window is shown.
        m_loadedByOpening =
            m_reloads > reloadsBefore && m_loadedStart == m_start && m_loadedEnd == m_end && !daysCreated;
    }
    m_suppressActivateReload = false;

    m_lastActivationSecond = secondOfDay(now);
}

void ListController::positionAt(int rowId, int groupId)
{
    const std::optional<int> choice = filterChoice();
    // The group comes before the row: setFilterIndex() loads the rows of that group, and only then
    // can the row be found by its id. A group that isn't among the entries leaves the filter as it
    // was.
    if (!choice || *choice != groupId) {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).itemData == groupId) {
                setFilterIndex(i);
                break;
            }
    }
    // With no entry chosen, the first one is taken so that the list has a group to show rows of.
    if (!m_entries.isEmpty() && m_filterIndex < 0)
        setFilterIndex(0);
    emit focusRequested(FocusTarget::MasterList);
    // The detail list follows the row that becomes current; the status
    // names the row stood on.
    selectRowsWithId(rowId);
    showListStatus(ListSide::Master);
}

void ListController::deactivate()
{
    emit actionsMenuWanted(false);
    // Stored under the kind, not the window, so that a later activation of this kind can put the
    // choice back.
    storeFilterChoice(m_kind, m_filterIndex);
}

// The index drops to -1 without running a choice, so refilling alone neither stores nor loads
// anything. Both signals also go out after a failed read, so that the window doesn't keep showing
// entries that are gone.
void ListController::fillFilterEntries()
{
    m_entries.clear();
    m_filterIndex = -1;
    if (m_db) {
        try {
            m_entries = core::lookupListItems(m_db, m_filter.listCode);
        } catch (const dao::Error &e) {
            m_entries.clear();
            prompts::warning(core::readFailureText(e.message()));  // an unread filter is said, never an empty one
        }
    }
    emit filterEntriesChanged();
    emit filterIndexChanged(m_filterIndex);
}

// An index outside the entries counts as -1, no choice. With three entries, 3 becomes -1, which is
// announced but neither stored nor loaded; the index already set does nothing at all.
void ListController::setFilterIndex(int index)
{
    if (index < -1 || index >= m_entries.size())
        index = -1;
    if (index == m_filterIndex)
        return;
    m_filterIndex = index;
    emit filterIndexChanged(index);
    if (index >= 0)
        runChoice();
}

// Gives the key of the chosen entry, not its position. No choice is nullopt rather than 0, so a
// key of 0 stays distinguishable.
std::optional<int> ListController::filterChoice() const
{
    if (m_filterIndex < 0 || m_filterIndex >= m_entries.size())
        return std::nullopt;
    return m_entries.at(m_filterIndex).itemData;
}

bool ListController::chooseFilterText(const QString &text)
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).text == text) {
            setFilterIndex(i);
            return true;
        }
    return false;
}

// The refilled filter box gets its remembered entry back. When that entry
// is the one the list on screen was loaded with (for the same period), the
// list would come out the same: the choice is run without loading it again.
// A later activation still reloads it for a real change.
void ListController::putBackFilterIndex(int index)
{
    // The range is checked here as well as in setFilterIndex(), because the test below reads
    // m_entries.at(index) directly.
    if (index < -1 || index >= m_entries.size())
        index = -1;
    // The short way is taken when rows were loaded for this very key and period. A list loaded
    // without a choice has an empty m_loadedFilter, which equals no key, and so takes the full
    // way.
    if (index < 0 || index == m_filterIndex || !m_listLoaded || m_loadedFilter != m_entries.at(index).itemData
        || m_loadedStart != m_start || m_loadedEnd != m_end) {
        setFilterIndex(index);
        return;
    }
    m_filterIndex = index;
    emit filterIndexChanged(index);
    runChoice(false);
}

void ListController::runChoice(bool reload)
{
    storeFilterChoice(m_kind, m_filterIndex);
    if (reload)
        ref();
}

// The same date again or an invalid one is ignored, so a picker that echoes the value back starts
// no second load. Changing both ends through both setters loads the list twice.
void ListController::setPeriodStart(const QDate &date)
{
    if (!date.isValid() || date == m_start)
        return;
    m_start = date;
    emit periodChanged();
    ref();
}

void ListController::setPeriodEnd(const QDate &date)
{
    if (!date.isValid() || date == m_end)
        return;
    m_end = date;
    emit periodChanged();
    ref();
}

// ---------------------------------------------------------------- loading

void ListController::ref()
{
    if (!m_opened)
        return;
    ++m_reloads;
    // Has to be taken before the m_loaded members are overwritten below: the mark carries the old
    // filter and period, and sameList() later compares them with the new ones.
    const RowMark mark = markRows();
    if (m_policy.normGroups) {
        if (m_db) {
            try {
                trimNormGroupNames(*m_db);
            } catch (const dao::Error &e) {
                // The list still shows; the user learns once per window that
                // the database took no write (the names keep their blanks).
                if (!m_trimFailureTold) {
                    m_trimFailureTold = true;
                    const QString text =
                        QStringLiteral("Не удалось убрать лишние пробелы в названиях групп продуктов норм: ") + e.message();
                    core::LogAction(text);
                    prompts::warning(text);
                }
            }
        }
        setMasterMulti(true);
    }

    m_loadedStart = m_start;
    m_loadedEnd = m_end;
    m_loadedFilter = filterChoice();
    // Says that a load was tried on a database, even if the query then fails; m_loadFailed holds
    // the failure.
    m_listLoaded = m_db != nullptr;
    // Taken after the trimming of the group names, so that its writes don't make the list look
    // outdated, and before the rows are read, so that a write during the reading still counts as a
    // change.
    m_writeCount = m_db ? m_db->writeCount() : 0;
    MainListRows rows;
    if (m_db) {
        MainListRequest req;
        req.kind = m_kind;
        req.filterId = filterChoice();
        req.periodStart = m_start;
        req.periodEnd = m_end;
        rows = readMainList(*m_db, m_layout, req);
    }
    // Up to the matching reset below, clearing, refilling and selecting move the current row
    // without filling the detail list for each step.
    m_reloading = true;
    m_masterSelection->clear();
    // If the read brought no cells the model is emptied, so that rows of the former filter or
    // period don't stay on screen.
    if (rows.cells)
        m_master->setRows(std::move(rows.cells), std::move(rows.ids));
    else
        m_master->clear();
    // These are row positions in the order just set, so the rows are marked before any sort could
    // move them; lists with norm groups aren't sorted here at all.
    for (int r : rows.groupRows) {
        m_master->setRowBold(r, true);
        m_master->setRowColor(r, QColor(0x00, 0x54, 0xE3));  // the caption colour of active windows
    }
    if (!m_policy.normGroups)
        sortMaster();
    // Looked up after the sort, when positions are final. selectMasterRow() clears the selection,
    // so the other marked rows can be added only after it.
    const int row = rowAfterReload(mark);
    if (row >= 0) {
        selectMasterRow(row);
        reselectOthers(mark, row);
        emit scrollToMaster(row);
    }
    m_reloading = false;
    m_loadFailed = rows.queryFailed;
    if (rows.queryFailed) {
        // An empty list would say "no rows", which is not so.
        const QString text = QStringLiteral("Не удалось загрузить список \"") + caption() + QStringLiteral("\". ")
                             + rows.failure;
        showStatus(QStringLiteral("Список не загружен."));
        prompts::critical(text);
    } else {
        showFilledStatus();
    }
    if (m_policy.detailLines) {
        if (row >= 0) {
            fillDetailFor(row);
            // The detail line is selected again only if the list stands on the same master row of
            // the same list. After a deleted row the neighbour is current, and an id from the old
            // lines would mean nothing among its lines.
            if (mark.detailId != 0 && masterRowId(row) == mark.id && sameList(mark)) {
                const int detailRow = m_detail->rowOfId(mark.detailId);
                if (detailRow >= 0)
                    selectDetailRow(detailRow);
            }
        } else {
            m_detail->clear();
        }
    }
    emit listReloaded();
}

// Remembers the rows by id, as positions change with a reload or a sort. Filter and period come
// from the m_loaded members, not from the pickers, which may already show the new values when
// ref() runs. Without a loaded list or a selected row the mark stays invalid, and a reload then
// stands on the first row.
ListController::RowMark ListController::markRows() const
{
    RowMark mark;
    const int current = currentMasterRow();
    if (!m_listLoaded || current < 0)
        return mark;
    mark.valid = true;
    mark.filter = m_loadedFilter;
    mark.start = m_loadedStart;
    mark.end = m_loadedEnd;
    mark.row = current;
    mark.id = masterRowId(current);
    for (int r : selectedMasterRows())
        if (r != current)
            mark.selected << masterRowId(r);
    const int detailRow = currentDetailRow();
    // The value 0 stands for no detail line, and ref() then looks for none.
    mark.detailId = detailRow >= 0 ? detailRowId(detailRow) : 0;
    return mark;
}

bool ListController::sameList(const RowMark &mark) const
{
    return mark.valid && mark.filter == m_loadedFilter && mark.start == m_loadedStart && mark.end == m_loadedEnd;
}

// Prefers the row with the same id, then the same position. If the last of 8 rows (position 7) was
// deleted, 7 rows remain and min(7, 6) gives 6, the new last row. Another filter or period gives
// 0, an empty list -1. An id of 0 isn't looked up, as rows without a readable id share it.
int ListController::rowAfterReload(const RowMark &mark) const
{
    const int count = m_master->rowCount();
    if (count == 0)
        return -1;
    if (!sameList(mark))
        return 0;
    if (mark.id != 0) {
        const int again = m_master->rowOfId(mark.id);
        if (again >= 0)
            return again;
    }
    return std::min(mark.row, count - 1);
}

// Adds to the selection without clearing it or moving the current row, which is already set. Ids
// that have gone from the list are skipped, and with single selection nothing is added.
void ListController::reselectOthers(const RowMark &mark, int row)
{
    if (!sameList(mark) || !m_masterMulti)
        return;
    for (const qlonglong id : mark.selected) {
        const int r = m_master->rowOfId(id);
        if (r >= 0 && r != row)
            m_masterSelection->select(m_master->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Compares the database's write count with the one noted by the last ref(). Before a first load,
// or without a database, nothing counts as changed.
bool ListController::dataChangedSinceLoad() const
{
    return m_listLoaded && m_db && m_writeCount != m_db->writeCount();
}

void ListController::reloadIfDataChanged()
{
    if (!m_opened || !dataChangedSinceLoad())
        return;
    ref();
}

// An exception that left a noexcept function would end the program, so the reload runs inside
// runReporting().
void ListController::reloadAfterCommand() noexcept
{
    core::runReporting({}, [this] { reloadIfDataChanged(); });
}

// The command gets the row's position in the master list, not its id, so it must run before the
// rows are moved again. A position outside the list just empties the detail list.
void ListController::fillDetailFor(int row)
{
    if (row < 0 || row >= m_master->rowCount()) {
        m_detail->clear();
        return;
    }
    run(CommandId::FillDetailList, {row});
}

void ListController::sortMaster()
{
    // Sort columns are counted from 2: sort column 2 is model column 0, and 5 is model column 3. A
    // value below 2 leaves the rows in the order they were read.
    if (m_sortColumn < 2)
        return;
    const int column = m_sortColumn - 2;
    if (column >= m_master->columnCount())
        return;
    m_master->sortRows(column, m_sortDescending, sortKindOf(m_layout.master, column));
}

void ListController::setMasterMulti(bool on)
{
    if (m_masterMulti == on)
        return;
    m_masterMulti = on;
    emit masterMultiSelectChanged(on);
}

// ---------------------------------------------------------------- selection

int ListController::currentMasterRow() const
{
    // The current row can be unselected, for instance after Ctrl+click. The first selected row is
    // taken then, and -1 when none is selected, so callers must test for a negative row.
    const QModelIndex i = m_masterSelection->currentIndex();
    if (i.isValid() && m_masterSelection->isRowSelected(i.row()))
        return i.row();
    const QModelIndexList rows = m_masterSelection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int ListController::currentDetailRow() const
{
    const QModelIndex i = m_detailSelection->currentIndex();
    if (i.isValid() && m_detailSelection->isRowSelected(i.row()))
        return i.row();
    const QModelIndexList rows = m_detailSelection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QList<int> ListController::selectedMasterRows() const
{
    QList<int> out;
    for (const QModelIndex &i : m_masterSelection->selectedRows())
        out.append(i.row());
    // selectedRows() promises no order, so the rows are sorted into list order.
    std::sort(out.begin(), out.end());
    return out;
}

void ListController::selectMasterRow(int row)
{
    if (row < 0 || row >= m_master->rowCount())
        return;
    const QModelIndex i = m_master->index(row, 0);
    // Making another row current also fires the connection from the constructor, which fills the
    // detail list. If the row is current already, no change is signalled and the detail list stays
    // as it is.
    m_masterSelection->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit scrollToMaster(row);
}

void ListController::selectDetailRow(int row)
{
    if (row < 0 || row >= m_detail->rowCount())
        return;
    const QModelIndex i = m_detail->index(row, 0);
    m_detailSelection->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit scrollToDetail(row);
}

// Several rows may carry the same id. The first becomes the current one and is scrolled to, the
// others are added to the selection; clearing again at each match would leave just the last. If no
// row matches, nothing stays selected.
void ListController::selectRowsWithId(qlonglong id)
{
    bool first = true;
    for (int r = 0; r < m_master->rowCount(); ++r) {
        if (masterRowId(r) != id)
            continue;
        const QModelIndex i = m_master->index(r, 0);
        if (first) {
            m_masterSelection->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            emit scrollToMaster(r);
            first = false;
        } else {
            m_masterSelection->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    if (first)
        m_masterSelection->clearSelection();
}

// The id is kept as text in the last column: " 42 " gives 42. Blank or unreadable text, a row
// outside the list and a list without columns give 0, which the callers treat as no id.
qlonglong ListController::masterRowId(int row) const
{
    if (row < 0 || row >= m_master->rowCount() || m_master->columnCount() == 0)
        return 0;
    return m_master->text(row, m_master->columnCount() - 1).trimmed().toLongLong();
}

qlonglong ListController::detailRowId(int row) const
{
    if (row < 0 || row >= m_detail->rowCount() || m_detail->columnCount() == 0)
        return 0;
    return m_detail->text(row, m_detail->columnCount() - 1).trimmed().toLongLong();
}

int ListController::rowCountOf(ListSide side) const
{
    return side == ListSide::Master ? m_master->rowCount() : m_detail->rowCount();
}

// Rows are counted from 1 for the user: position 2 of 10 rows with one row selected gives "Строка:
// 3. Всего строк: 10. Выделено строк: 1." where several rows can be selected. An empty list gives
// an empty text.
QString ListController::listStatusText(ListSide side) const
{
    const int count = rowCountOf(side);
    if (count == 0)
        return QString();
    const int current = side == ListSide::Master ? currentMasterRow() : currentDetailRow();
    // With no row selected (the last one taken off with Ctrl+click) there is
    // no row to name, and none is counted as selected.
    QString text = current < 0 ? QStringLiteral("Всего строк: %1. ").arg(count)
                               : QStringLiteral("Строка: %1. Всего строк: %2. ").arg(current + 1).arg(count);
    const bool multi = side == ListSide::Master ? m_masterMulti : true;
    if (multi) {
        const QItemSelectionModel *sel = side == ListSide::Master ? m_masterSelection : m_detailSelection;
        text += QStringLiteral("Выделено строк: %1.").arg(sel->selectedRows().size());
    }
    return text;
}

// An empty list leaves the former message standing; showFilledStatus() covers that case after a
// load.
void ListController::showListStatus(ListSide side)
{
    const QString text = listStatusText(side);
    if (!text.isEmpty())
        showStatus(text);
}

void ListController::showFilledStatus()
{
    if (m_master->rowCount() == 0)
        showStatus(QStringLiteral("Всего строк: 0. "));
    else
        showListStatus(ListSide::Master);
}

void ListController::showStatus(const QString &text)
{
    // Kept so that toolbarButton() can tell whether a recalculation left a message of its own.
    m_lastStatus = text;
    emit statusMessage(text);
}

// ---------------------------------------------------------------- list events

void ListController::masterClicked()
{
    showListStatus(ListSide::Master);
}

void ListController::masterItemClicked(int row)
{
    if (m_policy.detailLines)
        fillDetailFor(row);
}

void ListController::detailClicked()
{
    showListStatus(ListSide::Detail);
    if (m_policy.linesNameIngredients)
        UpdateIngredientOpenMode(*this);
}

void ListController::columnClicked(int column)
{
    if (!m_policy.sortsByHeader || column < 2)
        return;
    // A second click on the same column turns the direction round, while a click on another column
    // keeps the current direction. Both values are kept and ref() sorts by them again.
    if (column == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    m_sortColumn = column;
    // The rows stood on stay chosen, wherever they sort to.
    const RowMark mark = markRows();
    sortMaster();
    if (!mark.valid)
        return;
    // The filter and period haven't changed, so the mark still fits and the row is found by its id
    // at its new place.
    const int row = rowAfterReload(mark);
    selectMasterRow(row);
    reselectOthers(mark, row);
}

void ListController::detailColumnClicked(int column)
{
    if (!m_policy.detailSortsByHeader)
        return;
    if (column < 2 || column - 2 >= m_detail->columnCount())
        return;
    // Comes after the range test, so that a click outside the columns changes neither the column
    // nor the direction. Columns count from 2 here too.
    if (column == m_detailSortColumn)
        m_detailSortDescending = !m_detailSortDescending;
    m_detailSortColumn = column;
    m_detail->sortRows(column - 2, m_detailSortDescending, sortKindOf(m_layout.detail, column - 2));
}

void ListController::masterDoubleClicked()
{
    const CommandSpan command(*this);
    switch (m_policy.masterDoubleClick) {
    // With no row selected, currentMasterRow() is -1 and masterRowId() turns it into 0, so the
    // editor is then run with the id 0.
    case MasterDoubleClick::OpenCardEditor:
        // The card editor of the dish; it waits until the editor closes, then
        // the list moves to the card's category and selects the card it ended on.
        run(CommandId::OpenRowEditor,
            {sideValue(ListSide::Master), static_cast<int>(masterRowId(currentMasterRow())), int(kind::CardEditor)});
        return;
    case MasterDoubleClick::OpenEditingBook: {
        prompts::Prompt p{m_policy.editingBookQuestion, {}, prompts::Icon::Warning, prompts::Buttons::YesNo,
                          prompts::Answer::No};
        if (prompts::service().ask(p) != prompts::Answer::Yes)
            return;
        // The book offers the same filter entries in the same order.
        storeFilterChoice(m_policy.editingBook, m_filterIndex);
        // Opened after the filter choice is stored, because a list reads its stored choice while
        // it activates.
        core::OpenTableWindow(m_policy.editingBook);
        return;
    }
    case MasterDoubleClick::Nothing:
        return;
    case MasterDoubleClick::EditRow:
        // A double click on an empty list has no row to edit and adds one instead.
        if (m_master->rowCount() > 0)
            run(CommandId::EditSelectedRow, {sideValue(ListSide::Master)});
        else
            run(CommandId::AddRow);
        return;
    }
}

void ListController::detailDoubleClicked()
{
    const CommandSpan command(*this);
    switch (m_policy.detailDoubleClick) {
    case DetailDoubleClick::AsMasterRow:
        // The card editor works on the master row, so without one a double click on a line does
        // nothing.
        if (currentMasterRow() < 0)
            return;
        masterDoubleClicked();  // the card editor; the list follows the card it ended on
        return;
    case DetailDoubleClick::EditMasterRow:
        if (m_master->rowCount() > 0)
            run(CommandId::EditSelectedRow, {sideValue(ListSide::Master)});
        else
            run(CommandId::AddRow);
        return;
    case DetailDoubleClick::EditLine:
        // A line belongs to a master row, so with an empty master list there is nothing a new line
        // could be added to.
        if (m_master->rowCount() == 0)
            return;
        if (m_detail->rowCount() > 0)
            run(CommandId::EditSelectedRow, {sideValue(ListSide::Detail)});
        else
            run(CommandId::AddRow);
        return;
    }
}

// Three outcomes for printing: -1 when the list is empty, 0 when it has rows but none is selected
// or its id is unreadable, otherwise the id of the row.
int ListController::SetIds() const
{
    if (m_master->rowCount() == 0)
        return -1;
    const int row = currentMasterRow();
    return row >= 0 ? static_cast<int>(masterRowId(row)) : 0;
}

// ---------------------------------------------------------------- commands

bool ListController::toolbarButton(const QString &key)
{
    const CommandSpan command(*this);
    const ToolbarButtonSpec *button = findToolbarButton(key);
    core::LogAction(QStringLiteral("Кнопка тулбара ") + (button ? button->caption : key) + QStringLiteral(" (") +
                    caption() + QStringLiteral(")"));
    m_commandSide = m_policy.commandsOnDetail ? ListSide::Detail : ListSide::Master;
    const ListSide side = m_commandSide;

    if (key == QLatin1String("keyPeresch")) {
        if (!m_policy.recalcEmptyListMessage.isEmpty() && m_master->rowCount() == 0)
            prompts::message(m_policy.recalcEmptyListMessage, prompts::Icon::None);
    } else if (key == QLatin1String("keyper")) {
        // The id is read before the command runs, since the command may reload the list and leave
        // the row at another position.
        const int row = currentMasterRow();
        const qlonglong parent = row >= 0 ? masterRowId(row) : 0;
        if (runButtonCommand(key) && m_policy.recalcStaysOnRow)
            reselectParentRow(parent);
    } else if (key == QLatin1String("keyFind")) {
        runButtonCommand(key);
    } else if (key == QLatin1String("keyAdd")) {
        run(CommandId::AddRow);
    } else if (key == QLatin1String("keyEdit")) {
        run(CommandId::EditSelectedRow, {sideValue(side)});
    } else if (key == QLatin1String("keyStoimBl")) {
        if (m_policy.recalcsCardCosts) {
            // ref() writes the row count into the status, so the message of the recalculation is
            // caught before it and shown again after it. If the status didn't change during the
            // run, the row count stays. Without a chosen category nothing is recalculated, but the
            // list is still reloaded.
            const QString before = m_lastStatus;
            if (const std::optional<int> category = filterChoice())
                run(CommandId::RecalcCardCosts, {*category});
            const QString outcome = m_lastStatus;
            ref();
            // The recalculation's own word stays in the status bar.
            if (outcome != before)
                showStatus(outcome);
        }
    } else if (key == QLatin1String("keyVich")) {
        runButtonCommand(key);
    } else if (key == QLatin1String("keyCopy")) {
        run(CommandId::CopySelectedRow, {sideValue(side)});
    } else if (key == QLatin1String("keyCopy1")) {
        copyAllRows();
    } else if (key == QLatin1String("keyAn")) {
        if (!m_db || !core::options(m_db).useNorms) {
            prompts::warning(QStringLiteral("Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как "
                                            "отключен параметр \"Использовать справочник \"Нормы питания\" в настройках программы."));
        } else {
            // The plan-menu of the filter; without one the analysis asks.
            const std::optional<int> menuType = filterChoice();
            showStatus(QStringLiteral("Идет анализ плана-меню..."));
            run(CommandId::AnalysePlanMenuNorms, menuType ? QVariantList{*menuType} : QVariantList{});
        }
    } else if (key == QLatin1String("keyAvtoJ1")) {
        run(CommandId::FillVitaminJournal);
        ref();
    } else if (key == QLatin1String("keyDel")) {
        // Kinds with deletesOnActiveList delete from the list noted in m_activeSide; the others
        // use the side their commands work on.
        run(CommandId::DeleteSelectedRows, {sideValue(m_policy.deletesOnActiveList ? m_activeSide : side)});
    } else if (key == QLatin1String("keyImp")) {
        importCommand();
    } else if (key == QLatin1String("keyExp") || key == QLatin1String("keyDelAll")) {
        runButtonCommand(key);
    } else if (key == QLatin1String("PrintV") || key == QLatin1String("PrintV1")) {
        dispatchPrint(key);
    } else if (key == QLatin1String("keyUp")) {
        run(CommandId::MoveRow, {0});
    } else if (key == QLatin1String("keyDown")) {
        run(CommandId::MoveRow, {1});
    } else if (key == QLatin1String("keyNormDoc")) {
        // A norm opened in the document window, where its group rules apply.
        if (const int row = currentMasterRow(); row >= 0) {
            // Held as an id because ref() reads the rows anew, after which the old position may
            // belong to another row.
            const qlonglong id = masterRowId(row);
            if (runButtonCommand(key, {id})) {
                ref();
                selectRowsWithId(id);
            }
        }
    } else if (key == QLatin1String("keyVvesti")) {
        run(CommandId::EnterFollowUpDocument);
    } else {
        // Tells the caller that the key is unknown. True means just that the key was recognised; a
        // condition inside its branch may still have kept the command from running.
        return false;
    }
    return true;
}

// True says that the policy names a command for this key, not that the command succeeded: the
// result of run() is dropped, and a missing handler shows in the status alone.
bool ListController::runButtonCommand(const QString &key, const QVariantList &arguments)
{
    const auto command = m_policy.buttonCommands.constFind(key);
    if (command == m_policy.buttonCommands.cend())
        return false;
    run(*command, arguments);
    return true;
}

void ListController::copyAllRows()
{
    switch (m_policy.copyAllArgument) {
    case CopyAllArgument::None:
        runButtonCommand(QStringLiteral("keyCopy1"));
        break;
    case CopyAllArgument::FilterChoice:
        // Without a filter choice nothing is copied, but the reload after the switch still takes
        // place where the policy asks for it.
        if (const std::optional<int> choice = filterChoice())
            runButtonCommand(QStringLiteral("keyCopy1"), {*choice});
        break;
    case CopyAllArgument::ChosenProduct:
        // With no entry chosen, the text typed into the filter box is matched against the entries
        // exactly; a match becomes the choice and loads the list. If there is still no choice, the
        // product of the last copy in this window is passed on.
        if (m_filterIndex < 0)
            chooseFilterText(m_filterEditText);
        if (const std::optional<int> product = filterChoice())
            m_seasonalCopyProductId = *product;
        runButtonCommand(QStringLiteral("keyCopy1"), {m_seasonalCopyProductId});
        break;
    }
    if (m_policy.reloadsAfterCopyAll)
        ref();
}

// Fills the detail list itself, because selectMasterRow() triggers no filling when the row is
// current already, and the command may have changed its lines. If the id has gone, the selection
// stays as it is.
void ListController::reselectParentRow(qlonglong parent)
{
    for (int r = 0; r < m_master->rowCount(); ++r) {
        if (masterRowId(r) == parent) {
            selectMasterRow(r);
            if (m_policy.detailLines)
                fillDetailFor(r);
            return;
        }
    }
}

void ListController::importCommand()
{
    switch (m_policy.import) {
    case ImportRule::None:
        return;
    case ImportRule::TechCards:
        run(CommandId::ImportTechCards);
        break;
    case ImportRule::Rows:
        run(CommandId::Import, {0});
        break;
    case ImportRule::StockLots:
        // The storage new stock lots go into: the stock list's choice; with
        // none chosen, the storage this window's last stock import went
        // into. Only the stock list's import takes a storage.
        if (const std::optional<int> storage = filterChoice())
            m_memory.importStorage = *storage;
        run(CommandId::Import, {m_memory.importStorage});
        break;
    }
    // Reached after an import was run, whatever its result. activate() refreshes the filter
    // entries and the choice, so ref() then reads the rows for the filter that is shown.
    activate();
    ref();
}

void ListController::dispatchPrint(const QString &key)
{
    const int rowId = SetIds();
    if (rowId < 0) {
        prompts::warning(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ."));
        return;
    }
    if (key == QLatin1String("PrintV")) {
        // With rows in the list but none selected, rowId is 0 and nothing is printed.
        if (rowId > 0)
            runButtonCommand(key);
        return;
    }
    // Tested before the question below, so that the user isn't asked to confirm a print no command
    // stands behind.
    if (!m_policy.buttonCommands.contains(key))
        return;
    if (!m_policy.printQuestion.isEmpty() && !prompts::yesNo(m_policy.printQuestion))
        return;
    if (m_policy.printNeedsDetailLines && m_detail->rowCount() == 0) {
        prompts::warning(QStringLiteral("У выбранного продукта нет данных. Печать невозможна."));
        return;
    }
    runButtonCommand(key);
}

bool ListController::printMenuItem(const QString &key)
{
    // A key that isn't in the print menu is logged under its own name.
    QString text = key;
    for (const PrintMenuItem &item : printMenuItems())
        if (item.key == key)
            text = item.text;
    core::LogAction(QStringLiteral("Кнопка тулбара ") + text + QStringLiteral(" (") + caption() + QStringLiteral(")"));
    if (key == QLatin1String("HimSostav")) {
        run(CommandId::PrintComposition);
    } else if (key == QLatin1String("keyCard")) {
        run(CommandId::PrintTechCards);
    } else if (key == QLatin1String("keyCalc")) {
        const prompts::Answer a = prompts::yesNoCancel(
            QStringLiteral("Печатать Калькуляционную карточку в Excel? \"Да\" - на 100 г, \"Нет\" - по выходам категорий "
                           "довольствующихся, \"Отмена\" - не печатать."));
        // Without a selected row this is 0. The second argument is true for the card per 100 g and
        // false for the one by category outputs; Cancel runs nothing.
        const int card = static_cast<int>(masterRowId(currentMasterRow()));
        if (a == prompts::Answer::Yes)
            run(CommandId::PrintCostingCard, {card, true});
        else if (a == prompts::Answer::No)
            run(CommandId::PrintCostingCard, {card, false});
    } else {
        return false;
    }
    return true;
}

void ListController::listKeyPressed(int key, Qt::KeyboardModifiers modifiers, ListSide from)
{
    const CommandSpan command(*this);
    // Comes before the modifier test, so Shift+Up is handled here as well. The focus goes back to
    // the master list and no command is run.
    if (m_policy.normGroups && from == ListSide::Master && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        emit focusRequested(FocusTarget::MasterList);
        return;
    }
    // Combinations with Shift, Ctrl or Alt run no command. The keypad flag isn't tested, so Enter
    // on the numeric keypad still works.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    switch (key) {
    case Qt::Key_Insert:
        run(CommandId::AddRow);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Where commands work on the lines, Enter takes two steps: from the master list it moves
        // into the detail list, and there it edits the line.
        if (m_policy.commandsOnDetail) {
            if (from == ListSide::Detail)
                run(CommandId::EditSelectedRow, {sideValue(ListSide::Detail)});
            else
                emit focusRequested(FocusTarget::DetailList);
        } else {
            run(CommandId::EditSelectedRow, {sideValue(ListSide::Master)});
        }
        break;
    case Qt::Key_F9:
        // F9 copies the master row even when it was pressed in the detail list.
        run(CommandId::CopySelectedRow, {sideValue(ListSide::Master)});
        break;
    case Qt::Key_Delete:
        switch (m_policy.deleteKey) {
        case DeleteKey::Detail: run(CommandId::DeleteSelectedRows, {sideValue(ListSide::Detail)}); break;
        case DeleteKey::Master: run(CommandId::DeleteSelectedRows, {sideValue(ListSide::Master)}); break;
        case DeleteKey::FocusedList: run(CommandId::DeleteSelectedRows, {sideValue(from)}); break;
        }
        break;
    case Qt::Key_Escape:
        // One step back per key press: from the detail list to the master list, from there to the
        // filter box.
        if (m_policy.escapeStepsBack)
            emit focusRequested(from == ListSide::Detail ? FocusTarget::MasterList : FocusTarget::FilterCombo);
        break;
    default:
        break;
    }
}

void ListController::listKeyReleased(int key, ListSide from)
{
    // The status is refreshed on release, when the press has already moved the current row; a held
    // key thus updates the text for the row it stops on.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    if (from == ListSide::Master) {
        showListStatus(ListSide::Master);
    } else {
        showListStatus(ListSide::Detail);
        if (m_policy.linesNameIngredients)
            UpdateIngredientOpenMode(*this);
    }
}

}  // namespace lists
