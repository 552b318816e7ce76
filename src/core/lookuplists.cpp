/*
 * Supplies the rows of the program's lookup lists, each a display text with an integer, chosen by
 * a numeric list code. readLookupList is the centre: fixed codes are answered from literals in
 * fixedListItems, while the others get their SQL and bound values from ComboListQuery, which draws
 * on the table kSqlLists. The rows read are then reduced to text and number by displayTextOf and
 * itemDataOf. The stock list, code 15, reads views that hold a fixed day, so PrepareStockQueries
 * must rebuild them before its query runs. The fixed lists also work without a database.
 */
#include "core/lookuplists.h"

#include "core/dbhelpers.h"
#include "core/options.h"

#include <limits>

namespace core {

namespace {

// ---------------------------------------------------------------- fixed lists

struct FixedItem {
    const char *text;
    int itemData;
};

// The literals are decoded as UTF-8 and keep the order in which they are written, which is the
// order the user sees.
QList<ComboItem> items(std::initializer_list<FixedItem> list)
{
    QList<ComboItem> out;
    for (const FixedItem &i : list)
        out.append({QString::fromUtf8(i.text), i.itemData});
    return out;
}

// Without a database the option counts as off, so the lists that depend on it come out in their
// shorter form.
bool warehouseAccounting(dao::Database *db)
{
    return db && options(db).warehouse;
}

bool mealsOption(dao::Database *db)
{
    return db && options(db).byMeals;
}

// ------------------------------------------------------------------ SQL lists

// The values a list's query binds, in the order of its '?' marks.
enum class Arg {
    // Each name stands for one field of ListArgs; argValue makes the connection, so a new name
    // needs a case there too.
    Id1,
    Id2,
    DaysMenuTypeId,
    MenuTypeId,
    CategoryId,
    CardId,
    RowId,
    Grouping,
    ExcludedId,
    WindowKind,
    DayMenuId,
    ProductId,
};

// One row of the table of SQL lists. args needs one entry for each '?', repeated where the query
// tests the same value twice: list 46 has four marks and names CardId, RowId, CardId, RowId. List
// 23 is the exception, as ComboListQuery adds the values for its "%E" marks.
struct SqlList {
    int code;
    const char *sql;  // "%W" marks where list 60 takes its condition, "%E" list 23's edited-line test
    // Column whose value becomes the row's integer, through itemDataOf. A text column works too
    // but yields only its leading digits.
    const char *keyField;
    const char *displayField;
    std::initializer_list<Arg> args;
};

// A dish shown as its name, card number and collection number.
#define CARD_NAME "ifnull(cname,'') || ' ' || ifnull(number,'') || ' ' || ifnull(numrec,'')"

// Every column of type_menu and, as ttname, the name followed by the season.
#define SEASONED_SELECT                                                                   \
    "select *, ifnull(tname,'') || case when sezon is null or sezon = 0 then ''"         \
    " when sezon = 1 then ' (осенне-зимний)' when sezon = 2 then ' (весенне-летний)'"   \
    " when sezon = 3 then ' (весенний)' when sezon = 4 then ' (летний)'"                 \
    " when sezon = 5 then ' (зимний)' when sezon = 6 then ' (осенний)'"                  \
    " when sezon = 7 then ' (зимне-весенний)' else ' (летне-осенний)' end as ttname "

// Joined by the preprocessor, so x must be a string literal. strftime gives null for a null date,
// and a null would blank out a whole "||" chain, which is why the uses in such chains are wrapped
// in ifnull.
#define RU_DATE(x) "strftime('%d.%m.%Y', " x ")"

// Codes must be unique, since sqlList takes the first match, and the codes of fixed lists do not
// appear here. In the texts joined with "||" the columns that may be null go through ifnull,
// because one null operand makes the whole result null in SQL. In a union the column names come
// from the first select, so the key and display names must be found there. List 12 has the text
// gname as its key as well, so its rows get 0 as their number unless the name begins with digits.
const SqlList kSqlLists[] = {
    {0, "select * from type_meal order by tname", "id", "tname", {}},
    {1, "select * from type_eating where not status = 0 order by shname", "id", "shname", {}},
    {2, "select * from product_group order by pname", "id", "pname", {}},
    {3, "select * from ed_izmer order by id", "id", "ename", {}},
    {4, "select * from type_culinary order by cname", "id", "cname", {}},
    {6, "select * from supplier order by sname", "id", "sname", {}},
    {7, "select * from products order by pname", "id", "pname", {}},
    {8, "select distinct p.pname as pname, p.id as id from storage as s, products as p"
        " where s.id_product = p.id order by p.pname", "id", "pname", {}},
    {9, "select * from eating", "id", "ename", {}},
    {10, "select id, " CARD_NAME " as card_name, id_type_meal from card_recipes order by cname, id_type_meal, id",
     "id", "card_name", {}},
    {11, "select * from days where id_type_menu = ? order by id", "id", "dname", {Arg::DaysMenuTypeId}},
    {12, "select distinct gname from norms order by gname", "gname", "gname", {}},
    {13, "select * from days where id_type_menu = ? order by id", "id", "dname", {Arg::Id1}},
    // Vitamins, then the products of every group whose name holds "витамин".
    {14, "select id, shname from vitamin union all select id, pname from products where id_product_group in"
         " (select id from product_group where pname like '%витамин%')", "id", "shname", {}},
    // Stock lots with their rest on the day the stock views were made for.
    {15, "select ifnull(p.pname,'') || ' ' || ifnull(d.storname,'') || ' количество = '"
         " || ifnull(replace(printf('%.15g', sad.ost), '.', ','), '') || ' ' || ifnull(sad.ename,'')"
         " || ' по цене ' || ifnull(replace(printf('%.7g', d.cost), '.', ','), '') || ' '"
         " || ifnull((select shnamev from valuta where status = -1 limit 1), '') as storname1,"
         " p.id as product_id, d.id as id"
         " from (select ifnull(" RU_DATE("case when s.status = -1 then coalesce(s.rddate, '1990-01-01') else r.rdate end")
         ", '') || case when s.status = -1 then '-' else '  №' || case when r.\"№docum\" is null or r.\"№docum\" = ''"
         " then 'б/н (' || s.id || ')' else r.\"№docum\" end end as storname,"
         " s.id as id, s.id_product as id_product, s.quantity as quantity, s.cost as cost"
         " from storage as s left join receipt as r on s.id_receipt = r.id) as d"
         " join products as p on d.id_product = p.id"
         " join sad on sad.id_product = d.id_product and sad.lot_id = d.id"
         " order by trim(p.pname), d.storname", "id", "storname1", {}},
    {17, "select o.id as id, ifnull(" RU_DATE("o.odate") ", '') || ' ' || ifnull(s.sname,'') || '  №'"
         " || ifnull(o.\"№docum\",'') as ord from orders as o left join supplier as s on o.id_supplier = s.id"
         " where o.status = -1 and ifnull(o.status1, 0) = 0", "id", "ord", {}},
    {18, "select * from type_eating where not status = 0 order by shname", "id", "shname", {}},
    {19, SEASONED_SELECT "from type_menu order by tname", "id", "ttname", {}},
    {21, "select *, " CARD_NAME " as card_name from card_recipes where id_type_meal = ? order by cname",
     "id", "card_name", {Arg::CategoryId}},
    {22, "select * from type_eating where not status = 0 and id_type_menu = ? order by shname", "id", "shname",
     {Arg::MenuTypeId}},
    // The other lines of a card that are neither variants nor comments:
    // product lines, then nested dishes.
    {23, "select r.id as id, p.pname as pname from recipes as r, products as p where p.id = r.id_product"
         " and r.id_card_recipes = ?%E and ifnull(r.isvariant, 0) <> -1 and ifnull(r.iscomment, 0) <> -1"
         " and ifnull(r.iscard, 0) <> -1"
         " union all select r.id, p.cname from recipes as r, card_recipes as p where p.id = r.id_product"
         " and r.id_card_recipes = ?%E and ifnull(r.isvariant, 0) <> -1 and ifnull(r.iscomment, 0) <> -1"
         " and r.iscard = -1", "id", "pname", {Arg::CardId, Arg::CardId}},
    {24, "select comment from recipes where id = ?", "id", "comment", {Arg::RowId}},
    {26, "select * from storages", "IDSS", "name", {}},
    {27, SEASONED_SELECT "from type_menu where status = ? order by tname", "id", "ttname", {Arg::Grouping}},
    {28, "select " CARD_NAME " as card_name, id from card_recipes order by cname", "id", "card_name", {}},
    {30, "select * from nametable where nomTable = ?", "IDNT", "namePole", {Arg::WindowKind}},
    {33, SEASONED_SELECT "from type_menu where status_diet = -1", "id", "ttname", {}},
    {34, "select *, " CARD_NAME " as card_name from card_recipes order by cname", "id", "card_name", {}},
    {35, "select *, " CARD_NAME " as card_name from card_recipes as ca, complect as com"
         " where ca.id = com.id_card_recipes and id_type_menu = ? order by cname", "id", "card_name",
     {Arg::MenuTypeId}},
    {36, "select *, " CARD_NAME " as card_name from card_recipes as ca, complect as com"
         " where ca.id = com.id_card_recipes and id_type_menu = ? and id_type_meal = ? order by cname",
     "id", "card_name", {Arg::MenuTypeId, Arg::CategoryId}},
    {37, "select *, " CARD_NAME " as card_name from card_recipes where id_type_meal = ? order by cname",
     "id", "card_name", {Arg::CategoryId}},
    {38, "select * from receptur", "id", "namesh", {}},
    {39, "select '№' || ifnull(nom,'') || ' от ' || ifnull(" RU_DATE("ddate") ", '') as f, id from day_menu"
         " order by ddate", "id", "f", {}},
    // The two fixed rows come first (ids -1 and 0) while type_eating holds a row.
    {41, "select 'Все довольствующиеся' as shname, -1 as id from type_eating"
         " union select 'По типам довольствующихся' as shname, 0 as id from type_eating"
         " union select distinct t.shname as shname, t.id as id from type_eating as t, menutr_point1 as m"
         " where m.idm1 = ? and m.id_type_eating = t.id order by id", "id", "shname", {Arg::Id2}},
    {42, "select menutr.idm as idm, ifnull(" RU_DATE("menutr.date") ", '') || ' ('"
         " || case when menutr.status = 0 then 'Черновик' else 'Утверждено' end || ')' as ddf"
         " from menutm, menutr where menutr.idm = menutm.idm and menutm.id_day_menu = ? order by menutr.status",
     "IDM", "ddf", {Arg::DayMenuId}},
    {43, "select p.*, r.id_product_replace as id_product_replace from products as p, \"replace\" as r"
         " where p.id = r.id_product and p.id = ?", "id_product_replace", "pname", {Arg::ProductId}},
    {45, "select *, " CARD_NAME " as card_name from card_recipes where id_type_meal = ? and id <> ? order by cname",
     "id", "card_name", {Arg::CategoryId, Arg::ExcludedId}},
    {46, "select r.id as id, p.pname as pname from recipes as r, products as p where p.id = r.id_product"
         " and r.id_card_recipes = ? and r.id <> ?"
         " union all select r.id, p.cname from recipes as r, card_recipes as p where p.id = r.id_product"
         " and r.id_card_recipes = ? and r.id <> ?", "id", "pname",
     {Arg::CardId, Arg::RowId, Arg::CardId, Arg::RowId}},
    {49, "select * from products where id <> ? order by pname", "id", "pname", {Arg::Id1}},
    {51, "select * from type_eating where id <> ? and not status = 0", "id", "shname", {Arg::Id1}},
    {52, "select * from (select distinct c.id as id, " CARD_NAME " as card_name, c.id_type_meal as id_type_meal"
         " from card_recipes as c, output as o, type_eating as t where c.id = o.id_card_recipe"
         " and o.id_type_eating = t.id and t.id_type_menu = ?) order by card_name, id_type_meal, id",
     "id", "card_name", {Arg::Id1}},
    {53, "select * from (select distinct c.id as id, " CARD_NAME " as card_name"
         " from card_recipes as c, output as o, type_eating as t where c.id_type_meal = ?"
         " and c.id = o.id_card_recipe and o.id_type_eating = t.id and t.id_type_menu = ?) order by card_name",
     "id", "card_name", {Arg::CategoryId, Arg::Id1}},
    {54, "select * from (select distinct tm.tname as tname, tm.id as id from type_meal as tm, card_recipes as c,"
         " output as o, type_eating as t where c.id_type_meal = tm.id and c.id = o.id_card_recipe"
         " and o.id_type_eating = t.id and t.id_type_menu = ?) order by tname", "id", "tname", {Arg::Id1}},
    {55, "select * from days where id_type_menu = ? and id <> ? order by id", "id", "dname",
     {Arg::DaysMenuTypeId, Arg::Id1}},
    {56, "select * from vidzhir", "idzhir", "naim", {}},
    {57, "select * from tipzhar", "idzhar", "naim", {}},
    {58, "select * from ROOM order by Name", "idRoom", "Name", {}},
    {59, "select * from OBORUDOV order by Naim", "idObor", "Naim", {}},
    {60, "select * from type_eating where not status = 0%W order by shname", "id", "shname", {}},
    {61, SEASONED_SELECT "from type_menu where status = ? and id <> ? order by tname", "id", "ttname",
     {Arg::Grouping, Arg::ExcludedId}},
    {62, "select * from otdelenia", "ido", "naim", {}},
};

#undef CARD_NAME
#undef SEASONED_SELECT
#undef RU_DATE

int argValue(Arg a, const ListArgs &args)
{
    switch (a) {
    case Arg::Id1: return args.id1;
    case Arg::Id2: return args.id2;
    case Arg::DaysMenuTypeId: return args.daysMenuTypeId;
    case Arg::MenuTypeId: return args.menuTypeId;
    case Arg::CategoryId: return args.categoryId;
    case Arg::CardId: return args.cardId;
    case Arg::RowId: return args.rowId;
    case Arg::Grouping: return args.grouping;
    case Arg::ExcludedId: return args.excludedId;
    case Arg::WindowKind: return args.windowKind;
    case Arg::DayMenuId: return args.dayMenuId;
    case Arg::ProductId: return args.productId;
    }
    return 0;
}

// Null is an ordinary answer: it means a fixed list or a number with no SQL behind it.
const SqlList *sqlList(int code)
{
    for (const SqlList &l : kSqlLists)
        if (l.code == code)
            return &l;
    return nullptr;
}

}  // namespace

// These codes must match the cases of fixedListItems. A code handled there but absent here would
// be sent to ComboListQuery, find no SQL and come out as an empty list.
bool isFixedList(LookupList code)
{
    switch (code) {
    case 5: case 16: case 20: case 25: case 29: case 32: case 40: case 44:
    case 101: case 102: case 103:
    case 250: case 251: case 252: case 253: case 254: case 255:
        return true;
    default:
        return false;
    }
}

// db is used only to look up options and may be null. The number beside a text is what the combo
// hands back for the row, so it has to stay the same when texts are reworded or moved.
QList<ComboItem> fixedListItems(LookupList code, dao::Database *db)
{
    switch (code) {
    case 5:
        return items({{"час.", 1}, {"сут.", 2}, {"нед.", 3}, {"мес.", 4}, {"г.", 5}});
    case 16:
        return items({{"Администратор", 0}, {"Оператор", 1}, {"Пользователь", 2}});
    case 20:
        // The second grouping is offered only while the meals option is on; the first keeps the
        // number 1 in both forms.
        if (mealsOption(db))
            return items({{"категориям блюд", 1}, {"приемам пищи", 2}});
        return items({{"категориям блюд", 1}});
    case 25:
        // The number is one more than the count of decimals: whole numbers are 1, and "тысячных
        // (1,555)" with three decimals is 4.
        return items({{"целых (1)", 1}, {"десятых (1,5)", 2}, {"сотых (1,55)", 3}, {"тысячных (1,555)", 4}});
    case 29:
        return items({{"Вперед", 0}, {"Назад", 1}});
    case 32:
        return items({{"Основная", 1}});
    case 40:
        return items({{"Все", 0}, {"Недостаток", 1}, {"В достатке", 2}});
    case 44:
        return items({{"По приемам пищи", 0}, {"По категориям блюд", 1}});
    case 101:
        // The numbers do not follow the rows here: the first row carries 1 and the second 0, so a
        // row's index cannot stand in for its data.
        return items({{"Меню-требование №299", 1}, {"Меню-требование №299-мех", 0},
                      {"Меню-требование по ОКУД 0504202", 2}});
    case 102: {
        // Always 31 days, whatever the month; the number equals the day shown.
        QList<ComboItem> days;
        for (int d = 1; d <= 31; ++d)
            days.append({QString::number(d), d});
        return days;
    }
    case 103:
        // Months count from 0, so January is 0 and December 11, while QDate::month() counts from
        // 1.
        return items({{"Январь", 0}, {"Февраль", 1}, {"Март", 2}, {"Апрель", 3}, {"Май", 4}, {"Июнь", 5},
                      {"Июль", 6}, {"Август", 7}, {"Сентябрь", 8}, {"Октябрь", 9}, {"Ноябрь", 10},
                      {"Декабрь", 11}});
    case 250:
        return items({{"СанПиН 2.3/2.4.3590-20", 3}, {"СанПиН 2.3/2.4.3590-20 (ред. 23г)", 4}});
    case 251:
        return items({{"Детский сад", 0}, {"Школа", 1}});
    case 252:
        // The numbers depend on the option: "По плановой цене продуктов" is 1 with warehouse
        // accounting and 0 without it. A number taken from this list can therefore be read only
        // together with the option it was chosen under.
        if (warehouseAccounting(db))
            return items({{"По последней поставке", 0}, {"По плановой цене продуктов", 1},
                          {"По плановой цене тех.карт", 2}});
        return items({{"По плановой цене продуктов", 0}, {"По плановой цене тех.карт", 1}});
    case 253:
        // The same numbering as the season names that the menu type queries append to tname: 1 is
        // "осенне-зимний" and 7 "зимне-весенний", and 8 falls into their else branch. A change
        // here has to be made there as well.
        return items({{"Осенне-зимний", 1}, {"Весенне-летний", 2}, {"Весенний", 3}, {"Летний", 4},
                      {"Зимний", 5}, {"Осенний", 6}, {"Зимне-весенний", 7}, {"Летне-осенний", 8}});
    case 254:
        // Numbered like list 252, without its last entry: product plan prices are again 1 with
        // warehouse accounting and 0 without.
        if (warehouseAccounting(db))
            return items({{"По последней поставке", 0}, {"По плановой цене продуктов", 1}});
        return items({{"По плановой цене продуктов", 0}});
    case 255:
        return items({{"Брутто", 0}, {"Нетто", 1}, {"Брутто/Нетто", 2}});
    default:
        return {};
    }
}

// Builds the query of a list without running it. There are three answers: nullopt for a code
// outside 0 to 62, a query with empty sql for a code in that range that has no SQL, and otherwise
// the text with its bound values. Callers have to test for both kinds of nothing, as
// readLookupList does.
std::optional<ListQuery> ComboListQuery(LookupList code, const ListArgs &args)
{
    // A list added to the table with a code above 62 stays unreachable until this bound is raised.
    if (code < 0 || code > 62)
        return std::nullopt;
    ListQuery q;
    const SqlList *l = sqlList(code);
    if (!l) {
        // These two codes get a key field but no SQL, so readLookupList adds no rows for them.
        if (code == 48 || code == 50)
            q.keyField = QStringLiteral("id");
        return q;  // a fixed list or a code that names nothing: no SQL
    }
    q.sql = QString::fromUtf8(l->sql);
    q.keyField = QString::fromUtf8(l->keyField);
    q.displayField = QString::fromUtf8(l->displayField);
    QVariantList values;
    // The values are bound by position, so their order has to be that of the '?' marks in the
    // text.
    for (Arg a : l->args)
        values.append(argValue(a, args));
    if (code == 23) {
        // A copy lists every line of the card; otherwise the edited line is left out.
        if (args.copy) {
            q.sql.replace(QStringLiteral("%E"), QString());
        } else {
            q.sql.replace(QStringLiteral("%E"), QStringLiteral(" and r.id <> ?"));
            const QVariant card = values.at(0);
            const QVariant row = args.rowId;
            values = {card, row, card, row};
        }
    }
    // The condition becomes part of the SQL itself and follows "where not status = 0", so it must
    // begin with "and": "and id = 3" gives "where not status = 0 and id = 3 order by shname". An
    // empty text just removes the mark.
    if (code == 60)
        q.sql.replace(QStringLiteral("%W"), args.whereText.isEmpty() ? QString() : QLatin1Char(' ') + args.whereText.trimmed());
    q.params = dao::Params(values);
    return q;
}

// The order matters: each view comes after those it reads. ostatokStor is built on the first three
// and sad on ostatokStor, and PrepareStockQueries pairs the names with its texts by position.
QStringList stockQueryNames()
{
    return {QStringLiteral("prihod"), QStringLiteral("rashod"), QStringLiteral("spisano"),
            QStringLiteral("ostatokStor"), QStringLiteral("sad")};
}

// Rebuilds the five stock views for one day, replacing those left from an earlier call. sad, the
// last of them, is the one list 15 joins for the rest of each lot.
void PrepareStockQueries(dao::Database &db, const QDate &today)
{
    // The day is written into the views (a view holds no parameters); it is
    // the program's own date in ISO form, never text from outside.
    const QString d = QLatin1Char('\'') + today.toString(Qt::ISODate) + QLatin1Char('\'');
    // In the order of stockQueryNames: received, issued, written off, rest per lot, and rest with
    // its names. Only the first three hold the day; the others get it by reading them. A lot with
    // no issues or write-offs has null in r or s after the left join, and the case turns that into
    // 0, since subtracting null would make the rest null. So quantity 10 with r at 4 and s null
    // leaves 10 - 4 - 0 = 6.
    const QStringList sql = {
        // Lots received up to the day: an opening lot from its own date (or
        // 1990-01-01), any other lot once its receipt is approved.
        QStringLiteral("select storage.id_product as id_product, storage.id as id, storage.quantity as quantity"
                       " from (storages left join storage on storages.IDSS = storage.IDSS)"
                       " left join receipt on storage.id_receipt = receipt.id"
                       " where (case when storage.status = -1 then storage.status else receipt.status end) = -1"
                       " and date(case when storage.status = -1 then coalesce(storage.rddate, '1990-01-01')"
                       " else receipt.rdate end) <= %1").arg(d),
        QStringLiteral("select expense.id_storage as id_storage, sum(expense.quantity) as r"
                       " from ((expense left join expence_docum on expense.id_expence_docum = expence_docum.id)"
                       " left join storage on expense.id_storage = storage.id)"
                       " left join storages on storages.IDSS = storage.IDSS"
                       " where expence_docum.status = -1 and date(expence_docum.ddate) <= %1"
                       " group by expense.id_storage").arg(d),
        QStringLiteral("select spisanie_point.id_storage as id_storage, sum(spisanie_point.quantity) as s"
                       " from ((spisanie_point left join spisanie on spisanie.id = spisanie_point.id_spisanie)"
                       " left join storage on spisanie_point.id_storage = storage.id)"
                       " left join storages on storages.IDSS = storage.IDSS"
                       " where spisanie.status = -1 and date(spisanie.wdate) <= %1"
                       " group by spisanie_point.id_storage").arg(d),
        QStringLiteral("select prihod.id as id, prihod.quantity - (case when r > 0 then r else 0 end)"
                       " - (case when s > 0 then s else 0 end) as ostatok"
                       " from (prihod left join rashod on prihod.id = rashod.id_storage)"
                       " left join spisano on spisano.id_storage = prihod.id"),
        QStringLiteral("select e.ename as ename, round(o.ostatok, 3) as ost, s.id_ed_izmer as id_ed_izmer,"
                       " s.id_product as id_product, s.id as lot_id, p.pname as pname"
                       " from ostatokStor as o join storage as s on o.id = s.id"
                       " join ed_izmer as e on s.id_ed_izmer = e.id"
                       " join products as p on p.id = s.id_product"),
    };
    const QStringList names = stockQueryNames();
    // Dropping and creating form one transaction, and the commit is reached only when every step
    // has succeeded, so a failure half way does not commit a mixture of old and new views.
    dao::Transaction tx(db);
    // Dropped from last to first, so that a view goes before the ones it reads.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        db.deleteQuery(names.at(i));
    for (qsizetype i = 0; i < names.size(); ++i)
        db.createQuery(names.at(i), sql.at(i));
    tx.commit();
}

// Turns a key of any type into the integer stored with a combo row. The value is read as text up
// to the first character that is not a digit: "12" and "12.7" both give 12, while a null, an empty
// text or one that starts with a letter gives 0. A 0 therefore does not prove that the key was 0.
int itemDataOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    QString text;
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    else
        text = value.toString();
    // The leading number of "0" followed by the value: a minus sign or a
    // letter ends it at once.
    qint64 n = 0;
    // The range is tested after each digit, so n is never above the int maximum when it is
    // multiplied and the 64-bit value cannot overflow. 2147483647 is accepted; 2147483648 makes
    // the whole key 0 rather than a cut number.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int>::max())
            return 0;
    }
    return int(n);
}

// Chooses the text by the type the value arrives with. Dates get a fixed day-first form that does
// not depend on the system's locale, and a null becomes an empty text, so the row is still listed,
// only without a caption.
QString displayTextOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    // Fractional numbers go through the dao layer's own formatting instead of QVariant's; whole
    // numbers take the default branch.
    case QMetaType::Float:
        return dao::numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    // True is shown as -1, the value the queries in this file test for in flag columns such as
    // iscard.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

QList<ComboItem> lookupListItems(dao::Database *db, LookupList code, const ListArgs &args)
{
    // A list whose query fails adds no rows.
    return readLookupList(db, code, args).items;
}

// Reads a list and keeps the reason if that fails. The steps depend on their order: fixed lists
// return before the database is needed, the stock views are rebuilt before they are queried, and
// the "all warehouses" row is added before the rows of the query so that it stands first. With no
// database, or no SQL for the code, the result holds no query rows and no error.
LookupItems readLookupList(dao::Database *db, LookupList code, const ListArgs &args)
{
    LookupItems read;
    if (isFixedList(code)) {
        read.items = fixedListItems(code, db);
        return read;
    }
    QList<ComboItem> &out = read.items;
    // The views keep the day they were made for, so they are rebuilt on every reading of this
    // list; on failure the function returns before the query can run.
    if (code == 15 && db) {
        try {
            PrepareStockQueries(*db, args.today);
        } catch (const dao::Error &e) {
            // Views left on another day would offer that day's stock as today's.
            read.error = e.message();
            return read;
        }
    }
    // Carries 0 as its number and does not come from the query, so it is offered even when there
    // is no database or the query fails.
    if (code == 26 && args.withAll)
        out.append({QStringLiteral("Все склады"), 0});
    const std::optional<ListQuery> q = ComboListQuery(code, args);
    if (!db || !q || q->sql.isEmpty())
        return read;
    // Marks where the query's rows begin, so that a failure removes those and keeps a row added
    // above.
    const qsizetype before = out.size();
    bool failed = false;
    try {
        dao::Recordset rs = db->snapshot(q->sql, q->params);
        // A column missing from the result is no failure here: without the key column each row
        // gets 0, and without the text column an empty caption.
        const int keyColumn = rs.fieldIndex(q->keyField);
        const int textColumn = rs.fieldIndex(q->displayField);
        // The counter bounds the loop: at most 1000001 rows are taken, and anything beyond that is
        // left out without an error.
        for (int n = 0; !rs.eof() && n <= 1000000; ++n, rs.moveNext()) {
            const QString text = textColumn >= 0 ? displayTextOf(rs.value(textColumn)) : QString();
            const int data = keyColumn >= 0 ? itemDataOf(rs.value(keyColumn)) : 0;
            out.append({text, data});
        }
    } catch (const dao::Error &e) {
        failed = true;
        read.error = e.message();
    } catch (const std::exception &e) {
        failed = true;
        read.error = QString::fromUtf8(e.what());
    }
    if (failed) {
        // An error can come after some rows have been read; they are dropped, so a partial list is
        // not mistaken for the whole one.
        out.resize(before);
        // A failed query always leaves a text in error, which lets the caller tell it from a list
        // that is simply empty.
        if (read.error.isEmpty())
            read.error = QStringLiteral("ошибка чтения списка");
    }
    return read;
}

}  // namespace core
