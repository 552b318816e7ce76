// Form OKUD 0504202 of the printed menu-requirement ("Меню-требование (ОКУД
// 0504202)"): the heading, the children's consumer types with their costs,
// a column a dish and consumer type (the children's under their meals and
// consumer types, then the staff's), the expense table with a column pair a
// children's consumer type and one pair for all the staff, two rows a
// product (the table heading repeated a page further down when the setting
// "Dub" asks for it), the quantities of the saved lines, the totals of each
// pair as formulas and the signature block.
//
// While the sheet is built, rows r+8 and r+9 under the dish headings and
// column 1 (the product ids the quantities are found by) are working room;
// they are deleted at the end, so on the finished sheet everything below the
// headings stands two rows higher and everything one column further left.

#include "core/mainwindow.h"
#include "platform/dao/dao.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "requirement/costs.h"
#include "requirement/dayconsumers.h"
#include "requirement/printcells.h"
#include "requirement/printedquantity.h"
#include "requirement/requirementprint.h"
#include "core/codes.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <map>
#include <set>
#include <tuple>

#include <algorithm>

namespace requirement {

namespace {

const QString Progress = printcells::progress();

using namespace printcells;
using wb::Range;

const QString kKopecks = QStringLiteral("0.00");

void status(const QString &suffix = {})
{
    core::setStatusText(Progress + suffix);
}

// A number read back from a cell; 0 for an empty or a text cell that holds no number.
double cellNumber(const wb::Sheet &sh, int row, int column)
{
    bool ok = false;
    const double v = dao::numberValue(sh.value(row, column), &ok);
    return ok ? v : 0.0;
}

// "Dub": the table heading again on every page. Missing or not a number reads as on.
bool headingOnEveryPage()
{
    double v = 0;
    return !dao::parseNumber(settings::text(QStringLiteral("User"), QStringLiteral("Dub")).trimmed(), &v) || v == 1;
}

// ---------------------------------------------------------------- the default template

// The table's heading rows stand at 12..20 of the template: the first dish
// row r+1 is row 12 when one children's consumer type fills rows 9 and 10.
constexpr int kTemplateTableRow = 11;

void caption(wb::Sheet &sh, const Range &range, const QString &text, wb::HAlign align = wb::HAlign::Center)
{
    sh.merge(range);
    sh.setText(range.top, range.left, text);
    sh.setHorizontalAlignment(range, align);
    sh.setVerticalAlignment(range, wb::VAlign::Center);
    sh.setWrapText(range, true);
}

wb::Workbook buildOkudTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.sheet(0);
    sh.setDefaultColumnWidth(5);  // a quantity like 0,375 in bold
    sh.setColumnWidth(1, 0.5);  // product ids while the form is built
    sh.setColumnWidth(2, 1);
    sh.setColumnWidth(3, 6, 3.9);  // a product's name on two lines
    sh.setColumnWidth(7, 8, 6);
    sh.setColumnWidth(32, 11);

    // Approval and title.
    sh.setText(1, 3, QStringLiteral("УТВЕРЖДАЮ"));
    sh.setBold(Range(1, 3), true);
    caption(sh, Range(1, 12, 1, 28), QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ №"), wb::HAlign::Right);
    sh.setBold(Range(1, 12), true);
    sh.setBorder(Range(1, 29, 1, 30), wb::Edge::Bottom, wb::LineStyle::Continuous);
    sh.setText(2, 3, QStringLiteral("Руководитель"));
    sh.merge(Range(2, 6, 2, 9));
    sh.merge(Range(2, 10, 2, 16));
    sh.setBorder(Range(2, 6, 2, 16), wb::Edge::Bottom, wb::LineStyle::Continuous);
    caption(sh, Range(3, 6, 3, 9), QStringLiteral("(подпись)"));
    caption(sh, Range(3, 10, 3, 16), QStringLiteral("(расшифровка подписи)"));

    // Codes.
    sh.setText(4, 32, QStringLiteral("Коды"));
    sh.setHorizontalAlignment(Range(4, 32), wb::HAlign::Center);
    caption(sh, Range(5, 29, 5, 31), QStringLiteral("Форма по ОКУД"), wb::HAlign::Right);
    sh.setText(5, 32, QStringLiteral("0504202"));
    caption(sh, Range(6, 29, 6, 31), QStringLiteral("Дата"), wb::HAlign::Right);
    caption(sh, Range(7, 29, 7, 31), QStringLiteral("по ОКПО"), wb::HAlign::Right);
    sh.setNumberFormat(Range(6, 32), QStringLiteral("dd.mm.yyyy"));
    sh.setNumberFormat(Range(7, 32), QStringLiteral("@"));
    sh.setHorizontalAlignment(Range(5, 32, 9, 32), wb::HAlign::Center);
    wb::DrawExcelBorders(sh, Range(4, 32, 9, 32));

    // Who and when.
    caption(sh, Range(5, 19, 5, 20), QStringLiteral("на"), wb::HAlign::Right);
    sh.merge(Range(5, 21, 5, 23));
    sh.setNumberFormat(Range(5, 21), QStringLiteral("dd.mm.yyyy"));
    caption(sh, Range(6, 19, 6, 21), QStringLiteral("Учреждение"), wb::HAlign::Left);
    caption(sh, Range(7, 19, 7, 23), QStringLiteral("ИНН"), wb::HAlign::Left);
    caption(sh, Range(8, 19, 8, 23), QStringLiteral("Структурное подразделение"), wb::HAlign::Left);
    caption(sh, Range(9, 19, 9, 24), QStringLiteral("Материально ответственное лицо"), wb::HAlign::Left);
    sh.merge(Range(6, 22, 6, 28));
    sh.merge(Range(7, 24, 7, 28));
    sh.merge(Range(8, 24, 8, 28));
    sh.merge(Range(9, 25, 9, 28));
    sh.setNumberFormat(Range(7, 24), QStringLiteral("@"));
    for (const auto &[row, column] : {std::pair{6, 22}, {7, 24}, {8, 24}, {9, 25}})
        sh.setBorder(Range(row, column, row, 28), wb::Edge::Bottom, wb::LineStyle::Continuous);

    // The consumer-type table: rows 9 and 10 take one type and the totals.
    caption(sh, Range(6, 3, 6, 18), QStringLiteral("Довольствующиеся и стоимость питания"), wb::HAlign::Left);
    caption(sh, Range(7, 3, 8, 4), QStringLiteral("Категория довольствующихся"));
    caption(sh, Range(7, 5, 8, 7), QString());
    caption(sh, Range(7, 8, 8, 9), QStringLiteral("Стоимость на 1 чел. по плану"));
    caption(sh, Range(7, 10, 8, 12), QStringLiteral("Количество довольствующихся"));
    caption(sh, Range(7, 13, 8, 14), QStringLiteral("Стоимость по плану, всего"));
    caption(sh, Range(7, 15, 8, 16), QStringLiteral("Фактическая стоимость на 1 чел."));
    caption(sh, Range(7, 17, 8, 18), QStringLiteral("Персонал"));
    wb::DrawExcelBorders(sh, Range(7, 3, 8, 18));
    sh.setRowHeight(7, 8, 18);

    // The product table's captions beside the dish columns.
    const int r = kTemplateTableRow;
    caption(sh, Range(r + 1, 3, r + 4, 6), QStringLiteral("Продукты питания: наименование"));
    caption(sh, Range(r + 1, 7, r + 4, 7), QStringLiteral("код"));
    caption(sh, Range(r + 1, 8, r + 4, 8), QStringLiteral("единица измерения"));
    sh.setOrientation(Range(r + 1, 7, r + 1, 8), 90);
    sh.merge(Range(r + 5, 3, r + 5, 6));
    sh.setNumber(r + 5, 3, 1);
    sh.setNumber(r + 5, 7, 2);
    sh.setNumber(r + 5, 8, 3);
    sh.setHorizontalAlignment(Range(r + 5, 3, r + 5, 8), wb::HAlign::Center);
    caption(sh, Range(r + 6, 3, r + 6, 8), QStringLiteral("Количество довольствующихся"), wb::HAlign::Right);
    caption(sh, Range(r + 7, 3, r + 7, 8), QStringLiteral("Выход блюда (масса порции), г"), wb::HAlign::Right);
    sh.setText(r + 1, 9, QStringLiteral("Наименование блюд"));
    sh.setBold(Range(r + 1, 9), true);

    sh.setFontSize(Range(1, 1, r + 9, 33), 8);
    sh.setFontSize(Range(1, 12), 10);
    printcells::landscapeOnePageWide(sh);
    sh.pageSetup().topMargin = sh.pageSetup().bottomMargin = 0.2;  // room for the heading and some products
    sh.pageSetup().leftMargin = sh.pageSetup().rightMargin = 0.2;
    return book;
}

const wb::DefaultTemplateRegistration kOkud(QStringLiteral("Меню-требование (ОКУД 0504202)"), &buildOkudTemplate);

// ---------------------------------------------------------------- the print

struct ConsumerType {
    int id = 0;
    QString name;
};

// One dish column: a dish for a consumer type (in a meal or dish category).
struct DishColumn {
    int column = 0;
    int groupId = 0;  // the meal, or the dish category when dishes are grouped by category
    int typeId = 0;
    int cardId = 0;
    QString dish, groupName, typeName;
    QVariant output;
    bool staff = false;
};

class OkudPrint {
public:
    OkudPrint(dao::Database &db, wb::Sheet &sh, const PrintJob &job, const core::ProgramOptions &options)
        : db(db), sh(sh), job(job), options(options), size(printFontSize()),
          totalSize(printFontSize("Schrif2", 8))
    {
    }

    void run()
    {
        writeHeading();
        writeConsumerTypes();
        writeDishColumns();
        writeExpenseHeading();
        writeProducts();
        writeQuantities();
        writeTotals();
        finish();
    }

private:
    void writeHeading();
    void writeConsumerTypes();
    QList<DishColumn> dishList(bool staff);
    void writeDishColumn(const DishColumn &dish, const DayConsumers &consumers);
    void writeDishColumns();
    void writeExpenseHeading();
    void writePair(int column, const QString &text, double number);
    void pageBorders(int first, int last, bool staffApart);
    void writeProducts();
    void writeQuantities();
    void writeTotals();
    void fitTable();
    void fitFirstPage();
    void packHeadingIntoFirstPage(int P);
    void moveHeadingBesideConsumers(int P);
    const wb::PageSetup &page() const { return sh.pageSetup(); }
    void finish();

    dao::Database &db;
    wb::Sheet &sh;
    const PrintJob &job;
    const core::ProgramOptions &options;
    const double size;       // "Schrif"
    const double totalSize;  // "Schrif2"
    QDate day;

    int r = 9;                             // the current row: the dish headings are r+1..r+9
    QList<ConsumerType> children;          // children's consumer types of the day menu, by id
    QList<DishColumn> dishes;              // children's columns from 9, then the staff's from S
    int S = 9;                             // the first staff dish column
    int E = 9;                             // the first column of the expense table
    int L = 10;                            // its last column
    QList<int> bands;                      // the upper row of each product's two rows
    QList<int> copies;                     // the first row of each copy of the table's heading
    QList<int> pageHeads;                  // printed across pages: the products that begin a page
    int Z = 0;                             // the lower row of the last product
    bool across = false;                   // too small at one page wide: printed across pages
};

void OkudPrint::writeHeading()
{
    QVariant nom;
    dao::Recordset menu = db.snapshot(QStringLiteral("SELECT ddate, nom FROM day_menu WHERE id = ?"), {job.dayMenuId});
    if (!menu.eof()) {
        day = menu.value(0).toDate();
        nom = menu.value(1);
    }
    if (!nom.isNull())
        sh.setText(1, 29, varText(nom));
    if (day.isValid()) {
        sh.setFontSize(Range(5, 21), size);
        sh.setDate(5, 21, day);
        sh.setDate(6, 32, day);
    }
    dao::Recordset inf = db.snapshot(QStringLiteral("SELECT Naim, struktur, okpo, INN, FamDir, ImDir, OtchDir, "
                                                    "FamMat, ImMat, OtchMat FROM INF LIMIT 1"));
    if (inf.eof())
        return;
    put(sh, 2, 10, signatureName(inf.value(4), inf.value(5), inf.value(6)), size);
    if (!inf.value(0).isNull()) {
        QString name = varText(inf.value(0));
        name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        put(sh, 6, 22, name, size);
    }
    if (!inf.value(3).isNull())
        sh.setText(7, 24, varText(inf.value(3)));
    if (!inf.value(2).isNull())
        sh.setText(7, 32, varText(inf.value(2)));
    if (!inf.value(1).isNull())
        sh.setText(8, 24, varText(inf.value(1)));
    sh.setText(9, 25, signatureName(inf.value(7), inf.value(8), inf.value(9)));
}

// A row a children's consumer type from row 9 (rows from 11 on inserted),
// then the totals row; the staff count counts every staff consumer type.
void OkudPrint::writeConsumerTypes()
{
    status(QStringLiteral("1%"));
    const int digits = options.roundingDigits;
    QStringList sums[3];  // columns 10, 13 and 15
    dao::Recordset types = db.snapshot(
        QStringLiteral("SELECT t.id, t.shname, max(qe.quantity) FROM type_eating AS t JOIN quantity_eating AS qe "
                       "ON qe.id_type_eating = t.id JOIN day_menu_point AS d ON d.id = qe.id_day_menu_point "
                       "WHERE d.id_day_menu = ? AND coalesce(t.Pes, 0) = 0 GROUP BY t.id, t.shname ORDER BY t.id"),
        {job.dayMenuId});
    for (; !types.eof(); types.moveNext()) {
        status();
        if (r > 10)
            sh.insertRows(r);
        for (const auto &[a, b] : {std::pair{3, 4}, {5, 7}, {8, 9}, {10, 12}, {13, 14}, {15, 16}, {17, 18}})
            sh.merge(Range(r, a, r, b));
        const ConsumerType type{types.value(0).toInt(), varText(types.value(1))};
        children.append(type);
        sh.setNumberFormat(Range(r, 3), QStringLiteral("@"));
        sh.setText(r, 3, type.name);
        sh.setHorizontalAlignment(Range(r, 3), wb::HAlign::Left);
        sh.setFontSize(Range(r, 3), size);
        sh.setWrapText(Range(r, 3), true);
        wb::growRowsToFit(sh, r, r);  // the name in full
        const double planned = number(plannedCostPerPerson(db, type.id, day));
        putNumber(sh, r, 8, dao::roundHalfEven(planned, digits), size);
        putNumber(sh, r, 10, double(qint64(number(types.value(2)))), size);
        sh.setFontSize(Range(r, 13), size);
        sh.setFormulaLocal(r, 13, QStringLiteral("=R%1C8*R%1C10").arg(r));
        sums[0] << QStringLiteral("R%1C10").arg(r);
        sums[1] << QStringLiteral("R%1C13").arg(r);
        sums[2] << QStringLiteral("R%1C15").arg(r);
        const double cost = ComputePrintCost(db, type.id, day, job.requirementId, job.dayMenuId, job.storageId, options);
        putNumber(sh, r, 15, dao::roundHalfEven(cost, digits), size);
        // money in roubles and kopecks, whatever the rounding left
        for (int c : {8, 13, 15})
            sh.setNumberFormat(Range(r, c), kKopecks);
        status(QStringLiteral("3%"));
        ++r;
    }
    if (r > 10)
        sh.insertRows(r);
    else if (children.isEmpty())
        sh.deleteRows(10);  // the totals take row 9; the table keeps its place under them
    const int t = r;
    sh.merge(Range(t, 3, t, 9));
    put(sh, t, 3, QStringLiteral("Всего"), size);
    sh.setHorizontalAlignment(Range(t, 3), wb::HAlign::Right);
    sh.setBold(Range(t, 3), true);
    for (const auto &[a, b] : {std::pair{10, 12}, {13, 14}, {15, 16}, {17, 18}})
        sh.merge(Range(t, a, t, b));
    if (!children.isEmpty()) {
        const int columns[3] = {10, 13, 15};
        for (int i = 0; i < 3; ++i) {
            sh.setFormulaLocal(t, columns[i], QStringLiteral("=сумм(") + sums[i].join(QLatin1Char(';')) + QLatin1Char(')'));
            sh.setFontSize(Range(t, columns[i]), size);
            sh.setBold(Range(t, columns[i]), true);
            if (i > 0)
                sh.setNumberFormat(Range(t, columns[i]), kKopecks);
        }
    }
    const double staff = number(db.scalar(
        QStringLiteral("SELECT sum(q) FROM (SELECT max(qe.quantity) AS q FROM type_eating AS t JOIN quantity_eating AS qe "
                       "ON qe.id_type_eating = t.id JOIN day_menu_point AS d ON d.id = qe.id_day_menu_point "
                       "WHERE d.id_day_menu = ? AND coalesce(t.Pes, 0) <> 0 GROUP BY t.id)"),
        {job.dayMenuId}));
    putNumber(sh, t, 17, staff, size);
    r = t + 1;
    wb::DrawExcelBorders(sh, Range(9, 3, t, 18));
}

// The dish columns of the children or of the staff: from the day menu's
// lines when dishes are grouped by category, else from the saved lines
// (one column a dish, output, consumer type and meal).
QList<DishColumn> OkudPrint::dishList(bool staff)
{
    const QString pes = staff ? QStringLiteral("coalesce(t.Pes, 0) <> 0") : QStringLiteral("coalesce(t.Pes, 0) = 0");
    dao::Recordset rs;
    if (job.grouping == core::grouping::ByCategories) {
        rs = db.snapshot(QStringLiteral("SELECT e.id, t.id, c.id, c.cname, o.output1, e.tname, t.shname "
                                        "FROM day_menu_point AS d JOIN card_recipes AS c ON c.id = d.id_card_recipe "
                                        "JOIN type_meal AS e ON e.id = c.id_type_meal "
                                        "JOIN quantity_eating AS qe ON qe.id_day_menu_point = d.id "
                                        "JOIN type_eating AS t ON t.id = qe.id_type_eating "
                                        "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                                        "WHERE qe.quantity <> 0 AND d.id_day_menu = ? AND %1 ORDER BY %2")
                             .arg(pes, staff ? QStringLiteral("c.id_type_meal, e.id, t.id, d.id, d.id_card_recipe")
                                             : QStringLiteral("c.id_type_meal, e.id, d.id_card_recipe, t.id, d.id")),
                         {job.dayMenuId});
    } else {
        rs = db.snapshot(QStringLiteral("SELECT e.id, t.id, c.id, c.cname, m.output, e.ename, t.shname "
                                        "FROM MENUTR_POINT AS m JOIN card_recipes AS c ON c.id = m.id_card "
                                        "JOIN eating AS e ON e.id = m.id_eating "
                                        "JOIN type_eating AS t ON t.id = m.id_type_eating "
                                        "WHERE m.IDM = ? AND %1 AND m.IDMP IN (SELECT max(IDMP) FROM MENUTR_POINT "
                                        "WHERE IDM = ? GROUP BY id_card, output, id_type_eating, id_eating) "
                                        "ORDER BY %2")
                             .arg(pes, staff ? QStringLiteral("e.id, t.id, c.cname, c.id, m.output")
                                             : QStringLiteral("m.IDMP")),
                         {job.requirementId, job.requirementId});
    }
    QList<DishColumn> out;
    for (; !rs.eof(); rs.moveNext()) {
        DishColumn d;
        d.groupId = rs.value(0).toInt();
        d.typeId = rs.value(1).toInt();
        d.cardId = rs.value(2).toInt();
        d.dish = varText(rs.value(3));
        d.output = rs.value(4);
        d.groupName = varText(rs.value(5));
        d.typeName = varText(rs.value(6));
        d.staff = staff;
        out.append(d);
    }
    return out;
}

void OkudPrint::writeDishColumn(const DishColumn &dish, const DayConsumers &consumers)
{
    const int c = dish.column;
    putNumber(sh, r + 5, c, cellNumber(sh, r + 5, c - 1) + 1, size);
    sh.setHorizontalAlignment(Range(r + 5, c), wb::HAlign::Center);
    sh.setBold(Range(r + 5, c), true);
    put(sh, r + 4, c, dish.dish, size);
    sh.setBold(Range(r + 4, c), true);
    sh.setOrientation(Range(r + 4, c), 90);
    sh.setWrapText(Range(r + 4, c), true);  // a long name on two lines up its column
    if (!dish.output.isNull())
        putNumber(sh, r + 7, c, number(dish.output), size);
    sh.setBold(Range(r + 7, c), true);
    // The consumers of the first matching line of the day menu.
    const QVariant eaters = consumers.first(dish.cardId, dish.typeId, dish.groupId);
    if (!eaters.isNull())
        putNumber(sh, r + 6, c, number(eaters), size);
    sh.setFontSize(Range(r + 6, c), size);
    sh.setBold(Range(r + 6, c), true);
}

// Children's columns under their meal (or category) and consumer type, one
// heading over each run of neighbours; then the staff's under one heading.
void OkudPrint::writeDishColumns()
{
    QList<DishColumn> kids = dishList(false);
    const DayConsumers consumers(db, job.dayMenuId, job.grouping != core::grouping::ByCategories);
    status(QStringLiteral("10%"));
    const int D = int(kids.size());
    for (int i = 0; i < D; ++i) {
        kids[i].column = 9 + i;
        writeDishColumn(kids[i], consumers);
    }
    auto heading = [this](int row, int first, int last, const QString &text, bool asText) {
        sh.merge(Range(row, first, row, last));
        if (asText)
            sh.setNumberFormat(Range(row, first), QStringLiteral("@"));
        put(sh, row, first, text, size);
        sh.setBold(Range(row, first), true);
        sh.setHorizontalAlignment(Range(row, first), wb::HAlign::Center);
    };
    for (int i = 0; i < D;) {
        int j = i;
        while (j + 1 < D && kids[j + 1].groupId == kids[i].groupId)
            ++j;
        heading(r + 2, 9 + i, 9 + j, kids[i].groupName, false);
        for (int a = i; a <= j;) {
            int b = a;
            while (b + 1 <= j && kids[b + 1].typeId == kids[a].typeId)
                ++b;
            heading(r + 3, 9 + a, 9 + b, kids[a].typeName, true);
            if (kids[a].typeName.size() > 5 * (b - a + 1)) {
                // too long for its columns: it reads upwards, on two lines
                sh.updateStyle(Range(r + 3, 9 + a), [](wb::CellStyle &s) {
                    s.orientation = 90;
                    s.wrap = true;
                    s.vAlign = wb::VAlign::Center;
                });
                sh.setRowHeight(r + 3, std::max(sh.rowHeight(r + 3), 64.0));
            }
            a = b + 1;
        }
        i = j + 1;
    }
    wb::growRowsToFit(sh, r + 3, r + 3);  // a turned type name whole, "Ст.школьники" too
    S = 9 + D;

    QList<DishColumn> staff = dishList(true);
    const int T = int(staff.size());
    if (T > 0) {
        put(sh, r + 2, S, QStringLiteral("Для обслуживающего персонала"), size);
        sh.setHorizontalAlignment(Range(r + 2, S), wb::HAlign::Center);
        for (int i = 0; i < T; ++i) {
            staff[i].column = S + i;
            writeDishColumn(staff[i], consumers);
        }
        sh.merge(Range(r + 2, S, r + 3, S + T - 1));
    }
    if (D + T > 0) {
        sh.merge(Range(r + 1, 9, r + 1, 8 + D + T));
        sh.setRowHeight(r + 4, 75);
        wb::growRowsToFit(sh, r + 4, r + 4);  // tall enough for the longest dish name
    }
    dishes = kids + staff;
    E = S + T;
}

void OkudPrint::writePair(int c, const QString &text, double columnNumber)
{
    sh.merge(Range(r + 4, c, r + 4, c + 1));
    sh.setWrapText(Range(r + 4, c), true);
    put(sh, r + 4, c, text, size);
    sh.setHorizontalAlignment(Range(r + 4, c), wb::HAlign::Center);
    sh.setBold(Range(r + 4, c), true);
    sh.merge(Range(r + 5, c, r + 5, c + 1));
    putNumber(sh, r + 5, c, columnNumber, size);
    sh.setHorizontalAlignment(Range(r + 5, c), wb::HAlign::Center);
    sh.setBold(Range(r + 5, c), true);
    sh.merge(Range(r + 7, c, r + 7, c + 1));
    sh.merge(Range(r + 6, c, r + 6, c + 1));
}

// The expense table's heading to the right of the dishes: a column pair a
// children's consumer type of the day menu, then the pair "на персонал".
void OkudPrint::writeExpenseHeading()
{
    put(sh, r + 1, E, QStringLiteral("Расход продуктов питания (количество)"), size);
    sh.setHorizontalAlignment(Range(r + 1, E), wb::HAlign::Center);
    sh.setBold(Range(r + 1, E), true);
    put(sh, r + 3, E, QStringLiteral("операция"), size);
    sh.setHorizontalAlignment(Range(r + 3, E), wb::HAlign::Center);
    sh.setBold(Range(r + 3, E), true);
    double columnNumber = cellNumber(sh, r + 5, E - 1) + 1;
    int c = E;
    for (const ConsumerType &type : std::as_const(children)) {
        writePair(c, type.name, columnNumber++);
        c += 2;
    }
    writePair(c, QStringLiteral("на персонал"), columnNumber);
    L = c + 1;
    sh.merge(Range(r + 1, E, r + 2, L));
    sh.merge(Range(r + 3, E, r + 3, L));
    wb::DrawExcelBorders(sh, Range(r + 1, 3, r + 7, 8));
    if (E > 9) {
        wb::DrawExcelBorders(sh, Range(r + 1, 9, r + 7, E - 1));
        sh.setHorizontalAlignment(Range(r + 1, 9), wb::HAlign::Center);
    }
    wb::DrawExcelBorders(sh, Range(r + 1, E, r + 7, L));
    status(QStringLiteral("15%"));
}

// Borders over the product rows first..last of one page.
void OkudPrint::pageBorders(int first, int last, bool staffApart)
{
    if (last < first)
        return;
    wb::DrawExcelBorders(sh, Range(first, 3, last, 8));
    if (staffApart) {
        if (S > 9)
            wb::DrawExcelBorders(sh, Range(first, 9, last, S - 1));
        if (E > S)
            wb::DrawExcelBorders(sh, Range(first, S, last, E - 1));
    } else if (E > 9) {
        wb::DrawExcelBorders(sh, Range(first, 9, last, E - 1));
    }
    wb::DrawExcelBorders(sh, Range(first, E, last, L));
}

// Two rows a product of the saved menu-requirement, in the order of the
// names; with "Dub" the heading rows r+1..r+7 are copied two rows under the
// last product of each page (the first page is shorter by what stands above
// the table, each later page holds twelve products).
void OkudPrint::writeProducts()
{
    // Printed across pages, the heading repeats as the page's top rows, so
    // that each page takes the products it holds at that size.
    const wb::PageSetup &page = sh.pageSetup();
    across = page.fitToPages && page.titleFirstColumn == 0 &&
             !wb::readableOnePageWide(sh);
    if (across && headingOnEveryPage() && page.titleFirstRow == 0) {
        sh.pageSetup().titleFirstRow = r + 1;
        sh.pageSetup().titleLastRow = r + 7;
    }
    // The page ends are the same either way: the first page ends after
    // the products that its heading leaves room for, each later one after
    // twelve. Printed across pages they become page breaks under the
    // repeated heading, else copies of the heading two rows under them.
    const bool dub = headingOnEveryPage();
    const bool repeat = dub && !across;
    int B = r + 9;
    int offset = -1;
    int pageOffset = -1;  // the row offset within the page, as the page ends are counted
    bool firstPage = true;
    int pageFirst = r + 10;
    int progress = 10;
    int firstLimit = 19 - r;
    if (firstLimit % 2 == 0)
        ++firstLimit;
    dao::Recordset products = db.snapshot(
        QStringLiteral("SELECT DISTINCT trim(p.pname), p.id, trim(e.ename), trim(p.schif) FROM MENUTR_POINT AS m "
                       "JOIN products AS p ON p.id = m.id_product JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                       "WHERE m.IDM = ? ORDER BY trim(p.pname), p.id"),
        {job.requirementId});
    for (; !products.eof(); products.moveNext()) {
        if (dub && pageOffset % (firstPage ? firstLimit : 25) == 0) {
            firstPage = false;
            pageOffset = 1;
            if (progress + 25 <= 75)
                status(QString::number(progress + 25) + QLatin1Char('%'));
            progress += 10;
            if (!repeat) {
                pageHeads.append(int(bands.size()));
            } else {
                const int P = B + offset + 1;  // the last row of the page
                pageBorders(pageFirst, P, true);
                sh.copyRange(Range::rows(r + 1, r + 7), sh, P + 3, 1);
                copies.append(P + 3);
                sh.pageSetup().rowBreaks.push_back(P + 3);  // the copy heads a page of its own
                B = P + 7;
                offset = 1;
                pageFirst = P + 10;
            }
        }
        offset += 2;
        pageOffset += 2;
        const int R = B + offset;
        bands.append(R);
        sh.merge(Range(R, 1, R + 1, 1));
        putNumber(sh, R, 1, products.value(1).toDouble(), size);
        sh.setBold(Range(R, 1), false);
        sh.merge(Range(R, 3, R + 1, 6));
        sh.setWrapText(Range(R, 3), true);
        put(sh, R, 3, varText(products.value(0)), size);
        sh.setBold(Range(R, 3), false);
        sh.setHorizontalAlignment(Range(R, 3), wb::HAlign::Left);
        sh.merge(Range(R, 8, R + 1, 8));
        put(sh, R, 8, varText(products.value(2)), size);
        sh.setHorizontalAlignment(Range(R, 8), wb::HAlign::Center);
        sh.setBold(Range(R, 8), false);
        // Kept as text, leading zeros and all.
        sh.merge(Range(R, 7, R + 1, 7));
        put(sh, R, 7, QLatin1Char('\'') + varText(products.value(3)), size);
        sh.setHorizontalAlignment(Range(R, 7), wb::HAlign::Center);
        sh.setBold(Range(R, 7), false);
        // the quantities in the general size where no size of their own is set
        sh.setFontSize(Range(R, 9, R + 1, L), size);
    }
    Z = B + offset + 1;
    if (!options.portionQuantity)
        for (int c = 9; c <= L; ++c)
            for (int R : std::as_const(bands))
                sh.merge(Range(R, c, R + 1, c));
    if (!bands.isEmpty())
        pageBorders(pageFirst, Z, false);
    status(QStringLiteral("80%"));
}

// The saved lines into the dish columns. The lines of one dish and
// consumer type (and meal, when dishes are grouped by meal) go into the
// first column that shows them, several lines of one product added up.
void OkudPrint::writeQuantities()
{
    using namespace printedquantity;
    SavedLines lines(db, job.requirementId, job.grouping != core::grouping::ByCategories);
    const ProductRows rows(sh, r + 10, Z);
    const Settings settings = Settings::read(options);
    for (const DishColumn &dish : std::as_const(dishes))
        for (const Line &line : lines.take(dish.cardId, dish.typeId, dish.groupId))
            printLine(sh, rows, dish.column, line, job.gross, Style::Okud0504202, settings);
}

// Each pair adds up the dish columns of its consumer type, the staff pair
// those of every staff type; without staff dishes it shows zeros.
void OkudPrint::writeTotals()
{
    using printedquantity::sumFormula;
    const bool portion = options.portionQuantity;
    QHash<int, int> pairOfType;
    for (int k = 0; k < children.size(); ++k)
        pairOfType.insert(children[k].id, E + 2 * k);
    const int staffPair = E + 2 * int(children.size());
    QMap<int, QList<int>> columnsOf;  // pair: its dish columns
    for (int c = E; c <= staffPair; c += 2)
        columnsOf[c];
    bool staffDishes = false;
    for (const DishColumn &dish : std::as_const(dishes)) {
        staffDishes = staffDishes || dish.staff;
        const int pair = dish.staff ? staffPair : pairOfType.value(dish.typeId, 0);
        if (pair)
            columnsOf[pair].append(dish.column);
    }
    auto total = [this](int row, int pair, const QList<int> &columns) {
        QList<int> filled;
        for (int c : columns)
            if (sh.type(row, c) != wb::CellType::Empty)
                filled.append(c);
        sh.setFormulaLocal(row, pair, sumFormula(row, filled));
        sh.setHorizontalAlignment(Range(row, pair), wb::HAlign::Right);
    };
    for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it) {
        const int T = it.key();
        const bool zeros = T == staffPair && !staffDishes;
        for (int R : std::as_const(bands)) {
            if (!portion) {
                sh.merge(Range(R, T, R + 1, T + 1));
                sh.setFontSize(Range(R, T), totalSize);
            } else {
                sh.merge(Range(R, T, R, T + 1));
                sh.merge(Range(R + 1, T, R + 1, T + 1));
                sh.setFontSize(Range(R, T), size);
                sh.setFontSize(Range(R + 1, T), totalSize);
            }
            if (zeros) {
                sh.setNumber(R, T, 0);
                sh.setHorizontalAlignment(Range(R, T), wb::HAlign::Right);
                if (portion) {
                    sh.setNumber(R + 1, T, 0);
                    sh.setHorizontalAlignment(Range(R + 1, T), wb::HAlign::Right);
                }
                continue;
            }
            if (portion)
                total(R + 1, T, it.value());
            total(R, T, it.value());
        }
    }
    status(QStringLiteral("95%"));
}

// The finished table as small as its texts: the dish columns and the
// pairs as wide as their numbers, the dish names up their columns as tall
// as they need (in the heading's copies too), each product's two rows as
// low as its quantities and its name allow.
void OkudPrint::fitTable()
{
    const double line = size * 1.36;  // a line of the body's size
    sh.setColumnWidth(1, 0);  // nothing prints there
    // the dish columns as narrow as their quantities (a dish name up its
    // column on two lines at least); a consumer type's name over its pair
    // with its longest word whole
    if (E - 2 >= 8)
        wb::fitColumnsToValues(sh, 8, E - 2, r + 1, Z - 2, 3.63, 0);
    wb::fitColumnsToValues(sh, E - 1, L - 1, r + 1, Z - 2, 3.4, 0.2);
    // the codes and units as narrow as they are, up the headings turned
    wb::fitColumnsToValues(sh, 6, 7, r + 8, Z - 2, 1.8, 0.2);
    // the captions of the consumers' and outputs' rows on one line
    wb::widenForWords(sh, Range(r + 6, 2, r + 7, 2), 2, 7, true);
    sh.setWrapText(Range(r + 1, E - 1), true);  // "Расход продуктов питания (количество)" over its pairs
    for (int R : std::as_const(bands))
        wb::fitRowsToTexts(sh, R - 2, R - 1, std::ceil((options.portionQuantity ? line : line / 2) * 4) / 4);
    // the heading's rows as their columns now wrap its names; a thin row over the table
    wb::fitRowsToTexts(sh, r + 1, r + 7, line);
    sh.setRowHeight(r, 6);
    if (across && !pageHeads.isEmpty()) {
        // the repeated heading and a page of products within the paper: a
        // dish name that would stand taller than the room left widens its
        // column and takes more lines
        const wb::PageSetup &page = sh.pageSetup();
        double products = 0;
        for (qsizetype k = 0; k <= pageHeads.size(); ++k) {
            const qsizetype from = k == 0 ? 0 : pageHeads[k - 1];
            const qsizetype to = k == pageHeads.size() ? bands.size() : pageHeads[k];
            double rows = 0;
            for (qsizetype i = from; i < to; ++i)
                rows += sh.rowHeight(bands[i] - 2) + sh.rowHeight(bands[i] - 1);
            products = std::max(products, rows);
        }
        double heading = 0;
        for (int row = r + 1; row <= r + 7; ++row)
            heading += row == r + 4 ? 0 : sh.rowHeight(row);
        const double room = wb::paperHeight(page) - (page.topMargin + page.bottomMargin) * 72 - products - heading - 1;
        wb::widenForTurnedTexts(sh, r + 4, 8, E - 2, room, 12);
        wb::fitRowsToTexts(sh, r + 4, r + 4, line);
    }
    for (int copy : std::as_const(copies))
        for (int k = 0; k < 7; ++k)
            sh.setRowHeight(copy - 2 + k, sh.rowHeight(r + 1 + k));
}

// Printed across pages, the heading's rows stand over the products of
// every page of the first rows: all of it moves out of the columns every
// page repeats into those of page 1 (columns 8..P), so that the other pages
// show nothing of it. Row 1 the title with its number, "на" and the date;
// rows 2..4 the approval on the left, the codes on the right; the consumer
// table under them from column 8; the institution's block beside it where
// page 1 has room for it, else at the head of page 2.
void OkudPrint::packHeadingIntoFirstPage(int P)
{
    using A = wb::HAlign;
    const int t = r - 1;  // the consumer table's totals row
    // every cell of the heading's rows six columns further right: the
    // consumer table from column 8, its formulas with it
    if (!sh.insertCellsShiftRight(Range(1, 2, t, 7)))
        return moveHeadingBesideConsumers(std::min(P, 23));
    // the approval on the left of rows 2..4: "УТВЕРЖДАЮ", then "Руководитель",
    // the line for the signature and the name, their hints under them
    sh.unmerge(Range(2, 11, 2, 14));
    sh.clear(Range(2, 11, 2, 14));
    moveHeadingCell(sh, 3, 15, Range(4, 16, 4, P - 6), A::Center);
    moveHeadingCell(sh, 3, 11, Range(4, 12, 4, 15), A::Center);
    moveHeadingCell(sh, 2, 15, Range(3, 16, 3, P - 6), A::Center);
    moveHeadingCell(sh, 2, 8, Range(3, 8, 3, 11), A::Left);
    moveHeadingCell(sh, 1, 8, Range(2, 8, 2, 11), A::Left);
    sh.unmerge(Range(2, 12, 2, 21));
    sh.clear(Range(2, 12, 2, 21));
    sh.merge(Range(3, 12, 3, 15));
    sh.setBorder(Range(3, 12, 3, P - 6), wb::Edge::Bottom, wb::LineStyle::Continuous);
    // row 1: the title, its number, "на" and the date
    moveHeadingCell(sh, 1, 17, Range(1, 8, 1, P - 7), A::Right);
    sh.setWrapText(Range(1, 8), true);
    moveHeadingCell(sh, 1, 34, Range(1, P - 6, 1, P - 5), A::Center);
    sh.clear(Range(1, 35));
    sh.setBorder(Range(1, P - 6, 1, P - 5), wb::Edge::Bottom, wb::LineStyle::Continuous);
    moveHeadingCell(sh, 5, 24, Range(1, P - 4), A::Right);
    moveHeadingCell(sh, 5, 26, Range(1, P - 3, 1, P), A::Left);
    // the codes on the right of rows 2..5: "Коды" over the form's code, the
    // date and the OKPO, each beside its caption
    moveHeadingCell(sh, 4, 37, Range(2, P - 2, 2, P), A::Center);
    for (int k = 0; k < 3; ++k) {
        moveHeadingCell(sh, 5 + k, 37, Range(3 + k, P - 2, 3 + k, P), A::Center);
        moveHeadingCell(sh, 5 + k, 34, Range(3 + k, P - 5, 3 + k, P - 3), A::Right);
        sh.setWrapText(Range(3 + k, P - 5), true);
    }
    sh.clear(Range(6, 37, 9, 37));  // what is left of the codes' frame
    for (int row = 2; row <= 5; ++row)
        wb::DrawExcelBorders(sh, Range(row, P - 2, row, P), true);
    // the institution, INN, unit and the person responsible: captions and values
    const int room = P - 24 + 1;
    int from = 24, to = P;
    if (room < 10 && !page().columnBreaks.empty()) {
        const auto &breaks = page().columnBreaks;
        from = breaks.front();
        to = breaks.size() > 1 ? breaks[1] - 1 : from + 9;
    }
    for (const auto &[row, caption, value] : {std::tuple{6, 24, 27}, {7, 24, 29}, {8, 24, 29}, {9, 24, 30}}) {
        const bool empty = sh.type(row, value) == wb::CellType::Empty;
        moveHeadingCell(sh, row, value, Range(row, from + 5, row, to), A::Left);
        if (empty) {  // its line alone
            sh.unmerge(Range(row, value, row, 33));
            sh.clear(Range(row, value, row, 33));
            sh.merge(Range(row, from + 5, row, to));
        }
        moveHeadingCell(sh, row, caption, Range(row, from, row, from + 4), A::Left);
        sh.setWrapText(Range(row, from), true);
        sh.setWrapText(Range(row, from + 5), true);
        sh.setBorder(Range(row, from + 5, row, to), wb::Edge::Bottom, wb::LineStyle::Continuous);
    }
    wb::growRowsToFit(sh, 1, t);
}

// Printed across pages with too little room on page 1 for the consumer
// table: the approval, the title with its number and date move into the
// columns 8..P of page 1; the institution's block to the page where it
// would begin.
void OkudPrint::moveHeadingBesideConsumers(int P)
{
    using A = wb::HAlign;
    // the approval in rows 2..4, out of the columns every page repeats:
    // "УТВЕРЖДАЮ", then "Руководитель", the line and the name, their hints
    sh.unmerge(Range(2, 5, 2, 8));
    sh.clear(Range(2, 5, 2, 8));
    moveHeadingCell(sh, 3, 9, Range(4, 14, 4, P), A::Center);
    moveHeadingCell(sh, 3, 5, Range(4, 11, 4, 13), A::Center);
    moveHeadingCell(sh, 2, 9, Range(3, 14, 3, P), A::Center);  // the head's name
    moveHeadingCell(sh, 2, 2, Range(3, 8, 3, 10), A::Left);
    moveHeadingCell(sh, 1, 2, Range(2, 8, 2, 10), A::Left);
    sh.unmerge(Range(2, 11, 2, 15));
    sh.clear(Range(2, 11, 2, 15));
    sh.merge(Range(3, 11, 3, 13));
    sh.setBorder(Range(3, 11, 3, P), wb::Edge::Bottom, wb::LineStyle::Continuous);
    moveHeadingCell(sh, 1, 11, Range(1, 8, 1, P - 6), A::Right);  // the title, its number, "на" and the date
    sh.setWrapText(Range(1, 8), true);
    moveHeadingCell(sh, 1, 28, Range(1, P - 5), A::Center);
    sh.clear(Range(1, 29));
    sh.setBorder(Range(1, P - 5), wb::Edge::Bottom, wb::LineStyle::Continuous);
    moveHeadingCell(sh, 5, 18, Range(1, P - 4), A::Right);
    moveHeadingCell(sh, 5, 20, Range(1, P - 3, 1, P), A::Left);
    // caption and value of the institution, INN, unit and the person responsible
    const auto &breaks = page().columnBreaks;
    for (int b : breaks)
        if (b > 18 && b <= 27) {
            const auto next = std::upper_bound(breaks.begin(), breaks.end(), b);
            const int end = next == breaks.end() ? std::max(sh.lastColumn(), b + 8) : *next - 1;
            if (end - b < 7)
                break;
            for (const auto &[row, value] : {std::pair{6, 21}, {7, 23}, {8, 23}, {9, 24}}) {
                if (sh.type(row, value) == wb::CellType::Empty) {  // its line alone
                    sh.unmerge(Range(row, value, row, 27));
                    sh.clear(Range(row, value, row, 27));
                }
                moveHeadingCell(sh, row, value, Range(row, b + 5, row, end), A::Left);
                moveHeadingCell(sh, row, 18, Range(row, b, row, b + 4), A::Left);
                sh.setWrapText(Range(row, b + 5), true);
                sh.setBorder(Range(row, b + 5, row, end), wb::Edge::Bottom, wb::LineStyle::Continuous);
            }
            wb::growRowsToFit(sh, 5, 9);
            break;
        }
}

// The working rows and the product ids go; the signature block follows the last product.
void OkudPrint::finish()
{
    sh.deleteRows(r + 8, 2);
    sh.deleteColumns(1);
    fitTable();
    writeSignatureBlock(db, sh, Z - 1);
    sh.setWrapText(Range::columns(8, 9), true);
    // Printed across pages: the products' names, codes and units on every
    // page; the approval, the title with its number and date on page 1 out
    // of those columns; the institution's block on the page where it would
    // begin; the signatures on the page of the last product.
    if (!across || bands.isEmpty())
        return;
    // the pages across as the table's columns set them: the heading above
    // the table and the signatures under it are out of the way meanwhile,
    // as they move onto the first and the last page after
    const Range headingCells(1, 1, r - 1, sh.lastColumn());
    const Range signatureCells(Z - 1, 1, sh.lastRow(), sh.lastColumn());
    wb::Workbook apart = wb::Workbook::blank();
    for (const Range &part : {headingCells, signatureCells}) {
        sh.copyRange(part, apart.sheet(0), part.top, 1);
        sh.unmerge(part);
        sh.clear(part);
    }
    // the consumer types' names and their caption will stand in the first
    // two dish columns, each word whole
    wb::Sheet &kept = apart.sheet(0);
    kept.setColumnWidth(8, 9, 0);  // as narrow as the words let them, then the wider of that and the dish columns
    wb::widenForWords(kept, Range(7, 2, r - 2, 2), 8, 9);
    for (int c = 8; c <= 9; ++c)
        sh.setColumnWidth(c, std::max(sh.columnWidth(c), kept.columnWidth(c)));
    bool printedAcross = printAcrossWhereTooSmall(sh, 7, r + 1, r + 2, E - 2);
    for (const Range &part : {headingCells, signatureCells})
        apart.sheet(0).copyRange(part, sh, part.top, 1);
    // a table that reads at one page wide under a heading that does not:
    // the table on one page across at 8 pt, the heading onto it where it
    // fits, the rest on the page beside
    if (!printedAcross) {
        wb::PageSetup &p = sh.pageSetup();
        p.fitToPages = false;
        p.scale = 100;
        p.acrossThenDown = true;
        p.titleFirstColumn = 1;
        p.titleLastColumn = 7;
        // the first column after the table, or after the consumer table
        // where that is wider and page 1 holds it
        double width = 0;
        for (int c = L; c < 25; ++c)  // the consumer table's last columns, narrow
            sh.setColumnWidth(c, std::min(sh.columnWidth(c), 2.0));
        for (int c = 1; c < 25; ++c)
            width += wb::printedColumnWidth(sh, c, wb::PrintFont::Wider);
        const bool room = width <= wb::paperWidth(p) - (p.leftMargin + p.rightMargin) * 72;
        p.columnBreaks = {L < 25 && room ? 25 : L};
    }
    // the dish heading's part on a page of one column, too narrow for its words
    for (const Range &m : sh.merges())
        if (m.top == r + 1 && m.left >= 8 && m.right <= E - 2 && m.left == m.right)
            sh.unmerge(m);
    for (int c = 8; c <= E - 2; ++c)
        if (sh.text(r + 1, c) == QStringLiteral("Наименование блюд") && !sh.mergedAreaAt(r + 1, c))
            sh.setText(r + 1, c, QStringLiteral("Блюда"));
    wb::growRowsToFit(sh, r + 1, r + 2);
    const wb::PageSetup &page = sh.pageSetup();
    // the last column of page 1
    const int P = page.columnBreaks.empty() ? sh.lastColumn() : page.columnBreaks.front() - 1;
    if (P >= 24)
        packHeadingIntoFirstPage(P);
    else
        moveHeadingBesideConsumers(std::max(P, 17));
    // the heading's rows as low as their texts in their new places
    wb::fitRowsToTexts(sh, 1, r - 1, size * 1.36);
    if (!pageHeads.isEmpty())
        fitFirstPage();
    // the heading on a page of its own where with the table's heading it
    // would leave no room for a product under them
    wb::fitUnsetRowHeights(sh);
    double above = 0;
    for (int row = 1; row <= r + 7 + 2; ++row)
        above += sh.rowHeight(row);
    const double paper = wb::paperHeight(page);
    if (above > paper - (page.topMargin + page.bottomMargin) * 72)
        sh.pageSetup().rowBreaks.push_back(r + 1);
    for (int k : std::as_const(pageHeads))
        sh.pageSetup().rowBreaks.push_back(bands[k] - 2);
    std::sort(sh.pageSetup().rowBreaks.begin(), sh.pageSetup().rowBreaks.end());
    // the signatures on the last page across where the table goes on there
    keepSignatureWithTable(db, sh, Z - 1, Z - 3, !page.columnBreaks.empty() && page.columnBreaks.back() < L);
    // a product's two rows on one page, and the pages where they end here,
    // whatever font a spreadsheet program lays them out in
    wb::keepMergedRowsTogether(sh, r + 8, Z - 2);
    std::vector<int> &breaks = sh.pageSetup().rowBreaks;
    for (int start : wb::pageStartRows(sh, 1.0))
        if (start > r + 8 && start <= Z && std::find(breaks.begin(), breaks.end(), start) == breaks.end())
            breaks.push_back(start);
    std::sort(breaks.begin(), breaks.end());
}

// Page 1 holds the heading, the table's heading and its products: a dish
// name standing taller than that leaves room for takes more lines in a
// wider column, where the pages across still hold their columns.
void OkudPrint::fitFirstPage()
{
    const wb::PageSetup &page = sh.pageSetup();
    double taken = 1;  // a point to spare
    for (int row = 1; row <= r + 7; ++row)
        taken += row == r + 4 ? 0 : sh.rowHeight(row);
    for (int i = 0; i < pageHeads.front(); ++i)
        taken += sh.rowHeight(bands[i] - 2) + sh.rowHeight(bands[i] - 1);
    const double room = wb::paperHeight(page) - (page.topMargin + page.bottomMargin) * 72 - taken;
    if (sh.rowHeight(r + 4) <= room)
        return;
    std::vector<double> widths;
    for (int c = 1; c <= sh.lastColumn(); ++c)
        widths.push_back(sh.columnWidth(c));
    wb::widenForTurnedTexts(sh, r + 4, 8, E - 2, room, 12);
    double titles = 0;
    for (int c = page.titleFirstColumn; c >= 1 && c <= page.titleLastColumn; ++c)
        titles += wb::printedColumnWidth(sh, c, wb::PrintFont::Wider);
    std::vector<int> starts{page.titleLastColumn + 1};
    starts.insert(starts.end(), page.columnBreaks.begin(), page.columnBreaks.end());
    starts.push_back(sh.lastColumn() + 1);
    const double paper = wb::paperWidth(page) - (page.leftMargin + page.rightMargin) * 72;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        double width = titles;
        bool wider = false;
        for (int c = starts[i]; c < starts[i + 1]; ++c) {
            width += wb::printedColumnWidth(sh, c, wb::PrintFont::Wider);
            wider = wider || sh.columnWidth(c) != widths[size_t(c - 1)];
        }
        if (wider && width > paper) {  // the pages across as they were
            for (int c = 1; c <= sh.lastColumn(); ++c)
                sh.setColumnWidth(c, widths[size_t(c - 1)]);
            return;
        }
    }
    wb::fitRowsToTexts(sh, r + 4, r + 4, size * 1.36);
}

}  // namespace

void fillOkud0504202Requirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                                const core::ProgramOptions &options)
{
    OkudPrint(db, book.activeSheet(), job, options).run();
}

}  // namespace requirement
