/*
 * Puts the quantities of a saved menu-requirement into a printed table. The saved lines are read
 * once and grouped by card and consumer type, and by meal if asked; the sheet's first column is
 * indexed by product id. Each line is then added to the cell where its product's row meets the
 * given column, so several lines of one product add up there. A formula text can sum chosen
 * columns of a row.
 */
#include "requirement/printedquantity.h"

#include "platform/dao/dao.h"
#include "platform/settings.h"
#include "platform/workbook/workbook.h"
#include "requirement/requirementprint.h"

#include <algorithm>
#include <utility>

namespace requirement::printedquantity {

namespace {

// Adds the value to a number already in the cell.
void addNumber(wb::Sheet &sheet, int row, int column, double value)
{
    // Only a numeric cell is added to: 1.5 in the cell and 0.5 given make 2, while an empty or
    // text cell is simply overwritten. Printing the same line twice therefore doubles it.
    const QVariant old = sheet.value(row, column);
    double sum = value;
    if (sheet.type(row, column) == wb::CellType::Number)
        sum += old.toDouble();
    sheet.setNumber(row, column, sum);
}

}  // namespace

SavedLines::SavedLines(dao::Database &db, int requirementId, bool byMeal) : m_byMeal(byMeal)
{
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id_card, id_type_eating, id_eating, id_product, kol, kolN, "
                                                   "kolv, kolNv FROM MENUTR_POINT WHERE IDM = ? ORDER BY IDMP"),
                                    {requirementId});
    for (; !rs.eof(); rs.moveNext()) {
        // Without grouping by meal the key's meal is 0, so the lines of all meals share one list;
        // lookups must zero it the same way.
        const Key key{rs.value(0).toInt(), rs.value(1).toInt(), byMeal ? rs.value(2).toInt() : 0};
        m_lines[key].append(Line{rs.value(3).toLongLong(), dao::numberValue(rs.value(4)), dao::numberValue(rs.value(5)),
                                 dao::numberValue(rs.value(6)), dao::numberValue(rs.value(7))});
    }
}

QList<Line> SavedLines::take(int cardId, int typeId, int mealId)
{
    const auto found = m_lines.find(Key{cardId, typeId, m_byMeal ? mealId : 0});
    if (found == m_lines.end())
        return {};
    // The list is moved out and an empty one left, so a second call for the same key yields
    // nothing.
    return std::exchange(found->second, {});
}

QList<Line> SavedLines::lines(int cardId, int typeId, int mealId) const
{
    const auto found = m_lines.find(Key{cardId, typeId, m_byMeal ? mealId : 0});
    return found == m_lines.end() ? QList<Line>() : found->second;
}

Settings Settings::read(const core::ProgramOptions &options)
{
    Settings s;
    s.portion = options.portionQuantity;
    s.size = printFontSize("Schrif", 8);
    s.allSize = printFontSize("Schrif1", 0);
    return s;
}

ProductRows::ProductRows(const wb::Sheet &sheet, int first, int last)
{
    for (int r = first; r <= last; ++r) {
        const QVariant id = sheet.value(r, 1);
        if (id.isNull() || sheet.type(r, 1) != wb::CellType::Number)
            continue;
        const qint64 key = qRound64(id.toDouble());
        // With a repeated product id the topmost row wins.
        if (!m_rows.contains(key))
            m_rows.insert(key, r);
    }
}

bool printLine(wb::Sheet &sheet, const ProductRows &rows, int column, const Line &line, bool gross, Style style,
               const Settings &settings)
{
    const int r = rows.rowOf(line.productId);
    if (r <= 0)
        return false;
    const wb::Range upper(r, column);
    sheet.setFontSize(upper, settings.size);
    if (style == Style::Okud0504202) {
        sheet.setBold(upper, false);
        sheet.setHorizontalAlignment(upper, wb::HAlign::Right);
    }
    const double all = gross ? line.allGross : line.allNet;
    if (!settings.portion) {
        addNumber(sheet, r, column, all);
        sheet.setBold(upper, true);
        // At 0 the size set above stays.
        if (settings.allSize > 0)
            sheet.setFontSize(upper, settings.allSize);
        sheet.setHorizontalAlignment(upper, wb::HAlign::Right);
        return true;
    }
    addNumber(sheet, r, column, gross ? line.portionGross : line.portionNet);
    // The total goes one row below the portion, so that row must belong to the same product.
    addNumber(sheet, r + 1, column, all);
    const wb::Range lower(r + 1, column);
    sheet.setHorizontalAlignment(lower, wb::HAlign::Right);
    sheet.setBold(lower, true);
    if (settings.allSize > 0)
        sheet.setFontSize(lower, settings.allSize);
    sheet.setHorizontalAlignment(upper, wb::HAlign::Right);
    return true;
}

QString sumFormula(int row, QList<int> columns)
{
    if (columns.isEmpty())
        return {};
    std::sort(columns.begin(), columns.end());
    QString text = QStringLiteral("=");
    for (int c : columns)
        text += QStringLiteral("R%1C%2 +").arg(row).arg(c);
    // Drops the last plus sign: row 5 with columns 7 and 3 gives "=R5C3 +R5C7 ", the space
    // staying.
    text.chop(1);
    return text;
}

}  // namespace requirement::printedquantity
