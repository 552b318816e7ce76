#pragma once
// Small cell writers shared by the printed menu-requirements.

#include "platform/workbook/workbook.h"

#include <QtCore/QString>

namespace requirement::printcells {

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
