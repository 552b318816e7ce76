#pragma once
// Documents the list commands write by themselves before a document window
// opens on them: a day menu filled from plan-menu days, and a receipt with
// its stock lots made from an order.

#include "listcommands/commandcontext.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTime>

namespace dao { class Database; }

namespace listcommands {

// The origin text of plan-menu days: "<menu type>*<day>" pairs joined by "/".
QString planDaysTitle(const ChosenPlanDays &days);

struct DayMenuFill {
    int dayMenuId = 0;          // 0: no pair was filled
    QStringList skippedDishes;  // dishes without outputs or ingredient lines, in the order met
    int consumerRows = 0;       // the consumer rows written: the lines the day menu's window shows
    // Why a chosen pair gave no consumer row, one sentence each: a planned
    // day without dishes, a menu type without consumer types on allowance.
    QStringList emptyPairs;
};

// Writes a day menu dated `today` from the plan-menu days: one line per dish
// and meal (or dish category, for a menu type planned by categories), each
// with one consumer row of count 0 per consumer type on allowance of the
// pair's menu type; a dish listed twice gets one line and one consumer row
// per type. Dishes without an output for those consumer types or without
// ingredient lines are left out and named in skippedDishes. Pairs whose ids
// are not above 0 are passed over. One transaction; throws dao::Error and
// then nothing is written.
DayMenuFill fillDayMenuFromPlan(dao::Database &db, const ChosenPlanDays &days, const QDate &today);

// What the user is told of a day menu made with no line to show: the day
// menu's number and why its chosen days gave none.
QString emptyDayMenuMessage(const QString &number, const QStringList &reasons);

// The message about left-out dishes ("Блюдо "Каша" не добавлено, ..."); the
// names list is cut to its last 800 characters followed by "...".
QString skippedDishesMessage(const QStringList &names);

// The use-by date of a lot of the product received on `today`, by its shelf
// life; null when the product is missing or its shelf-life unit unknown.
QDate useByDate(dao::Database &db, int productId, const QDate &today);

// Writes an approved receipt dated today from an order (its supplier, sum
// and the next number of the year) with one stock lot per order line and,
// when markDelivered is on, marks the order delivered. One transaction;
// throws dao::Error and then nothing is written. Returns the receipt's id.
[[nodiscard]] int writeReceiptFromOrder(dao::Database &db, int orderId, const QDate &today, const QTime &now, bool markDelivered);

}  // namespace listcommands
