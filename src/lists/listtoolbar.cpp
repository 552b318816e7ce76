#include "lists/listtoolbar.h"

#include "core/catalogue.h"

namespace lists {

namespace kind = core::kind;

const QList<ToolbarButtonSpec> &toolbarButtons()
{
    using S = ButtonStyle;
    static const QList<ToolbarButtonSpec> buttons = {
        {"keyAdd", S::Button, "Новая запись"},
        {"keyEdit", S::Button, "Изменить"},
        {"keyCopy", S::Button, "Копировать"},
        {"keyCopy1", S::Button, "Копировать день"},
        {"keyDel", S::Button, "Удалить"},
        {"keySepAll1", S::Separator, {}},
        {"keyDelAll11", S::Button, "Удалить план-меню"},
        {"keySepImp", S::Separator, {}},
        {"keyImp", S::Button, "Импорт"},
        {"keyFi", S::Separator, {}},
        {"keyExp", S::Button, "Экспорт технологических карт"},
        {"keySEx", S::Separator, {}},
        {"PrintV", S::DropDown, "Печать"},
        {"PrintV1", S::Button, "Печать"},
        {"keySep", S::Separator, {}},
        {"keyVich", S::Button, "Выход для категории блюд"},
        {"keyAvtoJ1", S::Button, "Автоматический расчет"},
        {"keySyyy", S::Separator, {}},
        {"keyUp", S::Button, "Переместить строку вверх"},
        {"keyDown", S::Button, "Переместить строку вниз"},
        {"keySepP", S::Separator, {}},
        {"keyAn", S::Button, "Анализ плана-меню на соответствие нормам питания"},
        {"keyAnPr", S::Button, "Анализ распределения калорийности плана-меню"},
        {"keyAnPrPov", S::Button, "Анализ плана-меню на повтор блюд в разрезе 3х дней"},
        {"keySepP1", S::Separator, {}},
        {"keyFind", S::Button, "Открыть блюдо"},
        {"SepBlu", S::Separator, {}},
        {"keySepAll", S::Placeholder, {}, 0},
        {"keysAllN", S::Separator, {}},
        {"keyDelAll", S::Button, "Удалить план-меню"},
        {"keyStoimBl", S::Button, "Рассчитать стоимость блюд"},
        {"keySepF", S::Separator, {}},
        {"keyper", S::Button, "Расчет химического состава блюд"},
        {"keySepF1", S::Separator, {}},
        {"keyVvesti", S::Button, "Ввести на основании"},
        {"ks", S::Separator, {}},
        {"keyPeresch", S::Button, "Обновить МТ"},
        {"keyPfff", S::Separator, {}},
        {"keyPl", S::Placeholder, {}, 2980},
        {"keySepUD", S::Separator, {}},
        {"keySepKA", S::Separator, {}},
        {"keyBall5", S::Button, "Отметка 5 (отлично)"},
        {"keySepKB", S::Separator, {}},
    };
    return buttons;
}

const ToolbarButtonSpec *findToolbarButton(const QString &key)
{
    for (const ToolbarButtonSpec &b : toolbarButtons())
        if (b.key == key)
            return &b;
    return nullptr;
}

const QList<PrintMenuItem> &printMenuItems()
{
    static const QList<PrintMenuItem> items = {
        {"keyPlan", "План-меню по блюдам (по СанПиН)"},
        {"keyPlanCalc", "План-меню по блюдам (с калькуляцией)"},
        {"keypl", "План-меню по продуктам (по СанПиН)"},
        {"keyplCalc", "План-меню по продуктам (с калькуляцией)"},
        {"keyCard", "Технологические карты"},
        {"keyCalc", "Калькуляционная карточка"},
        {"HimSostav", "Химический состав блюд"},
        {QString(), QString()},
    };
    return items;
}

QString KindToolbar::tooltip(const QString &key) const
{
    const auto it = tooltips.constFind(key);
    if (it != tooltips.constEnd())
        return it.value();
    const ToolbarButtonSpec *b = findToolbarButton(key);
    return b ? b->caption : QString();
}

namespace {

QStringList shownButtons(int kind)
{
    const QStringList rowButtons = {"keyAdd", "keyEdit", "keyCopy", "keyDel"};
    switch (kind) {
    case kind::DishCategories: case kind::CulinaryTypes: case kind::ConsumerTypes:
    case kind::ProductGroups: case kind::Suppliers: case kind::Units:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyPl"};
    case kind::Dishes:
        return rowButtons + QStringList{"keySepAll1", "keyImp", "keyExp", "keySEx", "PrintV", "keySep", "keyFind",
                                        "SepBlu", "keyStoimBl", "keySepF", "keyPl", "keySepUD"};
    case kind::Recipes:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keyFind", "keySepF", "keyper",
                "keySepF1", "keyPl", "keySepUD"};
    case kind::Outputs:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keyVich", "keySyyy", "keyPl",
                "keySepUD"};
    case kind::Meals:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyUp", "keyDown", "keySepP"};
    case kind::Norms:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keySepAll", "keysAllN", "keyDelAll"};
    case kind::DayMenus:
        return rowButtons + QStringList{"keySep", "keyVvesti", "ks", "keyPl", "keySepUD"};
    case kind::Products: case kind::VitaminContents: case kind::DishVolume:
        return rowButtons + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    case kind::VitaminJournal:
        // The journal's fill from the approved menu-requirements of its period.
        return rowButtons + QStringList{"keyFi", "PrintV1", "keySep", "keyAvtoJ1", "keyPl", "keySepUD"};
    case kind::Vitamins:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyper", "keySepF1", "keyPl"};
    case kind::Substitutes:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "PrintV1", "keySep", "keyPl",
                "keySepUD"};
    case kind::StockLots: case kind::PhysiologicalNorms:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyPl", "keySepUD"};
    case kind::Expense: case kind::Receipts: case kind::WriteOffs:
        return rowButtons + QStringList{"keyFi", "keyPl"};
    case kind::Orders:
        return rowButtons + QStringList{"keyFi", "keyVvesti", "ks", "keyPl"};
    case kind::PlannedDays:
        // The day copy and the clearing of the whole plan-menu belong to the
        // plan-menu window's toolbar.
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyUp", "keyDown", "keySepP", "keyPl"};
    case kind::TechCards:
        return rowButtons + QStringList{"keyFi", "PrintV1", "SepBlu", "keyStoimBl", "keySepF", "keyper", "keySepF1",
                                        "keyPl", "keySepUD"};
    case kind::Requirements: case kind::FixedPlanCosts:
        return rowButtons + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    case kind::SeasonalLosses:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keySep", "keyPl", "keySepUD"};
    default:  // 35, 36, 37, 42, 43, 59, 64, 65, 66 and the kinds without a layout of their own
        return rowButtons + QStringList{"keyFi", "keyPl", "keySepUD"};
    }
}

}  // namespace

KindToolbar kindToolbar(int kind)
{
    KindToolbar t;
    t.shownKeys = shownButtons(kind);
    switch (kind) {
    case kind::Dishes:
        t.tooltips = {{"keyImp", "Импорт технологических карт из XML"}, {"keyExp", "Экспорт технологических карт в XML"}};
        t.printMenuKeys = {"keyCard", "keyCalc", "HimSostav"};
        break;
    case kind::Recipes: t.tooltips = {{"keyCopy1", "Копировать рецептуру"}}; break;
    case kind::Outputs: t.tooltips = {{"keyCopy1", "Копировать все строки выходов"}}; break;
    case kind::Norms:
        t.tooltips = {{"keyCopy1", "Копировать все строки норм"}, {"keyDelAll", "Удалить нормы полностью"}};
        t.sepAllWidth = 3050;
        break;
    case kind::Vitamins: t.tooltips = {{"keyper", "Включить все витамины"}}; break;
    case kind::Substitutes: t.tooltips = {{"keyCopy1", "Копировать все продукты-заменители"}}; break;
    case kind::TechCards: t.tooltips = {{"PrintV1", "Печать калькуляционной карточки"}}; break;
    case kind::SeasonalLosses: t.tooltips = {{"keyCopy1", "Копировать все проценты потерь"}}; break;
    default: break;
    }

    struct Frame { int left, width, combo; };
    Frame f{2250, 5880, 2985};
    switch (kind) {
    case kind::Dishes: f = {4050, 5880, 5000}; break;
    case kind::Recipes: f = {2800, 5880, 2985}; break;
    case kind::Outputs: f = {2300, 5880, 5000}; break;
    case kind::Norms: f = {1850, 3000, 2985}; break;
    case kind::DayMenus: case kind::VitaminJournal: f = {2050, 5880, 2985}; break;
    case kind::Products: case kind::VitaminContents: f = {2040, 5880, 5900}; break;
    case kind::Substitutes: f = {2350, 5880, 5900}; break;
    case kind::StockLots: f = {1950, 5880, 2985}; break;
    case kind::Expense: case kind::Receipts: case kind::WriteOffs: f = {1480, 5880, 2985}; break;
    case kind::Orders: f = {2000, 5880, 2985}; break;
    case kind::PlannedDays: f = {2780, 5880, 2985}; break;
    case kind::TechCards: f = {2900, 5880, 5000}; break;
    case kind::Requirements: case kind::FixedPlanCosts: f = {1500, 5880, 2985}; break;
    case kind::DishVolume: f = {2040, 5880, 2985}; break;
    case kind::SeasonalLosses: f = {1850, 5880, 2985}; break;
    default: break;
    }
    t.frameLeft = f.left;
    t.frameWidth = f.width;
    t.comboWidth = f.combo;
    t.filterFrameVisible = kind != kind::Meals;
    if (kind == kind::Dishes || kind == kind::Norms || kind == kind::Products)
        t.windowHeight = 8500;
    return t;
}

}  // namespace lists
