#pragma once
// Small cell writers shared by the printed menu-requirements.

#include "platform/dao/dao.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace requirement::printcells {

// The status text while a printed form is made, with its step ("10%").
inline QString progress(const QString &step = QString())
{
    return QStringLiteral("Идет создание печатной формы меню-требования...") + step;
}

// A database value as text (empty for Null) and as a number (0 for Null).
inline QString varText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

inline double number(const QVariant &v)
{
    return dao::numberValue(v);
}

// The page of a printed form: A4 landscape with narrow side margins, as
// wide as one page, as long as it takes.
inline void landscapeOnePageWide(wb::Sheet &sh)
{
    sh.pageSetup().paperSize = 9;
    sh.pageSetup().leftMargin = sh.pageSetup().rightMargin = 0.4;
    sh.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
    sh.pageSetup().fitToPages = true;
    sh.pageSetup().fitHeight = 0;
}

// Columns from `first` on that print nothing (no value, no line, inside no
// merged area) are made narrow, so a short table is not printed small for
// the sake of empty room before a heading cell further right.
inline void narrowEmptyColumns(wb::Sheet &sh, int first, double width = 1)
{
    const QList<wb::Range> merges = sh.merges();
    for (int c = first; c <= sh.lastColumn(); ++c) {
        bool used = false;
        for (const wb::Range &m : merges)
            used = used || (m.left <= c && c <= m.right);
        for (int r = 1; r <= sh.lastRow() && !used; ++r) {
            used = sh.type(r, c) != wb::CellType::Empty && !sh.text(r, c).isEmpty();
            for (int side = 0; side < wb::SideCount && !used; ++side)
                used = sh.border(r, c, wb::BorderSide(side)) != wb::BorderLine::None;
        }
        if (!used)
            sh.setColumnWidth(c, std::min(width, sh.columnWidth(c)));
    }
}

// A consumer type of the day menu.
struct ConsumerType {
    int id = 0;
    QString name;  // the short name
};

// The consumer types with consumers in the day menu, by id; without the
// staff types when only the children's are asked for. Throws dao::Error
// when they cannot be read.
inline QList<ConsumerType> activeConsumerTypes(dao::Database &db, int dayMenuId, bool childrenOnly = false)
{
    QList<ConsumerType> types;
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT t.id, t.shname FROM quantity_eating AS q "
                                                   "JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                                                   "JOIN type_eating AS t ON t.id = q.id_type_eating "
                                                   "WHERE d.id_day_menu = ? AND q.quantity > 0")
                                        + (childrenOnly ? QStringLiteral(" AND coalesce(t.Pes, 0) = 0") : QString())
                                        + QStringLiteral(" ORDER BY t.id"),
                                    {dayMenuId});
    for (; !rs.eof(); rs.moveNext())
        types.append({rs.value(0).toInt(), varText(rs.value(1))});
    return types;
}

// A text in the given font size.
inline void put(wb::Sheet &sh, int row, int column, const QString &text, double size)
{
    sh.setFontSize(wb::Range(row, column), size);
    sh.setText(row, column, text);
}

// A number in the given font size.
inline void putNumber(wb::Sheet &sh, int row, int column, double value, double size)
{
    sh.setFontSize(wb::Range(row, column), size);
    sh.setNumber(row, column, value);
}

// A font size from the settings, when one is set (0 keeps the cell's own).
inline void sizeIf(wb::Sheet &sh, const wb::Range &range, double size)
{
    if (size > 0)
        sh.setFontSize(range, size);
}

}  // namespace requirement::printcells
