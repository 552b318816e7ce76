#pragma once
// The six documents of the store's document window, as data: tables, header
// fields and line-list columns of each kind. Everything that differs between
// a receipt, an expense, a write-off, an order, a day menu and a norm lives
// here, so the controller and the window walk one description.

#include "core/catalogue.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace dao { class Database; }

namespace warehouse {

// The kinds are core::kind::Norms, DayMenus, Expense, Receipts, WriteOffs and Orders.

// True for the kinds this window serves.
bool isDocumentKind(int kind);
// Receipts, expenses, write-offs and orders: documents with a status, a sum
// and a number in `№docum`.
bool isStockDocument(int kind);

struct DocumentTables {
    QString caption;      // the window's base caption
    QString headerTable;  // norms, day_menu, expence_docum, receipt, spisanie, orders
    QString lineTable;    // norms_point, day_menu_point, expense, storage, spisanie_point, order_point
    QString lineKey;      // idnp for norms, id otherwise
    QString parentKey;    // the line's key to the header
    QString dateColumn;   // the header's date (empty for norms)
    QString timeColumn;   // the header's time (empty when the kind has none)
};
const DocumentTables &documentTables(int kind);

enum class ControlKind { Text = 0, Combo = 1, Check = 2, Date = 3, MultiLine = 4, Time = 6 };

struct FieldDescriptor {
    QString caption;
    ControlKind control = ControlKind::Text;
    QString column;
    int maxLengthOrList = 0;  // characters of a text field, list code of a combo
    int requiredRule = 0;     // 0 optional, 1 required, 2 required and unique
    bool readOnly = false;
    int numberKind = 0;       // 2: a decimal number
};

// The header fields of a kind, in tab order. The day menu's number field is
// limited to the 10 characters its column holds.
QList<FieldDescriptor> headerFields(int kind);
// Position of the first field whose caption equals the text (letter case
// ignored); 0 when none does.
int fieldIndexByCaption(const QList<FieldDescriptor> &fields, const QString &caption);

enum class Align { Left = 0, Right = 1, Centre = 2 };

struct ListColumn {
    QString caption;
    int divisor = 0;
    int minimum = 0;  // twips
    Align align = Align::Left;
    QString field;    // the line query's field shown in the column
};

// The line list's columns of a kind. The first column is empty and 0 wide,
// the last holds the line's own id. `currency` ends the money captions; a day
// menu's grouping column follows menuGrouping (1 dish categories) and its
// price column names the price mode.
QList<ListColumn> listLayout(int kind, const QString &currency, int menuGrouping = 0,
                             const QString &priceModeText = {});
// A column's width in twips for a list of the given width.
int columnWidth(const ListColumn &column, int listWidth);

// Short name of the main currency (empty when none is marked main).
QString mainCurrency(dao::Database &db);

}  // namespace warehouse
