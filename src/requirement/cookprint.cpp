// The cook's printed menu-requirement ("Меню-требование"): the dishes of the
// day as columns (a column a dish and consumer type, a total column a dish
// when there are several types), the products as row pairs (grams of a
// portion, the quantity for all portions), type totals and the grand total
// as formulas. The table is built on "Лист1" with working rows of keys and
// then copied without them onto "Лист2", which becomes the printed sheet.

#include "core/mainwindow.h"
#include "platform/dao/dao.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "requirement/printcells.h"
#include "requirement/requirementprint.h"
#include "core/codes.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace requirement {

namespace {

using namespace printcells;

const QString Progress = printcells::progress();

wb::Workbook buildCookTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &work = book.sheet(0);
    work.setFontSize(wb::Range(15, 1, 25, 9), 8);
    work.merge(wb::Range(15, 2, 22, 7));
    work.setText(15, 2, QStringLiteral("Наименование продукта"));
    work.merge(wb::Range(15, 8, 22, 9));
    work.setText(15, 8, QStringLiteral("Ед. изм."));
    work.merge(wb::Range(24, 2, 24, 9));
    work.setText(24, 2, QStringLiteral("Количество порций"));
    work.merge(wb::Range(25, 2, 25, 9));
    work.setText(25, 2, QStringLiteral("Выход, г"));
    work.setText(23, 2, QStringLiteral("1"));
    work.setNumber(23, 9, 2);
    work.setHorizontalAlignment(wb::Range(15, 2, 25, 9), wb::HAlign::Center);
    work.setWrapText(wb::Range(15, 2, 25, 9), true);
    wb::Sheet &print = book.addSheet(QStringLiteral("Лист2"));
    print.setColumnWidth(1, 0.5);
    print.setColumnWidth(2, 7, 3);
    print.setColumnWidth(8, 9, 4);
    print.setText(11, 3, QStringLiteral("Учреждение"));
    print.setFontSize(wb::Range(11, 1, 14, 30), 10);
    printcells::landscapeOnePageWide(print);
    // a kitchen's day takes pages: as many rows and columns on each as a printer prints
    print.pageSetup().topMargin = print.pageSetup().bottomMargin = 0.25;
    print.pageSetup().leftMargin = print.pageSetup().rightMargin = 0.25;
    book.setActiveSheet(0);
    return book;
}

const wb::DefaultTemplateRegistration kCook(QStringLiteral("Меню-требование"), &buildCookTemplate);

struct Column {
    int cardId = 0;
    int typeId = 0;   // 0: the dish's total column
    int groupId = 0;
};

struct Record {
    int cardId = 0, typeId = 0, groupId = 0;
    QVariant output;
    QString dish, group, typeName;
};

QList<Record> headerRecords(dao::Database &db, const PrintJob &job)
{
    QList<Record> out;
    const QString sql =
        job.grouping == core::grouping::ByCategories
            ? QStringLiteral("SELECT c.id, t.id, e.id, o.output1, c.cname, e.tname, t.shname FROM day_menu_point AS d "
                             "JOIN card_recipes AS c ON c.id = d.id_card_recipe JOIN type_meal AS e "
                             "ON e.id = c.id_type_meal JOIN quantity_eating AS qe ON qe.id_day_menu_point = d.id "
                             "JOIN type_eating AS t ON t.id = qe.id_type_eating JOIN output AS o "
                             "ON o.id_card_recipe = c.id AND o.id_type_eating = t.id WHERE qe.quantity <> 0 "
                             "AND d.id_day_menu = ? ORDER BY c.id_type_meal, e.id, d.id_card_recipe, t.id, d.id")
            : QStringLiteral("SELECT c.id, t.id, e.id, m.output, c.cname, e.ename, t.shname FROM MENUTR_POINT AS m "
                             "JOIN card_recipes AS c ON c.id = m.id_card JOIN eating AS e ON e.id = m.id_eating "
                             "JOIN type_eating AS t ON t.id = m.id_type_eating WHERE m.IDM = ? AND m.IDMP IN "
                             "(SELECT max(m2.IDMP) FROM MENUTR_POINT AS m2 WHERE m2.IDM = ? "
                             "GROUP BY m2.id_card, m2.output, m2.id_type_eating, m2.id_eating) "
                             "ORDER BY e.id, c.cname, c.id, m.output, t.id, m.IDMP");
    const QVariantList params = job.grouping == core::grouping::ByCategories ? QVariantList{job.dayMenuId}
                                                  : QVariantList{job.requirementId, job.requirementId};
    for (dao::Recordset rs = db.snapshot(sql, params); !rs.eof(); rs.moveNext())
        out.append({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(), rs.value(3), varText(rs.value(4)),
                    varText(rs.value(5)), varText(rs.value(6))});
    return out;
}

class CookTable {
public:
    CookTable(dao::Database &db, wb::Sheet &sh, const PrintJob &job, const core::ProgramOptions &options)
        : m_db(db), m_sh(sh), m_job(job), m_portion(options.portionQuantity)
    {
        m_size = printFontSize();
        m_totalSize = printFontSize("Schrif2", 11);
        m_allSize = printFontSize("Schrif1", 0);
    }

    // Returns the last product row.
    int write(int typeCount)
    {
        m_types = typeCount;
        writeHeader();
        writeProducts();
        return m_lastRow;
    }
    int codeColumn() const { return m_code; }

private:
    void number23(int column, bool bold)
    {
        const QVariant left = m_sh.value(23, column - 1);
        const double n = left.isNull() || left.toString().isEmpty() ? (column == 10 ? 2.0 : 0.0) : number(left);
        putNumber(m_sh, 23, column, n + 1, m_size);
        m_sh.setHorizontalAlignment(wb::Range(23, column), wb::HAlign::Center);
        m_sh.setBold(wb::Range(23, column), bold);
    }

    QVariant portions(int cardId, int typeId, int groupId)
    {
        QString sql = typeId != 0
                          ? QStringLiteral("SELECT max(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS d "
                                           "ON d.id = q.id_day_menu_point WHERE q.id_type_eating = ? AND "
                                           "d.id_day_menu = ? AND d.id_card_recipe = ?")
                          : QStringLiteral("SELECT sum(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS d "
                                           "ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND "
                                           "d.id_card_recipe = ?");
        QVariantList params;
        if (typeId != 0)
            params << typeId;
        params << m_job.dayMenuId << cardId;
        if (m_job.grouping != core::grouping::ByCategories) {
            sql += QStringLiteral(" AND d.id_eating = ?");
            params << groupId;
        }
        return m_db.scalar(sql, params);
    }

    void totalColumn(int column, int cardId, int groupId, bool boldNumber)
    {
        m_columns.insert(column, {cardId, 0, groupId});
        m_sh.merge(wb::Range(20, column, 22, column));
        m_sh.setNumberFormat(wb::Range(20, column), QStringLiteral("@"));
        put(m_sh, 20, column, QStringLiteral("Итого"), m_size);
        m_sh.setOrientation(wb::Range(20, column), 90);
        m_sh.setBold(wb::Range(20, column), true);
        m_sh.setHorizontalAlignment(wb::Range(20, column), wb::HAlign::Center);
        number23(column, boldNumber);
        const QVariant p = portions(cardId, 0, groupId);
        if (!p.isNull())
            putNumber(m_sh, 24, column, number(p), m_size);
        m_sh.setBold(wb::Range(24, column), true);
        m_sh.setHorizontalAlignment(wb::Range(24, column), wb::HAlign::Center);
    }

    void consumerColumn(int column, const Record &r)
    {
        m_columns.insert(column, {r.cardId, r.typeId, r.groupId});
        m_sh.merge(wb::Range(20, column, 22, column));
        number23(column, true);
        m_sh.setBold(wb::Range(20, column), true);
        m_sh.setOrientation(wb::Range(20, column), 90);
        m_sh.setWrapText(wb::Range(20, column), true);
        m_sh.setNumberFormat(wb::Range(20, column), QStringLiteral("@"));
        put(m_sh, 20, column, r.typeName, m_size);
        putNumber(m_sh, 26, column, r.cardId, m_size);
        if (!r.output.isNull())
            putNumber(m_sh, 25, column, number(r.output), m_size);
        const QVariant p = portions(r.cardId, r.typeId, r.groupId);
        if (!p.isNull())
            putNumber(m_sh, 24, column, number(p), m_size);
        m_sh.setBold(wb::Range(24, column, 25, column), true);
        m_sh.setHorizontalAlignment(wb::Range(24, column, 25, column), wb::HAlign::Center);
        putNumber(m_sh, 27, column, r.typeId, m_size);
    }

    // A caption in a narrow column reads upwards, on two lines when it must.
    void upright(const wb::Range &cell)
    {
        m_sh.updateStyle(cell, [](wb::CellStyle &s) {
            s.orientation = 90;
            s.wrap = true;
            s.hAlign = wb::HAlign::Center;
            s.vAlign = wb::VAlign::Center;
        });
    }

    void nameRange(int row1, int row2, int first, int last, const QString &text, bool bold)
    {
        if (last < first)
            return;
        m_sh.merge(wb::Range(row1, first, row2, last));
        put(m_sh, row1, first, text, m_size);
        m_sh.setWrapText(wb::Range(row1, first), true);
        if (bold)
            m_sh.setBold(wb::Range(row1, first), true);
    }

    void writeHeader()
    {
        core::setStatusText(Progress + QStringLiteral("10%"));
        const QList<Record> records = headerRecords(m_db, m_job);
        int counter = -1;
        int groupStart = 10, dishStart = 10;
        const bool several = m_types > 1;
        if (!records.isEmpty()) {
            const Record *previous = &records.first();
            for (const Record &r : records) {
                ++counter;
                if (r.groupId != previous->groupId) {
                    if (several)
                        totalColumn(10 + counter++, previous->cardId, previous->groupId, false);
                    nameRange(16, 16, groupStart, 9 + counter, previous->group, false);
                    nameRange(17, 19, dishStart, 9 + counter, previous->dish, true);
                    dishStart = groupStart = 10 + counter;
                } else if (r.cardId != previous->cardId) {
                    if (several)
                        totalColumn(10 + counter++, previous->cardId, previous->groupId, true);
                    nameRange(17, 19, dishStart, 9 + counter, previous->dish, true);
                    dishStart = 10 + counter;
                }
                consumerColumn(10 + counter, r);
                previous = &r;
            }
            ++counter;
            if (several)
                totalColumn(10 + counter++, previous->cardId, previous->groupId, true);
            nameRange(16, 16, groupStart, 9 + counter, previous->group, true);
            nameRange(17, 19, dishStart, 9 + counter, previous->dish, true);
        } else {
            counter = 0;
        }
        m_code = 10 + counter;
        m_sh.setRowHeight(20, 22, 20);  // a turned consumer type's name in up to two lines
        wb::growRowsToFit(m_sh, 20, 22);  // taller where a word of it would break
        if (m_code > 10) {
            wb::DrawExcelBorders(m_sh, wb::Range(15, 10, 23, m_code - 1));
            wb::DrawExcelBorders(m_sh, wb::Range(24, 10, 25, m_code - 1));
            m_sh.merge(wb::Range(15, 10, 15, m_code - 1));
        }
        m_sh.merge(wb::Range(15, m_code, 22, m_code));
        put(m_sh, 15, m_code, QStringLiteral("Шифр продукта"), m_size);
        m_sh.setHorizontalAlignment(wb::Range(15, m_code), wb::HAlign::Center);
        upright(wb::Range(15, m_code));
        m_sh.merge(wb::Range(24, m_code, 25, m_code));
        number23(m_code, true);
        if (several) {
            put(m_sh, 15, m_code + 1, QStringLiteral("Итого"), m_size);
            m_sh.setHorizontalAlignment(wb::Range(15, m_code + 1), wb::HAlign::Center);
        }
        core::setStatusText(Progress + QStringLiteral("15%"));
    }

    void writeProducts()
    {
        // Type total columns and the grand total column.
        const QList<printcells::ConsumerType> types = printcells::activeConsumerTypes(m_db, m_job.dayMenuId);
        const int n = int(types.size());
        int c = m_code + 1;
        for (const printcells::ConsumerType &t : types) {
            const int top = n > 1 ? 16 : 15;
            m_sh.merge(wb::Range(top, c, 22, c));
            m_sh.setNumberFormat(wb::Range(top, c), QStringLiteral("@"));
            put(m_sh, top, c, t.name, m_size);
            upright(wb::Range(top, c));
            number23(c, true);
            ++c;
        }
        if (n > 1) {
            m_sh.merge(wb::Range(15, m_code + 1, 15, m_code + n + 1));
            m_sh.merge(wb::Range(16, c, 22, c));
            put(m_sh, 16, c, QStringLiteral("Всего"), m_size);
            m_sh.setHorizontalAlignment(wb::Range(16, c), wb::HAlign::Center);
            number23(c, true);
        } else {
            --c;
        }
        const int last = c;  // the last column of the type block
        wb::DrawExcelBorders(m_sh, wb::Range(15, m_code, 23, last));
        wb::DrawExcelBorders(m_sh, wb::Range(24, m_code, 25, last));

        // Product row pairs.
        const bool byCode = qRound(dao::readLeadingNumber(
                                settings::text(QStringLiteral("User"), QStringLiteral("SortShif")))) == 1;
        QHash<int, int> rowOf;
        int k = 0;
        for (dao::Recordset rs = m_db.snapshot(
                 QStringLiteral("SELECT DISTINCT trim(p.pname), p.id, trim(e.ename), trim(p.schif) FROM MENUTR_POINT AS m "
                                "JOIN products AS p ON p.id = m.id_product JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                                "WHERE m.IDM = ? ORDER BY %1, p.id")
                     .arg(byCode ? QStringLiteral("trim(p.schif)") : QStringLiteral("trim(p.pname)")),
                 {m_job.requirementId});
             !rs.eof(); rs.moveNext(), ++k) {
            const int r = 28 + 2 * k;
            rowOf.insert(rs.value(1).toInt(), r);
            m_sh.merge(wb::Range(r, 1, r + 1, 1));
            putNumber(m_sh, r, 1, rs.value(1).toInt(), m_size);
            m_sh.merge(wb::Range(r, 2, r + 1, 7));
            put(m_sh, r, 2, varText(rs.value(0)), m_size);
            m_sh.setHorizontalAlignment(wb::Range(r, 2), wb::HAlign::Left);
            m_sh.merge(wb::Range(r, 8, r + 1, 9));
            put(m_sh, r, 8, varText(rs.value(2)), m_size);
            m_sh.setHorizontalAlignment(wb::Range(r, 8), wb::HAlign::Center);
            m_sh.merge(wb::Range(r, m_code, r + 1, m_code));
            put(m_sh, r, m_code, QLatin1Char('\'') + varText(rs.value(3)), m_size);
            m_sh.setHorizontalAlignment(wb::Range(r, m_code), wb::HAlign::Center);
            if (!m_portion)
                for (int col = 10; col <= last + 1; ++col)
                    if (col != m_code)
                        m_sh.merge(wb::Range(r, col, r + 1, col));
        }
        m_lastRow = 27 + 2 * k;
        if (k > 0) {
            wb::DrawExcelBorders(m_sh, wb::Range(28, 2, m_lastRow, 9));
            if (m_code > 10)
                wb::DrawExcelBorders(m_sh, wb::Range(28, 10, m_lastRow, m_code - 1));
            wb::DrawExcelBorders(m_sh, wb::Range(28, m_code, m_lastRow, m_code));
            wb::DrawExcelBorders(m_sh, wb::Range(28, m_code + 1, m_lastRow, last));
        }
        core::setStatusText(Progress + QStringLiteral("80%"));

        // Quantities: each consumer column from its lines, several lines of
        // one product added up; each dish total column sums its dish.
        using Pair = std::pair<std::optional<double>, std::optional<double>>;
        QMap<std::pair<int, int>, Pair> shown;  // (first row, column): first row, second row
        int sumStart = 10;
        for (int h = 10; h < m_code; ++h) {
            const Column col = m_columns.value(h);
            if (col.typeId == 0) {
                for (int r = 28; r <= m_lastRow; r += 2) {
                    double s1 = 0, s2 = 0;
                    for (int j = sumStart; j < h; ++j) {
                        const Pair p = shown.value({r, j});
                        if (!p.first)
                            continue;
                        s1 += *p.first;
                        s2 += p.second.value_or(0);
                    }
                    if (s1 == 0 && s2 == 0)
                        continue;
                    putNumber(m_sh, r, h, s1, m_size);
                    m_sh.setHorizontalAlignment(wb::Range(r, h), wb::HAlign::Right);
                    m_sh.setNumber(r + 1, h, s2);
                    m_sh.setHorizontalAlignment(wb::Range(r + 1, h), wb::HAlign::Right);
                    m_sh.setBold(wb::Range(r + 1, h), true);
                    m_sh.setFontSize(wb::Range(r + 1, h), m_totalSize);
                }
                sumStart = h + 1;
                continue;
            }
            QString sql = QStringLiteral("SELECT id_product, kol, kolN, kolv, kolNv FROM MENUTR_POINT WHERE IDM = ? "
                                         "AND id_type_eating = ? AND id_card = ?");
            QVariantList params{m_job.requirementId, col.typeId, col.cardId};
            if (m_job.grouping != core::grouping::ByCategories) {
                sql += QStringLiteral(" AND id_eating = ?");
                params << col.groupId;
            }
            QMap<int, Pair> sums;  // row: portion, all portions
            for (dao::Recordset rs = m_db.snapshot(sql + QStringLiteral(" ORDER BY IDMP"), params); !rs.eof();
                 rs.moveNext()) {
                const int r = rowOf.value(rs.value(0).toInt(), 0);
                if (r == 0)
                    continue;
                Pair &p = sums[r];
                const QVariant one = rs.value(m_job.gross ? 1 : 2);
                const QVariant all = rs.value(m_job.gross ? 3 : 4);
                if (!one.isNull())
                    p.first = p.first.value_or(0) + number(one);
                if (!all.isNull())
                    p.second = p.second.value_or(0) + number(all);
            }
            for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
                const int r = it.key();
                m_sh.setFontSize(wb::Range(r, h), m_size);
                if (m_portion) {
                    if (it.value().first)
                        m_sh.setNumber(r, h, *it.value().first);
                    if (it.value().second)
                        m_sh.setNumber(r + 1, h, *it.value().second);
                    m_sh.setHorizontalAlignment(wb::Range(r + 1, h), wb::HAlign::Right);
                    m_sh.setBold(wb::Range(r + 1, h), true);
                    m_sh.setFontSize(wb::Range(r + 1, h), m_totalSize);
                    shown.insert({r, h}, it.value());
                } else {
                    if (it.value().second)
                        m_sh.setNumber(r, h, *it.value().second);
                    m_sh.setBold(wb::Range(r, h), true);
                    sizeIf(m_sh, wb::Range(r, h), m_allSize);
                    shown.insert({r, h}, Pair{it.value().second, std::nullopt});
                }
                m_sh.setHorizontalAlignment(wb::Range(r, h), wb::HAlign::Right);
            }
        }

        // Type totals and the grand total, as formulas.
        for (int t = 0; t < n; ++t) {
            const int T = m_code + 1 + t;
            for (int i = 28; i <= m_lastRow; ++i) {
                QStringList terms;
                for (int j = 10; j < m_code; ++j)
                    if (m_columns.value(j).typeId == types[t].id)
                        terms << QStringLiteral("R%1C%2").arg(i).arg(j);
                if (!m_portion) {
                    m_sh.setFontSize(wb::Range(i, T), m_size);
                } else {
                    m_sh.setFontSize(wb::Range(i, T), i % 2 == 1 ? m_totalSize : m_size);
                }
                if (!terms.isEmpty())
                    m_sh.setFormulaLocal(i, T, QLatin1Char('=') + terms.join(QStringLiteral(" +")) + QLatin1Char(' '));
                m_sh.setHorizontalAlignment(wb::Range(i, T), wb::HAlign::Right);
            }
        }
        if (n > 1) {
            const int all = m_code + n + 1;
            for (int i = 28; i <= m_lastRow; ++i) {
                QStringList terms;
                for (int k2 = m_code + 1; k2 <= m_code + n; ++k2)
                    terms << QStringLiteral("R%1C%2").arg(i).arg(k2);
                m_sh.setFontSize(wb::Range(i, all), i % 2 == 1 ? m_totalSize : m_size);
                m_sh.setFormulaLocal(i, all, QStringLiteral("=СУММ(") + terms.join(QLatin1Char('+')) + QLatin1Char(')'));
                m_sh.setHorizontalAlignment(wb::Range(i, all), wb::HAlign::Right);
            }
        }
        m_types = n;
        core::setStatusText(Progress + QStringLiteral("95%"));
    }

public:
    int typeCount() const { return m_types; }
    double fontSize() const { return m_size; }

private:
    dao::Database &m_db;
    wb::Sheet &m_sh;
    const PrintJob &m_job;
    bool m_portion = true;
    double m_size = 8, m_totalSize = 11, m_allSize = 0;
    int m_types = 0;
    int m_code = 10;
    int m_lastRow = 27;
    QHash<int, Column> m_columns;
};

// ---- the printed table as small as its texts let it

// A text's width in points where a spreadsheet program draws Calibri in a
// wider font (DejaVu Sans: its digits a quarter wider, bold ones more than
// a third): the width the table is sized for, so it reads whole in both.
double widerPoints(const QString &text, const wb::CellStyle &s)
{
    return wb::textWidth(text, s) * 5.25 * (s.bold ? 1.4 : 1.35);
}

// A number's width so: its digits are DejaVu Sans' (0.636 of an em, bold
// 0.696) against Calibri's 0.507.
double widerNumberPoints(const QString &text, const wb::CellStyle &s)
{
    return wb::textWidth(text, s) * 5.25 * (s.bold ? 1.38 : 1.26);
}

// The width of a column of `pixels` (as stored: a character 7 pixels and
// 5 of padding, a column narrower than a character 12 pixels a character,
// without padding). In the wider font a pixel prints a point wide.
double widthOfPixels(double pixels)
{
    pixels = std::ceil(pixels - 1e-6);
    return pixels >= 12 ? (pixels - 5) / 7 : std::max(1.0, pixels) / 12;
}

// A column that holds a text `points` wide in the wider font, with 4
// points of the cell's padding.
double widthHolding(double points)
{
    return widthOfPixels(points + 5);
}

double printedPoints(double width)
{
    return width <= 0 ? 0 : width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
}

double printedPoints(const wb::Sheet &sh, int first, int last)
{
    double points = 0;
    for (int c = first; c <= last; ++c)
        points += printedPoints(sh.columnWidth(c));
    return points;
}

// The lines a text wraps to in a width (points, the wider font), its words whole.
int linesIn(const QString &text, const wb::CellStyle &s, double points)
{
    int lines = 0;
    const double space = widerPoints(QStringLiteral(" "), s);
    for (const QString &part : text.split(u'\n')) {
        double used = 0;
        int count = 1;
        for (const QString &word : part.split(u' ', Qt::SkipEmptyParts)) {
            const double w = widerPoints(word, s);
            if (used > 0 && used + space + w > points) {
                ++count;
                used = 0;
            }
            used += (used > 0 ? space : 0) + w;
        }
        lines += count;
    }
    return lines;
}

double longestWord(const QString &text, const wb::CellStyle &s)
{
    double longest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = std::max(longest, widerPoints(word, s));
    return longest;
}

double lineHeight(double fontSize)
{
    return std::ceil(fontSize * 1.25 * 4) / 4;
}

// A product's two rows hold its name, wrapped: the rows of each pair as
// low as their numbers (a line of their largest font each), taller together
// only where the name takes more lines than the pair holds.
void fitProductRows(wb::Sheet &sh, int first, int last, double size)
{
    for (int r = first; r <= last; ++r) {
        double largest = size;
        for (int c = 1; c <= sh.lastColumn(); ++c) {
            if (sh.type(r, c) == wb::CellType::Empty || sh.text(r, c).isEmpty())
                continue;
            const auto area = sh.mergedAreaAt(r, c);
            if (area && area->top != area->bottom)
                continue;
            largest = std::max(largest, sh.style(r, c).fontSize);
        }
        sh.setRowHeight(r, lineHeight(largest));
    }
    for (int r = first; r < last; r += 2) {
        const wb::Range name = sh.mergedAreaAt(r, 2).value_or(wb::Range(r, 2));
        const wb::CellStyle &s = sh.style(r, 2);
        const double width = printedPoints(sh, name.left, name.right) - 4;
        const double need = linesIn(sh.text(r, 2), s, width) * lineHeight(s.fontSize) + 1;
        const double shortfall = need - sh.rowHeight(r) - sh.rowHeight(r + 1);
        if (shortfall > 0) {
            sh.setRowHeight(r, sh.rowHeight(r) + std::ceil(shortfall * 2) / 4);
            sh.setRowHeight(r + 1, sh.rowHeight(r + 1) + std::ceil(shortfall * 2) / 4);
        }
    }
}

// The printed sheet's table (its heading in rows 5..15, the products from
// row 16 to lastRow, the quantities in columns 10..right) takes the least
// room its texts read in, with either font: the name block as narrow as
// the products' names on two lines (the unit and its caption turned), each
// quantity column as wide as its widest number (the consumer types turned
// in two lines over it), the rows as low as their texts.
void shapeCookTable(wb::Sheet &sh, int right, int lastRow, double size)
{
    // the name block: the names in their pair's two lines where the longest word lets them
    double nameWidth = 0, longest = 0;
    for (int r = 16; r < lastRow; r += 2) {
        sh.setWrapText(wb::Range(r, 2), true);
        longest = std::max(longest, longestWord(sh.text(r, 2), sh.style(r, 2)));
    }
    longest = std::max(longest, longestWord(sh.text(5, 2), sh.style(5, 2)));
    nameWidth = std::max(longest, size * 9);
    for (bool fits = false; !fits && nameWidth < size * 25; nameWidth += 2) {
        fits = true;
        for (int r = 16; r < lastRow && fits; r += 2)
            fits = linesIn(sh.text(r, 2), sh.style(r, 2), nameWidth) <= 2;
    }
    double unitWidth = size * 1.3 + 2;  // the caption turned: a line
    for (int r = 16; r < lastRow; r += 2)
        unitWidth = std::max(unitWidth, widerPoints(sh.text(r, 8), sh.style(r, 8)));

    // "Количество порций" and "Выход, г" on a line under the names and units
    for (int r = 14; r <= 15; ++r)
        nameWidth = std::max(nameWidth, widerPoints(sh.text(r, 2), sh.style(r, 2)) - unitWidth - 10);
    // six columns for the name, two for the unit, each with its padding
    sh.setColumnWidth(2, 7, widthOfPixels((nameWidth + 4) / 6));
    // the second holds its number in row 13 alone
    const double number = widerPoints(sh.text(13, 9), sh.style(13, 9)) + 6;
    sh.setColumnWidth(8, widthOfPixels(std::max(1.0, (unitWidth + 4) / 2 - std::max(0.0, number - (unitWidth + 4) / 2))));
    sh.setColumnWidth(9, widthOfPixels(std::max(number, (unitWidth + 4) / 2)));
    sh.updateStyle(wb::Range(5, 8), [](wb::CellStyle &s) {
        s.orientation = 90;
        s.wrap = true;
        s.hAlign = wb::HAlign::Center;
        s.vAlign = wb::VAlign::Center;
    });

    // each quantity column as wide as its widest number or caption of one line,
    // at least as wide as a consumer type turned in two lines
    const double least = 2 * size * 1.3 + 2;
    for (int c = 10; c <= right; ++c) {
        double need = least / 0.75 - 4;
        for (int r = 5; r <= lastRow; ++r) {
            if (sh.type(r, c) == wb::CellType::Empty)
                continue;
            const auto area = sh.mergedAreaAt(r, c);
            const wb::CellStyle &s = sh.style(r, c);
            if ((area && area->left != area->right) || s.orientation != 0 || s.wrap)
                continue;
            const bool number = sh.type(r, c) == wb::CellType::Number || sh.type(r, c) == wb::CellType::Formula;
            need = std::max(need, (number ? widerNumberPoints : widerPoints)(sh.text(r, c), s));
        }
        sh.setColumnWidth(c, widthHolding(need));
    }
    // a dish's or a meal's name over its columns: its longest word whole
    for (const wb::Range &m : sh.merges()) {
        if (m.top < 5 || m.bottom > 12 || m.left < 10 || m.right > right || !sh.style(m.top, m.left).wrap ||
            sh.style(m.top, m.left).orientation != 0)
            continue;
        const double shortfall = longestWord(sh.text(m.top, m.left), sh.style(m.top, m.left)) + 4 -
                                 printedPoints(sh, m.left, m.right);
        if (shortfall > 0)
            sh.setColumnWidth(m.right, widthHolding(printedPoints(sh.columnWidth(m.right)) - 5 - 4 + shortfall));
    }

    // the heading's rows as low as their texts, the dish names wrapped in the wider font
    wb::fitRowsToTexts(sh, 5, 15, 3);
    for (const wb::Range &m : sh.merges()) {
        if (m.top < 5 || m.bottom > 15 || m.left < 2 || !sh.style(m.top, m.left).wrap ||
            sh.style(m.top, m.left).orientation != 0 || sh.text(m.top, m.left).isEmpty())
            continue;
        const wb::CellStyle &s = sh.style(m.top, m.left);
        const double need = linesIn(sh.text(m.top, m.left), s, printedPoints(sh, m.left, m.right) - 4) *
                                lineHeight(s.fontSize) + 1;
        double height = 0;
        for (int r = m.top; r <= m.bottom; ++r)
            height += sh.rowHeight(r);
        if (need > height)
            for (int r = m.top; r <= m.bottom; ++r)
                sh.setRowHeight(r, sh.rowHeight(r) + std::ceil((need - height) / (m.bottom - m.top + 1) * 4) / 4);
    }
    fitProductRows(sh, 16, lastRow, size);
}

}  // namespace

void fillCookRequirement(dao::Database &db, wb::Workbook &book, const PrintJob &job, const core::ProgramOptions &options)
{
    wb::Sheet *work = book.sheet(QStringLiteral("Лист1"));
    if (!work)
        work = &book.activeSheet();
    const int typeCount = int(printcells::activeConsumerTypes(db, job.dayMenuId).size());
    core::setStatusText(Progress + QStringLiteral("1%"));
    CookTable table(db, *work, job, options);
    const int L = table.write(typeCount);
    const int code = table.codeColumn();
    const int n = table.typeCount();
    const int right = code + n + 1;

    // The working rows and the product ids go.
    work->deleteRows(26, 2);
    for (int r = 26; r <= L - 2; ++r)
        work->setText(r, 1, QString());
    core::setStatusText(Progress + QStringLiteral("100%"));
    work->setWrapText(wb::Range::columns(8, 9), true);

    // The printed sheet.
    wb::Sheet *print = book.sheet(QStringLiteral("Лист2"));
    if (!print)
        print = &book.addSheet(QStringLiteral("Лист2"));
    if (L - 2 >= 23) {
        work->copyRange(wb::Range(23, 10, L - 2, right), *print, 23, 10);
        work->copyRange(wb::Range(23, 1, L - 2, 9), *print, 23, 1);
    }
    work->copyRange(wb::Range::rows(15, 22), *print, 15, 1);
    print->deleteRows(1, 10);
    // the columns sized to their numbers, the rows to their texts
    shapeCookTable(*print, right, std::max(L - 12, 15), table.fontSize());
    // the institution's name after the template's "Учреждение" (its row 11, now row 1)
    const QString institution =
        varText(db.scalar(QStringLiteral("SELECT Naim FROM INF LIMIT 1"))).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (!institution.isEmpty()) {
        // over the columns of the table, wrapped: it runs on over none
        print->merge(wb::Range(1, 7, 1, std::max(code, 9)));
        print->setText(1, 7, institution);
        print->setWrapText(wb::Range(1, 7), true);
        wb::growRowsToFit(*print, 1, 1);
    }
    // the table's header (names, units, numbers, portions, outputs) on every page
    if (print->pageSetup().titleFirstRow == 0 && L - 2 >= 23) {
        print->pageSetup().titleFirstRow = 5;
        print->pageSetup().titleLastRow = 15;
    }

    const QVariant nom = db.scalar(QStringLiteral("SELECT nom FROM day_menu WHERE id = ?"), {job.dayMenuId});
    const QDate day = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {job.dayMenuId}).toDate();
    print->merge(wb::Range(2, 3, 3, std::max(code, 4)));
    print->setText(2, 3, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ №") + varText(nom) + QStringLiteral(" на ")
                             + day.toString(QStringLiteral("dd.MM.yyyy")));
    print->setHorizontalAlignment(wb::Range(2, 3), wb::HAlign::Center);
    print->setBold(wb::Range(2, 3), true);
    writeSignatureBlock(db, *print, L - 8);
    // the title a line high over its two rows, a little room under it and
    // the table, the signatures' rows a line each
    print->setRowHeight(2, 3, lineHeight(print->style(2, 3).fontSize) / 2);
    print->setRowHeight(4, 4);
    if (L - 2 >= 23) {
        print->setRowHeight(L - 11, L - 9, 4);
        print->setRowHeight(L - 8, L + 1, lineHeight(table.fontSize()));
    }
    // Too small at one page wide, the form prints across pages at its body's
    // size, the products' names and units on every page; its heading stands
    // over the dishes of the first page (the columns every page repeats
    // would show it cut on the others), the signatures on the page of the
    // last product.
    bool across = false;
    if (L - 2 >= 23 && !wb::readableOnePageWide(*print)) {
        // the signatures are drawn again on the last page once the pages
        // are set: where they stand now, they would set where pages end
        const wb::Range block(L - 8, 2, L + 1, 26);
        print->unmerge(block);
        print->clear(block);
        across = printAcrossWhereTooSmall(*print, 9, 5, 6);
        if (!across) {  // the table alone fits the page: with the signatures it prints across
            writeSignatureBlock(db, *print, L - 8);
            across = printAcrossWhereTooSmall(*print, 9, 5, 6);
        }
    }
    if (across) {
        const int P = print->pageSetup().columnBreaks.empty() ? print->lastColumn()
                                                              : print->pageSetup().columnBreaks.front() - 1;
        const wb::CellStyle titleStyle = print->style(2, 3), captionStyle = print->style(1, 3);
        const QString title = print->text(2, 3), caption = print->text(1, 3);
        print->unmerge(wb::Range(2, 3, 3, std::max(code, 4)));
        print->unmerge(wb::Range(1, 7, 1, std::max(code, 9)));
        print->clear(wb::Range(1, 3, 3, std::max(code, 9)));
        // "Учреждение" over as many of the narrow columns as it takes, the name after it
        int captionEnd = 10;
        for (double room = printedPoints(print->columnWidth(10)); room < widerPoints(caption, captionStyle) + 4;)
            room += printedPoints(print->columnWidth(++captionEnd));
        if (captionEnd > 10)
            print->merge(wb::Range(1, 10, 1, captionEnd));
        print->setStyle(wb::Range(1, 10), captionStyle);
        print->setText(1, 10, caption);
        print->merge(wb::Range(1, captionEnd + 1, 1, std::max(P, captionEnd + 2)));
        print->setStyle(wb::Range(1, captionEnd + 1), captionStyle);
        print->setText(1, captionEnd + 1, institution);
        print->setWrapText(wb::Range(1, captionEnd + 1), true);
        wb::growRowsToFit(*print, 1, 1);
        print->merge(wb::Range(2, 10, 3, std::max(P, 11)));
        print->setStyle(wb::Range(2, 10), titleStyle);
        print->setText(2, 10, title);
        keepRowsWholeOnPages(*print, 16, L - 12);  // the products, the working rows gone
        keepSignatureWithTable(db, *print, L - 8, L - 13, true);
    }
    const QString printName = print->name();
    book.deleteSheet(work->index());
    book.selectSheet(printName);
}

}  // namespace requirement
