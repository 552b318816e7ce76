#include "warehouse/documentprint.h"

#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/rounding.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"
#include "warehouse/amountinwords.h"
#include "warehouse/documentcontroller.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cmath>

namespace warehouse {

namespace {

// Columns of the printed table (1 = A).
enum Col { B = 2, G = 7, I = 9, M = 13, N = 14, O = 15, P = 16, R = 18, S = 19, U = 21, V = 22, W = 23, Y = 25, Z = 26,
           AC = 29, AD = 30, AE = 31, AG = 33, AH = 34, AK = 37, AL = 38, AO = 41, AP = 42, AS = 45, AT = 46, AW = 49 };

const QString kWords[] = {QStringLiteral("Расход"), QStringLiteral("Приход"), QStringLiteral("Списание"),
                          QStringLiteral("Заказ")};

QString kindWord(int kind)
{
    switch (kind) {
    case doc::Expense: return kWords[0];
    case doc::Receipt: return kWords[1];
    case doc::WriteOff: return kWords[2];
    case doc::Order: return kWords[3];
    default: return {};
    }
}

struct Cells {
    int organisation;  // row of the organisation (column B)
    int numberRow;     // row of the number (U) and the date (AE)
};

Cells headerCells(int kind)
{
    return kind == doc::Order ? Cells{5, 13} : Cells{10, 18};
}

// Our own default template of a kind: the captions around the cells the
// print fills, the table header ending at the table start row, two totals
// rows and the amount in words.
wb::Workbook buildTemplate(int kind)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setDefaultColumnWidth(2.2);
    const int s = tableStartRow(kind);
    const Cells c = headerCells(kind);
    const QString word = kindWord(kind);
    sh.setText(c.organisation - 1, B, QStringLiteral("Организация:"));
    sh.setText(c.numberRow - 1, U, QStringLiteral("Номер документа"));
    sh.setText(c.numberRow - 1, AE, QStringLiteral("Дата составления"));
    sh.setText(c.numberRow, B, (kind == doc::Order ? QStringLiteral("ЗАКАЗ") : word.toUpper()) + QStringLiteral(" №"));
    sh.setBold(wb::Range(c.numberRow, B), true);
    sh.setNumberFormat(wb::Range(c.numberRow, AE), QStringLiteral("dd.mm.yyyy"));
    if (kind == doc::Receipt || kind == doc::WriteOff) {
        sh.setText(1, AD, QStringLiteral("УТВЕРЖДАЮ"));
        sh.setText(2, AD, QStringLiteral("Руководитель"));
    }
    if (kind == doc::Receipt)
        sh.setText(20, B, QStringLiteral("Поставщик:"));
    if (kind == doc::Order)
        sh.setText(15, B, QStringLiteral("Поставщик: "));
    if (kind == doc::WriteOff)
        sh.setText(s - 4, B, QStringLiteral("Причина списания указана в таблице."));
    // Table header.
    const bool writeOff = kind == doc::WriteOff;
    QList<std::pair<wb::Range, QString>> heads = {
        {wb::Range(s, B, s, M), QStringLiteral("Наименование продукта")},
        {wb::Range(s, N, s, O), QStringLiteral("Код")},
        {wb::Range(s, P, s, R), QStringLiteral("Код ед.")},
        {wb::Range(s, S, s, V), QStringLiteral("Ед. изм.")},
        {wb::Range(s, W, s, Y), QString()},
        {wb::Range(s, Z, s, AC), QString()},
        {wb::Range(s, AD, s, AG), writeOff ? QStringLiteral("Количество") : QString()},
        {wb::Range(s, AP, s, AS), QStringLiteral("Цена")},
        {wb::Range(s, AT, s, AW), QStringLiteral("Сумма")}};
    if (writeOff) {
        heads.append({wb::Range(s, AH, s, AO), QStringLiteral("Причина")});
    } else {
        heads.append({wb::Range(s, AH, s, AK), QStringLiteral("Количество")});
        heads.append({wb::Range(s, AL, s, AO), QString()});
    }
    for (const auto &[range, text] : heads) {
        sh.merge(range);
        sh.setText(range.top, range.left, text);
    }
    sh.setWrapText(wb::Range(s, B, s, AW), true);
    sh.setHorizontalAlignment(wb::Range(s, B, s, AW), wb::HAlign::Center);
    sh.setBold(wb::Range(s, B, s, AW), true);
    wb::DrawExcelBorders(sh, wb::Range(s, B, s, AW));
    sh.setText(s + 1, Z, QStringLiteral("Итого"));
    sh.setText(s + 2, Z, QStringLiteral("Всего по документу"));
    if (writeOff) {
        sh.setText(s + 5, B, QStringLiteral("Всего списано на сумму"));
    } else {
        sh.setText(s + 9, B, QStringLiteral("Сумма:"));
    }
    return book;
}

const wb::DefaultTemplateRegistration kReceipt(QStringLiteral("Документ Приход"),
                                               [] { return buildTemplate(doc::Receipt); });
const wb::DefaultTemplateRegistration kExpense(QStringLiteral("Документ Расход"),
                                               [] { return buildTemplate(doc::Expense); });
const wb::DefaultTemplateRegistration kWriteOff(QStringLiteral("Документ Списание"),
                                                [] { return buildTemplate(doc::WriteOff); });
const wb::DefaultTemplateRegistration kOrder(QStringLiteral("Документ Заказ"), [] { return buildTemplate(doc::Order); });

// The product's rounding digits for quantities: rule_okr - 1, 3 without a rule.
int quantityDigits(const QVariant &ruleOkr)
{
    const int rule = core::itemDataOf(ruleOkr);
    return rule == 0 ? 3 : rule - 1;
}

// Surname and initials of the head of the organisation.
QString headName(const QVariant &surname, const QVariant &name, const QVariant &patronymic)
{
    if (surname.isNull())
        return {};
    QString text = surname.toString() + QLatin1Char(' ');
    if (name.isNull())
        return text;
    text += name.toString().left(1).toUpper() + QLatin1Char('.');
    if (!patronymic.isNull())
        text += patronymic.toString().left(1).toUpper() + QLatin1Char('.');
    return text;
}

DayMenuPrinter &dayMenuPrinter()
{
    static DayMenuPrinter printer;
    return printer;
}

}  // namespace

int tableStartRow(int kind)
{
    switch (kind) {
    case doc::WriteOff: return 41;
    case doc::Order: return 29;
    default: return 34;
    }
}

QString documentTemplateName(int kind)
{
    const QString word = kindWord(kind);
    return word.isEmpty() ? QString() : QStringLiteral("Документ ") + word;
}

double printedRowHeight(int nameLength)
{
    const int k = int(std::lround(nameLength / 25.0));
    return 12.0 * (k == 0 ? 1 : k);
}

QString printedFileBaseName(int kind, const QString &number, const QDate &date)
{
    QString n = number;
    return documentTemplateName(kind) + QStringLiteral(" №") + n.replace(QLatin1Char('/'), QLatin1Char(' ')) +
           QStringLiteral(" от ") + date.toString(QStringLiteral("dd.MM.yyyy"));
}

void fillDocumentWorkbook(DocumentController &document, wb::Workbook &book)
{
    dao::Database &db = document.database();
    wb::Sheet &sh = book.activeSheet();
    const int kind = document.kind();
    const int s = tableStartRow(kind);
    const Cells cells = headerCells(kind);
    const QList<FieldDescriptor> &fields = document.fields();
    const int digits = core::options(&db).roundingDigits;

    // Header.
    try {
        dao::Recordset inf = db.snapshot(QStringLiteral("SELECT * FROM INF"));
        if (!inf.eof()) {
            QString naim = inf.value(QStringLiteral("Naim")).toString();
            sh.setText(cells.organisation, B, naim.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            if (kind == doc::Receipt || kind == doc::WriteOff)
                sh.setText(3, AD,
                           headName(inf.value(QStringLiteral("FamDir")), inf.value(QStringLiteral("ImDir")),
                                    inf.value(QStringLiteral("OtchDir"))));
        }
    } catch (const dao::Error &) {
    }
    const int numberField = document.numberField();
    sh.setText(cells.numberRow, U, document.field(numberField).text);
    QDate date;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].control == ControlKind::Date)
            date = document.field(i).date;
    sh.setDate(cells.numberRow, AE, date);
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].column != QLatin1String("id_supplier"))
            continue;
        const QString supplier = document.field(i).text;
        if (kind == doc::Receipt)
            sh.setText(20, I, supplier);
        else if (kind == doc::Order)
            sh.setText(15, B, sh.text(15, B) + supplier);
    }

    int n = 0;
    double totalSum = 0;
    double totalQuantity = 0;
    auto openRow = [&](const QList<std::pair<int, int>> &ranges) {
        ++n;
        sh.insertRows(s + n);
        for (const auto &[from, to] : ranges)
            sh.merge(wb::Range(s + n, from, s + n, to));
    };

    if (kind == doc::WriteOff) {
        // The write-off open in the window, by its id.
        const QList<std::pair<int, int>> ranges = {{B, M}, {N, O}, {P, R}, {S, V}, {W, Y},
                                                   {Z, AC}, {AD, AG}, {AH, AO}, {AP, AS}, {AT, AW}};
        try {
            dao::Recordset rs = db.snapshot(
                QStringLiteral("SELECT p.pname AS pname, e.ename AS ename, sum(sp.quantity) AS q, sp.why AS why, "
                               "s.cost AS cost, s.cost * sum(sp.quantity) AS summ, p.rule_okr AS rule_okr "
                               "FROM spisanie_point AS sp JOIN storage AS s ON s.id = sp.id_storage "
                               "JOIN products AS p ON p.id = s.id_product JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
                               "WHERE sp.id_spisanie = ? GROUP BY e.ename, s.cost, p.pname, sp.why, p.id "
                               "ORDER BY p.pname"),
                {document.documentId()});
            for (; !rs.eof(); rs.moveNext()) {
                openRow(ranges);
                const QString name = rs.value(QStringLiteral("pname")).toString();
                sh.setText(s + n, B, name);
                sh.setRowHeight(s + n, printedRowHeight(name.size()));
                sh.setNumberFormat(wb::Range(s + n, AD), QStringLiteral("@"));
                const double q = core::RoundAmount(rs.value(QStringLiteral("q")).toDouble(),
                                                   quantityDigits(rs.value(QStringLiteral("rule_okr"))));
                sh.setText(s + n, AD, core::displayTextOf(QVariant(q)));
                sh.setText(s + n, S, rs.value(QStringLiteral("ename")).toString());
                sh.setNumber(s + n, AP, rs.value(QStringLiteral("cost")).toDouble());
                sh.setText(s + n, AH, rs.value(QStringLiteral("why")).toString());
                const double sum = dao::roundHalfEven(rs.value(QStringLiteral("summ")).toDouble(), digits);
                sh.setNumber(s + n, AT, sum);
                totalSum += sum;
                totalQuantity += q;
            }
        } catch (const dao::Error &) {
        }
    } else {
        const QList<std::pair<int, int>> ranges = {{B, M}, {N, O}, {P, R}, {S, V}, {W, Y}, {Z, AC},
                                                   {AD, AG}, {AH, AK}, {AL, AO}, {AP, AS}, {AT, AW}};
        const int sumColumn = kind == doc::Receipt ? 10 : 5;
        QString pName, pUnit, pPrice;
        double pQuantity = -1, pSum = 0;
        auto writePending = [&](bool wrap) {
            sh.setNumber(s + n, AH, pQuantity);
            sh.setText(s + n, S, pUnit);
            double price = 0;
            if (dao::parseNumber(pPrice, &price))
                sh.setNumber(s + n, AP, price);  // a number the spreadsheet can count with
            else
                sh.setText(s + n, AP, pPrice);
            sh.setNumber(s + n, AT, pSum);
            if (wrap)
                for (int col : {AH, S, AP, AT})
                    sh.setWrapText(wb::Range(s + n, col), true);
        };
        for (const QStringList &line : document.lines().rows) {
            const QString name = line.value(1), unit = line.value(3), price = line.value(4);
            double quantity = 0, sum = 0;
            dao::parseNumber(line.value(2), &quantity);
            dao::parseNumber(line.value(sumColumn), &sum);
            const int d = quantityDigits(core::LookupValue(
                db, QStringLiteral("SELECT rule_okr FROM products WHERE pname = ?"), QStringLiteral("rule_okr"),
                {name}));
            const double rounded = core::RoundAmount(quantity, d);
            if (pQuantity > -1 && name == pName && unit == pUnit && price == pPrice) {
                pQuantity += rounded;
                pSum += sum;
                continue;
            }
            if (pQuantity > -1)
                writePending(true);
            openRow(ranges);
            if (pQuantity > -1) {
                totalSum += pSum;
                totalQuantity += pQuantity;
            }
            pName = name;
            pUnit = unit;
            pPrice = price;
            pQuantity = rounded;
            pSum = sum;
            sh.setText(s + n, B, name);
            sh.setHorizontalAlignment(wb::Range(s + n, B), wb::HAlign::Left);
            sh.setVerticalAlignment(wb::Range(s + n, B), wb::VAlign::Center);
            sh.setRowHeight(s + n, printedRowHeight(name.size()));
            sh.setNumberFormat(wb::Range(s + n, AD), QStringLiteral("@"));
        }
        if (pQuantity > -1) {
            writePending(false);
            totalSum += pSum;
            totalQuantity += pQuantity;
        }
    }
    if (n > 0)
        wb::DrawExcelBorders(sh, wb::Range(s + 1, B, s + n, AW));
    sh.setNumber(s + n + 1, AT, totalSum);
    sh.setNumber(s + n + 2, AT, totalSum);
    sh.setNumber(s + n + 1, AH, totalQuantity);
    sh.setNumber(s + n + 2, AH, totalQuantity);
    const QString currency = mainCurrency(db);
    const QString words = AmountInWords(totalSum, currency, true).value_or(QString());
    if (kind == doc::WriteOff) {
        sh.setText(s + n + 5, R, core::displayTextOf(QVariant(totalSum)) + QLatin1Char(' ') + currency);
        sh.setText(s + n + 5, AC, words);
    } else {
        sh.setText(s + n + 9, G, words);
    }
}

void setDayMenuPrinter(DayMenuPrinter printer)
{
    dayMenuPrinter() = std::move(printer);
}

void PrintDayMenu(DocumentController &document, bool withCosts)
{
    if (core::CountRecords(document.database(), QStringLiteral("SELECT id FROM day_menu_point WHERE id_day_menu = ?"),
                           {document.documentId()}) == 0) {
        prompts::message(QStringLiteral("Сначала заполните меню на день!"), prompts::Icon::Warning);
        return;
    }
    if (dayMenuPrinter())
        dayMenuPrinter()(document.documentId(), withCosts);
}

wb::SaveResult printDocument(DocumentController &document, const QString &programFolder, QString *statusText,
                             const wb::DesktopOpener &opener)
{
    wb::SaveResult result;
    if (document.lines().rows.isEmpty()) {
        prompts::message(QStringLiteral("Печать невозможна, так как не заполнен документ. Сначала заполните документ "
                                        "информацией, а потом повторите оперцию."),
                         prompts::Icon::Warning);
        return result;
    }
    if (document.kind() == doc::DayMenu) {
        prompts::Prompt p;
        p.text = QStringLiteral("Печатать меню для родителей в Excel? \"Да\" - меню для родителей с калькуляцией, "
                                "\"Нет\" - меню для родителей без калькуляции, \"Отмена\" - не печатать.");
        p.buttons = prompts::Buttons::YesNoCancel;
        p.icon = prompts::Icon::Question;
        const prompts::Answer a = prompts::service().ask(p);
        if (a != prompts::Answer::Cancel)
            PrintDayMenu(document, a == prompts::Answer::Yes);
        return result;
    }
    const QString name = documentTemplateName(document.kind());
    if (name.isEmpty())
        return result;
    const QString templatePath =
        QDir(programFolder).filePath(QStringLiteral("Шаблоны/") + wb::templateFileName(name));
    std::optional<wb::Workbook> book;
    if (QFileInfo::exists(templatePath)) {
        book = wb::Workbook::load(templatePath);
    } else {
        prompts::Prompt p;
        p.text = QStringLiteral("Шаблон документа не найден! Он должен находиться в файле \"") +
                 wb::templateFileName(name) + QStringLiteral("\" в папке \"Шаблоны\". Выполнить печать без шаблона?");
        p.buttons = prompts::Buttons::YesNo;
        p.icon = prompts::Icon::Warning;
        p.defaultAnswer = prompts::Answer::No;
        if (prompts::service().ask(p) != prompts::Answer::Yes)
            return result;
    }
    if (!book)
        book = wb::Workbook::blank();
    fillDocumentWorkbook(document, *book);
    book->activeSheet();
    QDate date;
    for (int i = 0; i < document.fields().size(); ++i)
        if (document.fields()[i].control == ControlKind::Date)
            date = document.field(i).date;
    result = wb::saveAndOpen(*book, wb::documentsFolder(programFolder),
                             printedFileBaseName(document.kind(), document.field(document.numberField()).text, date),
                             opener);
    if (result.saved) {
        prompts::message(QStringLiteral("Печатная форма документа выполнена и сохранена в файле \"") + result.fileName +
                         QStringLiteral("\"."));
        if (statusText)
            *statusText = QStringLiteral("Печатная форма документа выполнена.");
    } else {
        prompts::message(QStringLiteral("Печатная форма документа выполнена, но не сохранена в файле."));
        if (statusText)
            *statusText = QStringLiteral("Печатная форма документа выполнена, но не сохранена.");
    }
    return result;
}

}  // namespace warehouse
