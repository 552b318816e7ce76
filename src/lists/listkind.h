#pragma once
// What the list window does for each of its kinds, in one place: one
// ListKindPolicy per kind, a table of plain values and functions. The list
// window (frmSprav and its ListController) and the list module's helpers
// take every rule that differs between kinds from it, never from
// comparisons of kinds of their own.
//
// Adding a kind that the list window shows: write its definition, a
// function that fills a ListKindPolicy, beside the kinds of its family in
// lists/listkinds_*.cpp and add it to the family's list there (the kinds
// and their families are listed at the top of lists/listkinds.cpp). What a
// definition leaves alone keeps the value of basePolicy(): the row buttons,
// no filter, no period. A kind without a definition shows the fields of its
// table (lists/listlayout.h: fieldsLayout).

#include "lists/listfilter.h"
#include "lists/listlayout.h"
#include "lists/listtoolbar.h"

namespace lists {

struct ListKindPolicy {
    int kind = -1;

    // The toolbar: the buttons shown, their tooltips, the print drop-down,
    // the filter frame and the window's height.
    KindToolbar toolbar;

    // The filter combo box: which parent rows the list is narrowed by.
    FilterSpec filter;
    // The period pickers: a journal's period or the stock list's date.
    PeriodMode period = PeriodMode::None;
    // The remembered filter choice is read back at activation also without
    // a combo box (the recipe collections, whose combo box stays hidden).
    bool restoresHiddenChoice = false;
    // Every activation gives the period's first date the focus.
    bool focusesPeriodOnActivation = false;

    // The columns of the master and detail lists, with the record source,
    // the first sort column and the selection mode (lists/listlayout.h),
    // from what the database says (the currency, the vitamins, the legal
    // act). None: the kind shows the fields of its table.
    using Columns = void (*)(ListLayout &layout, const LayoutInputs &inputs);
    Columns columns = nullptr;
    // Whether the columns give a detail list; the table sets it from them.
    bool hasDetailList = false;
    // The room below the master list, in twips, when there is no detail list.
    int spaceBelowMaster = 450;
    // A click on a column header sorts the master rows by that column.
    bool sortsByHeader = true;
    // A click on a column header of the detail list sorts its lines.
    bool detailSortsByHeader = true;
};

// The policy of a kind; a kind without a definition of its own (and a
// number that is no kind) gets basePolicy(kind).
const ListKindPolicy &listKindPolicy(int kind);

// What every kind starts from: the row buttons, the filter frame after
// them, no filter, no period.
ListKindPolicy basePolicy(int kind);

}  // namespace lists
