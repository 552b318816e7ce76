#pragma once
// Document numbers: texts made of leading digits and an optional rest
// ("15-А", "0099", "12/к"). Numbering starts afresh each calendar year: the
// proposal is the number of the year's document created last (highest id),
// increased by one, and increased again while it is taken in that year.

#include <QtCore/QDate>
#include <QtCore/QString>

namespace dao { class Database; }

namespace core {

// The number that follows: leading digits increased with their width kept
// ("0099" -> "0100", "999" -> "1000"), the rest kept ("15-А" -> "16-А");
// no leading digits count as 0 ("А-15" -> "1А-15", "" -> "1").
QString IncrementNumberText(const QString &text);

// The number `№docum` proposed for a new document of the kind (22 -> the
// expense documents, 24 receipts, 25 write-offs, 28 orders) in the year of `today`.
// A failed read throws dao::Error: a number is never proposed as free on a
// read that did not answer.
QString NextDocumentNumber(dao::Database &db, int kind, const QDate &today = QDate::currentDate());
// The number `nom` proposed for a new day menu.
QString NextDayMenuNumber(dao::Database &db, const QDate &today = QDate::currentDate());

// The same on the current database; "1" when none is open.
QString NextDocumentNumber(int kind);
QString NextDayMenuNumber();

}  // namespace core
