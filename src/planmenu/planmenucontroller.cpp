#include "planmenu/planmenucontroller.h"

#include "core/actionlog.h"
#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "dialogs/frminput.h"
#include "editor/referencesearch.h"
#include "lists/listcommands.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"


namespace planmenu {

namespace {

const QString User = QStringLiteral("User");
const QString MenuKey = QStringLiteral("DG%1").arg(core::kind::PlanMenu);
const QString ConsumerKey = QStringLiteral("DG_TIP%1").arg(core::kind::PlanMenu);

// Guards a flag for the lifetime of a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }

private:
    bool &m_flag;
};

}  // namespace

int storedIndex(const QString &text)
{
    const QString digits = QStringLiteral("0") + text.trimmed();
    int end = 0;
    while (end < digits.size() && digits.at(end).isDigit())
        ++end;
    return digits.left(end).toInt();
}

PlanMenuController::PlanMenuController(dao::Database *db, QObject *parent)
    : QObject(parent),
      m_db(db)
{
    m_table = new PlanTableController(*this);
    m_tabletPart = new PlanTabletController(*this);
    m_totals = new PlanTotals(*this);
    m_commands = new PlanMenuCommands(*this);
    m_hooks.rowEditor = [](const editor::EditorContext &context) {
        editor::EditorResult none;
        none.rowId = context.currentRowId;
        return none;
    };
    m_hooks.openWindow = [](const core::WindowRequest &request) { core::OpenWindow(request); };
    m_hooks.references = [](int kind) { return core::RequireReferences(kind); };
    m_hooks.chooser = dialogs::listPicker(dialogs::InputMode::Picker);
    m_hooks.dayChooser = dialogs::listPicker(dialogs::InputMode::PlanDay);
}

PlanMenuController::~PlanMenuController() = default;

// --- Lifecycle ---------------------------------------------------------------

void PlanMenuController::load()
{
    m_tablet = true;
    m_firstActivation = true;
    m_table->resetDaySort();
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
        m_table->refreshTableView();
    // The status names the day selected now: the one kept from before.
    if (!m_tablet)
        m_table->dayClicked(true);
    if (!m_firstActivation)
        ensureMenuTypeAndDays();
    m_firstActivation = false;
    captionMayChange();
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
    s.findEnabled = (m_tablet ? m_tabletPart->tabletCellIds().cardId : m_table->selectedDishCardId()) > 0;
    s.pasteEnabled = m_tablet && (m_tabletPart->tabletCopyPending() || m_tabletPart->tabletCutPending());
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
            m_tabletPart->fillTabletView(false, false);
    } else {
        m_table->installDishColumns();
        m_table->ref();
    }
    emit viewChanged();
}

void PlanMenuController::refreshGrouping()
{
    m_grouping = planMenuGrouping(*m_db, planMenuId());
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
    m_tabletPart->fillTabletView(false, false);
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
        const editor::EditorResult saved = m_hooks.rowEditor(editor::EditorContext::forKind(core::kind::MenuTypes));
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
            m_tabletPart->fillTabletView(false, false);
        else
            m_table->ref();
    }
}

// --- What the parts share ---------------------------------------------------------

void PlanMenuController::captionMayChange()
{
    emit captionChanged(caption());
}

void PlanMenuController::status(const QString &text)
{
    core::setStatusText(text);
    emit statusText(text);
}

void PlanMenuController::openKind(int kind)
{
    core::WindowRequest request;
    request.kind = kind;
    m_hooks.openWindow(request);
}

void PlanMenuController::openCardEditor(int cardId)
{
    core::WindowRequest request;
    request.kind = core::kind::CardEditor;
    request.context.cardId = cardId;
    m_hooks.openWindow(request);
}

void PlanMenuController::setPanelOptions(bool costs, bool vitamins)
{
    m_panelCosts = costs;
    m_panelVitamins = vitamins;
    if (m_tablet) {
        if (m_tabletPart->refreshIndicators())
            status(QStringLiteral("Готово."));
    } else {
        m_totals->showPlanMenuTotals();
    }
}

}  // namespace planmenu
