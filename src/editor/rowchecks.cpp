// The checks of a save: the table's own rules, every field by its
// descriptor, and the rules of each kind, reached through the kind's save
// steps (KindSaveSteps). Each refusal shows its message, asks for the focus
// on the field to correct and stops the save. No transaction is open while
// they ask: what an answer decides to write is kept for the save's writes
// (SaveRun::m_checkWrites).

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "costing/cardexpansion.h"
#include "costing/seasonal.h"
#include "costing/stocklots.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
#include "editor/saverun.h"
#include "platform/prompts.h"
#include "core/codes.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace editor {

namespace {

// One shared locale for the texts shown to the user: it gives the decimal comma in balanceText and
// the Russian month name in noStockMessage.
const QLocale &russian()
{
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The balance as the stock questions show it.
QString balanceText(double v)
{
    // Three decimals are written first, so the pattern strips zeros after the comma and not those
    // of the whole part: 12.5 goes from "12,500" to "12,5", and 10 from "10,000" to "10".
    return russian().toString(v, 'f', 3).remove(QRegularExpression(QStringLiteral(",?0+$")));
}

QDate storedDay(const QVariant &v, const QDate &otherwise)
{
    // The fallback covers a stored null and also a missing row, since lookup then returns an empty
    // QVariant. Only the first ten characters are read, so a time stored after the ISO day does no
    // harm.
    return v.isNull() ? otherwise : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

}  // namespace

bool SaveRun::refuse(const QString &message, QStringView focusName, bool selectAll)
{
    // Without a field name the index is -1 and refuseAt leaves the focus alone. This suits
    // refusals that concern the whole form, such as the print choice.
    return refuseAt(message, focusName.isEmpty() ? -1 : field(focusName), selectAll);
}

// The result is false in every case, so a check can show its message, ask for the focus and stop
// the save in one return statement.
bool SaveRun::refuseAt(const QString &message, int focus, bool selectAll)
{
    prompts::warning(message);
    if (focus >= 0)
        m.requestFocus(focus, selectAll);
    return false;
}

void SaveRun::focus(QStringView name, bool selectAll)
{
    // A field the current set doesn't have is passed over silently, so callers needn't test for it
    // first.
    if (const int i = field(name); i >= 0)
        m.requestFocus(i, selectAll);
}

int SaveRun::count(const QString &sql, const dao::Params &params)
{
    // The statement becomes a subquery, so it must be a complete SELECT without a closing
    // semicolon. Callers may add conditions to its end, but the parameters must follow the order
    // of the question marks.
    return db.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'), params).toInt();
}

QVariant SaveRun::lookup(const QString &sql, const dao::Params &params)
{
    // No row gives an invalid QVariant. Callers that must tell a missing row from a value test
    // isValid(), as consumerTypeRules and checkNormProduct do.
    dao::Recordset rs = db.snapshot(sql, params);
    return rs.eof() ? QVariant() : rs.value(0);
}

// --- Every field by its descriptor -----------------------------------------------------------

bool SaveRun::validateFields()
{
    // Goes through the fields in descriptor order and stops at the first refusal, so the user
    // corrects one field at a time. Fields marked Optional are skipped completely: neither their
    // number format nor their uniqueness is looked at here.
    const FieldDescriptors &d = m.descriptors();
    const QString table = core::TableNames(k);
    const QString key = core::IdFields(k);
    const KindSaveSteps &s = steps();
    for (int i = 0; i < d.size(); ++i) {
        const FieldDescriptor &fd = d.at(i);
        if (fd.requiredRule == required::Optional)
            continue;
        // The kind's own rule has three answers. False stops the save, and the rule has already
        // shown its message; true accepts the field and skips the general checks below; an empty
        // optional hands the field on to them.
        if (s.fieldRule) {
            if (const std::optional<bool> own = (this->*s.fieldRule)(i)) {
                if (!*own)
                    return false;
                continue;
            }
        }
        // A list field needs both a chosen row and a text. Typed text that matches no chosen row
        // is refused just as an empty field is.
        if (fd.controlKind == control::Lookup) {
            if (!chosen(i) || trimmed(i).isEmpty())
                return refuseAt(QStringLiteral("Необходимо обязательно выбрать строку в списке ") + quoted(fd.caption)
                                    + QLatin1Char('.'),
                                i);
            // For lists the duplicate test applies to new rows and only where the kind supplies a
            // counter. The counter gets the field index, so one function can answer for a single
            // field and return 0 for the others.
            if (fd.requiredRule == required::Unique && isNew && s.duplicateChoices && (this->*s.duplicateChoices)(i) > 0)
                return refuseAt(QStringLiteral("Значение ") + quoted(trimmed(i)) + QStringLiteral(" поля ")
                                    + quoted(fd.caption)
                                    + QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение."),
                                i);
            continue;
        }
        // Other control kinds have no typed text to check, so they pass at this point.
        if (fd.controlKind != control::Text && fd.controlKind != control::Memo)
            continue;
        const QString v = trimmed(i);
        if (v.isEmpty())
            return refuseAt(QStringLiteral("Необходимо обязательно заполнить поле ") + quoted(fd.caption) + QLatin1Char('.'), i);
        bool numberOk = true;
        if (fd.numberKind == number::Whole) {
            double n = 0;
            numberOk = dao::parseNumber(v, &n);
        } else if (fd.numberKind == number::Decimal) {
            double n = 0;
            // The leading zero lets a number typed without its whole part be read: ".5" is parsed
            // as "0.5". The minus sign has to be tested on the text as typed, because after the
            // zero it would no longer stand in front.
            numberOk = !v.startsWith(QLatin1Char('-')) && dao::parseNumber(QStringLiteral("0") + v, &n);
            // A required decimal of zero counts as not filled in, unless the kind lists the field
            // in zeroAllowed.
            if (numberOk && n == 0 && !s.zeroAllowed.contains(name(i)))
                numberOk = false;
        } else if (fd.numberKind == number::TimeOfDay) {
            // Hours may have one digit but minutes need two: "7:05" is accepted, "7:5" and "24:00"
            // are not.
            numberOk = QTime::fromString(v, QStringLiteral("H:mm")).isValid();
        }
        if (!numberOk)
            return refuseAt(QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(fd.caption)
                                + QStringLiteral(" не корректно. Измените введенное значение."),
                            i);
        if (fd.requiredRule == required::Unique && !table.isEmpty() && !fd.column.isEmpty()) {
            // An edited row leaves itself out of the search, or it would clash with its own stored
            // value. A copy leaves nothing out: rowId still names the row it was made from, and
            // that row counts as a duplicate.
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(fd.column, table)
                                + (copy ? QString() : QStringLiteral(" AND %1 <> ?").arg(key));
            const QVariant found = lookup(sql, copy ? dao::Params{v} : dao::Params{v, rowId});
            if (!found.isNull() && found.toString().compare(v, Qt::CaseInsensitive) == 0) {
                const QString head = QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(fd.caption)
                                     + QStringLiteral(" уже имеется в другой строке справочника. ");
                // For one field of the kind a duplicate is a question and not a refusal. Yes goes
                // on with the remaining fields; any other answer returns the focus here and stops
                // the save.
                if (!s.askedDuplicate.isEmpty() && name(i) == s.askedDuplicate) {
                    if (!prompts::yesNo(head + QStringLiteral("Продолжить сохранение?"), prompts::Icon::None)) {
                        m.requestFocus(i);
                        return false;
                    }
                } else {
                    return refuseAt(head + QStringLiteral("Измените введенное значение."), i);
                }
            }
        }
    }
    // The values the follow-ups write into rows of their own are refused as
    // the row's are, before anything is written or asked.
    return !s.storableElsewhere || (this->*s.storableElsewhere)();
}

bool SaveRun::storable(int field, const QString &table, const QString &column)
{
    // Tries the conversion the column would need and throws the result away; only its success
    // matters. A column without a definition passes, as there is nothing to compare with.
    const std::optional<dao::FieldDef> def = db.fieldDef(table, column);
    QVariant converted;
    if (!def || columnValue(*def, trimmed(field), &converted))
        return true;
    return refuseAt(incorrectValueText(trimmed(field), fieldName(field)), field, true);
}

// --- The table's own rules, before the fields are checked -----------------------------

// An opening lot without its delivery date is saved even unchanged.
void SaveRun::markUnsavedOpeningLot()
{
    if (rowId == 0 || m.isModified())
        return;
    // Only a stored lot whose status reads as yes and whose rddate is null is marked. A lot the
    // user has already changed returned above, since it is going to be saved anyway.
    dao::Recordset rs = db.snapshot(QStringLiteral("select status, rddate from storage where id = ?"), {rowId});
    if (!rs.eof() && isStoredYes(rs.value(0)) && rs.value(1).isNull())
        m.markModified();
}

bool SaveRun::stockLotRules()
{
    // The dates are checked first, and a refusal there skips the quantity, so one message appears
    // at a time. The delivery day comes through a member pointer, because stock lots and receipt
    // lines find it differently.
    return lotDates(&SaveRun::stockLotDelivery) && nonZeroQuantity();
}

bool SaveRun::receiptLineRules()
{
    return lotDates(&SaveRun::receiptDelivery) && nonZeroQuantity();
}

// The day a lot was made on is neither after its sell-by day nor after its delivery.
bool SaveRun::lotDates(QDate (SaveRun::*deliveredOn)())
{
    // Each comparison needs two valid dates, so a day left empty is not held against the other.
    // Equal days pass: a lot may be made on its sell-by day or on the day of its delivery.
    const int made = field(u"date_izg");
    const QDate madeOn = date(made);
    const QDate until = date(u"date_realization");
    if (madeOn.isValid() && until.isValid() && madeOn > until)
        return refuseAt(QStringLiteral("Дата выработки не может быть больше даты реализации. Измените введенное значение."),
                        made);
    const QDate delivered = (this->*deliveredOn)();
    if (madeOn.isValid() && delivered.isValid() && madeOn > delivered)
        return refuseAt(QStringLiteral("Дата выработки не может быть больше даты поставки ") + dayText(delivered)
                            + QStringLiteral(". Измените введенное значение."),
                        made);
    return true;
}

// A lot of the stock list: the delivery typed for a copy or an opening lot,
// else its receipt's day (today without one).
QDate SaveRun::stockLotDelivery()
{
    // An opening lot is one stored with its status set. For it and for a copy the delivery typed
    // in the form counts, and an empty one comes back as an invalid date, which makes lotDates
    // skip that comparison.
    const bool opening = rowId != 0 && !copy
                         && isStoredYes(lookup(QStringLiteral("select status from storage where id = ?"), {rowId}));
    const int d = field(u"rddate");
    if ((copy || opening) && d >= 0)
        return date(d);
    // An ordinary stored lot takes the day of its receipt, found through the lot's own id. Without
    // a receipt or without a day there, the current day of the context stands in.
    if (!copy || d < 0)
        return storedDay(lookup(QStringLiteral("select receipt.rdate from receipt, storage where "
                                               "storage.id_receipt = receipt.id and storage.id = ?"),
                                {rowId}),
                         ctx.today);
    return QDate();
}

QDate SaveRun::receiptDelivery()
{
    // A line of a receipt belongs to the open document, so the day is read from that document and
    // not through the lot, which may not be stored yet.
    return storedDay(lookup(QStringLiteral("select rdate from receipt where id = ?"), {ctx.currentDocumentId}), ctx.today);
}

bool SaveRun::nonZeroQuantity()
{
    // A field set without a quantity passes, so the rule can be shared by kinds with different
    // fields. It runs before the general checks, where an Optional quantity would be skipped.
    const int q = field(u"quantity");
    if (q >= 0 && dao::readLeadingDecimal(text(q)) == 0)
        return refuseAt(QStringLiteral("Введите количество отличное от нуля."), q);
    return true;
}

bool SaveRun::writeOffRules()
{
    // The stock question comes after the zero test, so a user who forgot the quantity isn't asked
    // about the balance first.
    return nonZeroQuantity() && checkWriteOffStock();
}

bool SaveRun::organisationRules()
{
    const int i = field(u"inn");
    // An empty field passes, which keeps the number optional; a filled one is held to a minimum
    // length of ten characters.
    if (i >= 0 && !trimmed(i).isEmpty() && text(i).size() < 10)
        return refuseAt(QStringLiteral("Введите 10 цифр в поле \"ИНН\"."), i);
    return true;
}

// A new menu type's name is new in its season and its number of days is
// given; a changed one remembers its stored grouping.
bool SaveRun::menuTypeRules()
{
    // The same name may appear again in another season, so the search goes by both values. Without
    // a chosen season there is nothing to compare, and the test is left out.
    if (isNew && chosen(u"sezon")) {
        if (count(QStringLiteral("select id from type_menu where sezon = ? and tname = ?"), {id(u"sezon"), trimmed(u"tname")})
            > 0)
            return refuse(QStringLiteral("Тип меню с наименованием ") + quoted(text(u"tname"))
                              + QStringLiteral(" для сезона ") + quoted(text(u"sezon"))
                              + QStringLiteral(" уже добавлен в справочник."),
                          u"tname");
    }
    if (isNew) {
        const int days = field(u"days");
        double n = 0;
        // A text that can't be read as a number is treated like zero. Where the field set has no
        // days field the rule is silent.
        if (days >= 0 && (!dao::parseNumber(trimmed(days), &n) || n == 0))
            return refuseAt(QStringLiteral("Введите количество дней план-меню."), days);
    } else {
        // These two members outlive the check: they keep the grouping as it was stored and whether
        // the form now differs from it, before the row is overwritten.
        storedMenuStatus = int(dao::numberValue(lookup(QStringLiteral("select status from type_menu where id = ?"), {rowId})));
        menuStatusChanged = storedMenuStatus != id(u"status");
    }
    return true;
}

bool SaveRun::normLineRules()
{
    // A meal goes once into a norm. The norm is the open document, so its id comes from the
    // context and not from a field of this form.
    if (isNew
        && count(QStringLiteral("select IDNP from norms_point where id_eating = ? and id_norms = ?"),
                 {id(u"id_eating"), ctx.currentDocumentId})
               > 0) {
        // The group name is fetched for the message alone, after the clash is known, which saves a
        // query in the usual case.
        const QVariant group = lookup(QStringLiteral("select gname from norms where id = ?"), {ctx.currentDocumentId});
        return refuse(QStringLiteral("Норма на прием пищи ") + quoted(text(u"id_eating"))
                          + QStringLiteral(" уже добавлена в группу ") + quoted(group.toString()) + QStringLiteral("."),
                      u"id_eating");
    }
    return true;
}

bool SaveRun::vitaminRules()
{
    const int i = field(u"shname");
    if (i >= 0 && text(i).contains(QLatin1Char('.'))) {
        // This informs and doesn't ask: the save goes on with the replaced text, so "B.12" is
        // stored as "B_12". The change goes through the model, so the later field checks already
        // see the new name.
        prompts::information(QStringLiteral("В кратком наименовании витамина обнаружены недопустимые символы. "
                                            "Программа автоматически заменит их на символ \"_\"."));
        m.setText(i, QString(text(i)).replace(QLatin1Char('.'), QLatin1Char('_')));
    }
    return true;
}

bool SaveRun::normRules()
{
    const int product = id(u"id_product");
    const int type = id(u"id_type_eating");
    // The parameter list and the SQL below are both chosen by isNew and must stay in step: an
    // edited row adds its own id to one and the matching condition to the other.
    const dao::Params pair = isNew ? dao::Params{product, type} : dao::Params{product, type, rowId};
    const QString sql = QStringLiteral("select gname from norms where id_product = ? and id_type_eating = ?")
                        + (isNew ? QString() : QStringLiteral(" and id <> ?"));
    if (count(sql, pair) > 0) {
        const QString group = lookup(sql, pair).toString();
        QString message = QStringLiteral("Продукт ") + quoted(text(u"id_product"))
                          + QStringLiteral(" уже добавлен в нормы в группу ") + quoted(group);
        // The message names the consumer type only for an edited row, though the search goes by
        // product and consumer type in both cases.
        if (!isNew)
            message += QStringLiteral(" для типа довольствующихся ") + quoted(text(u"id_type_eating"));
        return refuse(message + QLatin1Char('.'), u"id_product");
    }
    return true;
}

// The total of a journal line is its consumers times the grams of one.
bool SaveRun::vitaminJournalRules()
{
    const int total = field(u"qv");
    // All three fields must be there before anything is computed. The total is then overwritten
    // whatever it held: 25 consumers at 0.07 give 1.75.
    if (field(u"quantity_eatings") >= 0 && field(u"quantity_vita") >= 0 && total >= 0) {
        const double v = dao::roundHalfEven(number(u"quantity_eatings") * number(u"quantity_vita"), 3);
        m.setText(total, dao::numberText(v));
    }
    return true;
}

bool SaveRun::nutrientRules()
{
    struct Bound { QStringView field; const char *zero; const char *over; };
    // One exact percentage or the two ends of an interval are checked, depending on the check box.
    // Fields of the other mode are not looked at, so leftovers in them can't stop the save.
    const QList<Bound> bounds = checked(u"exact")
        ? QList<Bound>{{u"proz", "Введите процент распределения пищевых веществ и энергии.",
                        "Введите процент распределения пищевых веществ и энергии менее 100%."}}
        : QList<Bound>{{u"proz1", "Введите процент начала интервала распределения пищевых веществ и энергии.",
                        "Введите процент начала интервала распределения пищевых веществ и энергии менее 100%."},
                       {u"proz2", "Введите процент окончания интервала распределения пищевых веществ и энергии.",
                        "Введите процент окончания интервала распределения пищевых веществ и энергии менее 100%."}};
    for (const Bound &b : bounds) {
        const double v = number(b.field);
        if (v == 0)
            return refuse(QString::fromUtf8(b.zero), b.field);
        if (v > 100)
            return refuse(QString::fromUtf8(b.over), b.field);
    }
    const bool inPlace = !isNew;
    // A meal has one line of this distribution. An edited row leaves itself out by idrc, and the
    // extra parameter is added under the same condition as the extra SQL.
    if (count(QStringLiteral("select id_eating from rasps_call where id_eating = ?")
                  + (inPlace ? QStringLiteral(" and idrc <> ?") : QString()),
              inPlace ? dao::Params{id(u"id_eating"), rowId} : dao::Params{id(u"id_eating")})
        > 0)
        return refuse(QStringLiteral("Распределение пищевых веществ и энергии для приема пищи ") + quoted(text(u"id_eating"))
                          + QStringLiteral(" уже введено. Выберите другой прием пищи."),
                      u"id_eating");
    return true;
}

bool SaveRun::dishVolumeRules()
{
    // With the exact box set one volume is needed, otherwise both ends of the interval. The fields
    // of the mode not in use may stay at zero.
    if (checked(u"exact")) {
        if (number(u"objem") == 0)
            return refuse(QStringLiteral("Введите точное значение объема блюда."), u"objem");
    } else {
        if (number(u"objemMin") == 0)
            return refuse(QStringLiteral("Введите значение начала интервала объема блюда."), u"objemMin");
        if (number(u"objemMax") == 0)
            return refuse(QStringLiteral("Введите значение окончания интервала объема блюда."), u"objemMax");
    }
    // One volume is kept for each pair of consumer type and meal, so the same meal may still be
    // entered for another type.
    const bool inPlace = !isNew;
    const int type = id(u"id_type_eating");
    const int meal = id(u"id_eating");
    if (count(QStringLiteral("select id_eating from SOBBLUD where id_type_eating = ? and id_eating = ?")
                  + (inPlace ? QStringLiteral(" and idso <> ?") : QString()),
              inPlace ? dao::Params{type, meal, rowId} : dao::Params{type, meal})
        > 0)
        return refuse(QStringLiteral("Значение суммарного объема блюд для приема пищи ") + quoted(text(u"id_eating"))
                          + QStringLiteral(" уже введено. Выберите другой прием пищи."),
                      u"id_eating");
    return true;
}

bool SaveRun::fixedPlanCostRules()
{
    if (!isNew)
        return true;
    // Only the first ten characters of the stored value are compared, so a row clashes by its day
    // even if a time follows it. The typed date is written in the same yyyy-MM-dd form.
    const QDate d = date(u"pldate");
    if (count(QStringLiteral("select pldate from PLSTOIM where id_type_eating = ? and substr(pldate, 1, 10) = ?"),
              {id(u"id_type_eating"), d.toString(Qt::ISODate)})
        > 0)
        return refuse(QStringLiteral("Плановая стоимость на дату ") + dayText(d)
                          + QStringLiteral(" уже введена. Измените значение даты."),
                      u"pldate");
    return true;
}

bool SaveRun::physiologicalNormRules()
{
    // A consumer type has one row of these norms. An edited row leaves itself out by idf; without
    // that it could not be saved again under its own type.
    const bool inPlace = !isNew;
    const int type = id(u"id_type_eating");
    if (count(QStringLiteral("select id_type_eating from fnorms where id_type_eating = ?")
                  + (inPlace ? QStringLiteral(" and idf <> ?") : QString()),
              inPlace ? dao::Params{type, rowId} : dao::Params{type})
        > 0)
        return refuse(QStringLiteral("Физиологические нормы для типа довольствующегося ") + quoted(text(u"id_type_eating"))
                          + QStringLiteral(" уже введены. Выберите другой тип довольствующегося."),
                      u"id_type_eating");
    return true;
}

// A consumer type counted in day menus keeps its menu type.
bool SaveRun::consumerTypeRules()
{
    if (isNew)
        return true;
    // The stored menu type is compared with the form first, and the day menus are searched only
    // when it has changed. A type that no day menu uses may therefore be moved freely.
    const QVariant stored = lookup(QStringLiteral("select id_type_menu from type_eating where id = ?"), {rowId});
    if (stored.isValid() && dao::numberValue(stored) != id(u"id_type_menu")
        && count(QStringLiteral("select id_type_eating from quantity_eating where id_type_eating = ?"), {rowId}) > 0)
        return refuse(QStringLiteral("Невозможно изменить поле \"Тип меню\", так как тип довольствующихся ")
                          + quoted(text(u"shname")) + QStringLiteral(" используется в документах меню на день."),
                      u"id_type_menu");
    return true;
}

bool SaveRun::recipeLineRules()
{
    if (trimmed(u"vih_kol").isEmpty())
        return refuse(QStringLiteral("Обязательно введите вес блюда для песчета весов продуктов!"), u"vih_kol");
    // An empty field gets its own message above; here a text that isn't a number, zero and a
    // negative weight are refused together.
    double w = 0;
    if (!dao::parseNumber(trimmed(u"vih_kol"), &w) || w <= 0)
        return refuse(QStringLiteral("Вес блюда для песчета весов продуктов должен быть больше нуля!"), u"vih_kol");
    return true;
}

// --- Fields of a kind checked their own way ----------------------------------------------------

// A comment line needs its comment and no main line; a comment's weights
// are free text, checked by nothing.
std::optional<bool> SaveRun::recipeFieldRule(int i)
{
    // The answers follow the contract in validateFields: true also switches off the general checks
    // for the field, so it may only be returned where nothing more is to be tested. Fields that
    // fit none of the cases go on to those checks.
    const QString n = name(i);
    if (m.isCommentLine() && n == u"id_MainCard")
        return true;
    if (m.isCommentLine() && n == u"item") {
        if (trimmed(i).isEmpty())
            return refuseAt(QStringLiteral("Необходимо обязательно ввести комментарий."), i);
        return true;
    }
    if ((n == u"brutto" || n == u"netto") && checked(u"isComment"))
        return true;
    return std::nullopt;
}

int SaveRun::substituteDuplicates(int i)
{
    // validateFields calls this for each unique list field of a new row. The pair is tested once,
    // at the substitute; a count at the product too would let the same clash be reported on the
    // wrong field.
    if (name(i) != u"id_product_replace")
        return 0;
    return count(QStringLiteral("select id from replace where id_product_replace = ? and id_product = ?"),
                 {id(u"id_product_replace"), id(u"id_product")});
}

int SaveRun::normDuplicates(int i)
{
    // The test needs product, consumer type and group together, so the same product in another
    // group isn't a duplicate here. That case is put to the user later, in checkNormProduct.
    if (name(i) != u"id_product")
        return 0;
    return count(QStringLiteral("select id from norms where id_type_eating = ? and id_product = ? and gname = ?"),
                 {id(u"id_type_eating"), id(u"id_product"), text(u"gname")});
}

int SaveRun::dishVolumeDuplicates(int i)
{
    // Answers for the meal alone, but counts by consumer type and meal, the same pair that
    // dishVolumeRules tests.
    if (name(i) != u"id_eating")
        return 0;
    return count(QStringLiteral("select idso from sobblud where id_type_eating = ? and id_eating = ?"),
                 {id(u"id_type_eating"), id(u"id_eating")});
}

bool SaveRun::productVitaminsStorable()
{
    // Vitamin fields are stored as rows of vitamin_quantity and not as columns of the product, so
    // each is tried against the column it will be written to. The first one that doesn't fit stops
    // the save.
    const FieldDescriptors &d = m.descriptors();
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).isVitamin() && !storable(i, QStringLiteral("vitamin_quantity"), QStringLiteral("quantity")))
            return false;
    return true;
}

bool SaveRun::physiologicalVitaminsStorable()
{
    // The same test for the norms, whose vitamins go to fnorms_vit in the column kol.
    const FieldDescriptors &d = m.descriptors();
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).isVitamin() && !storable(i, QStringLiteral("fnorms_vit"), QStringLiteral("kol")))
            return false;
    return true;
}

bool SaveRun::dayMenuStorable()
{
    const int quantity = field(u"quantity");
    // The count is stored in quantity_eating, so it is tried against that table. A form without
    // the field passes.
    return quantity < 0 || storable(quantity, QStringLiteral("quantity_eating"), QStringLiteral("quantity"));
}

// --- The rules of the kinds, after the fields -------------------------------------------------

namespace {

SaveResult passed(bool ok)
{
    // Joins the two kinds of check: the ones returning bool know just pass or refuse, while a
    // kind's check can also end with ClosedUnsaved.
    return ok ? SaveResult::Saved : SaveResult::Refused;
}

}  // namespace

// The lot holds the quantity, and the consumer type is on allowance (or the user goes on).
SaveResult SaveRun::expenseChecks()
{
    if (!checkExpenseStock())
        return SaveResult::Refused;
    // A status of 0 leads to the question. A null status, or a type that isn't found, asks nothing
    // and lets the line through.
    const QVariant status = lookup(QStringLiteral("select status from type_eating where id = ?"), {id(u"id_type_eating")});
    if (!status.isNull() && status.isValid() && dao::numberValue(status) == 0
        && !prompts::yesNo(QStringLiteral("Выбранный тип ") + quoted(listText(u"id_type_eating"))
                               + QStringLiteral(" не стоит на довольствии! Продолжить?"),
                           prompts::Icon::Warning))
        return SaveResult::Refused;
    return SaveResult::Saved;
}

SaveResult SaveRun::unitChecks()
{
    // The zero in front turns an empty text into "0", so an empty coefficient is refused together
    // with a typed zero, while ".5" reads as 0.5.
    if (dao::readLeadingDecimal(QStringLiteral("0") + text(u"koef")) == 0)
        return passed(refuse(QStringLiteral("Внимание! Введите ненулевой коэффициент пересчета!"), u"koef"));
    return SaveResult::Saved;
}

SaveResult SaveRun::dayMenuChecks()
{
    return passed(checkConsumerCounts());
}

SaveResult SaveRun::printChoiceChecks()
{
    if (!checked(u"selectedCards") && !checked(u"groupCards") && !checked(u"allCards"))
        return passed(refuse(QStringLiteral("Необходимо выбрать параметр печати в разделе \"Печатать:\"!")));
    return SaveResult::Saved;
}

SaveResult SaveRun::normChecks()
{
    // The group must be settled first, because it may record a rename that checkNormProduct reads.
    // Its result is handed on unchanged, as ClosedUnsaved must not turn into a plain refusal.
    const SaveResult r = checkNormGroup();
    if (r != SaveResult::Saved)
        return r;
    return passed(checkNormProduct());
}

SaveResult SaveRun::substituteChecks()
{
    // Compares the ids and not the shown names, so two products with equal names remain different.
    if (id(u"id_product") == id(u"id_product_replace"))
        return passed(refuse(QStringLiteral("Продукт и продукт-заменитель совпадают. Измените выбранные значения."),
                             u"id_product_replace"));
    return SaveResult::Saved;
}

SaveResult SaveRun::plannedDayChecks()
{
    // Day names are compared in upper case, so a name that differs only in case is caught. ownId
    // keeps the row being saved out of its own search.
    if (count(QStringLiteral("select id from days where id_type_menu = ? and upper(dname) = upper(?) and id <> ?"),
              {id(u"id_type_menu"), text(u"dname"), ownId})
        > 0)
        return passed(refuse(QStringLiteral("Для типа меню ") + quoted(listText(u"id_type_menu"))
                                 + QStringLiteral(" уже добавлен день ") + quoted(text(u"dname"))
                                 + QStringLiteral(". Измените выбранные значения."),
                             u"dname"));
    return SaveResult::Saved;
}

SaveResult SaveRun::vitaminContentChecks()
{
    // A product holds each vitamin once. The same vitamin entered for another product is no clash.
    if (count(QStringLiteral("select id from vitamin_quantity where id_product = ? and id_vitamin = ? and id <> ?"),
              {id(u"id_product"), id(u"id_vitamin"), ownId})
        > 0)
        return passed(refuse(QStringLiteral("На продукт ") + quoted(listText(u"id_product"))
                             + QStringLiteral(" уже добавлен витамин ") + quoted(listText(u"id_vitamin"))
                             + QLatin1Char('.')));
    return SaveResult::Saved;
}

SaveResult SaveRun::outputChecks()
{
    // One output is allowed for each pair of dish and consumer type, so a dish may have several
    // rows, one per type.
    if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? and id <> ?"),
              {id(u"id_card_recipe"), id(u"id_type_eating"), ownId})
        > 0)
        return passed(refuse(QStringLiteral("На блюдо ") + quoted(listText(u"id_card_recipe")) + QStringLiteral(" для типа ")
                             + quoted(listText(u"id_type_eating")) + QStringLiteral(" уже добавлен выход.")));
    return SaveResult::Saved;
}

// A nested dish is neither the dish itself nor a dish that holds it.
SaveResult SaveRun::recipeLineChecks()
{
    // The item field is a dish id only when isCard is set, so the test would mean nothing for
    // products or comments. A copy is tested even if its source was a comment line, as long as the
    // comment box is now clear.
    if ((!m.isCommentLine() || copy) && !checked(u"isComment") && checked(u"isCard")) {
        if (id(u"id_card_recipes") == id(u"item"))
            return passed(refuse(QStringLiteral("Нельзя вложить блюдо в себя!"), u"item"));
        // The arguments ask whether the nested dish already holds the edited one. If A contains B,
        // adding A to B would make a circle: item is A, the edited dish is B, and the line is
        // refused.
        if (costing::CardContainsCard(db, id(u"item"), id(u"id_card_recipes")))
            return passed(refuse(QStringLiteral("Нельзя вложить блюдо в себя!")));
    }
    return SaveResult::Saved;
}

// The question when a line takes more than its lot holds; true to go on.
static bool stockQuestion(SaveRun &run, double quantity, const QVariant &balance, int quantityField)
{
    if (balance.isNull())
        return true;  // a lot without a stored quantity is not limited
    // Sums of stored quantities carry small binary errors. Rounding to three decimals keeps a
    // balance such as 2.4999999999 from raising the question for a line that takes exactly 2.5.
    const double available = dao::roundHalfEven(dao::numberValue(balance), 3);
    if (quantity <= available)
        return true;
    prompts::Prompt p;
    p.text = QStringLiteral("На складе не хватает продукта либо вы неправильно заполнили поле Количество! Доступно: ")
             + balanceText(available) + QStringLiteral(" единиц продукта. Продолжить?");
    p.icon = prompts::Icon::Warning;
    p.buttons = prompts::Buttons::YesNo;
    // No is the default, so a hasty Enter doesn't overdraw the lot. Any answer but Yes selects the
    // quantity for correction and makes the caller refuse the save.
    p.defaultAnswer = prompts::Answer::No;
    if (prompts::service().ask(p) == prompts::Answer::Yes)
        return true;
    run.m.requestFocus(quantityField, true);
    return false;
}

static QString noStockMessage(const QDate &date)
{
    return QStringLiteral("На складе на ") + russian().toString(date, QStringLiteral("dd MMMM yyyy"))
           + QStringLiteral("г. нет данного продукта!");
}

bool SaveRun::checkExpenseStock()
{
    // The balance is taken as of the document's day and not the current one; the current day
    // serves only when the document has no valid date.
    const QDate date = ctx.documentDate.isValid() ? ctx.documentDate : ctx.today;
    const int lot = id(u"id_storage");
    costing::StockScope scope;
    scope.lotId = lot;
    // The stored version of this line is left out of the balance. Otherwise editing a line would
    // count its old quantity as already taken and ask about stock that the line itself holds.
    scope.excludedExpenseLineId = ownId;
    dao::Recordset rs = db.snapshot(costing::stockBalanceCte(scope) + QStringLiteral(" SELECT ostatok FROM ostatok"),
                                    costing::stockBalanceParams(scope, date));
    // No row means the lot isn't in stock on that day, which is refused outright. A row with too
    // small a balance only leads to a question.
    if (rs.eof())
        return refuse(noStockMessage(date));
    QVariant balance = rs.value(0);
    // The other lines of a draft document are not in the balance yet.
    const QVariant docStatus = lookup(QStringLiteral("select status from expence_docum where id = ?"), {ctx.currentDocumentId});
    if (!balance.isNull() && dao::numberValue(docStatus) != core::docstatus::Approved) {
        // With a balance of 10 and another line of the same draft taking 4 from this lot, 6 is
        // left, so a quantity of 7 raises the question. The own line is excluded here as well, or
        // an edit would count it twice.
        const double others = dao::numberValue(
            db.scalar(QStringLiteral("select sum(quantity) from expense where id_expence_docum = ? and id_storage = ? "
                                     "and id <> ?"),
                      {ctx.currentDocumentId, lot, ownId}));
        balance = dao::numberValue(balance) - others;
    }
    return stockQuestion(*this, number(u"quantity"), balance, field(u"quantity"));
}

bool SaveRun::checkWriteOffStock()
{
    // Works as for an expense line, but with the date of the write-off and with the write-off line
    // left out of the balance.
    const QDate date = ctx.writeOffDate.isValid() ? ctx.writeOffDate : ctx.today;
    costing::StockScope scope;
    scope.lotId = id(u"id_storage");
    scope.excludedWriteOffLineId = ownId;
    dao::Recordset rs = db.snapshot(costing::stockBalanceCte(scope) + QStringLiteral(" SELECT ostatok FROM ostatok"),
                                    costing::stockBalanceParams(scope, date));
    if (rs.eof())
        return refuse(noStockMessage(date));
    return stockQuestion(*this, number(u"quantity"), rs.value(0), field(u"quantity"));
}

// --- Norms and their product groups ---------------------------------------------------------

SaveResult SaveRun::checkNormGroup()
{
    // Decides what the group name and norm in the form mean for the other rows of the group. A
    // name that isn't in the list may be a new group or a rename; a name from the list may move
    // this row or all. Changes to other rows are only queued, so a later question can still stop
    // the save before anything is written.
    const int et = id(u"id_type_eating");
    const QString typed = text(u"gname").trimmed();
    if (typed.isEmpty()) {
        refuse(QStringLiteral("Необходимо выбрать группу продуктов из списка или ввести новую!"), u"gname");
        return SaveResult::Refused;
    }
    // A reference into the model: changing its items, index and text below changes what the group
    // field holds, without a separate call.
    FieldState &group = m.fieldState(field(u"gname"));
    const double typedNorm = dao::readLeadingDecimal(QStringLiteral("0") + text(u"norm"));
    // The first row found speaks for the group, as its rows are meant to share one norm. False
    // means the group has no rows yet for this consumer type.
    auto firstNorm = [&](const QString &g, QVariant *norm) {
        dao::Recordset rs = db.snapshot(QStringLiteral("select norm from norms where gname = ? and id_type_eating = ?"),
                                        {g, et});
        if (rs.eof())
            return false;
        *norm = rs.value(0);
        return true;
    };
    // The group's changes are written with the row, after every question.
    auto setGroupNorm = [this, et](const QString &g, const QVariant &norm) {
        // The values are captured by copy because the lambda runs after this function has
        // returned. A reference to a local would be dead by then.
        m_checkWrites.push_back([this, et, g, norm] {
            db.execute(QStringLiteral("update norms set norm = ? where gname = ? and id_type_eating = ?"), {norm, g, et});
        });
    };
    auto renameGroup = [this, et](const QString &from, const QString &to) {
        // The old name is remembered at once, though the update itself waits. checkNormProduct
        // runs in between and must still find the rows under that name.
        m_groupRenamedFrom = from;
        m_checkWrites.push_back([this, et, from, to] {
            db.execute(QStringLiteral("update norms set gname = ? where gname = ? and id_type_eating = ?"), {to, from, et});
        });
    };
    auto normQuestion = [&](const QString &g) {
        return prompts::yesNoCancel(QStringLiteral("Вы изменили норму для группы продуктов ") + quoted(g)
                                        + QStringLiteral("! Сохранить для всей группы продуктов? \"Да\" - сохранить, "
                                                         "\"Нет\" - сохранить прежнее значение, \"Отмена\" - не сохранять."),
                                    prompts::Icon::Question);
    };
    // Cancel in the norm question gives up the whole edit: the model is marked unchanged and the
    // result closes the editor without saving. Cancel in the question about a new name only
    // returns to the field.
    auto leaveUnsaved = [&] {
        m.clearModified();
        return SaveResult::ClosedUnsaved;
    };

    // A chosen row alone isn't enough: the user may have picked a group and then typed over it.
    // The shown text must still equal the chosen entry.
    const bool isItem = chosen(u"gname") && listText(u"gname") == text(u"gname");
    if (!isItem) {
        int itemIndex = -1;
        for (int i = 0; i < group.items.size(); ++i)
            if (group.items.at(i).text == text(u"gname"))
                itemIndex = i;
        if (itemIndex >= 0) {
            group.currentIndex = itemIndex;  // the typed text names an item: take it
        } else {
            auto addAsNew = [&] {
                // The new name is put first in the list with id 0 and chosen, so that listText
                // gives it to the checks that follow.
                group.items.prepend({typed, 0});
                group.currentIndex = 0;
                group.text = typed;
            };
            // A new row has no earlier group that could be renamed, so its typed name becomes a
            // new group without a question.
            if (rowId == 0) {
                addAsNew();
                return SaveResult::Saved;
            }
            const prompts::Answer a = prompts::yesNoCancel(
                QStringLiteral("Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить "
                               "как новую? \"Да\" - изменить уже существующую группу, \"Нет\" - сохранить как новую, "
                               "\"Отмена\" - не сохранять."),
                prompts::Icon::Information);
            if (a == prompts::Answer::Cancel) {
                focus(u"gname");
                return SaveResult::Refused;
            }
            if (a == prompts::Answer::No) {
                addAsNew();
                return SaveResult::Saved;
            }
            // The group to rename is the one chosen when the row was loaded. If there was none, or
            // its index no longer fits the list, the name stays empty and both the norm question
            // and the rename are skipped.
            const int g0Index = m.loadedGroupIndex();
            const QString g0 = g0Index >= 0 && g0Index < group.items.size() ? group.items.at(g0Index).text : QString();
            QVariant stored;
            // The norm is settled before the rename is queued, so its update still names the old
            // group g0. In the other order it would look for rows that already carry the new name.
            if (!g0.isEmpty() && firstNorm(g0, &stored) && dao::numberValue(stored) != typedNorm) {
                switch (normQuestion(typed)) {
                case prompts::Answer::Yes: setGroupNorm(g0, typedNorm); break;
                case prompts::Answer::No: m.setText(field(u"norm"), dao::numberText(dao::numberValue(stored))); break;
                default: return leaveUnsaved();
                }
            }
            if (!g0.isEmpty())
                renameGroup(g0, typed);
            // The list entry is renamed in place so that the old name doesn't stay on offer.
            // Without such an entry the new name goes to the front of the list.
            if (g0Index >= 0 && g0Index < group.items.size()) {
                group.items[g0Index].text = typed;
                group.currentIndex = g0Index;
            } else {
                group.items.prepend({typed, 0});
                group.currentIndex = 0;
            }
            group.text = typed;
            return SaveResult::Saved;
        }
    }

    // From here the name is one from the list, either picked or typed exactly as an entry.
    const QString g = listText(u"gname");
    const QString storedGroup = rowId != 0 ? m.row().value(QStringLiteral("gname")).toString() : QString();
    bool renameAll = false;
    QString workGroup = g;
    // The question is put only for a stored row whose group has changed. No moves this product
    // alone; Yes renames the old group for every row of the consumer type.
    if (rowId != 0 && m.row().isLoaded() && storedGroup != g) {
        workGroup = storedGroup;
        renameAll = prompts::yesNo(QStringLiteral("Вы изменили наименование группы продуктов! Изменить группу продуктов у "
                                                  "всех? \"Да\" - изменить у всех, \"Нет\" - изменить только у выбранного "
                                                  "продукта."),
                                   prompts::Icon::Question);
    }
    QVariant stored;
    if (!firstNorm(workGroup, &stored))
        return SaveResult::Saved;
    // Here the rename is queued first, so the norm updates below go by the new name g, the reverse
    // of the order used for a typed name.
    if (renameAll)
        renameGroup(workGroup, g);
    if (dao::numberValue(stored) != typedNorm) {
        switch (normQuestion(g)) {
        case prompts::Answer::Yes: setGroupNorm(g, typedNorm); break;
        // With 30 stored and 35 typed, No puts 30 back into the field and queues 30 for the group,
        // while Yes queues 35. The typed norm is thus never saved for this row alone when the user
        // answers No.
        case prompts::Answer::No:
            m.setText(field(u"norm"), dao::numberText(dao::numberValue(stored)));
            setGroupNorm(g, dao::numberValue(stored));
            break;
        default: return leaveUnsaved();
        }
    }
    return SaveResult::Saved;
}

bool SaveRun::checkNormProduct()
{
    const int et = id(u"id_type_eating");
    const int product = id(u"id_product");
    const QString g = listText(u"gname");
    // A group renamed to this one by the save holds its rows under the new name.
    const QString renamed = m_groupRenamedFrom.isEmpty() ? g : m_groupRenamedFrom;
    // Without a rename both names are the same and the search is for one group. The same product
    // twice in a group is refused, while in another group, as tested below, it is a question.
    if (count(QStringLiteral("select id from norms where gname in (?, ?) and id_product = ? and id_type_eating = ? "
                             "and id <> ?"),
              {g, renamed, product, et, rowId})
        > 0)
        return refuse(QStringLiteral("Нормы питания для продукта ") + quoted(listText(u"id_product"))
                          + QStringLiteral(" в группе продуктов ") + quoted(g)
                          + QStringLiteral(" для типа довольствующихся ") + quoted(listText(u"id_type_eating"))
                          + QStringLiteral(" уже указаны в другой строке справочника. Измените введенные значения."),
                      u"id_product");
    const QVariant other = lookup(QStringLiteral("select gname from norms where id_product = ? and id_type_eating = ? "
                                                 "and id <> ?"),
                                  {product, et, rowId});
    if (other.isValid()) {
        prompts::Prompt p;
        p.text = QStringLiteral("Нормы питания для продукта ") + quoted(listText(u"id_product")) + QStringLiteral(" в типе довольствующихся ")
                 + quoted(listText(u"id_type_eating")) + QStringLiteral(" уже указаны в другой строке справочника для группы продуктов ")
                 + quoted(other.toString()) + QStringLiteral(". Уверены, что хотите сохранить?");
        p.icon = prompts::Icon::Warning;
        p.buttons = prompts::Buttons::YesNo;
        p.defaultAnswer = prompts::Answer::No;
        // Any answer but Yes stops the save and returns to the product. No is the default, since a
        // product in two groups is an exception.
        if (prompts::service().ask(p) != prompts::Answer::Yes) {
            focus(u"id_product");
            return false;
        }
    }
    return true;
}

// --- Consumer counts of a day-menu line -------------------------------------------------------

bool SaveRun::checkConsumerCounts()
{
    // An unchanged count asks nothing, so other fields of the line can be edited without the
    // question about copying.
    const int n = qRound(dao::readLeadingDecimal(trimmed(u"quantity")));
    if (n == m.loadedEatersCount())
        return true;
    const QString scope = ctx.menuGrouping == core::grouping::ByCategories ? QStringLiteral("на всю категорию блюд") : QStringLiteral("на весь прием пищи");
    const prompts::Answer a = prompts::yesNoCancel(
        QStringLiteral("Скопировать введенное Вами количество на весь день - нажмите \"Да\", ") + scope
            + QStringLiteral(" - нажмите \"Нет\", не копировать - нажмите \"Отмена\"?"),
        prompts::Icon::Question);
    // Written with the row, after every question.
    const int type = id(u"id_type_eating");
    const int meal = id(u"id_eating");
    const int dayMenu = ctx.dayMenuId;
    // Yes queues the count for every line of the day menu with this consumer type, No for the
    // lines of one meal, and Cancel queues nothing and saves this line alone. No answer refuses
    // the save.
    if (a == prompts::Answer::Yes)
        m_checkWrites.push_back([this, n, type, dayMenu] {
            db.execute(QStringLiteral("update quantity_eating set quantity = ? where id_type_eating = ? and "
                                      "id_day_menu_point in (select id from day_menu_point where id_day_menu = ?)"),
                       {n, type, dayMenu});
        });
    else if (a == prompts::Answer::No)
        m_checkWrites.push_back([this, n, type, dayMenu, meal] {
            // The meal is taken from day_menu_point, because quantity_eating reaches the day and
            // the meal through that table.
            db.execute(QStringLiteral("update quantity_eating set quantity = ? where id_type_eating = ? and "
                                      "id_day_menu_point in (select id from day_menu_point where id_day_menu = ? and "
                                      "id_eating = ?)"),
                       {n, type, dayMenu, meal});
        });
    return true;
}

// --- Checks of the write path ---------------------------------------------------------------

bool SaveRun::checkSeasonPeriod()
{
    dao::Recordset rs = db.snapshot(QStringLiteral("select day_n, mes_n, day_o, mes_o from sezon where id_product = ? "
                                                   "and idsez <> ?"),
                                    {id(u"id_product"), ownId});
    // A season is a day and a month without a year. The product's other seasons are compared with
    // it one by one, as two periods may overlap without sharing a start or an end.
    const costing::SeasonPeriod period{id(u"day_n"), id(u"mes_n"), id(u"day_o"), id(u"mes_o")};
    for (; !rs.eof(); rs.moveNext()) {
        // A stored season with a missing part has no definite limits and can't be compared, so it
        // doesn't block the new one.
        if (rs.value(0).isNull() || rs.value(1).isNull() || rs.value(2).isNull() || rs.value(3).isNull())
            continue;
        const costing::SeasonPeriod stored{rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(),
                                           rs.value(3).toInt()};
        if (costing::seasonPeriodsMeet(period, stored))
            return refuse(QStringLiteral("Для продукта ") + quoted(text(u"id_product"))
                              + QStringLiteral(" в выбранный период уже введено значение процента потерь. Выберите другой период."),
                          u"day_n");
    }
    return true;
}

// --- A document line against the other lines of its document -------------------------------

bool SaveRun::checkReceiptLineDuplicates()
{
    // The statement and the closing word of the message are the only differences from the order
    // line. The word must be in the form that fits after "в текущем".
    return lotLineDuplicates(QStringLiteral("select id from storage where id_receipt = ? and id <> ? and id_product = ? and "
                                            "id_ed_izmer = ? and cost = ? and idss = ?"),
                             QStringLiteral("приходе"));
}

bool SaveRun::checkOrderLineDuplicates()
{
    return lotLineDuplicates(QStringLiteral("select id from order_point where id_orders = ? and id <> ? and id_product = ? and "
                                            "id_ed_izmer = ? and cost = ? and idss = ?"),
                             QStringLiteral("заказе"));
}

// A product in one unit at one price goes once to a storage of the document.
bool SaveRun::lotLineDuplicates(const QString &sql, const QString &document)
{
    double price = 0;
    dao::parseNumber(text(u"cost"), &price);
    // Both statements handed in must take their parameters in this order: document, own line,
    // product, unit, price, storage. A difference in unit, price or storage makes a separate line
    // and is allowed.
    if (count(sql, {ctx.currentDocumentId, ownId, id(u"id_product"), id(u"id_ed_izmer"), price, id(u"IDSS")}) > 0)
        return refuse(QStringLiteral("Продукт ") + quoted(listText(u"id_product")) + QStringLiteral(" в единицах измерения ")
                          + quoted(text(u"id_ed_izmer")) + QStringLiteral(" с ценой за единицу измерения ")
                          + text(u"cost") + QLatin1Char(' ') + mainCurrencyShortName(db)
                          + QStringLiteral(" уже добавлен на склад ") + quoted(text(u"IDSS"))
                          + QStringLiteral(" в текущем ") + document + QStringLiteral(". Измените введенное значение."),
                      u"id_product");
    return true;
}

bool SaveRun::checkWriteOffLineDuplicates()
{
    // A lot goes once into a write-off. Two lots of the same product are different lines, because
    // the search is by lot.
    if (count(QStringLiteral("select id from spisanie_point where id_spisanie = ? and id <> ? and id_storage = ?"),
              {ctx.currentDocumentId, ownId, id(u"id_storage")})
        > 0)
        return refuse(QStringLiteral("Продукт ") + quoted(listText(u"id_storage"))
                          + QStringLiteral(" уже добавлен в текущем списании. Измените введенное значение."),
                      u"id_storage");
    return true;
}

bool SaveRun::checkExpenseLineDuplicates()
{
    // The consumer type belongs to the key here, so one lot may be issued to several types in the
    // same document, but once to each.
    if (count(QStringLiteral("select id from expense where id_expence_docum = ? and id <> ? and id_storage = ? and "
                             "id_type_eating = ?"),
              {ctx.currentDocumentId, ownId, id(u"id_storage"), id(u"id_type_eating")})
        > 0)
        return refuse(QStringLiteral("Продукт ") + quoted(listText(u"id_storage")) + QStringLiteral(" для типа довольствующихся ")
                          + quoted(listText(u"id_type_eating"))
                          + QStringLiteral(" уже добавлен в текущем расходе. Измените введенное значение."),
                      u"id_storage");
    return true;
}

// --- A dish of a plan-menu day or a day menu --------------------------------------------------

bool SaveRun::checkPlanMenuDish()
{
    // Grouped by meals, a dish may appear in several meals of a day but once in each; in the other
    // grouping it goes once into the whole day. The SQL and its parameters are chosen by the same
    // flag.
    const bool byMeals = ctx.menuGrouping == core::grouping::ByMeals;
    const int day = id(u"id_day");
    const int dish = id(u"id_card_recipes");
    const QString sql = QStringLiteral("select id from plan_menu where id_day = ? and id_card_recipes = ?")
                        + (byMeals ? QStringLiteral(" and id_eating = ?") : QString());
    const dao::Params params = byMeals ? dao::Params{day, dish, id(u"group")} : dao::Params{day, dish};
    dao::Recordset rs = db.snapshot(sql, params);
    bool clash = false;
    // An edited row meets itself in the result and must not count. For a copy rowId names its
    // source, which stays in the menu, so that row counts too.
    for (; !rs.eof(); rs.moveNext())
        if (copy || rs.value(0).toInt() != rowId)
            clash = true;
    if (clash) {
        // The ending turns the meal's name into the form needed after "для": "обед" becomes "для
        // обеда".
        const QString meal = byMeals ? QStringLiteral("для ") + listText(u"group") + QStringLiteral("а ") : QString();
        return refuse(QStringLiteral("Выполнение операции невозможно. Блюдо ") + quoted(listText(u"id_card_recipes"))
                          + QLatin1Char(' ') + meal + QStringLiteral("в дне ") + quoted(listText(u"id_day"))
                          + QStringLiteral(" уже добавлено."),
                      u"group");
    }
    // Missing outputs or a missing recipe are only pointed out, and the dish still goes into the
    // plan. checkDayMenuDish refuses the dish in a day menu for the same gaps.
    if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating in "
                             "(select id from type_eating where id_type_menu = ?)"),
              {dish, id(u"id_type_menu")})
        == 0)
        prompts::information(QStringLiteral("На блюдо ") + quoted(text(u"id_card_recipes"))
                             + QStringLiteral(" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
                                              "для корректной работы программы."));
    if (count(QStringLiteral("select id from recipes where id_card_recipes = ?"), {dish}) == 0)
        prompts::information(QStringLiteral("На блюдо ") + quoted(text(u"id_card_recipes"))
                             + QStringLiteral(" не введена рецептура. Необходимо ввести ингредиенты для корректной "
                                              "работы программы."));
    return true;
}

bool SaveRun::checkDayMenuDish()
{
    const int dish = id(u"id_card_recipe");
    // Here the output must exist for the consumer type of this line. An output entered for another
    // type doesn't help.
    if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ?"),
              {dish, id(u"id_type_eating")})
        == 0)
        return refuse(QStringLiteral("Блюдо не добавлено. На блюдо ") + quoted(text(u"id_card_recipe"))
                          + QStringLiteral(" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
                                           "для корректной работы программы."),
                      u"id_card_recipe");
    if (count(QStringLiteral("select id from recipes where id_card_recipes = ?"), {dish}) == 0)
        return refuse(QStringLiteral("Блюдо не добавлено. На блюдо ") + quoted(text(u"id_card_recipe"))
                          + QStringLiteral(" не введена рецептура. Необходимо ввести ингредиенты для корректной "
                                           "работы программы."),
                      u"id_card_recipe");
    return true;
}

}  // namespace editor
