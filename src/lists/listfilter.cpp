#include "lists/listfilter.h"

#include "core/catalogue.h"
#include "platform/settings.h"

#include <cmath>

namespace lists {

namespace kind = core::kind;

FilterSpec filterSpec(int kind)
{
    const QString categories = QStringLiteral("Выберите категорию блюд");
    const QString consumerTypes = QStringLiteral("Выберите тип довольствующего");
    const QString groups = QStringLiteral("Выберите группу продуктов");
    switch (kind) {
    case kind::Dishes: case kind::Recipes: case kind::Outputs: case kind::TechCards: return {true, 0, categories};
    case kind::Norms: return {true, 18, consumerTypes};
    case kind::FixedPlanCosts: case kind::DishVolume: return {true, 1, consumerTypes};
    case kind::Products: case kind::VitaminContents: case kind::Substitutes: return {true, 2, groups};
    case kind::StockLots: return {true, 26, QStringLiteral("Выберите Склад")};
    case kind::PlannedDays: return {true, 19, QStringLiteral("Выберите Тип меню")};
    case kind::SeasonalLosses: return {true, 7, QStringLiteral("Выберите продукт")};
    default: return {};
    }
}

PeriodMode periodMode(int kind)
{
    switch (kind) {
    case kind::DayMenus: case kind::VitaminJournal: case kind::Expense: case kind::Receipts:
    case kind::WriteOffs: case kind::Orders: case kind::Requirements: return PeriodMode::Period;
    case kind::StockLots: return PeriodMode::StockDate;
    default: return PeriodMode::None;
    }
}

bool restoresFilterChoice(int kind)
{
    return filterSpec(kind).hasCombo || kind == kind::RecipeCollections;
}

QString filterSettingKey(int kind)
{
    return QStringLiteral("DG") + QString::number(kind);
}

int restoreFilterIndex(const QString &stored, int entryCount)
{
    // The leading decimal number of "0" + the text: digits, then an optional
    // fraction; a sign after the leading "0" ends the number.
    const QString text = QStringLiteral("0") + stored.trimmed();
    int i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    int end = i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        int j = i + 1;
        while (j < text.size() && text.at(j).isDigit())
            ++j;
        end = j;
    }
    double value = text.left(end).toDouble();
    if (!std::isfinite(value) || value > 1e9)
        value = 1e9;
    int n = static_cast<int>(std::nearbyint(value));  // a fraction rounds half to even
    if (n > entryCount - 1)
        n = entryCount - 1;
    if (entryCount > 0 && n < 0)
        n = 0;
    if (n < -1)
        n = -1;
    return n;
}

QString storedFilterChoice(int kind)
{
    return settings::text(QStringLiteral("User"), filterSettingKey(kind));
}

void storeFilterChoice(int kind, int listIndex)
{
    // Written only when it changes: every choice and every deactivation stores it.
    const QString value = QString::number(listIndex);
    if (settings::contains(QStringLiteral("User"), filterSettingKey(kind)) && storedFilterChoice(kind) == value)
        return;
    settings::setValue(QStringLiteral("User"), filterSettingKey(kind), value);
}

}  // namespace lists
