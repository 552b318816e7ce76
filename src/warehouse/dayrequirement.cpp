/*
 * Leads from a day menu to its menu-requirement through a row of checks and questions, each of
 * which can end the way. The windows and the picker are reached through the functions in
 * requirementHooks(), which are tested before being called, so a hook that isn't set skips its
 * step. The id 0 means a menu-requirement calculated afresh, and an empty optional means that
 * nothing is to be opened. These two must stay apart, as one goes on to the window and the other
 * stops.
 */
#include "warehouse/dayrequirement.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "warehouse/documentsupport.h"

#include <optional>

namespace warehouse {

namespace {

// The menu-requirement to open for a day menu: a stored one's id, 0 for one
// calculated afresh; nothing when the user left the choice or a read failed.
std::optional<int> chooseRequirement(dao::Database &db, int dayMenuId)
{
    // The menu-requirements made for the day menu, approved ones first.
    QList<RequirementChoice> made;
    // The try spans the whole walk through the rows, so a failure halfway also discards the
    // entries gathered so far.
    try {
        for (dao::Recordset rs = db.snapshot(
                 QStringLiteral("SELECT r.idm AS idm, r.date AS date, r.status AS status FROM menutm AS m JOIN "
                                "menutr AS r ON r.idm = m.idm WHERE m.ID_day_menu = ? ORDER BY r.status, m.IDTM"),
                 {dayMenuId});
             !rs.eof(); rs.moveNext())
            made.append({detail::dateOf(rs.value(1)).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (")
                             + (core::flagValue(rs.value(2), false) ? QStringLiteral("Утверждено")
                                                                    : QStringLiteral("Черновик"))
                             + QLatin1Char(')'),
                         int(rs.value(0).toLongLong())});
    } catch (const dao::Error &e) {
        // Not knowing the day's menu-requirements is no reason to calculate another one.
        detail::exclaim(QStringLiteral("Не удалось прочитать меню-требования меню на день: ") + e.message());
        return std::nullopt;
    }
    // With nothing stored there is nothing to ask, and the answer is a fresh calculation.
    if (made.isEmpty())
        return 0;
    if (detail::ask(QStringLiteral("Уже есть составленные меню-требования. Создать новый документ меню-требования?"),
                    prompts::Buttons::YesNo, prompts::Icon::Question)
        == prompts::Answer::Yes)
        return 0;
    if (made.size() == 1)
        return made.first().id;
    const RequirementHooks &h = requirementHooks();
    // The picker answers with an id above 0, with 0 when the user left it, or with a negative
    // number when it was accepted without an entry. A picker that isn't set counts as leaving.
    const int picked = h.pickRequirement ? h.pickRequirement(made) : 0;
    if (picked == 0)
        return std::nullopt;
    if (picked < 0) {
        detail::exclaim(QStringLiteral("Не был выбран документ меню-требования."));
        return std::nullopt;
    }
    return picked;
}

}  // namespace

// Returns true once the hook has made a document, even when no showDocument hook is set to display
// it.
bool OfferExpiredWriteOff(dao::Database &db)
{
    const RequirementHooks &h = requirementHooks();
    if (core::options(&db).autoWriteOffOff || !h.writeOffExpiredStock)
        return false;
    const int writeOff = h.writeOffExpiredStock(db);
    // The hook hands back the id of the write-off it made; 0 or less means none was made.
    if (writeOff <= 0)
        return false;
    if (h.showDocument)
        h.showDocument(core::kind::WriteOffs, writeOff);
    return true;
}

bool DayMenuReadyForRequirement(dao::Database &db, int dayMenuId)
{
    // The result is ignored on purpose of the flow: the consumers are counted whether or not a
    // write-off was made, and one made here stays even if the count then returns false.
    OfferExpiredWriteOff(db);
    const std::optional<QVariant> consumers =
        core::valueOrReport(db, QStringLiteral("SELECT sum(q.quantity) AS q FROM day_menu_point AS d, quantity_eating AS q "
                                               "WHERE q.id_day_menu_point = d.id AND d.id_day_menu = ?"),
                            QStringLiteral("q"), {dayMenuId});
    if (!consumers)
        return false;
    // SQL gives NULL for a sum over no rows and a null QVariant converts to 0, so a menu without
    // lines is stopped here like one whose quantities are all zero.
    if (consumers->toDouble() == 0) {
        detail::exclaim(QStringLiteral("Сначала введите количество питающихся."));
        return false;
    }
    return true;
}

bool OpenDayMenuRequirement(dao::Database &db, int dayMenuId, int requirementId)
{
    // A given id skips the question and the list altogether.
    if (requirementId == 0) {
        const std::optional<int> chosen = chooseRequirement(db, dayMenuId);
        if (!chosen)
            return false;
        requirementId = *chosen;
    }
    // True tells that the choice was completed; without the hook no window opens and the result is
    // still true.
    if (const auto &open = requirementHooks().openRequirement)
        open(db, dayMenuId, requirementId);
    return true;
}

int pickRequirementFromList(const QList<RequirementChoice> &choices)
{
    QStringList texts;
    for (const RequirementChoice &c : choices)
        texts << c.text;
    const prompts::ChoiceResult chosen =
        prompts::chooseItem(QStringLiteral("Меню-требования"), QStringLiteral("Выберите меню-требование"), texts, 0);
    if (!chosen.accepted)
        return 0;
    // texts was filled in the order of choices, so the position leads back to the id. The -1 for a
    // position outside the list is what makes chooseRequirement tell the user that nothing was
    // selected.
    return chosen.index >= 0 && chosen.index < choices.size() ? choices.at(chosen.index).id : -1;
}

}  // namespace warehouse
