/*
 * Turns toolbar keys into actions on the plan-menu. toolbarClick is the entry: it logs the key,
 * lets the lock stop editing keys, and then passes the work to the tablet or the table, whichever
 * view is on, or to a method here. Those methods ask the owning controller for the current
 * plan-menu, view and selection on each call, so no selection is stored here. Analyses and prints
 * are not done here but started through core::runCommand, whose found flag decides whether the
 * status line says that the function is unavailable.
 */
#include "planmenu/plancommands.h"

#include "core/actionlog.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "core/options.h"
#include "core/windowrequest.h"
#include "planmenu/planmenucontroller.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QItemSelectionModel>

#include <algorithm>

namespace planmenu {

namespace {

// Keys of the commands that change the plan-menu.
bool isEditingKey(const QString &key)
{
    // toolbarClick asks the lock only for these keys, so a new command that changes the plan-menu
    // must be added here too. keyDelAll is included, which puts clearPlanMenu behind the lock as
    // well.
    static const QStringList keys{QStringLiteral("keyAdd"),  QStringLiteral("keyEdit"), QStringLiteral("keyCopy"),
                                  QStringLiteral("keyCopy1"), QStringLiteral("keyDel"), QStringLiteral("keyDelAll"),
                                  QStringLiteral("keyUp"),   QStringLiteral("keyDown"), QStringLiteral("keyCut"),
                                  QStringLiteral("keyPaste")};
    return keys.contains(key);
}

}  // namespace

// The controller is also the QObject parent, so this object is destroyed with it at the latest and
// does not outlive the reference it keeps.
PlanMenuCommands::PlanMenuCommands(PlanMenuController &owner)
    : QObject(&owner), m_owner(owner), m_db(owner.database())
{
}

PlanMenuCommands::~PlanMenuCommands() = default;

// activeControl tells which list the command is meant for and matters only for moving and
// deleting. Without a value, moving is told that the dish list is not active, while deleting falls
// back to dishes.
void PlanMenuCommands::toolbarClick(const QString &key, std::optional<PlanList> activeControl)
{
    core::LogAction(QStringLiteral("Кнопка тулбара ") + key + QStringLiteral(" (") + m_owner.caption()
                    + QLatin1Char(')'));
    // Must stay ahead of the branches, since they start changes without asking the lock again.
    if (isEditingKey(key) && m_owner.lockRefuses())
        return;
    if (key == QLatin1String("keyTable")) {
        m_owner.setTabletView(false);
    } else if (key == QLatin1String("keyMap")) {
        // The tablet is switched on only for a plan-menu grouped by meals; with another grouping
        // this key leads to the table view.
        m_owner.setTabletView(planMenuGrouping(*m_db, m_owner.planMenuId()) == GroupedByMeals);
    } else if (key == QLatin1String("keyAdd")) {
        // With no plan-menu chosen (id 0 or less) the table's addDish handles the key even in
        // tablet view.
        if (m_owner.tabletView() && m_owner.planMenuId() > 0)
            m_owner.tablet()->pickTabletDish(true);
        else
            m_owner.table()->addDish();
    } else if (key == QLatin1String("keyEdit")) {
        if (m_owner.tabletView())
            m_owner.tablet()->runTabletCommand(key);
        else
            m_owner.table()->editDish();
    } else if (key == QLatin1String("keyCopy")) {
        if (m_owner.tabletView())
            m_owner.tablet()->runTabletCommand(key);
        else
            m_owner.table()->copyDishRow();
    } else if (key == QLatin1String("keyCut") || key == QLatin1String("keyPaste")) {
        // Cut and paste exist only in the tablet; in table view the keys do nothing. For copying a
        // day and for moving a dish it is the other way round.
        if (m_owner.tabletView())
            m_owner.tablet()->runTabletCommand(key);
    } else if (key == QLatin1String("keyCopy1")) {
        if (!m_owner.tabletView())
            m_owner.table()->copyDay();
    } else if (key == QLatin1String("keyUp") || key == QLatin1String("keyDown")) {
        if (!m_owner.tabletView())
            m_owner.table()->moveDish(key == QLatin1String("keyDown"), activeControl == PlanList::Dishes);
    } else if (key == QLatin1String("keyDel")) {
        if (m_owner.tabletView())
            m_owner.tablet()->runTabletCommand(key);
        else
            m_owner.table()->deleteRows(activeControl == PlanList::Days ? PlanList::Days : PlanList::Dishes);
    } else if (key == QLatin1String("keyDelAll")) {
        clearPlanMenu();
    } else if (key == QLatin1String("keyFind") || key == QLatin1String("keyFindOpen")) {
        openRecipe();
    } else if (key == QLatin1String("keyFind1")) {
        // A prefix test, so any key beginning with keyAn arrives in analyse(), which ignores those
        // it does not know.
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

void PlanMenuCommands::clearPlanMenu()
{
    const int planMenu = m_owner.planMenuId();
    // Checked before the question, so the user is not asked to confirm the deletion of an empty
    // plan-menu.
    if (countPlanMenuRows(*m_db, planMenu) <= 0) {
        prompts::warning(QStringLiteral("Невозможно выполнить операцию. Нет данных в выбранном план-меню."));
        return;
    }
    const QString name = m_owner.menuTypes().value(m_owner.menuIndex()).text;
    if (!prompts::okCancel(QStringLiteral("Удалить план-меню \"") + name
                           + QStringLiteral("\" полностью? Внимание: отменить удаление будет невозможно, все данные придется "
                                            "вводить заново. Продолжить?")))
        return;
    m_owner.status(QStringLiteral("Идет удаление плана-меню..."));
    try {
        // On a database error the method leaves before the refresh, so the view is not refilled
        // after a failed deletion.
        ClearPlanMenuRows(*m_db, planMenu);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось удалить план-меню: ") + e.message());
        return;
    }
    // Only the view that is on is refilled.
    if (m_owner.tabletView())
        m_owner.tablet()->fillTabletView(false, false);
    else
        m_owner.table()->ref();
}

void PlanMenuCommands::openRecipe()
{
    if (m_owner.tabletView()) {
        m_owner.tablet()->runTabletCommand(QStringLiteral("keyFind"));
        return;
    }
    const int card = m_owner.table()->selectedDishCardId();
    if (card < 1)
        return;
    m_owner.openCardEditor(card);
    // The row number is taken before fillDishList and selected again after it, so the user stays
    // at the same place in the list.
    const int position = m_owner.table()->currentDishRow();
    m_owner.table()->fillDishList();
    m_owner.table()->selectDish(position);
}

void PlanMenuCommands::findDishInBook()
{
    // The tablet gives the card of its current cell, the table that of its selected dish. Below 1
    // means there is no dish to look for.
    const int card =
        m_owner.tabletView() ? m_owner.tablet()->tabletCellIds().cardId : m_owner.table()->selectedDishCardId();
    if (card < 1)
        return;
    // The position in the dishes window is given by card and category together, so the category
    // has to be looked up first.
    const int category =
        int(m_db->scalar(QStringLiteral("select id_type_meal from card_recipes where id = ?"), {card}).toLongLong());
    core::WindowRequest request;
    request.kind = core::kind::Dishes;
    request.positionAt = core::ListPosition{card, category};
    m_owner.hooks().openWindow(request);
}

void PlanMenuCommands::analyse(const QString &key)
{
    using core::CommandId;
    // The initial value is the one used for keyAn and keyAnn; their branch only checks the
    // setting. The other keys replace it.
    CommandId id = CommandId::AnalysePlanMenuNorms;
    if (key == QLatin1String("keyAn") || key == QLatin1String("keyAnn")) {
        if (!core::options(m_db).useNorms) {
            prompts::warning(QStringLiteral("Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как "
                                            "отключен параметр \"Использовать справочник \"Нормы питания\" в настройках программы."));
            return;
        }
    } else if (key == QLatin1String("keyAnPr")) {
        // The distribution compares meals with each other, so a plan-menu with another grouping is
        // turned away before the command starts.
        if (planMenuGrouping(*m_db, m_owner.planMenuId()) != GroupedByMeals) {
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
    m_owner.status(QStringLiteral("Идет анализ плана-меню..."));
    // Starts as false, so if runCommand does not set it, the "in progress" status is replaced by
    // the message that the analysis is unavailable.
    bool found = false;
    core::runCommand(id, QVariantList{m_owner.planMenuId()}, &found);
    if (!found)
        m_owner.status(QStringLiteral("Анализ плана-меню пока недоступен."));
}

void PlanMenuCommands::print(const QString &key)
{
    // Only PrintV looks at the day: a negative value brings the warning about an empty list, 0
    // ends silently, and a positive one goes on to the question.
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
        // The third argument carries the answer: true prints by dishes, false by products. Cancel
        // has already left the method.
        core::runCommand(core::CommandId::PrintPlanMenu,
                         QVariantList{m_owner.planMenuId(), QStringLiteral("PrintV"), a == prompts::Answer::Yes}, &found);
    } else if (key == QLatin1String("keyCalc")) {
        const int card =
            m_owner.tabletView() ? m_owner.tablet()->tabletCellIds().cardId : m_owner.table()->selectedDishCardId();
        const prompts::Answer a = prompts::yesNoCancel(
            QStringLiteral("Печатать Калькуляционную карточку в Excel? \"Да\" - на 100 г, \"Нет\" - по "
                           "выходам категорий довольствующихся, \"Отмена\" - не печатать."));
        if (a == prompts::Answer::Cancel)
            return;
        // True stands for a card per 100 g, false for one by the outputs of the consumer
        // categories.
        core::runCommand(core::CommandId::PrintCostingCard, QVariantList{card, a == prompts::Answer::Yes}, &found);
    } else if (key == QLatin1String("keyCard")) {
        // The dish of the tablet's cell, or the dishes selected in the dish list.
        QVariantList cards;
        if (m_owner.tabletView()) {
            if (const int card = m_owner.tablet()->tabletCellIds().cardId)
                cards << card;
        } else {
            const PlanTableController &table = *m_owner.table();
            QList<int> rows;
            for (const QModelIndex &index : table.dishSelection()->selectedRows())
                rows << index.row();
            // With nothing selected, the current row is printed, if there is one.
            if (rows.isEmpty() && table.currentDishRow() >= 0)
                rows << table.currentDishRow();
            // A selection need not come in list order, so the rows are sorted to print the cards
            // as the list shows them. Rows 4, 1, 2 with cards 7, 5, 7 become rows 1, 2, 4 and give
            // cards 5, 7: the repeated card is printed once, and rows without a positive card id
            // are skipped.
            std::sort(rows.begin(), rows.end());
            for (int row : rows)
                if (const int card = table.dishesModel()->rowTag(row).toInt(); card > 0 && !cards.contains(card))
                    cards << card;
        }
        // Wrapping the list in a QVariant makes it a single argument, a list inside the argument
        // list, rather than one argument per card.
        core::runCommand(core::CommandId::PrintTechCards, QVariantList{QVariant(cards)}, &found);
    } else if (key == QLatin1String("keyPrintPMP")) {
        if (!m_owner.tabletView())
            return;
        // the outputs the tablet shows are those of the chosen consumer type
        const QString type = m_owner.consumerIndex() >= 0 && m_owner.consumerIndex() < m_owner.consumerTypes().size()
                                 ? m_owner.consumerTypes().at(m_owner.consumerIndex()).text
                                 : QString();
        // The command receives the tablet's own model, so it prints from what the view holds and
        // not from a new query made here.
        core::runCommand(core::CommandId::PrintPlanMenuTablet,
                         core::CommandCall{m_owner.tablet()->tabletModel(), core::kind::PlanMenu,
                                           {planMenuTitle(*m_db, m_owner.planMenuId()), type}},
                         &found);
    } else {
        // The remaining keys share one command; the key is passed along so that the command can
        // tell the forms apart.
        core::runCommand(core::CommandId::PrintPlanMenu, QVariantList{m_owner.planMenuId(), key}, &found);
    }
    if (!found)
        m_owner.status(QStringLiteral("Печать плана-меню пока недоступна."));
}

// Gives the answer in the terms print() tests: negative for no days, otherwise a day id. A tablet
// grid with one column or none counts as having no days, so 1 column gives -1, while 3 columns
// give the day of the current cell.
int PlanMenuCommands::printDay() const
{
    if (!m_owner.tabletView())
        return m_owner.table()->SetIds();
    // The tablet has no days list: the day is the current cell's, and a
    // tablet without days answers as an empty days list does.
    return m_owner.tablet()->tabletModel()->grid().columnCount() <= 1 ? -1 : m_owner.tablet()->tabletCellIds().dayId;
}

}  // namespace planmenu
