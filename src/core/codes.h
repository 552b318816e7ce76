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

// The legal act the kitchen works by (INF.NewSanpin). Code 2 was never used;
// any code above the 2020 act reads as its 2023 edition.
namespace legalact {
inline constexpr int Sanpin2008 = 0;        // СанПиН 2.4.5.2409-08
inline constexpr int Sanpin2013 = 1;        // СанПиН 2.4.4.3155-13
inline constexpr int Sanpin2020 = 3;        // СанПиН 2.3/2.4.3590-20
inline constexpr int Sanpin2020Ed2023 = 4;  // the same, its 2023 edition
}  // namespace legalact

}  // namespace core
