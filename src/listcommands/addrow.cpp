#include "listcommands/addrow.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "listcommands/documentsfromplan.h"
#include "listcommands/roweditor.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <QtCore/QDateTime>

namespace listcommands {

namespace kind = core::kind;

namespace {

const QString kNormGroupTotal = QStringLiteral("Норма по группе продуктов, г");

// A new menu-requirement: the user chooses its day menu first.
void newRequirement(ListController &list)
{
    dao::Database &db = *list.database();
    PickRequest pick;
    pick.caption = prompts::applicationTitle();
    pick.frameCaption = QStringLiteral("Выберите меню на день:");
    const std::optional<QList<core::ComboItem>> dayMenus = choiceItems(db, 39);
    if (!dayMenus)
        return;
    pick.items = *dayMenus;
    if (pick.items.isEmpty()) {
        warn(QStringLiteral("Нет документов меню на день. Создание меню-требования невозможно."));
        return;
    }
    const std::optional<int> dayMenu =
        pickOne(pick, QStringLiteral("Не было выбрано меню на день. Меню-требование не создано."));
    if (!dayMenu)
        return;
    Launch l;
    l.dayMenuId = *dayMenu;
    OpenRowEditor(list, ListSide::Master, l);
}

// A new day menu, filled from plan-menu days or left empty for them.
void newDayMenu(ListController &list)
{
    dao::Database &db = *list.database();
    const bool fill = askYesNo(QStringLiteral("Заполнить меню из плана-меню?"));
    const std::optional<ChosenPlanDays> chosen =
        openers().chooseDayMenuSources ? openers().chooseDayMenuSources(db) : std::nullopt;
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        warn(QStringLiteral("Не были выбраны план-меню. Меню на день не создано."));
        return;
    }
    ChosenPlanDays valid;
    for (const PlanDayChoice &pair : *chosen)
        if (pair.typeMenuId > 0 && pair.dayId > 0)
            valid << pair;
    list.showStatus(QStringLiteral("Идет заполнение меню на день..."));
    if (fill) {
        DayMenuFill made;
        try {
            made = fillDayMenuFromPlan(db, valid, QDate::currentDate());
        } catch (const dao::Error &e) {
            list.showStatus(QStringLiteral("Готово"));
            warn(QStringLiteral("Не удалось создать меню на день: ") + e.message());
            return;
        }
        if (!made.skippedDishes.isEmpty())
            inform(skippedDishesMessage(made.skippedDishes));
        list.ref();
        Launch l;
        l.rowId = made.dayMenuId;
        if (made.dayMenuId != 0) {
            l.typeMenuId = valid.first().typeMenuId;
            OpenRowEditor(list, ListSide::Master, l);
        }
        list.showStatus(QStringLiteral("Готово"));
        return;
    }
    Launch l;
    l.dayMenuTitle = planDaysTitle(valid);
    l.menuGrouping = core::grouping::ByMeals;
    if (!valid.isEmpty()) {
        const std::optional<QVariant> status = core::valueOrReport(
            db, QStringLiteral("SELECT status FROM type_menu WHERE id = ?"), QStringLiteral("status"),
            {valid.first().typeMenuId});
        if (!status)
            return;
        l.menuGrouping = status->toInt();
        l.typeMenuId = valid.first().typeMenuId;
    }
    OpenRowEditor(list, ListSide::Master, l);
    list.showStatus(QStringLiteral("Готово"));
}

// A new receipt, from an approved order not yet delivered when the user wants.
void newReceipt(ListController &list)
{
    dao::Database &db = *list.database();
    const std::optional<QList<core::ComboItem>> read = choiceItems(db, 17);
    if (!read)
        return;
    const QList<core::ComboItem> &orders = *read;
    if (!orders.isEmpty() && askYesNo(QStringLiteral("Выполнить приход по заказу?"))) {
        PickRequest pick;
        pick.caption = QStringLiteral("Приход по заказу");
        pick.frameCaption = QStringLiteral("Выберите невыполненный заказ:");
        pick.items = orders;
        const std::optional<int> order =
            pickOne(pick, QStringLiteral("Не был выбран невыполненный заказ. Приход по заказу не выполнен."));
        if (!order)
            return;
        int receipt = 0;
        try {
            receipt = writeReceiptFromOrder(db, *order, QDate::currentDate(), QTime::currentTime(), true);
        } catch (const dao::Error &e) {
            warn(QStringLiteral("Не удалось выполнить приход по заказу: ") + e.message());
            return;
        }
        Launch l;
        l.rowId = receipt;
        OpenRowEditor(list, ListSide::Master, l);
        return;
    }
    OpenRowEditor(list, ListSide::Master, Launch{});
}

// The question of a missing parent book of products, norms and planned days.
QString missingBookQuestion(int k)
{
    struct Texts {
        const char *first, *verb, *book, *object, *genitive;
    };
    Texts t{};
    switch (k) {
    case kind::Products:
        t = {"Справочник групп продуктов пуст.", "заполните", "Группы продуктов", "справочник продуктов", "групп продуктов"};
        break;
    case kind::Norms:
        t = {"Справочник типов довольствующихся пуст или все типы не стоят на довольствии.", "заполните и/или измените",
             "Типы довольствующихся", "нормы питания", "типов довольствующихся"};
        break;
    default:
        t = {"Справочник типов меню пуст.", "заполните", "Типы меню", "справочник плановых дней", "типов меню"};
        break;
    }
    return QString::fromUtf8(t.first) + QStringLiteral(" Сначала ") + QString::fromUtf8(t.verb) +
           QStringLiteral(" справочник \"") + QString::fromUtf8(t.book) +
           QStringLiteral("\", после чего можно будет создавать и/или редактировать ") + QString::fromUtf8(t.object) +
           QStringLiteral(". Открыть справочник ") + QString::fromUtf8(t.genitive) + QLatin1Char('?');
}

int parentBookOf(int k)
{
    return k == kind::Products ? kind::ProductGroups : k == kind::Norms ? kind::ConsumerTypes : kind::MenuTypes;
}

}  // namespace

QString normGroupOfRow(const ListController &list, int row)
{
    for (int r = row; r >= 0; --r) {
        const QString text = cellText(list, ListSide::Master, r, 1);
        if (!text.isEmpty() && text != kNormGroupTotal)
            return text;
    }
    return {};
}

void AddRow(ListController &list)
{
    dao::Database *db = list.database();
    if (!db)
        return;
    const int k = list.kind();
    switch (k) {
    case kind::Requirements:
        newRequirement(list);
        return;
    case kind::PlannedDays:
        if (const std::optional<int> type = list.filterChoice();
            type && lists::CreatePlanDays(*db, *type, 0)) {
            list.ref();
            return;
        }
        break;
    case kind::MenuTypes:
        break;
    case kind::DayMenus:
        newDayMenu(list);
        return;
    case kind::Receipts:
        newReceipt(list);
        return;
    default:
        break;
    }

    Launch l;
    l.typeMenuCreatedFromDialog = k == kind::MenuTypes;
    switch (k) {
    case kind::VitaminContents: {
        if (list.filterEntries().isEmpty()) {
            if (askYesNo(QStringLiteral("Списки групп продуктов и продуктов пусты. Сначала заполните справочник \"Группы "
                                        "продуктов\", затем справочник \"Продукты\", после чего возможно заполнение "
                                        "справочника \"Содержание витаминов\". Открыть справочник \"Группы продуктов\"?")))
                openPrerequisite(list, kind::ProductGroups);
            return;
        }
        l.editorCardId = static_cast<int>(selectedIdOf(list, ListSide::Master));
        if (l.editorCardId != 0) {
            OpenRowEditor(list, ListSide::Detail, l);
            return;
        }
        if (rowCountOf(list, ListSide::Master) == 0) {
            const int at = list.filterIndex();
            const QString group = at >= 0 ? list.filterEntries().at(at).text : QString();
            if (askYesNo(QStringLiteral("Список продуктов для группы продуктов \"") + group +
                         QStringLiteral("\" пуст. Сначала заполните справочник \"Продукты\", после чего возможно "
                                        "заполнение справочника \"Содержание витаминов\". Открыть справочник продуктов?")))
                openPrerequisite(list, kind::Products);
            return;
        }
        warn(QStringLiteral("Сначала выберите продукт, для которого необходимо ввести содержание витаминов."));
        return;
    }
    case kind::Products:
    case kind::Norms:
    case kind::PlannedDays: {
        l.editorParentId = filterId(list);
        if (l.editorParentId != 0) {
            if (k == kind::Norms) {
                const int row = selectedRowOf(list, ListSide::Master);
                if (row >= 0) {
                    const QString group = normGroupOfRow(list, row);
                    if (!group.isEmpty())
                        l.selectedLineText = group;
                }
            }
            OpenRowEditor(list, ListSide::Master, l);
            return;
        }
        if (!list.filterEntries().isEmpty())
            return;
        if (askYesNo(missingBookQuestion(k)))
            openPrerequisite(list, parentBookOf(k));
        return;
    }
    case kind::Recipes:
    case kind::Outputs: {
        const int dish = static_cast<int>(selectedIdOf(list, ListSide::Master));
        if (dish != 0) {
            if (k == kind::Recipes)
                l.editorCardId = dish;
            else
                l.editorParentId = dish;
            OpenRowEditor(list, ListSide::Detail, l);
            return;
        }
        if (rowCountOf(list, ListSide::Master) == 0) {
            const QString what = k == kind::Recipes ? QStringLiteral("рецептуры") : QStringLiteral("выходы");
            if (askYesNo(QStringLiteral("Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после "
                                        "чего можно будет вводить ") +
                         what + QStringLiteral(". Открыть справочник технологических карт?")))
                openPrerequisite(list, kind::TechCards);
            return;
        }
        warn(k == kind::Recipes ? QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести рецептуру.")
                                : QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести выход."));
        return;
    }
    case kind::StockLots:
        l.editorParentId = filterId(list);
        l.editorCardId = static_cast<int>(selectedIdOf(list, ListSide::Master));
        l.periodEndDate = list.periodEnd();
        OpenRowEditor(list, ListSide::Detail, l);
        return;
    case kind::NormLines: {
        const std::optional<int> norm = normOfSelectedLine(list);
        if (!norm)
            return;
        l.documentId = *norm;
        OpenRowEditor(list, ListSide::Master, l);
        return;
    }
    case kind::Dishes:
        OpenRowEditor(list, ListSide::Master, l);
        return;
    default:
        OpenRowEditor(list, ListSide::Master, l);
        return;
    }
}

}  // namespace listcommands
