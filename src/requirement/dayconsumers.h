#pragma once
// The consumers of a day menu's dishes, read once for a printed
// menu-requirement instead of once for each of its dish rows or columns.
// A dish's consumers of a consumer type are the `quantity_eating` lines of
// the day menu's lines of that dish (and, when the dishes are grouped by
// meals, of that meal). A dish listed twice has lines in both.

#include <QtCore/QVariant>

#include <map>
#include <tuple>

namespace dao { class Database; }

namespace requirement {

class DayConsumers {
public:
    // Reads the day menu's consumer lines; throws dao::Error when they
    // cannot be read. Without byMeal the meal passed below is ignored.
    DayConsumers(dao::Database &db, int dayMenuId, bool byMeal);

    // The largest count of the dish's lines of the type (null: no line with
    // a count), as max() gives it.
    QVariant most(int cardId, int typeId, int mealId) const;
    // The count of the first of those lines in the order they were written
    // (null: no line, or a line without a count).
    QVariant first(int cardId, int typeId, int mealId) const;

private:
    using Key = std::tuple<int, int, int>;  // dish, consumer type, meal (0 when not by meals)
    struct Counts {
        QVariant most;
        QVariant first;
    };
    const Counts *find(int cardId, int typeId, int mealId) const;

    std::map<Key, Counts> m_counts;
    bool m_byMeal;
};

}  // namespace requirement
