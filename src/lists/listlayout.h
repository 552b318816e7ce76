#pragma once
// Column layouts of the list window, one per window kind, as data: the
// caption, width divisor, minimum width (twips), alignment, query field and
// sort kind of every column of the master list and of the detail list, with
// the kind's record source, first sort column and selection mode. Each
// kind's columns are written in its definition (lists/listkind.h).
//
// Column numbering follows the list window: column 1 is the hidden sort-key
// column (the model keeps its keys itself, so it is not stored here);
// columns[0] describes column 2, columns[i] column i + 2. The last column
// holds the row id.
//
// Money captions take the short name of the main currency, vitamin columns
// are made from the vitamin rows, and the meals layout depends on the legal
// act: all read from the database by readLayoutInputs() and then handed to
// buildListLayout(), which is a pure function. Names are used as they are,
// so a "/" in a vitamin or currency name is just a character of a caption.

#include <QtCore/QList>
#include <QtCore/QString>

namespace dao { class Database; }

namespace lists {

struct ColumnSpec {
    QString caption;
    int divisor = 0;    // width = list width / divisor (0: width 0)
    int minWidth = 0;   // twips
    int align = 0;      // 0 left, 1 right, 2 centre
    QString field;      // query field shown in the column
    int sortKind = 0;   // 0 text, 1 number, 2 date, 3 weekday; -1 none (hidden id columns)
};

// A vitamin that takes part in the calculations (vitamin.ispCard).
struct VitaminColumn {
    int id = 0;
    QString shortName;
};

struct LayoutInputs {
    QString currency;                  // short name of the main currency, may be empty
    QList<VitaminColumn> vitamins;     // in table order
    int newSanpin = 0;                 // INF.NewSanpin, 0 when empty
};

struct ListLayout {
    int kind = -1;
    bool known = false;             // the kind has a layout
    QList<ColumnSpec> master;       // columns 2 .. n of the master list
    QList<ColumnSpec> detail;       // columns 2 .. n of the detail list (kinds 2, 4, 5, 14, 15, 19)
    QString listSource;             // record source at load (informative; queries are built per kind)
    int masterSortColumn = 1;       // 1-based column; below 2: keep the query's order
    int detailSortColumn = 0;
    bool singleSelect = false;      // the master list starts without multiple selection
    QString fieldsTable;            // a layout made from the fields of this table (fieldsLayout)

    // Vitamin fields: "$" + short name (content), "#" + short name (loss).
    bool hasDetail() const { return !detail.isEmpty(); }
};

// The layout of a kind from its inputs.
ListLayout buildListLayout(int kind, const LayoutInputs &inputs);

// A layout for a kind that has none of its own: one column per field of the
// kind's table, in table order, captioned by the field's name, the key last
// as the row id. Not known when the kind names no table or the table is missing.
ListLayout fieldsLayout(int kind, dao::Database &db);

// Reads the main currency, the vitamins marked for the calculations, the
// legal act and the dish-volume title from the database and program state.
LayoutInputs readLayoutInputs(dao::Database &db);

// Width of a column from the list's width: width / divisor rounded half to
// even, raised to the minimum; divisor 0 gives the minimum (usually 0).
int columnWidth(int listWidth, int divisor, int minWidth);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

struct ListGeometry {
    Rect master;
    bool hasDetail = false;
    Rect detail;
};

// Places of the master and detail lists in a window of inner size W x H
// (twips): 50 margins, master from 400; with a detail list the master takes
// 0.4 H and the detail the rest below a gap of 50; without one the master
// leaves the room below it that the kind's policy gives (450, the norms 650).
ListGeometry listGeometry(int kind, int width, int height);

}  // namespace lists
