#pragma once
// Stock statements from the one stock rule (costing/stocklots.h): the
// balance of a storage on a date, the turnover statement of a period
// (opening balance, receipts, expenses, write-offs, closing balance, by
// quantity and/or by sum) in three layouts, and the stock card of one
// product or of all, which the goods-movement journal of the selected lots
// prints as well.

#include "reports/designedprint.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>

namespace dao { class Database; }

namespace reports {

inline const QString kStockBalanceTemplate = QStringLiteral("Остатки на складе на дату");
inline const QString kTurnoverTemplate = QStringLiteral("Оборотная ведомость");
inline const QString kStockCardTemplate = QStringLiteral("Карточка учета товара");

// The first row below a statement's table header.
inline constexpr int kStatementFirstRow = 6;

// ---- balance on a date ------------------------------------------------
struct BalanceRow {
    int productId = 0;
    QString product;
    QString unit;
    double quantity = 0;  // in the product's unit
    double sum = 0;       // balance of each lot at its price
};
QList<BalanceRow> stockBalanceRows(dao::Database &db, int storageId, const QDate &date);
void fillStockBalance(dao::Database &db, wb::Workbook &book, int storageId, const QDate &date);
wb::SaveResult printStockBalance(dao::Database &db, int storageId, const QDate &date,
                                 const PrintTarget &target = printTarget());

// ---- turnover statement -----------------------------------------------
enum class TurnoverLayout {
    Products,        // one row per product
    ProductGroups,   // products under their group, with the group's totals
    Storages,        // one block per storage, with the storage's totals
};
struct TurnoverRow {
    int productId = 0;
    int storageId = 0;
    QString product, unit, group, storage;
    // Quantities in the product's unit and sums at the lots' prices.
    double opening = 0, receipts = 0, expenses = 0, writeOffs = 0, closing = 0;
    double openingSum = 0, receiptsSum = 0, expensesSum = 0, writeOffsSum = 0, closingSum = 0;
};
struct TurnoverRequest {
    QDate start, end;
    int storageId = 0;  // 0: every storage
    bool bySum = false;
    bool byQuantity = true;
    TurnoverLayout layout = TurnoverLayout::Products;
};
// Rows by product (and storage for the storage layout), ordered for the layout.
QList<TurnoverRow> turnoverRows(dao::Database &db, const TurnoverRequest &request);
void fillTurnover(dao::Database &db, wb::Workbook &book, const TurnoverRequest &request);
wb::SaveResult printTurnover(dao::Database &db, const TurnoverRequest &request, const PrintTarget &target = printTarget());

// ---- stock card / goods-movement journal -------------------------------
struct MovementRow {
    QDate date;
    QString document;    // "Приход № 1", "Расход № 3", "Списание № 2", "Остаток на начало"
    double receipt = 0, expense = 0, writeOff = 0;
    double balance = 0;  // after the row, in the product's unit
};
// The movements of each product given on a storage (0: every storage) in
// the period, read once for all of them (the lots, their balances before
// the start and the period's lines, each in one statement); an invalid start
// takes everything up to the end. Every product given has its rows, the
// first the balance before the start.
QHash<int, QList<MovementRow>> movementRows(dao::Database &db, int storageId, const QList<int> &productIds,
                                            const QDate &start, const QDate &end);
// One sheet per product; a title given replaces the template's one in A1.
void fillStockCards(dao::Database &db, wb::Workbook &book, int storageId, const QList<int> &productIds,
                    const QDate &start, const QDate &end, const QString &title = {});
wb::SaveResult printStockCards(dao::Database &db, int storageId, const QList<int> &productIds, const QDate &start,
                               const QDate &end, const QString &baseName, const PrintTarget &target = printTarget());
// The goods-movement journal: the stock card's sheets of the products from
// their first lot up to the day, titled "Журнал учета движения товаров".
inline const QString kGoodsMovementTitle = QStringLiteral("Журнал учета движения товаров");
wb::SaveResult printGoodsMovement(dao::Database &db, int storageId, const QList<int> &productIds, const QDate &end,
                                  const PrintTarget &target = printTarget());

}  // namespace reports
