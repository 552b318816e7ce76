#pragma once
// For the definitions of the list window's kinds (lists/listkinds_*.cpp)
// only: the families they are grouped in and the helpers they are written
// with. The rest of the program reads a kind's rules through
// lists/listkind.h.

#include "lists/listkind.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace lists {

// The definitions of a family, each filled from basePolicy() of its kind.
QList<ListKindPolicy> bookKinds();     // lists/listkinds_books.cpp
QList<ListKindPolicy> foodKinds();     // lists/listkinds_food.cpp
QList<ListKindPolicy> journalKinds();  // lists/listkinds_journals.cpp

// The toolbar buttons of one row: new, edit, copy, delete.
QStringList rowButtons();
// The same with the copy of all rows ("keyCopy1") before the delete.
QStringList rowButtonsWithCopyAll();
// Places the filter frame: its left edge, its width and the combo box's
// width, in twips.
void placeFilterFrame(KindToolbar &toolbar, int left, int width, int comboWidth);

// A column of a list (lists/listlayout.h: ColumnSpec).
inline ColumnSpec col(const QString &caption, int divisor, int minWidth, int align, const QString &field, int sortKind)
{
    return ColumnSpec{caption, divisor, minWidth, align, field, sortKind};
}
// The hidden id column that ends every layout.
inline ColumnSpec idCol(const QString &caption, const QString &field, int align = 0, int sortKind = 1)
{
    return ColumnSpec{caption, 0, 0, align, field, sortKind};
}
// One column per vitamin: content ("$" + short name) or loss ("#").
void addVitaminColumns(QList<ColumnSpec> &cols, const QList<VitaminColumn> &vitamins, bool loss);

// The values a main list's query is bound to: the chosen filter entry's
// item data (no choice binds 0, the parent no row has), or the period's
// first day and the day after its last ("on or before the last day" reads
// "before the next day", which holds for dates stored with or without a
// time of day).
QVariantList byId(const MainListRequest &request);
QVariantList byPeriod(const MainListRequest &request);
// SQL texts of the main lists' queries: a status column (-1 yes, 0 no,
// anything else empty) and a time as "H:MM".
QString statusSql(const QString &column, const QString &yes, const QString &no);
QString shortTimeSql(const QString &column);

inline const QString kName = QStringLiteral("Наименование");
inline const QString kShortName = QStringLiteral("Краткое наименование");

}  // namespace lists
