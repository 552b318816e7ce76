// The journals of documents and the stock in the list window: one
// definition per kind, in the order of the kinds (lists/listkind.h says
// what each field does).

#include "lists/listkinds.h"

#include "lists/listdetailfill.h"

#include "costing/stocklots.h"

#include "core/catalogue.h"

namespace lists {

namespace kind = core::kind;

namespace {

// "Журнал меню на день": the day menus of a period.
ListKindPolicy dayMenus()
{
    ListKindPolicy p = basePolicy(kind::DayMenus);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keySep", "keyVvesti", "ks", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2050, 5880, 2985);
    p.period = PeriodMode::Period;
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 4;
        l.master = {col("Статус", 8, 1000, 0, "stat", 0),          col("Тип меню", 8, 1000, 0, "idd_tm", 0),
                    col("Дата", 12, 1000, 2, "ddate", 2),          col("Номер документа", 8, 1000, 1, "nom", 2),
                    col("Сумма, " + in.currency, 8, 1000, 1, "sum", 1),   col("Сформировано по:", 8, 1000, 0, "st", 0),
                    col("Комментарий", 6, 1500, 0, "comment", 0), idCol("id", "id")};
    };
    // The period queries in this namespace share one form of test: from the first bound up to, but
    // not including, the second. Bounds of the 1st and the 8th list the days 1 to 7. byPeriod(req)
    // has to supply one value for each of the two placeholders, in that order.
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // Two status fields meet here and must not be mixed up: t.status belongs to the menu type,
        // where 1 reads as formed by dish category; dm.status belongs to the menu itself, where -1
        // means the expense is done. Other values, NULL included, fall to ELSE. The inner join
        // leaves out a menu without a matching type. ttname is no column's key: the type column is
        // keyed idd_tm, and the kind sets CellRule::DayMenuTypes.
        return MainQuery{"SELECT " + seasonSql("t.") +
                             " AS ttname, CASE WHEN t.status = 1 THEN 'по категориям блюд' ELSE 'по приемам пищи' END AS st, "
                             "dm.ddate AS ddate, dm.comment AS comment, dm.id AS id, dm.SUM AS sum, "
                             "CASE WHEN dm.status = -1 THEN 'Выполнен расход' ELSE 'Не выполнен расход' END AS stat, "
                             "dm.nom AS nom, dm.idd_tm AS idd_tm FROM type_menu AS t JOIN day_menu AS dm "
                             "ON t.id = dm.id_type_menu WHERE dm.ddate >= ? AND dm.ddate < ?",
                         byPeriod(req)};
    };
    // Delete follows the list that is active, so both sets of texts below are needed: one for
    // menus, one for the lines of a menu. Their first two texts are endings that follow an
    // adjective stem and show the noun's gender: "ое" for "меню", "ую" for "строку".
    p.deletesOnActiveList = true;
    p.cells = CellRule::DayMenuTypes;
    p.deleteTexts = {QStringLiteral("ое меню?"), QStringLiteral("ые меню?"), QStringLiteral("Идет удаление меню..."),
                     QStringLiteral("Удалено меню: ")};
    p.detailDeleteTexts = {QStringLiteral("ую строку меню?"), QStringLiteral("ые строки меню?"),
                           QStringLiteral("Идет удаление строк меню..."), QStringLiteral("Удалено строк меню: ")};
    return p;
}

// "Журнал витаминизации" of a period; filled from the approved
// menu-requirements of the period.
ListKindPolicy vitaminJournal()
{
    ListKindPolicy p = basePolicy(kind::VitaminJournal);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyAvtoJ1", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2050, 5880, 2985);
    p.period = PeriodMode::Period;
    p.columns = [](ListLayout &l, const LayoutInputs &) {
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
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // One column list serves both halves of the UNION ALL, which must agree in the number and
        // order of their columns; a column added here reaches both. arg() replaces %1 with the
        // vitamin's short name in one half and the product's name in the other. It works on the
        // whole text, so nothing that shortTimeSql() returns may contain a place marker such as
        // %1.
        const QString common = "vr.vdate AS vdate, %1 AS shname, c.cname AS cname, vr.quantity_eatings AS quantity_eatings, "
                               "vr.quantity_vita AS quantity_vita, vr.qv AS qv, " +
                               shortTimeSql("vr.time1") + " AS time11, " + shortTimeSql("vr.time2") +
                               " AS time22, vr.notes AS notes, vr.id AS id FROM vitamin_report AS vr ";
        // An entry typed in without the preparation flag is a vitamin entry.
        const QString sql = "SELECT " + common.arg("v.shname") +
                            "JOIN vitamin AS v ON v.id = vr.id_vitamin JOIN card_recipes AS c ON c.id = vr.id_cards_recipes "
                            "WHERE vr.vdate >= ? AND vr.vdate < ? AND coalesce(vr.PRO, 0) = 0 UNION ALL SELECT " +
                            common.arg("p.pname") +
                            "JOIN products AS p ON p.id = vr.id_vitamin JOIN card_recipes AS c ON c.id = vr.id_cards_recipes "
                            "WHERE vr.vdate >= ? AND vr.vdate < ? AND vr.PRO = -1";
        // The statement has four placeholders, two in each half, bound in order, so the period is
        // given twice. id_vitamin points into vitamin when PRO is 0 or NULL and into products when
        // PRO is -1; an entry with another PRO value is in neither half and does not appear. UNION
        // ALL keeps equal rows and promises no order.
        return MainQuery{sql, byPeriod(req) + byPeriod(req)};
    };
    p.buttonCommands.insert("PrintV1", core::CommandId::PrintVitaminJournal);
    p.printQuestion = QStringLiteral("Печатать журнал витаминизации в Excel?");
    return p;
}

// "Остатки на складе": the balances of a storage on a date, a product's
// lots below it.
ListKindPolicy stockLots()
{
    ListKindPolicy p = basePolicy(kind::StockLots);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keySepImp", "keyImp", "keyFi", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 1950, 5880, 2985);
    p.filter = {true, 26, QStringLiteral("Выберите Склад")};
    p.period = PeriodMode::StockDate;
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 2;
        l.detailSortColumn = 0;
        // Both ids are needed to name a row: the query groups by unit and product, so a product
        // kept in two units has two rows with the same id_product.
        l.master = {col("Продукт", 4, 2000, 0, "pname", 0), col("Ед.изм.", 15, 500, 0, "ename", 1),
                    col("Остаток", 8, 1000, 2, "ost", 1), idCol("id1", "s.id_ed_izmer", 1),
                    idCol("id2", "id_product", 1)};
        l.detail = {col("Продукт", 5, 2000, 0, "pname", 0),
                    col("Ед.изм.", 15, 500, 0, "ename", 1),
                    col("Количество", 10, 1000, 2, "quantity", 1),
                    col("Остаток", 10, 1000, 2, "ost", 1),
                    col("Цена, " + in.currency, 10, 1000, 1, "cost", 1),
                    col("Температура хранения, °C", 12, 1000, 1, "temphr", 1),
                    col("Реализовать до", 12, 1000, 1, "date_realization1", 2),
                    col("Дата и время поставки", 10, 1000, 1, "rdate22", 2),
                    col("Номер накладной", 8, 500, 0, "№docum", 1),
                    col("Дата выработки", 12, 1000, 0, "date_izg", 0),
                    col("Изготовитель", 12, 1000, 0, "izg", 0),
                    col("Номер документа, подтверждающего безопасность", 12, 1000, 0, "nom_sert", 0),
                    idCol("id1", "id_receipt", 1),
                    idCol("id", "id", 1)};
    };
    // Set in place of mainQuery because withSpentBalances() needs the database before the SQL can
    // be put together. Of the period, the start alone is used, as the date of the balances.
    p.connectionQuery = [](dao::Database &db, const MainListRequest &req) -> std::optional<MainQuery> {
        // Tests whether a storage was chosen, not whether its id is nonzero: an id of 0 would go
        // on to the query. Past this line filterId holds a value, so the value_or(0) below never
        // falls back.
        if (!req.filterId)
            return std::nullopt;  // no storage chosen: no stock to show
        costing::StockFilter stock;
        stock.date = req.periodStart;
        stock.storageId = req.filterId.value_or(0);
        // Lots used up long ago give their balance from the summary of
        // spent lots: the list reads only the lines of the lots still open.
        const costing::StockSql q = costing::stockOnDate(costing::withSpentBalances(db, stock));
        // The SELECT is appended to q.sql, so that text has to end where a main SELECT may follow,
        // and the name ostatok has to be available with the columns used here. Lots of 1.25 and
        // 0.5 of one product in one unit become one row with 1.75. Rounding to three places hides
        // the tail of binary fractions, where 0.1 + 0.2 gives 0.30000000000000004. The added text
        // has no placeholder, so q.params fits unchanged.
        const QString sql = q.sql +
                            " SELECT pr.pname AS pname, e.ename AS ename, round(sum(o.ostatok), 3) AS ost, "
                            "o.id_ed_izmer AS \"s.id_ed_izmer\", o.id_product AS id_product FROM ostatok AS o "
                            "JOIN ed_izmer AS e ON o.id_ed_izmer = e.id "
                            "JOIN products AS pr ON pr.id = o.id_product GROUP BY e.id, o.id_product";
        return MainQuery{sql, q.params};
    };
    p.detailLines = stockLotDetail;
    p.sortsDetailOnFill = true;
    p.import = ImportRule::StockLots;
    p.commandsOnDetail = true;
    p.masterDoubleClick = MasterDoubleClick::Nothing;
    p.deletesLinesOnly = true;
    // The balance of a lot is part of the sum in the upper list, so that list goes stale when a
    // lot is deleted. Refilling the lower list alone, as vitaminContents() does, would not be
    // enough here.
    p.afterDelete = AfterDelete::ReloadOnProduct;
    return p;
}

// The lines of every order, with the columns the document window gives them.
ListKindPolicy orderLines()
{
    ListKindPolicy p = basePolicy(kind::OrderLines);
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 0;
        l.master = {col("Продукт", 8, 2000, 0, "pname", 0),        col("Количество", 8, 800, 2, "quantity", 1),
                    col("Ед.изм.", 8, 500, 0, "ename", 0),         col("Цена, " + in.currency, 8, 1000, 1, "cost", 1),
                    col("Сумма, " + in.currency, 8, 1000, 1, "sum", 1),    col("Склад", 8, 800, 0, "name", 0),
                    idCol("id", "o.id", 0, 1),                     idCol("id", "op.id", 0, 1)};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        // The request is ignored: there is no placeholder, and the lines of every order come back.
        // order_point is the left side of the joins, so a line stays even when its product, unit,
        // order or storage is not found, with empty fields in their place. op.id settles the order
        // among lines of the same product. The sum is worked out here and not rounded: 3 at 12.5
        // gives 37.5.
        return MainQuery{"SELECT p.pname AS pname, op.quantity AS quantity, op.cost AS cost, e.ename AS ename, "
                         "op.cost * op.quantity AS sum, st.name AS name, o.id AS \"o.id\", op.id AS \"op.id\" "
                         "FROM order_point AS op LEFT JOIN products AS p ON p.id = op.id_product "
                         "LEFT JOIN ed_izmer AS e ON e.id = op.id_ed_izmer LEFT JOIN orders AS o ON o.id = op.id_orders "
                         "LEFT JOIN storages AS st ON st.IDSS = op.IDSS ORDER BY p.pname, op.id",
                         {}};
    };
    return p;
}

// The lines of every write-off, as the document window shows them.
ListKindPolicy writeOffLines()
{
    ListKindPolicy p = basePolicy(kind::WriteOffLines);
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 0;
        l.master = {col("Продукт", 8, 2000, 0, "pname", 0),        col("Количество", 8, 800, 2, "spp.quantity", 1),
                    col("Ед.изм.", 8, 500, 0, "ename", 0),         col("Цена, " + in.currency, 8, 1000, 1, "cost", 1),
                    col("Сумма, " + in.currency, 8, 1000, 1, "summ", 1),   col("Причина", 8, 1000, 0, "why", 0),
                    col("Склад", 8, 1000, 1, "name", 0),           idCol("id", "sp.id", 0, 1),
                    idCol("id", "spp.id", 0, 1)};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        // The write-off line itself gives the quantity and the reason; product, unit, price and
        // storage come through the stock lot in id_storage. If that lot is not found, the line is
        // still listed, but those fields and the sum are empty, since NULL times a quantity is
        // NULL. A lot price of 40 and a quantity of 2.5 give a sum of 100.
        return MainQuery{"SELECT p.pname AS pname, spp.quantity AS \"spp.quantity\", s.cost AS cost, e.ename AS ename, "
                         "s.cost * spp.quantity AS summ, spp.why AS why, ss.name AS name, sp.id AS \"sp.id\", "
                         "spp.id AS \"spp.id\" FROM spisanie_point AS spp LEFT JOIN storage AS s ON s.id = spp.id_storage "
                         "LEFT JOIN products AS p ON p.id = s.id_product LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
                         "LEFT JOIN spisanie AS sp ON sp.id = spp.id_spisanie LEFT JOIN storages AS ss ON ss.IDSS = s.IDSS "
                         "ORDER BY p.pname, spp.id",
                         {}};
    };
    return p;
}

// The journals of the expenses, receipts and write-offs of a period.
ListKindPolicy documentJournal(int kind)
{
    // Holds what expenses(), receipts() and writeOffs() have in common; they add their columns and
    // query to the policy it returns. orders() does not go through it and repeats the period,
    // focus and cell settings, so a change meant for all four journals has to be made in both
    // places.
    ListKindPolicy p = basePolicy(kind);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keyPl"};
    placeFilterFrame(p.toolbar, 1480, 5880, 2985);
    p.period = PeriodMode::Period;
    p.focusesPeriodOnActivation = true;
    // The three queries return the stored sum as sum_value, and the date and the time as two
    // columns, while the layouts ask for summ and for a joined date and time. No query column
    // bears those keys, so a plain lookup by key would find nothing for these cells.
    p.cells = CellRule::JournalSums;
    return p;
}

// "Расход"
ListKindPolicy expenses()
{
    ListKindPolicy p = documentJournal(kind::Expense);
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 3;
        l.master = {col("Статус", 15, 1000, 0, "stat", 0),       col("Дата и время", 10, 1500, 0, "ddatetime", 2),
                    col("Номер", 9, 1000, 1, "№docum", 0),       col("Сумма, " + in.currency, 10, 1000, 1, "summ", 1),
                    col("Комментарий", 3, 2000, 0, "comment", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // SUM without parentheses is a column of expence_docum, not the aggregate. The names need
        // no prefix because a single table is read; receipts() joins supplier and prefixes them.
        return MainQuery{"SELECT " + statusSql("status", "Выполнен", "Черновик") +
                             " AS stat, ddate, dtime, \"№docum\", SUM AS sum_value, comment, id FROM expence_docum "
                             "WHERE ddate >= ? AND ddate < ?",
                         byPeriod(req)};
    };
    return p;
}

// "Приход"
ListKindPolicy receipts()
{
    ListKindPolicy p = documentJournal(kind::Receipts);
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 3;
        l.master = {col("Статус", 15, 1000, 0, "stat", 0),
                    col("Дата и время", 10, 1500, 0, "rdatetime", 2),
                    col("Номер", 9, 1000, 1, "№docum", 0),
                    col("Сумма, " + in.currency, 10, 1500, 1, "summ", 1),
                    col("Поставщик", 4, 2000, 0, "sname", 0),
                    col("№ накладной поставщика", 9, 1500, 0, "nomerNaklText", 0),
                    col("Комментарий", 4, 2000, 0, "comment", 0),
                    idCol("id", "r.id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // The left join keeps a receipt whose supplier is missing or not found, with an empty
        // sname. An inner join would hide the document from the journal.
        return MainQuery{"SELECT " + statusSql("r.status", "Выполнен", "Черновик") +
                             " AS stat, r.rdate AS rdate, r.rtime AS rtime, r.\"№docum\" AS \"№docum\", r.SUM AS sum_value, "
                             "s.sname AS sname, r.nomerNaklText AS nomerNaklText, r.comment AS comment, r.id AS \"r.id\" "
                             "FROM receipt AS r LEFT JOIN supplier AS s ON s.id = r.id_supplier "
                             "WHERE r.rdate >= ? AND r.rdate < ?",
                         byPeriod(req)};
    };
    return p;
}

// "Списание"
ListKindPolicy writeOffs()
{
    ListKindPolicy p = documentJournal(kind::WriteOffs);
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 3;
        l.master = {col("Статус", 15, 1000, 0, "stat", 0),       col("Дата и время", 10, 1500, 0, "wdatetime", 2),
                    col("Номер", 9, 1000, 1, "№docum", 0),       col("Сумма, " + in.currency, 10, 1000, 1, "summ", 1),
                    col("Комментарий", 3, 2000, 0, "comment", 0), idCol("id", "id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        return MainQuery{"SELECT " + statusSql("status", "Выполнено", "Черновик") +
                             " AS stat, wdate, wtime, \"№docum\", SUM AS sum_value, comment, id FROM spisanie "
                             "WHERE wdate >= ? AND wdate < ?",
                         byPeriod(req)};
    };
    p.defaultSumRounding = 2;
    return p;
}

// "Заказ": the orders of a period.
ListKindPolicy orders()
{
    ListKindPolicy p = basePolicy(kind::Orders);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keyVvesti", "ks", "keyPl"};
    placeFilterFrame(p.toolbar, 2000, 5880, 2985);
    p.period = PeriodMode::Period;
    p.focusesPeriodOnActivation = true;
    p.columns = [](ListLayout &l, const LayoutInputs &in) {
        l.masterSortColumn = 4;
        l.master = {col("Поставлено", 15, 1000, 0, "stat1", 0), col("Статус", 15, 1000, 0, "stat", 0),
                    col("Дата", 12, 1500, 0, "odate", 2),       col("Номер", 9, 1000, 1, "№docum", 0),
                    col("Сумма, " + in.currency, 10, 2000, 1, "summ", 1), col("Поставщик", 4, 2000, 0, "sname", 0),
                    col("Комментарий", 4, 0, 0, "comment", 0),  idCol("id", "o.id")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // Two separate flags are shown: status as approved or draft, status1 as whether the order
        // has been placed. The query gives stat before stat1 and the layout shows them the other
        // way round, so the aliases have to stay with their flags.
        return MainQuery{"SELECT " + statusSql("o.status", "Утвержден", "Черновик") + " AS stat, " +
                             statusSql("o.status1", "Да", "Нет") +
                             " AS stat1, o.odate AS odate, o.\"№docum\" AS \"№docum\", o.SUM AS sum_value, "
                             "s.sname AS sname, o.comment AS comment, o.id AS \"o.id\" FROM orders AS o "
                             "LEFT JOIN supplier AS s ON s.id = o.id_supplier WHERE o.odate >= ? AND o.odate < ?",
                         byPeriod(req)};
    };
    p.cells = CellRule::JournalSums;
    p.defaultSumRounding = 2;
    return p;
}

// "Журнал Меню-требований" of a period.
ListKindPolicy requirements()
{
    ListKindPolicy p = basePolicy(kind::Requirements);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 1500, 5880, 2985);
    p.period = PeriodMode::Period;
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 2;
        l.master = {col("Статус", 7, 500, 0, "st", 0),
                    col("Дата документа (ов) меню", 5, 500, 0, "ddate", 2),
                    col("Стоимость", 7, 500, 1, "stoim", 1),
                    col("№ документов меню", 5, 500, 1, "nom", 1),
                    col("№ документа расхода", 7, 500, 1, "nomE", 0),
                    idCol("IDM", "IDM")};
    };
    p.mainQuery = [](const MainListRequest &req) -> std::optional<MainQuery> {
        // The period is tested on the requirement's own date, while the date shown is the day
        // menu's, so a shown date may lie outside the period. A requirement tied to three day
        // menus comes back as three rows with the same IDM and STOIM, so IDM does not single out a
        // row of this result. The left joins keep a requirement without a menu or an expense; e.id
        // IS NULL covers both an empty id_ex and one that matches nothing.
        return MainQuery{"SELECT CASE WHEN m.status = -1 THEN 'Выполнен расход' ELSE 'Не выполнен расход' END AS st, "
                         "dm.ddate AS ddate, m.STOIM AS stoim, dm.nom AS nom, "
                         "CASE WHEN e.id IS NULL THEN 'Нет документа расхода' ELSE e.\"№docum\" END AS nomE, m.IDM AS IDM "
                         "FROM MENUTR AS m LEFT JOIN expence_docum AS e ON m.id_ex = e.id "
                         "LEFT JOIN MENUTM AS mt ON m.IDM = mt.IDM LEFT JOIN day_menu AS dm ON dm.id = mt.ID_day_menu "
                         "WHERE m.\"date\" >= ? AND m.\"date\" < ?",
                         byPeriod(req)};
    };
    p.recalcEmptyListMessage = QStringLiteral("Не найдены меню-требования");
    return p;
}

// The split of every norm over the meals, as the document window shows it.
ListKindPolicy normLines()
{
    ListKindPolicy p = basePolicy(kind::NormLines);
    p.columns = [](ListLayout &l, const LayoutInputs &) {
        l.masterSortColumn = 0;
        l.master = {col("Прием пищи", 2, 2000, 0, "ename", 0), col("Норма по приему пищи", 3, 800, 2, "kol", 1),
                    idCol("id", "IDNP", 0, 1)};
    };
    p.mainQuery = [](const MainListRequest &) -> std::optional<MainQuery> {
        // Lines of one norm stay together and run by meal id, and IDNP settles ties. id_norms is
        // used for sorting but not returned. A line whose meal is not found is kept with an empty
        // name and comes first within its norm, since SQLite sorts NULL lowest.
        return MainQuery{"SELECT ee.ename AS ename, np.kol AS kol, np.IDNP AS IDNP FROM NORMS_POINT AS np "
                         "LEFT JOIN eating AS ee ON ee.id = np.id_eating ORDER BY np.id_norms, ee.id, np.IDNP",
                         {}};
    };
    return p;
}

}  // namespace

QList<ListKindPolicy> journalKinds()
{
    // documentJournal() is a helper and not a kind, so it is missing from this list; the three
    // kinds built on it are entered one by one.
    return {dayMenus(), vitaminJournal(), stockLots(), orderLines(),   writeOffLines(), expenses(),
            receipts(), writeOffs(),      orders(),    requirements(), normLines()};
}

}  // namespace lists
