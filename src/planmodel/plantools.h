#pragma once
// Reading and writing a plan-menu: its planned days, the dishes of a day,
// the one-dish-per-day-and-meal rule (numbered days are made by
// lists::CreatePlanDays), the repeat check over neighbour days,
// and the writes of the plan-menu window (copy a day, swap two rows, delete
// rows, days or a whole plan-menu). Each function takes the database; each
// write runs in one transaction and throws dao::Error when it fails, leaving
// the database as it was.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/lookuplists.h"

#include <array>
#include <functional>
#include <utility>
#include <optional>

namespace dao { class Database; }

namespace planmenu {

// type_menu.status: 1 dishes by dish categories, anything else by meals.
inline constexpr int GroupedByCategories = 1;
inline constexpr int GroupedByMeals = 2;
int normalisedGrouping(int status);
// The grouping of a plan-menu (by meals when it has no row).
int planMenuGrouping(dao::Database &db, int typeMenuId);
// The name of a plan-menu as its combo shows it (name and season).
QString planMenuTitle(dao::Database &db, int typeMenuId);

struct PlanDay {
    int id = 0;
    QString name;
};
// The planned days of a plan-menu in key order.
QList<PlanDay> loadPlanDays(dao::Database &db, int typeMenuId);

struct PlanDish {
    int rowId = 0;        // plan_menu.id
    int cardId = 0;       // card_recipes.id
    int groupId = 0;      // the meal (eating.id) or the card's dish category
    QString groupName;    // eating.ename or type_meal.tname
    QString name;         // card_recipes.cname, line breaks as blanks
    QString number;       // "12 (45)": the card's number with its recipe number
};
// The dishes of a day ordered by meal (or by the card's dish category) and
// then by row id, the order in which they were planned.
QList<PlanDish> loadDayDishes(dao::Database &db, int dayId, int grouping);

// The text of the refusal when the dish already stands in the day (in the
// same meal for plan-menus grouped by meals) in a row other than
// ignoreRowId; none when the dish may be placed there.
std::optional<QString> dishInDayConflict(dao::Database &db, int dayId, int cardId, int eatingId, int grouping,
                                         int ignoreRowId = 0);
// The same check with the refusal shown as a warning. A copied row
// (copy = true) counts every row; an edited one ignores its own row.
bool CheckDishUniqueInDay(dao::Database &db, int dayId, int cardId, int eatingId, int grouping, bool copy,
                          int currentRowId);

// The two planned days before a day and the two after it, the days of the
// plan-menu taken in key order as a cycle. With fewer than five days a day
// can stand twice among them; with one or two days the day itself does.
struct NeighbourDays {
    std::array<int, 2> before{};  // nearest first
    std::array<int, 2> after{};   // nearest first
};
NeighbourDays FindNeighbourPlanDays(dao::Database &db, int typeMenuId, int dayId);
// The same from the plan-menu's days in key order.
NeighbourDays neighbourPlanDays(const QList<int> &dayIds, int dayId);
// Whether the dish stands on one of the neighbour days, or on the day itself
// (twice when moving, since the moved row is still there). ignoreRowId
// leaves the row being changed out of the count.
bool IsDishRepeatedNearby(dao::Database &db, int typeMenuId, int cardId, int dayId, const NeighbourDays &days,
                          int ignoreRowId, bool moving);

// A plan-menu's days and the rows of each dish on each day, read once, for
// a check of every dish on every day (the dish-repeat analysis): the same
// answers as FindNeighbourPlanDays and IsDishRepeatedNearby with no row
// left out.
class PlanDishDays {
public:
    PlanDishDays(dao::Database &db, int typeMenuId);
    NeighbourDays neighbours(int dayId) const { return neighbourPlanDays(m_dayIds, dayId); }
    bool repeatedNearby(int cardId, int dayId, const NeighbourDays &days, bool moving) const;
    // The days of the plan-menu that serve the dish, in key order.
    QList<int> daysOf(int cardId) const { return m_daysOf.value(cardId); }

private:
    QList<int> m_dayIds;
    QHash<qint64, int> m_rows;         // (day, dish) -> rows
    QHash<int, QList<int>> m_daysOf;   // dish -> its days
};

// Copies every dish of one day into another (appended, nothing replaced).
// A dish that would break the one-dish-per-day-and-meal rule in the target
// day is skipped and named in `skipped`.
struct CopyDayResult {
    int copied = 0;
    QStringList skipped;  // dish names
};
CopyDayResult CopyPlanDayRows(dao::Database &db, int sourceDayId, int targetDayId, int grouping);

// The whole day copy as the user runs it, from the plan-menu window and from
// the planned-days list alike: the source day must hold dishes; the user
// picks the target plan-menu among those of the same grouping (the current
// one preselected) and then a target day other than the source; the dishes
// are appended there in one transaction. Every refusal and failure is told
// to the user here. Answers the target and what was copied; none when
// nothing was copied (cancelled, refused or failed).
// `chooseMenu` and `chooseDay` show a list and answer the item data of the
// chosen entry, none on Cancel, -1 when nothing was chosen; without
// `chooseDay` the day is asked through `chooseMenu` too.
using ListChoice = std::function<std::optional<int>(const QString &title, const QString &label,
                                                    const QList<core::ComboItem> &items, int preselected)>;
struct PlanDayCopy {
    int menuId = 0;
    int dayId = 0;
    CopyDayResult result;
};
std::optional<PlanDayCopy> CopyPlanDay(dao::Database &db, int sourceDayId, int currentMenuId,
                                       const ListChoice &chooseMenu, const ListChoice &chooseDay = {});
// Names the dishes a day copy left out (they already stood in the target
// day); nothing when none was left out.
void reportSkippedDishes(const CopyDayResult &result);

// Exchanges the contents (day, meal, category, dish) of two plan rows, so
// the two dishes trade places in the day's order. False when either row is
// missing; nothing is changed then.
bool SwapPlanRows(dao::Database &db, int rowA, int rowB);

// Deletes plan rows; answers how many were deleted.
int DeletePlanRows(dao::Database &db, const QList<int> &rowIds);
// Deletes every dish of the given days (the days stay).
int EmptyPlanDays(dao::Database &db, const QList<int> &dayIds);
// Deletes the dishes of one meal of a day.
int EmptyPlanMeal(dao::Database &db, int dayId, int eatingId);
// Deletes every dish of every day of a plan-menu (the days stay).
int ClearPlanMenuRows(dao::Database &db, int typeMenuId);
// Number of dishes planned in a plan-menu.
int countPlanMenuRows(dao::Database &db, int typeMenuId);

}  // namespace planmenu

namespace planmenu {

// The consumer types on allowance (status -1) of a plan-menu in key order,
// with their short names: the output columns of the dish list.
QList<std::pair<int, QString>> consumerTypesOnAllowance(dao::Database &db, int typeMenuId);
// The first stored output of each dish of a day for each consumer type of
// the plan-menu: card id -> consumer type id -> output, as stored.
QHash<int, QHash<int, QVariant>> dayOutputs(dao::Database &db, int dayId, int typeMenuId);

// The products of a card for `grams` of its output, as "union all SELECT ..."
// parts appended to `nestedCardSql` (product name, unit, net and gross for
// the quantity in the product's unit): the card's own products first, then
// those of each nested card, depth first. A nested card on two lines is
// listed twice; a card already on the current path is not entered again.
// Answers the text.
QString ПродСанпин(dao::Database &db, int cardId, double grams, QString &nestedCardSql);

}  // namespace planmenu
