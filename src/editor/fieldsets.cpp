/*
 * Turns a row kind and an editor context into the complete field set that the row editor works
 * from. BuildFieldDescriptors looks the kind up in the kindDefinitions table, runs that entry's
 * builder and adds the kind's events, load steps and save steps. The builders describe fields
 * through the chainable Field maker and may read the database first, because stored flags, the
 * main currency or the list of vitamins can change captions, locks or the fields themselves. Some
 * builders also leave flags in the FieldSet that is being filled. Names are completed only after a
 * builder has returned, and the field that names the row is found by name after that.
 */
#include "editor/fieldsets.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "core/options.h"
#include "costing/vitamins.h"
#include "editor/roweditormodel.h"
#include "editor/rowevents.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

namespace editor {

namespace kind = core::kind;

namespace {

// --- Field makers -----------------------------------------------------------------------
//
// A field as its kind lists it: the control, the caption and the column,
// then only what differs from an optional field two units wide with no
// limit, read as text. A field is named by its column unless named().

class Field {
public:
    // The caption and the column are copied into QStrings here, so the column pointer need only
    // live for the call. organisation() relies on this when it passes pointers into temporary byte
    // arrays.
    Field(int controlKind, const QString &caption, const char *column)
    {
        d.controlKind = controlKind;
        d.caption = caption;
        d.column = QString::fromUtf8(column);
    }
    // Literal captions are decoded as UTF-8 and passed on, so the makers accept both literals and
    // captions put together at run time, such as those with a currency in them.
    Field(int controlKind, const char *caption, const char *column)
        : Field(controlKind, QString::fromUtf8(caption), column)
    {
    }

    // The setters return a reference to the same object so that calls can be chained on a
    // temporary. Keep the result by value, as a Field or a FieldDescriptor: a reference to the
    // temporary would dangle after the full expression.
    Field &width(int units) { d.widthUnits = units; return *this; }
    // Text fields and combos share this member: for a text it is the most characters, for a combo
    // the lookup list code. Calling limit() on a lookup() therefore replaces its list, it does not
    // shorten the text.
    Field &limit(int characters) { d.maxLengthOrList = characters; return *this; }
    // The argument lets a builder pass a condition straight in. It writes the same member as
    // unique(), so the later call wins: required() after unique() drops the uniqueness, and
    // required(false) makes the field optional again.
    Field &required(bool on = true) { d.requiredRule = on ? required::Required : required::Optional; return *this; }
    Field &unique() { d.requiredRule = required::Unique; return *this; }
    // A condition can be passed here too; locked(false) leaves the field editable, as units() does
    // for ordinary rows.
    Field &locked(bool on = true) { d.readOnly = on ? 1 : 0; return *this; }
    Field &number(int numberKind) { d.numberKind = numberKind; return *this; }
    Field &whole() { return number(number::Whole); }
    Field &decimal() { return number(number::Decimal); }
    // A field shown only, one whose column changes with the row, or one of
    // two fields on the same column.
    Field &named(const char *name) { d.name = QString::fromUtf8(name); return *this; }

    // The implicit conversion is what lets a braced list of Fields initialise FieldDescriptors and
    // lets append() take a finished chain. It hands out a copy, so later changes to the Field do
    // not reach the list.
    operator FieldDescriptor() const { return d; }

private:
    // Starts from the descriptor's own defaults, so a change of a default in FieldDescriptor
    // changes each field here that does not set that member itself.
    FieldDescriptor d;
};

// A template so that the caption's type picks the Field constructor: a literal or a ready QString.
template <typename Caption>
Field text(const Caption &caption, const char *column) { return Field(control::Text, caption, column); }
// The list code travels through limit(), so a lookup needs no separate setter for it.
template <typename Caption>
Field lookup(const Caption &caption, const char *column, int list) { return Field(control::Lookup, caption, column).limit(list); }
Field check(const char *caption, const char *column) { return Field(control::Check, caption, column); }
Field date(const char *caption, const char *column) { return Field(control::Date, caption, column); }
Field time(const char *caption, const char *column) { return Field(control::Time, caption, column); }
Field memo(const char *caption, const char *column) { return Field(control::Memo, caption, column); }
Field option(const char *caption, const char *column) { return Field(control::Option, caption, column); }
// No control is made for such a field, yet its column and limit stay in the descriptor for code
// that reads them.
Field labelOnly(const char *caption, const char *column) { return Field(control::LabelOnly, caption, column); }
// A bold section heading; it has no column, only its name.
Field header(const char *name, const char *caption) { return Field(control::Header, caption, "").named(name); }

// --- Shared steps -------------------------------------------------------------------------

// What a kind's fields are built from, and the set they go into (some kinds
// leave more than their fields there).
struct SetInputs {
    // References, not copies: the database, the context and the set must outlive the builder call.
    // Builders receive this struct as const but can still write to the set, because const does not
    // reach through a reference member.
    dao::Database &db;
    const EditorContext &ctx;
    FieldSet &set;
};

// A stored value that decides the fields; a failed read throws dao::Error
// (the editor tells it and does not open), no row reads as null.
QVariant stored(dao::Database &db, const char *sql, const char *field, const dao::Params &params = {})
{
    return core::valueOrThrow(db, QString::fromUtf8(sql), QString::fromUtf8(field), params);
}

// A money caption: the text and the main currency's short name.
QString money(const char *caption, const QString &currency)
{
    // Nothing is put between the two parts, so the caption has to end with its own separator:
    // "Цена, " and a short name "X" give "Цена, X". Without a main currency the caption simply
    // ends after the separator.
    return QString::fromUtf8(caption) + currency;
}

// The vitamins as fields: one unit wide, decimal, optional, each on the
// column "$" and its short name.
void appendVitamins(FieldDescriptors &out, dao::Database &db, bool allVitamins)
{
    // The fields follow the order in which the vitamins are returned and go to the end of the
    // list, so the caller adds the heading first.
    for (const costing::Vitamin &v : costing::calculatedVitamins(db, allVitamins)) {
        // The maker takes its column as a plain C string, so it gets an empty one and the real
        // column is set on the next line. For a short name "A" the column becomes "$A", which
        // isVitamin() recognises and from which vitaminShortName() gives back "A". The name is
        // still empty here and later becomes "$A" as well.
        FieldDescriptor d = Field(control::Text, v.shname, "").width(1).decimal();
        d.column = QLatin1Char('$') + v.shname;
        out.append(d);
    }
}

// A field not named otherwise is named by its column.
void nameByColumns(FieldDescriptors &fields)
{
    // A name set by the builder is kept. A field with neither a name nor a column stays nameless
    // and cannot be reached by name, and two fields on one column would end up with the same name;
    // both cases need named() in the builder.
    for (FieldDescriptor &d : fields)
        if (d.name.isEmpty())
            d.name = d.column;
}

// --- The kinds ------------------------------------------------------------------------------

FieldDescriptors dishCategories(const SetInputs &)
{
    // unique() already includes required, so a field marked with it needs no required() beside it.
    return {text("Категория блюд", "tname").limit(255).unique()};
}

FieldDescriptors culinaryTypes(const SetInputs &)
{
    return {text("Вид обработки", "cname").limit(255).unique()};
}

FieldDescriptors consumerTypes(const SetInputs &)
{
    return {
        text("Наименование", "ename").limit(255).unique(),
        text("Краткое наименование", "shname").limit(31).unique(),
        text("Код категории", "kod").limit(10),
        lookup("Тип меню", "id_type_menu", 19).required(),
        check("Стоит на довольствии", "status").width(1),
        check("Сотрудники", "Pes").width(1),
    };
}

// A recipe line by its type: a product, a nested dish or a comment.
FieldDescriptors recipeLine(const SetInputs &in)
{
    FieldSet &set = in.set;
    // Becomes true only for a stored variant line, and then the main product or dish must be
    // chosen. A new line starts without that demand.
    bool variant = false;
    // Row id 0 means a new row, for which there is nothing to read. The flags of a stored row go
    // into the set as well as into the choices below, so they remain available after the fields
    // are built.
    if (in.ctx.currentRowId != 0) {
        const dao::Params id{in.ctx.currentRowId};
        set.isCommentLine = isStoredYes(stored(in.db, "select isComment from recipes where id = ?", "isComment", id));
        set.isCardLine = isStoredYes(stored(in.db, "select isCard from recipes where id = ?", "isCard", id));
        variant = isStoredYes(stored(in.db, "select isvariant from recipes where id = ?", "isvariant", id));
    } else {
        // Only the nested-dish flag is cleared for a new row; the comment flag keeps the value the
        // set was created with.
        set.isCardLine = false;
    }
    // The comment flag is tested first, so a line with both flags gets the comment box. The choice
    // changes the column too: "comment" for a comment, "id_product" for a product or a nested
    // dish. That is why the box is named "item" below, one name that holds for all three.
    const Field item = set.isCommentLine ? lookup("Комментарий", "comment", 24)
                       : set.isCardLine  ? lookup("Вложенное блюдо", "id_product", 28)
                                         : lookup("Продукт", "id_product", 7);
    const bool weightsRequired = !(set.isCommentLine && set.isCardLine);
    // The gross weight is read as a decimal only on a plain product line. On a comment or
    // nested-dish line it is read as text, while the net weight is decimal on all of them.
    const int grossKind = (!set.isCommentLine && !set.isCardLine) ? number::Decimal : number::Text;
    // The item box is copied with Field(item) because item is const and the setters change the
    // object they are called on.
    return {
        text("Введите вес блюда для пересчета весов продуктов", "vih_kol").limit(20).required().whole(),
        lookup("Блюдо", "id_card_recipes", 10).required(),
        check("Вложить блюдо", "isCard").required(),
        Field(item).required().named("item"),
        text("Брутто", "brutto").limit(50).required(weightsRequired).number(grossKind),
        text("Нетто", "netto").limit(50).required(weightsRequired).decimal(),
        check("Вариант", "isVariant"),
        check("Комментарий", "isComment"),
        lookup("Основной продукт/блюдо", "id_MainCard", 23).required(variant),
    };
}

FieldDescriptors outputs(const SetInputs &)
{
    // Only the main dish's output must be filled in; the two additional outputs may stay blank.
    return {
        lookup("Блюдо", "id_card_recipe", 10).required(),
        lookup("Типы довольствующихся", "id_type_eating", 18).required(),
        text("Выход основного блюда, г", "output1").limit(50).required().whole(),
        text("Выход1 доп. блюда, г", "output2").limit(50).whole(),
        text("Выход2 доп. блюда, г", "output3").limit(50).whole(),
    };
}

// A plan-menu line; its meal-or-category box follows the menu grouping.
FieldDescriptors planMenuLine(const SetInputs &in)
{
    // One flag drives two boxes that have to agree. By categories, the group box is on
    // id_type_meal with list 0 and the dishes come from list 21; otherwise it is on id_eating with
    // list 9 and the dishes come from list 10.
    const bool byCategory = in.ctx.menuGrouping == core::grouping::ByCategories;
    // The menu type has no column, so it is shown and never stored with the line, and it needs a
    // name of its own. The group box is named because its column depends on the grouping.
    return {
        lookup("Тип меню", "", 19).required().named("id_type_menu"),
        lookup("День", "id_day", 13).required(),
        (byCategory ? lookup("Категория блюда", "id_type_meal", 0) : lookup("Прием пищи", "id_eating", 9))
            .required()
            .named("group"),
        lookup("Блюдо", "id_card_recipes", byCategory ? 21 : 10).required(),
    };
}

// The newest legal act gives a meal no time.
FieldDescriptors meals(const SetInputs &in)
{
    FieldDescriptors f{text("Наименование", "ename").limit(100).unique()};
    // The set has one field or two depending on the options, so code that looks for the field
    // "time" has to allow for its absence.
    if (core::options(&in.db).legalAct != core::legalact::Sanpin2020Ed2023)
        f.append(time("Время приема", "time"));
    return f;
}

FieldDescriptors norms(const SetInputs &)
{
    return {
        lookup("Тип довольствующихся", "id_type_eating", 1).required(),
        lookup("Группа продуктов", "gname", 12),
        text("Норма по группе продуктов", "norm").required().decimal(),
        lookup("Продукт", "id_product", 7).unique(),
    };
}

FieldDescriptors productGroups(const SetInputs &)
{
    return {text("Наименование", "pname").limit(255).unique()};
}

// A day-menu line. Its first box follows grouping by meals, else grouping by
// categories: a grouping that is neither shows categories with every dish.
FieldDescriptors dayMenuLine(const SetInputs &in)
{
    const bool byMeals = in.ctx.menuGrouping == core::grouping::ByMeals;
    const bool byCategory = in.ctx.menuGrouping == core::grouping::ByCategories;
    // Goes into the set rather than into a field: the category of the dish on the current line,
    // found by joining the line to its technological card. When no line matches, itemDataOf is
    // given a null.
    in.set.editorCategoryId = core::itemDataOf(
        stored(in.db,
               "select c.id_type_meal as id_type_meal from card_recipes as c, day_menu_point as d "
               "where d.id_card_recipe = c.id and d.id = ?",
               "id_type_meal", {in.ctx.currentRowId}));
    // The first box stays on id_eating either way and only its caption and list change, so it
    // needs no separate name, unlike the group box of planMenuLine(). The dish list follows the
    // other flag: with neither grouping, the first box uses list 0 and the dishes still come from
    // list 10.
    return {
        (byMeals ? lookup("Прием пищи", "id_eating", 9) : lookup("Категория блюда", "id_eating", 0)).required(),
        lookup("Блюдо", "id_card_recipe", byCategory ? 21 : 10).required(),
        lookup("Тип довольствующихся", "id_type_eating", 60).required(),
        text("Количество довольствующихся", "quantity").required().whole(),
    };
}

FieldDescriptors products(const SetInputs &in)
{
    // The vitamins heading comes last on purpose, since the vitamin fields are appended right
    // behind it. A new ordinary field belongs above the heading.
    FieldDescriptors f{
        lookup("Группа продуктов", "id_product_group", 2).required(),
        text("Наименование", "pname").limit(255).unique(),
        lookup("Ед.изм.", "id_ed_izmer", 3).required(),
        text("Шифр продукта", "schif").decimal(),
        text("Белки, г", "protein").decimal(),
        text("Жиры, г", "fat").decimal(),
        text("Углеводы, г", "carbohyd").decimal(),
        text("Калорийность, ккал", "calories").decimal(),
        text("Срок хранения", "time_storage").required().whole(),
        lookup("Период срока хранения", "time_period", 5).required(),
        lookup("Округлять до", "rule_okr", 25).required(),
        text("% несъедобной части", "procNe").decimal(),
        text(QStringLiteral("Плановая цена, ") + mainCurrencyShortName(in.db) + QStringLiteral(", на ед. измер."), "plpris")
            .decimal(),
        header("vitaminsHeader", "Витамины и минералы:").decimal(),
    };
    // Products ask for the vitamins with true, physiologicalNorms() with false, so the two sets
    // need not hold the same vitamins.
    appendVitamins(f, in.db, true);
    return f;
}

FieldDescriptors vitamins(const SetInputs &)
{
    return {
        text("Наименование", "vname").limit(255).unique(),
        text("Краткое наименование", "shname").limit(10).unique(),
        check("Участвует в расчетах", "ispCard"),
    };
}

FieldDescriptors vitaminContents(const SetInputs &)
{
    return {
        lookup("Продукт", "id_product", 7).required(),
        lookup("Витамин", "id_vitamin", 14).unique(),
        text("Содержание на 100 г", "quantity").required().decimal(),
    };
}

FieldDescriptors substitutes(const SetInputs &)
{
    return {
        lookup("Продукт", "id_product", 7).required(),
        lookup("Продукт-заменитель", "id_product_replace", 7).unique(),
        text("Вес заменителя, г", "repl_weight").required().decimal(),
        text("На вес продукта, г", "pr_weight").required().decimal(),
    };
}

FieldDescriptors vitaminJournal(const SetInputs &)
{
    // The total is locked: it shows a value but takes no typing. The two quantities beside it are
    // the ones the user must enter.
    return {
        date("Дата", "vdate").required(),
        lookup("Витамин", "id_vitamin", 14).required(),
        lookup("Блюдо", "id_cards_recipes", 10).required(),
        text("Количество питающихся", "quantity_eatings").required().whole(),
        text("Количество витамина, г", "quantity_vita").required().decimal(),
        text("Общее количество, г", "qv").locked(),
        time("Время внесения", "time1").required(),
        time("Время приема", "time2").required(),
        memo("Примечание", "notes"),
    };
}

// The fields of a stock lot; a receipt line names its unit the packing.
FieldDescriptors lotFields(dao::Database &db, const char *unitCaption)
{
    // Read once and reused for the three money captions, which saves two queries. Both stockLot()
    // and receiptLine() build on this list, so a field added, renamed or moved here changes both
    // kinds.
    const QString c = mainCurrencyShortName(db);
    // The sum is typed and required here, and only the sum with VAT is locked; in orderLine() it
    // is the plain sum that is locked.
    return {
        lookup("Продукт", "id_product", 7).required(),
        lookup(unitCaption, "id_ed_izmer", 3).required(),
        text("Количество", "quantity").required().decimal(),
        text(money("Цена, ", c), "cost").required().decimal(),
        text(money("Сумма, ", c), "sum").required().decimal(),
        text(money("Сумма с НДС, ", c), "sum_NDS").locked(),
        text("Температура хранения, °C", "temphr").decimal(),
        date("Дата выработки", "date_izg"),
        date("Реализовать до", "date_realization").required(),
        text("Изготовитель", "izg"),
        text("Номер документа о безопасности", "nom_sert"),
        lookup("Склад", "IDSS", 26).required(),
    };
}

// A lot entered in the stock list carries its own delivery date and time.
FieldDescriptors stockLot(const SetInputs &in)
{
    // Stays false for a new row, which has no stored status to read.
    bool openingLot = false;
    if (in.ctx.currentRowId != 0)
        openingLot = isStoredYes(stored(in.db, "select status from storage where id = ?", "status", {in.ctx.currentRowId}));
    // Being opened from a document is necessary but not enough: the row must also be new, a copy,
    // or stored with a set status. For example, a stored lot with status 0 gets no delivery fields
    // when edited, but does get them when copied.
    const bool withDelivery = in.ctx.editorFromDocument && (openingLot || in.ctx.currentRowId == 0 || in.ctx.copyFlag);
    FieldDescriptors f = lotFields(in.db, "Ед.изм.");
    // Appended at the end, so the shared fields keep their positions in both cases. The date may
    // stay blank, the time may not.
    if (withDelivery) {
        f.append(date("Дата поставки", "rddate"));
        f.append(time("Время поставки", "rdtime").required());
    }
    return f;
}

FieldDescriptors receiptLine(const SetInputs &in)
{
    // Differs from a stock lot in the unit's caption, and never has the delivery date and time.
    return lotFields(in.db, "Ед.изм. (фасовка)");
}

// An expense line takes a stock lot; the unit and the storage are the lot's.
FieldDescriptors expenseLine(const SetInputs &)
{
    // The unit has no column, so it is displayed and never stored, and it is reached as "unit".
    // The storage is a locked text here, whereas lotFields() offers a lookup on the same column
    // name.
    return {
        lookup("Продукт", "id_storage", 15).required(),
        text("Ед.изм.", "").locked().named("unit"),
        text("Количество", "quantity").required().decimal(),
        lookup("Тип довольствующихся", "id_type_eating", 18).required(),
        text("Склад", "IDSS").limit(50).locked(),
    };
}

FieldDescriptors writeOffLine(const SetInputs &)
{
    // Shares its events, kindevents::lotLine, with expenseLine(). Keep the names the two sets have
    // in common the same in both, or one set of handlers can no longer serve them.
    return {
        lookup("Продукт", "id_storage", 15).required(),
        text("Ед.изм.", "").locked().named("unit"),
        text("Количество", "quantity").required().decimal(),
        text("Причина", "why").limit(255),
        text("Склад", "IDSS").limit(50).locked(),
    };
}

FieldDescriptors orderLine(const SetInputs &in)
{
    // Read once for the two money captions. The price and the quantity are entered; the sum is
    // locked and therefore not required.
    const QString c = mainCurrencyShortName(in.db);
    return {
        lookup("Продукт", "id_product", 7).required(),
        lookup("Ед.изм.", "id_ed_izmer", 3).required(),
        text("Количество", "quantity").required().decimal(),
        text(money("Цена, ", c), "cost").required().decimal(),
        text(money("Сумма, ", c), "sum").locked(),
        lookup("Склад", "IDSS", 26).required(),
    };
}

FieldDescriptors suppliers(const SetInputs &)
{
    return {
        text("Наименование", "sname").limit(255).unique(),
        text("Контактное лицо", "contact").limit(255),
        text("Телефоны", "phone").limit(50),
        memo("Адрес", "address"),
        text("Директор", "director").limit(255),
        memo("Примечание", "notes"),
    };
}

// The unit with id 3 keeps its name; its coefficient may change.
FieldDescriptors units(const SetInputs &in)
{
    // The name is locked only while the stored row itself is edited. With row id 3 and the copy
    // flag set the condition is false, so a copy can be given the new name that the unique rule
    // demands.
    return {
        text("Наименование", "ename").limit(50).unique().locked(in.ctx.currentRowId == 3 && !in.ctx.copyFlag),
        text("Коэффициент пересчета в граммы", "koef").required().decimal(),
    };
}

FieldDescriptors plannedDays(const SetInputs &)
{
    // The day's name is required but not unique: the rule does not stop two rows from having the
    // same name.
    return {
        lookup("Тип меню", "id_type_menu", 19).required(),
        text("Наименование", "dname").limit(255).required(),
    };
}

// From the chemical composition on, every number shows 0 where blank.
FieldDescriptors techCards(const SetInputs &in)
{
    // The four nutrient values must be filled in, while the minerals, the vitamins and all the
    // losses are optional. The order of this list matters to the loop below, which works by
    // position.
    FieldDescriptors f{
        header("generalHeader", "Общая информация:"),
        lookup("Категория блюда", "id_type_meal", 0).required(),
        text("Номер", "number").limit(10).required(),
        text("Наименование", "cname").limit(255).unique(),
        memo("Технология приготовления", "description"),
        lookup("Вид обработки", "id_type_culinary", 4).required(),
        lookup("Сборник рецептур", "id_receptur", 38).required(),
        text(money("Цена, ", mainCurrencyShortName(in.db)), "cost"),
        header("chemistryHeader", "Химический состав:"),
        text("Белки на 100г, г", "protein").required().decimal(),
        text("Жиры на 100г, г", "fat").required().decimal(),
        text("Углеводы на 100г, г", "carbohyd").required().decimal(),
        text("Калорийность на 100г, ккал", "calories").required().decimal(),
        text("Ca на 100г, мг", "ca").decimal(),
        text("Fe на 100г, мг", "fe").decimal(),
        text("B1 на 100г, мг", "b1").decimal(),
        text("B2 на 100г, мг", "b2").decimal(),
        text("C на 100г, мг", "c").decimal(),
        header("lossesHeader", "Потери:").decimal(),
        text("Белки,%", "pr_protein").decimal(),
        text("Жиры,%", "pr_fat").decimal(),
        text("Углеводы,%", "pr_carbohyd").decimal(),
        text("Калорийность,%", "pr_call").decimal(),
        text("Ca,%", "pr_ca").decimal(),
        text("Fe,%", "pr_fe").decimal(),
        text("B1,%", "pr_b1").decimal(),
        text("B2,%", "pr_b2").decimal(),
        text("С,%", "pr_c").decimal(),  // Cyrillic Es
        header("tasteHeader", "Органолептическая оценка:"),
        memo("", "orgOc"),
    };
    // Turns true at the chemistry heading and never back, so that heading and everything after it
    // get zeroWhenBlank. "cost" stands before it and keeps its blank; "protein" stands after it
    // and shows 0. A number moved above the heading loses this.
    bool composition = false;
    for (FieldDescriptor &d : f) {
        // Comparing names works this early because header() sets its name at once; fields named by
        // their column still have an empty name at this point.
        composition = composition || d.name == QLatin1String("chemistryHeader");
        d.zeroWhenBlank = composition;
    }
    return f;
}

FieldDescriptors organisation(const SetInputs &)
{
    // Fields with an empty caption rely on the heading directly above them to say what they hold,
    // so the two must stay together.
    FieldDescriptors f{
        header("nameHeader", "Наименование и местонахождение организации:").width(0),
        memo("", "Naim"),
        text("Структурное подразделение", "struktur").limit(255),
        text("ОКПО", "okpo").limit(10),
        text("ИНН", "inn").limit(10).whole(),
        header("hoursHeader", "Режим работы:").width(0),
        text("", "tupe_dou").locked(),
    };
    // One header and three name fields per responsible person.
    const std::pair<const char *, const char *> people[] = {
        {"Руководитель:", "Dir"}, {"Ответственный исполнитель:", "Mat"}, {"Бухгалтер:", "B"},
        {"Мед.сестра:", "MS"},    {"Кладовщик:", "K"},                   {"Повар:", "P"},
    };
    // Six people with four fields each add 24 fields to the seven above, 31 in all. The suffix is
    // part of the column names, not just a label: "Dir" gives the heading "DirHeader" and the
    // columns "FamDir", "ImDir" and "OtchDir".
    for (const auto &[caption, suffix] : people) {
        // A byte array makes the suffix easy to join. The joined temporaries live until the end of
        // each append statement, and Field has copied their text by then.
        const QByteArray s(suffix);
        f.append(header((s + "Header").constData(), caption).width(0));
        f.append(text("Фамилия", ("Fam" + s).constData()).limit(100));
        f.append(text("Имя", ("Im" + s).constData()).limit(100));
        f.append(text("Отчество", ("Otch" + s).constData()).limit(100));
    }
    return f;
}

// The number of plan days is asked only when a menu type is made.
FieldDescriptors menuTypes(const SetInputs &in)
{
    FieldDescriptors f{
        text("Наименование", "tname").limit(255).required(),
        lookup("Сезон", "sezon", 253),
        lookup("Формировать меню по:", "status", 20).required(),
        text("Сумма долей сут. потребности, %", "sumdolpotr").limit(20).required().decimal(),
    };
    // A copy counts as a new menu type. The field has no column, so the number is not stored with
    // the row and has to be fetched by the name "days"; two characters allow at most 99.
    if (in.ctx.currentRowId == 0 || in.ctx.copyFlag)
        f.append(text("Количество дней", "").limit(2).required().whole().named("days"));
    return f;
}

// The signed-in user's role locks the roles of all users unless it is the
// administrator's (0); an unknown login leaves them editable.
FieldDescriptors users(const SetInputs &in)
{
    // The login is that of the signed-in user, not of the row being edited. This read throws on
    // failure, so the editor does not open with a lock decided on a missing answer.
    const QVariant role = stored(in.db, "select role from users where naim = ?", "role", {in.ctx.login});
    // The password and its confirmation share one column, so the second needs its own name;
    // otherwise both would be called "PSSW". Both are label-only, so the descriptors ask for no
    // control.
    return {
        text("Пользователь", "NAIM").limit(50).unique(),
        lookup("Роль", "ROLE", 16).required().locked(core::itemDataOf(role) != 0),
        labelOnly("Пароль", "PSSW").width(1).limit(15),
        labelOnly("Подтверждение пароля", "PSSW").width(1).limit(15).named("confirmPSSW"),
        memo("Примечание", "MEMO"),
    };
}

FieldDescriptors storages(const SetInputs &)
{
    return {text("Наименование", "name").limit(50).unique()};
}

FieldDescriptors physiologicalNorms(const SetInputs &in)
{
    FieldDescriptors f{
        lookup("Тип довольствующихся", "id_type_eating", 18).unique(),
        header("nutrientsHeader", "Пищевая ценность:"),
        text("Белки, г", "nprotein").limit(15).required(),
        text("Жиры, г", "nfat").limit(15).required().decimal(),
        text("Углеводы, г", "ncarbohyd").limit(15).required().decimal(),
        text("Калорийность, ккал", "ncalories").limit(15).required().decimal(),
        header("vitaminsHeader", "Витамины и минералы:").decimal(),
    };
    // Has to come after the heading in the list above, because the vitamins are added at the end.
    appendVitamins(f, in.db, false);
    return f;
}

// The print choices of technological cards: which cards, and for the
// plan-menu's and the list's print how they are calculated.
FieldDescriptors printChoices(bool withCalculation, bool forPlanMenu)
{
    // The three card choices have no column: they are reached by name, and printedCardsChoice()
    // returns those same names. Only the captions depend on the plan menu, so code that uses the
    // names works for both prints.
    FieldDescriptors f{
        header("printHeader", "Печатать:").width(1),
        check("выбранные технологические карты", "").width(1).named("selectedCards"),
        check(forPlanMenu ? "карты выбранного дня" : "карты выбранной категории блюд", "").width(0).named("groupCards"),
        check(forPlanMenu ? "все технологические карты плана-меню" : "все технологические карты", "")
            .width(1)
            .named("allCards"),
    };
    // Adds six fields to the four above. The two ways of calculating have no column and are
    // matched by calculationChoice(), whereas the two extra options have columns and are named by
    // them.
    if (withCalculation) {
        f.append(header("calculationHeader", "Рассчитывать:").width(1));
        f.append(check("на 100 грамм выхода", "").width(1).named("per100"));
        f.append(check("на выходы типов довольствующихся", "").width(1).named("perOutputs"));
        f.append(header("extraHeader", "Дополнительно:").width(1));
        f.append(check("включать рецептуры вложенных блюд", "vloj").width(1));
        f.append(check("печатать общий расход продуктов на блюдо с учетом вложенных блюд", "genVloj").width(1));
    }
    return f;
}

}  // namespace

// Translates a stored number into the name of a check box: 2 gives "groupCards". Other numbers, 0
// included, give an empty view, meaning no box. The views point to literals and stay valid, but
// the spelling must match printChoices(). It stands outside the unnamed namespace so that other
// sources can link to it.
QStringView printedCardsChoice(int stored)
{
    switch (stored) {
    case 1: return u"selectedCards";
    case 2: return u"groupCards";
    case 3: return u"allCards";
    default: return {};
    }
}

// The same translation for the way of calculating: 1 gives "per100", 2 gives "perOutputs", the
// rest an empty view. These boxes exist only where printChoices() was called with calculation, so
// the set of cardPrintOptions() has no field to match.
QStringView calculationChoice(int stored)
{
    switch (stored) {
    case 1: return u"per100";
    case 2: return u"perOutputs";
    default: return {};
    }
}

namespace {

// Always includes the calculation part; the context decides only which captions are used.
FieldDescriptors printOptions(const SetInputs &in)
{
    return printChoices(true, in.ctx.printOptionsForPlanMenu);
}

FieldDescriptors cardPrintOptions(const SetInputs &)
{
    // Gets the heading and the three card choices and nothing about calculation. The captions are
    // those for dish categories, whatever the context says.
    return printChoices(false, false);
}

FieldDescriptors search(const SetInputs &)
{
    // The three boxes have no column, so their names are the only way to reach them. The two check
    // boxes take their names from their columns.
    return {
        lookup("Найти:", "", -1).named("text"),
        header("parametersHeader", "Параметры:").width(1),
        lookup("Поле", "", 30).width(1).required().named("field"),
        lookup("Направление", "", 29).width(1).required().named("direction"),
        check("Только слово целиком", "wordAll"),
        check("Во всех разделах", "allrazd"),
    };
}

// The row marked as main matters beyond this kind: mainCurrencyShortName() picks the row whose
// status is -1, and its short name appears in the money captions of the other kinds.
FieldDescriptors currencies(const SetInputs &)
{
    return {
        text("Наименование", "namev").limit(255).unique(),
        text("Краткое наименование", "shnamev").limit(50).unique(),
        check("Основная", "status"),
    };
}

FieldDescriptors recipeCollections(const SetInputs &)
{
    return {
        text("Наименование", "namev").limit(255).unique(),
        text("Краткое наименование", "namesh").limit(50).unique(),
    };
}

FieldDescriptors requirementDishLine(const SetInputs &)
{
    return {text("Выход блюда", "output").limit(100).required().whole()};
}

// A product of a menu-requirement cell: per portion and in all, gross and
// net, the totals in the product's unit.
FieldDescriptors requirementProductLine(const SetInputs &in)
{
    // The product comes from the context, not from the current row id. The joined query gives the
    // name of its unit.
    const QVariant unit = core::LookupValue(in.db,
                                            QStringLiteral("select ed_izmer.ename from products, ed_izmer where "
                                                           "products.id = ? and products.id_ed_izmer = ed_izmer.id"),
                                            QStringLiteral("ename"), {in.ctx.reqEditProductId});
    // A product without a unit does not stop the editor: a null leaves the brackets empty, as in
    // "Общее кол-во ()".
    const QString total = QStringLiteral("Общее кол-во (") + (unit.isNull() ? QString() : unit.toString()) + QLatin1Char(')');
    // The same two captions appear under both headings, so the heading above and the column are
    // what tell gross from net.
    return {
        header("grossHeader", "Брутто"),
        text("Кол-во на 1 (г.)", "k").limit(100).decimal(),
        text(total, "kv").limit(100).decimal(),
        header("netHeader", "Нетто"),
        text("Кол-во на 1 (г.)", "n").limit(100).decimal(),
        text(total, "nv").limit(100).decimal(),
    };
}

FieldDescriptors outputsByCategory(const SetInputs &)
{
    return {
        lookup("Категория блюда", "namev", 0),
        lookup("Тип довольствующегося", "shnamev", 18),
        text("Выход 1", "output1").limit(20).decimal(),
        text("Выход 2", "output2").limit(20).decimal(),
        text("Выход 3", "output3").limit(20).decimal(),
    };
}

FieldDescriptors fixedPlanCosts(const SetInputs &in)
{
    return {
        lookup("Тип довольствующегося", "id_type_eating", 18).required(),
        date("Дата", "pldate").required(),
        text(money("Плановая стоимость, ", mainCurrencyShortName(in.db)), "stoim").required().decimal(),
    };
}

// A dish volume is exact or an interval: each option with its boxes.
FieldDescriptors dishVolume(const SetInputs &)
{
    // Both options share the column "status", and the exact volume shares "objemMin" with the
    // lower bound of the interval. The names "exact", "interval" and "objem" keep them apart;
    // without them nameByColumns() would give two fields the same name.
    return {
        lookup("Тип довольствующегося", "id_type_eating", 18).unique(),
        lookup("Прием пищи", "id_eating", 9).unique(),
        option("Точно", "status").named("exact"),
        text("Объем блюд, г", "objemMin").whole().named("objem"),
        option("Интервал", "status").named("interval"),
        text("Объем блюд (min), г", "objemMin").whole(),
        text("Объем блюд (max), г", "objemMax").whole(),
    };
}

FieldDescriptors seasonalLosses(const SetInputs &)
{
    // Day and month appear twice with the same captions. Their columns differ between the start
    // and the end of the period, so they need no extra names.
    return {
        lookup("Продукт", "id_product", 7).required(),
        header("fromHeader", "Период с:"),
        lookup("День", "day_n", 102).width(1).unique(),
        lookup("Месяц", "mes_n", 103).width(1).unique(),
        header("toHeader", "Период по:"),
        lookup("День", "day_o", 102).width(1).unique(),
        lookup("Месяц", "mes_o", 103).width(1).unique(),
        text("Процент потерь (брутто), %", "proz").required().whole(),
    };
}

// A meal's share of the day's nutrients, exact or an interval.
FieldDescriptors nutrientDistribution(const SetInputs &)
{
    // Built like dishVolume(): the options share "status", and the exact share and the lower bound
    // both use "proz1", so the exact one is named "proz".
    return {
        lookup("Прием пищи", "id_eating", 9).width(1).unique(),
        option("Точно", "status").width(1).named("exact"),
        text("", "proz1").width(1).whole().named("proz"),
        option("Интервал", "status").width(1).named("interval"),
        text("от", "proz1").width(1).whole(),
        text("до", "proz2").width(1).whole(),
    };
}

FieldDescriptors rooms(const SetInputs &)
{
    return {text("Наименование", "name").limit(255).unique()};
}

FieldDescriptors roomEquipment(const SetInputs &)
{
    // The make has no column here, so it is displayed and not stored with this row. It is named
    // "Marka", like the column that equipment() edits.
    return {
        lookup("Помещение", "idRoom", 58).required(),
        lookup("Оборудование", "idObor", 59).required(),
        text("Марка", "").limit(255).locked().named("Marka"),
        memo("Примечание", "Prim"),
    };
}

FieldDescriptors equipment(const SetInputs &)
{
    return {
        text("Наименование", "naim").limit(255).unique(),
        text("Марка", "Marka").limit(255).required(),
    };
}

FieldDescriptors normLines(const SetInputs &)
{
    return {
        lookup("Прием пищи", "id_eating", 9).unique(),
        text("Норма по приему пищи", "kol").limit(255).required().decimal(),
    };
}

// --- The table of kinds ----------------------------------------------------------------------
//
// Each kind the row editor edits, registered once: the builder of its
// fields, its events (editor/rowevents.h) and its load steps (editor/
// roweditormodel.h); null: what every kind does. A kind not listed here has
// no field set and the editor does not open on it.

struct KindDefinition {
    // Positional, with the last two members null when left out. An entry that has load steps but
    // no events must still write nullptr for the events.
    int kind;
    // All builders share this signature so that the table can hold them, which is why those that
    // need no input still take the parameter.
    FieldDescriptors (*fields)(const SetInputs &);
    // Compared with the finished names, so it may be a column or a name given by named(), such as
    // "printHeader". If no field has that name, no field names the row.
    const char *rowName;  // the field whose text names the row in the caption
    const KindEvents *events = nullptr;
    const KindLoad *load = nullptr;
};

// Searched from the top, and the first entry for a kind wins, so a second entry for the same kind
// would never be used. To add a kind, write its builder above and list it here.
const KindDefinition kindDefinitions[] = {
    {kind::DishCategories, dishCategories, "tname"},
    {kind::CulinaryTypes, culinaryTypes, "cname"},
    {kind::ConsumerTypes, consumerTypes, "ename"},
    {kind::Recipes, recipeLine, "id_card_recipes", &kindevents::recipeLine, &kindload::recipeLine},
    {kind::Outputs, outputs, "id_card_recipe", nullptr, &kindload::outputs},
    {kind::PlanMenu, planMenuLine, "id_type_menu", &kindevents::planMenuLine, &kindload::planMenuLine},
    {kind::Meals, meals, "ename"},
    {kind::Norms, norms, "id_type_eating", &kindevents::norms, &kindload::norms},
    {kind::ProductGroups, productGroups, "pname"},
    {kind::DayMenus, dayMenuLine, "id_eating", &kindevents::dayMenuLine, &kindload::dayMenuLine},
    {kind::Products, products, "id_product_group", nullptr, &kindload::products},
    {kind::Vitamins, vitamins, "vname"},
    {kind::VitaminContents, vitaminContents, "id_product", &kindevents::vitaminContents, &kindload::vitaminContents},
    {kind::Substitutes, substitutes, "id_product", nullptr, &kindload::substitutes},
    {kind::VitaminJournal, vitaminJournal, "vdate", &kindevents::vitaminJournal, &kindload::vitaminJournal},
    {kind::StockLots, stockLot, "id_product", &kindevents::stockLot, &kindload::stockLot},
    {kind::Expense, expenseLine, "id_storage", &kindevents::lotLine},
    {kind::Receipts, receiptLine, "id_product", &kindevents::receiptLine, &kindload::pricedLine},
    {kind::WriteOffs, writeOffLine, "id_storage", &kindevents::lotLine},
    {kind::Orders, orderLine, "id_product", &kindevents::orderLine, &kindload::pricedLine},
    {kind::Suppliers, suppliers, "sname"},
    {kind::Units, units, "ename"},
    {kind::PlannedDays, plannedDays, "id_type_menu", nullptr, &kindload::plannedDays},
    {kind::TechCards, techCards, "cname"},
    {kind::Organisation, organisation, "Naim", nullptr, &kindload::organisation},
    {kind::MenuTypes, menuTypes, "tname"},
    {kind::Users, users, "NAIM"},
    {kind::Storages, storages, "name"},
    {kind::PhysiologicalNorms, physiologicalNorms, "id_type_eating"},
    {kind::PrintOptions, printOptions, "printHeader", &kindevents::printChoices, &kindload::printChoices},
    {kind::Search, search, "text", &kindevents::search, &kindload::search},
    {kind::Currencies, currencies, "namev"},
    {kind::RecipeCollections, recipeCollections, "namev"},
    {kind::RequirementDishLines, requirementDishLine, "output", nullptr, &kindload::requirementDishLine},
    {kind::RequirementProductLines, requirementProductLine, "grossHeader", &kindevents::requirementProductLine,
     &kindload::requirementProductLine},
    {kind::OutputsByCategory, outputsByCategory, "namev", nullptr, &kindload::outputsByCategory},
    {kind::FixedPlanCosts, fixedPlanCosts, "id_type_eating"},
    {kind::DishVolume, dishVolume, "id_type_eating", &kindevents::dishVolume, &kindload::dishVolume},
    {kind::SeasonalLosses, seasonalLosses, "id_product"},
    {kind::CardPrintOptions, cardPrintOptions, "printHeader", &kindevents::printChoices, &kindload::printChoices},
    {kind::NutrientDistribution, nutrientDistribution, "id_eating", &kindevents::nutrientDistribution, &kindload::nutrientDistribution},
    {kind::Rooms, rooms, "name"},
    {kind::RoomEquipment, roomEquipment, "idRoom", &kindevents::roomEquipment},
    {kind::Equipment, equipment, "naim"},
    {kind::NormLines, normLines, "id_eating"},
};

// The pointer leads into the constant table, so it stays valid while the program runs and nobody
// has to free it. Null means that the kind has no field set.
const KindDefinition *definitionOf(int k)
{
    for (const KindDefinition &d : kindDefinitions)
        if (d.kind == k)
            return &d;
    return nullptr;
}

}  // namespace

// Any number other than 0 counts as yes, so both -1 and 1 do. A value that cannot be read as a
// number counts as no.
bool isStoredYes(const QVariant &v)
{
    bool ok = false;
    const double n = dao::numberValue(v, &ok);
    return ok && n != 0;
}

// Looks only at the table: no builder runs and the database is not read, so it can be asked before
// the editor is opened.
bool hasFieldSet(int kind)
{
    return definitionOf(kind) != nullptr;
}

QString mainCurrencyShortName(dao::Database &db)
{
    // Runs its query on each call, so builders with several money captions keep the result. With
    // no main currency, or with a null short name, the result is an empty string.
    const QVariant v = core::LookupValue(db, QStringLiteral("select shnamev from valuta where status = -1"),
                                         QStringLiteral("shnamev"));
    return v.isNull() ? QString() : v.toString();
}

// The kind's definition builds its fields and registers its events; every
// field then has a name, and the one the definition names names the row.
FieldSet BuildFieldDescriptors(dao::Database &db, const EditorContext &ctx)
{
    FieldSet set;
    const KindDefinition *definition = definitionOf(ctx.kind);
    // A kind that is not listed gets a default set without fields and no error; hasFieldSet()
    // tells the two cases apart beforehand.
    if (!definition)
        return set;
    // The builder gets a reference to the same set that receives its result. It may set flags
    // there, but anything it wrote to set.fields would be overwritten by this assignment. A
    // dao::Error thrown by a builder goes on to the caller, and no partly filled set is returned.
    set.fields = definition->fields({db, ctx, set});
    set.events = definition->events;
    set.load = definition->load;
    // The save steps are looked up by kind rather than held in the table, so a new kind may need
    // an entry there too.
    set.save = saveStepsFor(ctx.kind);
    // Must run before the loop below, which compares names: the "ename" field of a unit, for
    // instance, has no name until this call.
    nameByColumns(set.fields);
    // Writes the mark on every field, so a value that a builder set itself is replaced here.
    for (FieldDescriptor &d : set.fields)
        d.namesRow = d.name == QLatin1String(definition->rowName);
    return set;
}

}  // namespace editor
