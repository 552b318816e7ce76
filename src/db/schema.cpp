// The schema catalogue as constant data.
#include "db/schema.h"

#include <iterator>

namespace db {
namespace {

using T = dao::FieldType;

// One column of a catalogue table, filled by position in the arrays below, so the member order is
// part of the data format: a member put in the middle would shift the values in the initialisers.
// The two trailing members may be left out, which is how the base and extended lists come to have
// no default value. The pointers refer to string literals and own nothing.
struct FieldEntry {
    const char *name;
    T type;
    // Reaches the DAO table unchanged for Text columns alone; toDaoTable works out the width of
    // the other types itself. That is why DateTime may appear with 4 in one list and 8 in another
    // and still yield the same column.
    int size;
    // From this value toDaoTable tests just the auto-increment bit and derives the rest from the
    // type. In DAO's numbering 17 is 16 (auto-increment) plus 1 (fixed), which is how the lists
    // below mark their counter key; 1, 2, 4 and 0 lack that bit.
    int attributes = 0;
    const char *defaultValue = nullptr;  // upgrade steps: value for existing rows
};

// One table, or one upgrade step on a table, as a view over a FieldEntry array. fromEntry turns it
// into the TableDefinition that callers receive, so these rows never leave this unit.
struct TableEntry {
    const char *name;
    const FieldEntry *fields;
    // Must be the length of the very array that fields points to, since fromEntry trusts it as its
    // loop bound. The rows below take it from std::size on that array, so adding a column to a
    // list needs no second edit.
    std::size_t count;
    const char *indexName = nullptr;  // null: no index members
    // Goes together with indexName: fromEntry looks at indexName alone and then converts both, so
    // a row that sets one has to set the other. The leading + in values such as "+id" is DAO's
    // mark for ascending order and is passed on as it stands.
    const char *indexFields = nullptr;
};

// Base tables.
const FieldEntry b1[] = {
    {"id", T::Long, 4, 17},
    {"tname", T::Text, 255, 2},
};
// The key is named id here as in most lists, but the index string in the kBase row names it again.
// Renaming a key column therefore means changing both places.
const FieldEntry b2[] = {
    {"id", T::Long, 4, 17},
    {"cname", T::Text, 255, 2},
};
// Columns of card_recipes as first created. Upgrade steps 5, 10 and 22 add more to the same table,
// so code that needs the full column set must take those steps into account too.
const FieldEntry b3[] = {
    {"id", T::Long, 4, 17},
    {"cname", T::Text, 255, 2},
    {"id_type_meal", T::Long, 4, 1},
    {"id_type_culinary", T::Long, 4, 1},
    {"description", T::Memo, 0, 2},
    {"fat", T::Single, 4, 1},
    {"protein", T::Single, 4, 1},
    {"carbohyd", T::Single, 4, 1},
    {"calories", T::Single, 4, 1},
    {"b1", T::Single, 4, 1},
    {"b2", T::Single, 4, 1},
    {"c", T::Single, 4, 1},
    {"ca", T::Single, 4, 1},
    {"fe", T::Single, 4, 1},
};
// Upgrade step 19 adds Pes and Kod to this table, both with defaults for the rows that already
// exist.
const FieldEntry b4[] = {
    {"id", T::Long, 4, 17},
    {"ename", T::Text, 255, 2},
    {"shname", T::Text, 50, 2},
    {"status", T::Boolean, 1, 1},
    {"id_type_menu", T::Long, 4, 1},
};
// Upgrade step 9 extends this table with a second brutto and netto pair, among others.
const FieldEntry b5[] = {
    {"id", T::Long, 4, 17},
    {"id_card_recipes", T::Long, 4, 1},
    {"id_product", T::Long, 4, 1},
    {"brutto", T::Single, 4, 1},
    {"netto", T::Single, 4, 1},
    {"isComment", T::Boolean, 1, 1},
    {"isVariant", T::Boolean, 1, 1},
    {"id_MainCard", T::Long, 4, 1},
    {"comment", T::Text, 255, 2},
};
// The recipe card column is spelled id_card_recipe here and in b18, id_card_recipes in b5, b7, x18
// and x33, and id_cards_recipes in b17. Names pass through fromEntry unchanged, so queries have to
// use the spelling of the table at hand.
const FieldEntry b6[] = {
    {"id", T::Long, 4, 17},
    {"id_card_recipe", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
    {"output1", T::Long, 4, 1},
    {"output2", T::Long, 4, 1},
    {"output3", T::Long, 4, 1},
};
const FieldEntry b7[] = {
    {"id", T::Long, 4, 17},
    {"id_day", T::Long, 4, 1},
    {"id_eating", T::Long, 4, 1},
    {"id_card_recipes", T::Long, 4, 1},
    {"id_type_meal", T::Long, 4, 1},
};
const FieldEntry b8[] = {
    {"id", T::Long, 4, 17},
    {"ename", T::Text, 100, 2},
};
const FieldEntry b9[] = {
    {"id", T::Long, 4, 17},
    {"id_type_eating", T::Long, 4, 1},
    {"norm", T::Single, 4, 1},
    {"id_product", T::Long, 4, 1},
    {"gname", T::Text, 255, 2},
};
const FieldEntry b10[] = {
    {"id", T::Long, 4, 17},
    {"id_day_menu_point", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
    {"quantity", T::Long, 4, 1},
};
const FieldEntry b11[] = {
    {"id", T::Long, 4, 17},
    {"pname", T::Text, 255, 2},
};
// Step 13 later adds nom, filtr and idd_tm. TypeChangeList also names this table, in upper case.
const FieldEntry b12[] = {
    {"id", T::Long, 4, 17},
    {"ddate", T::DateTime, 8, 1},
    {"status", T::Boolean, 1, 1},
    {"comment", T::Memo, 0, 2},
    {"id_type_menu", T::Long, 4, 1},
};
// Extended by upgrade steps 1, 2 and 11, which address it as PRODUCTS.
const FieldEntry b13[] = {
    {"id", T::Long, 4, 17},
    {"id_ed_izmer", T::Long, 4, 1},
    {"id_product_group", T::Long, 4, 1},
    {"fat", T::Single, 4, 1},
    {"protein", T::Single, 4, 1},
    {"carbohyd", T::Single, 4, 1},
    {"calories", T::Single, 4, 1},
    {"time_storage", T::Long, 4, 1},
    {"time_period", T::Long, 4, 1},
};
const FieldEntry b14[] = {
    {"id", T::Long, 4, 17},
    {"vname", T::Text, 255, 2},
    {"shname", T::Text, 10, 2},
};
const FieldEntry b15[] = {
    {"id", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"id_vitamin", T::Long, 4, 1},
    {"quantity", T::Single, 4, 1},
};
const FieldEntry b16[] = {
    {"id", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"id_product_replace", T::Long, 4, 1},
    {"pr_weight", T::Single, 4, 1},
    {"repl_weight", T::Single, 4, 1},
};
// Steps 14 and 15 each add one column to this table.
const FieldEntry b17[] = {
    {"id", T::Long, 4, 17},
    {"id_vitamin", T::Long, 4, 1},
    {"id_cards_recipes", T::Long, 4, 1},
    {"vdate", T::DateTime, 8, 1},
    {"time1", T::DateTime, 8, 1},
    {"time2", T::DateTime, 8, 1},
    {"notes", T::Memo, 0, 2},
    {"quantity_eatings", T::Long, 4, 1},
    {"quantity_vita", T::Single, 4, 1},
};
const FieldEntry b18[] = {
    {"id", T::Long, 4, 17},
    {"id_card_recipe", T::Long, 4, 1},
    {"id_day_menu", T::Long, 4, 1},
    {"id_eating", T::Long, 4, 1},
};
// quantity is a Long here and in b10 and b24, so it holds whole numbers, while b15, b20, b22 and
// b23 declare a column of that name as Single. Copying a value from one kind to the other can lose
// the fraction. The sign in "№docum" is not ASCII; fromEntry decodes names with fromUtf8, so the
// literal has to be stored as UTF-8.
const FieldEntry b19[] = {
    {"id", T::Long, 4, 17},
    {"quantity", T::Long, 4, 1},
    {"id_product", T::Long, 4, 1},
    {"№docum", T::Text, 20, 2},
    {"rdate", T::DateTime, 8, 1},
};
// This is the table storage, extended by steps 3 and 12. STORAGES, the first extended table, is a
// different one; its key IDSS shares its name with the column that step 3 adds here.
const FieldEntry b20[] = {
    {"id", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"quantity", T::Single, 4, 1},
    {"date_realization", T::DateTime, 8, 1},
    {"id_receipt", T::Long, 4, 1},
    {"cost", T::Single, 4, 1},
    {"id_ed_izmer", T::Long, 4, 1},
    {"nds", T::Long, 4, 1},
    {"status", T::Boolean, 1, 1},
};
// Steps 4 and 6 add IDSS and quantity1 to this table.
const FieldEntry b21[] = {
    {"id", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"id_orders", T::Long, 4, 1},
    {"id_ed_izmer", T::Long, 4, 1},
    {"cost", T::Single, 4, 1},
};
const FieldEntry b22[] = {
    {"id", T::Long, 4, 17},
    {"id_spisanie", T::Long, 4, 1},
    {"id_storage", T::Long, 4, 1},
    {"quantity", T::Single, 4, 1},
    {"why", T::Text, 255, 2},
};
const FieldEntry b23[] = {
    {"id", T::Long, 4, 17},
    {"id_storage", T::Long, 4, 1},
    {"quantity", T::Single, 4, 1},
    {"id_expence_docum", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
};
const FieldEntry b24[] = {
    {"id", T::Long, 4, 17},
    {"id_storage", T::Long, 4, 1},
    {"quantity", T::Long, 4, 1},
    {"№docum", T::Text, 20, 2},
    {"id_return", T::Long, 4, 1},
    {"weight", T::Single, 4, 1},
    {"cost", T::Single, 4, 1},
};
// Step 27 adds nomerNakl, nomerNaklText and rtime to this table.
const FieldEntry b25[] = {
    {"id", T::Long, 4, 17},
    {"№docum", T::Text, 20, 2},
    {"id_supplier", T::Long, 4, 1},
    {"rdate", T::DateTime, 8, 1},
    {"comment", T::Memo, 0, 2},
    {"status", T::Boolean, 1, 1},
};
const FieldEntry b26[] = {
    {"id", T::Long, 4, 17},
    {"№docum", T::Text, 20, 2},
    {"wdate", T::DateTime, 8, 1},
    {"status", T::Boolean, 1, 1},
    {"comment", T::Memo, 0, 2},
};
const FieldEntry b27[] = {
    {"id", T::Long, 4, 17},
    {"№docum", T::Text, 20, 2},
    {"ddate", T::DateTime, 8, 1},
    {"status", T::Boolean, 1, 1},
    {"comment", T::Memo, 0, 2},
};
const FieldEntry b28[] = {
    {"id", T::Long, 4, 17},
    {"№docum", T::Text, 20, 2},
    {"notes", T::Memo, 0, 2},
    {"sum", T::Single, 4, 1},
    {"rdate", T::DateTime, 8, 1},
    {"id_supplier", T::Long, 4, 1},
};
const FieldEntry b29[] = {
    {"id", T::Long, 4, 17},
    {"odate", T::DateTime, 8, 1},
    {"№docum", T::Text, 20, 2},
    {"id_supplier", T::Long, 4, 1},
    {"status", T::Boolean, 1, 1},
    {"status1", T::Boolean, 1, 1},
    {"comment", T::Memo, 0, 2},
};
const FieldEntry b30[] = {
    {"id", T::Long, 4, 17},
    {"sname", T::Text, 255, 2},
    {"phone", T::Text, 50, 2},
    {"contact", T::Text, 255, 2},
    {"address", T::Memo, 0, 2},
    {"director", T::Text, 255, 2},
    {"notes", T::Memo, 0, 2},
};
const FieldEntry b31[] = {
    {"id", T::Long, 4, 17},
    {"ename", T::Text, 50, 2},
    {"koef", T::Single, 4, 1},
};
const FieldEntry b32[] = {
    {"id", T::Long, 4, 17},
    {"dname", T::Text, 255, 2},
    {"id_type_menu", T::Long, 4, 1},
};
// IDLU is an auto-increment column, yet the kBase row for INF gives blank index strings, so
// toDaoTable creates this table without a primary key. Steps 7, 8 and 28 add a large share of its
// columns.
const FieldEntry b33[] = {
    {"IDLU", T::Long, 4, 17},
    {"Naim", T::Memo, 0, 2},
    {"FamDir", T::Text, 100, 2},
    {"ImDir", T::Text, 100, 2},
    {"OtchDir", T::Text, 100, 2},
    {"REF", T::Long, 4, 1},
    {"appMajor", T::Long, 4, 1},
    {"appMinor", T::Long, 4, 1},
    {"appRevision", T::Long, 4, 1},
    {"AREF", T::Boolean, 1, 1},
    {"ASEC", T::Integer, 2, 1},
    {"norms", T::Boolean, 1, 1},
    {"eatings", T::Boolean, 1, 1},
};
const FieldEntry b34[] = {
    {"id", T::Long, 4, 17},
    {"tname", T::Text, 255, 2},
    {"status", T::Long, 4, 1},
};
// The key is IDU rather than id, and the index string in kBase follows it. ROLE is a Byte, so its
// range is 0 to 255, and the Text sizes 50 and 15 are kept as column lengths.
const FieldEntry b35[] = {
    {"IDU", T::Long, 4, 17},
    {"NAIM", T::Text, 50, 2},
    {"ROLE", T::Byte, 1, 1},
    {"PSSW", T::Text, 15, 2},
    {"MEMO", T::Memo, 0, 2},
};

// Extended tables.
const FieldEntry x1[] = {
    {"IDSS", T::Long, 4, 17},
    {"name", T::Text, 255, 2},
};
// The norm columns carry an n prefix, as in nfat and nB1, and so differ from the names in
// card_recipes (fat, b1). A match between the two tables cannot go by equal column names.
const FieldEntry x2[] = {
    {"IDF", T::Long, 4, 17},
    {"id_type_eating", T::Long, 4, 1},
    {"nfat", T::Single, 4, 1},
    {"nprotein", T::Single, 4, 1},
    {"ncarbohyd", T::Single, 4, 1},
    {"ncalories", T::Single, 4, 1},
    {"nB1", T::Single, 4, 1},
    {"nB2", T::Single, 4, 1},
    {"nCa", T::Single, 4, 1},
    {"nC", T::Single, 4, 1},
    {"nFe", T::Single, 4, 1},
};
const FieldEntry x3[] = {
    {"IDNT", T::Long, 4, 17},
    {"namePole", T::Text, 255, 2},
    {"nomTable", T::Long, 4, 1},
    {"xpole", T::Long, 4, 1},
};
const FieldEntry x4[] = {
    {"IDVAL", T::Long, 4, 17},
    {"namev", T::Text, 255, 2},
    {"shnamev", T::Text, 50, 2},
    {"status", T::Boolean, 1, 1},
};
// IDM is the counter key here, while x6 and x7 declare IDM as a plain Long. Those two get no
// counter value for it, so whoever inserts a row there has to supply the number.
const FieldEntry x5[] = {
    {"IDM", T::Long, 4, 17},
    {"date", T::DateTime, 4, 1},
    {"status", T::Boolean, 1, 1},
    {"id_ex", T::Long, 4, 1},
    {"date_m", T::DateTime, 4, 1},
    {"nom_m", T::Text, 255, 2},
};
const FieldEntry x6[] = {
    {"IDTM", T::Long, 4, 17},
    {"IDM", T::Long, 4, 1},
    {"ID_day_menu", T::Long, 4, 1},
};
// Step 32 adds kolN and kolNv to this table, and step 33 adds the same pair to its near twin x10.
const FieldEntry x7[] = {
    {"IDMP", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
    {"id_eating", T::Long, 4, 1},
    {"id_card", T::Long, 4, 1},
    {"kol", T::Double, 4, 1},
    {"kolv", T::Double, 4, 1},
    {"output", T::Single, 4, 1},
    {"IDM", T::Long, 4, 1},
};
// Has the columns of x5 plus stoim and nk, with IDM1 as its key. x9 and x10 carry IDM1 as a plain
// Long, in the same way as x6 and x7 do with IDM.
const FieldEntry x8[] = {
    {"IDM1", T::Long, 4, 17},
    {"date", T::DateTime, 4, 1},
    {"stoim", T::Single, 4, 1},
    {"status", T::Boolean, 1, 1},
    {"id_ex", T::Long, 4, 1},
    {"date_m", T::DateTime, 4, 1},
    {"nom_m", T::Text, 255, 2},
    {"nk", T::Long, 4, 1},
};
const FieldEntry x9[] = {
    {"IDTM1", T::Long, 4, 17},
    {"IDM1", T::Long, 4, 1},
    {"ID_day_menu", T::Long, 4, 1},
};
// Differs from x7 by the extra ost column and by using IDM1 in place of IDM. A change to one of
// the two lists usually needs a look at the other.
const FieldEntry x10[] = {
    {"IDMP1", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
    {"id_eating", T::Long, 4, 1},
    {"id_card", T::Long, 4, 1},
    {"kol", T::Double, 4, 1},
    {"kolv", T::Double, 4, 1},
    {"output", T::Single, 4, 1},
    {"ost", T::Double, 4, 1},
    {"IDM1", T::Long, 4, 1},
};
// stoim starts as Single here, and TypeChangeList names the same column with type Double.
const FieldEntry x11[] = {
    {"IDPLS", T::Long, 4, 17},
    {"id_type_eating", T::Long, 4, 1},
    {"pldate", T::DateTime, 4, 1},
    {"stoim", T::Single, 4, 1},
};
const FieldEntry x12[] = {
    {"IDvrem", T::Long, 4, 17},
    {"tid", T::Long, 4, 1},
    {"pid", T::Long, 4, 1},
    {"pname", T::Text, 255, 2},
    {"plano", T::Single, 4, 1},
    {"shname", T::Text, 255, 2},
    {"dname", T::Text, 255, 2},
    {"id_eating", T::Long, 4, 1},
    {"tname", T::Text, 255, 2},
    {"did", T::Long, 4, 1},
};
const FieldEntry x13[] = {
    {"IDAvt", T::Long, 4, 17},
    {"id_storge", T::Long, 4, 1},
    {"id_type_menu", T::Long, 4, 1},
    {"day", T::Long, 4, 1},
};
const FieldEntry x14[] = {
    {"IDAP", T::Long, 4, 17},
    {"IDAvt", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
    {"kol", T::Long, 4, 1},
};
// Holds in one row what x13 and x14 split between them: storage, menu type and day from x13,
// eating type and kol from x14. It has its own key, IDAv, and no IDAvt column.
const FieldEntry x15[] = {
    {"IDAv", T::Long, 4, 17},
    {"id_storge", T::Long, 4, 1},
    {"id_type_menu", T::Long, 4, 1},
    {"day", T::Long, 4, 1},
    {"id_type_eating", T::Long, 4, 1},
    {"kol", T::Long, 4, 1},
};
const FieldEntry x16[] = {
    {"IDVR", T::Long, 4, 17},
    {"id_product", T::Long, 4, 1},
    {"id_ed_izmer", T::Long, 4, 1},
    {"quantity", T::Single, 4, 1},
    {"idss", T::Long, 4, 1},
};
const FieldEntry x17[] = {
    {"IDZ", T::Long, 4, 17},
    {"id_type_menu", T::Long, 4, 1},
    {"id_day", T::Long, 4, 1},
    {"id_orders", T::Long, 4, 1},
};
const FieldEntry x18[] = {
    {"IDcv", T::Long, 4, 17},
    {"id_vitamin", T::Long, 4, 1},
    {"id_card_recipes", T::Long, 4, 1},
    {"kol", T::Single, 4, 1},
    {"kolpr", T::Single, 4, 1},
};
const FieldEntry x19[] = {
    {"idfv", T::Long, 4, 17},
    {"kol", T::Single, 4, 1},
    {"id_vitamin", T::Long, 4, 1},
    {"idf", T::Long, 4, 1},
};
// SchemaCatalogue sets three default values for this table by position, one for each column below.
// A column added, removed or moved here needs the same change there.
const FieldEntry x20[] = {
    {"ID", T::Long, 4, 17},
    {"namev", T::Text, 255, 2},
    {"namesh", T::Text, 100, 2},
};
const FieldEntry x21[] = {
    {"idRoom", T::Long, 4, 17},
    {"Name", T::Text, 255, 2},
};
// Prim has attribute 0, which has no effect on the result: toDaoTable sees the Memo type and marks
// the column as variable length.
const FieldEntry x22[] = {
    {"IDRJ", T::Long, 4, 17},
    {"idRoom", T::Long, 4, 1},
    {"idObor", T::Long, 4, 1},
    {"Prim", T::Memo, 0, 0},
};
const FieldEntry x23[] = {
    {"idObor", T::Long, 4, 17},
    {"Naim", T::Text, 255, 2},
    {"Marka", T::Text, 255, 2},
};
// The counter is idvremved; id is an ordinary Long that the writer must fill. The same split
// between a counter and a plain id column is found in x32 and x33. The spelling nettto is the real
// column name, not netto as in recipes.
const FieldEntry x24[] = {
    {"idvremved", T::Long, 4, 17},
    {"tt", T::Long, 4, 1},
    {"ename", T::Text, 255, 2},
    {"koef", T::Long, 4, 1},
    {"fat", T::Single, 4, 1},
    {"protein", T::Single, 4, 1},
    {"carbohyd", T::Single, 4, 1},
    {"calories", T::Single, 4, 1},
    {"id", T::Long, 4, 1},
    {"pname", T::Memo, 0, 2},
    {"shname", T::Text, 255, 2},
    {"quantity", T::Long, 4, 1},
    {"nettto", T::Single, 4, 1},
    {"ddate", T::DateTime, 4, 1},
};
const FieldEntry x25[] = {
    {"idSEZ", T::Long, 4, 17},
    {"id_PRODUCT", T::Long, 4, 1},
    {"DAY_N", T::Long, 4, 1},
    {"MES_N", T::Long, 4, 1},
    {"DAY_O", T::Long, 4, 1},
    {"MES_O", T::Long, 4, 1},
    {"PROZ", T::Single, 4, 1},
};
const FieldEntry x26[] = {
    {"idSO", T::Long, 4, 17},
    {"id_type_eating", T::Long, 4, 1},
    {"id_eating", T::Long, 4, 1},
    {"objemMin", T::Single, 4, 1},
    {"objemMax", T::Single, 4, 1},
};
const FieldEntry x27[] = {
    {"IDosvrem", T::Long, 4, 17},
    {"pid", T::Long, 4, 1},
    {"idss", T::Long, 4, 1},
    {"pname", T::Text, 255, 2},
    {"osted", T::Single, 4, 1},
    {"bolll", T::Boolean, 1, 1},
    {"koef", T::Long, 4, 1},
};
const FieldEntry x28[] = {
    {"IDtk", T::Long, 4, 17},
    {"pid", T::Long, 4, 1},
    {"pname", T::Text, 255, 2},
    {"kol", T::Single, 4, 1},
    {"koef", T::Long, 4, 1},
    {"eid", T::Long, 4, 1},
};
const FieldEntry x29[] = {
    {"IDRC", T::Long, 4, 17},
    {"id_eating", T::Long, 4, 1},
    {"status", T::Boolean, 1, 1},
    {"proz1", T::Long, 4, 1},
    {"proz2", T::Long, 4, 1},
};
// Shares the key name IDvrem with x12, but the two are separate tables with separate counters, so
// an IDvrem value from one says nothing about rows of the other.
const FieldEntry x30[] = {
    {"IDvrem", T::Long, 4, 17},
    {"eid", T::Long, 4, 1},
    {"plano", T::Single, 4, 1},
    {"dname", T::Text, 255, 2},
    {"did", T::Long, 4, 1},
    {"tid", T::Long, 4, 1},
};
const FieldEntry x31[] = {
    {"IDNP", T::Long, 4, 17},
    {"id_norms", T::Long, 4, 1},
    {"id_eating", T::Long, 4, 1},
    {"kol", T::Single, 4, 1},
};
const FieldEntry x32[] = {
    {"IDPMP", T::Long, 4, 17},
    {"id", T::Long, 4, 1},
    {"pname", T::Memo, 0, 2},
    {"ename", T::Text, 255, 2},
    {"nettto", T::Single, 4, 1},
    {"bruttto", T::Single, 4, 1},
};
const FieldEntry x33[] = {
    {"IDVAZ", T::Long, 4, 17},
    {"id", T::Long, 4, 1},
    {"kol1", T::Single, 4, 1},
    {"tid", T::Long, 4, 1},
    {"id_card_recipes", T::Long, 4, 1},
    {"koltip", T::Long, 4, 1},
    {"rule_okr", T::Long, 4, 1},
};
const FieldEntry x34[] = {
    {"IDVAPB", T::Long, 4, 17},
    {"pid", T::Long, 4, 1},
    {"pname", T::Memo, 0, 2},
    {"did", T::Long, 4, 1},
    {"cid", T::Long, 4, 1},
    {"cidpr", T::Long, 4, 1},
};
const FieldEntry x35[] = {
    {"ID", T::Long, 4, 17},
    {"id_card", T::Long, 4, 4},
    {"ide", T::Long, 4, 4},
    {"sort", T::Long, 4, 4},
};
const FieldEntry x36[] = {
    {"IDuchzh", T::Long, 4, 17},
    {"id_zhir", T::Long, 4, 1},
    {"id_zhar", T::Long, 4, 1},
    {"id_product", T::Long, 4, 1},
    {"id_sotrud", T::Long, 4, 1},
    {"isCard", T::Boolean, 1, 1},
    {"dnach", T::DateTime, 4, 1},
    {"dcon", T::DateTime, 4, 1},
    {"ocnach", T::Memo, 0, 2},
    {"ockon", T::Memo, 0, 2},
    {"ostzhir", T::Double, 4, 1},
    {"utzhir", T::Double, 4, 1},
};
const FieldEntry x37[] = {
    {"IDzhir", T::Long, 4, 17},
    {"naim", T::Memo, 0, 2},
};
const FieldEntry x38[] = {
    {"IDzhar", T::Long, 4, 17},
    {"naim", T::Memo, 0, 2},
};

// Upgrade steps.
const FieldEntry s1[] = {
    {"schif", T::Text, 100, 0},
    {"plpris", T::Single, 4, 0},
    {"trueVit", T::Boolean, 1, 0},
    {"trueLak", T::Boolean, 1, 0},
};
const FieldEntry s2[] = {
    {"rule_okr", T::Long, 4, 0},
    {"procNe", T::Single, 4, 0},
};
// A default is listed for each column, so FieldDefaults has the same length as Fields and can be
// read by the same index: position 0 is IDSS with "1", position 1 is sum_NDS with "0". Defaults
// are text whatever the column type is.
const FieldEntry s3[] = {
    {"IDSS", T::Long, 4, 0, "1"},
    {"sum_NDS", T::Single, 4, 0, "0"},
    {"OrgOc", T::Memo, 0, 0, ""},
    {"tempHr", T::Single, 4, 0, "0"},
    {"rdtime", T::DateTime, 4, 0, ""},
    {"date_izg", T::DateTime, 4, 0, ""},
    {"izg", T::Text, 255, 0, ""},
    {"nom_sert", T::Text, 255, 0, ""},
};
const FieldEntry s4[] = {
    {"IDSS", T::Long, 4, 0, "1"},
};
// orgOc is added as Text of length 255, and MemoChangeList names the same column again as a Memo.
// A database that has taken this step alone can still have the short form.
const FieldEntry s5[] = {
    {"cost", T::Single, 4, 0},
    {"pr_fat", T::Single, 4, 0},
    {"pr_protein", T::Single, 4, 0},
    {"pr_carbohyd", T::Single, 4, 0},
    {"pr_c", T::Single, 4, 0},
    {"pr_ca", T::Single, 4, 0},
    {"pr_fe", T::Single, 4, 0},
    {"pr_call", T::Single, 4, 0},
    {"pr_b1", T::Single, 4, 0},
    {"pr_b2", T::Single, 4, 0},
    {"orgOc", T::Text, 255, 0},
    {"numRec", T::Text, 50, 0},
    {"fat_vih", T::Single, 4, 0},
    {"protein_vih", T::Single, 4, 0},
    {"carbohyd_vih", T::Single, 4, 0},
    {"calories_vih", T::Single, 4, 0},
    {"vih", T::Long, 4, 0},
    {"pr_calories", T::Single, 4, 0},
    {"depthLevel", T::Long, 4, 0},
    {"nacenka", T::Single, 4, 0},
};
const FieldEntry s6[] = {
    {"quantity1", T::Single, 4, 0},
};
const FieldEntry s7[] = {
    {"wordAll", T::Boolean, 1, 0},
    {"allrazd", T::Boolean, 1, 0},
    {"famMat", T::Text, 100, 0},
    {"ImMat", T::Text, 100, 0},
    {"OtchMat", T::Text, 100, 0},
    {"famB", T::Text, 100, 0},
    {"ImB", T::Text, 100, 0},
    {"OtchB", T::Text, 100, 0},
    {"famMS", T::Text, 100, 0},
    {"ImMS", T::Text, 100, 0},
    {"OtchMS", T::Text, 100, 0},
    {"famK", T::Text, 100, 0},
    {"ImK", T::Text, 100, 0},
    {"OtchK", T::Text, 100, 0},
    {"famP", T::Text, 100, 0},
    {"ImP", T::Text, 100, 0},
    {"OtchP", T::Text, 100, 0},
    {"Sezonnost", T::Boolean, 1, 0},
    {"ImPP", T::Text, 100, 0},
    {"Galka", T::Boolean, 1, 0},
    {"arhividmenu", T::Memo, 0, 0},
    {"struktur", T::Text, 255, 0},
    {"okpo", T::Text, 255, 0},
    {"tupe_dou", T::Text, 255, 0},
    {"TKlist", T::Boolean, 1, 0},
    {"type_dou_proc", T::Long, 4, 0},
    {"tipAndtip", T::Boolean, 1, 0},
    {"INN", T::Text, 255, 0},
};
// Boolean defaults are written as "0" and "1", and vidsbornik starts at "-1", not at "0" like its
// SCH counterpart in s28. Inserting a column is harmless to the others because the default stands
// in the same initialiser as the name.
const FieldEntry s8[] = {
    {"allPrint", T::Long, 4, 0, "1"},
    {"out", T::Long, 4, 0, "1"},
    {"vloj", T::Boolean, 1, 0, "0"},
    {"genVloj", T::Boolean, 1, 0, "0"},
    {"schab", T::Long, 4, 0, "0"},
    {"sanPin", T::Boolean, 1, 0, "0"},
    {"VestSkl", T::Boolean, 1, 0, "1"},
    {"AvtSpis", T::Boolean, 1, 0, "0"},
    {"vidsbornik", T::Long, 4, 0, "-1"},
    {"NewSanpin", T::Long, 4, 0, "1"},
    {"NDS_PR", T::Single, 4, 0, "0"},
    {"NDS", T::Boolean, 1, 0, "0"},
    {"TaimOut", T::Long, 4, 0, "150"},
    {"nazvSbornik", T::Memo, 0, 0, ""},
    {"DopRekvizit", T::Boolean, 1, 0, "0"},
    {"NACEN_PR", T::Single, 4, 0, "0"},
    {"NACEN", T::Boolean, 1, 0, "0"},
    {"5week", T::Long, 4, 0, "1"},
};
const FieldEntry s9[] = {
    {"isCard", T::Boolean, 1, 0, "0"},
    {"vih_kol", T::Long, 4, 0, "100"},
    {"brutto2", T::Single, 4, 0, "0"},
    {"netto2", T::Single, 4, 0, "0"},
};
const FieldEntry s10[] = {
    {"number1", T::Text, 10, 0},
};
const FieldEntry s11[] = {
    {"ProcNe", T::Long, 4, 0},
    {"P_NDS", T::Single, 4, 0},
};
const FieldEntry s12[] = {
    {"rddate", T::DateTime, 8, 0},
};
// A small example of the result: Fields holds nom, filtr and idd_tm, and the first two entries of
// FieldDefaults are "1" and "0" in that order.
const FieldEntry s13[] = {
    {"nom", T::Text, 10, 0, "1"},
    {"filtr", T::Long, 4, 0, "0"},
    {"idd_tm", T::Text, 255, 0, ""},
};
const FieldEntry s14[] = {
    {"PRO", T::Boolean, 1, 0},
};
const FieldEntry s15[] = {
    {"qv", T::Single, 4, 0},
};
const FieldEntry s16[] = {
    {"TIME", T::DateTime, 8, 0, "1"},
};
// Step 17 for MENUTM, repeated as s18 for MENUTM1. Both are extended tables, so they have to exist
// before these steps can add a column.
const FieldEntry s17[] = {
    {"IDSkl", T::Long, 4, 0, "1"},
};
const FieldEntry s18[] = {
    {"IDSkl", T::Long, 4, 0, "1"},
};
const FieldEntry s19[] = {
    {"Pes", T::Boolean, 1, 0, "0"},
    {"Kod", T::Text, 10, 0, "1"},
};
const FieldEntry s20[] = {
    {"ispCard", T::Boolean, 1, 0},
};
const FieldEntry s21[] = {
    {"kol_vih", T::Single, 4, 0},
    {"vih", T::Long, 4, 0},
};
const FieldEntry s22[] = {
    {"id_receptur", T::Long, 4, 0, "1"},
};
const FieldEntry s23[] = {
    {"status", T::Boolean, 1, 0, "0"},
};
const FieldEntry s24[] = {
    {"idss_verm", T::Long, 4, 0, "1"},
};
const FieldEntry s25[] = {
    {"OsnSbor", T::Boolean, 1, 0, "0"},
};
const FieldEntry s26[] = {
    {"sumdolpotr", T::Single, 4, 0},
    {"sezon", T::Long, 4, 0},
    {"allDays", T::Boolean, 1, 0},
    {"countDays", T::Long, 4, 0},
    {"sDay", T::Long, 4, 0},
};
const FieldEntry s27[] = {
    {"nomerNakl", T::Long, 4, 0},
    {"nomerNaklText", T::Text, 255, 0},
    {"rtime", T::DateTime, 4, 0},
};
// Mirrors vidsbornik, NewSanpin and nazvSbornik from s8 under names ending in SCH. The defaults
// are not all the same: vidsbornikSCH begins at "0", vidsbornik at "-1".
const FieldEntry s28[] = {
    {"vidsbornikSCH", T::Long, 4, 0, "0"},
    {"NewSanpinSCH", T::Long, 4, 0, "1"},
    {"nazvSbornikSCH", T::Memo, 0, 0, ""},
};
const FieldEntry s29[] = {
    {"status", T::Boolean, 1, 0, "0"},
};
const FieldEntry s30[] = {
    {"dtime", T::DateTime, 4, 0, "0"},
};
const FieldEntry s31[] = {
    {"wtime", T::DateTime, 4, 0, "0"},
};
const FieldEntry s32[] = {
    {"kolN", T::Double, 4, 0, "0"},
    {"kolNv", T::Double, 4, 0, "0"},
};
const FieldEntry s33[] = {
    {"kolN", T::Double, 4, 0, "0"},
    {"kolNv", T::Double, 4, 0, "0"},
};

// The position of a row is its public number: BaseSchemaCatalogue(1) gives type_meal and
// BaseSchemaCatalogue(35) gives USERS. Inserting or moving a row renumbers those after it for
// callers, so a new table belongs at the end. The single spaces in the INF row are not null, so
// its TableDefinition still carries one blank index entry, which toDaoTable then drops.
const TableEntry kBase[] = {
    {"type_meal", b1, std::size(b1), "PrimaryKey", "+id"},
    {"type_culinary", b2, std::size(b2), "PrimaryKey", "+id"},
    {"card_recipes", b3, std::size(b3), "PrimaryKey", "+id"},
    {"type_eating", b4, std::size(b4), "PrimaryKey", "+id"},
    {"recipes", b5, std::size(b5), "PrimaryKey", "+id"},
    {"output", b6, std::size(b6), "PrimaryKey", "+id"},
    {"plan_menu", b7, std::size(b7), "PrimaryKey", "+id"},
    {"eating", b8, std::size(b8), "PrimaryKey", "+id"},
    {"norms", b9, std::size(b9), "PrimaryKey", "+id"},
    {"quantity_eating", b10, std::size(b10), "PrimaryKey", "+id"},
    {"product_group", b11, std::size(b11), "PrimaryKey", "+id"},
    {"day_menu", b12, std::size(b12), "PrimaryKey", "+id"},
    {"products", b13, std::size(b13), "PrimaryKey", "+id"},
    {"vitamin", b14, std::size(b14), "PrimaryKey", "+id"},
    {"vitamin_quantity", b15, std::size(b15), "PrimaryKey", "+id"},
    {"replace", b16, std::size(b16), "PrimaryKey", "+id"},
    {"vitamin_report", b17, std::size(b17), "PrimaryKey", "+id"},
    {"day_menu_point", b18, std::size(b18), "PrimaryKey", "+id"},
    {"return_on_storage", b19, std::size(b19), "PrimaryKey", "+id"},
    {"storage", b20, std::size(b20), "PrimaryKey", "+id"},
    {"order_point", b21, std::size(b21), "PrimaryKey", "+id"},
    {"spisanie_point", b22, std::size(b22), "PrimaryKey", "+id"},
    {"expense", b23, std::size(b23), "PrimaryKey", "+id"},
    {"return_point", b24, std::size(b24), "PrimaryKey", "+id"},
    {"receipt", b25, std::size(b25), "PrimaryKey", "+id"},
    {"spisanie", b26, std::size(b26), "PrimaryKey", "+id"},
    {"expence_docum", b27, std::size(b27), "PrimaryKey", "+id"},
    {"supplier_return", b28, std::size(b28), "PrimaryKey", "+id"},
    {"orders", b29, std::size(b29), "PrimaryKey", "+id"},
    {"supplier", b30, std::size(b30), "PrimaryKey", "+id"},
    {"ed_izmer", b31, std::size(b31), "PrimaryKey", "+id"},
    {"days", b32, std::size(b32), "PrimaryKey", "+id"},
    {"INF", b33, std::size(b33), " ", " "},
    {"type_menu", b34, std::size(b34), "PrimaryKey", "+id"},
    {"USERS", b35, std::size(b35), "PrimaryKey", "+IDU"},
};

// Numbered from 1 in the same way for SchemaCatalogue, and separately from kBase, so entry 1 is
// STORAGES here and type_meal there. No field list used here sets a default value; the ones for
// RECEPTUR are added in SchemaCatalogue.
const TableEntry kExtended[] = {
    {"STORAGES", x1, std::size(x1), "PrimaryKey", "+IDSS"},
    {"FNORMS", x2, std::size(x2), "PrimaryKey", "+IDF"},
    {"NAMETABLE", x3, std::size(x3), "PrimaryKey", "+IDNT"},
    {"VALUTA", x4, std::size(x4), "PrimaryKey", "+IDVAL"},
    {"MENUTR", x5, std::size(x5), "PrimaryKey", "+IDM"},
    {"MENUTM", x6, std::size(x6), "PrimaryKey", "+IDTM"},
    {"MENUTR_POINT", x7, std::size(x7), "PrimaryKey", "+IDMP"},
    {"MENUTR1", x8, std::size(x8), "PrimaryKey", "+IDM1"},
    {"MENUTM1", x9, std::size(x9), "PrimaryKey", "+IDTM1"},
    {"MENUTR_POINT1", x10, std::size(x10), "PrimaryKey", "+IDMP1"},
    {"PLSTOIM", x11, std::size(x11), "PrimaryKey", "+IDPLS"},
    {"VREMTABLANALIZ", x12, std::size(x12), "PrimaryKey", "+IDvrem"},
    {"AVTZAK", x13, std::size(x13), "PrimaryKey", "+IDAvt"},
    {"AVTZAK_POINT", x14, std::size(x14), "PrimaryKey", "+IDAP"},
    {"AVTZAK1", x15, std::size(x15), "PrimaryKey", "+IDAv"},
    {"VREM_TAB", x16, std::size(x16), "PrimaryKey", "+IDVR"},
    {"ZAKAZ", x17, std::size(x17), "PrimaryKey", "+IDZ"},
    {"CARD_VITAMIN", x18, std::size(x18), "PrimaryKey", "+IDcv"},
    {"FNORMS_VIT", x19, std::size(x19), "PrimaryKey", "+idfv"},
    {"RECEPTUR", x20, std::size(x20), "PrimaryKey", "+ID"},
    {"ROOM", x21, std::size(x21), "PrimaryKey", "+idRoom"},
    {"ROOM_JUR", x22, std::size(x22), "PrimaryKey", "+IDRJ"},
    {"OBORUDOV", x23, std::size(x23), "PrimaryKey", "+idObor"},
    {"VREMNABVED", x24, std::size(x24), "PrimaryKey", "+idvremved"},
    {"SEZON", x25, std::size(x25), "PrimaryKey", "+idSEZ"},
    {"SOBBLUD", x26, std::size(x26), "PrimaryKey", "+idSO"},
    {"VREM_OS", x27, std::size(x27), "PrimaryKey", "+IDosvrem"},
    {"VREM_TAB_KOL", x28, std::size(x28), "PrimaryKey", "+IDtk"},
    {"RASPS_CALL", x29, std::size(x29), "PrimaryKey", "+IDRC"},
    {"VREMTABLANALIZCALL", x30, std::size(x30), "PrimaryKey", "+IDvrem"},
    {"NORMS_POINT", x31, std::size(x31), "PrimaryKey", "+IDNP"},
    {"PM_PRINT", x32, std::size(x32), "PrimaryKey", "+IDPMP"},
    {"VREMAUTOZ", x33, std::size(x33), "PrimaryKey", "+IDVAZ"},
    {"VREMANPROD", x34, std::size(x34), "PrimaryKey", "+IDVAPB"},
    {"SORT", x35, std::size(x35), "PrimaryKey", "+ID"},
    {"UCHZHIR", x36, std::size(x36), "PrimaryKey", "+IDuchzh"},
    {"VIDZHIR", x37, std::size(x37), "PrimaryKey", "+IDzhir"},
    {"TIPZHAR", x38, std::size(x38), "PrimaryKey", "+IDzhar"},
};

// Rows are upgrade steps, numbered from 1 for UpgradeStepDefinition, and a table may come up more
// than once: PRODUCTS is in steps 1, 2 and 11. The names are upper case while kBase has
// "products", so comparing the two has to ignore case. Several steps, such as 17, 21 and 25,
// extend tables from kExtended and need those created first. The null index name leaves the index
// lists empty.
const TableEntry kSteps[] = {
    {"PRODUCTS", s1, std::size(s1), nullptr},
    {"PRODUCTS", s2, std::size(s2), nullptr},
    {"STORAGE", s3, std::size(s3), nullptr},
    {"ORDER_POINT", s4, std::size(s4), nullptr},
    {"CARD_RECIPES", s5, std::size(s5), nullptr},
    {"ORDER_POINT", s6, std::size(s6), nullptr},
    {"INF", s7, std::size(s7), nullptr},
    {"INF", s8, std::size(s8), nullptr},
    {"RECIPES", s9, std::size(s9), nullptr},
    {"CARD_RECIPES", s10, std::size(s10), nullptr},
    {"PRODUCTS", s11, std::size(s11), nullptr},
    {"STORAGE", s12, std::size(s12), nullptr},
    {"DAY_MENU", s13, std::size(s13), nullptr},
    {"VITAMIN_REPORT", s14, std::size(s14), nullptr},
    {"VITAMIN_REPORT", s15, std::size(s15), nullptr},
    {"EATING", s16, std::size(s16), nullptr},
    {"MENUTM", s17, std::size(s17), nullptr},
    {"MENUTM1", s18, std::size(s18), nullptr},
    {"TYPE_EATING", s19, std::size(s19), nullptr},
    {"VITAMIN", s20, std::size(s20), nullptr},
    {"CARD_VITAMIN", s21, std::size(s21), nullptr},
    {"CARD_RECIPES", s22, std::size(s22), nullptr},
    {"AVTZAK1", s23, std::size(s23), nullptr},
    {"VREM_TAB_KOL", s24, std::size(s24), nullptr},
    {"RECEPTUR", s25, std::size(s25), nullptr},
    {"TYPE_MENU", s26, std::size(s26), nullptr},
    {"RECEIPT", s27, std::size(s27), nullptr},
    {"INF", s28, std::size(s28), nullptr},
    {"SOBBLUD", s29, std::size(s29), nullptr},
    {"EXPENCE_DOCUM", s30, std::size(s30), nullptr},
    {"SPISANIE", s31, std::size(s31), nullptr},
    {"MENUTR_POINT", s32, std::size(s32), nullptr},
    {"MENUTR_POINT1", s33, std::size(s33), nullptr},
};

// Titles are not unique: "Наименование" stands in many rows, and the two numbers tell these apart.
// The first number skips values (4 is followed by 7), so it is not a row position. The rows with 2
// run 1, 3, 2 in the last member, so the order is not sorted either, and DefaultSearchColumns
// hands it out as it is.
const SearchColumn kSearchColumns[] = {
    {"Наименование", 0, 1},
    {"Наименование", 1, 1},
    {"Номер", 2, 1},
    {"Наименование", 2, 3},
    {"Номер рецептуры", 2, 2},
    {"Наименование", 3, 1},
    {"Краткое наименование", 3, 2},
    {"Номер", 4, 1},
    {"Наименование", 4, 2},
    {"Описание", 4, 13},
    {"Наименование", 7, 1},
    {"Группа продуктов", 8, 1},
    {"Продукт", 8, 2},
    {"Наименование", 10, 1},
    {"Наименование", 12, 1},
    {"Шифр", 12, 3},
    {"Наименование", 13, 1},
    {"Краткое наименование", 13, 2},
    {"Продукт", 14, 1},
    {"Наименование", 15, 1},
    {"Витамин", 16, 2},
    {"Блюдо", 16, 3},
    {"Продукт", 19, 1},
    {"Номер", 22, 3},
    {"Номер", 24, 3},
    {"Поставщик", 24, 5},
    {"Номер", 25, 3},
    {"Номер", 28, 4},
    {"Поставщик", 28, 6},
    {"Наименование", 29, 1},
    {"Контактное лицо", 29, 2},
    {"Телефон", 29, 3},
    {"Адрес", 29, 4},
    {"Директор", 29, 5},
    {"Наименование", 30, 1},
    {"Номер", 32, 1},
    {"Наименование", 32, 3},
    {"Номер рецептуры", 32, 2},
    {"Наименование", 35, 1},
    {"Пользователь", 36, 1},
    {"Наименование", 37, 1},
    {"Наименование", 43, 1},
    {"Краткое наименование", 43, 2},
};

// Converts a constant row into a definition that owns its strings. The shape of the result depends
// on what the row sets: FieldDefaults is either empty or as long as Fields, and the index lists
// are either empty or hold one entry each.
TableDefinition fromEntry(const TableEntry &entry)
{
    TableDefinition def;
    def.TableName = QString::fromUtf8(entry.name);
    bool hasDefaults = false;
    for (std::size_t i = 0; i < entry.count; ++i) {
        const FieldEntry &f = entry.fields[i];
        def.Fields.append({QString::fromUtf8(f.name), f.type, f.size, f.attributes});
        // Tests the pointer, not the text, so a default that is present but blank still counts as
        // given.
        hasDefaults = hasDefaults || f.defaultValue;
    }
    // Needs a second pass because one default anywhere calls for an entry at each position,
    // including those before it. A column without a default then gets a filler, which keeps
    // FieldDefaults.at(i) matched to Fields.at(i). In the present lists the defaults are given for
    // all columns or for none, so the filler comes into play once a list mixes the two.
    if (hasDefaults) {
        for (std::size_t i = 0; i < entry.count; ++i)
            def.FieldDefaults.append(QString::fromUtf8(entry.fields[i].defaultValue ? entry.fields[i].defaultValue : ""));
    }
    // Null leaves both lists empty, as for the upgrade steps. A blank string passes this test, as
    // with INF, and is sorted out in toDaoTable.
    if (entry.indexName) {
        def.IndexNames = {QString::fromUtf8(entry.indexName)};
        def.IndexFields = {QString::fromUtf8(entry.indexFields)};
    }
    return def;
}

// Builds a definition with a single column for the two change lists, where the table already
// exists and one of its columns is to take the given type. Index lists and FieldDefaults stay
// empty.
TableDefinition oneField(const char *table, const char *field, T type, int size, int attributes)
{
    TableDefinition def;
    def.TableName = QString::fromUtf8(table);
    def.Fields.append({QString::fromUtf8(field), type, size, attributes});
    return def;
}

}  // namespace

// Keeps the order of Fields, so a name's position here is also its position in Fields and, where
// that is filled, in FieldDefaults. A definition without fields gives an empty list.
QStringList TableDefinition::fieldNames() const
{
    QStringList names;
    for (const FieldDefinition &f : Fields)
        names.append(f.name);
    return names;
}

// Translates the definition into the DAO form, normalising sizes and attributes on the way, so the
// result can differ from the raw numbers in the catalogue. FieldDefaults is not carried over; a
// caller that wants the defaults has to read them from this object.
dao::TableDef TableDefinition::toDaoTable() const
{
    dao::TableDef table;
    table.name = TableName;
    for (const FieldDefinition &f : Fields) {
        dao::FieldDef field;
        field.name = f.name;
        field.type = f.type;
        // Text keeps its declared length, for example 255. Other types get their width from the
        // type: a DateTime listed with 4 in x5 and one listed with 8 in b12 come out equal, and a
        // Double listed with 4 is not cut to 4 bytes.
        field.size = f.type == T::Text ? f.size : dao::fieldWidth(f.type, 0);
        // The catalogue's unusual attribute values (0 on a Memo, 4 on plain
        // Long fields) describe ordinary fields.
        if (f.attributes & dao::AutoIncrField)
            field.attributes = dao::AutoIncrField | dao::FixedField;
        else if (f.type == T::Text || f.type == T::Memo)
            field.attributes = dao::VariableField;
        else
            field.attributes = dao::FixedField;
        table.fields.push_back(field);
    }
    // Walks the two lists in step and stops at the shorter one, so a name without a field string,
    // or the reverse, creates no index and is not read out of bounds.
    for (int j = 0; j < IndexNames.size() && j < IndexFields.size(); ++j) {
        // Blank after trimming means no index. The INF row reaches this with " " in both lists,
        // and the table is built without one.
        if (IndexNames.at(j).trimmed().isEmpty() || IndexFields.at(j).trimmed().isEmpty())
            continue;
        dao::IndexDef index;
        index.name = IndexNames.at(j);
        index.fields = IndexFields.at(j);
        // The name decides: the test is case sensitive and also accepts a longer name that
        // contains "PrimaryKey". An index under another name would become neither primary nor
        // unique, since the unique flag copies this one.
        index.primary = IndexNames.at(j).contains(QLatin1String("PrimaryKey"));
        index.unique = index.primary;
        table.indexes.push_back(index);
    }
    return table;
}

// Entries count from 1. Anything outside 1 to 35, such as 0 or 36, gives a default-constructed
// definition with an empty TableName and no fields, which a caller can test for instead of needing
// the table count.
TableDefinition BaseSchemaCatalogue(int entry)
{
    // The size is cast to int to keep the comparison signed. The check has to come before the
    // lookup, because entry - 1 is used as an index without a further test.
    if (entry < 1 || entry > int(std::size(kBase)))
        return {};
    return fromEntry(kBase[entry - 1]);
}

// Same numbering and out-of-range rule as BaseSchemaCatalogue, here for 1 to 38, with one table
// given extra data after conversion.
TableDefinition SchemaCatalogue(int entry)
{
    if (entry < 1 || entry > int(std::size(kExtended)))
        return {};
    TableDefinition def = fromEntry(kExtended[entry - 1]);
    // RECEPTUR, entry 20, gets values by position: a null string for the counter ID, then the same
    // text for namev and namesh. The match goes by name, so it survives a reordering of kExtended
    // but not a renaming of the table.
    if (def.TableName == QLatin1String("RECEPTUR"))
        def.FieldDefaults = {QString(), QStringLiteral("Сборник"), QStringLiteral("Сборник")};
    return def;
}

// Steps run from 1 to 33, and other numbers give an empty definition. The result lists just the
// columns to add, not the whole table, so passing it to toDaoTable describes a table with those
// columns alone.
TableDefinition UpgradeStepDefinition(int step)
{
    if (step < 1 || step > int(std::size(kSteps)))
        return {};
    return fromEntry(kSteps[step - 1]);
}

// Columns that are to have a new type, one definition per column. PLSTOIM shows the effect: x11
// creates stoim as Single, and here it appears as Double. The names are upper case while x11 uses
// lower case, so finding the existing column has to ignore case. The size 4 does not limit a
// Double, as toDaoTable replaces it.
QList<TableDefinition> TypeChangeList()
{
    return {
        oneField("DAY_MENU", "SUM", T::Double, 4, 1),
        oneField("RECEIPT", "SUM", T::Double, 4, 1),
        oneField("EXPENCE_DOCUM", "SUM", T::Double, 4, 1),
        oneField("SPISANIE", "SUM", T::Double, 4, 1),
        oneField("ORDERS", "SUM", T::Double, 4, 1),
        oneField("MENUTR", "STOIM", T::Double, 4, 1),
        oneField("PLSTOIM", "STOIM", T::Double, 4, 1),
        oneField("INF", "5week", T::Long, 4, 1),
    };
}

// Columns that are to become Memo. The size is 0 because a Memo has no declared length, unlike the
// Text of 255 with which step 5 adds orgOc to CARD_RECIPES.
QList<TableDefinition> MemoChangeList()
{
    return {
        oneField("CARD_RECIPES", "ORGOC", T::Memo, 0, 2),
        oneField("PRODUCTS", "PNAME", T::Memo, 0, 2),
    };
}

// Returns a new list on each call, in the order of the constant array, so a caller may sort or
// edit its own copy without affecting later calls.
QList<SearchColumn> DefaultSearchColumns()
{
    return QList<SearchColumn>(std::begin(kSearchColumns), std::end(kSearchColumns));
}

}  // namespace db
