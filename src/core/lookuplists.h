#pragma once
// Lookup lists of combo boxes. A list is named by a small code (LookupList):
// a fixed list (texts with their ItemData numbers) or an SQL list (a query
// over the database, its key field and its display field). Free of widgets:
// reads the database and state() only; core/widgets/lookupcombo.h fills a
// combo box from a code.
//
// SQL lists take their values as bound parameters: the program-wide values
// they read (PickedId, EditorCategoryId ...) are read from state() at the
// moment of the call, like id1 and id2.

#include "platform/dao/dao.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QString>

#include <optional>

namespace core {

using LookupList = int;  // 0 .. 255

struct ComboItem {
    QString text;
    int itemData = 0;
    bool operator==(const ComboItem &o) const { return text == o.text && itemData == o.itemData; }
};

struct ListQuery {
    QString sql;           // empty: the list fills nothing
    QString keyField;      // field whose value becomes the ItemData
    QString displayField;  // field whose value becomes the text
    dao::Params params;    // bound values of the query
};

// True for the codes of fixed lists (5, 16, 20, 25, 29, 32, 40, 44, 101 ..
// 103, 250 .. 255).
bool isFixedList(LookupList code);

// The items of a fixed list; lists 20, 252 and 254 read the INF options of
// the database (null: the short forms). Empty for any other code.
QList<ComboItem> fixedListItems(LookupList code, dao::Database *db);

// The query of an SQL list (codes 0 .. 62). No value for a code outside
// 0 .. 62. id2 and whereText are used by lists 41 and 60 only; whereText is
// a fixed condition of the program (beginning with " and "), never user text.
std::optional<ListQuery> ComboListQuery(LookupList code, int id1 = 0, int id2 = 0,
                                        const QString &whereText = {});

// The items a list code gives on a database, in order, as FillCombo adds
// them: "Все склады" first for list 26 while WarehouseListWithAll is on; the
// stock views of list 15 rebuilt for `today` before it is read.
QList<ComboItem> lookupListItems(dao::Database *db, LookupList code, int id1 = 0, bool useExtra = false,
                                 int id2 = 0, const QString &whereText = {},
                                 const QDate &today = QDate::currentDate());

// The same read, telling a failed query apart from an empty list: `error`
// holds the engine's message when the list's query failed (the items are
// then only those added before it, such as "Все склады").
struct LookupItems {
    QList<ComboItem> items;
    QString error;
    bool failed() const { return !error.isEmpty(); }
};
LookupItems readLookupList(dao::Database *db, LookupList code, int id1 = 0, bool useExtra = false, int id2 = 0,
                           const QString &whereText = {}, const QDate &today = QDate::currentDate());

// Rebuilds the five stock views of list 15 (prihod, rashod, spisano,
// ostatokStor, sad) for the stock on `today`. Drops only these five.
void PrepareStockQueries(dao::Database &db, const QDate &today);
// Their names, in the order they are made.
QStringList stockQueryNames();

// The ItemData of a value: the leading decimal number of "0" + the value's
// text; null, empty, negative or non-numeric values give 0.
int itemDataOf(const QVariant &value);
// The display text of a value: null gives the empty text, numbers and dates
// the Russian form.
QString displayTextOf(const QVariant &value);

}  // namespace core
