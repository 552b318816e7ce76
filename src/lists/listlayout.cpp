#include "lists/listlayout.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/rounding.h"
#include "costing/vitamins.h"
#include "platform/dao/dao.h"

#include <cmath>

namespace lists {

namespace kind = core::kind;

namespace {

using Cols = QList<ColumnSpec>;

ColumnSpec col(const QString &caption, int divisor, int minWidth, int align, const QString &field, int sortKind)
{
    return ColumnSpec{caption, divisor, minWidth, align, field, sortKind};
}

// The hidden id column that ends every layout.
ColumnSpec idCol(const QString &caption, const QString &field, int align = 0, int sortKind = 1)
{
    return ColumnSpec{caption, 0, 0, align, field, sortKind};
}

// One column per vitamin: content ("$") or loss ("#") of the vitamin.
void addVitaminColumns(Cols &cols, const QList<VitaminColumn> &vitamins, bool loss)
{
    for (const VitaminColumn &v : vitamins) {
        const QString caption = v.shortName + (loss ? QStringLiteral(",%") : QStringLiteral(", мг"));
        const QString field = (loss ? QStringLiteral("#") : QStringLiteral("$")) + v.shortName;
        cols.append(col(caption, 20, 150, 2, field, 1));
    }
}

const QString kName = QStringLiteral("Наименование");
const QString kShortName = QStringLiteral("Краткое наименование");

void layoutReferenceBooks(ListLayout &l, const LayoutInputs &in)
{
    const QString cur = in.currency;
    switch (l.kind) {
    case kind::DishCategories:
        l.listSource = QStringLiteral("type_meal");
        l.masterSortColumn = 2;
        l.master = {col(kName, 5, 10000, 0, "tname", 0), idCol("id", "id")};
        break;
    case kind::CulinaryTypes:
        l.listSource = QStringLiteral("type_culinary");
        l.masterSortColumn = 2;
        l.master = {col(kName, 2, 2000, 0, "cname", 0), idCol("id", "id")};
        break;
    case kind::ConsumerTypes:
        l.listSource = QStringLiteral("type_eating");
        l.masterSortColumn = 2;
        l.master = {col(kName, 8, 2000, 0, "ename", 0),
                    col(kShortName, 8, 100, 0, "shname", 0),
                    col("Код категории", 10, 1000, 0, "kod", 0),
                    col("Сотрудники", 10, 1000, 2, "Pess", 0),
                    col("Тип меню", 10, 100, 0, "ttname", 0),
                    col("Стоит на довольствии", 8, 100, 2, "stat", 0),
                    idCol("id ", "t.id")};
        break;
    case kind::Meals:
        l.listSource = QStringLiteral("eating");
        if (in.newSanpin == 4)
            l.master = {col(kName, 2, 2000, 0, "ename", 0), idCol("id", "id")};
        else
            l.master = {col(kName, 2, 2000, 0, "ename", 0), col("Время приема", 4, 1000, 0, "time1", 0),
                        idCol("id", "id")};
        break;
    case kind::Norms:
        l.masterSortColumn = 2;
        l.singleSelect = true;
        l.master = {col("Группа продуктов", 3, 3000, 0, "gname", 0), col("Продукт", 2, 2000, 0, "pname", 0),
                    col("норма в день на 1 ребенка, г", 0, 0, 1, "norm", 1), idCol("id", "id")};
        break;
    case kind::ProductGroups:
        l.listSource = QStringLiteral("product_group");
        l.masterSortColumn = 2;
        l.master = {col(kName, 2, 4000, 0, "pname", 0), idCol("id", "id")};
        break;
    case kind::Products:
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
                    col("Плановая цена, " + cur, 9, 300, 2, "plpris", 1),
                    col("Процент НДС, %", 9, 300, 2, "P_NDS", 1),
                    idCol("id", "p.id")};
        break;
    case kind::Vitamins:
        l.listSource = QStringLiteral("vitamin");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "vname", 0), col(kShortName, 3, 1000, 0, "shname", 0),
                    col("Участвует в расчетах", 5, 1000, 0, "s", 0), idCol("id", "id")};
        break;
    case kind::VitaminContents:
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.singleSelect = true;
        l.master = {col("Продукт", 2, 2000, 0, "pname", 0), idCol("id", "id")};
        l.detail = {col("Витамин", 4, 500, 0, "vna", 0), col("Содержание,мг", 4, 1000, 2, "quantity", 1),
                    idCol("id", "vq.id")};
        break;
    case kind::Substitutes:
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.singleSelect = true;
        l.master = {col(kName, 2, 2000, 0, "pname", 0), idCol("id", "id")};
        l.detail = {col("Продукт-заменитель", 8, 2000, 0, "pname", 0),
                    col("Вес заменителя, г", 8, 1000, 2, "repl_weight", 0),
                    col("На вес продукта, г", 8, 1000, 2, "pr_weight", 1), idCol("id", "r.id")};
        break;
    case kind::Suppliers:
        l.listSource = QStringLiteral("supplier");
        l.masterSortColumn = 2;
        l.master = {col(kName, 6, 2000, 0, "sname", 0),       col("Контактное лицо", 6, 2000, 0, "contact", 0),
                    col("Телефон", 6, 1000, 0, "phone", 0),   col("Адрес", 6, 2000, 0, "address", 0),
                    col("Директор", 6, 2000, 0, "director", 0), col("Примечание", 6, 2000, 0, "notes", 0),
                    idCol("id", "id")};
        break;
    case kind::Units:
        l.listSource = QStringLiteral("ed_izmer");
        l.masterSortColumn = 2;
        l.master = {col(kName, 10, 500, 0, "ename", 0), col("Коэффициент пересчета в граммы", 8, 3000, 1, "koef", 0),
                    idCol("id", "id")};
        break;
    case kind::PlannedDays:
        l.masterSortColumn = 3;  // the hidden id column: the days keep their order of creation
        l.master = {col("День", 8, 2000, 0, "dname", 0), idCol("id", "id")};
        break;
    case kind::MenuTypes:
        l.listSource = QStringLiteral("type_menu");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "ttname", 0), col("Формировать меню:", 7, 300, 0, "st", 0),
                    col("Сумма долей сут. потребности, %", 6, 300, 0, "sumdolpotr", 1), idCol("id", "id")};
        break;
    case kind::Users:
        l.listSource = QStringLiteral("USERS");
        l.masterSortColumn = 2;
        l.master = {col("Пользователь", 4, 250, 0, "NAIM", 0), col("Роль", 4, 250, 0, "ROL", 0),
                    col("Примечание", 3, 250, 0, "MEMO", 0), idCol("IDU", "IDU", 1)};
        break;
    case kind::Storages:
        l.listSource = QStringLiteral("storages");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "name", 0), idCol("IDSS", "IDSS")};
        break;
    case kind::PhysiologicalNorms: {
        l.listSource = QStringLiteral("fnorms");
        l.masterSortColumn = 2;
        Cols c = {col("Тип довольствующихся", 7, 2000, 0, "s", 0), col("Белки, г", 9, 1000, 2, "nprotein", 1),
                  col("Жиры, г", 9, 1000, 2, "nfat", 1), col("Углеводы, г", 9, 1000, 2, "ncarbohyd", 1),
                  col("Калорийность, ккал", 9, 1000, 2, "ncalories", 1)};
        addVitaminColumns(c, in.vitamins, false);
        c.append(idCol("IDF", "IDF"));
        l.master = c;
        break;
    }
    case kind::Currencies:
        l.listSource = QStringLiteral("valuta");
        l.masterSortColumn = 2;
        l.master = {col(kName, 7, 1000, 0, "namev", 0), col(kShortName, 9, 500, 2, "shnamev", 0),
                    col("Статус", 9, 500, 0, "stat", 0), idCol("IDVAL", "IDVAL")};
        break;
    case kind::RecipeCollections:
        l.listSource = QStringLiteral("receptur");
        l.masterSortColumn = 2;
        l.master = {col(kName, 2, 600, 0, "namev", 0), col(kShortName, 5, 500, 0, "namesh", 0),
                    idCol("id", "id", 1)};
        break;
    case kind::FixedPlanCosts:
        l.masterSortColumn = 2;
        l.master = {col("Дата", 7, 1000, 0, "pldate", 2), col("Стоимость," + cur, 5, 1000, 2, "stoim", 1),
                    idCol("IDPLS", "IDPLS")};
        break;
    case kind::DishVolume:
        l.masterSortColumn = 1;
        l.master = {col("Прием пищи", 7, 1000, 0, "ename", 2), col(in.dishVolumeTitle + ", г", 5, 1000, 2, "objem", 1),
                    idCol("IDso", "IDso")};
        break;
    case kind::SeasonalLosses:
        l.masterSortColumn = 4;
        l.master = {col("Период с:", 10, 500, 0, "dn", 0), col("Период по:", 10, 500, 0, "do", 1),
                    col("Процент потерь (брутто),%", 6, 1000, 2, "proz", 1), idCol("id", "idsez", 0, -1)};
        break;
    case kind::NutrientDistribution:
        l.listSource = QStringLiteral("rasps_call");
        l.master = {col("Прием пищи", 3, 2000, 0, "ename", 0), col("Процент распределения", 3, 2000, 0, "prRasp", 0),
                    idCol("id", "idrc")};
        break;
    case kind::Rooms:
        l.listSource = QStringLiteral("ROOM");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "name", 0), idCol("idRoom", "idRoom")};
        break;
    case kind::RoomEquipment:
        l.listSource = QStringLiteral("ROOM_JUR");
        l.masterSortColumn = 2;
        l.master = {col("Наименование помещения", 4, 1000, 0, "Name", 0), col("Оборудование", 4, 1000, 0, "naim", 0),
                    col("Марка", 6, 500, 0, "marka", 0), col("Примечание", 4, 1000, 0, "prim", 0),
                    idCol("IDRJ", "IDRJ")};
        break;
    case kind::Equipment:
        l.listSource = QStringLiteral("OBORUDOV");
        l.masterSortColumn = 2;
        l.master = {col(kName, 3, 2000, 0, "naim", 0), col("Марка", 6, 500, 0, "Marka", 0), idCol("idObor", "idObor")};
        break;
    default:
        break;
    }
}

void layoutDishesJournalsStock(ListLayout &l, const LayoutInputs &in)
{
    const QString cur = in.currency;
    switch (l.kind) {
    case kind::Dishes: {
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.singleSelect = true;
        l.master = {col("Номер", 25, 1000, 0, "number", 1),
                    col("Номер рецептуры", 25, 1000, 0, "numrec", 1),
                    col(kName, 6, 2000, 0, "c.cname", 0),
                    col("Вид обработки", 8, 1000, 0, "tc.cname", 0),
                    col("Плановая стоимость на 100 г., " + cur, 8, 1000, 0, "cost", 1),
                    col("Сборник рецептур", 8, 1000, 0, "namesh", 0),
                    idCol("id", "id")};
        Cols d = {col("Продукт", 8, 2000, 0, "prod", 0),
                  col("Ед.изм", 0, 0, 0, "ename", 0),
                  col("Вес-брутто, г", 10, 1000, 2, "bruttto", 1),
                  col("Вес-нетто, г", 10, 1000, 2, "nettto", 1),
                  col("Белки, г", 20, 200, 2, "rprotein", 1),
                  col("Жиры, г", 20, 200, 2, "rfat", 1),
                  col("Углеводы, г", 15, 500, 2, "rcarbohyd", 1),
                  col("Калорийность, ккал", 8, 1000, 2, "rcalories", 1),
                  col("Факт. стоимость с наценкой, " + cur, 8, 1000, 1, "stoim", 1),
                  col("Факт. стоимость, " + cur, 12, 800, 1, "stoim", 1)};
        addVitaminColumns(d, in.vitamins, false);
        d.append(col("Плановая стоимость на выход блюда, г., " + cur, 20, 200, 2, "price", 1));
        d.append(idCol("id_c", "PID"));
        d.append(idCol("id выхода", "oid"));
        d.append(idCol("id", "rid"));
        l.detail = d;
        break;
    }
    case kind::Recipes:
        l.masterSortColumn = 2;
        l.detailSortColumn = 0;
        l.singleSelect = true;
        l.master = {col("Номер", 15, 1000, 0, "number", 1), col("Номер рецептуры", 15, 1000, 0, "numrec", 1),
                    col(kName, 6, 2000, 0, "c.cname", 0), col("Сборник рецептур", 8, 1000, 0, "namesh", 1),
                    idCol("id", "id", 0, -1)};
        l.detail = {col(QString(), 13, 500, 1, "vot", 0), col("Продукт", 8, 2000, 0, "prname", 0),
                    col("Вес-брутто, г", 8, 1000, 2, "bruttto", 1), col("Вес-нетто, г", 8, 1000, 2, "nettto", 1),
                    idCol("id1", "p.id", 0, -1), idCol("id", "r.id", 0, -1)};
        break;
    case kind::Outputs:
        l.masterSortColumn = 2;
        l.detailSortColumn = 2;
        l.master = {col("Номер", 15, 1000, 0, "number", 1), col("Номер рецептуры", 15, 1000, 0, "numrec", 1),
                    col(kName, 6, 2000, 0, "c.cname", 0), col("Сборник рецептур", 8, 1000, 0, "namesh", 1),
                    idCol("id", "id", 0, -1)};
        l.detail = {col("Тип довольствующихся", 5, 1000, 0, "s", 0), col("Выход блюда, г", 12, 800, 2, "output", 1),
                    idCol("id", "id", 0, 0)};
        break;
    case kind::TechCards: {
        l.masterSortColumn = 3;
        Cols c = {col("Номер", 15, 1000, 0, "number", 0),
                  col("Номер рецептуры", 15, 1000, 0, "numrec", 0),
                  col(kName, 6, 2000, 0, "c.cname", 0),
                  col("Белки на 100 г", 12, 500, 2, "protein", 1),
                  col("Жиры на 100 г", 12, 500, 2, "fat", 1),
                  col("Углеводы на 100 г", 10, 900, 2, "carbohyd", 1),
                  col("Калорийность на 100 г", 8, 1000, 2, "calories", 1)};
        addVitaminColumns(c, in.vitamins, false);
        c.append(col("Вид обработки", 8, 600, 0, "tc.cname", 0));
        c.append(col("Сборник рецептур", 15, 1000, 0, "namesh", 0));
        c.append(col("План. стоимость на 100 г., " + cur, 15, 400, 2, "cost", 1));
        c.append(col("% потери Б", 15, 400, 2, "pr_protein", 1));
        c.append(col("% потери Ж", 15, 400, 2, "pr_fat", 1));
        c.append(col("% потери У", 15, 400, 2, "pr_carbohyd", 1));
        c.append(col("% потери Э", 15, 400, 2, "pr_call", 1));
        addVitaminColumns(c, in.vitamins, true);
        c.append(col("Технология приготовления", 8, 10000, 0, "description", 0));
        c.append(col("Органолептическая оценка", 8, 400, 0, "orgOc", 0));
        c.append(idCol("id", "id"));
        l.master = c;
        break;
    }
    case kind::DayMenus:
        l.masterSortColumn = 4;
        l.master = {col("Статус", 8, 1000, 0, "stat", 0),          col("Тип меню", 8, 1000, 0, "idd_tm", 0),
                    col("Дата", 12, 1000, 2, "ddate", 2),          col("Номер документа", 8, 1000, 1, "nom", 2),
                    col("Сумма, " + cur, 8, 1000, 1, "sum", 1),   col("Сформировано по:", 8, 1000, 0, "st", 0),
                    col("Комментарий", 6, 1500, 0, "comment", 0), idCol("id", "id")};
        break;
    case kind::VitaminJournal:
        l.masterSortColumn = 2;
        l.master = {col("Дата", 8, 1000, 0, "vdate", 2),
                    col("Витамин", 11, 500, 0, "shname", 0),
                    col("Блюдо", 6, 2000, 0, "cname", 0),
                    col("Количество питающихся", 8, 500, 2, "quantity_eatings", 1),
                    col("Количество витамина на одного, г", 8, 500, 1, "quantity_vita", 1),
                    col("Общее количество, г", 8, 500, 1, "qv", 1),
                    col("Время внесения", 10, 1000, 2, "time11", 2),
                    col("Время приема", 10, 1000, 2, "time22", 2),
                    col("Примечание", 8, 1000, 0, "notes", 0),
                    idCol("id", "id")};
        break;
    case kind::Requirements:
        l.masterSortColumn = 2;
        l.master = {col("Статус", 7, 500, 0, "st", 0),
                    col("Дата документа (ов) меню", 5, 500, 0, "ddate", 2),
                    col("Стоимость", 7, 500, 1, "stoim", 1),
                    col("№ документов меню", 5, 500, 1, "nom", 1),
                    col("№ документа расхода", 7, 500, 1, "nomE", 0),
                    idCol("IDM", "IDM")};
        break;
    case kind::StockLots:
        l.masterSortColumn = 2;
        l.detailSortColumn = 0;
        l.master = {col("Продукт", 4, 2000, 0, "pname", 0), col("Ед.изм.", 15, 500, 0, "ename", 1),
                    col("Остаток", 8, 1000, 2, "ost", 1), idCol("id1", "s.id_ed_izmer", 1),
                    idCol("id2", "id_product", 1)};
        l.detail = {col("Продукт", 5, 2000, 0, "pname", 0),
                    col("Ед.изм.", 15, 500, 0, "ename", 1),
                    col("Количество", 10, 1000, 2, "quantity", 1),
                    col("Остаток", 10, 1000, 2, "ost", 1),
                    col("Цена, " + cur, 10, 1000, 1, "cost", 1),
                    col("Температура хранения, °C", 12, 1000, 1, "temphr", 1),
                    col("Реализовать до", 12, 1000, 1, "date_realization1", 2),
                    col("Дата и время поставки", 10, 1000, 1, "rdate22", 2),
                    col("Номер накладной", 8, 500, 0, "№docum", 1),
                    col("Дата выработки", 12, 1000, 0, "date_izg", 0),
                    col("Изготовитель", 12, 1000, 0, "izg", 0),
                    col("Номер документа, подтверждающего безопасность", 12, 1000, 0, "nom_sert", 0),
                    idCol("id1", "id_receipt", 1),
                    idCol("id", "id", 1)};
        break;
    case kind::Expense:
        l.masterSortColumn = 3;
        l.master = {col("Статус", 15, 1000, 0, "stat", 0),       col("Дата и время", 10, 1500, 0, "ddatetime", 2),
                    col("Номер", 9, 1000, 1, "№docum", 0),       col("Сумма, " + cur, 10, 1000, 1, "summ", 1),
                    col("Комментарий", 3, 2000, 0, "comment", 0), idCol("id", "id")};
        break;
    case kind::Receipts:
        l.masterSortColumn = 3;
        l.master = {col("Статус", 15, 1000, 0, "stat", 0),
                    col("Дата и время", 10, 1500, 0, "rdatetime", 2),
                    col("Номер", 9, 1000, 1, "№docum", 0),
                    col("Сумма, " + cur, 10, 1500, 1, "summ", 1),
                    col("Поставщик", 4, 2000, 0, "sname", 0),
                    col("№ накладной поставщика", 9, 1500, 0, "nomerNaklText", 0),
                    col("Комментарий", 4, 2000, 0, "comment", 0),
                    idCol("id", "r.id")};
        break;
    case kind::WriteOffs:
        l.masterSortColumn = 3;
        l.master = {col("Статус", 15, 1000, 0, "stat", 0),       col("Дата и время", 10, 1500, 0, "wdatetime", 2),
                    col("Номер", 9, 1000, 1, "№docum", 0),       col("Сумма, " + cur, 10, 1000, 1, "summ", 1),
                    col("Комментарий", 3, 2000, 0, "comment", 0), idCol("id", "id")};
        break;
    // Document lines of every document, with the columns the document
    // window gives its lines.
    case kind::OrderLines:
        l.masterSortColumn = 0;
        l.master = {col("Продукт", 8, 2000, 0, "pname", 0),        col("Количество", 8, 800, 2, "quantity", 1),
                    col("Ед.изм.", 8, 500, 0, "ename", 0),         col("Цена, " + cur, 8, 1000, 1, "cost", 1),
                    col("Сумма, " + cur, 8, 1000, 1, "sum", 1),    col("Склад", 8, 800, 0, "name", 0),
                    idCol("id", "o.id", 0, 1),                     idCol("id", "op.id", 0, 1)};
        break;
    case kind::WriteOffLines:
        l.masterSortColumn = 0;
        l.master = {col("Продукт", 8, 2000, 0, "pname", 0),        col("Количество", 8, 800, 2, "spp.quantity", 1),
                    col("Ед.изм.", 8, 500, 0, "ename", 0),         col("Цена, " + cur, 8, 1000, 1, "cost", 1),
                    col("Сумма, " + cur, 8, 1000, 1, "summ", 1),   col("Причина", 8, 1000, 0, "why", 0),
                    col("Склад", 8, 1000, 1, "name", 0),           idCol("id", "sp.id", 0, 1),
                    idCol("id", "spp.id", 0, 1)};
        break;
    case kind::NormLines:
        l.masterSortColumn = 0;
        l.master = {col("Прием пищи", 2, 2000, 0, "ename", 0), col("Норма по приему пищи", 3, 800, 2, "kol", 1),
                    idCol("id", "IDNP", 0, 1)};
        break;
    case kind::Orders:
        l.masterSortColumn = 4;
        l.master = {col("Поставлено", 15, 1000, 0, "stat1", 0), col("Статус", 15, 1000, 0, "stat", 0),
                    col("Дата", 12, 1500, 0, "odate", 2),       col("Номер", 9, 1000, 1, "№docum", 0),
                    col("Сумма, " + cur, 10, 2000, 1, "summ", 1), col("Поставщик", 4, 2000, 0, "sname", 0),
                    col("Комментарий", 4, 0, 0, "comment", 0),  idCol("id", "o.id")};
        break;
    default:
        break;
    }
}

}  // namespace

bool kindHasDetailList(int kind)
{
    return kind == kind::Dishes || kind == kind::Recipes || kind == kind::Outputs
        || kind == kind::VitaminContents || kind == kind::Substitutes || kind == kind::StockLots;
}

ListLayout buildListLayout(int kind, const LayoutInputs &inputs)
{
    ListLayout l;
    l.kind = kind;
    l.masterSortColumn = 1;
    layoutReferenceBooks(l, inputs);
    if (l.master.isEmpty())
        layoutDishesJournalsStock(l, inputs);
    l.known = !l.master.isEmpty();
    return l;
}

ListLayout fieldsLayout(int kind, dao::Database &db)
{
    ListLayout l;
    l.kind = kind;
    l.masterSortColumn = 0;  // the table's key order
    const QString table = db.tableNameAsStored(core::TableNames(kind));
    if (core::TableNames(kind).isEmpty() || table.isEmpty())
        return l;
    const QString key = core::IdFields(kind);
    QString keyField;
    for (const dao::FieldDef &f : db.tableDef(table).fields) {
        if (f.name.compare(key, Qt::CaseInsensitive) == 0) {
            keyField = f.name;
            continue;
        }
        int sortKind = 0;
        int align = 0;
        switch (f.type) {
        case dao::FieldType::Byte:
        case dao::FieldType::Integer:
        case dao::FieldType::Long:
        case dao::FieldType::Single:
        case dao::FieldType::Double:
            sortKind = 1;
            align = 1;
            break;
        case dao::FieldType::DateTime:
            sortKind = 2;
            break;
        default:
            break;
        }
        l.master.append(col(f.name, 8, 1000, align, f.name, sortKind));
    }
    if (keyField.isEmpty()) {
        l.master.clear();
        return l;
    }
    l.master.append(idCol(QStringLiteral("id"), keyField));
    l.fieldsTable = table;
    l.listSource = table;
    l.known = true;
    return l;
}

LayoutInputs readLayoutInputs(dao::Database &db)
{
    LayoutInputs in;
    const QVariant cur = core::LookupValue(db, QStringLiteral("select shnamev from valuta where status = -1"),
                                           QStringLiteral("shnamev"));
    in.currency = cur.isNull() ? QString() : cur.toString();
    in.newSanpin = core::options(&db).legalAct;
    try {
        for (const costing::Vitamin &v : costing::calculatedVitamins(db))
            in.vitamins.append(VitaminColumn{v.id, v.shname});
    } catch (const dao::Error &) {
        in.vitamins.clear();  // no vitamin columns when the flags cannot be read
    }
    in.dishVolumeTitle = core::state().DishVolumeTitle;
    return in;
}

int columnWidth(int listWidth, int divisor, int minWidth)
{
    int w = 0;
    if (divisor > 0)
        w = static_cast<int>(std::nearbyint(static_cast<double>(listWidth) / divisor));  // ties to even
    return w < minWidth ? minWidth : w;
}

ListGeometry listGeometry(int kind, int width, int height)
{
    ListGeometry g;
    const int listWidth = width - 100;
    g.hasDetail = kindHasDetailList(kind);
    int masterHeight;
    if (g.hasDetail)
        masterHeight = static_cast<int>(std::nearbyint(0.4 * height));
    else if (kind == kind::Norms)
        masterHeight = height - 650;
    else
        masterHeight = height - 450;
    g.master = Rect{50, 400, listWidth, masterHeight};
    if (g.hasDetail) {
        const int top = static_cast<int>(std::nearbyint(0.4 * height + 450));
        g.detail = Rect{50, top, listWidth, height - 50 - top};
    }
    return g;
}

}  // namespace lists
