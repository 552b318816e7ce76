// The reference books of the list window: one definition per kind, in the
// order of the kinds (lists/listkind.h says what each field does).

#include "lists/listkinds.h"

#include "core/catalogue.h"
#include "core/codes.h"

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
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("type_meal");
        l.masterSortColumn = 2;
        l.master = {col(kName, 5, 10000, 0, "tname", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT tname, id FROM type_meal", {}};
    };
    p.import = ImportRule::Rows;
    p.escapeStepsBack = true;
    return p;
}

// "Виды кулинарной обработки"
ListKindPolicy culinaryTypes()
{
    ListKindPolicy p = basePolicy(kind::CulinaryTypes);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("type_culinary");
        l.masterSortColumn = 2;
        l.master = {col(kName, 2, 2000, 0, "cname", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT cname, id FROM type_culinary", {}};
    };
    p.import = ImportRule::Rows;
    return p;
}

// "Типы довольствующихся"
ListKindPolicy consumerTypes()
{
    ListKindPolicy p = basePolicy(kind::ConsumerTypes);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("type_eating");
        l.masterSortColumn = 2;
        l.master = {col(kName, 8, 2000, 0, "ename", 0),
                    col(kShortName, 8, 100, 0, "shname", 0),
                    col("Код категории", 10, 1000, 0, "kod", 0),
                    col("Сотрудники", 10, 1000, 2, "Pess", 0),
                    col("Тип меню", 10, 100, 0, "ttname", 0),
                    col("Стоит на довольствии", 8, 100, 2, "stat", 0),
                    idCol("id ", "t.id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT t.ename AS ename, t.shname AS shname, t.Kod AS kod, " + statusSql("t.Pes", "Да", "Нет") +
                             " AS Pess, " + seasonSql("tm.") + " AS ttname, " + statusSql("t.status", "Да", "Нет") +
                             " AS stat, t.id AS \"t.id\" FROM type_eating AS t JOIN type_menu AS tm ON tm.id = t.id_type_menu "
                             "ORDER BY t.ename COLLATE NOCASE",
                         {}};
    };
    p.import = ImportRule::Rows;
    return p;
}

// "Приемы пищи": no filter frame; the rows move up and down.
ListKindPolicy meals()
{
    ListKindPolicy p = basePolicy(kind::Meals);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyUp", "keyDown", "keySepP"};
    p.toolbar.filterFrameVisible = false;
    p.sortsByHeader = false;  // the meals keep their order
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.listSource = QStringLiteral("eating");
        if (in.newSanpin == core::legalact::Sanpin2020Ed2023)
            l.master = {col(kName, 2, 2000, 0, "ename", 0), idCol("id", "id")};
        else
            l.master = {col(kName, 2, 2000, 0, "ename", 0), col("Время приема", 4, 1000, 0, "time1", 0),
                        idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT ename, " + shortTimeSql("\"TIME\"") + " AS time1, id FROM eating ORDER BY id", {}};
    };
    p.import = ImportRule::Rows;
    return p;
}

// "Группы продуктов"
ListKindPolicy productGroups()
{
    ListKindPolicy p = basePolicy(kind::ProductGroups);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("product_group");
        l.masterSortColumn = 2;
        l.master = {col(kName, 2, 4000, 0, "pname", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT pname, id FROM product_group", {}};
    };
    p.import = ImportRule::Rows;
    return p;
}

// "Витамины и минералы"
ListKindPolicy vitamins()
{
    ListKindPolicy p = basePolicy(kind::Vitamins);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyper", "keySepF1", "keyPl"};
    p.toolbar.tooltips = {{"keyper", "Включить все витамины"}};
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("vitamin");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "vname", 0), col(kShortName, 3, 1000, 0, "shname", 0),
                    col("Участвует в расчетах", 5, 1000, 0, "s", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT vname, shname, CASE WHEN ispCard <> 0 THEN 'Да' ELSE 'Нет' END AS s, id FROM vitamin", {}};
    };
    p.import = ImportRule::Rows;
    p.buttonCommands.insert("keyper", core::CommandId::EnableAllVitamins);
    return p;
}

// "Поставщики"
ListKindPolicy suppliers()
{
    ListKindPolicy p = basePolicy(kind::Suppliers);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("supplier");
        l.masterSortColumn = 2;
        l.master = {col(kName, 6, 2000, 0, "sname", 0),       col("Контактное лицо", 6, 2000, 0, "contact", 0),
                    col("Телефон", 6, 1000, 0, "phone", 0),   col("Адрес", 6, 2000, 0, "address", 0),
                    col("Директор", 6, 2000, 0, "director", 0), col("Примечание", 6, 2000, 0, "notes", 0),
                    idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT sname, contact, phone, address, director, notes, id FROM supplier", {}};
    };
    p.import = ImportRule::Rows;
    return p;
}

// "Единицы измерения"
ListKindPolicy units()
{
    ListKindPolicy p = basePolicy(kind::Units);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl"};
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("ed_izmer");
        l.masterSortColumn = 2;
        l.master = {col(kName, 10, 500, 0, "ename", 0), col("Коэффициент пересчета в граммы", 8, 3000, 1, "koef", 0),
                    idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT ename, koef, id FROM ed_izmer", {}};
    };
    p.import = ImportRule::Rows;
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
    p.sortsByHeader = false;  // the days keep their order
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 3;  // the hidden id column: the days keep their order of creation
        l.master = {col("День", 8, 2000, 0, "dname", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        return MainQuery{"SELECT dname, id FROM days WHERE id_type_menu = ?", byId(req)};
    };
    p.import = ImportRule::Rows;
    p.makesPlanDaysOnActivation = true;
    p.buttonCommands.insert("keyCopy1", core::CommandId::CopyRecipeOrPlanDay);
    return p;
}

// "Типы меню"
ListKindPolicy menuTypes()
{
    ListKindPolicy p = basePolicy(kind::MenuTypes);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("type_menu");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "ttname", 0), col("Формировать меню:", 7, 300, 0, "st", 0),
                    col("Сумма долей сут. потребности, %", 6, 300, 0, "sumdolpotr", 1), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT " + seasonSql(QString()) +
                             " AS ttname, CASE WHEN status = 1 THEN 'по категориям блюд' ELSE 'по приемам пищи' END AS st, "
                             "sumdolpotr, id FROM type_menu",
                         {}};
    };
    return p;
}

// "Пользователи"
ListKindPolicy users()
{
    ListKindPolicy p = basePolicy(kind::Users);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("USERS");
        l.masterSortColumn = 2;
        l.master = {col("Пользователь", 4, 250, 0, "NAIM", 0), col("Роль", 4, 250, 0, "ROL", 0),
                    col("Примечание", 3, 250, 0, "MEMO", 0), idCol("IDU", "IDU", 1)};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT NAIM, CASE WHEN ROLE = 0 THEN 'Администратор' WHEN ROLE = 1 THEN 'Оператор' "
                         "ELSE 'Пользователь' END AS ROL, MEMO, IDU FROM USERS ORDER BY NAIM COLLATE NOCASE",
                         {}};
    };
    return p;
}

// "Склады"
ListKindPolicy storages()
{
    ListKindPolicy p = basePolicy(kind::Storages);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("storages");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "name", 0), idCol("IDSS", "IDSS")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT name, IDSS FROM STORAGES", {}};
    };
    return p;
}

// "Физиологические нормы"
ListKindPolicy physiologicalNorms()
{
    ListKindPolicy p = basePolicy(kind::PhysiologicalNorms);
    p.toolbar.shownKeys = rowButtons() + importButtons() + QStringList{"keyPl", "keySepUD"};
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.listSource = QStringLiteral("fnorms");
        l.masterSortColumn = 2;
        QList<ColumnSpec> c = {col("Тип довольствующихся", 7, 2000, 0, "s", 0), col("Белки, г", 9, 1000, 2, "nprotein", 1),
                  col("Жиры, г", 9, 1000, 2, "nfat", 1), col("Углеводы, г", 9, 1000, 2, "ncarbohyd", 1),
                  col("Калорийность, ккал", 9, 1000, 2, "ncalories", 1)};
        addVitaminColumns(c, in.vitamins, false);
        c.append(idCol("IDF", "IDF"));
        l.master = c;
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT te.shname AS s, f.nprotein AS nprotein, f.nfat AS nfat, f.ncarbohyd AS ncarbohyd, "
                         "f.ncalories AS ncalories, f.IDF AS IDF FROM fnorms AS f "
                         "JOIN type_eating AS te ON te.id = f.id_type_eating WHERE te.status <> 0",
                         {}};
    };
    p.import = ImportRule::Rows;
    p.cells = CellRule::NormVitamins;
    return p;
}

// "Валюты"
ListKindPolicy currencies()
{
    ListKindPolicy p = basePolicy(kind::Currencies);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("valuta");
        l.masterSortColumn = 2;
        l.master = {col(kName, 7, 1000, 0, "namev", 0), col(kShortName, 9, 500, 2, "shnamev", 0),
                    col("Статус", 9, 500, 0, "stat", 0), idCol("IDVAL", "IDVAL")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT namev, shnamev, IDVAL, CASE WHEN status = -1 THEN 'Основная' ELSE '' END AS stat FROM valuta", {}};
    };
    return p;
}

// "Сборники рецептур": the remembered choice is read back, with no combo box.
ListKindPolicy recipeCollections()
{
    ListKindPolicy p = basePolicy(kind::RecipeCollections);
    p.restoresHiddenChoice = true;
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("receptur");
        l.masterSortColumn = 2;
        l.master = {col(kName, 2, 600, 0, "namev", 0), col(kShortName, 5, 500, 0, "namesh", 0),
                    idCol("id", "id", 1)};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT namev, namesh, id FROM receptur", {}};
    };
    return p;
}

// "Фиксированная плановая стоимость" of a consumer type.
ListKindPolicy fixedPlanCosts()
{
    ListKindPolicy p = basePolicy(kind::FixedPlanCosts);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 1500, 5880, 2985);
    p.filter = {true, 1, kChooseConsumerType};
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 2;
        l.master = {col("Дата", 7, 1000, 0, "pldate", 2), col("Стоимость," + in.currency, 5, 1000, 2, "stoim", 1),
                    idCol("IDPLS", "IDPLS")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        return MainQuery{"SELECT pldate, stoim, IDPLS FROM PLSTOIM WHERE id_type_eating = ? ORDER BY pldate", byId(req)};
    };
    return p;
}

// The dish volumes of a consumer type, by meal.
ListKindPolicy dishVolume()
{
    ListKindPolicy p = basePolicy(kind::DishVolume);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2040, 5880, 2985);
    p.filter = {true, 1, kChooseConsumerType};
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 1;
        l.master = {col("Прием пищи", 7, 1000, 0, "ename", 2), col(core::dishVolumeTitle() + ", г", 5, 1000, 2, "objem", 1),
                    idCol("IDso", "IDso")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        return MainQuery{"SELECT e.ename AS ename, s.objemMin AS objemmin, s.objemMax AS objemmax, s.status AS status, "
                         "s.idSO AS IDso FROM sobblud AS s JOIN eating AS e ON e.id = s.id_eating "
                         "WHERE s.id_type_eating = ? ORDER BY e.ename COLLATE NOCASE",
                         byId(req)};
    };
    p.buttonCommands.insert("PrintV1", core::CommandId::PrintReferenceBook);
    p.cells = CellRule::DishVolumes;
    return p;
}


// "Распределение пищевых веществ и энергии" over the meals
ListKindPolicy nutrientDistribution()
{
    ListKindPolicy p = basePolicy(kind::NutrientDistribution);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("rasps_call");
        l.master = {col("Прием пищи", 3, 2000, 0, "ename", 0), col("Процент распределения", 3, 2000, 0, "prRasp", 0),
                    idCol("id", "idrc")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT e.ename AS ename, CASE WHEN r.status = 0 THEN r.proz1 "
                         "ELSE coalesce(r.proz1, '') || '-' || coalesce(r.proz2, '') END AS prRasp, r.IDRC AS idrc "
                         "FROM rasps_call AS r JOIN eating AS e ON e.id = r.id_eating ORDER BY e.ename COLLATE NOCASE",
                         {}};
    };
    return p;
}

// "Помещения"
ListKindPolicy rooms()
{
    ListKindPolicy p = basePolicy(kind::Rooms);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("ROOM");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "name", 0), idCol("idRoom", "idRoom")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT Name AS name, idRoom FROM ROOM", {}};
    };
    return p;
}

// "Перечень тех.оборудования" of the rooms
ListKindPolicy roomEquipment()
{
    ListKindPolicy p = basePolicy(kind::RoomEquipment);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("ROOM_JUR");
        l.masterSortColumn = 2;
        l.master = {col("Наименование помещения", 4, 1000, 0, "Name", 0), col("Оборудование", 4, 1000, 0, "naim", 0),
                    col("Марка", 6, 500, 0, "marka", 0), col("Примечание", 4, 1000, 0, "prim", 0),
                    idCol("IDRJ", "IDRJ")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT r.Name AS Name, o.Naim AS naim, o.Marka AS marka, rj.Prim AS prim, rj.IDRJ AS IDRJ "
                         "FROM ROOM_JUR AS rj JOIN OBORUDOV AS o ON o.idObor = rj.idObor JOIN ROOM AS r ON r.idRoom = rj.idRoom",
                         {}};
    };
    return p;
}

// "Оборудование"
ListKindPolicy equipment()
{
    ListKindPolicy p = basePolicy(kind::Equipment);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.listSource = QStringLiteral("OBORUDOV");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "naim", 0), col("Марка", 6, 500, 0, "Marka", 0), idCol("idObor", "idObor")};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        return MainQuery{"SELECT Naim AS naim, Marka, idObor FROM OBORUDOV", {}};
    };
    return p;
}

}  // namespace

QList<ListKindPolicy> bookKinds()
{
    return {dishCategories(), culinaryTypes(), consumerTypes(), meals(),          productGroups(),
            vitamins(),       suppliers(),     units(),         plannedDays(),    menuTypes(),
            users(),          storages(),      physiologicalNorms(), currencies(), recipeCollections(),
            fixedPlanCosts(), dishVolume(),    nutrientDistribution(), rooms(),    roomEquipment(),
            equipment()};
}

}  // namespace lists
