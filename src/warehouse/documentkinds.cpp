#include "warehouse/documentkinds.h"

#include "core/dbhelpers.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <cmath>

namespace warehouse {

const DocumentTables &documentTables(int kind)
{
    static const DocumentTables norm{QStringLiteral("Нормы питания"), QStringLiteral("norms"),
                                     QStringLiteral("norms_point"), QStringLiteral("idnp"),
                                     QStringLiteral("id_norms"), {}, {}};
    static const DocumentTables dayMenu{QStringLiteral("Меню на день"), QStringLiteral("day_menu"),
                                        QStringLiteral("day_menu_point"), QStringLiteral("id"),
                                        QStringLiteral("id_day_menu"), QStringLiteral("ddate"), {}};
    static const DocumentTables expense{QStringLiteral("Расход"), QStringLiteral("expence_docum"),
                                        QStringLiteral("expense"), QStringLiteral("id"),
                                        QStringLiteral("id_expence_docum"), QStringLiteral("ddate"),
                                        QStringLiteral("dtime")};
    static const DocumentTables receipt{QStringLiteral("Приход"), QStringLiteral("receipt"),
                                        QStringLiteral("storage"), QStringLiteral("id"),
                                        QStringLiteral("id_receipt"), QStringLiteral("rdate"),
                                        QStringLiteral("rtime")};
    static const DocumentTables writeOff{QStringLiteral("Списание"), QStringLiteral("spisanie"),
                                         QStringLiteral("spisanie_point"), QStringLiteral("id"),
                                         QStringLiteral("id_spisanie"), QStringLiteral("wdate"),
                                         QStringLiteral("wtime")};
    static const DocumentTables order{QStringLiteral("Заказ"), QStringLiteral("orders"),
                                      QStringLiteral("order_point"), QStringLiteral("id"),
                                      QStringLiteral("id_orders"), QStringLiteral("odate"), {}};
    switch (kind) {
    case core::kind::Norms: return norm;
    case core::kind::DayMenus: return dayMenu;
    case core::kind::Receipts: return receipt;
    case core::kind::WriteOffs: return writeOff;
    case core::kind::Orders: return order;
    default: return expense;
    }
}

// ---------------------------------------------------------------- line queries

namespace {

QString normLines(int)
{
    return QStringLiteral(
        "SELECT np.IDNP AS IDNP, e.ename AS ename, np.kol AS kol FROM norms AS n "
        "LEFT JOIN norms_point AS np ON n.id = np.id_norms LEFT JOIN eating AS e ON np.id_eating = e.id "
        "WHERE n.id = ? ORDER BY e.id");
}

QString expenseLines(int)
{
    return QStringLiteral(
        "SELECT p.pname AS pname, ex.quantity AS quantity, e.ename AS ename, s.cost AS cost, "
        "s.cost * ex.quantity AS summ, t.shname AS tt, "
        "CASE WHEN r.\"№docum\" IS NULL THEN 'Без № поставки' ELSE r.\"№docum\" END AS docum, "
        "st.name AS name, s.id AS s_id, ed.id AS ed_id, ex.id AS ex_id "
        "FROM expense AS ex JOIN expence_docum AS ed ON ex.id_expence_docum = ed.id "
        "JOIN storage AS s ON ex.id_storage = s.id JOIN STORAGES AS st ON st.IDSS = s.IDSS "
        "JOIN products AS p ON p.id = s.id_product JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
        "JOIN type_eating AS t ON t.id = ex.id_type_eating LEFT JOIN receipt AS r ON r.id = s.id_receipt "
        "WHERE ed.id = ? AND ex.quantity > 0 ORDER BY p.pname, ex.id");
}

QString receiptLines(int)
{
    return QStringLiteral(
        "SELECT p.pname AS pname, s.quantity AS quantity, e.ename AS ename, s.cost AS cost, "
        "s.temphr AS temphr, s.date_realization AS date_realization1, s.date_izg AS date_izg, s.izg AS izg, "
        "s.nom_sert AS nom_sert, s.cost * s.quantity AS sum, s.sum_NDS AS sum_NDS, st.name AS name, "
        "r.id AS r_id, s.id AS s_id FROM storage AS s JOIN STORAGES AS st ON st.IDSS = s.IDSS "
        "JOIN ed_izmer AS e ON s.id_ed_izmer = e.id JOIN products AS p ON p.id = s.id_product "
        "JOIN receipt AS r ON s.id_receipt = r.id WHERE r.id = ? ORDER BY p.pname, s.id");
}

QString writeOffLines(int)
{
    return QStringLiteral(
        "SELECT p.pname AS pname, spp.quantity AS quantity, e.ename AS ename, s.cost AS cost, "
        "s.cost * spp.quantity AS summ, spp.why AS why, ss.name AS name, sp.id AS sp_id, spp.id AS spp_id "
        "FROM spisanie_point AS spp JOIN spisanie AS sp ON sp.id = spp.id_spisanie "
        "JOIN storage AS s ON spp.id_storage = s.id JOIN STORAGES AS ss ON ss.IDSS = s.IDSS "
        "JOIN ed_izmer AS e ON e.id = s.id_ed_izmer JOIN products AS p ON p.id = s.id_product "
        "WHERE sp.id = ? ORDER BY p.pname, spp.id");
}

QString orderLines(int)
{
    return QStringLiteral(
        "SELECT p.pname AS pname, op.quantity AS quantity, e.ename AS ename, op.cost AS cost, "
        "op.cost * op.quantity AS sum, st.name AS name, o.id AS o_id, op.id AS op_id "
        "FROM order_point AS op JOIN orders AS o ON op.id_orders = o.id JOIN STORAGES AS st ON op.IDSS = st.IDSS "
        "JOIN ed_izmer AS e ON e.id = op.id_ed_izmer JOIN products AS p ON p.id = op.id_product "
        "WHERE o.id = ? ORDER BY p.pname, op.id");
}

// The write-off's lines as its act prints them: one row per product, unit,
// price and reason, its quantities summed.
QString writeOffPrintedLines()
{
    return QStringLiteral(
        "SELECT p.pname AS pname, e.ename AS ename, sum(sp.quantity) AS q, sp.why AS why, "
        "s.cost AS cost, s.cost * sum(sp.quantity) AS summ, p.rule_okr AS rule_okr "
        "FROM spisanie_point AS sp JOIN storage AS s ON s.id = sp.id_storage "
        "JOIN products AS p ON p.id = s.id_product JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
        "WHERE sp.id_spisanie = ? GROUP BY e.ename, s.cost, p.pname, sp.why, p.id "
        "ORDER BY p.pname");
}

QString dayMenuLines(int menuGrouping)
{
    const bool byCategory = menuGrouping == core::grouping::ByCategories;
    return QStringLiteral(
               "SELECT c.nacenka AS nacenka, c.cost AS cost, c.id AS card, "
               "c.cname || CASE WHEN c.number IS NULL THEN '' ELSE ' №' || c.number END || "
               "CASE WHEN c.numrec IS NULL THEN '' ELSE '/' || c.numrec END AS ccname, qe.quantity AS quantity, "
               "o.output1 AS output1, ") +
           (byCategory ? QStringLiteral("g.tname AS tname, ") : QStringLiteral("g.ename AS ename, ")) +
           QStringLiteral(
               "CASE WHEN o.output3 > 0 THEN cstr(o.output1) || '/' || cstr(o.output2) || '/' || cstr(o.output3) "
               "WHEN o.output2 > 0 THEN cstr(o.output1) || ' / ' || cstr(o.output2) "
               "WHEN o.output1 > 0 THEN cstr(o.output1) END AS out, "
               "round(c.fat * o.output1 / 100, 2) AS fatt, round(c.protein * o.output1 / 100, 2) AS proteinn, "
               "round(c.carbohyd * o.output1 / 100, 2) AS carbohydd, "
               "round(c.calories * o.output1 / 100, 2) AS caloriess, round(c.b1 * o.output1 / 100, 3) AS b11, "
               "round(c.b2 * o.output1 / 100, 3) AS b22, round(c.c * o.output1 / 100, 3) AS ccc, "
               "round(c.ca * o.output1 / 100, 3) AS caa, round(c.fe * o.output1 / 100, 3) AS fee, "
               "te.shname AS tt, te.id AS te_id, dmp.id AS dmp_id "
               "FROM output AS o, day_menu_point AS dmp, card_recipes AS c, ") +
           (byCategory ? QStringLiteral("type_meal AS g") : QStringLiteral("eating AS g")) +
           QStringLiteral(", quantity_eating AS qe, type_eating AS te "
                          "WHERE dmp.id_card_recipe = o.id_card_recipe AND dmp.id_day_menu = ? "
                          "AND c.id = o.id_card_recipe AND ") +
           (byCategory ? QStringLiteral("g.id = c.id_type_meal") : QStringLiteral("g.id = dmp.id_eating")) +
           QStringLiteral(" AND qe.id_day_menu_point = dmp.id AND te.id = qe.id_type_eating "
                          "AND o.id_type_eating = te.id ORDER BY ") +
           (byCategory ? QStringLiteral("dmp.id, g.id, te.id") : QStringLiteral("g.id, dmp.id, te.id"));
}

// The place of a kind's header field by its column; -1 when it has none.
int headerField(int kind, const QString &column)
{
    const QList<FieldDescriptor> fields = headerFields(kind);
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].column == column)
            return i;
    return -1;
}

}  // namespace

const DocumentKindPolicy &documentPolicy(int kind)
{
    using D = DocumentKindPolicy::EditorDate;
    static const QString document = QStringLiteral("документ");
    static const QString inDocument = QStringLiteral("документе");
    static const QString copyProducts =
        QStringLiteral("У копируемого документа уже был заполнен список продуктов. Копировать список продуктов?");
    static const DocumentKindPolicy norm = [] {
        DocumentKindPolicy p;
        p.lineQuery = normLines;
        p.lineEditorKind = core::kind::NormLines;
        p.selectedLineFromEnd = 2;
        p.editorFilterField = headerField(core::kind::Norms, QStringLiteral("id_type_eating"));
        p.linesSumField = headerField(core::kind::Norms, QStringLiteral("norm"));
        p.savedObject = QStringLiteral("норму");
        p.errorObject = QStringLiteral("норме");
        p.presetNormChoice = true;
        p.copyLinesQuestion =
            QStringLiteral("У копируемой нормы уже был заполнен список норм по приемам пищи. Копировать список?");
        p.copiedLineFields = QStringLiteral("id_eating, kol");
        p.copyEndsWhenWritten = true;
        p.copyRemovedOnCancel = true;
        p.copyRenumberedSilently = true;
        p.normRules = true;
        p.normTypeField = headerField(core::kind::Norms, QStringLiteral("id_type_eating"));
        p.normGroupField = headerField(core::kind::Norms, QStringLiteral("gname"));
        p.confirm = DocumentKindPolicy::Confirm::Save;
        return p;
    }();
    // What the day menu and the four stock documents share: lines edited
    // from the selected cells (the line this far from the row's end), the
    // recipes tidied at opening, the frame, the focus, the sum, status and
    // comment, and a number in the header's column of that name.
    const auto documentOf = [](int kind, QString (*query)(int), int totalColumn, int selectedFromEnd,
                               const QString &numberColumn) {
        DocumentKindPolicy p;
        p.lineQuery = query;
        p.totalColumn = totalColumn;
        p.lineEditorKind = kind;
        p.editTakesSelectedCells = true;
        p.selectedLineFromEnd = selectedFromEnd;
        p.savedObject = document;
        p.errorObject = inDocument;
        p.tidyRecipesAtOpening = true;
        p.frameCaption = QStringLiteral("Данные по документу:");
        p.focusOnOpening = true;
        p.sumStatusAndComment = true;
        p.numbered = true;
        p.numberField = headerField(kind, numberColumn);
        return p;
    };
    static const DocumentKindPolicy dayMenu = [&] {
        DocumentKindPolicy p = documentOf(core::kind::DayMenus, dayMenuLines, 7, 1, QStringLiteral("nom"));
        p.totalWhenNew = true;
        p.dishLines = true;
        p.captionByNumber = true;
        p.copyWithoutLinesAtSave = true;
        p.copyLinesQuestion = QStringLiteral("Копируемое меню на день уже составлено. Копировать строки меню?");
        p.copiedLineFields = QStringLiteral("id_card_recipe, id_eating");
        p.copyEndsWhenWritten = true;
        p.headerQuery = QStringLiteral(
            "SELECT dm.ddate AS ddate, dm.comment AS comment, dm.sum AS sum, "
            "dm.status AS status, dm.id_type_menu AS id_type_menu, "
            "dm.idd_tm AS idd_tm, CASE WHEN t.status = 1 THEN 'по категориям "
            "блюд' ELSE 'по приемам пищи' END AS st, dm.nom AS nom "
            "FROM day_menu AS dm LEFT JOIN type_menu AS t ON t.id = dm.id_type_menu "
            "WHERE dm.id = ?");
        p.numberedAsDayMenu = true;
        p.groupingField = headerField(core::kind::DayMenus, QStringLiteral("st"));
        p.confirm = DocumentKindPolicy::Confirm::DayMenu;
        p.print.road = PrintedForm::Road::DayMenu;
        return p;
    }();
    // What the four stock documents share.
    const auto stock = [&](int kind, QString (*query)(int), int totalColumn, const QString &copied) {
        DocumentKindPolicy p = documentOf(kind, query, totalColumn, 2, QStringLiteral("№docum"));
        p.stockDocument = true;
        p.copyLinesQuestion = copyProducts;
        p.copiedLineFields = copied;
        p.copyRenumberedSilently = true;
        p.statusRepostsRequirements = true;
        p.print.road = PrintedForm::Road::Form;
        p.print.handedOver = QStringLiteral("Сдал");
        p.print.takenOver = QStringLiteral("Принял");
        return p;
    };
    static const DocumentKindPolicy expense = [&] {
        DocumentKindPolicy p = stock(core::kind::Expense, expenseLines, 5,
                                     QStringLiteral("id_storage, quantity, id_type_eating"));
        p.editorDate = D::Document;
        p.postingOfRequirement = true;
        p.print.word = QStringLiteral("Расход");
        p.print.title = QStringLiteral("РАСХОДНЫЙ ДОКУМЕНТ");
        p.print.basisRequirement = true;
        return p;
    }();
    static const DocumentKindPolicy receipt = [&] {
        DocumentKindPolicy p =
            stock(core::kind::Receipts, receiptLines, 10,
                  QStringLiteral("id_product, quantity, id_ed_izmer, cost, date_realization, status, IDSS"));
        p.linesAreLots = true;
        p.sumRecountFromFollowUp = true;
        p.print.word = QStringLiteral("Приход");
        p.print.title = QStringLiteral("ПРИХОДНЫЙ ДОКУМЕНТ");
        p.print.approvedByHead = true;
        p.print.supplier = PrintedForm::Supplier::OwnRow;
        return p;
    }();
    static const DocumentKindPolicy writeOff = [&] {
        DocumentKindPolicy p =
            stock(core::kind::WriteOffs, writeOffLines, 5, QStringLiteral("id_storage, quantity, why"));
        p.editorDate = D::WriteOff;
        p.offersAutoWriteOff = true;
        p.print.word = QStringLiteral("Списание");
        p.print.title = QStringLiteral("АКТ О СПИСАНИИ ПРОДУКТОВ");
        p.print.tableStartRow = 41;
        p.print.approvedByHead = true;
        p.print.commissionAct = true;
        p.print.linesQuery = writeOffPrintedLines();
        p.print.handedOver.clear();
        p.print.takenOver.clear();
        return p;
    }();
    static const DocumentKindPolicy order = [&] {
        DocumentKindPolicy p = stock(core::kind::Orders, orderLines, 5,
                                     QStringLiteral("id_product, quantity, id_ed_izmer, cost, IDSS"));
        p.sumRecountFromFollowUp = true;
        p.statusApproves = true;
        p.statusRepostsRequirements = false;
        p.print.word = QStringLiteral("Заказ");
        p.print.title = QStringLiteral("ЗАКАЗ ПОСТАВЩИКУ");
        p.print.organisationRow = 5;
        p.print.numberRow = 13;
        p.print.tableStartRow = 29;
        p.print.supplier = PrintedForm::Supplier::AfterLabel;
        p.print.handedOver = QStringLiteral("Заказ составил");
        p.print.takenOver = QStringLiteral("Заказ принял");
        return p;
    }();
    switch (kind) {
    case core::kind::Norms: return norm;
    case core::kind::DayMenus: return dayMenu;
    case core::kind::Receipts: return receipt;
    case core::kind::WriteOffs: return writeOff;
    case core::kind::Orders: return order;
    default: return expense;
    }
}

const PrintedForm &printedForm(int kind)
{
    static const PrintedForm none;
    switch (kind) {
    case core::kind::Norms:
    case core::kind::DayMenus:
    case core::kind::Expense:
    case core::kind::Receipts:
    case core::kind::WriteOffs:
    case core::kind::Orders: return documentPolicy(kind).print;
    default: return none;
    }
}

QList<FieldDescriptor> headerFields(int kind)
{
    using C = ControlKind;
    const QString number = QStringLiteral("Номер");
    const QString date = QStringLiteral("Дата");
    const QString time = QStringLiteral("Время");
    const QString docNumber = QStringLiteral("№docum");
    switch (kind) {
    case core::kind::Norms:
        return {{QStringLiteral("Тип довольствующихся"), C::Combo, QStringLiteral("id_type_eating"), 1, 1, false, 0},
                {QStringLiteral("Группа продуктов"), C::Combo, QStringLiteral("gname"), 12, 0, false, 0},
                {QStringLiteral("Норма по группе продуктов"), C::Text, QStringLiteral("norm"), 0, 1, false, 2},
                {QStringLiteral("Продукт"), C::Combo, QStringLiteral("id_product"), 7, 2, false, 0}};
    case core::kind::DayMenus:
        return {{number, C::Text, QStringLiteral("nom"), 10, 2, false, 0},
                {date, C::Date, QStringLiteral("ddate"), 0, 1, false, 0},
                {QStringLiteral("Тип меню"), C::MultiLine, QStringLiteral("idd_tm"), 0, 1, true, 0},
                {QStringLiteral("Формируем по:"), C::Text, QStringLiteral("st"), 0, 0, true, 0}};
    case core::kind::Expense:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("ddate"), 0, 1, false, 0},
                {time, C::Time, QStringLiteral("dtime"), 0, 1, false, 0}};
    case core::kind::Receipts:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("rdate"), 0, 1, false, 0},
                {time, C::Time, QStringLiteral("rtime"), 0, 1, false, 0},
                {QStringLiteral("Поставщик"), C::Combo, QStringLiteral("id_supplier"), 6, 0, false, 0},
                {QStringLiteral("№ накладной поставщика"), C::Text, QStringLiteral("nomerNaklText"), 20, 0, false, 0}};
    case core::kind::WriteOffs:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("wdate"), 0, 1, false, 0},
                {time, C::Time, QStringLiteral("wtime"), 0, 1, false, 0}};
    case core::kind::Orders:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("odate"), 0, 1, false, 0},
                {QStringLiteral("Поставщик"), C::Combo, QStringLiteral("id_supplier"), 6, 0, false, 0},
                {QStringLiteral("Поставка по заказу"), C::Check, QStringLiteral("status1"), 0, 0, false, 0}};
    default:
        return {};
    }
}

QList<ListColumn> listLayout(int kind, const QString &cur, int menuGrouping, const QString &priceModeText)
{
    using A = Align;
    const QString price = QStringLiteral("Цена, ") + cur;
    const QString sum = QStringLiteral("Сумма, ") + cur;
    const ListColumn blank{QString(), 0, 0, A::Left, QString()};
    const QString product = QStringLiteral("Продукт");
    const QString quantity = QStringLiteral("Количество");
    const QString unit = QStringLiteral("Ед.изм.");
    const QString storage = QStringLiteral("Склад");
    const QString id = QStringLiteral("id");
    switch (kind) {
    case core::kind::Norms:
        return {blank,
                {QStringLiteral("Прием пищи"), 2, 2000, A::Left, QStringLiteral("ename")},
                {QStringLiteral("Норма по приему пищи"), 3, 800, A::Centre, QStringLiteral("kol")},
                {id, 0, 0, A::Left, QStringLiteral("IDNP")}};
    case core::kind::DayMenus: {
        const bool byCategory = menuGrouping == core::grouping::ByCategories;
        return {blank,
                {QStringLiteral("Тип довольствующихся"), 6, 1500, A::Left, QStringLiteral("tt")},
                {quantity, 10, 400, A::Centre, QStringLiteral("quantity")},
                {byCategory ? QStringLiteral("Категория блюда") : QStringLiteral("Прием пищи"), 10, 2000, A::Left,
                 byCategory ? QStringLiteral("tname") : QStringLiteral("ename")},
                {QStringLiteral("Блюдо"), 5, 200, A::Left, QStringLiteral("ccname")},
                {QStringLiteral("Выход, г"), 12, 500, A::Centre, QStringLiteral("out")},
                {QStringLiteral("Стоимость ") + priceModeText.toLower() + QStringLiteral(", ") + cur, 10, 1000,
                 A::Centre, QStringLiteral("sum")},
                {sum, 11, 1000, A::Centre, QStringLiteral("summ")},
                {QStringLiteral("Жиры, г"), 12, 500, A::Centre, QStringLiteral("fatt")},
                {QStringLiteral("Белки, г"), 12, 500, A::Centre, QStringLiteral("proteinn")},
                {QStringLiteral("Углеводы, г"), 10, 500, A::Centre, QStringLiteral("carbohydd")},
                {QStringLiteral("Калорийность, ккал"), 10, 500, A::Centre, QStringLiteral("caloriess")},
                {QStringLiteral("В1, мг"), 12, 500, A::Centre, QStringLiteral("b11")},
                {QStringLiteral("В2, мг"), 12, 500, A::Centre, QStringLiteral("b22")},
                {QStringLiteral("С, мг"), 12, 500, A::Centre, QStringLiteral("ccc")},
                {QStringLiteral("Са, мг"), 12, 500, A::Centre, QStringLiteral("caa")},
                {QStringLiteral("Fe, мг"), 12, 500, A::Centre, QStringLiteral("fee")},
                {QStringLiteral("id1"), 0, 0, A::Left, QStringLiteral("te_id")},
                {id, 0, 0, A::Left, QStringLiteral("dmp_id")}};
    }
    case core::kind::Expense:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 8, 800, A::Centre, QStringLiteral("quantity")},
                {unit, 8, 500, A::Left, QStringLiteral("ename")},
                {price, 8, 1000, A::Right, QStringLiteral("cost")},
                {sum, 8, 1000, A::Right, QStringLiteral("summ")},
                {QStringLiteral("Тип довольствующихся"), 8, 1000, A::Left, QStringLiteral("tt")},
                {QStringLiteral("№ поставки"), 8, 800, A::Left, QStringLiteral("docum")},
                {storage, 8, 800, A::Right, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("s_id")},
                {id, 0, 0, A::Left, QStringLiteral("ed_id")},
                {id, 0, 0, A::Left, QStringLiteral("ex_id")}};
    case core::kind::Receipts:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 12, 800, A::Right, QStringLiteral("quantity")},
                {unit, 12, 500, A::Left, QStringLiteral("ename")},
                {price, 12, 500, A::Right, QStringLiteral("cost")},
                {QStringLiteral("Температура хранения, °C"), 8, 500, A::Right, QStringLiteral("temphr")},
                {QStringLiteral("Срок реализации"), 8, 1000, A::Centre, QStringLiteral("date_realization1")},
                {QStringLiteral("Дата выработки"), 8, 500, A::Left, QStringLiteral("date_izg")},
                {QStringLiteral("Изготовитель"), 8, 500, A::Left, QStringLiteral("izg")},
                {QStringLiteral("Номер документа, подтверждающего безопасность"), 8, 500, A::Left,
                 QStringLiteral("nom_sert")},
                {sum, 8, 2000, A::Right, QStringLiteral("sum")},
                {QStringLiteral("Сумма с НДС, ") + cur, 8, 1000, A::Right, QStringLiteral("sum_NDS")},
                {storage, 10, 1000, A::Left, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("r_id")},
                {id, 0, 0, A::Left, QStringLiteral("s_id")}};
    case core::kind::WriteOffs:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 8, 800, A::Centre, QStringLiteral("quantity")},
                {unit, 8, 500, A::Left, QStringLiteral("ename")},
                {price, 8, 1000, A::Right, QStringLiteral("cost")},
                {sum, 8, 1000, A::Right, QStringLiteral("summ")},
                {QStringLiteral("Причина"), 8, 1000, A::Left, QStringLiteral("why")},
                {storage, 8, 1000, A::Right, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("sp_id")},
                {id, 0, 0, A::Left, QStringLiteral("spp_id")}};
    case core::kind::Orders:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 8, 800, A::Centre, QStringLiteral("quantity")},
                {unit, 8, 500, A::Left, QStringLiteral("ename")},
                {price, 8, 1000, A::Right, QStringLiteral("cost")},
                {sum, 8, 1000, A::Right, QStringLiteral("sum")},
                {storage, 8, 800, A::Left, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("o_id")},
                {id, 0, 0, A::Left, QStringLiteral("op_id")}};
    default:
        return {};
    }
}

int columnWidth(const ListColumn &column, int listWidth)
{
    const int width = column.divisor > 0 ? int(std::lround(double(listWidth) / column.divisor)) : 0;
    return column.minimum > width ? column.minimum : width;
}

QString mainCurrency(dao::Database &db)
{
    return core::LookupValue(db, QStringLiteral("select * from valuta where status=-1"), QStringLiteral("shnamev"))
        .toString();
}

}  // namespace warehouse
