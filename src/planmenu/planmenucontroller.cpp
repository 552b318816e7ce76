#include "planmenu/planmenucontroller.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "dialogs/frminput.h"
#include "editor/referencesearch.h"
#include "editor/rowsave.h"
#include "lists/listcommands.h"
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
const QString MenuKey = QStringLiteral("DG%1").arg(core::kind::PlanMenu);
const QString ConsumerKey = QStringLiteral("DG_TIP%1").arg(core::kind::PlanMenu);

// The numeric value of "0" followed by a stored text: "-1", "" and "abc" give 0.
int storedIndex(const QString &text)
{
    const QString digits = QStringLiteral("0") + text.trimmed();
    int end = 0;
    while (end < digits.size() && digits.at(end).isDigit())
        ++end;
    return digits.left(end).toInt();
}

// Keys of the commands that change the plan-menu.
bool isEditingKey(const QString &key)
{
    static const QStringList keys{QStringLiteral("keyAdd"),  QStringLiteral("keyEdit"), QStringLiteral("keyCopy"),
                                  QStringLiteral("keyCopy1"), QStringLiteral("keyDel"), QStringLiteral("keyDelAll"),
                                  QStringLiteral("keyUp"),   QStringLiteral("keyDown"), QStringLiteral("keyCut"),
                                  QStringLiteral("keyPaste")};
    return keys.contains(key);
}

// Guards a flag for the lifetime of a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }

private:
    bool &m_flag;
};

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

PlanMenuController::PlanMenuController(dao::Database *db, QObject *parent)
    : QObject(parent),
      m_db(db),
      m_days(new core::ListViewModel(this)),
      m_dishes(new core::ListViewModel(this)),
      m_daySelection(new QItemSelectionModel(m_days, this)),
      m_dishSelection(new QItemSelectionModel(m_dishes, this)),
      m_tabletModel(new TabletModel(this)),
      m_indicators(new IndicatorModel(this)),
      m_totals(new IndicatorModel(this))
{
    m_days->setColumns({QString(), QStringLiteral("День"), QStringLiteral("id")}, {0, 0, 0});
    installDishColumns();
    m_rowEditor = [](const editor::EditorContext &) { return false; };
    m_openWindow = [](const core::WindowRequest &request) { core::OpenWindow(request); };
    m_references = [](int kind) { return core::RequireReferences(kind); };
    m_chooser = dialogs::listPicker(dialogs::InputMode::Picker);
    m_dayChooser = dialogs::listPicker(dialogs::InputMode::PlanDay);
}

PlanMenuController::~PlanMenuController() = default;

// --- Lifecycle ---------------------------------------------------------------

void PlanMenuController::load()
{
    m_tablet = true;
    m_firstActivation = true;
    m_daySortColumn = 1;
    m_grouping = GroupedByMeals;
    activate();
    m_repeatCheck = settings::integer(User, QStringLiteral("PMPB"), 1) != 0;
}

void PlanMenuController::activate()
{
    // Closing a question of the activation activates the window again.
    if (m_activating || m_ensuring || !m_db)
        return;
    FlagGuard guard(m_activating);
    loadMenuTypes();
    int index = storedIndex(settings::text(User, MenuKey, QStringLiteral("0")));
    if (index > m_menuTypes.size() - 1)
        index = m_menuTypes.size() - 1;
    if (index >= 0)
        chooseMenuIndex(index);
    else
        m_menuIndex = -1;
    if (!m_tablet)
        dayClicked(true);
    if (!m_firstActivation) {
        if (!m_tablet)
            refreshTableView();
        ensureMenuTypeAndDays();
    }
    m_firstActivation = false;
    emit captionChanged(caption());
    emit viewChanged();
    core::LogAction(QStringLiteral("Операция выполнена - обновление окна"));
}

void PlanMenuController::deactivate()
{
    settings::setValue(User, MenuKey, QString::number(m_menuIndex));
}

void PlanMenuController::unload()
{
    settings::setValue(User, QStringLiteral("PMPB"), m_repeatCheck ? QStringLiteral("1") : QStringLiteral("0"));
}

QString PlanMenuController::caption() const
{
    const QString base = core::WindowCaptions(core::kind::PlanMenu);
    return editLocked() ? base + QStringLiteral(" - Закрыт доступ для редактирования") : base;
}

void PlanMenuController::setTabletView(bool tablet)
{
    if (tablet && m_grouping != GroupedByMeals) {
        m_tablet = false;
        emit viewChanged();
        return;
    }
    m_tablet = tablet;
    settings::setValue(User, MenuKey, QString::number(m_menuIndex));
    activate();
}

bool PlanMenuController::editLocked() const
{
    return settings::integer(User, QStringLiteral("zapretPlM"), 0) == 1;
}

bool PlanMenuController::lockRefuses() const
{
    if (!editLocked())
        return false;
    prompts::information(PlanLockMessage);
    return true;
}

PlanToolbarState PlanMenuController::toolbarState() const
{
    PlanToolbarState s;
    s.tablet = m_tablet;
    s.mapEnabled = m_grouping == GroupedByMeals;
    s.editing = !editLocked();
    s.findEnabled = (m_tablet ? tabletCellIds().cardId : selectedDishCardId()) > 0;
    s.pasteEnabled = m_tablet && (m_copyPending || m_cutPending);
    s.addTip = m_tablet ? QStringLiteral("Добавить блюдо") : QStringLiteral("Новая запись");
    s.editTip = m_tablet ? QStringLiteral("Изменить блюдо") : QStringLiteral("Изменить");
    return s;
}

// --- Plan-menu and consumer type -----------------------------------------------

void PlanMenuController::loadMenuTypes()
{
    m_menuTypes = core::lookupListItems(m_db, 19);
    m_menuIndex = -1;
}

int PlanMenuController::planMenuId() const
{
    return m_menuIndex >= 0 && m_menuIndex < m_menuTypes.size() ? m_menuTypes.at(m_menuIndex).itemData : 0;
}

bool PlanMenuController::chooseMenuText(const QString &text)
{
    for (int i = 0; i < m_menuTypes.size(); ++i)
        if (m_menuTypes.at(i).text == text) {
            chooseMenuIndex(i);
            return true;
        }
    return false;
}

void PlanMenuController::chooseMenuIndex(int index)
{
    if (index < 0 || index >= m_menuTypes.size())
        return;
    m_menuIndex = index;
    settings::setValue(User, MenuKey, QString::number(index));
    ensureMenuTypeAndDays();
    applyMenuChoice();
    editor::searchSectionChosen(editor::searchState());
}

void PlanMenuController::applyMenuChoice()
{
    const int id = planMenuId();
    m_grouping = planMenuGrouping(*m_db, id);
    if (m_tablet && m_grouping != GroupedByMeals)
        m_tablet = false;
    if (m_tablet) {
        loadConsumerTypes();
        if (!m_consumerTypes.isEmpty())
            chooseConsumerIndex(0);
        else
            fillTabletView(false, false);
    } else {
        installDishColumns();
        ref();
    }
    emit viewChanged();
}

void PlanMenuController::loadConsumerTypes()
{
    m_consumerTypes = core::lookupListItems(m_db, 22, {.menuTypeId = planMenuId()});
    m_consumerIndex = -1;
}

void PlanMenuController::chooseConsumerIndex(int index)
{
    if (index < 0 || index >= m_consumerTypes.size())
        return;
    m_consumerIndex = index;
    settings::setValue(User, m_tablet ? ConsumerKey : MenuKey, QString::number(index));
    fillTabletView(false, false);
    editor::searchSectionChosen(editor::searchState());
}

int PlanMenuController::consumerTypeId() const
{
    return m_consumerIndex >= 0 && m_consumerIndex < m_consumerTypes.size() ? m_consumerTypes.at(m_consumerIndex).itemData
                                                                            : 0;
}

void PlanMenuController::ensureMenuTypeAndDays()
{
    if (m_ensuring || !m_db)
        return;
    FlagGuard guard(m_ensuring);
    if (m_menuIndex < 0) {
        core::AppState &s = core::state();
        editor::EditorContext ctx = editor::EditorContext::fromState();
        ctx.kind = core::kind::MenuTypes;
        ctx.currentRowId = 0;
        ctx.copyFlag = false;
        s.CurrentTable = core::kind::MenuTypes;
        s.CurrentRowId = 0;
        s.CopyFlag = false;
        const bool saved = m_rowEditor(ctx);
        s.CurrentTable = core::kind::PlanMenu;
        if (!saved || s.CurrentRowId <= 0)
            return;
        const int savedId = s.CurrentRowId;
        loadMenuTypes();
        int index = 0;
        for (int i = 0; i < m_menuTypes.size(); ++i)
            if (m_menuTypes.at(i).itemData == savedId)
                index = i;
        if (m_menuTypes.isEmpty())
            return;
        m_menuIndex = index;
        settings::setValue(User, MenuKey, QString::number(index));
        s.CurrentPlanMenuId = planMenuId();
        applyMenuChoice();
    }
    if (lists::CreatePlanDays(*m_db, planMenuId(), 0)) {
        if (m_tablet)
            fillTabletView(false, false);
        else
            ref();
    }
}

// --- The lists -------------------------------------------------------------------

int PlanMenuController::currentDayRow() const
{
    const QModelIndex i = m_daySelection->currentIndex();
    if (i.isValid() && m_daySelection->isRowSelected(i.row(), {}))
        return i.row();
    const QModelIndexList rows = m_daySelection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int PlanMenuController::currentDishRow() const
{
    const QModelIndex i = m_dishSelection->currentIndex();
    if (i.isValid() && m_dishSelection->isRowSelected(i.row(), {}))
        return i.row();
    const QModelIndexList rows = m_dishSelection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int PlanMenuController::selectedDayId() const
{
    const int row = currentDayRow();
    return row < 0 ? 0 : int(m_days->rowId(row));
}

int PlanMenuController::selectedDishRowId() const
{
    const int row = currentDishRow();
    return row < 0 ? 0 : int(m_dishes->rowId(row));
}

int PlanMenuController::selectedDishCardId() const
{
    const int row = currentDishRow();
    return row < 0 ? 0 : m_dishes->rowTag(row).toInt();
}

void PlanMenuController::reselect(PlanList list, int row)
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

void PlanMenuController::selectDay(int row)
{
    reselect(PlanList::Days, row);
    fillDishList();
}

void PlanMenuController::selectDish(int row)
{
    reselect(PlanList::Dishes, row);
}

QString PlanMenuController::countersText(PlanList list) const
{
    const bool days = list == PlanList::Days;
    const core::ListViewModel *model = days ? m_days : m_dishes;
    const QItemSelectionModel *sel = days ? m_daySelection : m_dishSelection;
    return listCountersText(days ? currentDayRow() : currentDishRow(), model->rowCount(), sel->selectedRows().size(),
                            true);
}

void PlanMenuController::dayClicked(bool restoring)
{
    const QString counters = countersText(PlanList::Days);
    if (!counters.isEmpty())
        status(counters);
    if (!restoring)
        m_selectedDayIndex = currentDayRow() + 1;
    emit captionChanged(caption());
}

void PlanMenuController::dishClicked()
{
    const QString counters = countersText(PlanList::Dishes);
    if (!counters.isEmpty())
        status(counters);
    m_selectedDishIndex = currentDishRow() + 1;
    if (m_days->rowCount() > 0)
        showPlanMenuTotals();
    emit captionChanged(caption());
}

bool PlanMenuController::dishListByConsumerType() const
{
    return m_db && core::options(m_db).dishListByConsumerType;
}

int PlanMenuController::dayRowOf(int dayId) const
{
    return dayId > 0 ? m_days->rowOfId(dayId) : -1;
}

void PlanMenuController::installDishColumns(const QStringList &outputCaptions)
{
    QStringList captions{QString(),
                         m_grouping == GroupedByCategories ? QStringLiteral("Категория блюда") : QStringLiteral("Прием пищи"),
                         QStringLiteral("Блюдо"), QStringLiteral("Номер рецептуры")};
    captions += outputCaptions;
    captions += {QStringLiteral("cid"), QStringLiteral("pid")};
    m_dishes->setColumns(captions, QList<int>(captions.size(), 0));
    emit dishColumnsChanged();
}

void PlanMenuController::ref()
{
    m_days->clear();
    try {
        QList<QStringList> texts;
        QList<qlonglong> ids;
        for (const PlanDay &d : loadPlanDays(*m_db, planMenuId())) {
            texts.append({QString(), d.name, QString::number(d.id)});
            ids.append(d.id);
        }
        m_days->setRows(texts, ids);
    } catch (const dao::Error &e) {
        status(QStringLiteral("Не удалось прочитать плановые дни: ") + e.message());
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

void PlanMenuController::sortDays(int column)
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

void PlanMenuController::refreshTableView()
{
    ref();
    if (m_selectedDayIndex == 0)
        return;
    reselect(PlanList::Days, m_selectedDayIndex - 1);
    if (m_selectedDishIndex == 0)
        return;
    fillDishList();
    reselect(PlanList::Dishes, m_selectedDishIndex - 1);
}

void PlanMenuController::fillDishList()
{
    m_dishes->clear();
    m_dishGroups.clear();
    m_dishSelection->clear();
    if (m_days->rowCount() == 0)
        return;
    const bool withOutputs = dishListByConsumerType();
    const int typeMenuId = planMenuId();
    QList<std::pair<int, QString>> types;
    try {
        if (withOutputs)
            types = consumerTypesOnAllowance(*m_db, typeMenuId);
    } catch (const dao::Error &) {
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
        const QList<PlanDish> dishes = loadDayDishes(*m_db, dayId, m_grouping);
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
        status(QStringLiteral("Не удалось прочитать блюда дня: ") + e.message());
    }
    showPlanMenuTotals();
}

// --- Commands ----------------------------------------------------------------------

void PlanMenuController::status(const QString &text)
{
    core::setStatusText(text);
    emit statusText(text);
}

void PlanMenuController::openKind(int kind)
{
    core::WindowRequest request;
    request.kind = kind;
    request.context = core::EditingContext::fromState();
    core::state().CurrentTable = kind;
    m_openWindow(request);
    core::state().CurrentTable = core::kind::PlanMenu;
}

void PlanMenuController::toolbarClick(const QString &key, std::optional<PlanList> activeControl)
{
    core::LogAction(QStringLiteral("Кнопка тулбара ") + key + QStringLiteral(" (") + caption() + QLatin1Char(')'));
    core::state().CopyFlag = false;
    if (isEditingKey(key) && lockRefuses())
        return;
    if (key == QLatin1String("keyTable")) {
        setTabletView(false);
    } else if (key == QLatin1String("keyMap")) {
        setTabletView(planMenuGrouping(*m_db, planMenuId()) == GroupedByMeals);
    } else if (key == QLatin1String("keyAdd")) {
        addDish();
    } else if (key == QLatin1String("keyEdit")) {
        if (m_tablet)
            runTabletCommand(key);
        else
            editDish();
    } else if (key == QLatin1String("keyCopy")) {
        if (m_tablet)
            runTabletCommand(key);
        else
            copyDishRow();
    } else if (key == QLatin1String("keyCut") || key == QLatin1String("keyPaste")) {
        if (m_tablet)
            runTabletCommand(key);
    } else if (key == QLatin1String("keyCopy1")) {
        if (!m_tablet)
            copyDay();
    } else if (key == QLatin1String("keyUp") || key == QLatin1String("keyDown")) {
        if (!m_tablet)
            moveDish(key == QLatin1String("keyDown"), activeControl == PlanList::Dishes);
    } else if (key == QLatin1String("keyDel")) {
        if (m_tablet)
            runTabletCommand(key);
        else
            deleteRows(activeControl == PlanList::Days ? PlanList::Days : PlanList::Dishes);
    } else if (key == QLatin1String("keyDelAll")) {
        clearPlanMenu();
    } else if (key == QLatin1String("keyFind") || key == QLatin1String("keyFindOpen")) {
        openRecipe();
    } else if (key == QLatin1String("keyFind1")) {
        findDishInBook();
    } else if (key.startsWith(QLatin1String("keyAn"))) {
        analyse(key);
    } else if (key == QLatin1String("PrintV") || key == QLatin1String("keyPlan") || key == QLatin1String("keyPlanCalcS")
               || key == QLatin1String("keyPlanCalc") || key == QLatin1String("keypl") || key == QLatin1String("keyplCalcS")
               || key == QLatin1String("keyplCalc") || key == QLatin1String("keyCard") || key == QLatin1String("keyCalc")
               || key == QLatin1String("keyPrintPMP")) {
        print(key);
    }
}

void PlanMenuController::handleListKey(int key, Qt::KeyboardModifiers modifiers, PlanList list)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool guarded = key == Qt::Key_Insert || key == Qt::Key_F9 || key == Qt::Key_Delete
                         || (enter && list == PlanList::Dishes);
    if (guarded && lockRefuses())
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

void PlanMenuController::dayDoubleClicked()
{
    if (lockRefuses())
        return;
    if (!prompts::yesNo(QStringLiteral("Плановые дни редактируются в справочнике плановых дней. Открыть справочник?"),
                        prompts::Icon::Warning, false))
        return;
    settings::setValue(User, QStringLiteral("DG%1").arg(core::kind::PlannedDays), QString::number(m_menuIndex));
    openKind(core::kind::PlannedDays);
}

void PlanMenuController::dishDoubleClicked()
{
    if (lockRefuses())
        return;
    if (m_days->rowCount() == 0)
        return;
    if (m_dishes->rowCount() > 0)
        editDish();
    else
        addDish();
}

void PlanMenuController::addDish()
{
    if (planMenuId() > 0) {
        if (m_tablet) {
            pickTabletDish(true);
            return;
        }
        if (selectedDayId() > 0) {
            openRowEditor(0, false);
            return;
        }
        if (m_days->rowCount() == 0) {
            if (prompts::yesNo(QStringLiteral("Список плановых дней пуст. Сначала заполните справочник \"Плановые дни\", "
                                              "после чего можно будет создавать и/или редактировать план-меню. Открыть "
                                              "справочник плановых дней?"),
                               prompts::Icon::Warning, false)) {
                settings::setValue(User, QStringLiteral("DG%1").arg(core::kind::PlannedDays), QString::number(m_menuIndex));
                openKind(core::kind::PlannedDays);
            }
            return;
        }
        prompts::warning(QStringLiteral("Сначала выберите плановый день, для которого необходимо добавить блюдо."));
        return;
    }
    if (!m_menuTypes.isEmpty())
        return;
    if (prompts::yesNo(QStringLiteral("Список типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего "
                                      "можно будет создавать и/или редактировать план-меню. Открыть справочник типов меню?"),
                       prompts::Icon::Warning, false))
        openKind(core::kind::MenuTypes);
}

void PlanMenuController::editDish()
{
    if (m_tablet) {
        pickTabletDish(false);
        return;
    }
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

void PlanMenuController::copyDishRow()
{
    if (m_dishes->rowCount() == 0) {
        prompts::warning(QStringLiteral("Нет строк для копирования!"));
        return;
    }
    const int rowId = selectedDishRowId();
    if (rowId > 0)
        openRowEditor(rowId, true);
}

void PlanMenuController::openRowEditor(int rowId, bool copy)
{
    if (!m_references(core::kind::PlanMenu))
        return;
    core::AppState &s = core::state();
    const int planMenu = planMenuId();
    const int day = selectedDayId();
    m_grouping = planMenuGrouping(*m_db, planMenu);

    editor::EditorContext ctx = editor::EditorContext::fromState();
    ctx.kind = core::kind::PlanMenu;
    ctx.currentRowId = rowId;
    ctx.copyFlag = copy;
    ctx.editorParentId = planMenu;
    ctx.editorParentId2 = m_menuIndex >= 0 ? planMenu : 0;
    ctx.editorCardId = rowId == 0 || copy ? day : 0;
    ctx.parentRowId = planMenu;
    ctx.menuGrouping = m_grouping;
    // A new dish starts in the meal (or category) of the selected dish row.
    ctx.presetMealId = -1;
    const int dishRow = currentDishRow();
    if (rowId == 0 && dishRow >= 0 && dishRow < m_dishGroups.size() && m_dishGroups.at(dishRow) > 0)
        ctx.presetMealId = m_dishGroups.at(dishRow);

    s.CurrentTable = core::kind::PlanMenu;
    s.CurrentRowId = rowId;
    s.CopyFlag = copy;
    s.ParentRowId = planMenu;
    s.PickedId = day;
    if (!m_rowEditor(ctx))
        return;

    // Show the saved row where it now stands: its plan-menu, its day, itself.
    const int savedRow = s.CurrentRowId;
    const int savedDay = int(m_db->scalar(QStringLiteral("select id_day from plan_menu where id = ?"), {savedRow}).toLongLong());
    const int savedMenu =
        int(m_db->scalar(QStringLiteral("select id_type_menu from days where id = ?"), {savedDay}).toLongLong());
    int menuIndex = m_menuIndex;
    for (int i = 0; i < m_menuTypes.size(); ++i)
        if (m_menuTypes.at(i).itemData == savedMenu)
            menuIndex = i;
    if (menuIndex != m_menuIndex)
        chooseMenuIndex(menuIndex);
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

void PlanMenuController::copyDay()
{
    const std::optional<PlanDayCopy> copy = CopyPlanDay(*m_db, selectedDayId(), planMenuId(), m_chooser, m_dayChooser);
    if (!copy)
        return;
    // The window moves to the target plan-menu and day.
    int menuIndex = m_menuIndex;
    for (int i = 0; i < m_menuTypes.size(); ++i)
        if (m_menuTypes.at(i).itemData == copy->menuId) {
            menuIndex = i;
            break;
        }
    if (menuIndex != m_menuIndex)
        chooseMenuIndex(menuIndex);
    else
        ref();
    const int row = dayRowOf(copy->dayId);
    if (row >= 0) {
        reselect(PlanList::Days, row);
        fillDishList();
    }
    reportSkippedDishes(copy->result);
}

void PlanMenuController::moveDish(bool down, bool dishListActive)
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
        status(QStringLiteral("Блюдо не перемещено: список устарел и обновлен."));
        return;
    }
    reselect(PlanList::Dishes, neighbour);
    emit focusList(PlanList::Dishes);
}

void PlanMenuController::deleteRows(PlanList list)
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
    const bool one = rows.size() < 2;
    const QString question = days ? (one ? QStringLiteral("Удалить все блюда выделенного дня? Сам плановый день останется.")
                                         : QStringLiteral("Удалить все блюда выделенных дней? Сами плановые дни останутся."))
                                  : QStringLiteral("Удалить выделенн") + (one ? QStringLiteral("ую строку?") : QStringLiteral("ые строки?"));
    if (!prompts::yesNo(question, prompts::Icon::Warning, false)) {
        emit focusList(list);
        return;
    }
    status(QStringLiteral("Идет удаление строк..."));
    QList<int> ids;
    for (int r : rows)
        ids.append(int(model->rowId(r)));
    try {
        if (days)
            EmptyPlanDays(*m_db, ids);
        else
            DeletePlanRows(*m_db, ids);
    } catch (const dao::Error &e) {
        status(QStringLiteral("Строка не удалена."));
        prompts::message(QStringLiteral("Произошла непредвиденная ошибка: %1 %2 Строка не удалена.").arg(e.code()).arg(e.message()),
                         prompts::Icon::None);
        return;
    }
    emit focusList(list);
    if (!rows.isEmpty()) {
        // Other windows reload what they show of the plan-menu.
        core::state().DataVersion = editor::nextDataVersion(core::state().DataVersion);
        fillDishList();
        const int position = std::min(days ? 0 : rows.first() + 1, m_dishes->rowCount());
        if (position > 0)
            reselect(PlanList::Dishes, position - 1);
    }
    status(QStringLiteral("Удалено строк: %1").arg(rows.size()));
}

void PlanMenuController::clearPlanMenu()
{
    core::AppState &s = core::state();
    s.CurrentPlanMenuId = planMenuId();
    if (countPlanMenuRows(*m_db, s.CurrentPlanMenuId) <= 0) {
        prompts::warning(QStringLiteral("Невозможно выполнить операцию. Нет данных в выбранном план-меню."));
        return;
    }
    const QString name = m_menuTypes.value(m_menuIndex).text;
    if (!prompts::okCancel(QStringLiteral("Удалить план-меню \"") + name
                           + QStringLiteral("\" полностью? Внимание: отменить удаление будет невозможно, все данные придется "
                                            "вводить заново. Продолжить?")))
        return;
    status(QStringLiteral("Идет удаление плана-меню..."));
    try {
        ClearPlanMenuRows(*m_db, s.CurrentPlanMenuId);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось удалить план-меню: ") + e.message());
        return;
    }
    if (m_tablet)
        fillTabletView(false, false);
    else
        ref();
}

void PlanMenuController::openRecipe()
{
    if (m_tablet) {
        runTabletCommand(QStringLiteral("keyFind"));
        return;
    }
    const int card = selectedDishCardId();
    if (card < 1)
        return;
    openCardEditor(card);
    const int position = currentDishRow();
    fillDishList();
    reselect(PlanList::Dishes, position);
}

void PlanMenuController::openCardEditor(int cardId)
{
    core::AppState &s = core::state();
    s.CurrentCardId = cardId;
    core::WindowRequest request;
    request.kind = core::kind::CardEditor;
    request.context = core::EditingContext::fromState();
    request.context.cardId = cardId;
    s.CurrentTable = core::kind::CardEditor;
    m_openWindow(request);
    s.CurrentTable = core::kind::PlanMenu;
}

void PlanMenuController::findDishInBook()
{
    const int card = m_tablet ? tabletCellIds().cardId : selectedDishCardId();
    if (card < 1)
        return;
    core::AppState &s = core::state();
    const int category =
        int(m_db->scalar(QStringLiteral("select id_type_meal from card_recipes where id = ?"), {card}).toLongLong());
    s.ReactivateOnShow = true;
    s.ReopenProductId = card;
    s.ReopenGroupId = category;
    openKind(core::kind::Dishes);
    s.ReopenProductId = 0;
    s.ReopenGroupId = 0;
    s.ReactivateOnShow = false;
}

void PlanMenuController::analyse(const QString &key)
{
    using core::CommandId;
    CommandId id = CommandId::AnalysePlanMenuNorms;
    if (key == QLatin1String("keyAn") || key == QLatin1String("keyAnn")) {
        if (!core::options(m_db).useNorms) {
            prompts::warning(QStringLiteral("Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как "
                                            "отключен параметр \"Использовать справочник \"Нормы питания\" в настройках программы."));
            return;
        }
    } else if (key == QLatin1String("keyAnPr")) {
        core::state().CurrentPlanMenuId = planMenuId();
        if (planMenuGrouping(*m_db, planMenuId()) != GroupedByMeals) {
            prompts::information(QStringLiteral("Анализ распределения пищевых веществ и энергии можно выполнить только для "
                                                "плана-меню по приемам пищи!"));
            return;
        }
        id = CommandId::AnalysePlanMenuDistribution;
    } else if (key == QLatin1String("keyAnPrPov")) {
        id = CommandId::AnalysePlanMenuRepeats;
    } else if (key == QLatin1String("keyAnProd")) {
        id = CommandId::AnalysePlanMenuProducts;
    } else {
        return;
    }
    core::state().CurrentPlanMenuId = planMenuId();
    status(QStringLiteral("Идет анализ плана-меню..."));
    bool found = false;
    core::runCommand(id, QVariantList{planMenuId()}, &found);
    if (!found)
        status(QStringLiteral("Анализ плана-меню пока недоступен."));
}

void PlanMenuController::print(const QString &key)
{
    SetIds();
    if (key == QLatin1String("PrintV")) {
        if (core::state().CurrentRowId < 0) {
            prompts::warning(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                            "распечатать документ."));
            return;
        }
        if (core::state().CurrentRowId == 0)
            return;
    }
    // The prints are provided through the command registry.
    bool found = false;
    if (key == QLatin1String("PrintV") || key == QLatin1String("bPrint")) {
        const prompts::Answer a = prompts::yesNoCancel(
            QStringLiteral("Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, "
                           "\"Отмена\" - не печатать."));
        if (a == prompts::Answer::Cancel)
            return;
        core::state().CurrentTypeMenuId = planMenuId();
        core::runCommand(core::CommandId::PrintPlanMenu,
                         QVariantList{planMenuId(), QStringLiteral("PrintV"), a == prompts::Answer::Yes}, &found);
    } else if (key == QLatin1String("keyCalc")) {
        const int card = m_tablet ? tabletCellIds().cardId : selectedDishCardId();
        const prompts::Answer a = prompts::yesNoCancel(
            QStringLiteral("Печатать Калькуляционную карточку в Excel? \"Да\" - на 100 г, \"Нет\" - по "
                           "выходам категорий довольствующихся, \"Отмена\" - не печатать."));
        if (a == prompts::Answer::Cancel)
            return;
        core::runCommand(core::CommandId::PrintCostingCard, QVariantList{card, a == prompts::Answer::Yes}, &found);
    } else if (key == QLatin1String("keyCard")) {
        // The dish of the tablet's cell, or the dishes selected in the dish list.
        QVariantList cards;
        if (m_tablet) {
            if (const int card = tabletCellIds().cardId)
                cards << card;
        } else {
            QList<int> rows;
            for (const QModelIndex &index : m_dishSelection->selectedRows())
                rows << index.row();
            if (rows.isEmpty() && currentDishRow() >= 0)
                rows << currentDishRow();
            std::sort(rows.begin(), rows.end());
            for (int row : rows)
                if (const int card = m_dishes->rowTag(row).toInt(); card > 0 && !cards.contains(card))
                    cards << card;
        }
        core::runCommand(core::CommandId::PrintTechCards, QVariantList{QVariant(cards)}, &found);
    } else if (key == QLatin1String("keyPrintPMP")) {
        if (!m_tablet)
            return;
        core::runCommand(core::CommandId::PrintPlanMenuTablet,
                         core::CommandCall{m_tabletModel, core::kind::PlanMenu, {planMenuTitle(*m_db, planMenuId())}},
                         &found);
    } else {
        core::state().CurrentTypeMenuId = planMenuId();
        core::runCommand(core::CommandId::PrintPlanMenu, QVariantList{planMenuId(), key}, &found);
    }
    if (!found)
        status(QStringLiteral("Печать плана-меню пока недоступна."));
}

void PlanMenuController::SetIds()
{
    core::state().CurrentRowId = m_days->rowCount() == 0 ? -1 : selectedDayId();
}

// --- The tablet view -----------------------------------------------------------------

void PlanMenuController::fillTabletView(bool selectLastRow, bool keepCell)
{
    status(QStringLiteral("Идет заполнение планшета."));
    m_copyPending = m_cutPending = false;
    m_markedRow = m_markedColumn = -1;
    if (!keepCell) {
        m_tabletRow = 2;
        m_tabletColumn = 1;
    }
    core::state().CurrentPlanMenuId = planMenuId();
    try {
        m_tabletModel->fill(*m_db, planMenuId(), consumerTypeId());
    } catch (const dao::Error &e) {
        status(QStringLiteral("Не удалось заполнить планшет: ") + e.message());
        emit tabletFilled();
        return;
    }
    const TabletGrid &g = m_tabletModel->grid();
    if (selectLastRow)
        if (const auto cell = g.cellOfPlanRow(m_lastPlanRowId)) {
            m_tabletRow = cell->first;
            m_tabletColumn = cell->second;
        }
    if (m_tabletRow >= g.rowCount() || m_tabletColumn >= g.columnCount()) {
        m_tabletRow = 2;
        m_tabletColumn = 1;
    }
    status(QString());
    emit tabletFilled();
    if (refreshIndicators())
        status(QStringLiteral("Готово."));
}

int PlanMenuController::sectionWidth() const
{
    return storedIndex(settings::text(User, QStringLiteral("minWidthRows"), QStringLiteral("2450")));
}

void PlanMenuController::stepSectionWidth(bool wider)
{
    const int width = std::max(sectionWidth() + (wider ? 50 : -50), 2450);
    settings::setValue(User, QStringLiteral("minWidthRows"), QString::number(width));
    emit sectionWidthChanged();
}

void PlanMenuController::setPanelOptions(bool costs, bool vitamins)
{
    m_panelCosts = costs;
    m_panelVitamins = vitamins;
    if (m_tablet) {
        if (refreshIndicators())
            status(QStringLiteral("Готово."));
    } else {
        showPlanMenuTotals();
    }
}

void PlanMenuController::setTotalsTab(int tab)
{
    m_totalsTab = std::clamp(tab, 1, 3);
    showPlanMenuTotals();
}

QString PlanMenuController::totalsTabCaption(int tab) const
{
    return tab == 1 ? QStringLiteral("План-меню") : tab == 2 ? m_dayTabCaption : m_mealTabCaption;
}

void PlanMenuController::showPlanMenuTotals()
{
    m_totals->setPanel({});
    m_totalsShown = true;
    if (m_days->rowCount() == 0 || m_dishes->rowCount() == 0)
        return;
    const int dishRow = currentDishRow();
    m_dayTabCaption = m_days->text(std::max(0, currentDayRow()), 1);
    m_mealTabCaption = dishRow >= 0 ? m_dishes->text(dishRow, 1) : QString();
    TotalsRequest q;
    q.planMenuId = planMenuId();
    q.dayId = selectedDayId();
    q.mealOrCategoryId = dishRow >= 0 && dishRow < m_dishGroups.size() ? m_dishGroups.at(dishRow) : 0;
    q.grouping = m_grouping;
    q.scope = TotalsScope(m_totalsTab);
    q.costs = m_panelCosts;
    q.vitamins = m_panelVitamins;
    q.roundingDigits = core::options(m_db).roundingDigits;
    try {
        IndicatorPanel panel = buildPlanMenuTotals(*m_db, q);
        // A selected day without dishes, or a menu type without consumer types
        // on allowance: no tabs and no panel, and an empty status text.
        const bool noTypes = panel.columns.size() <= 2;
        const bool noDishes =
            m_db->scalar(QStringLiteral("select count(*) from plan_menu where id_day = ?"), {q.dayId}).toLongLong() == 0;
        m_totalsShown = !noTypes && !noDishes;
        if (m_totalsShown) {
            m_totals->setPanel(std::move(panel));
            if (q.costs)
                status(QStringLiteral("Стоимость посчитана"));
        } else {
            status(QString());
        }
    } catch (const dao::Error &e) {
        status(QStringLiteral("Не удалось подсчитать итоги: ") + e.message());
    }
    emit totalsChanged();
}

bool PlanMenuController::refreshIndicators()
{
    IndicatorRequest q;
    q.planMenuId = planMenuId();
    q.consumerTypeId = consumerTypeId();
    q.cell = tabletCellIds();
    q.costs = m_panelCosts;
    q.vitamins = m_panelVitamins;
    q.roundingDigits = core::options(m_db).roundingDigits;
    try {
        m_indicators->setPanel(buildIndicatorPanel(*m_db, q));
    } catch (const dao::Error &e) {
        m_indicators->setPanel({});
        status(QStringLiteral("Не удалось рассчитать показатели: ") + e.message());
        return false;
    }
    return true;
}

TabletCellIds PlanMenuController::tabletCellIds() const
{
    return m_tabletModel->grid().cellIdsAt(m_tabletRow, m_tabletColumn);
}

bool PlanMenuController::canDragFromTablet() const
{
    return !m_copyPending && !m_cutPending && !editLocked() && tabletCellIds().planRowId > 0;
}

void PlanMenuController::tabletClicked(int row, int column)
{
    m_tabletRow = row;
    m_tabletColumn = column;
    emit tabletCurrentChanged();
    if (planMenuId() == 0 || m_copyPending || m_cutPending)
        return;
    const TabletCellIds ids = tabletCellIds();
    if (ids.cardId >= 1) {
        m_clip = {ids.cardId, ids.mealId, ids.dayId, ids.planRowId};
        m_lastPlanRowId = ids.planRowId;
    }
    if (refreshIndicators())
        status(QStringLiteral("Готово."));
    emit captionChanged(caption());
}

void PlanMenuController::tabletDoubleClicked()
{
    m_copyPending = false;
    pickTabletDish(tabletCellIds().cardId == 0);
}

void PlanMenuController::handleTabletKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (plain) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            tabletDoubleClicked();
            break;
        case Qt::Key_Insert:
            if (!lockRefuses())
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

void PlanMenuController::cancelTabletMode()
{
    if (!m_copyPending && !m_cutPending)
        return;
    m_copyPending = m_cutPending = false;
    fillTabletView(false, false);
    status(QStringLiteral("Операция отменена пользователем"));
}

void PlanMenuController::markTabletCell(bool copy)
{
    if (lockRefuses())
        return;
    if (m_copyPending || m_cutPending) {
        m_copyPending = m_cutPending = false;
        m_markedRow = m_markedColumn = -1;
        status(QStringLiteral("Операция отменена пользователем"));
    }
    core::state().CurrentPlanMenuId = planMenuId();
    const TabletCellIds ids = tabletCellIds();
    m_clip = {ids.cardId, ids.mealId, ids.dayId, ids.planRowId};
    m_lastPlanRowId = ids.planRowId;
    const QString text = m_tabletModel->grid().text(m_tabletRow, m_tabletColumn);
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
    status(QStringLiteral("Укажите ячейку и выберите \"Вставить\""));
    (copy ? m_copyPending : m_cutPending) = true;
    m_markedRow = m_tabletRow;
    m_markedColumn = m_tabletColumn;
    emit tabletCurrentChanged();
}

void PlanMenuController::showTabletResult(const TabletWriteResult &result)
{
    if (result.written)
        m_lastPlanRowId = result.lastPlanRowId;
    fillTabletView(true, false);
    const bool panelRead = m_indicators->rowCount() > 0;
    if (!result.error.isEmpty()) {
        status(QStringLiteral("Изменение не выполнено."));
        prompts::critical(QStringLiteral("Не удалось изменить план-меню: ") + result.error);
        return;
    }
    if (!result.skipped.isEmpty())
        prompts::warning(QStringLiteral("Блюда, которые уже есть в этом дне и приеме пищи, не добавлены: ")
                         + result.skipped.join(QStringLiteral(", ")) + QLatin1Char('.'));
    // A refused paste or move changed nothing: no "Готово." for it.
    status(!result.refused && panelRead ? QStringLiteral("Готово.") : QString());
}

void PlanMenuController::pasteTabletCell()
{
    if (lockRefuses())
        return;
    if (m_clip.isEmpty()) {
        prompts::information(NoCellMessage);
        return;
    }
    const TabletCellIds target = tabletCellIds();
    TabletWriteResult result;
    if (m_copyPending) {
        PlanClipboard source = m_clip;
        source.planRowId = m_lastPlanRowId;
        result = PasteTabletCopy(*m_db, planMenuId(), source, target, m_repeatCheck);
    } else if (m_cutPending) {
        result = MoveTabletDish(*m_db, planMenuId(), m_clip, target, m_repeatCheck, true);
    }
    m_copyPending = m_cutPending = false;
    showTabletResult(result);
}

void PlanMenuController::dropOnTablet(int row, int column)
{
    if (lockRefuses())
        return;
    const TabletCellIds target = m_tabletModel->grid().cellIdsAt(row, column);
    if ((target.mealId == 0 && target.cardId == 0 && target.dayId == 0) || target.planRowId == m_lastPlanRowId
        || m_lastPlanRowId == 0)
        return;
    m_tabletRow = row;
    m_tabletColumn = column;
    PlanClipboard source = m_clip;
    source.planRowId = m_lastPlanRowId;
    const TabletWriteResult result = MoveTabletDish(*m_db, planMenuId(), source, target, m_repeatCheck, false);
    if (result.refused)
        return;
    showTabletResult(result);
}

void PlanMenuController::deleteTabletCell()
{
    if (lockRefuses())
        return;
    const TabletCellIds ids = tabletCellIds();
    const TabletDeleteScope scope = tabletDeleteScope(ids, m_tabletModel->grid().text(m_tabletRow, m_tabletColumn));
    if (scope == TabletDeleteScope::None) {
        prompts::information(QStringLiteral("Невозможно выполнить операцию. Для удаления выделите ячейку с блюдом, приемом "
                                            "пищи или плановым днем."));
        return;
    }
    if (!prompts::yesNo(tabletDeleteQuestion(scope), prompts::Icon::Question, false)) {
        status(QStringLiteral("Отменено пользователем"));
        return;
    }
    try {
        DeleteTabletCell(*m_db, scope, ids);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось удалить: ") + e.message());
        return;
    }
    fillTabletView(false, true);
    status(QStringLiteral("Удаление выполнено"));
}

void PlanMenuController::pickTabletDish(bool isNew)
{
    if (lockRefuses())
        return;
    if (!m_references(core::kind::PlanMenu))
        return;
    const TabletCellIds ids = tabletCellIds();
    if (!isNew && ids.planRowId == 0)
        isNew = true;
    if (ids.dayId == 0) {
        prompts::information(NoCellMessage);
        return;
    }
    PickerContext ctx;
    ctx.planMenuId = planMenuId();
    ctx.consumerTypeId = consumerTypeId();
    ctx.cardId = isNew ? 0 : ids.cardId;
    ctx.dayId = ids.dayId;
    ctx.mealId = ids.mealId;
    ctx.planRowId = isNew ? 0 : ids.planRowId;
    ctx.copy = false;
    ctx.repeatCheck = m_repeatCheck;
    m_clip = {ctx.cardId, ctx.mealId, ctx.dayId, ctx.planRowId};
    m_lastPlanRowId = ctx.planRowId;
    core::AppState &s = core::state();
    s.CurrentPlanMenuId = ctx.planMenuId;
    s.CurrentTable = core::kind::PlanMenu;
    s.DialogResult = false;
    const std::optional<PickerOutcome> saved = m_picker ? m_picker(ctx) : std::nullopt;
    if (!saved)
        return;
    m_lastPlanRowId = saved->planRowId;
    m_clip = {saved->cardId, saved->mealId, saved->dayId, saved->planRowId};
    fillTabletView(true, false);
}

void PlanMenuController::runTabletCommand(const QString &key)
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
        openCardEditor(card);
        fillTabletView(true, false);
    }
}

}  // namespace planmenu
