#include "editor/fieldsets.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "core/options.h"
#include "costing/vitamins.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <QtCore/QSet>

namespace editor {

namespace kind = core::kind;

namespace {

using namespace control;

FieldDescriptor F(const QString &caption, int width, int controlKind, const char *column, int maxOrList,
                  int requiredRule, int readOnly, int numberKind)
{
    return {caption, width, controlKind, QString::fromUtf8(column), maxOrList, requiredRule, readOnly, numberKind};
}

FieldDescriptor F(const char *caption, int width, int controlKind, const char *column, int maxOrList,
                  int requiredRule, int readOnly, int numberKind)
{
    return F(QString::fromUtf8(caption), width, controlKind, column, maxOrList, requiredRule, readOnly, numberKind);
}

// A field named other than by its column: one shown only, one whose column
// changes with the row, or one of two fields on the same column.
FieldDescriptor named(const char *name, FieldDescriptor f)
{
    f.name = QString::fromUtf8(name);
    return f;
}

// A stored value that decides the fields; a failed read throws dao::Error
// (the editor tells it and does not open), no row reads as null.
QVariant stored(dao::Database &db, const char *sql, const char *field, const dao::Params &params = {})
{
    return core::valueOrThrow(db, QString::fromUtf8(sql), QString::fromUtf8(field), params);
}

// The vitamins as descriptors: one unit wide, decimal, optional.
void appendVitamins(FieldDescriptors &out, dao::Database &db, bool allVitamins)
{
    for (const costing::Vitamin &v : costing::calculatedVitamins(db, allVitamins))
        out.append({v.shname, 1, Text, QLatin1Char('$') + v.shname, 0, required::Optional, 0, number::Decimal});
}

FieldDescriptors recipeLine(dao::Database &db, const EditorContext &ctx, FieldSet &set)
{
    bool variant = false;
    if (ctx.currentRowId != 0) {
        const dao::Params id{ctx.currentRowId};
        set.isCommentLine = isStoredYes(stored(db, "select isComment from recipes where id = ?", "isComment", id));
        set.isCardLine = isStoredYes(stored(db, "select isCard from recipes where id = ?", "isCard", id));
        variant = isStoredYes(stored(db, "select isvariant from recipes where id = ?", "isvariant", id));
    } else {
        set.isCardLine = false;
    }
    FieldDescriptor line;
    if (set.isCommentLine)
        line = named("item", F("Комментарий", 2, Lookup, "comment", 24, 1, 0, 0));
    else if (set.isCardLine)
        line = named("item", F("Вложенное блюдо", 2, Lookup, "id_product", 28, 1, 0, 0));
    else
        line = named("item", F("Продукт", 2, Lookup, "id_product", 7, 1, 0, 0));
    const int weightsRequired = (set.isCommentLine && set.isCardLine) ? 0 : 1;
    const int grossKind = (!set.isCommentLine && !set.isCardLine) ? number::Decimal : number::Text;
    return {
        F("Введите вес блюда для пересчета весов продуктов", 2, Text, "vih_kol", 20, 1, 0, 1),
        F("Блюдо", 2, Lookup, "id_card_recipes", 10, 1, 0, 0),
        F("Вложить блюдо", 2, Check, "isCard", 0, 1, 0, 0),
        line,
        F("Брутто", 2, Text, "brutto", 50, weightsRequired, 0, grossKind),
        F("Нетто", 2, Text, "netto", 50, weightsRequired, 0, 2),
        F("Вариант", 2, Check, "isVariant", 0, 0, 0, 0),
        F("Комментарий", 2, Check, "isComment", 0, 0, 0, 0),
        F("Основной продукт/блюдо", 2, Lookup, "id_MainCard", 23, variant ? 1 : 0, 0, 0),
    };
}

FieldDescriptors products(dao::Database &db)
{
    const QString c = mainCurrencyShortName(db);
    FieldDescriptors f{
        F("Группа продуктов", 2, Lookup, "id_product_group", 2, 1, 0, 0),
        F("Наименование", 2, Text, "pname", 255, 2, 0, 0),
        F("Ед.изм.", 2, Lookup, "id_ed_izmer", 3, 1, 0, 0),
        F("Шифр продукта", 2, Text, "schif", 0, 0, 0, 2),
        F("Белки, г", 2, Text, "protein", 0, 0, 0, 2),
        F("Жиры, г", 2, Text, "fat", 0, 0, 0, 2),
        F("Углеводы, г", 2, Text, "carbohyd", 0, 0, 0, 2),
        F("Калорийность, ккал", 2, Text, "calories", 0, 0, 0, 2),
        F("Срок хранения", 2, Text, "time_storage", 0, 1, 0, 1),
        F("Период срока хранения", 2, Lookup, "time_period", 5, 1, 0, 0),
        F("Округлять до", 2, Lookup, "rule_okr", 25, 1, 0, 0),
        F("% несъедобной части", 2, Text, "procNe", 0, 0, 0, 2),
        F(QStringLiteral("Плановая цена, ") + c + QStringLiteral(", на ед. измер."), 2, Text, "plpris", 0, 0, 0, 2),
        named("vitaminsHeader", F("Витамины и минералы:", 2, Header, "", 0, 0, 0, 2)),
    };
    appendVitamins(f, db, true);
    return f;
}

// The fields of a stock lot; a receipt line names its unit the packing.
FieldDescriptors lotFields(dao::Database &db, const char *unitCaption)
{
    const QString c = mainCurrencyShortName(db);
    return {
        F("Продукт", 2, Lookup, "id_product", 7, 1, 0, 0),
        F(unitCaption, 2, Lookup, "id_ed_izmer", 3, 1, 0, 0),
        F("Количество", 2, Text, "quantity", 0, 1, 0, 2),
        F(QStringLiteral("Цена, ") + c, 2, Text, "cost", 0, 1, 0, 2),
        F(QStringLiteral("Сумма, ") + c, 2, Text, "sum", 0, 1, 0, 2),
        F(QStringLiteral("Сумма с НДС, ") + c, 2, Text, "sum_NDS", 0, 0, 1, 0),
        F("Температура хранения, °C", 2, Text, "temphr", 0, 0, 0, 2),
        F("Дата выработки", 2, Date, "date_izg", 0, 0, 0, 0),
        F("Реализовать до", 2, Date, "date_realization", 0, 1, 0, 0),
        F("Изготовитель", 2, Text, "izg", 0, 0, 0, 0),
        F("Номер документа о безопасности", 2, Text, "nom_sert", 0, 0, 0, 0),
        F("Склад", 2, Lookup, "IDSS", 26, 1, 0, 0),
    };
}

FieldDescriptors stockLot(dao::Database &db, const EditorContext &ctx)
{
    bool openingLot = false;
    if (ctx.currentRowId != 0)
        openingLot = isStoredYes(stored(db, "select status from storage where id = ?", "status", {ctx.currentRowId}));
    // A lot entered in the stock list carries its own delivery date and time.
    const bool withDelivery = ctx.editorFromDocument && (openingLot || ctx.currentRowId == 0 || ctx.copyFlag);
    FieldDescriptors f = lotFields(db, "Ед.изм.");
    if (withDelivery) {
        f.append(F("Дата поставки", 2, Date, "rddate", 0, 0, 0, 0));
        f.append(F("Время поставки", 2, Time, "rdtime", 0, 1, 0, 0));
    }
    return f;
}

FieldDescriptors organisation()
{
    FieldDescriptors f{
        named("nameHeader", F("Наименование и местонахождение организации:", 0, Header, "", 0, 0, 0, 0)),
        F("", 2, Memo, "Naim", 0, 0, 0, 0),
        F("Структурное подразделение", 2, Text, "struktur", 255, 0, 0, 0),
        F("ОКПО", 2, Text, "okpo", 10, 0, 0, 0),
        F("ИНН", 2, Text, "inn", 10, 0, 0, 1),
        named("hoursHeader", F("Режим работы:", 0, Header, "", 0, 0, 0, 0)),
        F("", 2, Text, "tupe_dou", 0, 0, 1, 0),
    };
    // One header and three name fields per responsible person.
    const std::pair<const char *, const char *> people[] = {
        {"Руководитель:", "Dir"}, {"Ответственный исполнитель:", "Mat"}, {"Бухгалтер:", "B"},
        {"Мед.сестра:", "MS"},    {"Кладовщик:", "K"},                   {"Повар:", "P"},
    };
    for (const auto &[header, suffix] : people) {
        const QString s = QString::fromLatin1(suffix);
        FieldDescriptor heading = F(header, 0, Header, "", 0, 0, 0, 0);
        heading.name = s + QStringLiteral("Header");
        f.append(heading);
        f.append({QStringLiteral("Фамилия"), 2, Text, QStringLiteral("Fam") + s, 100, 0, 0, 0});
        f.append({QStringLiteral("Имя"), 2, Text, QStringLiteral("Im") + s, 100, 0, 0, 0});
        f.append({QStringLiteral("Отчество"), 2, Text, QStringLiteral("Otch") + s, 100, 0, 0, 0});
    }
    return f;
}

FieldDescriptors users(dao::Database &db, const EditorContext &ctx)
{
    // The signed-in user's role locks the roles of all users unless it is
    // the administrator's (0); an unknown login leaves them editable.
    const QVariant role = stored(db, "select role from users where naim = ?", "role", {ctx.login});
    const int roleLocked = core::itemDataOf(role) != 0 ? 1 : 0;
    return {
        F("Пользователь", 2, Text, "NAIM", 50, 2, 0, 0),
        F("Роль", 2, Lookup, "ROLE", 16, 1, roleLocked, 0),
        F("Пароль", 1, LabelOnly, "PSSW", 15, 0, 0, 0),
        named("confirmPSSW", F("Подтверждение пароля", 1, LabelOnly, "PSSW", 15, 0, 0, 0)),
        F("Примечание", 2, Memo, "MEMO", 0, 0, 0, 0),
    };
}

FieldDescriptors physiologicalNorms(dao::Database &db)
{
    FieldDescriptors f{
        F("Тип довольствующихся", 2, Lookup, "id_type_eating", 18, 2, 0, 0),
        named("nutrientsHeader", F("Пищевая ценность:", 2, Header, "", 0, 0, 0, 0)),
        F("Белки, г", 2, Text, "nprotein", 15, 1, 0, 0),
        F("Жиры, г", 2, Text, "nfat", 15, 1, 0, 2),
        F("Углеводы, г", 2, Text, "ncarbohyd", 15, 1, 0, 2),
        F("Калорийность, ккал", 2, Text, "ncalories", 15, 1, 0, 2),
        named("vitaminsHeader", F("Витамины и минералы:", 2, Header, "", 0, 0, 0, 2)),
    };
    appendVitamins(f, db, false);
    return f;
}

FieldDescriptors printOptions(bool withCalculation, bool forPlanMenu)
{
    FieldDescriptors f{
        named("printHeader", F("Печатать:", 1, Header, "", 0, 0, 0, 0)),
        named("selectedCards", F("выбранные технологические карты", 1, Check, "", 0, 0, 0, 0)),
        named("groupCards", F(forPlanMenu ? "карты выбранного дня" : "карты выбранной категории блюд", 0, Check, "", 0, 0, 0, 0)),
        named("allCards", F(forPlanMenu ? "все технологические карты плана-меню" : "все технологические карты", 1, Check, "", 0, 0, 0, 0)),
    };
    if (withCalculation) {
        f.append(named("calculationHeader", F("Рассчитывать:", 1, Header, "", 0, 0, 0, 0)));
        f.append(named("per100", F("на 100 грамм выхода", 1, Check, "", 0, 0, 0, 0)));
        f.append(named("perOutputs", F("на выходы типов довольствующихся", 1, Check, "", 0, 0, 0, 0)));
        f.append(named("extraHeader", F("Дополнительно:", 1, Header, "", 0, 0, 0, 0)));
        f.append(F("включать рецептуры вложенных блюд", 1, Check, "vloj", 0, 0, 0, 0));
        f.append(F("печатать общий расход продуктов на блюдо с учетом вложенных блюд", 1, Check, "genVloj", 0, 0, 0, 0));
    }
    return f;
}

FieldDescriptors requirementQuantities(dao::Database &db, const EditorContext &ctx)
{
    const QVariant unit = core::LookupValue(db,
                                            QStringLiteral("select ed_izmer.ename from products, ed_izmer where "
                                                           "products.id = ? and products.id_ed_izmer = ed_izmer.id"),
                                            QStringLiteral("ename"), {ctx.reqEditProductId});
    const QString total = QStringLiteral("Общее кол-во (") + (unit.isNull() ? QString() : unit.toString()) + QLatin1Char(')');
    return {
        named("grossHeader", F("Брутто", 2, Header, "", 0, 0, 0, 0)),
        F("Кол-во на 1 (г.)", 2, Text, "k", 100, 0, 0, 2),
        F(total, 2, Text, "kv", 100, 0, 0, 2),
        named("netHeader", F("Нетто", 2, Header, "", 0, 0, 0, 0)),
        F("Кол-во на 1 (г.)", 2, Text, "n", 100, 0, 0, 2),
        F(total, 2, Text, "nv", 100, 0, 0, 2),
    };
}

const QSet<int> &kindsWithSets()
{
    static const QSet<int> kinds{0,  1,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16,
                                 19, 22, 24, 25, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 39,
                                 40, 42, 43, 45, 46, 51, 52, 55, 57, 58, 59, 64, 65, 66, 67};
    return kinds;
}

}  // namespace

bool isStoredYes(const QVariant &v)
{
    bool ok = false;
    const double n = dao::numberValue(v, &ok);
    return ok && n != 0;
}

bool hasFieldSet(int kind)
{
    return kindsWithSets().contains(kind);
}

QString mainCurrencyShortName(dao::Database &db)
{
    const QVariant v = core::LookupValue(db, QStringLiteral("select shnamev from valuta where status = -1"),
                                         QStringLiteral("shnamev"));
    return v.isNull() ? QString() : v.toString();
}

FieldSet BuildFieldDescriptors(dao::Database &db, const EditorContext &ctx)
{
    FieldSet set;
    FieldDescriptors &f = set.fields;
    const bool byCategory = ctx.menuGrouping == core::grouping::ByCategories;
    switch (ctx.kind) {
    case kind::DishCategories:
        f = {F("Категория блюд", 2, Text, "tname", 255, 2, 0, 0)};
        break;
    case kind::CulinaryTypes:
        f = {F("Вид обработки", 2, Text, "cname", 255, 2, 0, 0)};
        break;
    case kind::ConsumerTypes:
        f = {F("Наименование", 2, Text, "ename", 255, 2, 0, 0),
             F("Краткое наименование", 2, Text, "shname", 31, 2, 0, 0),
             F("Код категории", 2, Text, "kod", 10, 0, 0, 0),
             F("Тип меню", 2, Lookup, "id_type_menu", 19, 1, 0, 0),
             F("Стоит на довольствии", 1, Check, "status", 0, 0, 0, 0),
             F("Сотрудники", 1, Check, "Pes", 0, 0, 0, 0)};
        break;
    case kind::Recipes:
        f = recipeLine(db, ctx, set);
        break;
    case kind::Outputs:
        f = {F("Блюдо", 2, Lookup, "id_card_recipe", 10, 1, 0, 0),
             F("Типы довольствующихся", 2, Lookup, "id_type_eating", 18, 1, 0, 0),
             F("Выход основного блюда, г", 2, Text, "output1", 50, 1, 0, 1),
             F("Выход1 доп. блюда, г", 2, Text, "output2", 50, 0, 0, 1),
             F("Выход2 доп. блюда, г", 2, Text, "output3", 50, 0, 0, 1)};
        break;
    case kind::PlanMenu:
        f = {named("id_type_menu", F("Тип меню", 2, Lookup, "", 19, 1, 0, 0)),
             F("День", 2, Lookup, "id_day", 13, 1, 0, 0),
             named("group", byCategory ? F("Категория блюда", 2, Lookup, "id_type_meal", 0, 1, 0, 0)
                                       : F("Прием пищи", 2, Lookup, "id_eating", 9, 1, 0, 0)),
             F("Блюдо", 2, Lookup, "id_card_recipes", byCategory ? 21 : 10, 1, 0, 0)};
        break;
    case kind::Meals: {
        f = {F("Наименование", 2, Text, "ename", 100, 2, 0, 0)};
        if (core::options(&db).legalAct != core::legalact::Sanpin2020Ed2023)
            f.append(F("Время приема", 2, Time, "time", 0, 0, 0, 0));
        break;
    }
    case kind::Norms:
        f = {F("Тип довольствующихся", 2, Lookup, "id_type_eating", 1, 1, 0, 0),
             F("Группа продуктов", 2, Lookup, "gname", 12, 0, 0, 0),
             F("Норма по группе продуктов", 2, Text, "norm", 0, 1, 0, 2),
             F("Продукт", 2, Lookup, "id_product", 7, 2, 0, 0)};
        break;
    case kind::ProductGroups:
        f = {F("Наименование", 2, Text, "pname", 255, 2, 0, 0)};
        break;
    case kind::DayMenus: {
        // Field 0 follows grouping by meals, field 1 grouping by categories:
        // a grouping that is neither shows categories with every dish.
        const bool byMeals = ctx.menuGrouping == core::grouping::ByMeals;
        f = {byMeals ? F("Прием пищи", 2, Lookup, "id_eating", 9, 1, 0, 0)
                     : F("Категория блюда", 2, Lookup, "id_eating", 0, 1, 0, 0),
             F("Блюдо", 2, Lookup, "id_card_recipe", byCategory ? 21 : 10, 1, 0, 0),
             F("Тип довольствующихся", 2, Lookup, "id_type_eating", 60, 1, 0, 0),
             F("Количество довольствующихся", 2, Text, "quantity", 0, 1, 0, 1)};
        set.editorCategoryId = core::itemDataOf(
            stored(db,
                   "select c.id_type_meal as id_type_meal from card_recipes as c, day_menu_point as d "
                   "where d.id_card_recipe = c.id and d.id = ?",
                   "id_type_meal", {ctx.currentRowId}));
        break;
    }
    case kind::Products:
        f = products(db);
        break;
    case kind::Vitamins:
        f = {F("Наименование", 2, Text, "vname", 255, 2, 0, 0),
             F("Краткое наименование", 2, Text, "shname", 10, 2, 0, 0),
             F("Участвует в расчетах", 2, Check, "ispCard", 0, 0, 0, 0)};
        break;
    case kind::VitaminContents:
        f = {F("Продукт", 2, Lookup, "id_product", 7, 1, 0, 0),
             F("Витамин", 2, Lookup, "id_vitamin", 14, 2, 0, 0),
             F("Содержание на 100 г", 2, Text, "quantity", 0, 1, 0, 2)};
        break;
    case kind::Substitutes:
        f = {F("Продукт", 2, Lookup, "id_product", 7, 1, 0, 0),
             F("Продукт-заменитель", 2, Lookup, "id_product_replace", 7, 2, 0, 0),
             F("Вес заменителя, г", 2, Text, "repl_weight", 0, 1, 0, 2),
             F("На вес продукта, г", 2, Text, "pr_weight", 0, 1, 0, 2)};
        break;
    case kind::VitaminJournal:
        f = {F("Дата", 2, Date, "vdate", 0, 1, 0, 0),
             F("Витамин", 2, Lookup, "id_vitamin", 14, 1, 0, 0),
             F("Блюдо", 2, Lookup, "id_cards_recipes", 10, 1, 0, 0),
             F("Количество питающихся", 2, Text, "quantity_eatings", 0, 1, 0, 1),
             F("Количество витамина, г", 2, Text, "quantity_vita", 0, 1, 0, 2),
             F("Общее количество, г", 2, Text, "qv", 0, 0, 1, 0),
             F("Время внесения", 2, Time, "time1", 0, 1, 0, 0),
             F("Время приема", 2, Time, "time2", 0, 1, 0, 0),
             F("Примечание", 2, Memo, "notes", 0, 0, 0, 0)};
        break;
    case kind::StockLots:
        f = stockLot(db, ctx);
        break;
    case kind::Expense:
        f = {F("Продукт", 2, Lookup, "id_storage", 15, 1, 0, 0),
             named("unit", F("Ед.изм.", 2, Text, "", 0, 0, 1, 0)),
             F("Количество", 2, Text, "quantity", 0, 1, 0, 2),
             F("Тип довольствующихся", 2, Lookup, "id_type_eating", 18, 1, 0, 0),
             F("Склад", 2, Text, "IDSS", 50, 0, 1, 0)};
        break;
    case kind::Receipts:
        f = lotFields(db, "Ед.изм. (фасовка)");
        break;
    case kind::WriteOffs:
        f = {F("Продукт", 2, Lookup, "id_storage", 15, 1, 0, 0),
             named("unit", F("Ед.изм.", 2, Text, "", 0, 0, 1, 0)),
             F("Количество", 2, Text, "quantity", 0, 1, 0, 2),
             F("Причина", 2, Text, "why", 255, 0, 0, 0),
             F("Склад", 2, Text, "IDSS", 50, 0, 1, 0)};
        break;
    case kind::Orders: {
        const QString c = mainCurrencyShortName(db);
        f = {F("Продукт", 2, Lookup, "id_product", 7, 1, 0, 0),
             F("Ед.изм.", 2, Lookup, "id_ed_izmer", 3, 1, 0, 0),
             F("Количество", 2, Text, "quantity", 0, 1, 0, 2),
             F(QStringLiteral("Цена, ") + c, 2, Text, "cost", 0, 1, 0, 2),
             F(QStringLiteral("Сумма, ") + c, 2, Text, "sum", 0, 0, 1, 0),
             F("Склад", 2, Lookup, "IDSS", 26, 1, 0, 0)};
        break;
    }
    case kind::Suppliers:
        f = {F("Наименование", 2, Text, "sname", 255, 2, 0, 0),
             F("Контактное лицо", 2, Text, "contact", 255, 0, 0, 0),
             F("Телефоны", 2, Text, "phone", 50, 0, 0, 0),
             F("Адрес", 2, Memo, "address", 0, 0, 0, 0),
             F("Директор", 2, Text, "director", 255, 0, 0, 0),
             F("Примечание", 2, Memo, "notes", 0, 0, 0, 0)};
        break;
    case kind::Units:
        // The unit with id 3 keeps its name; its coefficient may change.
        f = {F("Наименование", 2, Text, "ename", 50, 2, (ctx.currentRowId == 3 && !ctx.copyFlag) ? 1 : 0, 0),
             F("Коэффициент пересчета в граммы", 2, Text, "koef", 0, 1, 0, 2)};
        break;
    case kind::PlannedDays:
        f = {F("Тип меню", 2, Lookup, "id_type_menu", 19, 1, 0, 0),
             F("Наименование", 2, Text, "dname", 255, 1, 0, 0)};
        break;
    case kind::TechCards: {
        const QString c = mainCurrencyShortName(db);
        f = {named("generalHeader", F("Общая информация:", 2, Header, "", 0, 0, 0, 0)),
             F("Категория блюда", 2, Lookup, "id_type_meal", 0, 1, 0, 0),
             F("Номер", 2, Text, "number", 10, 1, 0, 0),
             F("Наименование", 2, Text, "cname", 255, 2, 0, 0),
             F("Технология приготовления", 2, Memo, "description", 0, 0, 0, 0),
             F("Вид обработки", 2, Lookup, "id_type_culinary", 4, 1, 0, 0),
             F("Сборник рецептур", 2, Lookup, "id_receptur", 38, 1, 0, 0),
             F(QStringLiteral("Цена, ") + c, 2, Text, "cost", 0, 0, 0, 0),
             named("chemistryHeader", F("Химический состав:", 2, Header, "", 0, 0, 0, 0)),
             F("Белки на 100г, г", 2, Text, "protein", 0, 1, 0, 2),
             F("Жиры на 100г, г", 2, Text, "fat", 0, 1, 0, 2),
             F("Углеводы на 100г, г", 2, Text, "carbohyd", 0, 1, 0, 2),
             F("Калорийность на 100г, ккал", 2, Text, "calories", 0, 1, 0, 2),
             F("Ca на 100г, мг", 2, Text, "ca", 0, 0, 0, 2),
             F("Fe на 100г, мг", 2, Text, "fe", 0, 0, 0, 2),
             F("B1 на 100г, мг", 2, Text, "b1", 0, 0, 0, 2),
             F("B2 на 100г, мг", 2, Text, "b2", 0, 0, 0, 2),
             F("C на 100г, мг", 2, Text, "c", 0, 0, 0, 2),
             named("lossesHeader", F("Потери:", 2, Header, "", 0, 0, 0, 2)),
             F("Белки,%", 2, Text, "pr_protein", 0, 0, 0, 2),
             F("Жиры,%", 2, Text, "pr_fat", 0, 0, 0, 2),
             F("Углеводы,%", 2, Text, "pr_carbohyd", 0, 0, 0, 2),
             F("Калорийность,%", 2, Text, "pr_call", 0, 0, 0, 2),
             F("Ca,%", 2, Text, "pr_ca", 0, 0, 0, 2),
             F("Fe,%", 2, Text, "pr_fe", 0, 0, 0, 2),
             F("B1,%", 2, Text, "pr_b1", 0, 0, 0, 2),
             F("B2,%", 2, Text, "pr_b2", 0, 0, 0, 2),
             F("С,%", 2, Text, "pr_c", 0, 0, 0, 2),  // Cyrillic Es
             named("tasteHeader", F("Органолептическая оценка:", 2, Header, "", 0, 0, 0, 0)),
             F("", 2, Memo, "orgOc", 0, 0, 0, 0)};
        break;
    }
    case kind::Organisation:
        f = organisation();
        break;
    case kind::MenuTypes:
        f = {F("Наименование", 2, Text, "tname", 255, 1, 0, 0),
             F("Сезон", 2, Lookup, "sezon", 253, 0, 0, 0),
             F("Формировать меню по:", 2, Lookup, "status", 20, 1, 0, 0),
             F("Сумма долей сут. потребности, %", 2, Text, "sumdolpotr", 20, 1, 0, 2)};
        // The number of plan days is asked only when a menu type is made.
        if (ctx.currentRowId == 0 || ctx.copyFlag)
            f.append(named("days", F("Количество дней", 2, Text, "", 2, 1, 0, 1)));
        break;
    case kind::Users:
        f = users(db, ctx);
        break;
    case kind::Storages:
        f = {F("Наименование", 2, Text, "name", 50, 2, 0, 0)};
        break;
    case kind::PhysiologicalNorms:
        f = physiologicalNorms(db);
        break;
    case kind::PrintOptions:
        f = printOptions(true, ctx.printOptionsForPlanMenu);
        break;
    case kind::Search:
        f = {named("text", F("Найти:", 2, Lookup, "", -1, 0, 0, 0)),
             named("parametersHeader", F("Параметры:", 1, Header, "", 0, 0, 0, 0)),
             named("field", F("Поле", 1, Lookup, "", 30, 1, 0, 0)),
             named("direction", F("Направление", 1, Lookup, "", 29, 1, 0, 0)),
             F("Только слово целиком", 2, Check, "wordAll", 0, 0, 0, 0),
             F("Во всех разделах", 2, Check, "allrazd", 0, 0, 0, 0)};
        break;
    case kind::Currencies:
        f = {F("Наименование", 2, Text, "namev", 255, 2, 0, 0),
             F("Краткое наименование", 2, Text, "shnamev", 50, 2, 0, 0),
             F("Основная", 2, Check, "status", 0, 0, 0, 0)};
        break;
    case kind::RecipeCollections:
        f = {F("Наименование", 2, Text, "namev", 255, 2, 0, 0),
             F("Краткое наименование", 2, Text, "namesh", 50, 2, 0, 0)};
        break;
    case kind::RequirementDishLines:
        f = {F("Выход блюда", 2, Text, "output", 100, 1, 0, 1)};
        break;
    case kind::RequirementProductLines:
        f = requirementQuantities(db, ctx);
        break;
    case kind::OutputsByCategory:
        f = {F("Категория блюда", 2, Lookup, "namev", 0, 0, 0, 0),
             F("Тип довольствующегося", 2, Lookup, "shnamev", 18, 0, 0, 0),
             F("Выход 1", 2, Text, "output1", 20, 0, 0, 2),
             F("Выход 2", 2, Text, "output2", 20, 0, 0, 2),
             F("Выход 3", 2, Text, "output3", 20, 0, 0, 2)};
        break;
    case kind::FixedPlanCosts:
        f = {F("Тип довольствующегося", 2, Lookup, "id_type_eating", 18, 1, 0, 0),
             F("Дата", 2, Date, "pldate", 0, 1, 0, 0),
             F(QStringLiteral("Плановая стоимость, ") + mainCurrencyShortName(db), 2, Text, "stoim", 0, 1, 0, 2)};
        break;
    case kind::DishVolume:
        f = {F("Тип довольствующегося", 2, Lookup, "id_type_eating", 18, 2, 0, 0),
             F("Прием пищи", 2, Lookup, "id_eating", 9, 2, 0, 0),
             named("exact", F("Точно", 2, Option, "status", 0, 0, 0, 0)),
             named("objem", F("Объем блюд, г", 2, Text, "objemMin", 0, 0, 0, 1)),
             named("interval", F("Интервал", 2, Option, "status", 0, 0, 0, 0)),
             F("Объем блюд (min), г", 2, Text, "objemMin", 0, 0, 0, 1),
             F("Объем блюд (max), г", 2, Text, "objemMax", 0, 0, 0, 1)};
        break;
    case kind::SeasonalLosses:
        f = {F("Продукт", 2, Lookup, "id_product", 7, 1, 0, 0),
             named("fromHeader", F("Период с:", 2, Header, "", 0, 0, 0, 0)),
             F("День", 1, Lookup, "day_n", 102, 2, 0, 0),
             F("Месяц", 1, Lookup, "mes_n", 103, 2, 0, 0),
             named("toHeader", F("Период по:", 2, Header, "", 0, 0, 0, 0)),
             F("День", 1, Lookup, "day_o", 102, 2, 0, 0),
             F("Месяц", 1, Lookup, "mes_o", 103, 2, 0, 0),
             F("Процент потерь (брутто), %", 2, Text, "proz", 0, 1, 0, 1)};
        break;
    case kind::CardPrintOptions:
        f = printOptions(false, false);
        break;
    case kind::NutrientDistribution:
        f = {F("Прием пищи", 1, Lookup, "id_eating", 9, 2, 0, 0),
             named("exact", F("Точно", 1, Option, "status", 0, 0, 0, 0)),
             named("proz", F("", 1, Text, "proz1", 0, 0, 0, 1)),
             named("interval", F("Интервал", 1, Option, "status", 0, 0, 0, 0)),
             F("от", 1, Text, "proz1", 0, 0, 0, 1),
             F("до", 1, Text, "proz2", 0, 0, 0, 1)};
        break;
    case kind::Rooms:
        f = {F("Наименование", 2, Text, "name", 255, 2, 0, 0)};
        break;
    case kind::RoomEquipment:
        f = {F("Помещение", 2, Lookup, "idRoom", 58, 1, 0, 0),
             F("Оборудование", 2, Lookup, "idObor", 59, 1, 0, 0),
             named("Marka", F("Марка", 2, Text, "", 255, 0, 1, 0)),
             F("Примечание", 2, Memo, "Prim", 0, 0, 0, 0)};
        break;
    case kind::Equipment:
        f = {F("Наименование", 2, Text, "naim", 255, 2, 0, 0),
             F("Марка", 2, Text, "Marka", 255, 1, 0, 0)};
        break;
    case kind::NormLines:
        f = {F("Прием пищи", 2, Lookup, "id_eating", 9, 2, 0, 0),
             F("Норма по приему пищи", 2, Text, "kol", 255, 1, 0, 2)};
        break;
    default:
        break;
    }
    // A field not named otherwise is named by its column.
    for (FieldDescriptor &d : f)
        if (d.name.isEmpty())
            d.name = d.column;
    return set;
}

}  // namespace editor
