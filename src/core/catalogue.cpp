/*
 * Answers, for a kind number, which table and id field belong to it, which column number it has
 * and what its titles are. The data sits in a constant array of C strings; the first request
 * converts it into KindInfo objects, which are then kept for the whole run. The small accessors at
 * the end go through kindInfo(), which checks the range and triggers the filling, so callers need
 * no set-up call.
 */
#include "core/catalogue.h"


#include <array>

namespace core {

namespace {

// The position in kRows is the kind, so a row inserted in the middle would renumber all that
// follow. A table may serve several kinds: card_recipes stands at 2, 32 and 54, so a table name
// does not lead back to one kind. A row left out at the end would be zero-filled, and its null
// titles would then read as the dish volume title.
struct Row {
    const char *table;
    const char *idField;
    int column;
    const char *singular;  // nullptr: dishVolumeTitle()
    const char *caption;   // nullptr: dishVolumeTitle()
};

// Kinds 0 .. 70 in order.
const Row kRows[KindCount] = {
    {"type_meal", "id", 0, "Категория блюд", "Категории блюд"},
    {"type_culinary", "id", 0, "Вид кулинарной обработки", "Виды кулинарной обработки"},
    {"card_recipes", "id", 0, "Блюда", "Блюда"},
    {"type_eating", "id", 0, "Типы довольствующихся", "Типы довольствующихся"},
    {"recipes", "id", 1, "Рецептуры", "Рецептуры"},
    {"output", "id", 0, "Выходы блюд", "Выходы блюд"},
    {"plan_menu", "id", 0, "План-меню", "План-меню"},
    {"eating", "id", 0, "Приемы пищи", "Приемы пищи"},
    {"norms", "id", 0, "Нормы питания", "Нормы питания"},
    {"quantity_eating", "id", 0, "Количество довольствующихся", "Количество довольствующихся"},
    {"product_group", "id", 0, "Группы продуктов", "Группы продуктов"},  // 10
    {"day_menu", "id", 0, "Журнал меню на день", "Журнал меню на день"},
    {"products", "id", 0, "Продукты", "Продукты"},
    {"vitamin", "id", 0, "Витамины и минералы", "Витамины и минералы"},
    {"vitamin_quantity", "id", 0, "Содержание витаминов и минералов", "Содержание витаминов и минералов"},
    {"replace", "id", 0, "Замена", "Замена"},
    {"vitamin_report", "id", 0, "Журнал витаминизации", "Журнал витаминизации"},
    {"day_menu_point", "id", 0, "Позиция меню на день", "Позиция меню на день"},
    {"return_on_storage", "id", 0, "Возврат на склад", "Возврат на склад"},
    {"storage", "id", 0, "Остатки на складе", "Остатки на складе"},
    {"order_point", "id", 0, "Точка заказа", "Точка заказа"},  // 20
    {"spisanie_point", "id", 0, "Точка списания", "Точка списания"},
    {"expense", "id", 0, "Расход", "Расход"},
    {"return_point", "id", 0, "Точка возврата", "Точка возврата"},
    {"receipt", "id", 0, "Приход", "Приход"},
    {"spisanie", "id", 0, "Списание", "Списание"},
    {"expence_docum", "id", 0, "Расх документ", "Расх документ"},
    {"supplier_return", "id", 0, "Возврат поставщику", "Возврат поставщику"},
    {"orders", "id", 0, "Заказ", "Заказ"},
    {"supplier", "id", 0, "Поставщики", "Поставщики"},
    {"ed_izmer", "id", 0, "Единицы измерения", "Единицы измерения"},  // 30
    {"days", "id", 0, "Плановые дни", "Плановые дни"},
    {"card_recipes", "id", 3, "Технологические карты", "Технологические карты"},
    {"", "", 0, "Расчет продуктов", "Расчет продуктов"},
    {"INF", "IDLU", 1, "Организация", ""},
    {"type_menu", "id", 0, "Типы меню", "Типы меню"},
    {"USERS", "IDU", 0, "Пользователи", "Пользователи"},
    {"STORAGES", "IDSS", 0, "Склады", "Склады"},
    {"fnorms", "IDF", 0, "Физиологические нормы", "Физиологические нормы"},
    {"INF", "IDLU", 0, "Параметры печати", "Параметры печати"},
    {"INF", "IDLU", 0, "Поиск", "Поиск"},  // 40
    {"nameTable", "IDNT", 0, "", ""},
    {"valuta", "IDVAL", 0, "Валюты", "Валюты"},
    {"receptur", "id", 0, "Сборники рецептур", "Сборники рецептур"},
    {"MENUTR", "IDM", 0, "Журнал Меню-требований", "Журнал Меню-требований"},
    {"MENUTM", "IDTM", 0, "", ""},
    {"MENUTR_POINT", "IDMP", 0, "", ""},
    {"MENUTR1", "IDM1", 0, "", ""},
    {"MENUTM1", "IDTM1", 0, "", ""},
    {"MENUTR_POINT1", "IDMP1", 0, "", ""},
    {"", "", 0, "Меню-требование", "Меню-требование"},  // 50
    {"", "", 0, "", ""},
    {"PLSTOIM", "IDPLS", 0, "Фиксированная плановая стоимость", "Фиксированная плановая стоимость"},
    {"", "", 0, "", ""},
    {"card_recipes", "id", 0, "Технологическая карта", "Технологическая карта"},
    {"sobblud", "idso", 0, nullptr, nullptr},
    {"products", "id", 0, "Продукт", "Продукт"},
    {"sezon", "idsez", 0, "Сезонные проценты потерь", "Сезонные проценты потерь"},
    {"", "", 0, "", ""},
    {"rasps_call", "idrc", 0, "Распределение пищевых веществ и энергии", "Распределение пищевых веществ и энергии"},
    {"", "", 0, "", ""},  // 60
    {"", "", 0, "", ""},
    {"vidzhir", "IDzhir", 0, "Вид фритюрного жира", "Виды фритюрных жиров"},
    {"tipzhar", "IDzhar", 0, "Тип жарочного оборудования", "Типы жарочного оборудования"},
    {"room", "idRoom", 0, "Помещение", "Помещения"},
    {"ROOM_JUR", "IDRJ", 0, "Перечень тех.оборудования", "Перечень тех.оборудования"},
    {"OBORUDOV", "idObor", 0, "Оборудование", "Оборудование"},
    {"NORMS_POINT", "IDNP", 0, "Нормы питания", "Нормы питания"},
    {"uchzhir", "IDuchzh", 0, "Использование фритюрных жиров", "Использование фритюрных жиров"},
    {"", "", 0, "", ""},
    {"", "", 0, "", ""},  // 70
};

// The array has a fixed size and is never moved, so references handed out by kindInfo() stay
// valid, even across a repeated fill.
struct Catalogue {
    std::array<KindInfo, KindCount> kinds;
    bool filled = false;
};

Catalogue &catalogue()
{
    // Built on the first call, so code that runs during static initialisation elsewhere can
    // already use it.
    static Catalogue c;
    return c;
}

void ensureFilled()
{
    if (!catalogue().filled)
        fillCatalogue();
}

}  // namespace

// Kept in one function because kind 55 uses it for both titles; its row holds null pointers
// instead of a second copy of the text.
QString dishVolumeTitle()
{
    return QStringLiteral("Суммарный объем блюд");
}

// May be called early or more than once: it overwrites the entries in place with the same values.
// It must not call kindInfo(), which would come back here while filled is still false.
void fillCatalogue()
{
    Catalogue &c = catalogue();
    const QString volumeTitle = dishVolumeTitle();
    for (int k = 0; k < KindCount; ++k) {
        const Row &r = kRows[k];
        KindInfo &info = c.kinds[k];
        // The literals are read as UTF-8, so the source has to be stored and compiled in that
        // encoding or the Cyrillic titles break.
        info.tableName = QString::fromUtf8(r.table);
        info.idField = QString::fromUtf8(r.idField);
        info.columnNumber = r.column;
        // Null and empty differ: null takes the volume title, while "" stays an empty title, as
        // for kind 41.
        info.singularTitle = r.singular ? QString::fromUtf8(r.singular) : volumeTitle;
        info.windowCaption = r.caption ? QString::fromUtf8(r.caption) : volumeTitle;
    }
    // Set last, once all the kinds are in place.
    c.filled = true;
}

const KindInfo &kindInfo(int kind)
{
    // Static because a reference to it is returned; a local object would be gone by then.
    static const KindInfo empty;
    // Numbers such as -1 or 71 get the empty entry instead of reading past the array, so callers
    // receive empty names and need no range check of their own.
    if (kind < 0 || kind >= KindCount)
        return empty;
    ensureFilled();
    return catalogue().kinds[kind];
}

// These four return copies. An empty result can mean a number out of range or a kind with no such
// value: kind 33 has titles but no table, kind 34 a singular title but no window caption.
QString TableNames(int kind) { return kindInfo(kind).tableName; }
QString IdFields(int kind) { return kindInfo(kind).idField; }
QString SingularTitles(int kind) { return kindInfo(kind).singularTitle; }
QString WindowCaptions(int kind) { return kindInfo(kind).windowCaption; }

// Accepts a wider range than the kinds have. An index past the last kind passes this test and gets
// its 0 from the empty entry of kindInfo(). Within the kinds most numbers are 0 too; kind 32 gives
// 3.
int ColumnNumbers(int index)
{
    if (index < 0 || index >= ColumnNumberCount)
        return 0;
    return kindInfo(index).columnNumber;  // 71 .. 78 belong to no kind: 0
}

}  // namespace core
