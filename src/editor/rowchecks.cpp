// The checks of a save: the table's own rules, every field by its
// descriptor, and the rules of each kind. Each refusal shows its message,
// asks for the focus on the field to correct and stops the save. No
// transaction is open while they ask: what an answer decides to write is
// kept for the save's writes (SaveRun::m_checkWrites).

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

namespace kind = core::kind;

namespace {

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
    return russian().toString(v, 'f', 3).remove(QRegularExpression(QStringLiteral(",?0+$")));
}

}  // namespace

bool SaveRun::refuse(const QString &message, int focus, bool selectAll)
{
    prompts::warning(message);
    if (focus >= 0)
        m.requestFocus(focus, selectAll);
    return false;
}

int SaveRun::count(const QString &sql, const dao::Params &params)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'), params).toInt();
}

QVariant SaveRun::lookup(const QString &sql, const dao::Params &params)
{
    dao::Recordset rs = db.snapshot(sql, params);
    return rs.eof() ? QVariant() : rs.value(0);
}

// --- The table's own rules, before the fields are checked -----------------------------

bool SaveRun::validateSpecialFields()
{
    if (k == kind::Organisation) {
        const int i = byCaption(QStringLiteral("ИНН"));
        if (i >= 0 && !trimmed(i).isEmpty() && text(i).size() < 10)
            return refuse(QStringLiteral("Введите 10 цифр в поле \"ИНН\"."), i);
    }
    if (k == kind::StockLots || k == kind::Receipts) {
        const int made = byCaption(QStringLiteral("Дата выработки"));
        const int until = byCaption(QStringLiteral("Реализовать до"));
        const QDate madeOn = made >= 0 ? f(made).date : QDate();
        if (madeOn.isValid() && until >= 0 && f(until).date.isValid() && madeOn > f(until).date)
            return refuse(QStringLiteral("Дата выработки не может быть больше даты реализации. Измените введенное значение."),
                          made);
        QDate delivered;
        if (k == kind::StockLots) {
            const bool opening = rowId != 0 && !copy
                                 && isStoredYes(lookup(QStringLiteral("select status from storage where id = ?"), {rowId}));
            const int d = byCaption(QStringLiteral("Дата поставки"));
            if ((copy || opening) && d >= 0) {
                delivered = f(d).date;
            } else if (!copy || d < 0) {
                const QVariant v = lookup(QStringLiteral("select receipt.rdate from receipt, storage where "
                                                         "storage.id_receipt = receipt.id and storage.id = ?"),
                                          {rowId});
                delivered = v.isNull() ? ctx.today : QDate::fromString(v.toString().left(10), Qt::ISODate);
            }
        } else {
            const QVariant v = lookup(QStringLiteral("select rdate from receipt where id = ?"), {ctx.currentDocumentId});
            delivered = v.isNull() ? ctx.today : QDate::fromString(v.toString().left(10), Qt::ISODate);
        }
        if (madeOn.isValid() && delivered.isValid() && madeOn > delivered)
            return refuse(QStringLiteral("Дата выработки не может быть больше даты поставки ") + dayText(delivered)
                              + QStringLiteral(". Измените введенное значение."),
                          made);
    }
    if (k == kind::MenuTypes && isNew && chosen(1)) {
        if (count(QStringLiteral("select id from type_menu where sezon = ? and tname = ?"), {id(1), trimmed(0)}) > 0)
            return refuse(QStringLiteral("Тип меню с наименованием ") + quoted(text(0)) + QStringLiteral(" для сезона ")
                              + quoted(text(1)) + QStringLiteral(" уже добавлен в справочник."),
                          0);
    }
    if (k == kind::StockLots || k == kind::Expense || k == kind::Receipts || k == kind::WriteOffs || k == kind::Orders) {
        const int q = byCaption(QStringLiteral("Количество"));
        if (q >= 0 && dao::readLeadingDecimal(text(q)) == 0)
            return refuse(QStringLiteral("Введите количество отличное от нуля."), q);
    }
    if (k == kind::NormLines && isNew) {
        if (count(QStringLiteral("select IDNP from norms_point where id_eating = ? and id_norms = ?"),
                  {id(0), ctx.currentDocumentId})
            > 0) {
            const QVariant group = lookup(QStringLiteral("select gname from norms where id = ?"), {ctx.currentDocumentId});
            return refuse(QStringLiteral("Норма на прием пищи ") + quoted(text(0)) + QStringLiteral(" уже добавлена в группу ")
                              + quoted(group.toString()) + QStringLiteral("."),
                          0);
        }
    }
    if (k == kind::Vitamins) {
        const int i = byCaption(QStringLiteral("Краткое наименование"));
        if (i >= 0 && text(i).contains(QLatin1Char('.'))) {
            prompts::information(QStringLiteral("В кратком наименовании витамина обнаружены недопустимые символы. "
                                                "Программа автоматически заменит их на символ \"_\"."));
            m.setText(i, QString(text(i)).replace(QLatin1Char('.'), QLatin1Char('_')));
        }
    }
    if (k == kind::Norms) {
        const dao::Params pair = isNew ? dao::Params{id(3), id(0)} : dao::Params{id(3), id(0), rowId};
        const QString sql = QStringLiteral("select gname from norms where id_product = ? and id_type_eating = ?")
                            + (isNew ? QString() : QStringLiteral(" and id <> ?"));
        if (count(sql, pair) > 0) {
            const QString group = lookup(sql, pair).toString();
            QString message = QStringLiteral("Продукт ") + quoted(text(3)) + QStringLiteral(" уже добавлен в нормы в группу ")
                              + quoted(group);
            if (!isNew)
                message += QStringLiteral(" для типа довольствующихся ") + quoted(text(0));
            return refuse(message + QLatin1Char('.'), 3);
        }
    }
    if (k == kind::VitaminJournal) {
        const int people = byCaption(QStringLiteral("Количество питающихся"));
        const int grams = byCaption(QStringLiteral("Количество витамина, г"));
        const int total = byCaption(QStringLiteral("Общее количество, г"));
        if (people >= 0 && grams >= 0 && total >= 0) {
            const double v = dao::roundHalfEven(dao::readLeadingDecimal(text(people)) * dao::readLeadingDecimal(text(grams)), 3);
            m.setText(total, dao::numberText(v));
        }
    }
    if (k == kind::NutrientDistribution) {
        struct Bound { int field; const char *zero; const char *over; };
        const QList<Bound> bounds = checked(1)
            ? QList<Bound>{{2, "Введите процент распределения пищевых веществ и энергии.",
                            "Введите процент распределения пищевых веществ и энергии менее 100%."}}
            : QList<Bound>{{4, "Введите процент начала интервала распределения пищевых веществ и энергии.",
                            "Введите процент начала интервала распределения пищевых веществ и энергии менее 100%."},
                           {5, "Введите процент окончания интервала распределения пищевых веществ и энергии.",
                            "Введите процент окончания интервала распределения пищевых веществ и энергии менее 100%."}};
        for (const Bound &b : bounds) {
            const double v = dao::readLeadingDecimal(text(b.field));
            if (v == 0)
                return refuse(QString::fromUtf8(b.zero), b.field);
            if (v > 100)
                return refuse(QString::fromUtf8(b.over), b.field);
        }
        const bool inPlace = !isNew;
        if (count(QStringLiteral("select id_eating from rasps_call where id_eating = ?")
                      + (inPlace ? QStringLiteral(" and idrc <> ?") : QString()),
                  inPlace ? dao::Params{id(0), rowId} : dao::Params{id(0)})
            > 0)
            return refuse(QStringLiteral("Распределение пищевых веществ и энергии для приема пищи ") + quoted(text(0))
                              + QStringLiteral(" уже введено. Выберите другой прием пищи."),
                          0);
    }
    if (k == kind::DishVolume) {
        if (checked(2)) {
            if (dao::readLeadingDecimal(text(3)) == 0)
                return refuse(QStringLiteral("Введите точное значение объема блюда."), 3);
        } else {
            if (dao::readLeadingDecimal(text(5)) == 0)
                return refuse(QStringLiteral("Введите значение начала интервала объема блюда."), 5);
            if (dao::readLeadingDecimal(text(6)) == 0)
                return refuse(QStringLiteral("Введите значение окончания интервала объема блюда."), 6);
        }
        const bool inPlace = !isNew;
        if (count(QStringLiteral("select id_eating from SOBBLUD where id_type_eating = ? and id_eating = ?")
                      + (inPlace ? QStringLiteral(" and idso <> ?") : QString()),
                  inPlace ? dao::Params{id(0), id(1), rowId} : dao::Params{id(0), id(1)})
            > 0)
            return refuse(QStringLiteral("Значение суммарного объема блюд для приема пищи ") + quoted(text(1))
                              + QStringLiteral(" уже введено. Выберите другой прием пищи."),
                          1);
    }
    if (k == kind::FixedPlanCosts && isNew) {
        const QDate d = f(1).date;
        if (count(QStringLiteral("select pldate from PLSTOIM where id_type_eating = ? and substr(pldate, 1, 10) = ?"),
                  {id(0), d.toString(Qt::ISODate)})
            > 0)
            return refuse(QStringLiteral("Плановая стоимость на дату ") + dayText(d)
                              + QStringLiteral(" уже введена. Измените значение даты."),
                          1);
    }
    if (k == kind::PhysiologicalNorms) {
        const bool inPlace = !isNew;
        if (count(QStringLiteral("select id_type_eating from fnorms where id_type_eating = ?")
                      + (inPlace ? QStringLiteral(" and idf <> ?") : QString()),
                  inPlace ? dao::Params{id(0), rowId} : dao::Params{id(0)})
            > 0)
            return refuse(QStringLiteral("Физиологические нормы для типа довольствующегося ") + quoted(text(0))
                              + QStringLiteral(" уже введены. Выберите другой тип довольствующегося."),
                          0);
    }
    if (k == kind::ConsumerTypes && !isNew) {
        const QVariant stored = lookup(QStringLiteral("select id_type_menu from type_eating where id = ?"), {rowId});
        if (stored.isValid() && dao::numberValue(stored) != id(3)
            && count(QStringLiteral("select id_type_eating from quantity_eating where id_type_eating = ?"), {rowId}) > 0)
            return refuse(QStringLiteral("Невозможно изменить поле \"Тип меню\", так как тип довольствующихся ")
                              + quoted(text(1)) + QStringLiteral(" используется в документах меню на день."),
                          3);
    }
    if (k == kind::Recipes) {
        if (trimmed(0).isEmpty())
            return refuse(QStringLiteral("Обязательно введите вес блюда для песчета весов продуктов!"), 0);
        double w = 0;
        if (!dao::parseNumber(trimmed(0), &w) || w <= 0)
            return refuse(QStringLiteral("Вес блюда для песчета весов продуктов должен быть больше нуля!"), 0);
    }
    if (k == kind::WriteOffs)
        return checkWriteOffStock();
    return true;
}

// --- Every field by its descriptor -----------------------------------------------------------

bool SaveRun::validateFields()
{
    const FieldDescriptors &d = m.descriptors();
    const QString table = core::TableNames(k);
    const QString key = core::IdFields(k);
    for (int i = 0; i < d.size(); ++i) {
        const FieldDescriptor &fd = d.at(i);
        if (fd.requiredRule == required::Optional)
            continue;
        if (fd.controlKind == control::Lookup) {
            if (k == kind::Recipes && m.isCommentLine() && i == 8)
                continue;
            if (k == kind::Recipes && m.isCommentLine() && i == 3) {
                if (trimmed(3).isEmpty())
                    return refuse(QStringLiteral("Необходимо обязательно ввести комментарий."), 3);
            } else if (!chosen(i) || trimmed(i).isEmpty()) {
                return refuse(QStringLiteral("Необходимо обязательно выбрать строку в списке ") + quoted(fd.caption)
                                  + QLatin1Char('.'),
                              i);
            }
            if (fd.requiredRule == required::Unique && isNew) {
                int n = 0;
                if (k == kind::Substitutes && i == 1)
                    n = count(QStringLiteral("select id from replace where id_product_replace = ? and id_product = ?"),
                              {id(1), id(0)});
                else if (k == kind::Norms && i == 3)
                    n = count(QStringLiteral("select id from norms where id_type_eating = ? and id_product = ? and gname = ?"),
                              {id(0), id(3), text(1)});
                else if (k == kind::DishVolume && i == 1)
                    n = count(QStringLiteral("select idso from sobblud where id_type_eating = ? and id_eating = ?"),
                              {id(0), id(1)});
                if (n > 0)
                    return refuse(QStringLiteral("Значение ") + quoted(trimmed(i)) + QStringLiteral(" поля ")
                                      + quoted(fd.caption)
                                      + QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение."),
                                  i);
            }
            continue;
        }
        if (fd.controlKind != control::Text && fd.controlKind != control::Memo)
            continue;
        const QString v = trimmed(i);
        const bool weightOfComment = k == kind::Recipes && (i == 4 || i == 5) && checked(7);
        if (v.isEmpty() && !weightOfComment)
            return refuse(QStringLiteral("Необходимо обязательно заполнить поле ") + quoted(fd.caption) + QLatin1Char('.'), i);
        bool numberOk = true;
        if (fd.numberKind == number::Whole) {
            double n = 0;
            numberOk = dao::parseNumber(v, &n);
        } else if (fd.numberKind == number::Decimal && !weightOfComment) {
            double n = 0;
            numberOk = !v.startsWith(QLatin1Char('-')) && (v.isEmpty() ? true : dao::parseNumber(QStringLiteral("0") + v, &n));
            const bool zeroAllowed =
                ((k == kind::StockLots || k == kind::Receipts || k == kind::Orders)
                 && (fd.column.compare(QStringLiteral("cost"), Qt::CaseInsensitive) == 0
                     || fd.column.compare(QStringLiteral("sum"), Qt::CaseInsensitive) == 0))
                || (k == kind::Norms && fd.column.compare(QStringLiteral("norm"), Qt::CaseInsensitive) == 0);
            if (numberOk && n == 0 && !zeroAllowed)
                numberOk = false;
        } else if (fd.numberKind == number::TimeOfDay) {
            numberOk = QTime::fromString(v, QStringLiteral("H:mm")).isValid();
        }
        if (!numberOk)
            return refuse(QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(fd.caption)
                              + QStringLiteral(" не корректно. Измените введенное значение."),
                          i);
        if (fd.requiredRule == required::Unique && !table.isEmpty() && !fd.column.isEmpty()) {
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(fd.column, table)
                                + (copy ? QString() : QStringLiteral(" AND %1 <> ?").arg(key));
            const QVariant found = lookup(sql, copy ? dao::Params{v} : dao::Params{v, rowId});
            if (!found.isNull() && found.toString().compare(v, Qt::CaseInsensitive) == 0) {
                const QString head = QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(fd.caption)
                                     + QStringLiteral(" уже имеется в другой строке справочника. ");
                if (i == 3) {
                    if (!prompts::yesNo(head + QStringLiteral("Продолжить сохранение?"), prompts::Icon::None)) {
                        m.requestFocus(i);
                        return false;
                    }
                } else {
                    return refuse(head + QStringLiteral("Измените введенное значение."), i);
                }
            }
        }
    }
    // The values the follow-ups write into rows of their own are refused as
    // the row's are, before anything is written or asked.
    const QString vitaminTable = k == kind::Products             ? QStringLiteral("vitamin_quantity")
                                 : k == kind::PhysiologicalNorms ? QStringLiteral("fnorms_vit")
                                                                 : QString();
    const QString vitaminAmount = k == kind::Products ? QStringLiteral("quantity") : QStringLiteral("kol");
    for (int i = 0; i < d.size() && !vitaminTable.isEmpty(); ++i)
        if (d.at(i).isVitamin() && !storable(i, vitaminTable, vitaminAmount))
            return false;
    if (k == kind::DayMenus && has(3) && !storable(3, QStringLiteral("quantity_eating"), QStringLiteral("quantity")))
        return false;
    return true;
}

bool SaveRun::storable(int field, const QString &table, const QString &column)
{
    const std::optional<dao::FieldDef> def = db.fieldDef(table, column);
    QVariant converted;
    if (!def || columnValue(*def, trimmed(field), &converted))
        return true;
    return refuse(incorrectValueText(trimmed(field), fieldName(field)), field, true);
}

// --- The rules of the kinds, after the fields -------------------------------------------------

SaveResult SaveRun::perKindChecks()
{
    auto stop = [](bool passed) { return passed ? SaveResult::Saved : SaveResult::Refused; };
    if (k == kind::Expense && !checkExpenseStock())
        return SaveResult::Refused;
    if (k == kind::Units && dao::readLeadingDecimal(QStringLiteral("0") + text(1)) == 0)
        return stop(refuse(QStringLiteral("Внимание! Введите ненулевой коэффициент пересчета!"), 1));
    if (k == kind::DayMenus && !checkConsumerCounts())
        return SaveResult::Refused;
    if (k == kind::CardPrintOptions && !checked(1) && !checked(2) && !checked(3))
        return stop(refuse(QStringLiteral("Необходимо выбрать параметр печати в разделе \"Печатать:\"!")));
    if (k == kind::Norms) {
        const SaveResult r = checkNormGroup();
        if (r != SaveResult::Saved)
            return r;
    }
    if (k == kind::Substitutes && id(0) == id(1))
        return stop(refuse(QStringLiteral("Продукт и продукт-заменитель совпадают. Измените выбранные значения."), 1));
    if (k == kind::PlannedDays
        && count(QStringLiteral("select id from days where id_type_menu = ? and upper(dname) = upper(?) and id <> ?"),
                 {id(0), text(1), ownId})
               > 0)
        return stop(refuse(QStringLiteral("Для типа меню ") + quoted(listText(0)) + QStringLiteral(" уже добавлен день ")
                               + quoted(text(1)) + QStringLiteral(". Измените выбранные значения."),
                           1));
    if (k == kind::Norms && !checkNormProduct())
        return SaveResult::Refused;
    if (k == kind::VitaminContents
        && count(QStringLiteral("select id from vitamin_quantity where id_product = ? and id_vitamin = ? and id <> ?"),
                 {id(0), id(1), ownId})
               > 0)
        return stop(refuse(QStringLiteral("На продукт ") + quoted(listText(0)) + QStringLiteral(" уже добавлен витамин ")
                           + quoted(listText(1)) + QLatin1Char('.')));
    if (k == kind::Outputs
        && count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? and id <> ?"),
                 {id(0), id(1), ownId})
               > 0)
        return stop(refuse(QStringLiteral("На блюдо ") + quoted(listText(0)) + QStringLiteral(" для типа ")
                           + quoted(listText(1)) + QStringLiteral(" уже добавлен выход.")));
    if (k == kind::Recipes && (!m.isCommentLine() || copy) && !checked(7) && checked(2)) {
        if (id(1) == id(3))
            return stop(refuse(QStringLiteral("Нельзя вложить блюдо в себя!"), 3));
        if (costing::CardContainsCard(db, id(3), id(1)))
            return stop(refuse(QStringLiteral("Нельзя вложить блюдо в себя!")));
    }
    if (k == kind::Expense) {
        const QVariant status = lookup(QStringLiteral("select status from type_eating where id = ?"), {id(3)});
        if (!status.isNull() && status.isValid() && dao::numberValue(status) == 0
            && !prompts::yesNo(QStringLiteral("Выбранный тип ") + quoted(listText(3))
                                   + QStringLiteral(" не стоит на довольствии! Продолжить?"),
                               prompts::Icon::Warning))
            return SaveResult::Refused;
    }
    return SaveResult::Saved;
}

// The question when a line takes more than its lot holds; true to go on.
static bool stockQuestion(SaveRun &run, double quantity, const QVariant &balance, int quantityField)
{
    if (balance.isNull())
        return true;  // a lot without a stored quantity is not limited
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
    const QDate date = ctx.documentDate.isValid() ? ctx.documentDate : ctx.today;
    const int lot = id(0);
    costing::StockScope scope;
    scope.lotId = lot;
    scope.excludedExpenseLineId = ownId;
    dao::Recordset rs = db.snapshot(costing::stockBalanceCte(scope) + QStringLiteral(" SELECT ostatok FROM ostatok"),
                                    costing::stockBalanceParams(scope, date));
    if (rs.eof())
        return refuse(noStockMessage(date));
    QVariant balance = rs.value(0);
    // The other lines of a draft document are not in the balance yet.
    const QVariant docStatus = lookup(QStringLiteral("select status from expence_docum where id = ?"), {ctx.currentDocumentId});
    if (!balance.isNull() && dao::numberValue(docStatus) != core::docstatus::Approved) {
        const double others = dao::numberValue(
            db.scalar(QStringLiteral("select sum(quantity) from expense where id_expence_docum = ? and id_storage = ? "
                                     "and id <> ?"),
                      {ctx.currentDocumentId, lot, ownId}));
        balance = dao::numberValue(balance) - others;
    }
    return stockQuestion(*this, dao::readLeadingDecimal(text(2)), balance, 2);
}

bool SaveRun::checkWriteOffStock()
{
    const QDate date = ctx.writeOffDate.isValid() ? ctx.writeOffDate : ctx.today;
    costing::StockScope scope;
    scope.lotId = id(0);
    scope.excludedWriteOffLineId = ownId;
    dao::Recordset rs = db.snapshot(costing::stockBalanceCte(scope) + QStringLiteral(" SELECT ostatok FROM ostatok"),
                                    costing::stockBalanceParams(scope, date));
    if (rs.eof())
        return refuse(noStockMessage(date));
    const int q = byCaption(QStringLiteral("Количество"));
    return stockQuestion(*this, dao::readLeadingDecimal(text(q)), rs.value(0), q);
}

// --- Norms and their product groups ---------------------------------------------------------

SaveResult SaveRun::checkNormGroup()
{
    const int et = id(0);
    const QString typed = text(1).trimmed();
    if (typed.isEmpty()) {
        refuse(QStringLiteral("Необходимо выбрать группу продуктов из списка или ввести новую!"), 1);
        return SaveResult::Refused;
    }
    FieldState &group = m.fieldState(1);
    const double typedNorm = dao::readLeadingDecimal(QStringLiteral("0") + text(2));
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
        m_checkWrites.push_back([this, et, g, norm] {
            db.execute(QStringLiteral("update norms set norm = ? where gname = ? and id_type_eating = ?"), {norm, g, et});
        });
    };
    auto renameGroup = [this, et](const QString &from, const QString &to) {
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
    auto leaveUnsaved = [&] {
        m.clearModified();
        return SaveResult::ClosedUnsaved;
    };

    const bool isItem = chosen(1) && listText(1) == text(1);
    if (!isItem) {
        int itemIndex = -1;
        for (int i = 0; i < group.items.size(); ++i)
            if (group.items.at(i).text == text(1))
                itemIndex = i;
        if (itemIndex >= 0) {
            group.currentIndex = itemIndex;  // the typed text names an item: take it
        } else {
            auto addAsNew = [&] {
                group.items.prepend({typed, 0});
                group.currentIndex = 0;
                group.text = typed;
            };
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
                m.requestFocus(1);
                return SaveResult::Refused;
            }
            if (a == prompts::Answer::No) {
                addAsNew();
                return SaveResult::Saved;
            }
            const int g0Index = m.loadedGroupIndex();
            const QString g0 = g0Index >= 0 && g0Index < group.items.size() ? group.items.at(g0Index).text : QString();
            QVariant stored;
            if (!g0.isEmpty() && firstNorm(g0, &stored) && dao::numberValue(stored) != typedNorm) {
                switch (normQuestion(typed)) {
                case prompts::Answer::Yes: setGroupNorm(g0, typedNorm); break;
                case prompts::Answer::No: m.setText(2, dao::numberText(dao::numberValue(stored))); break;
                default: return leaveUnsaved();
                }
            }
            if (!g0.isEmpty())
                renameGroup(g0, typed);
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

    const QString g = listText(1);
    const QString storedGroup = rowId != 0 ? m.row().value(QStringLiteral("gname")).toString() : QString();
    bool renameAll = false;
    QString workGroup = g;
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
    if (renameAll)
        renameGroup(workGroup, g);
    if (dao::numberValue(stored) != typedNorm) {
        switch (normQuestion(g)) {
        case prompts::Answer::Yes: setGroupNorm(g, typedNorm); break;
        case prompts::Answer::No:
            m.setText(2, dao::numberText(dao::numberValue(stored)));
            setGroupNorm(g, dao::numberValue(stored));
            break;
        default: return leaveUnsaved();
        }
    }
    return SaveResult::Saved;
}

bool SaveRun::checkNormProduct()
{
    const int et = id(0);
    const int product = id(3);
    const QString g = listText(1);
    // A group renamed to this one by the save holds its rows under the new name.
    const QString renamed = m_groupRenamedFrom.isEmpty() ? g : m_groupRenamedFrom;
    if (count(QStringLiteral("select id from norms where gname in (?, ?) and id_product = ? and id_type_eating = ? "
                             "and id <> ?"),
              {g, renamed, product, et, rowId})
        > 0)
        return refuse(QStringLiteral("Нормы питания для продукта ") + quoted(listText(3))
                          + QStringLiteral(" в группе продуктов ") + quoted(g)
                          + QStringLiteral(" для типа довольствующихся ") + quoted(listText(0))
                          + QStringLiteral(" уже указаны в другой строке справочника. Измените введенные значения."),
                      3);
    const QVariant other = lookup(QStringLiteral("select gname from norms where id_product = ? and id_type_eating = ? "
                                                 "and id <> ?"),
                                  {product, et, rowId});
    if (other.isValid()) {
        prompts::Prompt p;
        p.text = QStringLiteral("Нормы питания для продукта ") + quoted(listText(3)) + QStringLiteral(" в типе довольствующихся ")
                 + quoted(listText(0)) + QStringLiteral(" уже указаны в другой строке справочника для группы продуктов ")
                 + quoted(other.toString()) + QStringLiteral(". Уверены, что хотите сохранить?");
        p.icon = prompts::Icon::Warning;
        p.buttons = prompts::Buttons::YesNo;
        p.defaultAnswer = prompts::Answer::No;
        if (prompts::service().ask(p) != prompts::Answer::Yes) {
            m.requestFocus(3);
            return false;
        }
    }
    return true;
}

// --- Consumer counts of a day-menu line -------------------------------------------------------

bool SaveRun::checkConsumerCounts()
{
    const int n = qRound(dao::readLeadingDecimal(trimmed(3)));
    if (n == m.loadedEatersCount())
        return true;
    const QString scope = ctx.menuGrouping == core::grouping::ByCategories ? QStringLiteral("на всю категорию блюд") : QStringLiteral("на весь прием пищи");
    const prompts::Answer a = prompts::yesNoCancel(
        QStringLiteral("Скопировать введенное Вами количество на весь день - нажмите \"Да\", ") + scope
            + QStringLiteral(" - нажмите \"Нет\", не копировать - нажмите \"Отмена\"?"),
        prompts::Icon::Question);
    // Written with the row, after every question.
    const int type = id(2);
    const int meal = id(0);
    const int dayMenu = ctx.dayMenuId;
    if (a == prompts::Answer::Yes)
        m_checkWrites.push_back([this, n, type, dayMenu] {
            db.execute(QStringLiteral("update quantity_eating set quantity = ? where id_type_eating = ? and "
                                      "id_day_menu_point in (select id from day_menu_point where id_day_menu = ?)"),
                       {n, type, dayMenu});
        });
    else if (a == prompts::Answer::No)
        m_checkWrites.push_back([this, n, type, dayMenu, meal] {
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
                                    {id(0), ownId});
    const costing::SeasonPeriod period{id(2), id(3), id(5), id(6)};
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.value(0).isNull() || rs.value(1).isNull() || rs.value(2).isNull() || rs.value(3).isNull())
            continue;
        const costing::SeasonPeriod stored{rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(),
                                           rs.value(3).toInt()};
        if (costing::seasonPeriodsMeet(period, stored))
            return refuse(QStringLiteral("Для продукта ") + quoted(text(0))
                              + QStringLiteral(" в выбранный период уже введено значение процента потерь. Выберите другой период."),
                          2);
    }
    return true;
}

bool SaveRun::checkDocumentLineDuplicates()
{
    if (k == kind::Receipts || k == kind::Orders) {
        const bool receipt = k == kind::Receipts;
        const int storageField = receipt ? 11 : 5;
        double price = 0;
        dao::parseNumber(text(3), &price);
        const QString sql = receipt
            ? QStringLiteral("select id from storage where id_receipt = ? and id <> ? and id_product = ? and "
                             "id_ed_izmer = ? and cost = ? and idss = ?")
            : QStringLiteral("select id from order_point where id_orders = ? and id <> ? and id_product = ? and "
                             "id_ed_izmer = ? and cost = ? and idss = ?");
        if (count(sql, {ctx.currentDocumentId, ownId, id(0), id(1), price, id(storageField)}) > 0)
            return refuse(QStringLiteral("Продукт ") + quoted(listText(0)) + QStringLiteral(" в единицах измерения ")
                              + quoted(text(1)) + QStringLiteral(" с ценой за единицу измерения ") + text(3)
                              + QLatin1Char(' ') + mainCurrencyShortName(db) + QStringLiteral(" уже добавлен на склад ")
                              + quoted(text(storageField)) + QStringLiteral(" в текущем ")
                              + (receipt ? QStringLiteral("приходе") : QStringLiteral("заказе"))
                              + QStringLiteral(". Измените введенное значение."),
                          0);
    }
    if (k == kind::WriteOffs
        && count(QStringLiteral("select id from spisanie_point where id_spisanie = ? and id <> ? and id_storage = ?"),
                 {ctx.currentDocumentId, ownId, id(0)})
               > 0)
        return refuse(QStringLiteral("Продукт ") + quoted(listText(0))
                          + QStringLiteral(" уже добавлен в текущем списании. Измените введенное значение."),
                      0);
    if (k == kind::Expense
        && count(QStringLiteral("select id from expense where id_expence_docum = ? and id <> ? and id_storage = ? and "
                                "id_type_eating = ?"),
                 {ctx.currentDocumentId, ownId, id(0), id(3)})
               > 0)
        return refuse(QStringLiteral("Продукт ") + quoted(listText(0)) + QStringLiteral(" для типа довольствующихся ")
                          + quoted(listText(3)) + QStringLiteral(" уже добавлен в текущем расходе. Измените введенное значение."),
                      0);
    return true;
}

bool SaveRun::checkDishLine()
{
    if (k == kind::PlanMenu) {
        const bool byMeals = ctx.menuGrouping == core::grouping::ByMeals;
        const QString sql = QStringLiteral("select id from plan_menu where id_day = ? and id_card_recipes = ?")
                            + (byMeals ? QStringLiteral(" and id_eating = ?") : QString());
        const dao::Params params = byMeals ? dao::Params{id(1), id(3), id(2)} : dao::Params{id(1), id(3)};
        dao::Recordset rs = db.snapshot(sql, params);
        bool clash = false;
        for (; !rs.eof(); rs.moveNext())
            if (copy || rs.value(0).toInt() != rowId)
                clash = true;
        if (clash) {
            const QString meal = byMeals ? QStringLiteral("для ") + listText(2) + QStringLiteral("а ") : QString();
            return refuse(QStringLiteral("Выполнение операции невозможно. Блюдо ") + quoted(listText(3))
                              + QLatin1Char(' ') + meal + QStringLiteral("в дне ") + quoted(listText(1))
                              + QStringLiteral(" уже добавлено."),
                          2);
        }
        if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating in "
                                 "(select id from type_eating where id_type_menu = ?)"),
                  {id(3), id(0)})
            == 0)
            prompts::information(QStringLiteral("На блюдо ") + quoted(text(3))
                                 + QStringLiteral(" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
                                                  "для корректной работы программы."));
        if (count(QStringLiteral("select id from recipes where id_card_recipes = ?"), {id(3)}) == 0)
            prompts::information(QStringLiteral("На блюдо ") + quoted(text(3))
                                 + QStringLiteral(" не введена рецептура. Необходимо ввести ингредиенты для корректной "
                                                  "работы программы."));
    }
    if (k == kind::DayMenus) {
        if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ?"), {id(1), id(2)}) == 0)
            return refuse(QStringLiteral("Блюдо не добавлено. На блюдо ") + quoted(text(1))
                              + QStringLiteral(" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
                                               "для корректной работы программы."),
                          1);
        if (count(QStringLiteral("select id from recipes where id_card_recipes = ?"), {id(1)}) == 0)
            return refuse(QStringLiteral("Блюдо не добавлено. На блюдо ") + quoted(text(1))
                              + QStringLiteral(" не введена рецептура. Необходимо ввести ингредиенты для корректной "
                                               "работы программы."),
                          1);
    }
    return true;
}

}  // namespace editor
