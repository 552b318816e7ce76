// The standard printed menu-requirement ("Меню-требованиеПродукты"): the
// header and the consumer block in rows 1 to 14, then the table of dish rows
// (a row a dish and consumer type, grouped by meal or dish category) and
// product column pairs (grams of a portion and the total in the product's
// unit), totals per consumer type and in all as formulas, and the
// signature block. Also the signature block every form ends with.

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

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace requirement {

namespace {

const QString Progress = printcells::progress();

using namespace printcells;

// ---------------------------------------------------------------- the default template

wb::Workbook buildStandardTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.sheet(0);
    sh.setColumnWidth(1, 3, 0.5);  // key columns, emptied by the print
    sh.setColumnWidth(4, 6, 4);
    sh.setColumnWidth(7, 8, 7);
    sh.setText(1, 22, QStringLiteral("Утверждаю:"));
    // towards the head's name; printed across pages, it stays whole on its page
    sh.setHorizontalAlignment(wb::Range(1, 22), wb::HAlign::Right);
    sh.setText(2, 3, QStringLiteral("(наименование учреждения)"));
    sh.setText(2, 25, QStringLiteral("(руководитель учреждения)"));
    sh.setText(3, 14, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ"));
    sh.setBold(wb::Range(3, 14), true);
    sh.setText(4, 20, QStringLiteral("№"));
    sh.setText(4, 3, QStringLiteral("Довольствующиеся и стоимость питания"));
    sh.setText(8, 14, QStringLiteral("на"));
    // the dates, each merged wide enough for dd.mm.yyyy
    sh.merge(wb::Range(8, 16, 8, 18));
    sh.merge(wb::Range(5, 34, 5, 36));
    sh.setNumberFormat(wb::Range(8, 16), QStringLiteral("dd.mm.yyyy"));
    sh.setNumberFormat(wb::Range(5, 34), QStringLiteral("dd.mm.yyyy"));
    sh.setHorizontalAlignment(wb::Range(5, 34), wb::HAlign::Left);
    sh.setText(12, 16, QStringLiteral("На сумму по плану:"));
    sh.setText(13, 16, QStringLiteral("ИНН"));
    const QList<std::pair<int, QString>> rows = {{6, QStringLiteral("Категория довольствующихся")},
                                                 {8, QStringLiteral("Количество довольствующихся")},
                                                 {10, QStringLiteral("Стоимость по плану на 1 чел.")},
                                                 {11, QStringLiteral("Фактическая стоимость на 1 чел.")},
                                                 {13, QStringLiteral("Стоимость по плану всего")},
                                                 // what the total is: not the lots the expense issues
                                                 {14, QStringLiteral("Фактическая стоимость всего (на 1 чел. × количество)")}};
    for (const auto &[row, text] : rows) {
        const int last = row == 6 || row == 8 || row == 11 ? row + 1 : row;
        sh.merge(wb::Range(row, 3, last, 6));
        sh.setText(row, 3, text);
        sh.setWrapText(wb::Range(row, 3), true);
    }
    sh.setFontSize(wb::Range(1, 1, 17, 40), 8);
    // the cells the print leaves at the template's size (the totals of the
    // portions when no size is set for them) as small as the body
    sh.setFontSize(wb::Range::columns(9, 600), 8);
    sh.setRowHeight(10, 14, 22);  // the cost labels wrap in two lines
    // the table's captions and product names wrap in their header rows
    sh.setRowHeight(15, 34);
    sh.setRowHeight(17, 34);
    sh.setDefaultColumnWidth(5);  // product columns: a quantity like 0,375 in bold
    printcells::landscapeOnePageWide(sh);
    // a kitchen's day takes pages down and across: rows and products on them
    sh.pageSetup().topMargin = sh.pageSetup().bottomMargin = 0.2;
    sh.pageSetup().leftMargin = sh.pageSetup().rightMargin = 0.25;
    return book;
}

const wb::DefaultTemplateRegistration kStandard(QStringLiteral("Меню-требованиеПродукты"), &buildStandardTemplate);

// ---------------------------------------------------------------- the header

void writeHeader(dao::Database &db, wb::Sheet &sh, int dayMenuId, const QDate &day, const QVariant &nom, double size)
{
    dao::Recordset inf = db.snapshot(QStringLiteral("SELECT Naim, FamDir, ImDir, OtchDir, okpo, INN FROM INF LIMIT 1"));
    if (!inf.eof()) {
        if (!inf.value(0).isNull())
            put(sh, 1, 3, varText(inf.value(0)).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), size);
        put(sh, 1, 25, signatureName(inf.value(1), inf.value(2), inf.value(3)), size);
    }
    sh.merge(wb::Range(7, 32, 8, 33));
    sh.setText(7, 32, QStringLiteral("ОКПО"));
    sh.setHorizontalAlignment(wb::Range(7, 32), wb::HAlign::Center);
    if (!inf.eof()) {
        if (!inf.value(4).isNull())
            sh.setText(7, 34, varText(inf.value(4)));
        if (!inf.value(5).isNull())
            sh.setText(13, 19, varText(inf.value(5)));
    }
    if (day.isValid()) {
        sh.setFontSize(wb::Range(8, 16), size);
        sh.setDate(8, 16, day);
    }
    sh.merge(wb::Range(5, 32, 6, 33));
    sh.setText(5, 32, QStringLiteral("Дата"));
    sh.setHorizontalAlignment(wb::Range(5, 32), wb::HAlign::Center);
    if (day.isValid())
        sh.setDate(5, 34, day);
    if (!nom.isNull())
        put(sh, 4, 21, varText(nom), size);
    Q_UNUSED(dayMenuId);
}

// ---------------------------------------------------------------- the consumer block

struct ConsumerBlock {
    int headerTotalColumn = 19;  // R: the header's total cell in row 12
    int totalColumn = 7;         // the first column of the total block
    int lastColumn = 9;          // the block's last column
};

// The costs of the consumer block (rows 10, 11, 13 and 14 of its columns)
// and the planned sum in the header show roubles and kopecks; their values
// keep the rounding setting's decimals.
void showKopecks(wb::Sheet &sh, int first, int last, int plannedSumColumn)
{
    for (int row : {10, 11, 13, 14})
        sh.setNumberFormat(wb::Range(row, first, row, last), QStringLiteral("0.00"));
    sh.setNumberFormat(wb::Range(12, plannedSumColumn), QStringLiteral("0.00"));
}

void mergeBlockRows(wb::Sheet &sh, int first, int last)
{
    for (const auto &[a, b] : {std::pair{6, 7}, {8, 9}, {10, 10}, {11, 12}, {13, 13}, {14, 14}})
        sh.merge(wb::Range(a, first, b, last));
}

ConsumerBlock writeConsumerBlock(dao::Database &db, wb::Sheet &sh, const PrintJob &job, const QDate &day,
                                 const core::ProgramOptions &options, double size)
{
    const int d = options.roundingDigits;
    auto rounded = [d](double v) { return dao::roundHalfEven(v, d); };
    ConsumerBlock block;
    if (job.grouping != core::grouping::ByMeals) {
        const double all = number(db.scalar(
            QStringLiteral("SELECT sum(q) FROM (SELECT max(qe.quantity) AS q FROM quantity_eating AS qe "
                           "JOIN day_menu_point AS d ON d.id = qe.id_day_menu_point JOIN type_eating AS t "
                           "ON t.id = qe.id_type_eating WHERE d.id_day_menu = ? GROUP BY t.id)"),
            {job.dayMenuId}));
        sh.merge(wb::Range(4, 3, 5, 9));
        mergeBlockRows(sh, 7, 9);
        put(sh, 6, 6, QStringLiteral("Всего"), size);
        putNumber(sh, 8, 7, all, size);
        const double sum = number(db.scalar(QStringLiteral("SELECT SUM FROM day_menu WHERE id = ?"), {job.dayMenuId}));
        putNumber(sh, 14, 7, sum, size);
        if (all != 0)
            putNumber(sh, 11, 7, rounded(sum / all), size);
        sh.setFontSize(wb::Range(12, 19), size);
        sh.setFormulaLocal(12, 19, QStringLiteral("=R14C7"));
        showKopecks(sh, 7, 9, 19);
        wb::DrawExcelBorders(sh, wb::Range(4, 3, 14, 7));
        return block;
    }

    int c = 7;
    int R = 19;
    QStringList sums[3];  // references of rows 8, 10 and 13
    double actual = 0;
    double consumers = 0;
    auto makeRoom = [&] {
        if (c > 12) {
            sh.insertCellsShiftRight(wb::Range(1, c, 14, c + 1));
            R += 2;
        }
    };
    dao::Recordset types = db.snapshot(
        QStringLiteral("SELECT t.id, t.shname, max(qe.quantity) FROM type_eating AS t JOIN quantity_eating AS qe "
                       "ON qe.id_type_eating = t.id JOIN day_menu_point AS d ON d.id = qe.id_day_menu_point "
                       "WHERE d.id_day_menu = ? GROUP BY t.id, t.shname ORDER BY t.id"),
        {job.dayMenuId});
    for (; !types.eof(); types.moveNext()) {
        core::setStatusText(Progress);
        makeRoom();
        sh.merge(wb::Range(4, 3, 5, c + 1));
        mergeBlockRows(sh, c, c + 1);
        sh.setNumberFormat(wb::Range(6, c), QStringLiteral("@"));
        sh.setWrapText(wb::Range(6, c), true);
        put(sh, 6, c, varText(types.value(1)), size);
        const int typeId = types.value(0).toInt();
        const double n = double(qint64(number(types.value(2))));
        putNumber(sh, 8, c, n, size);
        sh.setFontSize(wb::Range(13, c), size);
        sums[0] << QStringLiteral("R8C%1").arg(c);
        sums[1] << QStringLiteral("R10C%1").arg(c);
        sums[2] << QStringLiteral("R13C%1").arg(c);
        const double cost = ComputePrintCost(db, typeId, day, job.requirementId, job.dayMenuId, job.storageId, options);
        const QVariant planned = plannedCostPerPerson(db, typeId, day);
        const double p = number(planned);
        sh.setNumber(10, c, rounded(p));
        core::setStatusText(Progress + QStringLiteral("3%"));
        const double t = rounded(n * cost);
        actual += t;
        consumers += n;
        putNumber(sh, 14, c, t, size);
        putNumber(sh, 11, c, n != 0 ? rounded(t / n) : rounded(cost), size);
        sh.setNumber(13, c, rounded(n * p));
        c += 2;
    }
    // The total block.
    makeRoom();
    sh.merge(wb::Range(4, 3, 5, c + 1));
    mergeBlockRows(sh, c, c + 1);
    put(sh, 6, c, QStringLiteral("Всего"), size);
    const int rows[3] = {8, 10, 13};
    for (int i = 0; i < 3; ++i)
        sh.setFormulaLocal(rows[i], c, QStringLiteral("=сумм(") + sums[i].join(QLatin1Char(';')) + QLatin1Char(')'));
    sh.setFontSize(wb::Range(12, R), size);
    sh.setFormulaLocal(12, R, QStringLiteral("=R13C%1").arg(c));
    putNumber(sh, 14, c, actual, size);
    if (consumers != 0)
        putNumber(sh, 11, c, rounded(actual / consumers), size);
    showKopecks(sh, 7, c + 1, R);
    // a type's name in three lines over its two narrow columns
    sh.setRowHeight(6, 7, std::max(sh.rowHeight(6), 16.0));
    wb::DrawExcelBorders(sh, wb::Range(4, 3, 14, c));
    block.headerTotalColumn = R;
    block.totalColumn = c;
    block.lastColumn = c + 1;
    return block;
}

// ---------------------------------------------------------------- the table

struct DishRow {
    int cardId = 0;
    int typeId = 0;
    int groupId = 0;
    QString dish;
    QString typeName;
    QString groupName;
    QVariant output;
};

QList<DishRow> dishRows(dao::Database &db, const PrintJob &job, bool dishFirst)
{
    QList<DishRow> out;
    if (job.grouping == core::grouping::ByCategories) {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("SELECT c.id, t.id, e.id, c.cname, t.shname, e.tname, o.output1 FROM day_menu_point AS d "
                           "JOIN card_recipes AS c ON c.id = d.id_card_recipe JOIN type_meal AS e ON e.id = c.id_type_meal "
                           "JOIN quantity_eating AS qe ON qe.id_day_menu_point = d.id JOIN type_eating AS t "
                           "ON t.id = qe.id_type_eating JOIN output AS o ON o.id_card_recipe = c.id "
                           "AND o.id_type_eating = t.id WHERE qe.quantity <> 0 AND d.id_day_menu = ? "
                           "ORDER BY e.id, %1, d.id")
                .arg(dishFirst ? QStringLiteral("c.id, t.id") : QStringLiteral("t.id, c.id")),
            {job.dayMenuId});
        for (; !rs.eof(); rs.moveNext())
            out.append({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), varText(rs.value(3)),
                        varText(rs.value(4)), varText(rs.value(5)), rs.value(6)});
        return out;
    }
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT c.id, t.id, e.id, c.cname, t.shname, e.ename, m.output FROM MENUTR_POINT AS m "
                       "JOIN card_recipes AS c ON c.id = m.id_card JOIN eating AS e ON e.id = m.id_eating "
                       "JOIN type_eating AS t ON t.id = m.id_type_eating WHERE t.status = -1 AND m.IDM = ? "
                       "AND m.IDMP IN (SELECT max(m2.IDMP) FROM MENUTR_POINT AS m2 WHERE m2.IDM = ? "
                       "GROUP BY m2.id_card, m2.output, m2.id_type_eating, m2.id_eating) ORDER BY e.id, %1")
            .arg(dishFirst ? QStringLiteral("c.id, t.id") : QStringLiteral("t.id, c.id")),
        {job.requirementId, job.requirementId});
    for (; !rs.eof(); rs.moveNext())
        out.append({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), varText(rs.value(3)),
                    varText(rs.value(4)), varText(rs.value(5)), rs.value(6)});
    return out;
}

void caption(wb::Sheet &sh, int row, int column, const QString &text, double size)
{
    put(sh, row, column, text, size);
    sh.setBold(wb::Range(row, column), true);
    sh.setHorizontalAlignment(wb::Range(row, column), wb::HAlign::Center);
}

// A merged, upright cell over rows a..b of a column.
void upright(wb::Sheet &sh, int a, int b, int column, const QString &text, double size)
{
    sh.merge(wb::Range(a, column, b, column));
    sh.setFontSize(wb::Range(a, column), size);
    sh.setOrientation(wb::Range(a, column), 90);
    sh.setHorizontalAlignment(wb::Range(a, column), wb::HAlign::Center);
    sh.setWrapText(wb::Range(a, column), true);  // a long name takes two lines up a short run
    sh.setText(a, column, text);
}

// The height a text merged over an area needs (turned, up its height;
// wrapped, in its width), as the row fit measures it.
double mergedTextNeed(const wb::Sheet &sh, const wb::Range &area)
{
    wb::Workbook scratch = wb::Workbook::blank();
    wb::Sheet &one = scratch.sheet(0);
    double width = 0;
    for (int c = area.left; c <= area.right; ++c)
        width += sh.columnWidth(c);
    one.setColumnWidth(1, width);
    one.setStyle(wb::Range(1, 1), sh.style(area.top, area.left));
    one.setText(1, 1, sh.text(area.top, area.left));
    one.autoFitRows(1, 1);
    return one.hasCustomRowHeight(1) ? one.rowHeight(1) : 0;
}

// Rows a..b of a merged area grow together until its text reads whole.
void growToMergedText(wb::Sheet &sh, const wb::Range &area)
{
    if (sh.text(area.top, area.left).isEmpty())
        return;
    double height = 0;
    for (int r = area.top; r <= area.bottom; ++r)
        height += sh.rowHeight(r);
    const double shortfall = mergedTextNeed(sh, area) - height;
    if (shortfall <= 0)
        return;
    const double each = std::ceil(shortfall / (area.bottom - area.top + 1) * 4) / 4;
    for (int r = area.top; r <= area.bottom; ++r)
        sh.setRowHeight(r, std::min(409.0, sh.rowHeight(r) + each));
}

// Rows first..last as low as their lines: the row fit gives a line 1.36
// of its font size, room a line of Calibri or of the wider DejaVu Sans
// does not take (1.22 and 1.16): a line here is 1.23 of it, and a
// turned name merged down them still reads whole.
void lowerToLines(wb::Sheet &sh, int first, int last)
{
    for (int r = first; r <= last; ++r)
        if (sh.hasCustomRowHeight(r))
            sh.setRowHeight(r, std::round((sh.rowHeight(r) * 0.9 + 0.2) * 20) / 20);
    for (const wb::Range &m : sh.merges())
        if (m.top >= first && m.bottom <= last && m.top < m.bottom)
            growToMergedText(sh, m);
}

struct Product {
    int id = 0;
    QString name, unit, code;
};

// Where the table ends: its products' code row, then the type totals and
// the grand total, the signature block under them.
struct TableEnd {
    int codeRow = 0;
    int signatureRow = 0;
};

// The table of the standard form, written in steps (writeTable calls them
// in order). Its rows: the captions 15 to 17, the dish rows from `first`,
// the code row D, a total row a consumer type (T of them), the grand total
// V and the product id row I, a key deleted at the end; its columns: the
// keys 1 to 3, the names 4 to 6, portions and output 7 and 8, then a pair a
// product up to L.
class StandardTable {
public:
    StandardTable(dao::Database &db, wb::Sheet &sh, const PrintJob &job, const core::ProgramOptions &options,
                  int typeCount, double size);

    void writeDishRows();
    void mergeGroupsAndRuns();
    void writeCaptions();
    void writeCodeRow();
    void readConsumerTypes();
    void writeTypeLabels();
    void readProducts();
    void writeProductColumns();
    void frameProductColumns();
    void writeQuantities();
    void writeTypeTotals();
    void writeGrandTotal();
    void fitProductColumns();
    void dropKeys();

    TableEnd end() const { return {D, I}; }
    // The table's last column on the finished sheet.
    int lastColumn() const { return std::max(L, 8) - 1; }

private:
    dao::Database &db;
    wb::Sheet &sh;
    const PrintJob &job;
    const double size;
    const int groupMT;
    const bool dishFirst;
    const QList<DishRow> rows;
    static constexpr int first = 18;
    const int n;
    const bool byMeal;
    const int D;  // the code row
    const int T;
    const int V;
    const int I;
    const bool portion;
    const int step;  // of the total columns: each one, or a pair's first
    const double codeSize;
    const double totalSize;  // 0: the cell keeps its size
    QList<printcells::ConsumerType> types;
    QList<Product> products;
    QHash<int, int> columnOf;
    int L = 8;
};

StandardTable::StandardTable(dao::Database &db, wb::Sheet &sh, const PrintJob &job,
                             const core::ProgramOptions &options, int typeCount, double size)
    : db(db), sh(sh), job(job), size(size),
      groupMT(settings::text(QStringLiteral("User"), QStringLiteral("GroupMT")).trimmed().toInt()),
      dishFirst(groupMT != 0), rows(dishRows(db, job, groupMT == 1)), n(int(rows.size())),
      byMeal(job.grouping != core::grouping::ByCategories), D(first + n), T(typeCount), V(D + T + 1), I(D + T + 2),
      portion(options.portionQuantity), step(portion ? 1 : 2), codeSize(printFontSize("Schrif2", 8)),
      totalSize(printFontSize("Schrif1", 0))
{
}

// Dish rows from row 18: the name (the dish, or the consumer type when the
// dish comes first), the keys, the portions and the output.
void StandardTable::writeDishRows()
{
    const DayConsumers consumers(db, job.dayMenuId, byMeal);
    for (int i = 0; i < n; ++i) {
        const int r = first + i;
        const DishRow &row = rows[i];
        if (dishFirst) {
            sh.setNumberFormat(wb::Range(r, 6), QStringLiteral("@"));
            put(sh, r, 6, row.typeName, size);
        } else {
            put(sh, r, 6, row.dish, size);
            sh.setBold(wb::Range(r, 6), true);
        }
        sh.setWrapText(wb::Range(r, 6), true);  // a long name in full, on two lines
        putNumber(sh, r, 1, row.cardId, size);  // keys, at the body's size: the row is as low as its text
        putNumber(sh, r, 2, row.typeId, size);
        const QVariant portions = consumers.most(row.cardId, row.typeId, row.groupId);
        if (!portions.isNull())
            putNumber(sh, r, 7, number(portions), size);
        if (!row.output.isNull())
            putNumber(sh, r, 8, number(row.output), size);
        sh.setHorizontalAlignment(wb::Range(r, 7, r, 8), wb::HAlign::Center);
    }
}

// Groups (column 3 the id, column 4 the name) and inner runs (column 5).
void StandardTable::mergeGroupsAndRuns()
{
    auto innerKey = [this](const DishRow &r) { return dishFirst ? r.cardId : r.typeId; };
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && rows[j + 1].groupId == rows[i].groupId)
            ++j;
        upright(sh, first + i, first + j, 4, rows[i].groupName, size);
        sh.merge(wb::Range(first + i, 3, first + j, 3));
        sh.setNumber(first + i, 3, rows[i].groupId);
        sh.setNumberFormat(wb::Range(first + i, 3), QStringLiteral(";;;"));  // a key: stays, never printed
        for (int a = i; a <= j;) {
            int b = a;
            while (b + 1 <= j && innerKey(rows[b + 1]) == innerKey(rows[a]))
                ++b;
            if (dishFirst) {
                upright(sh, first + a, first + b, 5, rows[a].dish, size);
                sh.setBold(wb::Range(first + a, 5), true);
            } else {
                sh.setNumberFormat(wb::Range(first + a, 5), QStringLiteral("@"));
                upright(sh, first + a, first + b, 5, rows[a].typeName, size);
            }
            a = b + 1;
        }
        i = j + 1;
    }
}

// The captions of the dish columns and the products' rows above the table.
void StandardTable::writeCaptions()
{
    caption(sh, 17, 5, dishFirst ? QStringLiteral("Наименование блюда") : QStringLiteral("Тип довольствующегося"), size);
    caption(sh, 17, 6, dishFirst ? QStringLiteral("Тип довольствующегося") : QStringLiteral("Наименование блюда"), size);
    caption(sh, 17, 4, QStringLiteral("Прием пищи"), size);
    caption(sh, 17, 7, QStringLiteral("Количество порций"), size);
    caption(sh, 17, 8, QStringLiteral("Выход - вес"), size);
    // The narrow columns read upwards, their captions too, in a caption row
    // tall enough for the longest: the merged runs, two lines of a name
    // wide, and the portions and outputs, as wide as their numbers; column
    // 6 holds the names written across, wrapped.
    for (int c : {4, 5, 7, 8})
        sh.updateStyle(wb::Range(17, c), [](wb::CellStyle &s) {
            s.orientation = 90;
            s.wrap = true;
            s.vAlign = wb::VAlign::Center;
        });
    // "довольствующегося" whole in a wider font too (95 pt at 8 pt in bold DejaVu Sans)
    sh.setRowHeight(17, std::max(sh.rowHeight(17), 98.0 * size / 8));
    // the repeated columns as narrow as they read: the meal up its column
    // in one line, the consumer type in two, the
    // dish names in two lines where they are long (a day's rows take more
    // pages down than its products take across)
    sh.setColumnWidth(4, 1.8 * std::max(1.0, size / 8));
    sh.setColumnWidth(5, 3.7 * std::max(1.0, size / 8));
    sh.setColumnWidth(6, std::max(sh.columnWidth(6), 19.0 * std::max(1.0, size / 8)));
    if (n > 0) {
        sh.setRowHeight(first, first + n - 1, 1);
        wb::growRowsToFit(sh, first, first + n - 1);  // the dish rows hold their wrapped names
        lowerToLines(sh, first, first + n - 1);
    }
    sh.merge(wb::Range(15, 4, 15, 8));
    caption(sh, 15, 4, QStringLiteral("Наименование продуктов"), size);
    sh.merge(wb::Range(16, 4, 16, 8));
    caption(sh, 16, 4, QStringLiteral("Ед. изм."), size);
}

// The dish rows' frames, the code row's caption under them and the "Итого"
// caption of the consumer-type totals.
void StandardTable::writeCodeRow()
{
    if (n > 0) {
        wb::DrawExcelBorders(sh, wb::Range(15, 3, D - 1, 6));
        wb::DrawExcelBorders(sh, wb::Range(15, 7, D - 1, 8));
    }
    sh.merge(wb::Range(D, 4, D, 8));
    put(sh, D, 4, QStringLiteral("Шифр продукта"), size);
    sh.setHorizontalAlignment(wb::Range(D, 4), wb::HAlign::Center);
    put(sh, D + 1, 4, QStringLiteral("Итого"), size);
    sh.setHorizontalAlignment(wb::Range(D + 1, 4), wb::HAlign::Center);
    sh.setOrientation(wb::Range(D + 1, 4), 90);
}

void StandardTable::readConsumerTypes()
{
    types = printcells::activeConsumerTypes(db, job.dayMenuId);
}

// Consumer-type total labels and the grand total row.
void StandardTable::writeTypeLabels()
{
    for (int t = 0; t < types.size() && t < T; ++t) {
        const int r = D + 1 + t;
        sh.merge(wb::Range(r, 5, r, 8));
        sh.setNumberFormat(wb::Range(r, 5), QStringLiteral("@"));
        put(sh, r, 5, types[t].name, size);
        sh.setHorizontalAlignment(wb::Range(r, 5), wb::HAlign::Right);
    }
    sh.merge(wb::Range(D + 1, 4, V, 4));
    sh.merge(wb::Range(V, 5, V, 8));
    put(sh, V, 5, QStringLiteral("Всего"), size);
    sh.setHorizontalAlignment(wb::Range(V, 5), wb::HAlign::Right);
    wb::DrawExcelBorders(sh, wb::Range(D, 3, V, 8));
}

void StandardTable::readProducts()
{
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT trim(p.pname), p.id, trim(e.ename), trim(p.schif) "
                                                        "FROM MENUTR_POINT AS m JOIN products AS p ON p.id = m.id_product "
                                                        "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE m.IDM = ? "
                                                        "ORDER BY trim(p.pname), p.id"),
                                         {job.requirementId});
         !rs.eof(); rs.moveNext())
        products.append({rs.value(1).toInt(), varText(rs.value(0)), varText(rs.value(2)), varText(rs.value(3))});
}

// Product column pairs: a product's name, unit, code and id (a key).
void StandardTable::writeProductColumns()
{
    for (int k = 0; k < products.size(); ++k) {
        const int c = 9 + 2 * k;
        columnOf.insert(products[k].id, c);
        sh.merge(wb::Range(I, c, I, c + 1));
        putNumber(sh, I, c, products[k].id, size);
        sh.merge(wb::Range(15, c, 15, c + 1));
        put(sh, 15, c, products[k].name, size);
        sh.setHorizontalAlignment(wb::Range(15, c), wb::HAlign::Center);
        sh.merge(wb::Range(16, c, 17, c + 1));
        put(sh, 16, c, products[k].unit, size);
        sh.setHorizontalAlignment(wb::Range(16, c), wb::HAlign::Center);
        sh.merge(wb::Range(D, c, D, c + 1));
        put(sh, D, c, QLatin1Char('\'') + products[k].code, codeSize);
        sh.setHorizontalAlignment(wb::Range(D, c), wb::HAlign::Center);
    }
    L = 8 + 2 * int(products.size());
}

// A pair merged in the dish rows where only the total is shown; the frames
// of the product columns.
void StandardTable::frameProductColumns()
{
    if (!portion)
        for (int c = 9; c <= L; c += 2)
            for (int r = first; r < D; ++r)
                sh.merge(wb::Range(r, c, r, c + 1));
    sh.setWrapText(wb::Range(15, 4, 17, std::max(L, 8)), true);
    // the products' names read upwards over their columns, which are as
    // wide as their numbers
    if (L >= 9)
        sh.updateStyle(wb::Range(15, 9, 15, L), [](wb::CellStyle &s) {
            s.orientation = 90;
            s.vAlign = wb::VAlign::Center;
        });
    if (L >= 9) {
        wb::DrawExcelBorders(sh, wb::Range(15, 4, 17, L));
        if (n > 0)
            wb::DrawExcelBorders(sh, wb::Range(first, 9, D - 1, L));
        wb::DrawExcelBorders(sh, wb::Range(D, 9, D, L));
        wb::DrawExcelBorders(sh, wb::Range(D + 1, 9, V, L));
    }
}

// Quantities: the lines of each dish row's dish, consumer type (and
// meal), several lines of one product added up; a dish row listed
// twice shows them twice.
void StandardTable::writeQuantities()
{
    const printedquantity::SavedLines saved(db, job.requirementId, byMeal);
    for (int i = 0; i < n; ++i) {
        const int r = first + i;
        const DishRow &row = rows[i];
        QMap<int, std::pair<double, double>> sums;  // column: portion, total
        for (const printedquantity::Line &line : saved.lines(row.cardId, row.typeId, row.groupId)) {
            const int c = columnOf.value(int(line.productId), 0);
            if (c == 0)
                continue;
            auto &s = sums[c];
            s.first += job.gross ? line.portionGross : line.portionNet;
            s.second += job.gross ? line.allGross : line.allNet;
        }
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            const int c = it.key();
            sh.setFontSize(wb::Range(r, c), size);
            if (!portion) {
                sh.setNumber(r, c, it.value().second);
                sh.setBold(wb::Range(r, c), true);
                if (totalSize > 0)
                    sh.setFontSize(wb::Range(r, c), totalSize);
            } else {
                sh.setNumber(r, c, it.value().first);
                sh.setNumber(r, c + 1, it.value().second);
                sh.setHorizontalAlignment(wb::Range(r, c + 1), wb::HAlign::Right);
                sh.setBold(wb::Range(r, c + 1), true);
                if (totalSize > 0)
                    sh.setFontSize(wb::Range(r, c + 1), totalSize);
            }
            sh.setHorizontalAlignment(wb::Range(r, c), wb::HAlign::Right);
        }
    }
}

// Totals per consumer type, as formulas.
void StandardTable::writeTypeTotals()
{
    for (int t = 0; t < types.size() && t < T; ++t) {
        const int r = D + 1 + t;
        for (int c = 9; c <= L; c += step) {
            if (!portion)
                sh.merge(wb::Range(r, c, r, c + 1));
            sh.setFontSize(wb::Range(r, c), !portion || c % 2 == 0 ? codeSize : size);
            QStringList refs;
            for (int i = 0; i < n; ++i)
                if (rows[i].typeId == types[t].id)
                    refs << QStringLiteral("R%1C%2").arg(first + i).arg(c);
            if (!refs.isEmpty())
                sh.setFormulaLocal(r, c, QLatin1Char('=') + refs.join(QStringLiteral(" +")) + QLatin1Char(' '));
            sh.setHorizontalAlignment(wb::Range(r, c), wb::HAlign::Right);
        }
    }
}

// The grand total, as formulas.
void StandardTable::writeGrandTotal()
{
    for (int c = 9; c <= L && T > 0; c += step) {
        if (!portion)
            sh.merge(wb::Range(V, c, V, c + 1));
        sh.setFontSize(wb::Range(V, c), !portion || c % 2 == 0 ? codeSize : size);
        QStringList refs;
        for (int r = D + 1; r <= D + T; ++r)
            refs << QStringLiteral("R%1C%2").arg(r).arg(c);
        sh.setFormulaLocal(V, c, QStringLiteral("=СУММ(") + refs.join(QLatin1Char('+')) + QLatin1Char(')'));
        sh.setHorizontalAlignment(wb::Range(V, c), wb::HAlign::Right);
    }
}

// The product columns as wide as their numbers (a heading of a few
// letters over two of them), the row of the names as tall as the longest
// name takes upwards in them, the unit rows as low as their text.
void StandardTable::fitProductColumns()
{
    // measured on a copy of the table's number rows alone (the heading
    // above shares these columns, the product id row is a key)
    wb::Workbook scratch = wb::Workbook::blank();
    wb::Sheet &numbers = scratch.sheet(0);
    sh.copyRange(wb::Range(first, 1, V, std::max(L, 8)), numbers, first, 1);
    numbers.autoFitColumns(7, L);
    // the portions, the outputs and the products' columns as wide as
    // their numbers: the fit's room and 0.7 of a character (the portions
    // and outputs wide enough for their captions up them)
    for (int c = 7; c <= L; ++c)
        sh.setColumnWidth(c, std::max(numbers.columnWidth(c) - 0.8, c <= 8 ? 2.6 : 2.2));
    // the names up their columns: the row fit allows them 45 % more than
    // Calibri's length; the wider DejaVu Sans draws them a fifth longer
    // ("консервированный" at 8 pt: 81 pt)
    sh.setRowHeight(15, 20);
    sh.autoFitRows(15, 15);
    sh.setRowHeight(15, std::max(4 + (sh.rowHeight(15) - 4) * 0.83, 34.0));
    sh.setRowHeight(16, 10.5);
    sh.setRowHeight(D, V, 1);
    wb::growRowsToFit(sh, D, V);  // the codes, the type totals and the grand total
    lowerToLines(sh, D, V);
}

// The keys go: card ids, the consumer-type column and the product id row.
void StandardTable::dropKeys()
{
    for (int r = first; r < D; ++r)
        sh.setText(r, 1, QString());
    sh.deleteColumns(2);
    sh.deleteRows(I);
}

// Returns the table's last column on the finished sheet.
int writeTable(dao::Database &db, wb::Sheet &sh, const PrintJob &job, const core::ProgramOptions &options,
               int typeCount, double size, TableEnd *tableEnd = nullptr)
{
    StandardTable table(db, sh, job, options, typeCount, size);
    core::setStatusText(Progress + QStringLiteral("10%"));
    table.writeDishRows();
    table.mergeGroupsAndRuns();
    table.writeCaptions();
    table.writeCodeRow();
    core::setStatusText(Progress + QStringLiteral("15%"));
    table.readConsumerTypes();
    table.writeTypeLabels();
    table.readProducts();
    table.writeProductColumns();
    table.frameProductColumns();
    core::setStatusText(Progress + QStringLiteral("80%"));
    table.writeQuantities();
    table.writeTypeTotals();
    core::setStatusText(Progress + QStringLiteral("95%"));
    table.writeGrandTotal();
    table.fitProductColumns();
    table.dropKeys();
    const TableEnd end = table.end();
    writeSignatureBlock(db, sh, end.signatureRow);
    if (tableEnd)
        *tableEnd = end;
    return table.lastColumn();
}

}  // namespace

// ---------------------------------------------------------------- signatures

QString signatureName(const QVariant &surname, const QVariant &firstName, const QVariant &patronymic)
{
    if (surname.isNull())
        return {};
    QString text = surname.toString() + QLatin1Char(' ');
    if (!firstName.isNull()) {
        text += firstName.toString().left(1).toUpper() + QLatin1Char('.');
        if (!patronymic.isNull())
            text += patronymic.toString().left(1).toUpper() + QLatin1Char('.');
    }
    return text;
}

void writeSignatureBlock(dao::Database &db, wb::Sheet &sh, int R, const SignatureColumns &columns)
{
    const double size = printFontSize();
    struct Person {
        QString caption;
        const char *fields[3];
        int row;      // offset from R (stacked: the offset of its own)
        int height;   // rows of the caption, line and name (stacked: one, as tall as its caption needs)
        bool right;
        int stackedRow;
    };
    const Person people[] = {
        {QStringLiteral("Бухгалтер"), {"FamB", "ImB", "OtchB"}, 0, 2, false, 0},
        {QStringLiteral("Врач (диетсестра)"), {"FamMS", "ImMS", "OtchMS"}, 3, 2, false, 2},
        {QStringLiteral("Ответственный исполнитель"), {"FamMat", "ImMat", "OtchMat"}, 6, 3, false, 4},
        {QStringLiteral("Повар"), {"FamP", "ImP", "OtchP"}, 0, 2, true, 6},
        {QStringLiteral("Кладовщик"), {"FamK", "ImK", "OtchK"}, 3, 2, true, 8},
    };
    QStringList fields;
    for (const Person &p : people)
        for (const char *f : p.fields)
            fields << QString::fromLatin1(f);
    std::optional<dao::Recordset> inf;
    try {
        inf.emplace(db.snapshot(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", "))
                                + QStringLiteral(" FROM INF LIMIT 1")));
    } catch (const dao::Error &) {
        inf.reset();  // no names: the lines and hints are drawn all the same
    }
    // A half: caption, line and name columns. Side by side the halves are
    // 2-4, 5-8, 9-13 and 15-17, 18-21, 22-26; stacked, one half in the columns
    // given: three for the caption, three for the line, the rest the name.
    struct Half {
        int caption, captionEnd, line, lineEnd, name, nameEnd;
    };
    auto stackedHalf = [](int first, int last) {
        return Half{first, first + 2, first + 3, first + 5, first + 6, std::max(last, first + 8)};
    };
    const Half left = columns.stacked ? stackedHalf(columns.first, columns.last) : Half{2, 4, 5, 8, 9, 13};
    const Half right = columns.stacked ? left : Half{15, 17, 18, 21, 22, 26};
    const int alignedRows = columns.stacked ? 9 : 6;
    sh.updateStyle(wb::Range(R, left.caption, R + alignedRows, left.captionEnd), [](wb::CellStyle &s) {
        s.hAlign = wb::HAlign::Right;
        s.vAlign = wb::VAlign::Bottom;
    });
    if (!columns.stacked)
        sh.updateStyle(wb::Range(R, right.caption, R + 6, right.captionEnd), [](wb::CellStyle &s) {
            s.hAlign = wb::HAlign::Right;
            s.vAlign = wb::VAlign::Bottom;
        });
    auto signLine = [&sh](const wb::Range &range) {
        sh.merge(range);
        sh.setBorder(range, wb::Edge::Bottom, wb::LineStyle::Continuous, wb::BorderWeight::Thin);
    };
    for (int i = 0; i < 5; ++i) {
        const Person &p = people[i];
        const int top = R + (columns.stacked ? p.stackedRow : p.row);
        const int bottom = top + (columns.stacked ? 1 : p.height) - 1;
        const Half &h = p.right ? right : left;
        sh.merge(wb::Range(top, h.caption, bottom, h.captionEnd));
        sh.setText(top, h.caption, p.caption);
        sh.setWrapText(wb::Range(top, h.caption), true);
        sh.setFontSize(wb::Range(top, h.caption), size);
        signLine(wb::Range(top, h.line, bottom, h.lineEnd));
        const wb::Range name(top, h.name, bottom, h.nameEnd);
        signLine(name);
        if (inf && !inf->eof())
            sh.setText(top, h.name, signatureName(inf->value(3 * i), inf->value(3 * i + 1), inf->value(3 * i + 2)));
        sh.updateStyle(wb::Range(top, h.name), [size](wb::CellStyle &s) {
            s.fontSize = size;
            s.hAlign = wb::HAlign::Left;
            s.vAlign = wb::VAlign::Bottom;
        });
        const int hint = bottom + 1;
        if (columns.stacked) {  // each hint centred under its line
            for (const auto &[from, to, text] : {std::tuple{h.line, h.lineEnd, QStringLiteral("(подпись)")},
                                                 std::tuple{h.name, h.nameEnd, QStringLiteral("(расшифровка подписи)")}}) {
                if (to > from)
                    sh.merge(wb::Range(hint, from, hint, to));
                put(sh, hint, from, text, size);
                sh.setHorizontalAlignment(wb::Range(hint, from), wb::HAlign::Center);
            }
            continue;
        }
        sh.merge(wb::Range(hint, h.line + 1, hint, h.line + 2));
        put(sh, hint, h.line + 1, QStringLiteral("(подпись)"), size);
        put(sh, hint, h.name + 1, QStringLiteral("(расшифровка подписи)"), size);
    }
}

void keepSignatureWithTable(dao::Database &db, wb::Sheet &sh, int R, int keepFrom, bool onLastPage)
{
    wb::PageSetup &page = sh.pageSetup();
    if (page.fitToPages || page.titleFirstColumn <= 0)
        return;
    const int last = R + kSignatureBlockRows - 1;
    const double scale = page.scale / 100.0;
    // the columns of the first page after the repeated ones
    const int firstPageEnd = page.columnBreaks.empty() ? wb::printedLastColumn(sh) : page.columnBreaks.front() - 1;
    SignatureColumns columns;
    const wb::Range old(R, 2, last, 26);
    bool placed = false;
    const bool tried = onLastPage && !page.columnBreaks.empty();  // the block taken away to be placed
    if (tried) {
        // stacked in the columns of the last page across, the page the
        // table ends on, those past the table as wide as the names need
        sh.unmerge(old);
        sh.clear(old);
        columns.stacked = true;
        columns.first = page.columnBreaks.back();
        const int tableEnd = wb::printedLastColumn(sh);
        columns.last = std::max(tableEnd, columns.first + 8);
        std::vector<double> widths;
        for (int c = columns.first; c <= columns.last; ++c) {
            widths.push_back(sh.columnWidth(c));
            sh.setColumnWidth(c, c > tableEnd ? 4.5 : std::max(sh.columnWidth(c), 4.0));
        }
        // the names and "(расшифровка подписи)" in the name columns
        double names = 0;
        for (int c = columns.first + 6; c <= columns.last; ++c)
            names += sh.columnWidth(c);
        if (names < 18)
            sh.setColumnWidth(columns.last, sh.columnWidth(columns.last) + 18 - names);
        double titles = 0, band = 0;
        for (int c = page.titleFirstColumn; c <= page.titleLastColumn; ++c)
            titles += wb::printedColumnWidth(sh, c, wb::PrintFont::Wider);
        for (int c = columns.first; c <= columns.last; ++c)
            band += wb::printedColumnWidth(sh, c, wb::PrintFont::Wider);
        const double room = (wb::paperWidth(page) - (page.leftMargin + page.rightMargin) * 72) / scale;
        placed = titles + band <= room;
        if (!placed)
            for (int c = columns.first; c <= columns.last; ++c)
                sh.setColumnWidth(c, widths[size_t(c - columns.first)]);
        if (placed) {
            writeSignatureBlock(db, sh, R, columns);
        }
    }
    if (!placed && (tried || firstPageEnd < columns.last || page.titleLastColumn >= columns.first)) {
        columns = SignatureColumns{};
        columns.stacked = true;
        columns.first = page.titleLastColumn + 1;
        columns.last = std::max(firstPageEnd, columns.first + 8);
        sh.unmerge(old);
        sh.clear(old);
        writeSignatureBlock(db, sh, R, columns);
    }
    if (columns.stacked)
        wb::growRowsToFit(sh, R, last);  // a caption on two lines in its narrow columns
    // the block on the page of the table's last rows
    wb::fitUnsetRowHeights(sh);
    for (int start : wb::pageStartRows(sh, scale))
        if (start > keepFrom && start <= last && keepFrom > page.titleLastRow) {
            std::vector<int> &breaks = page.rowBreaks;
            breaks.erase(std::remove_if(breaks.begin(), breaks.end(),
                                        [&](int b) { return b > keepFrom && b <= last; }),
                         breaks.end());
            if (std::find(breaks.begin(), breaks.end(), keepFrom) == breaks.end())
                breaks.push_back(keepFrom);
            std::sort(breaks.begin(), breaks.end());
            break;
        }
}

// A name merged down rows parted where a page begins (at row `at`): each
// part merged and named. Returns the parts.
static std::array<wb::Range, 2> partAt(wb::Sheet &sh, const wb::Range &m, int at)
{
    const QVariant value = sh.value(m.top, m.left);
    const wb::CellStyle style = sh.style(m.top, m.left);
    sh.unmerge(m);
    const std::array<wb::Range, 2> parts = {wb::Range(m.top, m.left, at - 1, m.right), wb::Range(at, m.left, m.bottom, m.right)};
    for (const wb::Range &part : parts) {
        if (!part.isSingleCell())
            sh.merge(part);
        sh.setStyle(wb::Range(part.top, part.left), style);
        sh.setValue(part.top, part.left, value);
    }
    return parts;
}

void keepRowsWholeOnPages(wb::Sheet &sh, int firstRow, int lastRow)
{
    wb::PageSetup &page = sh.pageSetup();
    if (page.fitToPages)
        return;
    const double scale = page.scale / 100.0;
    wb::fitUnsetRowHeights(sh);
    auto heightOf = [&sh](int a, int b) {
        double h = 0;
        for (int r = a; r <= b; ++r)
            h += sh.rowHeight(r);
        return h;
    };
    double titles = 0;
    if (page.titleFirstRow > 0)
        titles = heightOf(page.titleFirstRow, page.titleLastRow);
    const double room = wb::paperHeight(page) / scale - (page.topMargin + page.bottomMargin) * 72 / scale - titles;
    auto addBreak = [&page](int row) {
        if (std::find(page.rowBreaks.begin(), page.rowBreaks.end(), row) == page.rowBreaks.end())
            page.rowBreaks.push_back(row);
        std::sort(page.rowBreaks.begin(), page.rowBreaks.end());
    };
    constexpr int kShortest = 3;  // rows of a part of a long run
    for (int guard = 0; guard < 10000; ++guard) {
        const std::vector<int> starts = wb::pageStartRows(sh, scale);
        bool moved = false;
        for (size_t i = 0; i < starts.size() && !moved; ++i) {
            const int s = starts[i];
            const int previous = i == 0 ? firstRow : starts[i - 1];
            int begin = s;  // where the page had better begin
            std::vector<wb::Range> parted;
            for (const wb::Range &m : sh.merges()) {
                if (m.top < firstRow || m.bottom > lastRow || !(m.top < s && s <= m.bottom) ||
                    sh.text(m.top, m.left).isEmpty())
                    continue;
                if (heightOf(m.top, m.bottom) <= room / 2 || m.bottom - m.top + 1 < 2 * kShortest) {
                    if (m.top > previous)
                        begin = std::min(begin, m.top);  // the whole area on the next page
                    continue;
                }
                if (s - m.top < kShortest && m.top > previous)
                    begin = std::min(begin, m.top);
                else if (m.bottom - s + 1 < kShortest && m.bottom - kShortest + 1 > previous)
                    begin = std::min(begin, m.bottom - kShortest + 1);
                else
                    parted.push_back(m);
            }
            if (begin != s) {
                addBreak(begin);
                moved = true;
                continue;
            }
            for (const wb::Range &m : parted) {
                partAt(sh, m, s);
                wb::growRowsToFit(sh, m.top, m.bottom);
                moved = true;
            }
            if (moved)
                addBreak(s);
        }
        if (!moved)
            break;
    }
    for (int start : wb::pageStartRows(sh, scale))
        addBreak(start);
}

bool printAcrossWhereTooSmall(wb::Sheet &sh, int repeatedLast, int firstRow, int lastRow, int lastColumn)
{
    wb::PageSetup &page = sh.pageSetup();
    if (!page.fitToPages || page.titleFirstColumn != 0)
        return false;
    struct Taken {
        wb::Range area;
        QVariant value;
        wb::CellStyle style;
    };
    std::vector<Taken> taken;
    for (const wb::Range &m : sh.merges())
        if (m.top >= firstRow && m.bottom <= lastRow && m.left > repeatedLast && m.right > m.left &&
            m.right <= lastColumn) {
            taken.push_back({m, sh.value(m.top, m.left), sh.style(m.top, m.left)});
            sh.unmerge(m);
        }
    page.titleFirstColumn = 1;
    page.titleLastColumn = repeatedLast;
    wb::keepReadable(sh);
    const bool across = !page.fitToPages;
    if (!across)
        page.titleFirstColumn = page.titleLastColumn = 0;
    for (const Taken &t : taken) {
        int left = t.area.left;
        auto part = [&](int right) {
            const wb::Range range(t.area.top, left, t.area.bottom, right);
            if (!range.isSingleCell())
                sh.merge(range);
            if (left != t.area.left) {
                sh.setStyle(wb::Range(t.area.top, left), t.style);
                sh.setValue(t.area.top, left, t.value);
            }
        };
        if (across)
            for (int b : page.columnBreaks)
                if (b > left && b <= t.area.right) {
                    part(b - 1);
                    left = b;
                }
        part(t.area.right);
    }
    return across;
}

// ---------------------------------------------------------------- the heading across pages

// A cell of the heading as it stands: value or formula, format, and the
// merged area it heads.
struct HeadingCell {
    QVariant value;
    QString formula;
    wb::CellStyle style;
    wb::Range area;
    bool found = false;
};

HeadingCell takeCell(wb::Sheet &sh, int row, int column)
{
    HeadingCell cell;
    if (row < 1 || column < 1)
        return cell;
    cell.area = sh.mergedAreaAt(row, column).value_or(wb::Range(row, column));
    cell.value = sh.value(row, column);
    cell.formula = sh.formula(row, column);
    cell.style = sh.style(row, column);
    cell.found = true;
    sh.unmerge(cell.area);
    sh.clear(cell.area);
    return cell;
}

void putCell(wb::Sheet &sh, const HeadingCell &cell, const wb::Range &at, wb::HAlign align)
{
    if (!cell.found)
        return;
    if (!at.isSingleCell())
        sh.merge(at);
    sh.setStyle(wb::Range(at.top, at.left), cell.style);
    if (!cell.formula.isEmpty())
        sh.setFormula(at.top, at.left, cell.formula);
    else if (!cell.value.isNull())
        sh.setValue(at.top, at.left, cell.value);
    sh.setHorizontalAlignment(at, align);
}

void moveHeadingCell(wb::Sheet &sh, int row, int column, const wb::Range &to, wb::HAlign align)
{
    if (sh.type(row, column) == wb::CellType::Empty && sh.formula(row, column).isEmpty())
        return;
    putCell(sh, takeCell(sh, row, column), to, align);
}

// The column of a text in a row of the heading, 0 when it is not there.
int columnOf(const wb::Sheet &sh, int row, const QString &text, int last)
{
    for (int c = 1; c <= last; ++c)
        if (sh.type(row, c) == wb::CellType::Text && sh.text(row, c).trimmed() == text)
            return c;
    return 0;
}

// Printed across pages, the heading's right part (the title, the number
// and date, the approval, the codes and the planned sum) would stand on
// the pages after the first: it moves into the columns of page 1, beside
// the consumer block (which ends at consumerEnd): the approval at the top
// right, the title with the number and date in row 3, the codes and the
// planned sum at the right of the consumer block.
static void packHeadingIntoFirstPage(wb::Sheet &sh, int consumerEnd, int tableEnd)
{
    const wb::PageSetup &page = sh.pageSetup();
    if (page.fitToPages)
        return;
    // the first page's last column (the table's, when it takes one page across)
    const int P = page.columnBreaks.empty() ? tableEnd : page.columnBreaks.front() - 1;
    const int last = sh.lastColumn();
    const int approve = columnOf(sh, 1, QStringLiteral("Утверждаю:"), last);
    const int title = columnOf(sh, 3, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ"), last);
    if (approve == 0 || title == 0 || P < 15)
        return;  // page 1 has no room for it
    const int number = columnOf(sh, 4, QStringLiteral("№"), last);
    const int on = columnOf(sh, 8, QStringLiteral("на"), last);
    const int date = columnOf(sh, 5, QStringLiteral("Дата"), last);
    const int okpo = columnOf(sh, 7, QStringLiteral("ОКПО"), last);
    const int planned = columnOf(sh, 12, QStringLiteral("На сумму по плану:"), last);
    const int inn = columnOf(sh, 13, QStringLiteral("ИНН"), last);
    // the cells as they stand (their places follow the consumer block)
    const HeadingCell approval = takeCell(sh, 1, approve), head = takeCell(sh, 1, approve + 3),
                      headCaption = takeCell(sh, 2, approve + 3), titleCell = takeCell(sh, 3, title),
                      numberCaption = takeCell(sh, 4, number), numberCell = takeCell(sh, 4, number ? number + 1 : 0),
                      onCaption = takeCell(sh, 8, on), onDate = takeCell(sh, 8, on ? on + 2 : 0),
                      dateCaption = takeCell(sh, 5, date), dateCell = takeCell(sh, 5, date ? date + 2 : 0),
                      okpoCaption = takeCell(sh, 7, okpo), okpoCell = takeCell(sh, 7, okpo ? okpo + 2 : 0);
    using A = wb::HAlign;
    // rows 1 and 2: "Утверждаю:", the head and its caption at the right
    putCell(sh, approval, wb::Range(1, P - 7, 1, P - 5), A::Right);
    putCell(sh, head, wb::Range(1, P - 4, 1, P), A::Left);
    putCell(sh, headCaption, wb::Range(2, P - 4, 2, P), A::Left);
    // row 3: the title, its number and date
    putCell(sh, titleCell, wb::Range(3, 3, 3, P - 7), A::Right);
    putCell(sh, numberCaption, wb::Range(3, P - 6), A::Right);
    putCell(sh, numberCell, wb::Range(3, P - 5), A::Left);
    putCell(sh, onCaption, wb::Range(3, P - 4), A::Right);
    putCell(sh, onDate, wb::Range(3, P - 3, 3, P - 1), A::Left);
    // the codes and the planned sum beside the consumer block where it
    // leaves room, else the codes left of the approval
    const bool room = consumerEnd + 6 <= P;
    const int codes = room ? P - 4 : P - 13;
    const int codesRow = room ? 5 : 1;
    putCell(sh, dateCaption, wb::Range(codesRow, codes, codesRow, codes + 1), A::Center);
    putCell(sh, dateCell, wb::Range(codesRow, codes + 2, codesRow, codes + 4), A::Left);
    putCell(sh, okpoCaption, wb::Range(codesRow + 1, codes, codesRow + 1, codes + 1), A::Center);
    putCell(sh, okpoCell, wb::Range(codesRow + 1, codes + 2, codesRow + 1, codes + 4), A::Left);
    if (room && planned > 0 && inn > 0) {
        // the sum and the INN in as many of the last columns as hold twelve
        // characters (a year's sum in kopecks), their captions left of them
        int left = P;
        for (double width = sh.columnWidth(P); left > consumerEnd + 2 && width < 12;)
            width += sh.columnWidth(--left) + 5.0 / 7;
        const HeadingCell plannedCaption = takeCell(sh, 12, planned), plannedCell = takeCell(sh, 12, planned + 3),
                          innCaption = takeCell(sh, 13, inn), innCell = takeCell(sh, 13, inn + 3);
        putCell(sh, plannedCaption, wb::Range(12, consumerEnd + 1, 12, left - 1), A::Right);
        putCell(sh, plannedCell, wb::Range(12, left, 12, P), A::Right);
        putCell(sh, innCaption, wb::Range(13, consumerEnd + 1, 13, left - 1), A::Right);
        putCell(sh, innCell, wb::Range(13, left, 13, P), A::Left);
    }
}

// The dish rows on pages down: each page as full as it takes, ending
// where no name merged down the rows (a meal, a consumer type) is parted
// with less of it than its name needs, else before the name; a name
// longer than a page is parted, named on each part. The breaks are set by
// hand.
static void breakDishRows(wb::Sheet &sh, int firstRow, int lastRow)
{
    wb::PageSetup &page = sh.pageSetup();
    const double scale = page.scale / 100.0;
    auto heightOf = [&sh](int a, int b) {
        double h = 0;
        for (int r = a; r <= b; ++r)
            h += sh.rowHeight(r);
        return h;
    };
    const double titles = page.titleFirstRow > 0 ? heightOf(page.titleFirstRow, page.titleLastRow) : 0;
    const double room = (wb::paperHeight(page) - (page.topMargin + page.bottomMargin) * 72) / scale - titles;
    auto addBreak = [&page](int row) {
        if (std::find(page.rowBreaks.begin(), page.rowBreaks.end(), row) == page.rowBreaks.end())
            page.rowBreaks.push_back(row);
        std::sort(page.rowBreaks.begin(), page.rowBreaks.end());
    };
    for (int start = firstRow;;) {
        double used = 0;
        int b = start;
        while (b <= lastRow && (b == start || used + sh.rowHeight(b) <= room))
            used += sh.rowHeight(b++);
        if (b > lastRow)
            break;
        std::vector<wb::Range> crossing;
        for (int guard = 0; guard < 1000; ++guard) {
            crossing.clear();
            int earlier = b;
            for (const wb::Range &m : sh.merges()) {
                if (m.top < firstRow || m.bottom > lastRow || !(m.top < b && b <= m.bottom) ||
                    sh.text(m.top, m.left).isEmpty())
                    continue;
                crossing.push_back(m);
                const double need = mergedTextNeed(sh, m);
                auto whole = [&](int at) { return heightOf(m.top, at - 1) >= need && heightOf(at, m.bottom) >= need; };
                if (whole(b))
                    continue;
                int at = b - 1;
                while (at > m.top && !whole(at))
                    --at;
                if (at > m.top && at > start)
                    earlier = std::min(earlier, at);
                else if (m.top > start)
                    earlier = std::min(earlier, m.top);  // the whole name on the next page
            }
            if (earlier == b)
                break;
            b = earlier;
        }
        for (const wb::Range &m : crossing)
            for (const wb::Range &part : partAt(sh, m, b))
                growToMergedText(sh, part);
        addBreak(b);
        start = b;
    }
}

// The consumer block stands in the columns of the dish rows and the
// products, which are as narrow as their numbers: each of its merged
// cells is widened where its number or the longest word of its name
// would not fit, then its rows take the name's lines.
static void fitConsumerBlock(wb::Sheet &sh)
{
    for (const wb::Range &m : sh.merges()) {
        if (m.top < 6 || m.bottom > 14 || m.left < 6 || sh.type(m.top, m.left) == wb::CellType::Empty)
            continue;
        wb::Workbook scratch = wb::Workbook::blank();
        wb::Sheet &words = scratch.sheet(0);
        wb::CellStyle style = sh.style(m.top, m.left);
        const bool wrapped = style.wrap;
        style.wrap = false;
        const QStringList parts = wrapped ? sh.text(m.top, m.left).split(u' ', Qt::SkipEmptyParts)
                                          : QStringList{sh.text(m.top, m.left)};
        for (int i = 0; i < parts.size(); ++i) {
            words.setStyle(wb::Range(i + 1, 1), style);
            words.setText(i + 1, 1, parts[i]);
        }
        words.autoFitColumns(1, 1);
        const double need = words.columnWidth(1) - 0.8;  // the fit's room and 0.7 of a character
        double width = (m.right - m.left) * 5.0 / 7;  // the padding of each column but one takes text too
        for (int c = m.left; c <= m.right; ++c)
            width += sh.columnWidth(c);
        if (width < need)
            sh.setColumnWidth(m.right, sh.columnWidth(m.right) + need - width);
    }
    wb::fitRowsToTexts(sh, 6, 7, 16);
}

// ---------------------------------------------------------------- the standard form

void fillStandardRequirement(dao::Database &db, wb::Workbook &book, const PrintJob &job,
                             const core::ProgramOptions &options)
{
    wb::Sheet &sh = book.activeSheet();
    const double size = printFontSize();
    dao::Recordset day = db.snapshot(QStringLiteral("SELECT ddate, nom FROM day_menu WHERE id = ?"), {job.dayMenuId});
    const QDate date = day.eof() ? QDate() : day.value(0).toDate();
    writeHeader(db, sh, job.dayMenuId, date, day.eof() ? QVariant() : day.value(1), size);
    const int typeCount = int(printcells::activeConsumerTypes(db, job.dayMenuId).size());
    core::setStatusText(Progress + QStringLiteral("1%"));
    const ConsumerBlock block = writeConsumerBlock(db, sh, job, date, options, size);
    TableEnd end;
    const int lastTableColumn = writeTable(db, sh, job, options, typeCount, size, &end);
    fitConsumerBlock(sh);
    // the institution's name wraps within the dish columns, which every
    // page across repeats
    if (sh.type(1, 2) != wb::CellType::Empty) {
        sh.merge(wb::Range(1, 2, 1, 7));
        sh.setWrapText(wb::Range(1, 2), true);
        wb::growRowsToFit(sh, 1, 1);
    }
    sh.setWrapText(wb::Range::columns(8, 9), true);
    printcells::narrowEmptyColumns(sh, lastTableColumn + 1);
    // Fitted to one page wide, a kitchen's day of products prints too small to
    // read: the default page prints across pages instead, the body at 6 pt or
    // more, the dish columns (from the group key's border column, 2, to the
    // output, 7, once the key column 2 has gone) on every page, a row's pages
    // one after another, each page beginning at a whole product.
    // The table's header rows (products, units, captions) on every page.
    if (sh.pageSetup().titleFirstRow == 0) {
        sh.pageSetup().titleFirstRow = 15;
        sh.pageSetup().titleLastRow = 17;
    }
    const wb::PageSetup &page = sh.pageSetup();
    if (page.fitToPages && page.fitWidth == 1 && page.titleFirstColumn == 0) {
        // the heading's cells right of the consumer block go into the
        // columns of page 1 once they are known: they set no page edge
        // where the table's own columns have room for them (a table of a
        // few products prints across the heading's columns as they stand)
        const bool roomy = lastTableColumn >= std::max(15, block.totalColumn + 6);
        const int across = roomy ? lastTableColumn : std::max(lastTableColumn, sh.lastColumn());
        const wb::Range heading(1, block.lastColumn, 14, std::max(block.lastColumn, sh.lastColumn()));
        wb::Workbook aside = wb::Workbook::blank();
        sh.copyRange(heading, aside.sheet(0), 1, heading.left);
        // nor does the signature block, drawn again in the last page across
        const wb::Range signatures(end.signatureRow, 2, end.signatureRow + kSignatureBlockRows - 1, 26);
        for (const wb::Range &m : sh.merges())
            if ((roomy && heading.contains(m)) || signatures.contains(m))
                sh.unmerge(m);
        if (roomy)
            sh.clear(heading);
        sh.clear(signatures);
        wb::printAcross(sh, 2, 7, across, int(std::ceil(800 / std::max(1.0, size))));
        if (roomy)
            aside.sheet(0).copyRange(heading, sh, 1, heading.left);
        // the heading and the signatures on the pages where they are read:
        // the heading whole on page 1, the signatures under the totals
        packHeadingIntoFirstPage(sh, block.totalColumn, lastTableColumn);  // the block's two columns, key column gone
        // the heading on a page of its own: the pages after it repeat the
        // table's columns, not the consumer block within them
        sh.pageSetup().rowBreaks.push_back(15);
        breakDishRows(sh, 18, end.signatureRow - 1);
        // stacked in the last page across, the signatures take the rows
        // their lines need
        if (!sh.pageSetup().columnBreaks.empty())
            sh.setRowHeight(end.signatureRow, end.signatureRow + kSignatureBlockRows - 1, 1);
        keepSignatureWithTable(db, sh, end.signatureRow, end.codeRow, true);
    }
}

}  // namespace requirement
