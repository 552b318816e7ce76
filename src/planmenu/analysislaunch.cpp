/*
 * Starts the plan-menu analyses and the product calculation of a day menu, and registers the
 * commands and window factories that lead to them. A launch first settles which plan-menu or day
 * menu is meant, by hand-over, from the active window or by the user's choice, and then sends a
 * window request carrying that id. The factory registered for the kind reads the id back out of
 * the request and builds the window. A database error during a launch ends in a warning and the
 * answer false. registerAnalyses must run before the default opening can work, since it supplies
 * those factories.
 */
#include "planmenu/analysislaunch.h"

#include "core/actionlog.h"
#include "core/database.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/windows.h"
#include "core/windowrequest.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "planmenu/analysiscontroller.h"
#include "planmenu/frmrashod.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace planmenu {

namespace {

// The two action log entries of one analysis: `start` is written before the checks, `end` after
// the window was opened. A refused analysis therefore leaves only its start in the log.
struct LaunchTexts {
    QString start;
    QString end;
};

// Gives the log texts for a kind. Of the four kinds that AnalysePlanMenu runs, only the norms
// analysis reaches the default branch, and it gets the general wording.
LaunchTexts textsOf(int kind)
{
    switch (kind) {
    case analysiskind::Repeats:
        return {QStringLiteral("Формирование анализа ПМ на повтор блюд"), QStringLiteral("Окончание анализа ПМ на повтор блюд")};
    case analysiskind::Products:
        return {QStringLiteral("Формирование анализа ПМ продукты в блюдах"), QStringLiteral("Окончание анализа ПМ")};
    case analysiskind::Distribution:
        return {QStringLiteral("Формирование анализа ПМ распределения пищевых веществ и энергии"),
                QStringLiteral("Окончание анализа ПМ на колорийности")};
    default:
        return {QStringLiteral("Формирование анализа ПМ"), QStringLiteral("Окончание анализа ПМ")};
    }
}

// Wraps the query in "select exists (...)", so the database answers 1 or 0 and no rows are
// fetched. The text is pasted in as it stands, so `sql` must be a complete select, and values
// belong in `params`.
bool exists(dao::Database &db, const QString &sql, const dao::Params &params = {})
{
    return db.scalar(QStringLiteral("select exists (") + sql + QLatin1Char(')'), params).toInt() != 0;
}

// The checks of the kind, in order; the message of the first that fails.
std::optional<QString> refusal(dao::Database &db, int kind, int planMenuId)
{
    // The join goes through plan_menu, so a plan-menu that has days but no contents in any of them
    // is refused as well. This comes first because it applies to every kind.
    if (!exists(db, QStringLiteral("select 1 from plan_menu join days on plan_menu.id_day = days.id"
                                   " where days.id_type_menu = ?"),
                {planMenuId}))
        return QStringLiteral("Невозможно выполнить анализ, так как выбранное Вами план-меню не заполнено.");
    // One norm is enough, provided it names a product and belongs to a meal of this plan-menu
    // whose status is not 0.
    if (kind == analysiskind::Norms
        && !exists(db, QStringLiteral("select 1 from type_eating join norms on type_eating.id = norms.id_type_eating"
                                      " where type_eating.status <> 0 and type_eating.id_type_menu = ?"
                                      " and norms.id_product <> 0"),
                   {planMenuId}))
        return QStringLiteral("Невозможно выполнить анализ плана-меню, так как на выбранный Вами тип меню не введены "
                              "нормы питания.");
    // This check takes no plan-menu id: it asks whether the distribution reference is filled for
    // any meal at all.
    if (kind == analysiskind::Distribution
        && !exists(db, QStringLiteral("select 1 from eating join rasps_call on eating.id = rasps_call.id_eating")))
        return QStringLiteral("Невозможно выполнить анализ распределения пищевых веществ и энергии плана-меню, так как "
                              "справочник \"Распределение пищевых веществ и энергии\" не заполнен.");
    return std::nullopt;
}

// The plan-menus the picker offers: every one, or those by meals for the distribution.
QList<PlanMenuChoice> pickerChoices(dao::Database &db, int kind)
{
    QList<PlanMenuChoice> choices;
    const QString sql = kind == analysiskind::Distribution
        ? QStringLiteral("select id from type_menu where status = 2 order by tname, id")
        : QStringLiteral("select id from type_menu order by tname, id");
    // The snapshot supplies only ids in name order; planMenuTitle then builds the text shown for
    // each one. The order matters, because remembered() answers with a position in this list.
    dao::Recordset rs = db.snapshot(sql);
    for (; !rs.eof(); rs.moveNext()) {
        const int id = int(rs.value(0).toLongLong());
        choices.append({id, planMenuTitle(db, id)});
    }
    return choices;
}

// Turns the stored plan-menu id into the position the picker starts on. With choices 7, 12 and 15
// and "12" stored, the answer is 1. If the setting is missing or not a number, the first choice is
// taken, or -1 when there are none. A stored id that is not offered also gives -1; this happens
// when another kind stored a plan-menu that the distribution does not list, as all kinds share the
// setting.
int remembered(const QList<PlanMenuChoice> &choices)
{
    const QString stored = settings::text(QStringLiteral("User"), QStringLiteral("an")).trimmed();
    bool ok = false;
    const int id = stored.toInt(&ok);
    if (!ok)
        return choices.isEmpty() ? -1 : 0;
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).id == id)
            return i;
    return -1;
}

// The default for LaunchHooks::open. The factory in registerAnalyses takes planMenuId from this
// request, so the two must agree on the field.
void openAnalysisWindow(int kind, int planMenuId)
{
    core::WindowRequest request;
    request.kind = kind;
    request.context.planMenuId = planMenuId;
    core::OpenWindow(request);
}

// The day menu selected in the active window when it is the day-menu journal.
int activeJournalDayMenu()
{
    // Each step may find nothing: no MDI area, no active child, a child of another class, a list
    // of another kind, or no selected row. All of these give 0, which makes OpenProductCalculation
    // ask the user instead.
    QMdiArea *area = core::mdiArea();
    QMdiSubWindow *sub = area ? area->activeSubWindow() : nullptr;
    auto *list = sub ? qobject_cast<lists::frmSprav *>(sub->widget()) : nullptr;
    if (!list || list->kind() != core::kind::DayMenus || !list->controller())
        return 0;
    const int row = list->controller()->currentMasterRow();
    return row >= 0 ? int(list->controller()->masterRowId(row)) : 0;
}

// The day menu's id goes into documentId as well as dayMenuId; the window factory below reads
// dayMenuId.
void openCalculationWindow(int dayMenuId)
{
    core::WindowRequest request;
    request.kind = analysiskind::DayNeed;
    request.context.dayMenuId = dayMenuId;
    request.context.documentId = dayMenuId;
    core::OpenWindow(request);
}

}  // namespace

// Takes the id from the journal hook if it is positive and otherwise builds a list to choose from.
// An empty hook falls back to the default function, so tests can replace either end separately.
bool OpenProductCalculation(dao::Database &db, const CalculationHooks &hooks)
{
    try {
        int dayMenu = (hooks.journalDayMenu ? hooks.journalDayMenu : activeJournalDayMenu)();
        if (dayMenu <= 0) {
            QStringList items;
            QList<int> ids;
            // The left join keeps day menus whose menu type no longer exists; they are listed
            // without the name in brackets.
            dao::Recordset rs = db.snapshot(QStringLiteral("SELECT d.id, d.nom, d.ddate, t.tname FROM day_menu AS d "
                                                           "LEFT JOIN type_menu AS t ON t.id = d.id_type_menu "
                                                           "ORDER BY d.ddate DESC, d.id DESC"));
            for (; !rs.eof(); rs.moveNext()) {
                // `ids` and `items` grow together, one entry per row, so the index chosen in the
                // dialog also finds the id. Skipping a row in only one of them would open the
                // wrong day menu.
                ids << rs.value(0).toInt();
                QString text = QStringLiteral("№") + rs.value(1).toString().trimmed() + QStringLiteral(" от ") +
                               rs.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy"));
                if (!rs.value(3).toString().isEmpty())
                    text += QStringLiteral(" (") + rs.value(3).toString() + QLatin1Char(')');
                items << text;
            }
            if (ids.isEmpty()) {
                prompts::warning(QStringLiteral("Нет ни одного меню на день. Расчет продуктов делается для меню на день."));
                return false;
            }
            const prompts::ChoiceResult chosen = prompts::chooseItem(
                QStringLiteral("Выберите меню на день:"), QStringLiteral("Расчет продуктов"), items, 0);
            // The index is tested against the list before ids.at() uses it, as an accepted dialog
            // may still carry no valid choice.
            if (!chosen.accepted || chosen.index < 0 || chosen.index >= ids.size())
                return false;
            dayMenu = ids.at(chosen.index);
        }
        core::LogAction(QStringLiteral("Расчет продуктов по меню на день ") + QString::number(dayMenu));
        (hooks.open ? hooks.open : openCalculationWindow)(dayMenu);
        return true;
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Не удалось прочитать меню на день: ") + e.message());
        return false;
    }
}

// Settles the plan-menu, logs the start, runs the checks and only then opens the window. A handed
// id skips the picker but goes through the same checks as a picked one.
bool AnalysePlanMenu(dao::Database &db, int kind, std::optional<int> handedPlanMenuId, const LaunchHooks &hooks)
{
    int planMenu = 0;
    try {
        if (handedPlanMenuId) {
            planMenu = *handedPlanMenuId;
        } else {
            const QList<PlanMenuChoice> choices = pickerChoices(db, kind);
            if (choices.isEmpty()) {
                prompts::warning(QStringLiteral("Не заполнен справочник \"Типы меню\". Анализ меню невозможен."));
                return false;
            }
            const PlanMenuPicker pick = hooks.picker ? hooks.picker
                                                     : defaultPlanMenuPicker(QStringLiteral("Анализ плана-меню"),
                                                                             QStringLiteral("Выберите план-меню"));
            const std::optional<int> picked = pick(choices, remembered(choices));
            // Cancelled, or confirmed with nothing chosen: nothing is analysed.
            if (!picked || *picked <= 0)
                return false;
            planMenu = *picked;
            // Stored before the checks, so the picker offers a refused plan-menu again next time.
            // A handed plan-menu does not change the setting.
            settings::setValue(QStringLiteral("User"), QStringLiteral("an"), QString::number(planMenu));
        }
        const LaunchTexts texts = textsOf(kind);
        core::LogAction(texts.start);
        if (const std::optional<QString> message = refusal(db, kind, planMenu)) {
            prompts::warning(*message);
            return false;
        }
        (hooks.open ? hooks.open : openAnalysisWindow)(kind, planMenu);
        core::LogAction(texts.end);
        return true;
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Не удалось выполнить анализ плана-меню: ") + e.message());
        return false;
    }
}

// The commands and factories look up the database when they are called, not when they are
// registered, so registration may come before a database is open. Without one, the commands answer
// false and the factories give no window.
void registerAnalyses()
{
    using core::CommandId;
    const std::pair<CommandId, int> launchers[] = {{CommandId::AnalysePlanMenuNorms, analysiskind::Norms},
                                                   {CommandId::AnalysePlanMenuRepeats, analysiskind::Repeats},
                                                   {CommandId::AnalysePlanMenuDistribution, analysiskind::Distribution},
                                                   {CommandId::AnalysePlanMenuProducts, analysiskind::Products}};
    for (const auto &[id, kind] : launchers) {
        // `kind = kind` copies the value into the lambda: a structured binding cannot be captured
        // plainly in C++17, and the lambda outlives this loop.
        core::registerCommand(id, [kind = kind](const core::CommandCall &call) {
            dao::Database *db = core::database();
            if (!db)
                return QVariant(false);
            // Without arguments `handed` stays empty, and that is what makes AnalysePlanMenu show
            // the picker.
            std::optional<int> handed;
            if (!call.arguments.isEmpty())
                handed = call.arguments.first().toInt();
            return QVariant(AnalysePlanMenu(*db, kind, handed));
        });
    }
    core::registerCommand(CommandId::ProductCalculation, [](const core::CommandCall &) {
        dao::Database *db = core::database();
        return QVariant(db && OpenProductCalculation(*db));
    });
    // The row editor's save of a copied or new plan-menu.
    core::registerCommand(CommandId::CopyPlanMenuContents, [](const core::CommandCall &call) {
        dao::Database *db = core::database();
        return QVariant(db && call.arguments.size() >= 2
                        && CopyPlanMenuContents(*db, call.arguments.at(0).toInt(), call.arguments.at(1).toInt()));
    });
    // The single argument is the plan-menu to fill; without it nothing runs and the answer is
    // false.
    core::registerCommand(CommandId::FillPlanMenuFromOther, [](const core::CommandCall &call) {
        dao::Database *db = core::database();
        return QVariant(db && !call.arguments.isEmpty() && FillPlanMenuFromOther(*db, call.arguments.at(0).toInt()));
    });
    // DayNeed is included here although it has no entry in `launchers`: its window is reached
    // through the ProductCalculation command.
    for (int kind : {analysiskind::DayNeed, analysiskind::Norms, analysiskind::Distribution, analysiskind::Repeats,
                     analysiskind::Products}) {
        core::registerWindowFactory(kind, [kind](const core::WindowRequest &request) -> QWidget * {
            dao::Database *db = core::database();
            if (!db)
                return nullptr;
            AnalysisContext context;
            context.kind = kind;
            context.planMenuId = request.context.planMenuId;
            // The calculation works on the day menu of its request alone.
            context.dayMenuId = kind == analysiskind::DayNeed ? request.context.dayMenuId : 0;
            context.date = QDate::currentDate();
            return new frmRashod(*db, context, request.parent);
        });
    }
}

}  // namespace planmenu
