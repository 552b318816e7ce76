/*
 * Prints plan-menus by dishes, by products and as a tablet, and analysis lists as they look on
 * screen. The first two read the database: consumer types fix the column layout, a CostEngine made
 * once per print supplies the prices, and the rows follow day by day or block by block. The last
 * two copy a model or a grid with its styling. The fill functions work on sheet 0 with the table
 * heading in row kPlanFirstRow - 1, and the print functions call them from the runDesignedPrint()
 * callback after their own checks.
 */
#include "reports/planmenuprints.h"
#include "core/codes.h"
#include "reports/designedprint.h"
#include "reports/costingcardprint.h"

#include "costing/dishcost.h"
#include "costing/needqueries.h"
#include "planmodel/indicatorpanel.h"
#include "planmodel/plantools.h"
#include "planmodel/tabletgrid.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QMap>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>

namespace reports {

namespace {

// Three fixed columns and eight for figures: room for four consumer types with costs or eight
// without. The by-products template below has two fixed columns and the same eight.
const wb::DefaultTemplateRegistration kDishes(kPlanMenuDishesTemplate, [] {
    return titledTemplate(QStringLiteral("План-меню"), QStringLiteral("План-меню по блюдам"),
                          {18, 10, 40, 15, 15, 15, 15, 15, 15, 15, 15}, true);  // "501,525 (587,5)" fits
});
const wb::DefaultTemplateRegistration kProducts(kPlanMenuProductsTemplate, [] {
    return titledTemplate(QStringLiteral("План-меню"), QStringLiteral("План-меню по продуктам"),
                          {5, 40, 12, 12, 12, 12, 12, 12, 12, 12}, true);
});
const wb::DefaultTemplateRegistration kAnalysis(kAnalysisTemplate, [] {
    // a list of a few columns: portrait, as many rows a page as it holds
    return titledTemplate(QStringLiteral("Анализ"), QStringLiteral("Анализ плана-меню"),
                          {30, 14, 14, 14, 14, 14, 14, 14}, false);
});
// These widths serve the case where the tablet is printed as a plain table; fillTablet() sets its
// own for the columns of its grid.
const wb::DefaultTemplateRegistration kTablet(kPlanMenuTabletTemplate, [] {
    return titledTemplate(QStringLiteral("Планшет"), QStringLiteral("План-меню"),
                          {16, 30, 30, 30, 30, 30, 30, 30}, true);
});

void heading(wb::Sheet &sh, int row, int last, const QString &text)
{
    sh.merge(wb::Range(row, 1, row, last));
    sh.setText(row, 1, text);
    sh.setBold(wb::Range(row, 1), true);
    wb::DrawExcelBorders(sh, wb::Range(row, 1, row, last));
}

// The day's figures as the totals panel gives them, its captions in column
// `captionColumn`, each consumer type's figures under that type's columns
// of the table (the first of `types` from `firstColumn` on, `per` columns
// each, merged over them).
int putTotals(wb::Sheet &sh, int row, int captionColumn, const planmenu::IndicatorPanel &panel,
              const QList<std::pair<int, QString>> &types, int firstColumn, int per)
{
    const int first = row;
    // The search starts at panel column 2, as column 1 holds the row captions. A type the panel
    // does not have gets -1; its heading is still printed and its cells stay blank, so the figures
    // of the other types keep their columns.
    QList<int> columnOf;  // the panel's column of each type of the table, -1 none
    for (const auto &[typeId, name] : types) {
        int found = -1;
        for (int c = 2; c < panel.columns.size() && found < 0; ++c)
            if (panel.columns[c].typeId == typeId)
                found = c;
        columnOf << found;
    }
    const int last = firstColumn + per * int(types.size()) - 1;
    // With firstColumn 4 and per 2, type 1 covers columns 6 to 7, the same two that hold its
    // output and cost in the table above.
    auto span = [&](int r, int t) { return wb::Range(r, firstColumn + per * t, r, firstColumn + per * t + per - 1); };
    putHeader(sh, wb::Range(row, captionColumn), QStringLiteral("Итого за день"));
    for (int t = 0; t < types.size(); ++t)
        putHeader(sh, span(row, t), types[t].second);
    ++row;
    for (const QList<planmenu::IndicatorCell> &cells : panel.rows) {
        if (cells.size() > 1) {
            sh.setText(row, captionColumn, cells[1].text);
            sh.setBold(wb::Range(row, captionColumn), cells[1].bold);
            sh.setWrapText(wb::Range(row, captionColumn), true);  // a long caption on two lines
        }
        for (int t = 0; t < types.size(); ++t) {
            // A panel row may have fewer cells than the panel has columns, so the index is checked
            // against the row itself.
            if (columnOf[t] < 0 || columnOf[t] >= cells.size())
                continue;
            const planmenu::IndicatorCell &cell = cells[columnOf[t]];
            const wb::Range range = span(row, t);
            if (per > 1)
                sh.merge(range);
            double v = 0;
            // Figures that parse become real numbers and the rest stay text. Both are aligned
            // right below, since text would otherwise stand at the left edge.
            if (dao::parseNumber(cell.text.trimmed(), &v))
                sh.setNumber(row, range.left, v);
            else if (!cell.text.isEmpty())
                sh.setText(row, range.left, cell.text);
            sh.setHorizontalAlignment(range, wb::HAlign::Right);
            if (cell.bold)
                sh.setBold(range, true);
        }
        ++row;
    }
    // `first` is the heading row, so the frame needs at least one row of figures below it. Without
    // types `last` may fall left of the caption column, hence the maximum.
    if (row > first + 1)
        wb::DrawExcelBorders(sh, wb::Range(first + 1, captionColumn, row - 1, std::max(last, captionColumn)));
    return row;
}

}  // namespace

// The suffix is tested first, so a key ending in "CalcS" gives true under any legal act. The keys
// "keyPlan" and "keyPlanCalc" accept two acts, the other keys three: with Sanpin2020Ed2023
// "keyPlan" gives false, while a key not named here gives true.
bool planFirstForm(const QString &key, int legalAct)
{
    if (key.endsWith(QLatin1String("CalcS")))
        return true;
    if (key == QLatin1String("keyPlan") || key == QLatin1String("keyPlanCalc"))
        return legalAct == core::legalact::Sanpin2013 || legalAct == core::legalact::Sanpin2020;
    return legalAct == core::legalact::Sanpin2013 || legalAct == core::legalact::Sanpin2020 ||
           legalAct == core::legalact::Sanpin2020Ed2023;
}

void fillPlanMenuByDishes(dao::Database &db, wb::Workbook &book, const PlanMenuPrint &request)
{
    wb::Sheet &sh = book.sheet(0);
    const int grouping = planmenu::planMenuGrouping(db, request.planMenuId);
    sh.setText(2, 1, planmenu::planMenuTitle(db, request.planMenuId));
    const QList<std::pair<int, QString>> types = planmenu::consumerTypesOnAllowance(db, request.planMenuId);
    const int head = kPlanFirstRow - 1;
    putHeader(sh, wb::Range(head, 1), grouping == planmenu::GroupedByCategories ? QStringLiteral("Категория блюд")
                                                                                 : QStringLiteral("Прием пищи"));
    putHeader(sh, wb::Range(head, 2), QStringLiteral("№ рецептуры"));
    putHeader(sh, wb::Range(head, 3), QStringLiteral("Наименование блюда"));
    // Columns per consumer type, used in the column arithmetic below. With costing, type 1 has its
    // output in column 6 and its cost in column 7; without costing its output is in column 5.
    const int per = request.costing ? 2 : 1;
    for (int t = 0; t < types.size(); ++t) {
        putHeader(sh, wb::Range(head, 4 + per * t), QStringLiteral("Выход, г ") + types[t].second);
        if (request.costing)
            putHeader(sh, wb::Range(head, 5 + per * t), QStringLiteral("Стоимость ") + types[t].second);
    }
    const int last = std::max(3 + per * int(types.size()), 3);
    // One engine serves the whole document, so the dishes of all days are priced as of one date:
    // the requested one, or today if the request has no valid date.
    costing::CostEngine engine(db, costing::currentOptions(), request.date.isValid() ? request.date : QDate::currentDate());
    int r = kPlanFirstRow;
    for (const planmenu::PlanDay &day : planmenu::loadPlanDays(db, request.planMenuId)) {
        heading(sh, r++, last, day.name);
        // Outputs by dish card id, then by consumer type id. A missing card or type gives a null
        // value through value(), and the cell is left blank.
        const QHash<int, QHash<int, QVariant>> outputs = planmenu::dayOutputs(db, day.id, request.planMenuId);
        // Reset for each day, so that a day names its first group even if the day before ended
        // with the same one.
        int previousGroup = -1;
        const int first = r;
        for (const planmenu::PlanDish &dish : planmenu::loadDayDishes(db, day.id, grouping)) {
            if (dish.groupId != previousGroup) {
                sh.setText(r, 1, dish.groupName);
                sh.setBold(wb::Range(r, 1), true);
                previousGroup = dish.groupId;
            }
            sh.setText(r, 2, dish.number);
            sh.setText(r, 3, dish.name);
            for (int t = 0; t < types.size(); ++t) {
                const QVariant output = outputs.value(dish.cardId).value(types[t].first);
                if (!output.isNull())
                    sh.setNumber(r, 4 + per * t, dao::numberValue(output));
                if (request.costing)
                    putMoney(sh, r, 5 + per * t,
                              costing::PlanMenuCost(engine, day.id, types[t].first, costing::PlanScope::Dish,
                                                    dish.groupId, costing::MarkupMode::Both, dish.cardId)
                                  .actual,
                              engine.options().roundingDigits);
            }
            ++r;
        }
        if (r > first)
            wb::DrawExcelBorders(sh, wb::Range(first, 1, r - 1, last));
        // The totals get the same grouping, date and rounding as the dish rows above. With a date
        // of their own, the day's cost could be worked out from other prices than the costs of its
        // dishes.
        planmenu::TotalsRequest totals;
        totals.planMenuId = request.planMenuId;
        totals.dayId = day.id;
        totals.grouping = grouping;
        totals.scope = planmenu::TotalsScope::Day;
        totals.costs = request.costing;
        totals.vitamins = request.firstForm;
        totals.today = engine.date();
        totals.roundingDigits = engine.options().roundingDigits;
        // putTotals() returns the first free row, and the added 1 leaves a blank row before the
        // next day. The captions go under the dish names in column 3 and the figures under their
        // types from column 4.
        r = putTotals(sh, r, 3, planmenu::buildPlanMenuTotals(db, totals), types, 4, per) + 1;
    }
}

wb::SaveResult printPlanMenuByDishes(dao::Database &db, const PlanMenuPrint &request, const PrintTarget &target)
{
    // Checked before the template is opened, so a plan-menu without days ends with a warning and a
    // default result instead of an empty form.
    if (planmenu::loadPlanDays(db, request.planMenuId).isEmpty()) {
        prompts::warning(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                        "распечатать документ."));
        return {};
    }
    return runDesignedPrint(kPlanMenuDishesTemplate,
                            QStringLiteral("План-меню по блюдам ") + planmenu::planMenuTitle(db, request.planMenuId) +
                                (request.costing ? QStringLiteral(" с калькуляцией") : QString()),
                            [&](wb::Workbook &book) {
                                fillPlanMenuByDishes(db, book, request);
                                return true;
                            },
                            target);
}

void fillPlanMenuByProducts(dao::Database &db, wb::Workbook &book, const PlanMenuPrint &request)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(2, 1, planmenu::planMenuTitle(db, request.planMenuId));
    const QList<std::pair<int, QString>> types = planmenu::consumerTypesOnAllowance(db, request.planMenuId);
    const QList<planmenu::PlanDay> days = planmenu::loadPlanDays(db, request.planMenuId);
    const int head = kPlanFirstRow - 1;
    putHeader(sh, wb::Range(head, 1), QStringLiteral("№ п/п"));
    putHeader(sh, wb::Range(head, 2), QStringLiteral("Продукт"));
    const int per = request.costing ? 2 : 1;
    for (int t = 0; t < types.size(); ++t) {
        putHeader(sh, wb::Range(head, 3 + per * t), QStringLiteral("Брутто, г ") + types[t].second);
        if (request.costing)
            putHeader(sh, wb::Range(head, 4 + per * t), QStringLiteral("Сумма ") + types[t].second);
    }
    const int last = std::max(2 + per * int(types.size()), 2);
    costing::CostEngine engine(db, costing::currentOptions(), request.date.isValid() ? request.date : QDate::currentDate());
    const int digits = engine.options().roundingDigits;

    // Gross of one consumer per product and type, over the given days.
    struct Block {
        QString title;
        QList<int> days;
        double divisor = 1;  // the daily average of the whole period
    };
    QList<Block> blocks;
    // The first form has a block for each day with the day's own amounts. The other has a single
    // block over all days, divided by their number: 450 g over ten days prints as 45.0. The lower
    // bound of 1 keeps the divisor from being 0 when there are no days.
    if (request.firstForm) {
        for (const planmenu::PlanDay &day : days)
            blocks.append({day.name, {day.id}, 1});
    } else {
        Block all{QStringLiteral("Среднее за день"), {}, double(std::max<qsizetype>(1, days.size()))};
        for (const planmenu::PlanDay &day : days)
            all.days << day.id;
        blocks.append(all);
    }
    int r = kPlanFirstRow;
    bool unpriced = false;
    for (const Block &block : blocks) {
        heading(sh, r++, last, block.title);
        // The map sorts the products by name for printing, while the lines are kept by id. A name
        // is read from the database only when its id is not in the map yet, because the same
        // product comes back for other types and days.
        QMap<QString, int> names;                    // product name -> id, in name order
        QHash<int, QHash<int, std::vector<costing::PricedLine>>> lines;  // product -> type -> lines
        for (const auto &[typeId, shname] : types)
            for (const costing::PlanMenuNeedRow &row :
                 costing::BuildPlanMenuNeedQuery(db, block.days, typeId, 1, request.planMenuId)) {
                lines[row.id][typeId].push_back({row.id, row.kol1, false});
                if (!names.values().contains(row.id))
                    names.insert(db.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?"), {row.id}).toString(),
                                 row.id);
            }
        const int first = r;
        int n = 0;
        // Money total of each type for this block, by the type's position in `types`.
        QList<double> sums(types.size(), 0.0);
        for (auto it = names.begin(); it != names.end(); ++it, ++r) {
            sh.setNumber(r, 1, ++n);
            sh.setText(r, 2, it.key());
            for (int t = 0; t < types.size(); ++t) {
                // The [] operator adds an empty list for a type that does not use the product, and
                // the check below then leaves its cells blank. The reference holds only while the
                // hash is unchanged, so nothing may be inserted into `lines` before the end of
                // this pass.
                const std::vector<costing::PricedLine> &l = lines[it.value()][types[t].first];
                if (l.empty())
                    continue;
                double gross = 0;
                for (const costing::PricedLine &line : l)
                    gross += line.gross;
                putNumber(sh, r, 3 + per * t, gross / block.divisor, 1);
                if (request.costing && !engine.receiptPrices().pricePerGram(it.value())) {
                    // never delivered before the date: as the costing card marks it
                    sh.setText(r, 4 + per * t, kNoPrice);
                    sh.setHorizontalAlignment(wb::Range(r, 4 + per * t), wb::HAlign::Right);
                    // Asks for the note at the foot of the sheet. The product adds nothing to the
                    // total, which therefore covers priced products only.
                    unpriced = true;
                } else if (request.costing) {
                    const double sum = engine.receiptSum(l) / block.divisor;
                    putMoney(sh, r, 4 + per * t, sum, digits);
                    // Adds the rounded amount, so the total agrees with the figures printed above
                    // it. With two digits, 1.004 and 1.004 print as 1.00 each and the total is
                    // 2.00, where unrounded amounts would give 2.01.
                    sums[t] += dao::roundHalfEven(sum, digits);
                }
            }
        }
        if (r > first)
            wb::DrawExcelBorders(sh, wb::Range(first, 1, r - 1, last));
        // The total row follows the products directly and has its own frame, so it is drawn even
        // if the block has no products.
        if (request.costing) {
            sh.setText(r, 2, QStringLiteral("Итого"));
            for (int t = 0; t < types.size(); ++t)
                putMoney(sh, r, 4 + per * t, sums[t], digits);
            wb::DrawExcelBorders(sh, wb::Range(r, 1, r, last));
            sh.setBold(wb::Range(r, 1, r, last), true);
            ++r;
        }
        ++r;
    }
    // One note for the whole document, after the last block. The blank row left by the loop
    // separates it from the table.
    if (unpriced)
        sh.setText(r, 2, noPriceNote(QStringLiteral("до ") + engine.date().toString(QStringLiteral("dd.MM.yyyy"))));
}

wb::SaveResult printPlanMenuByProducts(dao::Database &db, const PlanMenuPrint &request, const PrintTarget &target)
{
    if (planmenu::loadPlanDays(db, request.planMenuId).isEmpty()) {
        prompts::warning(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                        "распечатать документ."));
        return {};
    }
    return runDesignedPrint(kPlanMenuProductsTemplate,
                            QStringLiteral("План-меню по продуктам ") + planmenu::planMenuTitle(db, request.planMenuId) +
                                (request.costing ? QStringLiteral(" с калькуляцией") : QString()),
                            [&](wb::Workbook &book) {
                                fillPlanMenuByProducts(db, book, request);
                                return true;
                            },
                            target);
}

// Copies what the list displays, not the data behind it: display texts, bold fonts and colours are
// asked from the model cell by cell. Row styles come afterwards, because whether a heading may be
// merged depends on which cells of its row were filled.
void fillShownTable(const QAbstractItemModel &model, wb::Workbook &book, const QString &title, const QString &subtitle)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(2, 1, title);
    if (!subtitle.isEmpty())
        sh.setText(3, 1, subtitle);
    const int head = kPlanFirstRow - 1;
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c)
        putHeader(sh, wb::Range(head, c + 1), model.headerData(c, Qt::Horizontal).toString());
    QList<int> headingRows;  // the rows the list heads in a colour of their own (consumer types)
    for (int r = 0; r < model.rowCount(); ++r) {
        const int row = kPlanFirstRow + r;
        bool heading = false;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model.index(r, c);
            const QString text = model.data(index).toString();
            double v = 0;
            // Any column may hold numbers here, so a text that parses is written as one whatever
            // its caption.
            if (!text.trimmed().isEmpty() && dao::parseNumber(text.trimmed(), &v))
                sh.setNumber(row, c + 1, v);
            else if (!text.isEmpty())
                sh.setText(row, c + 1, text);
            // the list's levels as it shows them: bold groups, red figures, headings
            const QVariant font = model.data(index, Qt::FontRole);
            if (font.isValid() && font.value<QFont>().bold())
                sh.setBold(wb::Range(row, c + 1), true);
            const QVariant brush = model.data(index, Qt::ForegroundRole);
            // Pure red marks a single figure, and any other foreground colour makes the whole row
            // a heading, including a different shade of red. A colour on an empty cell is ignored.
            if (brush.isValid() && !text.isEmpty()) {
                if (brush.value<QBrush>().color() == QColor(Qt::red))
                    sh.updateStyle(wb::Range(row, c + 1), [](wb::CellStyle &s) { s.fontColor = 0xFFFF0000; });
                else
                    heading = true;
            }
        }
        if (heading)
            headingRows << row;
    }
    // An empty model would give a range that ends above its first row or left of its first column.
    if (model.rowCount() > 0 && columns > 0) {
        const wb::Range all(kPlanFirstRow, 1, kPlanFirstRow + model.rowCount() - 1, columns);
        sh.setWrapText(all, true);
        sh.setVerticalAlignment(all, wb::VAlign::Top);
        for (int row : headingRows) {
            const wb::Range line(row, 1, row, columns);
            // Looks at the sheet, where column 1 is the heading itself. In a list of five columns
            // a row with text in column 1 alone is merged over 1 to 5; a text in column 3 keeps
            // the cells apart.
            bool alone = true;  // a heading with nothing beside it spans the row
            for (int c = 2; c <= columns; ++c)
                alone = alone && sh.type(row, c) == wb::CellType::Empty;
            if (alone && columns > 1)
                sh.merge(line);
            sh.setBold(line, true);
            sh.updateStyle(line, [](wb::CellStyle &s) { s.fillColor = 0xFFE8E8E8; });
        }
        wb::DrawExcelBorders(sh, all);
    }
}

// Grid row r goes to sheet row top + r and grid column c to sheet column c + 1. Grid row 0 is the
// days' row, so the grid brings its own table heading and no captions are added.
void fillTablet(const planmenu::TabletGrid &grid, wb::Workbook &book, const QString &title, const QString &consumerType)
{
    using planmenu::TabletGrid;
    wb::Sheet &sh = book.sheet(0);
    // the heading stands right of the slot numbers, which every page repeats
    if (sh.type(1, 1) != wb::CellType::Empty && sh.type(1, 2) == wb::CellType::Empty) {
        // Moves the heading from A1 to B1, but only where B1 is empty, so a template that already
        // has a text there keeps both cells.
        sh.copyRange(wb::Range(1, 1), sh, 1, 2);
        sh.clear(wb::Range(1, 1));
    }
    sh.setText(2, 2, title);
    if (!consumerType.isEmpty())
        sh.setText(3, 2, QStringLiteral("Выход блюд для: ") + consumerType);
    const int top = kPlanFirstRow - 1;  // the days' row
    // An empty grid leaves a sheet with its title lines; the ranges below need at least one row
    // and one column.
    if (grid.rowCount() == 0 || grid.columnCount() == 0)
        return;
    const int last = grid.columnCount();
    // the slot numbers, then a day in a dish, an output and a narrow separator column
    sh.setColumnWidth(1, 3);
    for (int c = 1; c < grid.columnCount(); ++c)
        sh.setColumnWidth(c + 1, grid.isDishColumn(c) ? 16 : grid.isOutputColumn(c) ? 5 : 0.5);
    const wb::Range table(top, 1, top + grid.rowCount() - 1, last);
    sh.setFontSize(table, 9);
    sh.setVerticalAlignment(table, wb::VAlign::Center);
    for (int r = 0; r < grid.rowCount(); ++r) {
        const int row = top + r;
        const int twips = grid.rowHeight(r);
        // Heights come in twips, twenty to a point. 0 marks a thin separator row of 3 points, 300
        // gives 15, 200 would give 10 and is raised to 12, and a negative height means the default
        // of 15.
        sh.setRowHeight(row, twips == 0 ? 3 : twips > 0 ? std::max(twips / 20.0, 12.0) : 15);
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString text = grid.text(r, c);
            const wb::Range cell(row, c + 1);
            double v = 0;
            // Numbers are recognised in output columns only, so a day heading or a slot label made
            // of digits stays text.
            if (grid.isOutputColumn(c) && !text.trimmed().isEmpty() && dao::parseNumber(text.trimmed(), &v))
                sh.setNumber(row, c + 1, v);
            else if (!text.isEmpty())
                sh.setText(row, c + 1, text);
            if (grid.hasFlag(r, c, TabletGrid::Bold))
                sh.setBold(cell, true);
            if (grid.hasFlag(r, c, TabletGrid::Centred))
                sh.setHorizontalAlignment(cell, wb::HAlign::Center);
            if (grid.hasFlag(r, c, TabletGrid::Red))
                sh.updateStyle(cell, [](wb::CellStyle &s) { s.fontColor = 0xFFFF0000; });
            if (grid.hasFlag(r, c, TabletGrid::ButtonFace))
                sh.updateStyle(cell, [](wb::CellStyle &s) { s.fillColor = 0xFFE8E8E8; });
            if (grid.isDishColumn(c))
                sh.setWrapText(cell, true);
        }
    }
    // Spans count from 0 and sheet cells from 1. A span at row 0, column 1, one row high and two
    // columns wide becomes row top, columns 2 to 3. Merging follows the texts and precedes the row
    // fitting, which then sees the final cells.
    for (const planmenu::TabletSpan &span : grid.spans())
        sh.merge(wb::Range(top + span.row, span.column + 1, top + span.row + span.rowSpan - 1,
                           span.column + span.columnSpan));
    // a row grows to show its wrapped dish names and captions in full
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.rowHeight(r) != 0)
            wb::growRowsToFit(sh, top + r, top + r);
    wb::DrawExcelBorders(sh, table);
    sh.pageSetup().titleFirstRow = sh.pageSetup().titleLastRow = top;  // the days on every page
    // too many days for one page wide at 8 pt: across pages, a day whole on its page
    sh.pageSetup().titleFirstColumn = sh.pageSetup().titleLastColumn = 1;
}

wb::SaveResult printPlanMenuTablet(const QAbstractItemModel &tablet, const QString &title, const QString &consumerType,
                                   const PrintTarget &target)
{
    // the tablet's own grid where the window gives it, else the table as shown
    const auto *grid = qobject_cast<const planmenu::TabletModel *>(&tablet);
    return runDesignedPrint(kPlanMenuTabletTemplate, QStringLiteral("План-меню (планшет) ") + title,
                            [&](wb::Workbook &book) {
                                // The cast gives null for a model that is not a TabletModel, and
                                // the shown table is printed instead, with the consumer type as
                                // its subtitle. An empty type must leave that subtitle empty, or
                                // row 3 would show the label with nothing after it.
                                if (grid)
                                    fillTablet(grid->grid(), book, title, consumerType);
                                else
                                    fillShownTable(tablet, book, title, consumerType.isEmpty()
                                                                            ? QString()
                                                                            : QStringLiteral("Выход блюд для: ") +
                                                                                  consumerType);
                                return true;
                            },
                            target);
}

wb::SaveResult printAnalysis(const QAbstractItemModel &list, const QString &title, const QString &subtitle,
                             const PrintTarget &target)
{
    // The model's rows are the only source of this print, so their number alone decides between
    // the warning and the form. The quotes are taken from a copy of the title; the sheet still
    // shows the title with them.
    if (list.rowCount() == 0) {
        prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        return {};
    }
    // The title is the analysis window's caption, which names the analysis
    // and its plan-menu; the file takes it without the quotes.
    return runDesignedPrint(kAnalysisTemplate, QString(title).remove(QLatin1Char('"')).simplified(),
                            [&](wb::Workbook &book) {
                                fillShownTable(list, book, title, subtitle);
                                return true;
                            },
                            target);
}

}  // namespace reports
