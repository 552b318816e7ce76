// Column and cell names and ranges in A1 notation (see cellref.h).
#include "platform/workbook/cellref.h"

#include <algorithm>

namespace wb {

QString columnName(int column)
{
    if (column < 1 || column > kMaxColumns)
        return {};
    QString name;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

int columnNumber(const QString &name)
{
    if (name.isEmpty() || name.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : name) {
        const QChar u = c.toUpper();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u.unicode() - 'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row);
}

bool parseCellName(const QString &name, int *row, int *column)
{
    int i = 0;
    const int n = name.size();
    if (i < n && name[i] == u'$')
        ++i;
    const int letters = i;
    while (i < n && name[i].toUpper() >= u'A' && name[i].toUpper() <= u'Z')
        ++i;
    const int c = columnNumber(name.mid(letters, i - letters));
    if (c == 0)
        return false;
    if (i < n && name[i] == u'$')
        ++i;
    if (i >= n)
        return false;
    bool ok = false;
    const QString digits = name.mid(i);
    for (QChar d : digits)
        if (!d.isDigit())
            return false;
    const int r = digits.toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = c;
    return true;
}

std::optional<Range> Range::parse(const QString &a1)
{
    const QString text = a1.trimmed();
    const int colon = text.indexOf(u':');
    const QString first = colon < 0 ? text : text.left(colon);
    const QString second = colon < 0 ? text : text.mid(colon + 1);
    int r1, c1, r2, c2;
    if (parseCellName(first, &r1, &c1) && parseCellName(second, &r2, &c2))
        return Range(r1, c1, r2, c2);
    if (colon < 0)
        return std::nullopt;
    auto strip = [](QString s) { return s.remove(u'$'); };
    bool ok1 = false, ok2 = false;
    const int row1 = strip(first).toInt(&ok1), row2 = strip(second).toInt(&ok2);
    if (ok1 && ok2 && row1 >= 1 && row2 >= 1 && row1 <= kMaxRows && row2 <= kMaxRows)
        return Range::rows(std::min(row1, row2), std::max(row1, row2));
    const int col1 = columnNumber(strip(first)), col2 = columnNumber(strip(second));
    if (col1 > 0 && col2 > 0)
        return Range::columns(std::min(col1, col2), std::max(col1, col2));
    return std::nullopt;
}

QString Range::toA1() const
{
    if (isWholeRows() && !isWholeColumns())
        return QString::number(top) + u':' + QString::number(bottom);
    if (isWholeColumns() && !isWholeRows())
        return columnName(left) + u':' + columnName(right);
    if (isSingleCell())
        return cellName(top, left);
    return cellName(top, left) + u':' + cellName(bottom, right);
}

} // namespace wb
