/*
 * Holds the fixed tables behind the list window's toolbar and print menu and works out a button's
 * tooltip. Each table is built on the first call and then shared as a const reference, so pointers
 * and references into it stay valid while the program runs. KindToolbar::tooltip looks in the
 * kind's own texts first and falls back to the button table through findToolbarButton.
 */
#include "lists/listtoolbar.h"

#include "lists/listkind.h"

namespace lists {

const QList<ToolbarButtonSpec> &toolbarButtons()
{
    using S = ButtonStyle;
    // The position of an entry fixes the button's number, so one inserted in the middle renumbers
    // those after it. Keys must stay unique because the lookup stops at the first match; captions
    // need not be, as keyDelAll11 and keyDelAll show.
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
    // The comparison is exact and case-sensitive: keyPl finds the placeholder, while keypl, a
    // print menu key, gives null.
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
    // An entry wins even when its text is empty, so a kind can blank a tooltip; testing the text
    // instead would bring the caption back.
    if (it != tooltips.constEnd())
        return it.value();
    const ToolbarButtonSpec *b = findToolbarButton(key);
    // A separator or placeholder gives the same empty string as an unknown key.
    return b ? b->caption : QString();
}

}  // namespace lists
