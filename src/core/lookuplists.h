#pragma once
// Lookup lists of combo boxes. A list is named by a small code (LookupList):
// a fixed list (texts with their ItemData numbers) or an SQL list (a query
// over the database, its key field and its display field). Free of widgets:
// reads the database and state() only; core/widgets/lookupcombo.h fills a
// combo box from a code.
//
// SQL lists take their values as bound parameters, from the arguments of
// the call.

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

// What a list is read for besides its code. Each list reads only the values
// its comment names; the others stay at their defaults.
struct ListArgs {
    int id1 = 0;            // 13, 49, 51 .. 55: the key its query names
    int id2 = 0;            // 41: the working copy whose consumer types are listed
    QString whereText;      // 60: a fixed condition of the program (" and ..."), never user text
    int daysMenuTypeId = 0; // 11, 55: the menu type whose plan days are listed
    int menuTypeId = 0;     // 22, 35, 36: the menu type whose consumer types or dishes are listed
    int categoryId = 0;     // 21, 36, 37, 45, 53: the dish category
    int cardId = 0;         // 23, 46: the card whose lines are listed
    int rowId = 0;          // 23, 46: the edited line, left out; 24: the line whose comment
    bool copy = false;      // 23: the edited line is being copied, so it is listed too
    int grouping = 0;       // 27, 61: the grouping (type_menu.status) of the menu types
    int excludedId = 0;     // 45: the dish left out; 61: the menu type left out
    int windowKind = 0;     // 30: the window kind whose searchable fields are listed
    int dayMenuId = 0;      // 42: the day menu whose menu-requirements are listed
    int productId = 0;      // 43: the product whose substitutes are listed
    bool withAll = false;   // 26: "Все склады" (0) comes first
    QDate today = QDate::currentDate();  // 15: the day the stock is taken on
};

// True for the codes of fixed lists (5, 16, 20, 25, 29, 32, 40, 44, 101 ..
// 103, 250 .. 255).
bool isFixedList(LookupList code);

// The items of a fixed list; lists 20, 252 and 254 read the INF options of
// the database (null: the short forms). Empty for any other code.
QList<ComboItem> fixedListItems(LookupList code, dao::Database *db);

// The query of an SQL list (codes 0 .. 62). No value for a code outside
// 0 .. 62.
std::optional<ListQuery> ComboListQuery(LookupList code, const ListArgs &args = {});

// The items a list code gives on a database, in order, as a combo box shows
// them: "Все склады" first for list 26 when args.withAll; the stock views of
// list 15 rebuilt for args.today before it is read.
QList<ComboItem> lookupListItems(dao::Database *db, LookupList code, const ListArgs &args = {});

// The same read, telling a failed query apart from an empty list: `error`
// holds the engine's message when the list's query failed (the items are
// then only those added before it, such as "Все склады").
struct LookupItems {
    QList<ComboItem> items;
    QString error;
    bool failed() const { return !error.isEmpty(); }
};
LookupItems readLookupList(dao::Database *db, LookupList code, const ListArgs &args = {});

// Rebuilds the five stock views of list 15 (prihod, rashod, spisano,
// ostatokStor, sad) for the stock on `today`. Drops only these five. One
// transaction: throws dao::Error and leaves the views as they were on failure.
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
