#pragma once
// The save steps of the store documents' lines: a stock lot, the lines of a
// receipt, an order, an expense and a write-off. A line takes no more than
// its lot holds on the document's day (or the user goes on), goes once to
// its document, and carries its document's key.

#include "editor/savecontext.h"

namespace editor::documentlines {

// A stock lot (an opening lot or a receipt's).
void markUnsavedOpeningLot(SaveContext &save);
bool stockLotRules(SaveContext &save);
void stockLotValues(SaveContext &save, RowValues &values);
bool lotFieldValue(SaveContext &save, int i, RowValues &);

// A receipt's line.
bool receiptLineRules(SaveContext &save);
bool checkReceiptLineDuplicates(SaveContext &save);
void receiptLineValues(SaveContext &save, RowValues &values);

// An order's line.
bool nonZeroQuantity(SaveContext &save);
bool checkOrderLineDuplicates(SaveContext &save);
void orderLineValues(SaveContext &save, RowValues &values);
bool orderFieldValue(SaveContext &save, int i, RowValues &values);

// An expense line.
SaveResult expenseChecks(SaveContext &save);
bool checkExpenseLineDuplicates(SaveContext &save);
void expenseLineValues(SaveContext &save, RowValues &values);

// A write-off line.
bool writeOffRules(SaveContext &save);
bool checkWriteOffLineDuplicates(SaveContext &save);
void writeOffLineValues(SaveContext &save, RowValues &values);

}  // namespace editor::documentlines
