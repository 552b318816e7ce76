#include "planmenu/planmenucontroller.h"

#include "core/actionlog.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "dialogs/frminput.h"
#include "editor/referencesearch.h"
#include "lists/listcommands.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QColor>

#include <algorithm>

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
    m_rowEditor = [](const editor::EditorContext &context) {
        editor::EditorResult none;
        none.rowId = context.currentRowId;
        return none;
    };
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
    if (!m_firstActivation && !m_tablet)
        refreshTableView();
    // The status names the day selected now: the one kept from before.
    if (!m_tablet)
        dayClicked(true);
    if (!m_firstActivation)
        ensureMenuTypeAndDays();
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
        const editor::EditorResult saved = m_rowEditor(editor::EditorContext::forKind(core::kind::MenuTypes));
        if (!saved.saved || saved.rowId <= 0)
            return;
        const int savedId = saved.rowId;
        loadMenuTypes();
        int index = 0;
        for (int i = 0; i < m_menuTypes.size(); ++i)
            if (m_menuTypes.at(i).itemData == savedId)
                index = i;
        if (m_menuTypes.isEmpty())
            return;
        m_menuIndex = index;
        settings::setValue(User, MenuKey, QString::number(index));
        applyMenuChoice();
    }
    if (lists::CreatePlanDays(*m_db, planMenuId(), 0)) {
        if (m_tablet)
            fillTabletView(false, false);
        else
            ref();
    }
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
    m_openWindow(request);
}

void PlanMenuController::toolbarClick(const QString &key, std::optional<PlanList> activeControl)
{
    core::LogAction(QStringLiteral("Кнопка тулбара ") + key + QStringLiteral(" (") + caption() + QLatin1Char(')'));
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

void PlanMenuController::clearPlanMenu()
{
    const int planMenu = planMenuId();
    if (countPlanMenuRows(*m_db, planMenu) <= 0) {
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
        ClearPlanMenuRows(*m_db, planMenu);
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
    core::WindowRequest request;
    request.kind = core::kind::CardEditor;
    request.context.cardId = cardId;
    m_openWindow(request);
}

void PlanMenuController::findDishInBook()
{
    const int card = m_tablet ? tabletCellIds().cardId : selectedDishCardId();
    if (card < 1)
        return;
    const int category =
        int(m_db->scalar(QStringLiteral("select id_type_meal from card_recipes where id = ?"), {card}).toLongLong());
    core::WindowRequest request;
    request.kind = core::kind::Dishes;
    request.positionAt = core::ListPosition{card, category};
    m_openWindow(request);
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
    status(QStringLiteral("Идет анализ плана-меню..."));
    bool found = false;
    core::runCommand(id, QVariantList{planMenuId()}, &found);
    if (!found)
        status(QStringLiteral("Анализ плана-меню пока недоступен."));
}

void PlanMenuController::print(const QString &key)
{
    const int day = printDay();
    if (key == QLatin1String("PrintV")) {
        if (day < 0) {
            prompts::warning(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                            "распечатать документ."));
            return;
        }
        if (day == 0)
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
        // the outputs the tablet shows are those of the chosen consumer type
        const QString type = m_consumerIndex >= 0 && m_consumerIndex < m_consumerTypes.size()
                                 ? m_consumerTypes.at(m_consumerIndex).text
                                 : QString();
        core::runCommand(core::CommandId::PrintPlanMenuTablet,
                         core::CommandCall{m_tabletModel, core::kind::PlanMenu, {planMenuTitle(*m_db, planMenuId()), type}},
                         &found);
    } else {
        core::runCommand(core::CommandId::PrintPlanMenu, QVariantList{planMenuId(), key}, &found);
    }
    if (!found)
        status(QStringLiteral("Печать плана-меню пока недоступна."));
}

int PlanMenuController::SetIds() const
{
    return m_days->rowCount() == 0 ? -1 : selectedDayId();
}

int PlanMenuController::printDay() const
{
    if (!m_tablet)
        return SetIds();
    // The tablet has no days list: the day is the current cell's, and a
    // tablet without days answers as an empty days list does.
    return m_tabletModel->grid().columnCount() <= 1 ? -1 : tabletCellIds().dayId;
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

}  // namespace planmenu
