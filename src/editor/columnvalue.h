#pragma once
// What an editor stores for a typed value, shared by the row editor and the
// card editors: the column's own type and length decide, and a value the
// column cannot take is refused by the field's name instead of being dropped.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao {
class Database;
struct FieldDef;
}  // namespace dao

namespace editor {

// The kind whose table holds the row the editor of a kind writes (a
// receipt line is a stock lot, a day-menu line a row of the day menu...).
int editedTableKind(int kind);

// The value `def` stores for what the user typed: nothing for an empty text
// in a column that is not text, a number typed with a decimal comma or
// point for a number column, the text itself for a text column. False when
// the column cannot take it: no number, a fraction for a whole-number
// column, out of the type's range, longer than the field.
bool columnValue(const dao::FieldDef &def, const QVariant &typed, QVariant *out);

// The most characters a text column of `table` holds; 0 for a column of
// another type, without a limit or missing.
int textColumnLength(dao::Database &db, const QString &table, const QString &column);

// "Значение "…" поля "…" не корректно. Измените введенное значение."
QString incorrectValueText(const QString &value, const QString &caption);

}  // namespace editor
