// Form No. 299 of the printed menu-requirement ("Меню-требование№299").
//
// The sheet, top to bottom: the heading (rows 1-11), the consumer-type table
// (rows 7-10 hold three types and the totals row; from the fourth type on a
// row is inserted for each further type and for the totals row, moving
// everything below down), then the product table. Its heading (14 rows from
// row 12 + inserted rows) has one column per dish and children's consumer
// type from column 9, the children's daily output per type, the issue
// columns and the staff group; its last three rows hold the dish id, the
// consumer count and the type id of every dish column while the quantities
// are written and are deleted at the end. Every product then takes two rows
// (the grams of a portion above, the quantity for all portions below, or
// one merged cell when the portion is not shown), its id in column 1 until
// the table is closed. The signature block follows two rows under the last
// product.

#include "core/mainwindow.h"
#include "costing/prices.h"
#include "platform/dao/dao.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "requirement/costs.h"
#include "requirement/dayconsumers.h"
#include "requirement/printcells.h"
#include "requirement/printedquantity.h"
#include "requirement/requirementprint.h"
#include "core/codes.h"

#include <QtCore/QList>

#include <algorithm>

namespace requirement {

namespace {

const QString Progress = printcells::progress();

using namespace printcells;

// ---------------------------------------------------------------- the default template

void captionCell(wb::Sheet &sh, const wb::Range &range, const QString &text, bool upright = false)
{
    sh.merge(range);
    sh.setText(range.top, range.left, text);
    sh.setWrapText(wb::Range(range.top, range.left), true);
    sh.setHorizontalAlignment(wb::Range(range.top, range.left), wb::HAlign::Center);
    sh.setVerticalAlignment(wb::Range(range.top, range.left), wb::VAlign::Center);
    if (upright)
        sh.setOrientation(wb::Range(range.top, range.left), 90);
}

wb::Workbook buildForm299Template()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.sheet(0);
    sh.setDefaultColumnWidth(5);
    // The columns every page across repeats, narrow: the product ids while
    // the print runs, the row numbers, the names on two lines in a band, the unit.
    sh.setColumnWidth(1, 0.5);
    sh.setColumnWidth(2, 0.5);
    sh.setColumnWidth(3, 2.3);
    sh.setColumnWidth(4, 5);  // under the consumer category's caption with column 3
    sh.setColumnWidth(5, 7, 2.4);
    sh.setColumnWidth(8, 2.6);
    sh.setFontSize(wb::Range(1, 1, 25, 40), 8);

    // The heading.
    sh.setText(1, 3, QStringLiteral("Утверждаю"));
    sh.setText(1, 33, QStringLiteral("Форма № 299"));
    sh.setText(2, 3, QStringLiteral("Руководитель"));
    sh.setBorder(wb::Range(2, 5, 2, 9), wb::Edge::Bottom, wb::LineStyle::Continuous);
    sh.setText(3, 8, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ №"));
    sh.setBold(wb::Range(3, 8), true);
    sh.setText(3, 18, QStringLiteral("на"));
    sh.merge(wb::Range(3, 19, 3, 21));  // wide enough for dd.mm.yyyy
    sh.setNumberFormat(wb::Range(3, 19), QStringLiteral("dd.mm.yyyy"));
    sh.setHorizontalAlignment(wb::Range(3, 19), wb::HAlign::Left);
    sh.setText(3, 35, QStringLiteral("Коды"));
    sh.setText(4, 33, QStringLiteral("Дата"));
    sh.setNumberFormat(wb::Range(4, 35), QStringLiteral("dd.mm.yyyy"));
    sh.setText(5, 33, QStringLiteral("по ОКПО"));
    wb::DrawExcelBorders(sh, wb::Range(3, 35, 5, 35));
    sh.setColumnWidth(35, 10);  // the codes box holds the date
    sh.setText(6, 22, QStringLiteral("Учреждение"));
    sh.setText(7, 22, QStringLiteral("Структурное подразделение"));
    sh.setText(10, 22, QStringLiteral("Кладовщик"));
    sh.setText(11, 22, QStringLiteral("ИНН"));
    sh.setNumberFormat(wb::Range(11, 26), QStringLiteral("@"));

    // The consumer-type table's captions.
    const QList<std::pair<int, QString>> consumers = {{3, QStringLiteral("Категория довольст-\nвующихся")},
                                                      {5, QStringLiteral("Код")},
                                                      {7, QStringLiteral("Норма на 1 чел.")},
                                                      {9, QStringLiteral("Количество довольствующихся")},
                                                      {11, QStringLiteral("Изменение количества")},
                                                      {13, QStringLiteral("Стоимость по плану на 1 чел.")},
                                                      {15, QStringLiteral("Изменение стоимости")},
                                                      {17, QStringLiteral("Фактическая стоимость на 1 чел.")},
                                                      {19, QStringLiteral("Примечание")}};
    for (const auto &[column, text] : consumers) {
        const int last = column == 5 ? 6 : column + 1;
        captionCell(sh, wb::Range(5, column, 6, last), text);
    }
    sh.setRowHeight(6, 24);

    // The product table's captions to the left of the dish columns.
    captionCell(sh, wb::Range(12, 3, 19, 3), QStringLiteral("№ п/п"), true);
    captionCell(sh, wb::Range(12, 4, 19, 7), QStringLiteral("Наименование продуктов"));
    captionCell(sh, wb::Range(12, 8, 19, 8), QStringLiteral("Единица измерения"), true);
    sh.setNumber(20, 3, 1);
    sh.merge(wb::Range(20, 4, 20, 7));
    sh.setNumber(20, 4, 2);
    sh.setNumber(20, 8, 3);
    sh.setHorizontalAlignment(wb::Range(20, 3, 20, 8), wb::HAlign::Center);
    captionCell(sh, wb::Range(21, 3, 21, 8), QStringLiteral("Выход одной порции"));
    captionCell(sh, wb::Range(22, 3, 22, 8), QStringLiteral("Выход на день"));
    wb::DrawExcelBorders(sh, wb::Range(12, 3, 22, 8));
    // Dish names and long captions wrap.
    sh.setWrapText(wb::Range(12, 9, 20, 80), true);
    sh.setRowHeight(13, 16, 15);

    printcells::landscapeOnePageWide(sh);
    // a kitchen's day takes pages: the most of each sheet of paper for it
    sh.pageSetup().leftMargin = sh.pageSetup().rightMargin = 0.25;
    sh.pageSetup().topMargin = sh.pageSetup().bottomMargin = 0.2;
    return book;
}

const wb::DefaultTemplateRegistration kForm299(QStringLiteral("Меню-требование№299"), &buildForm299Template);

// ---------------------------------------------------------------- the print

// One dish column: a dish line (grouped by categories) or a group of saved
// lines (grouped by meals) of a children's consumer type.
struct DishColumn {
    int mealId = 0;  // `eating`.`id`, or `type_meal`.`id` grouped by categories
    int cardId = 0;
    int typeId = 0;
    QString mealName;
    QString dishName;
    QString typeName;
    QVariant output;
};

class Form299 {
public:
    Form299(dao::Database &db, wb::Sheet &sh, const PrintJob &job, const core::ProgramOptions &options)
        : db(db), sh(sh), job(job), options(options), size(printFontSize("Schrif", 8)),
          totalSize(printFontSize("Schrif2", 8)), portion(options.portionQuantity)
    {
    }

    void run()
    {
        writeHeading();
        core::setStatusText(Progress + QStringLiteral("1%"));
        writeConsumerTypes();
        writeDishColumns();
        writeIssueColumns();
        writeProducts();
        writeQuantities();
        close();
    }

private:
    int headRow() const { return 12 + inserted; }  // R: the product table's heading

    // Column numbers continue the number of the column to the left.
    void numberColumn(int column, bool bold)
    {
        const int row = headRow() + 8;
        const double left = sh.type(row, column - 1) == wb::CellType::Number ? sh.value(row, column - 1).toDouble() : 0;
        sh.setHorizontalAlignment(wb::Range(row, column), wb::HAlign::Center);
        putNumber(sh, row, column, left + 1, size);
        if (bold)
            sh.setBold(wb::Range(row, column), true);
    }

    void centred(int row, int column) { sh.setHorizontalAlignment(wb::Range(row, column), wb::HAlign::Center); }

    // Font size of a quantity total in a product row when the portion is
    // shown: the lower row of a band (the quantity for all portions) gets the
    // totals' size, the upper row the general one.
    double bandRowSize(int row) const { return (row - firstProductRow) % 2 == 1 ? totalSize : size; }

    void writeHeading();
    void writeConsumerTypes();
    void writeDishColumns();
    void writeIssueColumns();
    void writeProducts();
    void writeQuantities();
    void close();
    void fitTable();

    dao::Database &db;
    wb::Sheet &sh;
    const PrintJob &job;
    const core::ProgramOptions &options;
    const double size;       // "Schrif"
    const double totalSize;  // "Schrif2"
    const bool portion;      // "ChOdin"

    QDate day;
    int inserted = 0;  // rows inserted by the consumer-type table
    int totalsRow = 8;  // its "Всего"
    QList<DishColumn> dishes;
    QList<printcells::ConsumerType> children;  // the children's types with consumers
    int dailyColumn = 9;  // D: the first column after the dish columns
    int issueColumn = 9;  // D + m
    int lastColumn = 9;
    int firstProductRow = 26;
    int lastProductRow = 25;
};

void Form299::writeHeading()
{
    dao::Recordset menu = db.snapshot(QStringLiteral("SELECT ddate, nom FROM day_menu WHERE id = ?"), {job.dayMenuId});
    day = menu.eof() ? QDate() : menu.value(0).toDate();
    dao::Recordset inf = db.snapshot(QStringLiteral("SELECT Naim, struktur, okpo, INN, FamDir, ImDir, OtchDir, FamK, "
                                                    "ImK, OtchK FROM INF LIMIT 1"));
    if (!inf.eof())
        put(sh, 2, 5, signatureName(inf.value(4), inf.value(5), inf.value(6)), size);
    if (!menu.eof() && !menu.value(1).isNull())
        put(sh, 3, 17, varText(menu.value(1)), size);
    if (day.isValid()) {
        sh.setFontSize(wb::Range(3, 19), size);
        sh.setDate(3, 19, day);
        sh.setDate(4, 35, day);
    }
    if (inf.eof())
        return;
    if (!inf.value(2).isNull())
        sh.setText(5, 35, varText(inf.value(2)));
    if (!inf.value(0).isNull())
        put(sh, 6, 26, varText(inf.value(0)).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), size);
    // The structural unit has a cell of its own under the organisation.
    if (!inf.value(1).isNull())
        put(sh, 7, 26, varText(inf.value(1)), size);
    put(sh, 10, 29, signatureName(inf.value(7), inf.value(8), inf.value(9)), size);
    if (!inf.value(3).isNull())
        sh.setText(11, 26, varText(inf.value(3)));
}

void Form299::writeConsumerTypes()
{
    const int digits = options.roundingDigits;
    int r = 7;
    dao::Recordset types = db.snapshot(
        QStringLiteral("SELECT t.id, t.shname, max(qe.quantity), t.Kod FROM type_eating AS t "
                       "JOIN quantity_eating AS qe ON qe.id_type_eating = t.id "
                       "JOIN day_menu_point AS d ON d.id = qe.id_day_menu_point "
                       "WHERE d.id_day_menu = ? GROUP BY t.id, t.shname, t.Kod ORDER BY t.id"),
        {job.dayMenuId});
    for (; !types.eof(); types.moveNext()) {
        core::setStatusText(Progress);
        if (r > 10) {
            sh.insertRows(r);
            ++inserted;
        }
        const int typeId = types.value(0).toInt();
        sh.merge(wb::Range(r, 3, r, 4));
        sh.setWrapText(wb::Range(r, 3), true);
        put(sh, r, 3, varText(types.value(1)), size);
        wb::growRowsToFit(sh, r, r);
        if (!types.value(3).isNull())
            put(sh, r, 5, varText(types.value(3)), size);
        sh.setFontSize(wb::Range(r, 6), size);
        sh.merge(wb::Range(r, 9, r, 10));
        putNumber(sh, r, 9, number(types.value(2)), size);
        for (int c : {11, 13, 15, 17, 19, 7})
            sh.merge(wb::Range(r, c, r, c + 1));
        const double cost = ComputePrintCost(db, typeId, day, job.requirementId, job.dayMenuId, job.storageId, options);
        const QVariant planned = plannedCostPerPerson(db, typeId, day);
        putNumber(sh, r, 13, dao::roundHalfEven(number(planned), digits), size);
        core::setStatusText(Progress + QStringLiteral("3%"));
        putNumber(sh, r, 17, dao::roundHalfEven(cost, digits), size);
        ++r;
    }
    if (r >= 11) {
        sh.insertRows(r);
        ++inserted;
    }
    const int t = r;
    totalsRow = t;
    for (int c : {3, 7, 9, 11, 13, 15, 17, 19})
        sh.merge(wb::Range(t, c, t, c + 1));
    put(sh, t, 3, QStringLiteral("Всего"), size);
    if (t > 7) {
        for (int c : {13, 17, 9}) {
            sh.setFontSize(wb::Range(t, c), size);
            sh.setFormulaLocal(t, c, QStringLiteral("=сумм(R7C%1:R%2C%3)").arg(c).arg(t - 1).arg(c + 1));
        }
    }
    wb::DrawExcelBorders(sh, wb::Range(5, 3, t, 20));
}

void Form299::writeDishColumns()
{
    const int R = headRow();
    if (job.grouping == core::grouping::ByCategories) {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("SELECT e.id, c.id, t.id, e.tname, c.cname, t.shname, o.output1 FROM day_menu_point AS d "
                           "JOIN card_recipes AS c ON c.id = d.id_card_recipe JOIN type_meal AS e ON e.id = c.id_type_meal "
                           "JOIN quantity_eating AS qe ON qe.id_day_menu_point = d.id JOIN type_eating AS t "
                           "ON t.id = qe.id_type_eating JOIN output AS o ON o.id_card_recipe = c.id "
                           "AND o.id_type_eating = t.id WHERE qe.quantity <> 0 AND coalesce(t.Pes, 0) = 0 "
                           "AND d.id_day_menu = ? ORDER BY c.id_type_meal, e.id, d.id_card_recipe, t.id, d.id"),
            {job.dayMenuId});
        for (; !rs.eof(); rs.moveNext())
            dishes.append({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), varText(rs.value(3)),
                           varText(rs.value(4)), varText(rs.value(5)), rs.value(6)});
    } else {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("SELECT e.id, c.id, t.id, e.ename, c.cname, t.shname, m.output FROM MENUTR_POINT AS m "
                           "JOIN card_recipes AS c ON c.id = m.id_card JOIN eating AS e ON e.id = m.id_eating "
                           "JOIN type_eating AS t ON t.id = m.id_type_eating WHERE coalesce(t.Pes, 0) = 0 "
                           "AND m.IDM = ? AND m.IDMP IN (SELECT max(m2.IDMP) FROM MENUTR_POINT AS m2 WHERE m2.IDM = ? "
                           "GROUP BY m2.id_card, m2.output, m2.id_type_eating, m2.id_eating) ORDER BY m.IDMP"),
            {job.requirementId, job.requirementId});
        for (; !rs.eof(); rs.moveNext())
            dishes.append({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), varText(rs.value(3)),
                           varText(rs.value(4)), varText(rs.value(5)), rs.value(6)});
    }
    core::setStatusText(Progress + QStringLiteral("10%"));

    const int n = int(dishes.size());
    const DayConsumers consumers(db, job.dayMenuId, job.grouping != core::grouping::ByCategories);
    for (int k = 0; k < n; ++k) {
        const DishColumn &d = dishes[k];
        const int c = 9 + k;
        sh.merge(wb::Range(R + 5, c, R + 7, c));
        numberColumn(c, false);
        const wb::Range type(R + 5, c);
        sh.setBold(type, false);
        sh.setFontSize(type, size);
        sh.setOrientation(type, 90);
        sh.setNumberFormat(type, QStringLiteral("@"));
        centred(R + 5, c);
        sh.setText(R + 5, c, d.typeName);
        putNumber(sh, R + 11, c, d.cardId, size);
        centred(R + 11, c);
        if (!d.output.isNull())
            putNumber(sh, R + 9, c, number(d.output), size);
        centred(R + 9, c);

        // The consumers of the dish and type: the largest count for the
        // day's output, the first line's count for the lookup row.
        const QVariant most = consumers.most(d.cardId, d.typeId, d.mealId);
        sh.setFontSize(wb::Range(R + 10, c), size);
        if (!most.isNull() && !d.output.isNull())
            sh.setNumber(R + 10, c, dao::roundHalfEven(number(d.output) * number(most), 2));
        const QVariant first = consumers.first(d.cardId, d.typeId, d.mealId);
        if (!first.isNull())
            sh.setNumber(R + 12, c, number(first));
        centred(R + 10, c);
        centred(R + 12, c);
        putNumber(sh, R + 13, c, d.typeId, size);
        centred(R + 13, c);
    }

    // Meal (or category) headings over their runs of columns, dish names
    // over the runs of one dish within a meal.
    for (int a = 0; a < n;) {
        int b = a;
        while (b + 1 < n && dishes[b + 1].mealId == dishes[a].mealId)
            ++b;
        sh.merge(wb::Range(R, 9 + a, R, 9 + b));
        put(sh, R, 9 + a, dishes[a].mealName, size);
        centred(R, 9 + a);
        for (int x = a; x <= b;) {
            int y = x;
            while (y + 1 <= b && dishes[y + 1].cardId == dishes[x].cardId)
                ++y;
            sh.merge(wb::Range(R + 1, 9 + x, R + 4, 9 + y));
            put(sh, R + 1, 9 + x, dishes[x].dishName, size);
            sh.setBold(wb::Range(R + 1, 9 + x), true);
            centred(R + 1, 9 + x);
            x = y + 1;
        }
        a = b + 1;
    }
    dailyColumn = 9 + n;
    if (n > 0)
        wb::DrawExcelBorders(sh, wb::Range(R, 9, R + 10, dailyColumn - 1));
    wb::DrawExcelBorders(sh, wb::Range(R + 8, 3, R + 8, dailyColumn - 1));
    put(sh, R, dailyColumn, QStringLiteral("Выход на день (дети)"), size);
    centred(R, dailyColumn);
}

void Form299::writeIssueColumns()
{
    core::setStatusText(Progress + QStringLiteral("15%"));
    const int R = headRow();
    const int D = dailyColumn;
    children = printcells::activeConsumerTypes(db, job.dayMenuId, true);
    const int m = int(children.size());

    auto typeColumn = [&](int c, const QString &text, bool bold) {
        sh.merge(wb::Range(R + 5, c, R + 7, c));
        const wb::Range cell(R + 5, c);
        sh.setNumberFormat(cell, QStringLiteral("@"));
        sh.setHorizontalAlignment(cell, wb::HAlign::Center);
        sh.setOrientation(cell, 90);
        sh.setBold(cell, bold);
        put(sh, R + 5, c, text, size);
        numberColumn(c, true);
    };
    auto tallColumn = [&](int c, const QString &text) {
        sh.merge(wb::Range(R, c, R + 7, c));
        centred(R, c);
        put(sh, R, c, text, size);
        sh.setBold(wb::Range(R, c), true);
        numberColumn(c, true);
    };
    auto staffColumn = [&](const wb::Range &range, const QString &text, bool centre) {
        sh.merge(range);
        put(sh, range.top, range.left, text, size);
        sh.setBold(wb::Range(range.top, range.left), true);
        if (centre)
            centred(range.top, range.left);
    };

    int c = D;
    for (const printcells::ConsumerType &t : children)
        typeColumn(c++, t.name, false);
    if (m > 0)
        sh.merge(wb::Range(R, D, R + 4, c - 1));
    issueColumn = c;
    tallColumn(c++, QStringLiteral("Отпуск продуктов питания со склада (дети)"));
    const int adjustment = c;
    put(sh, R, c, QStringLiteral("Снятие (-) добавление (+)"), size);
    centred(R, c);
    sh.setBold(wb::Range(R, c), true);
    for (const printcells::ConsumerType &t : children)
        typeColumn(c++, t.name, true);
    typeColumn(c, QStringLiteral("Всего"), true);
    sh.merge(wb::Range(R, adjustment, R + 4, c));
    ++c;
    for (const QString &text : {QStringLiteral("Фактически выдано продуктов питания на детей с учетом снятия и добавления"),
                                QStringLiteral("Цена"), QStringLiteral("Сумма")}) {
        tallColumn(c, text);
        sh.setOrientation(wb::Range(R, c), 0);
        ++c;
    }

    const int S = c;
    staffColumn(wb::Range(R, S, R, S + 5), QStringLiteral("Меню сотрудников"), false);
    for (int row = R + 1; row <= R + 4; ++row)
        sh.merge(wb::Range(row, S, row, S + 5));
    staffColumn(wb::Range(R + 5, S, R + 7, S + 1), QStringLiteral("выдано продуктов питания на сотрудников"), false);
    numberColumn(S, true);
    numberColumn(S + 1, true);
    staffColumn(wb::Range(R + 5, S + 2, R + 5, S + 3), QStringLiteral("снятие (-) добавление (+)"), true);
    staffColumn(wb::Range(R + 6, S + 2, R + 7, S + 2), QStringLiteral("на 1-го чел."), true);
    numberColumn(S + 2, true);
    staffColumn(wb::Range(R + 6, S + 3, R + 7, S + 3), QStringLiteral("всего"), true);
    numberColumn(S + 3, true);
    staffColumn(wb::Range(R + 5, S + 4, R + 7, S + 4),
                QStringLiteral("фактически выдано продуктов питания на сотрудников с учетом снятия и добавления"), true);
    numberColumn(S + 4, true);
    staffColumn(wb::Range(R + 5, S + 5, R + 7, S + 5), QStringLiteral("сумма"), true);
    numberColumn(S + 5, true);
    lastColumn = S + 5;

    wb::DrawExcelBorders(sh, wb::Range(R, D, R + 8, lastColumn));
    wb::DrawExcelBorders(sh, wb::Range(R + 8, D, R + 8, lastColumn));
}

void Form299::writeProducts()
{
    const int R = headRow();
    const int D = dailyColumn;
    const int priceColumn = lastColumn - 7;
    const int amountColumn = lastColumn - 6;
    const int digits = options.roundingDigits;
    const QString amountFormat = digits > 0 ? QStringLiteral("#0.") + QString(digits, QLatin1Char('0')) : QStringLiteral("#0");

    struct Product {
        int id;
        QString name, unit;
        QVariant koef;
    };
    QList<Product> products;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT trim(p.pname), p.id, trim(e.ename), e.koef "
                                                        "FROM MENUTR_POINT AS m JOIN products AS p ON p.id = m.id_product "
                                                        "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE m.IDM = ? "
                                                        "ORDER BY trim(p.pname), p.id"),
                                         {job.requirementId});
         !rs.eof(); rs.moveNext())
        products.append({rs.value(1).toInt(), varText(rs.value(0)), varText(rs.value(2)), rs.value(3)});

    // Prices: the latest delivery on the day (in the window's warehouse) per
    // unit of the product, or the planned price; none for another mode.
    std::optional<costing::ReceiptPriceBook> receipts;
    if (job.priceMode == 0) {
        receipts.emplace(db, day, job.storageId);
        if (products.size() > 1)
            receipts->preloadAll();
    }
    auto priceOf = [&](const Product &p) -> std::optional<double> {
        if (job.priceMode == 0) {
            const std::optional<double> perGram = receipts->pricePerGram(p.id);
            return perGram ? *perGram * number(p.koef) : 0.0;
        }
        if (job.priceMode == 1) {
            const QVariant planned = db.scalar(QStringLiteral("SELECT plpris FROM products WHERE id = ?"), {p.id});
            if (planned.isNull() || planned.toString().trimmed().isEmpty())
                return std::nullopt;
            return number(planned);
        }
        return std::nullopt;
    };

    firstProductRow = R + 14;
    const int Q = issueColumn;
    int r = firstProductRow;
    for (int k = 0; k < products.size(); ++k, r += 2) {
        const Product &p = products[k];
        sh.merge(wb::Range(r, 1, r + 1, 1));
        putNumber(sh, r, 1, p.id, size);
        sh.merge(wb::Range(r, 4, r + 1, 7));
        sh.setWrapText(wb::Range(r, 4), true);
        put(sh, r, 4, p.name, size);
        sh.setHorizontalAlignment(wb::Range(r, 4), wb::HAlign::Left);
        sh.merge(wb::Range(r, 8, r + 1, 8));
        centred(r, 8);
        put(sh, r, 8, p.unit, size);
        sh.merge(wb::Range(r, 3, r + 1, 3));
        centred(r, 3);
        putNumber(sh, r, 3, k + 1, size);
        if (const auto price = priceOf(p))
            sh.setNumber(r, priceColumn, dao::roundHalfEven(*price, digits));
        sh.setFontSize(wb::Range(r, priceColumn), size);
        sh.setFontSize(wb::Range(r, amountColumn), size);
        sh.merge(wb::Range(r, priceColumn, r + 1, priceColumn));
        if (!portion) {
            sh.merge(wb::Range(r, amountColumn, r + 1, amountColumn));
            sh.setFormulaLocal(r, amountColumn, QStringLiteral("=(R%1C%2*R%1C%3)").arg(r).arg(priceColumn).arg(Q));
        } else {
            sh.setNumberFormat(wb::Range(r + 1, amountColumn), amountFormat);
            sh.setFormulaLocal(r + 1, amountColumn,
                               QStringLiteral("=R%1C%2*R%3C%4").arg(r).arg(priceColumn).arg(r + 1).arg(Q));
            // Grams to the product's unit; a unit without a factor has no amount here.
            const double koef = number(p.koef);
            if (koef != 0)
                sh.setFormulaLocal(r, amountColumn,
                                   QStringLiteral("=(R%1C%2*R%1C%3)/").arg(r).arg(priceColumn).arg(Q)
                                       + wb::formatNumber(koef, QString()));
        }
        sh.setNumberFormat(wb::Range(r, amountColumn), amountFormat);
    }
    lastProductRow = r - 1;
    // the bands' cells at the general size, the quantities for all portions
    // too while their own size is not set
    if (!products.isEmpty())
        sh.setFontSize(wb::Range(firstProductRow, 9, lastProductRow, lastColumn), size);

    if (!portion)
        for (int c = 9; c < D; ++c)
            for (int band = firstProductRow; band < lastProductRow; band += 2)
                sh.merge(wb::Range(band, c, band + 1, c));
    if (!products.isEmpty()) {
        wb::DrawExcelBorders(sh, wb::Range(firstProductRow, 3, lastProductRow, 9));
        if (D > 9)
            wb::DrawExcelBorders(sh, wb::Range(firstProductRow, 9, lastProductRow, D - 1));
    }
    wb::DrawExcelBorders(sh, wb::Range(R + 9, D, R + 10, lastColumn));
    if (!products.isEmpty())
        wb::DrawExcelBorders(sh, wb::Range(firstProductRow, D, lastProductRow, lastColumn));
}

void Form299::writeQuantities()
{
    core::setStatusText(Progress + QStringLiteral("80%"));
    using namespace printedquantity;
    const ProductRows rows(sh, firstProductRow, lastProductRow);
    Settings settings = Settings::read(options);
    settings.size = size;

    // A dish shown in two columns has its lines in the first.
    SavedLines lines(db, job.requirementId, job.grouping != core::grouping::ByCategories);
    for (int k = 0; k < dishes.size(); ++k)
        for (const Line &line : lines.take(dishes[k].cardId, dishes[k].typeId, dishes[k].mealId))
            printLine(sh, rows, 9 + k, line, job.gross, Style::Form299, settings);

    // The children's daily output of each type: its dish columns added up.
    const int step = portion ? 1 : 2;
    for (int k = 0; k < children.size(); ++k) {
        const int c = dailyColumn + k;
        QList<int> columns;
        for (int i = 0; i < dishes.size(); ++i)
            if (dishes[i].typeId == children[k].id)
                columns.append(9 + i);
        for (int r = firstProductRow; r <= lastProductRow; r += step) {
            if (!portion) {
                sh.merge(wb::Range(r, c, r + 1, c));
                sh.setFontSize(wb::Range(r, c), totalSize);
            } else {
                sh.setFontSize(wb::Range(r, c), bandRowSize(r));
            }
            sh.setFormulaLocal(r, c, sumFormula(r, columns));
            sh.setHorizontalAlignment(wb::Range(r, c), wb::HAlign::Right);
        }
    }
}

// The table as narrow and as low as what it holds: each column of the
// dishes and of the issue as wide as its widest number, the captions over
// them wrapped (the issue column's reads upwards) in columns as wide as
// their longest words, those beside the turned consumer types no taller
// than the types; the rows as low as their texts.
void Form299::fitTable()
{
    const int R = headRow();
    const int E = lastColumn;
    const int first = firstProductRow - 3, last = lastProductRow - 3;  // the lookup rows are gone
    sh.setWrapText(wb::Range(R, 9, R + 7, E), true);
    sh.setOrientation(wb::Range(R, issueColumn), 90);
    wb::fitColumnsToValues(sh, 9, E, R + 8, std::max(last, R + 10), 2.4, 0.25);
    // a turned consumer type in two lines at most
    for (int c = 9; c <= E; ++c)
        if (sh.style(R + 5, c).orientation != 0 && !sh.text(R + 5, c).isEmpty())
            sh.setColumnWidth(c, std::max(sh.columnWidth(c), 26 / 7.0));

    // A text wrapped in a merged area (or a cell) of the given columns: the
    // height it takes at the area's width, in a scratch sheet.
    wb::Workbook scratch = wb::Workbook::blank();
    wb::Sheet &probe = scratch.sheet(0);
    auto areaWidth = [&](int left, int right) {
        double width = 0;
        for (int k = left; k <= right; ++k)
            width += sh.columnWidth(k) + (k > left ? 5.0 / 7 : 0);
        return width;
    };
    // (the heights as the rows are fitted: the columns' widths added up)
    auto rowsWidth = [&](int left, int right) {
        double width = 0;
        for (int k = left; k <= right; ++k)
            width += sh.columnWidth(k);
        return width;
    };
    auto heightAt = [&](int r, int c, double width) {
        probe.setStyle(wb::Range(1, 1), sh.style(r, c));
        probe.setWrapText(wb::Range(1, 1), true);
        probe.setText(1, 1, sh.text(r, c));
        probe.setColumnWidth(1, width);
        probe.autoFitRows(1, 1);
        return probe.rowHeight(1);
    };
    auto widen = [&](int left, int right, double need) {
        const double width = areaWidth(left, right);
        if (width < need)
            for (int k = left; k <= right; ++k)
                sh.setColumnWidth(k, std::ceil((sh.columnWidth(k) + (need - width) / (right - left + 1)) * 7) / 7);
    };
    // each caption of rows top..bottom, columns from..to, as wide as its longest word
    auto widenToWords = [&](int top, int bottom, int from, int to) {
        for (int r = top; r <= bottom; ++r)
            for (int c = from; c <= to; ++c) {
                const auto area = sh.mergedAreaAt(r, c);
                if ((area && (area->top != r || area->left != c)) || sh.text(r, c).isEmpty() ||
                    sh.style(r, c).orientation != 0)
                    continue;
                probe.setStyle(wb::Range(1, 1), sh.style(r, c));
                probe.setWrapText(wb::Range(1, 1), true);
                probe.setText(1, 1, sh.text(r, c));
                probe.setColumnWidth(1, 1);
                probe.widenToWords(1, 1);
                widen(c, area ? area->right : c, probe.columnWidth(1));
            }
    };
    widenToWords(R, R + 7, 9, E);
    // a dish's name in its four rows, a line each
    for (const wb::Range &m : sh.merges())
        if (m.top == R + 1 && m.bottom == R + 4 && m.left >= 9 && m.right < dailyColumn)
            for (int step = 0; step < 40 && heightAt(m.top, m.left, rowsWidth(m.left, m.right)) > 4 * 11; ++step)
                widen(m.left, m.right, areaWidth(m.left, m.right) + 0.25);
    widenToWords(5, R - 1, 3, 20);  // the consumer table: its captions and types
    // a consumer type's name on two lines where a little more width does it
    for (double added = 0; added < 2; added += 0.25) {
        bool tall = false;
        for (int r = 7; r < totalsRow && !tall; ++r)
            tall = !sh.text(r, 3).isEmpty() && heightAt(r, 3, rowsWidth(3, 4)) > 2 * 10.88 + 1;
        if (!tall)
            break;
        sh.setColumnWidth(4, sh.columnWidth(4) + 0.25);
    }

    // the turned consumer types set the height of their rows; a caption
    // beside them wraps in columns wide enough to be no taller
    double types = 0;
    for (int c = 9; c <= E; ++c)
        if (sh.style(R + 5, c).orientation != 0 && !sh.text(R + 5, c).isEmpty()) {
            probe.setStyle(wb::Range(1, 1), sh.style(R + 5, c));
            probe.setText(1, 1, sh.text(R + 5, c));
            probe.setColumnWidth(1, sh.columnWidth(c));
            probe.autoFitRows(1, 1);
            types = std::max(types, probe.rowHeight(1));
        }
    types = std::max(types, 33.0);
    for (const wb::Range &m : sh.merges()) {
        if (m.left < dailyColumn || m.top < R + 5 || m.bottom > R + 7 || sh.text(m.top, m.left).isEmpty() ||
            sh.style(m.top, m.left).orientation != 0)
            continue;
        const double room = types * (m.bottom - m.top + 1) / 3;
        for (int step = 0; step < 40 && heightAt(m.top, m.left, rowsWidth(m.left, m.right)) > room; ++step)
            widen(m.left, m.right, areaWidth(m.left, m.right) + 0.5);
    }
    for (const wb::Range &m : sh.merges()) {
        if (m.left < dailyColumn || m.top != R || m.bottom != R + 7 || sh.style(R, m.left).orientation != 0)
            continue;
        const double room = types + 5 * 11;
        for (int step = 0; step < 40 && heightAt(R, m.left, rowsWidth(m.left, m.right)) > room; ++step)
            widen(m.left, m.right, areaWidth(m.left, m.right) + 0.5);
    }

    wb::fitRowsToTexts(sh, 5, R - 1, 11);
    wb::fitRowsToTexts(sh, R, R + 10, 10.5);
    // a band of two lines of the body's size; a name of three lines or more
    // has its band grow
    if (last >= first) {
        sh.setRowHeight(first, last, 10.25);
        for (int r = first; r < last; r += 2) {
            const double need = heightAt(r, 4, rowsWidth(4, 7));
            if (need > 2 * 10.88 + 1)
                sh.setRowHeight(r, r + 1, std::ceil(need / 2 * 4) / 4);
        }
    }
}

void Form299::close()
{
    core::setStatusText(Progress + QStringLiteral("95%"));
    const int C = issueColumn;
    QList<int> daily;
    for (int c = dailyColumn; c < C; ++c)
        daily.append(c);
    const int step = portion ? 1 : 2;
    for (int r = firstProductRow; r <= lastProductRow; r += step) {
        if (!portion) {
            sh.merge(wb::Range(r, C, r + 1, C));
            sh.setFontSize(wb::Range(r, C), totalSize);
        } else {
            sh.setFontSize(wb::Range(r, C), bandRowSize(r));
        }
        sh.setFormulaLocal(r, C, printedquantity::sumFormula(r, daily));
        sh.setHorizontalAlignment(wb::Range(r, C), wb::HAlign::Right);
    }
    if (!portion)
        for (int band = firstProductRow; band < lastProductRow; band += 2)
            for (int c = C + 1; c <= lastColumn; ++c)
                sh.merge(wb::Range(band, c, band + 1, c));

    // The product ids and the lookup rows of the dish columns go.
    const int R = headRow();
    if (lastProductRow >= firstProductRow)
        sh.clearContents(wb::Range(firstProductRow, 1, lastProductRow, 1));
    sh.deleteRows(R + 11, 3);
    fitTable();
    writeSignatureBlock(db, sh, lastProductRow - 1);
    wb::fitRowsToTexts(sh, lastProductRow - 1, lastProductRow - 1 + kSignatureBlockRows - 1, 11);
    // the table's heading, from the meals down to the day's outputs, on every page
    if (sh.pageSetup().titleFirstRow == 0) {
        sh.pageSetup().titleFirstRow = R;
        sh.pageSetup().titleLastRow = R + 10;
    }
    // Too small at one page wide, the form prints across pages at its body's
    // size, the numbers, names and units on every page, the signatures on
    // the page of the last product. Its heading keeps to the table's columns
    // (the codes at its right end, not on a page of their own) and to the
    // pages of the table's first rows: the title, its number and date on
    // the first page, out of the columns every page repeats.
    const wb::PageSetup &page = sh.pageSetup();
    const int E = lastColumn;  // the table's last column
    // the codes box where a dish column holds it: room for its date
    auto codesStay = [&] {
        if (E >= 35 && !sh.text(4, 35).isEmpty())
            sh.setColumnWidth(35, std::max(sh.columnWidth(35), 10.0));
    };
    if (lastProductRow < firstProductRow || !page.fitToPages || page.titleFirstColumn != 0 ||
        wb::readableOnePageWide(sh)) {
        codesStay();
        return;
    }
    using A = wb::HAlign;
    if (E >= 14 && (E < 35 || E > 39)) {
        moveHeadingCell(sh, 1, 33, wb::Range(1, E - 1, 1, E), A::Right);
        moveHeadingCell(sh, 3, 35, wb::Range(3, E - 1, 3, E), A::Center);
        moveHeadingCell(sh, 4, 33, wb::Range(4, E - 4, 4, E - 2), A::Right);
        moveHeadingCell(sh, 4, 35, wb::Range(4, E - 1, 4, E), A::Center);
        moveHeadingCell(sh, 5, 33, wb::Range(5, E - 4, 5, E - 2), A::Right);
        moveHeadingCell(sh, 5, 35, wb::Range(5, E - 1, 5, E), A::Center);
        sh.clear(wb::Range(3, 35, 5, 35));
        wb::DrawExcelBorders(sh, wb::Range(3, E - 1, 5, E));
        moveHeadingCell(sh, 10, 29, wb::Range(10, 26), A::Left);  // the storekeeper beside the others
    } else {
        codesStay();
    }
    // The title, its number and date and the institution's block are laid
    // out by the pages once they are known: they set no page edge. Held out
    // of the way (wrapped, unmerged) while the pages are chosen.
    std::vector<std::pair<int, int>> wrapped;
    std::vector<wb::Range> merged;
    for (int row = 1; row < 12 + inserted && row < R; ++row) {
        const int from = row <= 4 ? 9 : 21;  // the consumer table keeps its columns
        for (const wb::Range &m : sh.merges())
            if (m.top == row && m.bottom == row && m.left >= from) {
                merged.push_back(m);
                sh.unmerge(m);
            }
        for (int c = from; c <= sh.lastColumn(); ++c)
            if (sh.type(row, c) == wb::CellType::Text && !sh.style(row, c).wrap) {
                wrapped.emplace_back(row, c);
                sh.setWrapText(wb::Range(row, c), true);
            }
    }
    const bool across = printAcrossWhereTooSmall(sh, 8, R, R);
    for (const auto &[row, c] : wrapped)
        sh.setWrapText(wb::Range(row, c), false);
    for (const wb::Range &m : merged)
        sh.merge(m);
    if (!across)
        return;
    const int P = page.columnBreaks.empty() ? sh.lastColumn() : page.columnBreaks.front() - 1;
    if (P >= 21 || P < 15) {
        moveHeadingCell(sh, 3, 8, wb::Range(3, 9), A::Left);
    } else {
        moveHeadingCell(sh, 3, 8, wb::Range(3, 9, 3, P - 4), A::Right);
        sh.setWrapText(wb::Range(3, 9), true);
        moveHeadingCell(sh, 3, 17, wb::Range(3, P - 3), A::Center);
        moveHeadingCell(sh, 3, 18, wb::Range(3, P - 2), A::Right);
        moveHeadingCell(sh, 3, 19, wb::Range(3, P - 1, 3, P), A::Left);
    }
    // the institution, its unit, the storekeeper and the INN on the page
    // where their block would begin, each value wrapped beside its caption
    for (int b : page.columnBreaks)
        if (b > 22 && b <= E && E - b >= 6) {
            const auto next = std::upper_bound(page.columnBreaks.begin(), page.columnBreaks.end(), b);
            const int end = next == page.columnBreaks.end() ? E : *next - 1;
            for (int row : {6, 7, 10, 11}) {
                moveHeadingCell(sh, row, 26, wb::Range(row, b + 4, row, end), A::Left);  // before its caption takes 26
                moveHeadingCell(sh, row, 22, wb::Range(row, b), A::Left);
                sh.setWrapText(wb::Range(row, b + 4), true);
            }
            wb::growRowsToFit(sh, 6, 11);
            break;
        }
    keepRowsWholeOnPages(sh, R + 11, lastProductRow - 3);
    keepSignatureWithTable(db, sh, lastProductRow - 1, lastProductRow - 4, true);
    wb::growRowsToFit(sh, lastProductRow - 1, lastProductRow - 1 + kSignatureBlockRows - 1);
}

}  // namespace

void fillForm299Requirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                            const core::ProgramOptions &options)
{
    Form299(db, book.activeSheet(), job, options).run();
}

}  // namespace requirement
