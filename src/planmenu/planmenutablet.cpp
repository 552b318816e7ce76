/*
 * Turns keys, clicks, drops and toolbar commands on the tablet into database changes, then reads
 * the grid again. The current cell is held as a row and a column, and tabletCellIds translates it
 * into day, meal, card and plan row ids for each command. A successful change ends in
 * fillTabletView, which also drops any pending copy or cut. m_lastPlanRowId ties the steps
 * together: it has to be set before a refill that should return to the same dish. Copy and cut
 * take two steps, since marking fills m_clip and raises a flag that the later paste reads.
 */
#include "planmenu/planmenutablet.h"

#include "planmenu/planmenucontroller.h"

#include "core/catalogue.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <algorithm>

namespace planmenu {

namespace {

const QString User = QStringLiteral("User");

}  // namespace

PlanTabletController::PlanTabletController(PlanMenuController &owner)
    : QObject(&owner),
      m_owner(owner),
      m_db(owner.database()),
      m_tabletModel(new TabletModel(this)),
      m_indicators(new IndicatorModel(this))
{
}

PlanTabletController::~PlanTabletController() = default;

// Reads the grid again and settles the current cell. With selectLastRow the cell holding
// m_lastPlanRowId wins; if the grid has no such row, the position stays as keepCell left it,
// either unchanged or at row 2, column 1.
void PlanTabletController::fillTabletView(bool selectLastRow, bool keepCell)
{
    m_owner.status(QStringLiteral("Идет заполнение планшета."));
    // The marked coordinates belong to the grid about to be replaced, so a refill ends copy or cut
    // mode. m_clip itself is kept.
    m_copyPending = m_cutPending = false;
    m_markedRow = m_markedColumn = -1;
    if (!keepCell) {
        m_tabletRow = 2;
        m_tabletColumn = 1;
    }
    try {
        m_tabletModel->fill(*m_db, m_owner.planMenuId(), m_owner.consumerTypeId());
    } catch (const dao::Error &e) {
        m_owner.status(QStringLiteral("Не удалось заполнить планшет: ") + e.message());
        // Emitted on failure too, so listeners also learn that the mode and the mark were reset.
        emit tabletFilled();
        return;
    }
    const TabletGrid &g = m_tabletModel->grid();
    if (selectLastRow)
        if (const auto cell = g.cellOfPlanRow(m_lastPlanRowId)) {
            m_tabletRow = cell->first;
            m_tabletColumn = cell->second;
        }
    // The new grid may be smaller than the old one, for example after a deletion with keepCell. A
    // kept row 9 in a grid of 9 rows is already outside, since rows count from 0.
    if (m_tabletRow >= g.rowCount() || m_tabletColumn >= g.columnCount()) {
        m_tabletRow = 2;
        m_tabletColumn = 1;
    }
    m_owner.status(QString());
    emit tabletFilled();
    // On failure refreshIndicators has put its own message in the status, which "Готово." must not
    // overwrite.
    if (refreshIndicators())
        m_owner.status(QStringLiteral("Готово."));
}

// Builds the panel from the current cell and the owner's present choices, so the position has to
// be final before the call. On a read error the panel is emptied rather than left showing another
// cell's figures.
bool PlanTabletController::refreshIndicators()
{
    IndicatorRequest q;
    q.planMenuId = m_owner.planMenuId();
    q.consumerTypeId = m_owner.consumerTypeId();
    q.cell = tabletCellIds();
    q.costs = m_owner.panelCosts();
    q.vitamins = m_owner.panelVitamins();
    q.roundingDigits = core::options(m_db).roundingDigits;
    try {
        m_indicators->setPanel(buildIndicatorPanel(*m_db, q));
    } catch (const dao::Error &e) {
        m_indicators->setPanel({});
        m_owner.status(QStringLiteral("Не удалось рассчитать показатели: ") + e.message());
        return false;
    }
    return true;
}

// Looked up in the grid on every call, so after a refill the same position can give different ids.
TabletCellIds PlanTabletController::tabletCellIds() const
{
    return m_tabletModel->grid().cellIdsAt(m_tabletRow, m_tabletColumn);
}

// Dragging is refused while a copy or cut waits for its target, because a click then has to choose
// the cell to paste into.
bool PlanTabletController::canDragFromTablet() const
{
    return !m_copyPending && !m_cutPending && !m_owner.editLocked() && tabletCellIds().planRowId > 0;
}

void PlanTabletController::tabletClicked(int row, int column)
{
    m_tabletRow = row;
    m_tabletColumn = column;
    emit tabletCurrentChanged();
    // While a copy or cut is pending, a click only moves the current cell. Going further would
    // replace m_clip and m_lastPlanRowId, the source of the coming paste, with the target.
    if (m_owner.planMenuId() == 0 || m_copyPending || m_cutPending)
        return;
    const TabletCellIds ids = tabletCellIds();
    // A cell without a dish leaves the earlier clip and plan row in place, so m_lastPlanRowId
    // still names the last dish.
    if (ids.cardId >= 1) {
        m_clip = {ids.cardId, ids.mealId, ids.dayId, ids.planRowId};
        m_lastPlanRowId = ids.planRowId;
    }
    if (refreshIndicators())
        m_owner.status(QStringLiteral("Готово."));
    m_owner.captionMayChange();
}

void PlanTabletController::tabletDoubleClicked()
{
    m_copyPending = false;
    pickTabletDish(tabletCellIds().cardId == 0);
}

void PlanTabletController::handleTabletKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl and Alt count here. Enter on the numeric keypad carries Qt's keypad
    // modifier and still has to pass as a plain key.
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (plain) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            tabletDoubleClicked();
            break;
        case Qt::Key_Insert:
            if (!m_owner.lockRefuses())
                pickTabletDish(true);
            break;
        case Qt::Key_F9:
            markTabletCell(true);
            break;
        case Qt::Key_Delete:
            deleteTabletCell();
            break;
        case Qt::Key_Escape:
            cancelTabletMode();
            break;
        default:
            break;
        }
        return;
    }
    if (key == Qt::Key_C)
        markTabletCell(true);
    else if (key == Qt::Key_X)
        markTabletCell(false);
    else if (key == Qt::Key_V)
        pasteTabletCell();
}

void PlanTabletController::cancelTabletMode()
{
    if (!m_copyPending && !m_cutPending)
        return;
    m_copyPending = m_cutPending = false;
    fillTabletView(false, false);
    // Set after the refill, which writes status texts of its own.
    m_owner.status(QStringLiteral("Операция отменена пользователем"));
}

// Starts copy or cut mode on the current cell. Marking again while a mode is pending cancels that
// one first and then marks the new cell, so the two flags are not raised together.
void PlanTabletController::markTabletCell(bool copy)
{
    if (m_owner.lockRefuses())
        return;
    if (m_copyPending || m_cutPending) {
        m_copyPending = m_cutPending = false;
        m_markedRow = m_markedColumn = -1;
        m_owner.status(QStringLiteral("Операция отменена пользователем"));
    }
    const TabletCellIds ids = tabletCellIds();
    m_clip = {ids.cardId, ids.mealId, ids.dayId, ids.planRowId};
    m_lastPlanRowId = ids.planRowId;
    const QString text = m_tabletModel->grid().text(m_tabletRow, m_tabletColumn);
    // Cut needs a plan row, while copy also takes a meal or a day. A cell with text, day 5 and no
    // meal, card or plan row can be copied but not cut. Cells without a card whose text shows the
    // total volume or the calories are refused for both.
    const bool refused = (text.isEmpty() && ids.cardId == 0) || (ids.dayId == 0 && ids.mealId == 0 && ids.cardId == 0)
                         || (!copy && ids.planRowId == 0)
                         || (ids.cardId == 0
                             && (text.contains(QStringLiteral("Суммарный объем")) || text.contains(QStringLiteral("Калорийность"))));
    if (refused) {
        prompts::information(copy ? QStringLiteral("Невозможно выполнить операцию. Для копирования выделите ячейку с блюдом, "
                                                   "приемом пищи или плановым днем.")
                                  : QStringLiteral("Невозможно выполнить операцию. Для вырезания выделите ячейку с блюдом."));
        emit tabletCurrentChanged();
        return;
    }
    m_owner.status(QStringLiteral("Укажите ячейку и выберите \"Вставить\""));
    (copy ? m_copyPending : m_cutPending) = true;
    m_markedRow = m_tabletRow;
    m_markedColumn = m_tabletColumn;
    emit tabletCurrentChanged();
}

// Common end of paste and drop. The written row is stored before the refill so that the refill can
// select it, and the final status comes after because the refill sets its own.
void PlanTabletController::showTabletResult(const TabletWriteResult &result)
{
    if (result.written)
        m_lastPlanRowId = result.lastPlanRowId;
    fillTabletView(true, false);
    // An empty panel after the refill is the sign that the indicators could not be read.
    const bool panelRead = m_indicators->rowCount() > 0;
    if (!result.error.isEmpty()) {
        m_owner.status(QStringLiteral("Изменение не выполнено."));
        prompts::critical(QStringLiteral("Не удалось изменить план-меню: ") + result.error);
        return;
    }
    if (!result.skipped.isEmpty())
        prompts::warning(QStringLiteral("Блюда, которые уже есть в этом дне и приеме пищи, не добавлены: ")
                         + result.skipped.join(QStringLiteral(", ")) + QLatin1Char('.'));
    // A refused paste or move changed nothing: no "Готово." for it.
    m_owner.status(!result.refused && panelRead ? QStringLiteral("Готово.") : QString());
}

void PlanTabletController::pasteTabletCell()
{
    if (m_owner.lockRefuses())
        return;
    if (m_clip.isEmpty()) {
        prompts::information(NoCellMessage);
        return;
    }
    const TabletCellIds target = tabletCellIds();
    TabletWriteResult result;
    // Clicks made since the marking left m_lastPlanRowId alone, so it still names the marked row;
    // the current cell is now the target.
    if (m_copyPending) {
        PlanClipboard source = m_clip;
        source.planRowId = m_lastPlanRowId;
        result = PasteTabletCopy(*m_db, m_owner.planMenuId(), source, target, m_owner.repeatCheck());
    } else if (m_cutPending) {
        result = MoveTabletDish(*m_db, m_owner.planMenuId(), m_clip, target, m_owner.repeatCheck(), true);
    }
    m_copyPending = m_cutPending = false;
    showTabletResult(result);
}

void PlanTabletController::dropOnTablet(int row, int column)
{
    if (m_owner.lockRefuses())
        return;
    // The target comes from the drop position, not from the current cell, which is still the
    // dragged dish. Dropping a dish on itself, or with no last plan row known, does nothing.
    const TabletCellIds target = m_tabletModel->grid().cellIdsAt(row, column);
    if ((target.mealId == 0 && target.cardId == 0 && target.dayId == 0) || target.planRowId == m_lastPlanRowId
        || m_lastPlanRowId == 0)
        return;
    m_tabletRow = row;
    m_tabletColumn = column;
    PlanClipboard source = m_clip;
    source.planRowId = m_lastPlanRowId;
    const TabletWriteResult result =
        MoveTabletDish(*m_db, m_owner.planMenuId(), source, target, m_owner.repeatCheck(), false);
    if (result.refused)
        return;
    showTabletResult(result);
}

void PlanTabletController::deleteTabletCell()
{
    if (m_owner.lockRefuses())
        return;
    const TabletCellIds ids = tabletCellIds();
    const TabletDeleteScope scope = tabletDeleteScope(ids, m_tabletModel->grid().text(m_tabletRow, m_tabletColumn));
    if (scope == TabletDeleteScope::None) {
        prompts::information(QStringLiteral("Невозможно выполнить операцию. Для удаления выделите ячейку с блюдом, приемом "
                                            "пищи или плановым днем."));
        return;
    }
    if (!prompts::yesNo(tabletDeleteQuestion(scope), prompts::Icon::Question, false)) {
        m_owner.status(QStringLiteral("Отменено пользователем"));
        return;
    }
    try {
        DeleteTabletCell(*m_db, scope, ids);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось удалить: ") + e.message());
        return;
    }
    // Keeps the position instead of looking for the last row, which may just have been deleted.
    fillTabletView(false, true);
    m_owner.status(QStringLiteral("Удаление выполнено"));
}

void PlanTabletController::pickTabletDish(bool isNew)
{
    if (m_owner.lockRefuses())
        return;
    if (!m_owner.hooks().references(core::kind::PlanMenu))
        return;
    const TabletCellIds ids = tabletCellIds();
    // A cell without a plan row has nothing to edit, so the request becomes a new dish. Editing
    // card 12 in plan row 40 passes 12 and 40 to the picker; a new dish passes 0 for both but
    // keeps the day and meal.
    if (!isNew && ids.planRowId == 0)
        isNew = true;
    if (ids.dayId == 0) {
        prompts::information(NoCellMessage);
        return;
    }
    PickerContext ctx;
    ctx.planMenuId = m_owner.planMenuId();
    ctx.consumerTypeId = m_owner.consumerTypeId();
    ctx.cardId = isNew ? 0 : ids.cardId;
    ctx.dayId = ids.dayId;
    ctx.mealId = ids.mealId;
    ctx.planRowId = isNew ? 0 : ids.planRowId;
    ctx.copy = false;
    ctx.repeatCheck = m_owner.repeatCheck();
    m_clip = {ctx.cardId, ctx.mealId, ctx.dayId, ctx.planRowId};
    m_lastPlanRowId = ctx.planRowId;
    const PlanMenuController::DishPickerHook &picker = m_owner.hooks().picker;
    // A missing picker hook is treated like a picker closed without saving: the tablet is not
    // refilled.
    const std::optional<PlanMenuController::PickerOutcome> saved = picker ? picker(ctx) : std::nullopt;
    if (!saved)
        return;
    // The picker returns the row it saved, which for a new dish is known only now; the refill then
    // selects it.
    m_lastPlanRowId = saved->planRowId;
    m_clip = {saved->cardId, saved->mealId, saved->dayId, saved->planRowId};
    fillTabletView(true, false);
}

void PlanTabletController::runTabletCommand(const QString &key)
{
    if (key == QLatin1String("keyEdit")) {
        pickTabletDish(false);
    } else if (key == QLatin1String("keyCopy")) {
        markTabletCell(true);
    } else if (key == QLatin1String("keyCut")) {
        markTabletCell(false);
    } else if (key == QLatin1String("keyPaste")) {
        pasteTabletCell();
    } else if (key == QLatin1String("keyDel")) {
        deleteTabletCell();
    } else if (key == QLatin1String("keyFind")) {
        const int card = tabletCellIds().cardId;
        if (card < 1)
            return;
        m_owner.openCardEditor(card);
        fillTabletView(true, false);
    }
}

int PlanTabletController::sectionWidth() const
{
    return storedIndex(settings::text(User, QStringLiteral("minWidthRows"), QStringLiteral("2450")));
}

void PlanTabletController::stepSectionWidth(bool wider)
{
    // The limit applies after the step: 2500 narrows to 2450, a further step gives 2400 and is
    // raised back to 2450, and widening from 2450 gives 2500.
    const int width = std::max(sectionWidth() + (wider ? 50 : -50), 2450);
    settings::setValue(User, QStringLiteral("minWidthRows"), QString::number(width));
    emit sectionWidthChanged();
}

}  // namespace planmenu
