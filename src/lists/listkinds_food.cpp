// The dishes and what they are made of, in the list window: one definition
// per kind, in the order of the kinds (lists/listkind.h says what each
// field does).

#include "lists/listkinds.h"

#include "lists/listdetailfill.h"

#include "core/catalogue.h"

namespace lists {

namespace kind = core::kind;

namespace {

// Shared by dishes(), recipes(), outputs() and techCards(), whose queries all compare the chosen
// id with card_recipes.id_type_meal. A change here reaches four windows at once, and what the
// filter offers must stay a category that id_type_meal can refer to.
const FilterSpec kByDishCategory{true, 0, QStringLiteral("Выберите категорию блюд")};
const FilterSpec kByProductGroup{true, 2, QStringLiteral("Выберите группу продуктов")};

// The recipes and the outputs show the lines of a dish whose own row is
// edited in the technological cards: the commands act on the lines, Delete
// deletes lines, and a double click on a dish offers its card.
void dishLinesEditedInTechCards(ListKindPolicy &p)
{
    // Overwrites fields of a policy that basePolicy() has already filled, so it must run after
    // basePolicy(), and a later assignment to the same field in the caller wins. It leaves
    // afterDelete and the rules about line ids alone: recipes() and outputs() set those themselves
    // after the call and do not agree on all of them.
    p.commandsOnDetail = true;
    p.deleteKey = DeleteKey::Detail;
    p.escapeStepsBack = true;
    p.masterDoubleClick = MasterDoubleClick::OpenEditingBook;
    p.editingBook = kind::TechCards;
    p.editingBookQuestion = QStringLiteral("Блюда редактируются в справочнике технологических карт. Открыть справочник?");
}

// The dishes of the chosen category, for the recipes and the outputs.
std::optional<MainQuery> dishRowsQuery(const MainListRequest &req)
{
    // The aliases repeat the column keys of recipes() and outputs(), so renaming one here means
    // renaming it in both layouts. "c.cname" is quoted because of its dot. type_culinary gives no
    // column, yet as an inner join it leaves out a dish whose id_type_culinary matches nothing, as
    // the queries of dishes() and techCards() do; a dish without a matching receptur row drops out
    // in the same way.
    return MainQuery{"SELECT c.number AS number, c.numRec AS numrec, c.cname AS \"c.cname\", r.namesh AS namesh, "
                     "c.id AS id FROM card_recipes AS c JOIN type_culinary AS tc ON c.id_type_culinary = tc.id "
                     "JOIN receptur AS r ON r.id = c.id_receptur WHERE c.id_type_meal = ? ORDER BY c.id",
                     byId(req)};
}

// The products of the chosen group, by name, for the vitamin contents and the substitutes.
std::optional<MainQuery> productsOfGroupQuery(const MainListRequest &req)
{
    return MainQuery{"SELECT p.pname AS pname, p.id AS id FROM products AS p WHERE p.id_product_group = ? "
                     "ORDER BY p.pname COLLATE NOCASE",
                     byId(req)};
}

// "Блюда": a dish with its composition below it.
ListKindPolicy dishes()
{
    ListKindPolicy p = basePolicy(kind::Dishes);
    // A button is tied to its action by its key string: keyFind, keyExp and PrintV reappear in the
    // buttonCommands calls below, and a key spelled differently in the two places would lose its
    // command. Some keys shown here, such as keySEx, get no entry in this function.
    p.toolbar.shownKeys = rowButtons() + QStringList{"keySepAll1", "keyImp", "keyExp", "keySEx", "PrintV", "keySep",
                                                     "keyFind", "SepBlu", "keyStoimBl", "keySepF", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyImp", "Импорт технологических карт из XML"}, {"keyExp", "Экспорт технологических карт в XML"}};
    p.toolbar.printMenuKeys = {"keyCard", "keyCalc", "HimSostav"};
    placeFilterFrame(p.toolbar, 4050, 5880, 5000);
    p.toolbar.windowHeight = 8500;
    p.filter = kByDishCategory;
    p.detailSortsByHeader = false;  // the lines keep their order
    // The lambda captures nothing: the currency and the vitamins reach it as LayoutInputs when the
    // layout is built, not when the policy is. A changed currency or vitamin list therefore needs
    // the layout built again, but not a new policy.
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.singleSelect = true;
        l.master = {col("Номер", 25, 1000, 0, "number", 1),
                    col("Номер рецептуры", 25, 1000, 0, "numrec", 1),
                    col(kName, 6, 2000, 0, "c.cname", 0),
                    col("Вид обработки", 8, 1000, 0, "tc.cname", 0),
                    col("Плановая стоимость на 100 г., " + in.currency, 8, 1000, 0, "cost", 1),
                    col("Сборник рецептур", 8, 1000, 0, "namesh", 0),
                    idCol("id", "id")};
        // The lower list is filled through dishDetail, so its keys answer to that function and not
        // to mainQuery. They have to be kept letter for letter, including bruttto and nettto,
        // which recipes() uses too. The key stoim stands under two captions here, so a key alone
        // does not tell one column of this list from another.
        QList<ColumnSpec> d = {col("Продукт", 8, 2000, 0, "prod", 0),
                  col("Ед.изм", 0, 0, 0, "ename", 0),
                  col("Вес-брутто, г", 10, 1000, 2, "bruttto", 1),
                  col("Вес-нетто, г", 10, 1000, 2, "nettto", 1),
                  col("Белки, г", 20, 200, 2, "rprotein", 1),
                  col("Жиры, г", 20, 200, 2, "rfat", 1),
                  col("Углеводы, г", 15, 500, 2, "rcarbohyd", 1),
                  col("Калорийность, ккал", 8, 1000, 2, "rcalories", 1),
                  col("Факт. стоимость с наценкой, " + in.currency, 8, 1000, 1, "stoim", 1),
                  col("Факт. стоимость, " + in.currency, 12, 800, 1, "stoim", 1)};
        addVitaminColumns(d, in.vitamins, false);
        d.append(col("Плановая стоимость на выход блюда, г., " + in.currency, 20, 200, 2, "price", 1));
        d.append(idCol("id_c", "PID"));
        d.append(idCol("id выхода", "oid"));
        d.append(idCol("id", "rid"));
        l.detail = d;
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        return MainQuery{"SELECT c.number AS number, c.numRec AS numrec, c.cname AS \"c.cname\", tc.cname AS \"tc.cname\", "
                         "c.cost AS cost, r.namesh AS namesh, c.id AS id FROM card_recipes AS c "
                         "JOIN type_culinary AS tc ON c.id_type_culinary = tc.id JOIN receptur AS r ON r.id = c.id_receptur "
                         "WHERE c.id_type_meal = ? ORDER BY c.id",
                         byId(req)};
    };
    p.detailLines = dishDetail;
    p.linesNameIngredients = true;
    // Counted from the right end, starting at 1, because the number of vitamin columns makes the
    // position from the left vary: rid is 1, oid is 2 and PID, the column captioned id_c, is 3. A
    // column appended after PID in the layout above means raising this number.
    p.ingredientIdFromEnd = 3;  // "id_c"
    p.buttonCommands.insert("keyFind", core::CommandId::OpenIngredient);
    p.buttonCommands.insert("keyExp", core::CommandId::ExportDishes);
    p.buttonCommands.insert("PrintV", core::CommandId::PrintTechCards);
    p.recalcsCardCosts = true;
    p.import = ImportRule::TechCards;
    p.deleteKey = DeleteKey::Master;
    p.escapeStepsBack = true;
    p.masterDoubleClick = MasterDoubleClick::OpenCardEditor;
    p.detailDoubleClick = DetailDoubleClick::AsMasterRow;
    p.contextMenu = false;
    // The first two texts start in the middle of a word: they are the ending of an adjective with
    // its noun, for one row and for several, so they make sense only after a stem put in front of
    // them. The ending must agree with the noun, as "ое" does with the neuter "блюдо". The last
    // text ends in a space so that something, such as a number, can follow it.
    p.deleteTexts = {QStringLiteral("ое блюдо?"), QStringLiteral("ые блюда?"), QStringLiteral("Идет удаление блюд..."),
                     QStringLiteral("Удалено строк: ")};
    // Copies the texts as they stand at this moment, so it has to stay below the assignment to
    // deleteTexts; above it, the lower list would get the texts from basePolicy().
    p.detailDeleteTexts = p.deleteTexts;
    return p;
}

// "Рецептуры": a dish with its recipe lines.
ListKindPolicy recipes()
{
    ListKindPolicy p = basePolicy(kind::Recipes);
    // keyCopy1 is not in the list added here, though it has a tooltip and a command below: it has
    // to come from rowButtonsWithCopyAll(). What it copies differs by kind, so the five kinds in
    // this namespace that start from that helper each give their own tooltip.
    p.toolbar.shownKeys =
        rowButtonsWithCopyAll() + QStringList{"keyFi", "keyFind", "keySepF", "keyper", "keySepF1", "keyPl", "keySepUD"};
    p.toolbar.tooltips = {{"keyCopy1", "Копировать рецептуру"}};
    placeFilterFrame(p.toolbar, 2800, 5880, 2985);
    p.filter = kByDishCategory;
    p.detailSortsByHeader = false;  // the lines keep their order
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 2;
        l.detailSortColumn = 0;
        l.singleSelect = true;
        l.master = {col("Номер", 15, 1000, 0, "number", 1), col("Номер рецептуры", 15, 1000, 0, "numrec", 1),
                    col(kName, 6, 2000, 0, "c.cname", 0), col("Сборник рецептур", 8, 1000, 0, "namesh", 1),
                    idCol("id", "id", 0, -1)};
        l.detail = {col(QString(), 13, 500, 1, "vot", 0), col("Продукт", 8, 2000, 0, "prname", 0),
                    col("Вес-брутто, г", 8, 1000, 2, "bruttto", 1), col("Вес-нетто, г", 8, 1000, 2, "nettto", 1),
                    idCol("id1", "p.id", 0, -1), idCol("id", "r.id", 0, -1)};
    };
    p.mainQuery = dishRowsQuery;
    p.detailLines = recipeDetail;
    p.linesNameIngredients = true;
    p.plainLineIsProduct = true;
    p.buttonCommands.insert("keyFind", core::CommandId::GoToIngredient);
    p.buttonCommands.insert("keyper", core::CommandId::RecalcComposition);
    p.recalcStaysOnRow = true;
    p.buttonCommands.insert("keyCopy1", core::CommandId::CopyRecipeOrPlanDay);
    dishLinesEditedInTechCards(p);
    p.deleteNeedsLineIds = true;
    p.offersCardRecalcAfterDelete = true;
    // The dish row shows its numbers, name and collection, none of them worked out from the recipe
    // lines, so refilling the lower list is enough once lines are gone. norms() deletes rows of
    // the upper list and reloads both.
    p.afterDelete = AfterDelete::RefillDetail;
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
    p.detailSortsByHeader = false;  // the lines keep their order
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.master = {col("Номер", 15, 1000, 0, "number", 1), col("Номер рецептуры", 15, 1000, 0, "numrec", 1),
                    col(kName, 6, 2000, 0, "c.cname", 0), col("Сборник рецептур", 8, 1000, 0, "namesh", 1),
                    idCol("id", "id", 0, -1)};
        l.detail = {col("Тип довольствующихся", 5, 1000, 0, "s", 0), col("Выход блюда, г", 12, 800, 2, "output", 1),
                    idCol("id", "id", 0, 0)};
    };
    p.mainQuery = dishRowsQuery;
    p.detailLines = outputDetail;
    p.buttonCommands.insert("keyVich", core::CommandId::Outputs);
    p.buttonCommands.insert("keyCopy1", core::CommandId::CopyOutputsToConsumerType);
    p.reloadsAfterCopyAll = true;
    dishLinesEditedInTechCards(p);
    p.deleteNeedsLineIds = true;
    p.skipsLinesWithoutId = true;
    p.afterDelete = AfterDelete::RefillDetailOnly;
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
    p.sortsByHeader = false;  // the groups keep their order
    p.spaceBelowMaster = 650;
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 2;
        l.singleSelect = true;
        l.master = {col("Группа продуктов", 3, 3000, 0, "gname", 0), col("Продукт", 2, 2000, 0, "pname", 0),
                    col("норма в день на 1 ребенка, г", 0, 0, 1, "norm", 1), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // type_eating gives no column; it is joined for the test on status. NULL <> 0 is not true
        // in SQL, so a consumer type whose status is 0 or NULL shows no rows even when it has
        // norms, while a status of -1 or 1 passes. Ordering by gname first puts the products of
        // one group next to each other, an order that a click on a header would break up.
        return MainQuery{"SELECT n.gname AS gname, p.pname AS pname, n.norm AS norm, n.id AS id FROM norms AS n "
                         "JOIN products AS p ON p.id = n.id_product JOIN type_eating AS te ON te.id = n.id_type_eating "
                         "WHERE te.status <> 0 AND te.id = ? ORDER BY n.gname COLLATE NOCASE, p.pname COLLATE NOCASE",
                         byId(req)};
    };
    p.detailLines = normDetail;
    p.sortsDetailOnFill = true;
    p.normGroups = true;
    p.buttonCommands.insert("keyCopy1", core::CommandId::CopyNormsToConsumerType);
    p.copyAllArgument = CopyAllArgument::FilterChoice;
    p.buttonCommands.insert("keyDelAll", core::CommandId::DeleteAllNorms);
    p.buttonCommands.insert("keyNormDoc", core::CommandId::OpenInDocumentWindow);
    p.deleteKey = DeleteKey::Master;
    p.detailDoubleClick = DetailDoubleClick::EditMasterRow;
    p.asksBeforeDelete = false;
    p.afterDelete = AfterDelete::ReloadMasterAndDetail;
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
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 2;
        l.master = {col(kName, 8, 2000, 0, "pname", 0),
                    col("Ед.изм.", 16, 100, 0, "ename", 1),
                    col("Шифр продукта", 12, 300, 2, "schif", 1),
                    col("Белки, г", 12, 200, 2, "protein", 1),
                    col("Жиры, г", 12, 200, 2, "fat", 1),
                    col("Углеводы, г", 12, 200, 2, "carbohyd", 1),
                    col("Калорийность, ккал", 12, 200, 2, "calories", 1),
                    col("Cрок хранения", 12, 300, 2, "t_storage", 0),  // a Latin "C" begins the caption
                    col("Округлять до", 12, 300, 0, "rul", 0),
                    col("% несъедобной части", 9, 900, 2, "procNe", 1),
                    col("Плановая цена, " + in.currency, 9, 300, 2, "plpris", 1),
                    col("Процент НДС, %", 9, 300, 2, "P_NDS", 1),
                    idCol("id", "p.id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // t_storage joins a number and its unit: time_storage 5 with time_period 2 gives "5 сут.".
        // coalesce is needed because NULL joined to a text gives NULL and would take the unit away
        // as well; with neither value set the result is a single space, not an empty text. An
        // unknown or missing code falls to ELSE. rul is chosen the same way, so rule_okr 3 reads
        // "сотых (1,55)". The inner join leaves out a product whose unit matches nothing.
        return MainQuery{
            "SELECT p.pname AS pname, e.ename AS ename, p.schif AS schif, p.protein AS protein, p.fat AS fat, "
            "p.carbohyd AS carbohyd, p.calories AS calories, "
            "coalesce(p.time_storage, '') || ' ' || CASE p.time_period WHEN 1 THEN 'час.' WHEN 2 THEN 'сут.' "
            "WHEN 3 THEN 'нед.' WHEN 4 THEN 'мес.' WHEN 5 THEN 'г.' ELSE '' END AS t_storage, "
            "CASE p.rule_okr WHEN 1 THEN 'целых (1)' WHEN 2 THEN 'десятых (1,5)' WHEN 3 THEN 'сотых (1,55)' "
            "WHEN 4 THEN 'тысячных (1,555)' ELSE '' END AS rul, p.procNe AS procNe, p.plpris AS plpris, "
            "p.P_NDS AS P_NDS, p.id AS \"p.id\" FROM products AS p JOIN ed_izmer AS e ON p.id_ed_izmer = e.id "
            "WHERE p.id_product_group = ?",  // the window sorts the rows by name itself
            byId(req)};
    };
    p.buttonCommands.insert("PrintV1", core::CommandId::PrintReferenceBook);
    p.escapeStepsBack = true;
    return p;
}

// "Содержание витаминов и минералов": a product with its vitamins.
ListKindPolicy vitaminContents()
{
    ListKindPolicy p = basePolicy(kind::VitaminContents);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2040, 5880, 5900);
    p.filter = kByProductGroup;
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.singleSelect = true;
        l.master = {col("Продукт", 2, 2000, 0, "pname", 0), idCol("id", "id")};
        l.detail = {col("Витамин", 4, 500, 0, "vna", 0), col("Содержание,мг", 4, 1000, 2, "quantity", 1),
                    idCol("id", "vq.id")};
    };
    p.mainQuery = productsOfGroupQuery;
    p.detailLines = vitaminDetail;
    p.sortsDetailOnFill = true;
    p.buttonCommands.insert("PrintV1", core::CommandId::PrintReferenceBook);
    p.printNeedsDetailLines = true;
    // Together with the settings below, this keeps the products themselves out of reach: commands
    // go to the vitamin lines, a double click on a product does nothing and deletion is limited to
    // lines. The product row, a name and an id, is the same afterwards, so the lower list alone is
    // refilled.
    p.commandsOnDetail = true;
    p.masterDoubleClick = MasterDoubleClick::Nothing;
    p.deletesLinesOnly = true;
    p.afterDelete = AfterDelete::RefillDetail;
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
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.singleSelect = true;
        l.master = {col(kName, 2, 2000, 0, "pname", 0), idCol("id", "id")};
        // pname is the substitute's name here and the replaced product's name in the upper list;
        // the two layouts are separate, so one key may serve both. The two weights are read
        // together: 120 in repl_weight and 100 in pr_weight mean 120 g of the substitute for 100 g
        // of the product.
        l.detail = {col("Продукт-заменитель", 8, 2000, 0, "pname", 0),
                    col("Вес заменителя, г", 8, 1000, 2, "repl_weight", 0),
                    col("На вес продукта, г", 8, 1000, 2, "pr_weight", 1), idCol("id", "r.id")};
    };
    p.mainQuery = productsOfGroupQuery;
    p.detailLines = replacementDetail;
    p.sortsDetailOnFill = true;
    p.buttonCommands.insert("keyCopy1", core::CommandId::CopyReplacementsToProduct);
    p.buttonCommands.insert("PrintV1", core::CommandId::PrintReferenceBook);
    p.printNeedsDetailLines = true;
    p.commandsOnDetail = true;
    p.masterDoubleClick = MasterDoubleClick::OpenEditingBook;
    p.editingBook = kind::Products;
    p.editingBookQuestion = QStringLiteral("Продукты редактируются в справочнике продуктов. Открыть справочник?");
    p.deletesLinesOnly = true;
    p.afterDelete = AfterDelete::RefillDetail;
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
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 3;
        // The first seven columns have fixed positions; the later ones move with the number of
        // vitamins, which are added twice, with false after the nutrients and with true after the
        // loss percentages. The id goes in last, which keeps it at a known place from the right.
        QList<ColumnSpec> c = {col("Номер", 15, 1000, 0, "number", 0),
                  col("Номер рецептуры", 15, 1000, 0, "numrec", 0),
                  col(kName, 6, 2000, 0, "c.cname", 0),
                  col("Белки на 100 г", 12, 500, 2, "protein", 1),
                  col("Жиры на 100 г", 12, 500, 2, "fat", 1),
                  col("Углеводы на 100 г", 10, 900, 2, "carbohyd", 1),
                  col("Калорийность на 100 г", 8, 1000, 2, "calories", 1)};
        addVitaminColumns(c, in.vitamins, false);
        c.append(col("Вид обработки", 8, 600, 0, "tc.cname", 0));
        c.append(col("Сборник рецептур", 15, 1000, 0, "namesh", 0));
        c.append(col("План. стоимость на 100 г., " + in.currency, 15, 400, 2, "cost", 1));
        c.append(col("% потери Б", 15, 400, 2, "pr_protein", 1));
        c.append(col("% потери Ж", 15, 400, 2, "pr_fat", 1));
        c.append(col("% потери У", 15, 400, 2, "pr_carbohyd", 1));
        c.append(col("% потери Э", 15, 400, 2, "pr_call", 1));
        addVitaminColumns(c, in.vitamins, true);
        c.append(col("Технология приготовления", 8, 10000, 0, "description", 0));
        c.append(col("Органолептическая оценка", 8, 400, 0, "orgOc", 0));
        c.append(idCol("id", "id"));
        l.master = c;
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // The query returns its values in another order than the layout shows them, so the aliases
        // and not the positions link the two. It returns no vitamin values, although the layout
        // has vitamin columns: nothing in the row answers to those, and the kind sets
        // CellRule::CardVitamins below.
        return MainQuery{"SELECT c.number AS number, c.numRec AS numrec, c.cname AS \"c.cname\", c.protein AS protein, "
                         "c.fat AS fat, c.carbohyd AS carbohyd, c.calories AS calories, tc.cname AS \"tc.cname\", "
                         "r.namesh AS namesh, c.cost AS cost, c.pr_protein AS pr_protein, c.pr_fat AS pr_fat, "
                         "c.pr_carbohyd AS pr_carbohyd, c.pr_call AS pr_call, c.description AS description, "
                         "c.orgOc AS orgOc, c.id AS id FROM card_recipes AS c "
                         "JOIN type_culinary AS tc ON c.id_type_culinary = tc.id JOIN receptur AS r ON r.id = c.id_receptur "
                         "WHERE c.id_type_meal = ? ORDER BY c.id",
                         byId(req)};
    };
    p.buttonCommands.insert("keyper", core::CommandId::RecalcComposition);
    p.recalcStaysOnRow = true;
    p.recalcsCardCosts = true;
    p.buttonCommands.insert("PrintV1", core::CommandId::PrintReferenceBook);
    p.cells = CellRule::CardVitamins;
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
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 4;
        l.master = {col("Период с:", 10, 500, 0, "dn", 0), col("Период по:", 10, 500, 0, "do", 1),
                    col("Процент потерь (брутто),%", 6, 1000, 2, "proz", 1), idCol("id", "idsez", 0, -1)};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // Months are stored from 0, so 1 is added for display: DAY_N 5 with MES_N 0 gives "05.01".
        // The CASE around each part is needed because SQLite's printf turns NULL into 0 and would
        // show "00"; as it is, a missing day leaves ".01", and a missing day and month leave ".".
        // The alias "do" is quoted since it is an SQL keyword. The text carries no year, and the
        // query sets no order.
        return MainQuery{"SELECT CASE WHEN DAY_N IS NULL THEN '' ELSE printf('%02d', DAY_N) END || '.' || "
                         "CASE WHEN MES_N IS NULL THEN '' ELSE printf('%02d', MES_N + 1) END AS dn, "
                         "CASE WHEN DAY_O IS NULL THEN '' ELSE printf('%02d', DAY_O) END || '.' || "
                         "CASE WHEN MES_O IS NULL THEN '' ELSE printf('%02d', MES_O + 1) END AS \"do\", "
                         "PROZ AS proz, idSEZ AS idsez FROM sezon WHERE id_PRODUCT = ?",
                         byId(req)};
    };
    p.buttonCommands.insert("keyCopy1", core::CommandId::CopySeasonalLossesToProduct);
    p.copyAllArgument = CopyAllArgument::ChosenProduct;
    return p;
}

}  // namespace

QList<ListKindPolicy> foodKinds()
{
    // A definition takes effect by being listed here: the functions above are in an unnamed
    // namespace and cannot be called by name from another file. The policies are built anew and
    // returned by value on each call, so changing one result does not touch the next. A new kind
    // goes in at its place in the order of the kinds, not simply at the end.
    return {dishes(),   recipes(),         outputs(),     norms(),     products(),
            vitaminContents(), substitutes(), techCards(), seasonalLosses()};
}

}  // namespace lists
