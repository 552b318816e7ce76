#pragma once
// Small cell writers shared by the printed menu-requirements.

#include "platform/dao/dao.h"
#include "platform/workbook/workbook.h"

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
