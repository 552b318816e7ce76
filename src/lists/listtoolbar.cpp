#include "lists/listtoolbar.h"

namespace lists {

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
    case 0: case 1: case 3: case 10: case 29: case 30:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyPl"};
    case 2:
        return rowButtons + QStringList{"keySepAll1", "keyImp", "keyExp", "keySEx", "PrintV", "keySep", "keyFind",
                                        "SepBlu", "keyStoimBl", "keySepF", "keyPl", "keySepUD"};
    case 4:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keyFind", "keySepF", "keyper",
                "keySepF1", "keyPl", "keySepUD"};
    case 5:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keyVich", "keySyyy", "keyPl",
                "keySepUD"};
    case 7:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyUp", "keyDown", "keySepP"};
    case 8:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "keySepAll", "keysAllN", "keyDelAll"};
    case 11:
        return rowButtons + QStringList{"keySep", "keyVvesti", "ks", "keyPl", "keySepUD"};
    case 12: case 14: case 16: case 55:
        return rowButtons + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    case 13:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyper", "keySepF1", "keyPl"};
    case 15:
        return {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyFi", "PrintV1", "keySep", "keyPl",
                "keySepUD"};
    case 19: case 38:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyPl", "keySepUD"};
    case 22: case 24: case 25:
        return rowButtons + QStringList{"keyFi", "keyPl"};
    case 28:
        return rowButtons + QStringList{"keyFi", "keyVvesti", "ks", "keyPl"};
    case 31:
        return rowButtons + QStringList{"keySepImp", "keyImp", "keyFi", "keyUp", "keyDown", "keySepP", "keyPl"};
    case 32:
        return rowButtons + QStringList{"keyFi", "PrintV1", "SepBlu", "keyStoimBl", "keySepF", "keyper", "keySepF1",
                                        "keyPl", "keySepUD"};
    case 44: case 52:
        return rowButtons + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    case 57:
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
    case 2:
        t.tooltips = {{"keyImp", "Импорт технологических карт из XML"}, {"keyExp", "Экспорт технологических карт в XML"}};
        t.printMenuKeys = {"keyCard", "keyCalc", "HimSostav"};
        break;
    case 4: t.tooltips = {{"keyCopy1", "Копировать рецептуру"}}; break;
    case 5: t.tooltips = {{"keyCopy1", "Копировать все строки выходов"}}; break;
    case 8:
        t.tooltips = {{"keyCopy1", "Копировать все строки норм"}, {"keyDelAll", "Удалить нормы полностью"}};
        t.sepAllWidth = 3050;
        break;
    case 13: t.tooltips = {{"keyper", "Включить все витамины"}}; break;
    case 15: t.tooltips = {{"keyCopy1", "Копировать все продукты-заменители"}}; break;
    case 32: t.tooltips = {{"PrintV1", "Печать калькуляционной карточки"}}; break;
    case 57: t.tooltips = {{"keyCopy1", "Копировать все проценты потерь"}}; break;
    default: break;
    }

    struct Frame { int left, width, combo; };
    Frame f{2250, 5880, 2985};
    switch (kind) {
    case 2: f = {4050, 5880, 5000}; break;
    case 4: f = {2800, 5880, 2985}; break;
    case 5: f = {2300, 5880, 5000}; break;
    case 8: f = {1850, 3000, 2985}; break;
    case 11: case 16: f = {2050, 5880, 2985}; break;
    case 12: case 14: f = {2040, 5880, 5900}; break;
    case 15: f = {2350, 5880, 5900}; break;
    case 19: f = {1950, 5880, 2985}; break;
    case 22: case 24: case 25: f = {1480, 5880, 2985}; break;
    case 28: f = {2000, 5880, 2985}; break;
    case 31: f = {2780, 5880, 2985}; break;
    case 32: f = {2900, 5880, 5000}; break;
    case 44: case 52: f = {1500, 5880, 2985}; break;
    case 55: f = {2040, 5880, 2985}; break;
    case 57: f = {1850, 5880, 2985}; break;
    default: break;
    }
    t.frameLeft = f.left;
    t.frameWidth = f.width;
    t.comboWidth = f.combo;
    t.filterFrameVisible = kind != 7;
    if (kind == 2 || kind == 8 || kind == 12)
        t.windowHeight = 8500;
    return t;
}

}  // namespace lists
