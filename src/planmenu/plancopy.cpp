#include "planmenu/plancopy.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/widgets/windows.h"
#include "core/windowrequest.h"
#include "lists/plandaytools.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "dialogs/frminput.h"


namespace planmenu {

namespace {

const QString kNoDays = QStringLiteral("У выбранного плана-меню не заполнены плановые дни. Копирование не возможно.");

bool hasDays(dao::Database &db, int typeMenuId)
{
    return db.scalar(QStringLiteral("select count(*) from days where id_type_menu = ?"), {typeMenuId}).toLongLong() > 0;
}

bool copyDays(dao::Database &db, int from, int to, bool skipExistingNames)
{
    try {
        lists::copyPlanMenuDays(db, from, to, skipExistingNames);
        return true;
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось скопировать дни и блюда плана-меню: ") + e.message());
        return false;
    }
}

void offerConsumerTypes(const QString &done)
{
    if (!prompts::yesNo(done + QStringLiteral(
                            " Для корректной работы программы рекомендуется добавить типы довольствующихся для нового "
                            "плана-меню. При этом будут также добавлены (скопированы) выходы блюд и нормы питания. "
                            "Открыть справочник \"Типы довольствующихся\"? \"Да\" - открыть, \"Нет\" - не открывать."),
                        prompts::Icon::Question))
        return;
    core::OpenTableWindow(core::kind::ConsumerTypes);
}

}  // namespace

QList<PlanMenuChoice> planMenusToFillFrom(dao::Database &db, int toTypeMenuId)
{
    const int grouping =
        int(dao::numberValue(db.scalar(QStringLiteral("select status from type_menu where id = ?"), {toTypeMenuId})));
    QList<PlanMenuChoice> choices;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select id from type_menu where status = ? and id <> ? order by tname, id"), {grouping, toTypeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const int id = int(rs.value(0).toLongLong());
        choices.append({id, planMenuTitle(db, id)});
    }
    return choices;
}

PlanMenuPicker defaultPlanMenuPicker(const QString &caption, const QString &frameCaption)
{
    return [caption, frameCaption](const QList<PlanMenuChoice> &choices, int selected) -> std::optional<int> {
        dialogs::InputRequest request;
        request.mode = dialogs::InputMode::PlanMenu;
        request.windowTitle = caption;
        request.listTitle = frameCaption;
        request.okCaption = QStringLiteral("OK");
        for (const PlanMenuChoice &c : choices)
            request.items.append({c.title, c.id});
        if (selected >= 0 && selected < choices.size())
            request.preselect = choices.at(selected).id;
        const std::optional<dialogs::InputResult> result = dialogs::runInput(request);
        if (!result)
            return std::nullopt;
        return result->pickedId > 0 ? result->pickedId : -1;
    };
}

bool FillPlanMenuFromOther(dao::Database &db, int toTypeMenuId, const PlanMenuPicker &picker)
{
    const QList<PlanMenuChoice> choices = planMenusToFillFrom(db, toTypeMenuId);
    const PlanMenuPicker pick = picker ? picker : defaultPlanMenuPicker(QStringLiteral("Выбор плана-меню"), QString());
    const std::optional<int> picked = pick(choices, choices.isEmpty() ? -1 : 0);
    if (!picked)
        return false;
    if (*picked <= 0) {
        prompts::warning(QStringLiteral("Не был выбран план-меню. Заполнение плана-меню невозможно."));
        return false;
    }
    if (!hasDays(db, *picked)) {
        prompts::warning(kNoDays);
        return false;
    }
    if (!copyDays(db, *picked, toTypeMenuId, false))
        return false;
    offerConsumerTypes(QStringLiteral("Добавление (копирование) выполнено."));
    return true;
}

bool CopyPlanMenuContents(dao::Database &db, int fromTypeMenuId, int toTypeMenuId)
{
    const QVariant from = db.scalar(QStringLiteral("select status from type_menu where id = ?"), {fromTypeMenuId});
    const QVariant to = db.scalar(QStringLiteral("select status from type_menu where id = ?"), {toTypeMenuId});
    if (dao::numberValue(from) != dao::numberValue(to))
        db.execute(QStringLiteral("update type_menu set status = ? where id = ?"), {from, toTypeMenuId});
    if (!hasDays(db, fromTypeMenuId)) {
        prompts::warning(kNoDays);
        return false;
    }
    if (!copyDays(db, fromTypeMenuId, toTypeMenuId, true))
        return false;
    offerConsumerTypes(QStringLiteral("Копирование выполнено."));
    return true;
}

}  // namespace planmenu
