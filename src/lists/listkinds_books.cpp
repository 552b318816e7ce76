// The reference books of the list window: one definition per kind, in the
// order of the kinds (lists/listkind.h says what each field does).

#include "lists/listkinds.h"

#include "core/catalogue.h"

namespace lists {

namespace kind = core::kind;

namespace {

// The books that import their rows from a workbook.
QStringList importButtons()
{
    return {QStringLiteral("keySepImp"), QStringLiteral("keyImp"), QStringLiteral("keyFi")};
}

const QString kChooseConsumerType = QStringLiteral("Выберите тип довольствующего");

// "Категории блюд"
ListKindPolicy dishCategories()
{
    ListKindPolicy p = basePolicy(kind::DishCategories);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    return p;
}

// "Виды кулинарной обработки"
ListKindPolicy culinaryTypes()
{
    ListKindPolicy p = basePolicy(kind::CulinaryTypes);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    return p;
}

// "Типы довольствующихся"
ListKindPolicy consumerTypes()
{
    ListKindPolicy p = basePolicy(kind::ConsumerTypes);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    return p;
}

// "Приемы пищи": no filter frame; the rows move up and down.
ListKindPolicy meals()
{
    ListKindPolicy p = basePolicy(kind::Meals);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyUp", "keyDown", "keySepP"};
    p.toolbar.filterFrameVisible = false;
    return p;
}

// "Группы продуктов"
ListKindPolicy productGroups()
{
    ListKindPolicy p = basePolicy(kind::ProductGroups);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    return p;
}

// "Витамины и минералы"
ListKindPolicy vitamins()
{
    ListKindPolicy p = basePolicy(kind::Vitamins);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyper", "keySepF1", "keyPl"};
    p.toolbar.tooltips = {{"keyper", "Включить все витамины"}};
    return p;
}

// "Поставщики"
ListKindPolicy suppliers()
{
    ListKindPolicy p = basePolicy(kind::Suppliers);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    return p;
}

// "Единицы измерения"
ListKindPolicy units()
{
    ListKindPolicy p = basePolicy(kind::Units);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    return p;
}

// "Плановые дни" of a menu type. The day copy and the clearing of the whole
// plan-menu belong to the plan-menu window's toolbar.
ListKindPolicy plannedDays()
{
    ListKindPolicy p = basePolicy(kind::PlannedDays);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyUp", "keyDown", "keySepP", "keyPl"};
    placeFilterFrame(p.toolbar, 2780, 5880, 2985);
    p.filter = {true, 19, QStringLiteral("Выберите Тип меню")};
    return p;
}

// "Физиологические нормы"
ListKindPolicy physiologicalNorms()
{
    ListKindPolicy p = basePolicy(kind::PhysiologicalNorms);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl", "keySepUD"};
    return p;
}

// "Сборники рецептур": the remembered choice is read back, with no combo box.
ListKindPolicy recipeCollections()
{
    ListKindPolicy p = basePolicy(kind::RecipeCollections);
    p.restoresHiddenChoice = true;
    return p;
}

// "Фиксированная плановая стоимость" of a consumer type.
ListKindPolicy fixedPlanCosts()
{
    ListKindPolicy p = basePolicy(kind::FixedPlanCosts);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 1500, 5880, 2985);
    p.filter = {true, 1, kChooseConsumerType};
    return p;
}

// The dish volumes of a consumer type, by meal.
ListKindPolicy dishVolume()
{
    ListKindPolicy p = basePolicy(kind::DishVolume);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2040, 5880, 2985);
    p.filter = {true, 1, kChooseConsumerType};
    return p;
}

}  // namespace

QList<ListKindPolicy> bookKinds()
{
    return {dishCategories(), culinaryTypes(), consumerTypes(),      meals(),
            productGroups(),  vitamins(),      suppliers(),          units(),
            plannedDays(),    physiologicalNorms(), recipeCollections(), fixedPlanCosts(),
            dishVolume()};
}

}  // namespace lists
