#pragma once
// Stored codes that many places compare, named once.

namespace core {

// How a menu type plans its dishes (type_menu.status, the menu grouping):
// by dish categories or by meals. Any other value reads as by meals.
namespace grouping {
inline constexpr int ByCategories = 1;
inline constexpr int ByMeals = 2;
}  // namespace grouping

// The status of a stored document (receipt, expense, write-off, order, day
// menu, menu-requirement): a yes/no value, -1 once approved or executed.
namespace docstatus {
inline constexpr int Draft = 0;
inline constexpr int Approved = -1;
}  // namespace docstatus

}  // namespace core
