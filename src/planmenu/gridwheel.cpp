/*
 * Turns wheel rotation into a count of rows and keeps the resulting top row in range.
 */
#include "planmenu/gridwheel.h"

namespace planmenu {

int GridWheel::rows(int delta, Qt::KeyboardModifiers modifiers, int linesPerNotch)
{
    const int gathered = delta + m_remainder;
    const bool shiftAlone = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                            == Qt::ShiftModifier;
    const int factor = shiftAlone && (delta == 120 || delta == -120) ? 10 : 1;
    // With 3 lines per notch, a delta of -180 moves 3 rows and keeps -60; another -60 makes -120
    // and moves 3 more.
    m_remainder = gathered % 120;
    return factor * ((gathered / -120) * linesPerNotch);
}

int scrolledTopRow(int topRow, int rows, int fixedRows, int rowCount)
{
    const int top = topRow + rows;
    if (top <= fixedRows - 1)
        return fixedRows;
    if (top >= rowCount)
        return rowCount - 1;
    return top;
}

}  // namespace planmenu
