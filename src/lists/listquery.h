#pragma once
// The main list of every list window kind: the query (the kind's own,
// ListKindPolicy::mainQuery; SQLite, every value bound), the cell texts and
// the special cells (ListKindPolicy::cells: journal sums, date and time,
// vitamin contents, the plan-menu days of a day menu; the norm groups). Free
// of widgets: the window hands in its filter choice and dates and shows the
// rows it gets back.

#include "lists/listlayout.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

namespace core { class ListCellSource; }
namespace dao { class Database; class Params; }

namespace lists {

struct MainListRequest {
    int kind = 0;
    std::optional<int> filterId;  // item data of the chosen filter entry; none: no choice
    QDate periodStart;            // journals: first day; stock: the date of the balances
    QDate periodEnd;              // journals: last day (included)
    // Journal sums: rounding digits and shown decimals; -1 reads the settings.
    int sumRoundingDigits = -1;
    int sumDisplayDigits = -1;
};

struct MainListResult {
    QList<QStringList> cells;   // per row: the texts of columns 2 .. n
    QList<qlonglong> ids;       // per row: the id of its last column (0 when empty)
    QList<int> groupRows;       // rows drawn bold in the caption colour (norm groups)
    bool queryFailed = false;   // the query could not be run; the list stays empty
};

// The same rows with their values kept as read: the ids and group rows at
// once, the cell texts (columns 2 .. n) written only when they are asked for,
// so a list of many thousands of rows opens without writing every cell.
struct MainListRows {
    std::shared_ptr<const core::ListCellSource> cells;  // never null
    QList<qlonglong> ids;
    QList<int> groupRows;
    bool queryFailed = false;
    // Layout fields that name no column of the query: their cells stay
    // empty. None in a sound layout; a mismatch is also logged as a warning.
    QStringList unresolvedFields;
    QString failure;  // the engine's reason when the query failed
};

// The query of a kind's main list: its SQL, every value bound
// (ListKindPolicy::mainQuery).
struct MainQuery {
    QString sql;
    QVariantList params;
};

// A menu type's name with its season as one SQL text ("Основное (летний)");
// prefix is the table's alias with its dot, or empty.
QString seasonSql(const QString &prefix);

// Rows of the kind's main list. Kinds without a layout give no rows.
MainListRows readMainList(dao::Database &db, const ListLayout &layout, const MainListRequest &request);
// The rows of readMainList with every cell text written out.
MainListResult loadMainList(dao::Database &db, const ListLayout &layout, const MainListRequest &request);

// The journals' rounding (setting "User"/"tochOkrugl", read as a number;
// when missing or unsupported the kind's default, ListKindPolicy::
// defaultSumRounding: 3 for expenses and receipts, 2 for write-offs and
// orders) and shown decimals (the options' rounding; 1 to 4 as they are,
// anything else 5).
int journalSumRoundingDigits(int kind);
int journalSumDisplayDigits();
// A document sum as the journals show it: rounded half to even to `digits`,
// written with `decimals` decimals and a decimal comma; null gives "".
QString formatJournalSum(const QVariant &sum, int digits, int decimals);

// Text of a value in a list cell: null "", numbers with a decimal comma,
// dates dd.MM.yyyy, times H:mm:ss, every CR LF one blank.
QString cellText(const QVariant &value);
// Date and time columns joined as the journals show them ("dd.MM.yyyy H:mm:ss").
QString dateAndTimeText(const QVariant &date, const QVariant &time);

// Trims the product-group names of the norms: writes only the rows whose
// trimmed name differs. Answers the number of rows changed.
int trimNormGroupNames(dao::Database &db);

// Stock of a storage on a date: costing::stockOnDate (costing/stocklots.h),
// the rule the prices and the lot details share.

}  // namespace lists
