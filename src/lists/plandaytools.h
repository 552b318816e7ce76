#pragma once
// Planned days and consumer types as other windows use them: the day some
// places after another, a plan-menu's days and dishes copied into another,
// and the reset of what hangs on a consumer type. Free of widgets.

#include <QtCore/QList>

namespace dao { class Database; }

namespace lists {

// The planned day `steps` places after `dayId` among the days of the
// plan-menu in key order; `dayId` itself for 0 steps. 0 when the day is not
// one of the plan-menu's or fewer days follow it (no wrap-around: the
// caller wraps to the first day itself).
int StepPlanDay(dao::Database &db, int dayId, int steps, int typeMenuId);
// The same walk over days already read, in key order.
int StepPlanDay(const QList<int> &days, int dayId, int steps);
// The walk round the plan-menu's cycle: past its last day it goes on from
// its first (StepPlanDay from the first day with the places left over).
// 0 when `dayId` is not one of the days.
int StepPlanDayInCycle(const QList<int> &days, int dayId, int steps);

// Appends the planned days of one plan-menu, with their dishes (meal, dish
// category and dish as they stand), to another, in key order. With
// skipExistingNames a day whose name (letter case ignored) the receiving
// plan-menu already has is left out with its dishes; a day copied counts
// for the days after it. Answers the number of days copied. One
// transaction; throws dao::Error when a write fails, leaving nothing written.
int copyPlanMenuDays(dao::Database &db, int fromTypeMenuId, int toTypeMenuId, bool skipExistingNames);

// Deletes the dish outputs, the food norms with their split over meals and
// the physiological norms with their vitamin rows of a consumer type; the
// consumer type itself stays. One transaction.
void ClearConsumerTypeData(dao::Database &db, int typeEatingId);

}  // namespace lists
