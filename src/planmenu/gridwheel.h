#pragma once
// Mouse-wheel scrolling of a grid by whole rows: the rotation is gathered
// in notches of 120, each notch moves the system's lines per notch, and a
// single notch with Shift alone moves ten times as far. What is left of a
// partial notch is kept for the next turn.

#include <QtCore/Qt>

namespace planmenu {

class GridWheel {
public:
    // Rows to move for a wheel turn of `delta` (positive: away from the
    // user, towards the first row, giving a negative count).
    int rows(int delta, Qt::KeyboardModifiers modifiers, int linesPerNotch);
    int remainder() const { return m_remainder; }

private:
    int m_remainder = 0;  // -119 .. 119
};

// The new first visible row after moving `rows`, kept between the first
// scrolling row and the last row.
int scrolledTopRow(int topRow, int rows, int fixedRows, int rowCount);

}  // namespace planmenu
