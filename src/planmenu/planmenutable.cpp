#include "planmenu/planmenutable.h"

#include "planmenu/planmenucontroller.h"

#include "core/catalogue.h"
#include "core/widgets/listview.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QColor>

#include <algorithm>
#include <utility>

namespace planmenu {

namespace {

const QString User = QStringLiteral("User");

// The row of a list that commands act on: the current row when it is
// selected, else the first selected row; -1 when none is.
int currentSelectedRow(const QItemSelectionModel &selection)
{
    const QModelIndex i = selection.currentIndex();
    if (i.isValid() && selection.isRowSelected(i.row(), {}))
        return i.row();
    const QModelIndexList rows = selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace

QString listCountersText(int currentRow, int rowCount, int selectedCount, bool multiSelect)
{
    if (rowCount == 0 || currentRow < 0)
        return {};
    QString text = QStringLiteral("Строка: %1. Всего строк: %2. ").arg(currentRow + 1).arg(rowCount);
    if (multiSelect)
        text += QStringLiteral("Выделено строк: %1.").arg(selectedCount);
    return text;
}

PlanTableController::PlanTableController(PlanMenuController &owner)
    : QObject(&owner),
      m_owner(owner),
      m_db(owner.database()),
      m_days(new core::ListViewModel(this)),
      m_dishes(new core::ListViewModel(this)),
      m_daySelection(new QItemSelectionModel(m_days, this)),
      m_dishSelection(new QItemSelectionModel(m_dishes, this))
{
    m_days->setColumns({QString(), QStringLiteral("День"), QStringLiteral("id")}, {0, 0, 0});
    installDishColumns();
}

PlanTableController::~PlanTableController() = default;

// --- The lists -------------------------------------------------------------------

int PlanTableController::currentDayRow() const
{
    return currentSelectedRow(*m_daySelection);
}

int PlanTableController::currentDishRow() const
{
    return currentSelectedRow(*m_dishSelection);
}

int PlanTableController::selectedDayId() const
{
    const int row = currentDayRow();
    return row < 0 ? 0 : int(m_days->rowId(row));
}

int PlanTableController::selectedDishRowId() const
{
    const int row = currentDishRow();
    return row < 0 ? 0 : int(m_dishes->rowId(row));
}

int PlanTableController::selectedDishCardId() const
{
    const int row = currentDishRow();
    return row < 0 ? 0 : m_dishes->rowTag(row).toInt();
}

void PlanTableController::reselect(PlanList list, int row)
{
    QItemSelectionModel *sel = list == PlanList::Days ? m_daySelection : m_dishSelection;
    core::ListViewModel *model = list == PlanList::Days ? m_days : m_dishes;
    if (row < 0 || row >= model->rowCount()) {
        sel->clear();
        return;
    }
    const QModelIndex index = model->index(row, 1);
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PlanTableController::selectDay(int row)
{
    reselect(PlanList::Days, row);
    fillDishList();
}

void PlanTableController::selectDish(int row)
{
    reselect(PlanList::Dishes, row);
}

QString PlanTableController::countersText(PlanList list) const
{
    const bool days = list == PlanList::Days;
    const core::ListViewModel *model = days ? m_days : m_dishes;
    const QItemSelectionModel *sel = days ? m_daySelection : m_dishSelection;
    return listCountersText(days ? currentDayRow() : currentDishRow(), model->rowCount(), sel->selectedRows().size(),
                            true);
}

void PlanTableController::dayClicked(bool restoring)
{
    const QString counters = countersText(PlanList::Days);
    if (!counters.isEmpty())
        m_owner.status(counters);
    if (!restoring)
        m_selectedDayIndex = currentDayRow() + 1;
    m_owner.captionMayChange();
}

void PlanTableController::dishClicked()
{
    const QString counters = countersText(PlanList::Dishes);
    if (!counters.isEmpty())
        m_owner.status(counters);
    m_selectedDishIndex = currentDishRow() + 1;
    if (m_days->rowCount() > 0)
        m_owner.totals()->showPlanMenuTotals();
    m_owner.captionMayChange();
}

bool PlanTableController::dishListByConsumerType() const
{
    return m_db && core::options(m_db).dishListByConsumerType;
}

int PlanTableController::dayRowOf(int dayId) const
{
    return dayId > 0 ? m_days->rowOfId(dayId) : -1;
}

void PlanTableController::installDishColumns(const QStringList &outputCaptions)
{
    QStringList captions{QString(),
                         m_owner.grouping() == GroupedByCategories ? QStringLiteral("Категория блюда") : QStringLiteral("Прием пищи"),
                         QStringLiteral("Блюдо"), QStringLiteral("Номер рецептуры")};
    captions += outputCaptions;
    captions += {QStringLiteral("cid"), QStringLiteral("pid")};
    m_dishes->setColumns(captions, QList<int>(captions.size(), 0));
    emit dishColumnsChanged();
}

void PlanTableController::ref()
{
    m_days->clear();
    try {
        QList<QStringList> texts;
        QList<qlonglong> ids;
        for (const PlanDay &d : loadPlanDays(*m_db, m_owner.planMenuId())) {
            texts.append({QString(), d.name, QString::number(d.id)});
            ids.append(d.id);
        }
        m_days->setRows(texts, ids);
    } catch (const dao::Error &e) {
        m_owner.status(QStringLiteral("Не удалось прочитать плановые дни: ") + e.message());
    }
    if (m_daySortColumn >= 2)
        m_days->sortRows(m_daySortColumn - 1, m_daySortDescending,
                         m_daySortColumn == 3 ? core::SortKind::Number : core::SortKind::Text);
    if (m_days->rowCount() == 0) {
        m_daySelection->clear();
        m_dishes->clear();
        return;
    }
    reselect(PlanList::Days, 0);
    fillDishList();
}

void PlanTableController::sortDays(int column)
{
    if (column < 2 || column > 3)
        return;
    if (column == m_daySortColumn)
        m_daySortDescending = !m_daySortDescending;
    m_daySortColumn = column;
    const int day = selectedDayId();
    m_days->sortRows(column - 1, m_daySortDescending, column == 3 ? core::SortKind::Number : core::SortKind::Text);
    reselect(PlanList::Days, dayRowOf(day));
}

void PlanTableController::refreshTableView()
{
    ref();
    // The day chosen before comes back with its own dishes; a day no longer
    // in the list leaves the first one, as the reload chose it.
    const int day = m_selectedDayIndex - 1;
    if (day < 0 || day >= m_days->rowCount())
        return;
    reselect(PlanList::Days, day);
    fillDishList();
    if (m_selectedDishIndex == 0)
        return;
    reselect(PlanList::Dishes, m_selectedDishIndex - 1);
}

void PlanTableController::fillDishList()
{
    m_dishes->clear();
    m_dishGroups.clear();
    m_dishSelection->clear();
    if (m_days->rowCount() == 0)
        return;
    const bool withOutputs = dishListByConsumerType();
    const int typeMenuId = m_owner.planMenuId();
    QList<std::pair<int, QString>> types;
    try {
        if (withOutputs)
            types = consumerTypesOnAllowance(*m_db, typeMenuId);
    } catch (const dao::Error &e) {
        // The dishes are listed without output columns; the status line says why.
        m_owner.status(QStringLiteral("Не удалось прочитать типы довольствующихся: ") + e.message());
    }
    QStringList outputCaptions;
    m_dishOutputTypes.clear();
    for (const auto &t : types) {
        outputCaptions.append(QString(t.second).replace(QLatin1Char('.'), QLatin1Char('_')));
        m_dishOutputTypes.append(t.first);
    }
    installDishColumns(outputCaptions);
    const int dayId = selectedDayId();
    if (dayId == 0)
        return;
    // The day whose dishes are listed is red and bold.
    for (int r = 0; r < m_days->rowCount(); ++r) {
        const bool current = m_days->rowId(r) == dayId;
        m_days->setRowBold(r, current);
        m_days->setRowColor(r, current ? QColor(255, 0, 0) : QColor());
    }
    try {
        const QList<PlanDish> dishes = loadDayDishes(*m_db, dayId, m_owner.grouping());
        const QHash<int, QHash<int, QVariant>> outputs =
            withOutputs ? dayOutputs(*m_db, dayId, typeMenuId) : QHash<int, QHash<int, QVariant>>();
        for (const PlanDish &d : std::as_const(dishes)) {
            QStringList texts{QString(), d.groupName, d.name, d.number};
            for (int type : std::as_const(m_dishOutputTypes)) {
                const QVariant v = outputs.value(d.cardId).value(type);
                texts.append(v.isNull() ? QStringLiteral(" ") : QString::number(v.toDouble()));
            }
            texts += {QString::number(d.cardId), QString::number(d.rowId)};
            m_dishes->addRow(texts, d.rowId, d.cardId);
            m_dishGroups.append(d.groupId);
        }
    } catch (const dao::Error &e) {
        m_dishes->clear();
        m_owner.status(QStringLiteral("Не удалось прочитать блюда дня: ") + e.message());
    }
    m_owner.totals()->showPlanMenuTotals();
}

int PlanTableController::SetIds() const
{
    return m_days->rowCount() == 0 ? -1 : selectedDayId();
}

void PlanTableController::handleListKey(int key, Qt::KeyboardModifiers modifiers, PlanList list)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool guarded = key == Qt::Key_Insert || key == Qt::Key_F9 || key == Qt::Key_Delete
                         || (enter && list == PlanList::Dishes);
    if (guarded && m_owner.lockRefuses())
        return;
    if (key == Qt::Key_Insert) {
        addDish();
    } else if (enter) {
        if (list == PlanList::Dishes)
            editDish();
        else
            emit focusList(PlanList::Dishes);
    } else if (key == Qt::Key_F9) {
        copyDishRow();
    } else if (key == Qt::Key_Delete) {
        deleteRows(list);
    }
}

void PlanTableController::dayDoubleClicked()
{
    if (m_owner.lockRefuses())
        return;
    if (!prompts::yesNo(QStringLiteral("Плановые дни редактируются в справочнике плановых дней. Открыть справочник?"),
                        prompts::Icon::Warning, false))
        return;
    settings::setValue(User, QStringLiteral("DG%1").arg(core::kind::PlannedDays), QString::number(m_owner.menuIndex()));
    m_owner.openKind(core::kind::PlannedDays);
}

void PlanTableController::dishDoubleClicked()
{
    if (m_owner.lockRefuses())
        return;
    if (m_days->rowCount() == 0)
        return;
    if (m_dishes->rowCount() > 0)
        editDish();
    else
        addDish();
}

void PlanTableController::addDish()
{
    if (m_owner.planMenuId() > 0) {
        if (selectedDayId() > 0) {
            openRowEditor(0, false);
            return;
        }
        if (m_days->rowCount() == 0) {
            if (prompts::yesNo(QStringLiteral("Список плановых дней пуст. Сначала заполните справочник \"Плановые дни\", "
                                              "после чего можно будет создавать и/или редактировать план-меню. Открыть "
                                              "справочник плановых дней?"),
                               prompts::Icon::Warning, false)) {
                settings::setValue(User, QStringLiteral("DG%1").arg(core::kind::PlannedDays), QString::number(m_owner.menuIndex()));
                m_owner.openKind(core::kind::PlannedDays);
            }
            return;
        }
        prompts::warning(QStringLiteral("Сначала выберите плановый день, для которого необходимо добавить блюдо."));
        return;
    }
    if (!m_owner.menuTypes().isEmpty())
        return;
    if (prompts::yesNo(QStringLiteral("Список типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего "
                                      "можно будет создавать и/или редактировать план-меню. Открыть справочник типов меню?"),
                       prompts::Icon::Warning, false))
        m_owner.openKind(core::kind::MenuTypes);
}

void PlanTableController::editDish()
{
    if (m_days->rowCount() == 0)
        return;
    if (m_dishes->rowCount() == 0) {
        prompts::warning(QStringLiteral("Нет строк для редактирования!"));
        return;
    }
    const int rowId = selectedDishRowId();
    if (rowId > 0)
        openRowEditor(rowId, false);
}

void PlanTableController::copyDishRow()
{
    if (m_dishes->rowCount() == 0) {
        prompts::warning(QStringLiteral("Нет строк для копирования!"));
        return;
    }
    const int rowId = selectedDishRowId();
    if (rowId > 0)
        openRowEditor(rowId, true);
}

void PlanTableController::openRowEditor(int rowId, bool copy)
{
    if (!m_owner.hooks().references(core::kind::PlanMenu))
        return;
    const int planMenu = m_owner.planMenuId();
    const int day = selectedDayId();
    m_owner.refreshGrouping();

    editor::EditorContext ctx = editor::EditorContext::forKind(core::kind::PlanMenu, rowId, copy);
    ctx.editorParentId = planMenu;
    ctx.editorParentId2 = m_owner.menuIndex() >= 0 ? planMenu : 0;
    ctx.editorCardId = rowId == 0 || copy ? day : 0;
    ctx.parentRowId = planMenu;
    ctx.menuGrouping = m_owner.grouping();
    // A new dish starts in the meal (or category) of the selected dish row.
    ctx.presetMealId = -1;
    const int dishRow = currentDishRow();
    if (rowId == 0 && dishRow >= 0 && dishRow < m_dishGroups.size() && m_dishGroups.at(dishRow) > 0)
        ctx.presetMealId = m_dishGroups.at(dishRow);

    const editor::EditorResult saved = m_owner.hooks().rowEditor(ctx);
    if (!saved.saved)
        return;

    // Show the saved row where it now stands: its plan-menu, its day, itself.
    const int savedRow = saved.rowId;
    const int savedDay = int(m_db->scalar(QStringLiteral("select id_day from plan_menu where id = ?"), {savedRow}).toLongLong());
    const int savedMenu =
        int(m_db->scalar(QStringLiteral("select id_type_menu from days where id = ?"), {savedDay}).toLongLong());
    int menuIndex = m_owner.menuIndex();
    for (int i = 0; i < m_owner.menuTypes().size(); ++i)
        if (m_owner.menuTypes().at(i).itemData == savedMenu)
            menuIndex = i;
    if (menuIndex != m_owner.menuIndex())
        m_owner.chooseMenuIndex(menuIndex);
    else
        ref();
    const int dayRow = dayRowOf(savedDay);
    if (dayRow >= 0) {
        reselect(PlanList::Days, dayRow);
        fillDishList();
    }
    reselect(PlanList::Dishes, m_dishes->rowOfId(savedRow));
    emit focusList(PlanList::Dishes);
}

void PlanTableController::copyDay()
{
    const std::optional<PlanDayCopy> copy = CopyPlanDay(*m_db, selectedDayId(), m_owner.planMenuId(),
                                                        m_owner.hooks().chooser, m_owner.hooks().dayChooser);
    if (!copy)
        return;
    // The window moves to the target plan-menu and day.
    int menuIndex = m_owner.menuIndex();
    for (int i = 0; i < m_owner.menuTypes().size(); ++i)
        if (m_owner.menuTypes().at(i).itemData == copy->menuId) {
            menuIndex = i;
            break;
        }
    if (menuIndex != m_owner.menuIndex())
        m_owner.chooseMenuIndex(menuIndex);
    else
        ref();
    const int row = dayRowOf(copy->dayId);
    if (row >= 0) {
        reselect(PlanList::Days, row);
        fillDishList();
        dayClicked(false);  // the status names the day the copy went to
    }
    reportSkippedDishes(copy->result);
}

void PlanTableController::moveDish(bool down, bool dishListActive)
{
    if (!dishListActive)
        return;
    const int row = currentDishRow();
    if (row < 0) {
        prompts::warning(QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."));
        return;
    }
    const int neighbour = down ? row + 1 : row - 1;
    if (neighbour < 0 || neighbour >= m_dishes->rowCount())
        return;
    bool swapped = false;
    try {
        swapped = SwapPlanRows(*m_db, int(m_dishes->rowId(row)), int(m_dishes->rowId(neighbour)));
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось переместить блюдо: ") + e.message());
        return;
    }
    fillDishList();
    if (!swapped) {
        m_owner.status(QStringLiteral("Блюдо не перемещено: список устарел и обновлен."));
        return;
    }
    reselect(PlanList::Dishes, neighbour);
    emit focusList(PlanList::Dishes);
}

void PlanTableController::deleteRows(PlanList list)
{
    const bool days = list == PlanList::Days;
    core::ListViewModel *model = days ? m_days : m_dishes;
    QItemSelectionModel *sel = days ? m_daySelection : m_dishSelection;
    if (model->rowCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex &i : sel->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    // One question for both lists; a day's row stands for its dishes, and
    // the day itself stays.
    const QString question =
        QStringLiteral("Удалить выделенн") + (rows.size() < 2 ? QStringLiteral("ую строку?") : QStringLiteral("ые строки?"));
    if (!prompts::yesNo(question, prompts::Icon::Warning, false)) {
        emit focusList(list);
        return;
    }
    m_owner.status(QStringLiteral("Идет удаление строк..."));
    QList<int> ids;
    for (int r : rows)
        ids.append(int(model->rowId(r)));
    try {
        if (days)
            EmptyPlanDays(*m_db, ids);
        else
            DeletePlanRows(*m_db, ids);
    } catch (const dao::Error &e) {
        m_owner.status(QStringLiteral("Строка не удалена."));
        prompts::message(QStringLiteral("Произошла непредвиденная ошибка: %1 %2 Строка не удалена.").arg(e.code()).arg(e.message()),
                         prompts::Icon::None);
        return;
    }
    emit focusList(list);
    if (!rows.isEmpty()) {
        fillDishList();
        const int position = std::min(days ? 0 : rows.first() + 1, m_dishes->rowCount());
        if (position > 0)
            reselect(PlanList::Dishes, position - 1);
    }
    m_owner.status(QStringLiteral("Удалено строк: %1").arg(rows.size()));
}

}  // namespace planmenu
