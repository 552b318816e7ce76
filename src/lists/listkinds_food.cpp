// The dishes and what they are made of, in the list window: one definition
// per kind, in the order of the kinds (lists/listkind.h says what each
// field does).

#include "lists/listkinds.h"

#include "core/catalogue.h"

namespace lists {

namespace kind = core::kind;

namespace {

const FilterSpec kByDishCategory{true, 0, QStringLiteral("Выберите категорию блюд")};
const FilterSpec kByProductGroup{true, 2, QStringLiteral("Выберите группу продуктов")};

// "Блюда": a dish with its composition below it.
ListKindPolicy dishes()
{
    ListKindPolicy p = basePolicy(kind::Dishes);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keySepAll1", "keyImp", "keyExp", "keySEx", "PrintV", "keySep",
                                                     "keyFind", "SepBlu", "keyStoimBl", "keySepF", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyImp", "Импорт технологических карт из XML"}, {"keyExp", "Экспорт технологических карт в XML"}};
    p.toolbar.printMenuKeys = {"keyCard", "keyCalc", "HimSostav"};
    placeFilterFrame(p.toolbar, 4050, 5880, 5000);
    p.toolbar.windowHeight = 8500;
    p.filter = kByDishCategory;
    return p;
}

// "Рецептуры": a dish with its recipe lines.
ListKindPolicy recipes()
{
    ListKindPolicy p = basePolicy(kind::Recipes);
    p.toolbar.shownKeys =
        rowButtonsWithCopyAll() + QStringList{"keyFi", "keyFind", "keySepF", "keyper", "keySepF1", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyCopy1", "Копировать рецептуру"}};
    placeFilterFrame(p.toolbar, 2800, 5880, 2985);
    p.filter = kByDishCategory;
    return p;
}

// "Выходы блюд": a dish with its outputs by consumer type.
ListKindPolicy outputs()
{
    ListKindPolicy p = basePolicy(kind::Outputs);
    p.toolbar.shownKeys = rowButtonsWithCopyAll() + QStringList{"keyFi", "keyVich", "keySyyy", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyCopy1", "Копировать все строки выходов"}};
    placeFilterFrame(p.toolbar, 2300, 5880, 5000);
    p.filter = kByDishCategory;
    return p;
}

// "Нормы питания" of a consumer type, grouped by product group.
ListKindPolicy norms()
{
    ListKindPolicy p = basePolicy(kind::Norms);
    p.toolbar.shownKeys = rowButtonsWithCopyAll() + QStringList{"keyFi", "keySepAll", "keysAllN", "keyDelAll"};
    p.toolbar.tooltips = {{"keyCopy1", "Копировать все строки норм"}, {"keyDelAll", "Удалить нормы полностью"}};
    p.toolbar.sepAllWidth = 3050;
    placeFilterFrame(p.toolbar, 1850, 3000, 2985);
    p.toolbar.windowHeight = 8500;
    p.filter = {true, 18, QStringLiteral("Выберите тип довольствующего")};
    return p;
}

// "Продукты" of a product group.
ListKindPolicy products()
{
    ListKindPolicy p = basePolicy(kind::Products);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2040, 5880, 5900);
    p.toolbar.windowHeight = 8500;
    p.filter = kByProductGroup;
    return p;
}

// "Содержание витаминов и минералов": a product with its vitamins.
ListKindPolicy vitaminContents()
{
    ListKindPolicy p = basePolicy(kind::VitaminContents);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2040, 5880, 5900);
    p.filter = kByProductGroup;
    return p;
}

// "Замена": a product with the products that may replace it.
ListKindPolicy substitutes()
{
    ListKindPolicy p = basePolicy(kind::Substitutes);
    p.toolbar.shownKeys = rowButtonsWithCopyAll() + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyCopy1", "Копировать все продукты-заменители"}};
    placeFilterFrame(p.toolbar, 2350, 5880, 5900);
    p.filter = kByProductGroup;
    return p;
}

// "Технологические карты" of a dish category.
ListKindPolicy techCards()
{
    ListKindPolicy p = basePolicy(kind::TechCards);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "SepBlu", "keyStoimBl", "keySepF", "keyper",
                                                     "keySepF1", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"PrintV1", "Печать калькуляционной карточки"}};
    placeFilterFrame(p.toolbar, 2900, 5880, 5000);
    p.filter = kByDishCategory;
    return p;
}

// "Сезонные проценты потерь" of a product.
ListKindPolicy seasonalLosses()
{
    ListKindPolicy p = basePolicy(kind::SeasonalLosses);
    p.toolbar.shownKeys = rowButtonsWithCopyAll() + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyCopy1", "Копировать все проценты потерь"}};
    placeFilterFrame(p.toolbar, 1850, 5880, 2985);
    p.filter = {true, 7, QStringLiteral("Выберите продукт")};
    return p;
}

}  // namespace

QList<ListKindPolicy> foodKinds()
{
    return {dishes(),   recipes(),         outputs(),     norms(),     products(),
            vitaminContents(), substitutes(), techCards(), seasonalLosses()};
}

}  // namespace lists
