// The save steps of the store documents' lines (savedocumentlines.h).

#include "editor/savedocumentlines.h"

#include "core/codes.h"
#include "core/dbhelpers.h"
#include "costing/stocklots.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
#include "platform/prompts.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace editor::documentlines {

namespace {

// Built on the first call and shared from then on. It gives amounts a decimal comma and dates
// Russian month names, whatever locale the system runs in.
const QLocale &russian()
{
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

// The balance as the stock questions show it.
QString balanceText(double v)
{
    // The number is always written with three decimals, so the pattern strips zeros only behind
    // the comma, and the comma too when nothing is left after it: 12,500 becomes 12,5 and 12,000
    // becomes 12, while 100,000 keeps the zeros of its whole part and becomes 100.
    return russian().toString(v, 'f', 3).remove(QRegularExpression(QStringLiteral(",?0+$")));
}

// Reads the first ten characters as yyyy-MM-dd, so a time stored behind the day is ignored. A null
// value, which is also what an invalid variant counts as, gives the fallback; a text of another
// shape gives an invalid date instead, not the fallback.
QDate storedDay(const QVariant &v, const QDate &otherwise)
{
    return v.isNull() ? otherwise : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The question when a line takes more than its lot holds; true to go on.
bool stockQuestion(SaveContext &save, double quantity, const QVariant &balance, int quantityField)
{
    if (balance.isNull())
        return true;  // a lot without a stored quantity is not limited
    // Rounding to three decimals drops the residue of floating-point sums: a balance of
    // 2.9999999996 counts as 3, so a line of exactly 3 raises no question.
    const double available = dao::roundHalfEven(dao::numberValue(balance), 3);
    if (quantity <= available)
        return true;
    prompts::Prompt p;
    p.text = QStringLiteral("На складе не хватает продукта либо вы неправильно заполнили поле Количество! Доступно: ")
             + balanceText(available) + QStringLiteral(" единиц продукта. Продолжить?");
    p.icon = prompts::Icon::Warning;
    p.buttons = prompts::Buttons::YesNo;
    p.defaultAnswer = prompts::Answer::No;
    if (prompts::service().ask(p) == prompts::Answer::Yes)
        return true;
    // The user has already answered a question here, so no second message follows, only the way
    // back to the quantity box.
    save.m.requestFocus(quantityField, true);
    return false;
}

QString noStockMessage(const QDate &date)
{
    return QStringLiteral("На складе на ") + russian().toString(date, QStringLiteral("dd MMMM yyyy"))
           + QStringLiteral("г. нет данного продукта!");
}

// A lot of the stock list: the delivery typed for a copy or an opening lot,
// else its receipt's day (today without one).
QDate stockLotDelivery(SaveContext &save)
{
    // Only a stored row that is not a copy can be an opening lot here; for a new row or a copy the
    // tests before the lookup fail, and the database is not asked.
    const bool opening = save.rowId != 0 && !save.copy
                         && isStoredYes(save.lookup(QStringLiteral("select status from storage where id = ?"), {save.rowId}));
    const int d = save.field(u"rddate");
    if ((save.copy || opening) && d >= 0)
        return save.date(d);
    // A lot that no receipt is joined to gives no row, and storedDay then falls back on today, as
    // it does for a receipt without a day.
    if (!save.copy || d < 0)
        return storedDay(save.lookup(QStringLiteral("select receipt.rdate from receipt, storage where "
                                                    "storage.id_receipt = receipt.id and storage.id = ?"),
                                     {save.rowId}),
                         save.ctx.today);
    return QDate();
}

// The line takes the day of the document it is edited in, not one of its own; a document that is
// not found or has no day counts as delivered today.
QDate receiptDelivery(SaveContext &save)
{
    return storedDay(save.lookup(QStringLiteral("select rdate from receipt where id = ?"), {save.ctx.currentDocumentId}), save.ctx.today);
}

// The day a lot was made on is neither after its sell-by day nor after its delivery.
bool lotDates(SaveContext &save, QDate (*deliveredOn)(SaveContext &))
{
    // The two rules that call this differ only in where the delivery day comes from, so they pass
    // it as a function. It is called after the sell-by test has passed. A missing or invalid date
    // skips the comparison it belongs to, and equal days pass: made and sold by 10.05 is accepted,
    // made on 11.05 is refused.
    const int made = save.field(u"date_izg");
    const QDate madeOn = save.date(made);
    const QDate until = save.date(u"date_realization");
    if (madeOn.isValid() && until.isValid() && madeOn > until)
        return save.refuseAt(QStringLiteral("Дата выработки не может быть больше даты реализации. Измените введенное значение."),
                             made);
    const QDate delivered = deliveredOn(save);
    if (madeOn.isValid() && delivered.isValid() && madeOn > delivered)
        return save.refuseAt(QStringLiteral("Дата выработки не может быть больше даты поставки ") + dayText(delivered)
                                 + QStringLiteral(". Измените введенное значение."),
                             made);
    return true;
}

// Takes the lot's balance on the document's day, lowers it by what the rest of a draft holds, and
// leaves the comparison with the typed quantity to stockQuestion. False means that the save stops,
// after either a refusal or the user's No.
bool checkExpenseStock(SaveContext &save)
{
    const QDate date = save.ctx.documentDate.isValid() ? save.ctx.documentDate : save.ctx.today;
    const int lot = save.id(u"id_storage");
    costing::StockScope scope;
    scope.lotId = lot;
    // The line being saved is named as the one to leave out, so that raising it from 5 to 6 is not
    // measured against a balance already lowered by its own 5. A copy passes 0 here, and its
    // source counts as a line of its own.
    scope.excludedExpenseLineId = save.ownId;
    dao::Recordset rs = save.db.snapshot(costing::stockBalanceCte(scope) + QStringLiteral(" SELECT ostatok FROM ostatok"),
                                         costing::stockBalanceParams(scope, date));
    // No row at all means that the product is not in stock that day and refuses the save outright;
    // a row with a null balance goes on and is treated as unlimited.
    if (rs.eof())
        return save.refuse(noStockMessage(date));
    QVariant balance = rs.value(0);
    // The other lines of a draft document are not in the balance yet.
    const QVariant docStatus = save.lookup(QStringLiteral("select status from expence_docum where id = ?"), {save.ctx.currentDocumentId});
    // With a balance of 10 and other draft lines of 4 and 3 from the same lot, 3 are left, so a
    // quantity of 4 raises the question. A null balance must skip this step: subtracting would
    // turn it into a number and limit a lot that has no limit.
    if (!balance.isNull() && dao::numberValue(docStatus) != core::docstatus::Approved) {
        const double others = dao::numberValue(
            save.db.scalar(QStringLiteral("select sum(quantity) from expense where id_expence_docum = ? and id_storage = ? "
                                          "and id <> ?"),
                           {save.ctx.currentDocumentId, lot, save.ownId}));
        balance = dao::numberValue(balance) - others;
    }
    return stockQuestion(save, save.number(u"quantity"), balance, save.field(u"quantity"));
}

// Works as the expense test does, but on the write-off's day and with the line's id in the
// write-off exclusion. The balance is compared as the query returns it.
bool checkWriteOffStock(SaveContext &save)
{
    const QDate date = save.ctx.writeOffDate.isValid() ? save.ctx.writeOffDate : save.ctx.today;
    costing::StockScope scope;
    scope.lotId = save.id(u"id_storage");
    scope.excludedWriteOffLineId = save.ownId;
    dao::Recordset rs = save.db.snapshot(costing::stockBalanceCte(scope) + QStringLiteral(" SELECT ostatok FROM ostatok"),
                                         costing::stockBalanceParams(scope, date));
    if (rs.eof())
        return save.refuse(noStockMessage(date));
    return stockQuestion(save, save.number(u"quantity"), rs.value(0), save.field(u"quantity"));
}

// A product in one unit at one price goes once to a storage of the document.
bool lotLineDuplicates(SaveContext &save, const QString &sql, const QString &document)
{
    // The query handed in must have six placeholders in this order: document, own row, product,
    // unit, price, storage. The price is compared as a number, not as the typed text. Leaving out
    // the own row lets a line be saved again unchanged, while a copy has 0 there and clashes with
    // its source until one of the compared values differs.
    double price = 0;
    dao::parseNumber(save.text(u"cost"), &price);
    if (save.count(sql, {save.ctx.currentDocumentId, save.ownId, save.id(u"id_product"), save.id(u"id_ed_izmer"), price, save.id(u"IDSS")}) > 0)
        return save.refuse(QStringLiteral("Продукт ") + quoted(save.listText(u"id_product")) + QStringLiteral(" в единицах измерения ")
                               + quoted(save.text(u"id_ed_izmer")) + QStringLiteral(" с ценой за единицу измерения ")
                               + save.text(u"cost") + QLatin1Char(' ') + mainCurrencyShortName(save.db)
                               + QStringLiteral(" уже добавлен на склад ") + quoted(save.text(u"IDSS"))
                               + QStringLiteral(" в текущем ") + document + QStringLiteral(". Измените введенное значение."),
                           u"id_product");
    return true;
}

}  // namespace

// An opening lot without its delivery date is saved even unchanged.
void markUnsavedOpeningLot(SaveContext &save)
{
    // A row that is new or already changed needs no mark, so the query runs only for a stored row
    // the user has not touched.
    if (save.rowId == 0 || save.m.isModified())
        return;
    dao::Recordset rs = save.db.snapshot(QStringLiteral("select status, rddate from storage where id = ?"), {save.rowId});
    if (!rs.eof() && isStoredYes(rs.value(0)) && rs.value(1).isNull())
        save.m.markModified();
}

// The dates are tested before the quantity, and the first refusal ends the chain, so the user gets
// one message at a time.
bool stockLotRules(SaveContext &save)
{
    return lotDates(save, stockLotDelivery) && nonZeroQuantity(save);
}

bool receiptLineRules(SaveContext &save)
{
    return lotDates(save, receiptDelivery) && nonZeroQuantity(save);
}

// Refuses only a quantity that reads as exactly 0, so -2 passes. A set of fields without a
// quantity passes as well, which lets different kinds of row share the test.
bool nonZeroQuantity(SaveContext &save)
{
    const int q = save.field(u"quantity");
    if (q >= 0 && dao::readLeadingDecimal(save.text(q)) == 0)
        return save.refuseAt(QStringLiteral("Введите количество отличное от нуля."), q);
    return true;
}

// The quantity is tested first, so a zero is refused before the balance is computed.
bool writeOffRules(SaveContext &save)
{
    return nonZeroQuantity(save) && checkWriteOffStock(save);
}

// The lot holds the quantity, and the consumer type is on allowance (or the user goes on).
SaveResult expenseChecks(SaveContext &save)
{
    if (!checkExpenseStock(save))
        return SaveResult::Refused;
    const QVariant status = save.lookup(QStringLiteral("select status from type_eating where id = ?"), {save.id(u"id_type_eating")});
    // Only a stored 0 asks the question; a type without a status, or one that is not found, goes
    // through silently. Answering No refuses the save just as the stock test does.
    if (!status.isNull() && status.isValid() && dao::numberValue(status) == 0
        && !prompts::yesNo(QStringLiteral("Выбранный тип ") + quoted(save.listText(u"id_type_eating"))
                               + QStringLiteral(" не стоит на довольствии! Продолжить?"),
                           prompts::Icon::Warning))
        return SaveResult::Refused;
    return SaveResult::Saved;
}

// A receipt's line is itself a row of storage, so the rows searched are the lots carrying this
// receipt's key. The word passed last completes "в текущем ..." in the message and has to stand in
// the prepositional case.
bool checkReceiptLineDuplicates(SaveContext &save)
{
    return lotLineDuplicates(save, QStringLiteral("select id from storage where id_receipt = ? and id <> ? and id_product = ? and "
                                                  "id_ed_izmer = ? and cost = ? and idss = ?"),
                             QStringLiteral("приходе"));
}

bool checkOrderLineDuplicates(SaveContext &save)
{
    return lotLineDuplicates(save, QStringLiteral("select id from order_point where id_orders = ? and id <> ? and id_product = ? and "
                                                  "id_ed_izmer = ? and cost = ? and idss = ?"),
                             QStringLiteral("заказе"));
}

// The lot alone decides: a second line for the same lot is refused whatever its quantity.
bool checkWriteOffLineDuplicates(SaveContext &save)
{
    if (save.count(QStringLiteral("select id from spisanie_point where id_spisanie = ? and id <> ? and id_storage = ?"),
                   {save.ctx.currentDocumentId, save.ownId, save.id(u"id_storage")})
        > 0)
        return save.refuse(QStringLiteral("Продукт ") + quoted(save.listText(u"id_storage"))
                               + QStringLiteral(" уже добавлен в текущем списании. Измените введенное значение."),
                           u"id_storage");
    return true;
}

// The lot and the consumer type decide together: lot 7 may go to types 1 and 2 in one document,
// but a second line for lot 7 and type 1 is refused.
bool checkExpenseLineDuplicates(SaveContext &save)
{
    if (save.count(QStringLiteral("select id from expense where id_expence_docum = ? and id <> ? and id_storage = ? and "
                                  "id_type_eating = ?"),
                   {save.ctx.currentDocumentId, save.ownId, save.id(u"id_storage"), save.id(u"id_type_eating")})
        > 0)
        return save.refuse(QStringLiteral("Продукт ") + quoted(save.listText(u"id_storage")) + QStringLiteral(" для типа довольствующихся ")
                               + quoted(save.listText(u"id_type_eating"))
                               + QStringLiteral(" уже добавлен в текущем расходе. Измените введенное значение."),
                           u"id_storage");
    return true;
}

// A receipt's lot is not an opening lot: its status says so from the start.
void stockLotValues(SaveContext &save, RowValues &values)
{
    const int doc = save.ctx.currentDocumentId;
    if (doc != 0) {
        values.put(QStringLiteral("id_receipt"), doc);
        values.put(QStringLiteral("status"), 0);
    } else {
        // Without a document the lot is an opening one. The isStoredYes tests in stockLotDelivery
        // and markUnsavedOpeningLot read this same column, so the two values have to stay in step
        // with them.
        values.put(QStringLiteral("status"), -1);
    }
}

// Without a current document neither column is put, unlike stockLotValues, which would then mark
// the row as an opening lot.
void receiptLineValues(SaveContext &save, RowValues &values)
{
    if (const int doc = save.ctx.currentDocumentId; doc != 0) {
        values.put(QStringLiteral("id_receipt"), doc);
        values.put(QStringLiteral("status"), 0);
    }
}

void expenseLineValues(SaveContext &save, RowValues &values)
{
    values.put(QStringLiteral("id_expence_docum"), save.ctx.currentDocumentId);
}

void orderLineValues(SaveContext &save, RowValues &values)
{
    values.put(QStringLiteral("id_orders"), save.ctx.currentDocumentId);
}

void writeOffLineValues(SaveContext &save, RowValues &values)
{
    values.put(QStringLiteral("id_spisanie"), save.ctx.currentDocumentId);
}

// A lot's sum is the quantity times the price: it is not stored from its box.
bool lotFieldValue(SaveContext &save, int i, RowValues &)
{
    // True tells the caller that the field is dealt with, so its box is not written to a column.
    return save.name(i) == u"sum";
}

// An order line keeps the quantity ordered beside the quantity.
bool orderFieldValue(SaveContext &save, int i, RowValues &values)
{
    const QString n = save.name(i);
    if (n == u"sum")
        return true;
    if (n == u"quantity") {
        // The second column is named after the first with a 1 appended, so a column quantity also
        // fills quantity1. Both get the same text on each save, and a blank box stores nothing in
        // either. Returning true keeps the box from being written a second time; other fields
        // return false and are stored the usual way.
        const QString &col = save.m.descriptors().at(i).column;
        values.put(col, textValue(save.text(i)));
        values.put(col + QLatin1Char('1'), textValue(save.text(i)));
        return true;
    }
    return false;
}

}  // namespace editor::documentlines
