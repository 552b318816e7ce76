#include "warehouse/documentprint.h"

#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/rounding.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/printframe.h"
#include "platform/workbook/templates.h"
#include "warehouse/amountinwords.h"
#include "warehouse/documentcontroller.h"
#include "warehouse/documentkinds.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>

namespace warehouse {

namespace {

// Columns of the printed table (1 = A).
enum Col { B = 2, F = 6, G = 7, H = 8, I = 9, M = 13, N = 14, O = 15, P = 16, Q = 17, R = 18, S = 19, T = 20, U = 21,
           V = 22, W = 23, Y = 25, Z = 26, AB = 28, AC = 29, AD = 30, AE = 31, AG = 33, AH = 34, AK = 37, AL = 38,
           AN = 40, AO = 41, AP = 42, AS = 45, AT = 46, AW = 49 };

// Our own default template of a form, one page: the approval, the
// organisation, the title with the number and date boxes, the supplier, the
// table whose header ends at the table start row, two totals rows, the sum
// in words and the signatures. Every row the print does not fill is a thin
// spacer, so 25 lines fit one A4 page at the body's 8 pt.
wb::Workbook buildTemplate(const PrintedForm &form)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    const int s = form.tableStartRow;
    const bool writeOff = form.commissionAct;
    const int last = s + (writeOff ? 14 : 16);

    wb::setFormPage(sh, wb::PageSetup::Orientation::Portrait, s, s);  // a long document repeats its table header
    sh.pageSetup().leftMargin = sh.pageSetup().rightMargin = 0.3;

    wb::CellStyle body;  // Calibri, the workbook's own font: its texts widen with its columns where it is missing
    body.fontSize = 8;
    body.vAlign = wb::VAlign::Center;
    sh.setStyle(wb::Range(1, 1, last, AW), body);
    sh.setDefaultRowHeight(12);
    for (int r = 1; r <= last; ++r)
        sh.setRowHeight(r, 4);  // spacers; the rows in use get their height below

    // Column groups of the table: the first column of a group carries its
    // width in characters, the others a pixel each, so that the table reads
    // at 8 pt on A4 portrait at 100 % even where a spreadsheet program
    // measures the columns by a font a quarter wider than Calibri. The name
    // holds 37 characters on a line; the columns no document fills are narrow
    // under captions that read upwards; an act leaves them out and gives
    // their room to its reason.
    const QList<std::tuple<int, int, double>> widths = {
        {1, 1, 0.5},  {B, M, 29.5}, {N, O, writeOff ? 0 : 1.8}, {P, R, writeOff ? 0 : 1.8},
        {S, V, writeOff ? 9.5 : 3.6},  // the write-off's total in figures (R:AB) reads whole over it
        {W, Y, writeOff ? 0 : 1.8},
        {Z, AC, writeOff ? 0 : 1.8}, {AD, AG, writeOff ? 6.5 : 1.8}, {AH, AK, writeOff ? 6.8 : 6.5},
        {AL, AO, writeOff ? 2.5 : 1.8}, {AP, AS, 5.5}, {AT, AW, 7.2}};
    for (const auto &[from, to, chars] : widths) {
        sh.setColumnWidth(from, chars);  // 0: a column the write-off has nothing for
        if (to > from)
            sh.setColumnWidth(from + 1, to, chars > 0 ? 0.1 : 0);
    }

    auto text = [&](int row, int from, int to, const QString &value, double height = 12) {
        if (to > from)
            sh.merge(wb::Range(row, from, row, to));
        sh.setText(row, from, value);
        sh.setRowHeight(row, std::max(height, sh.rowHeight(row)));
    };
    auto underline = [&](int row, int from, int to) {
        sh.setBorder(wb::Range(row, from, row, to), wb::Edge::Bottom, wb::LineStyle::Continuous);
    };
    auto caption = [&](int row, int from, int to, const QString &value) {
        text(row, from, to, value, 11);
        sh.setFontSize(wb::Range(row, from), 8);
        sh.setHorizontalAlignment(wb::Range(row, from), wb::HAlign::Center);
        sh.setVerticalAlignment(wb::Range(row, from), wb::VAlign::Top);
    };

    // Approval of the head: AD3 holds the head's name.
    if (form.approvedByHead) {
        text(1, AD, AW, QStringLiteral("УТВЕРЖДАЮ"));
        sh.setBold(wb::Range(1, AD), true);
        text(2, AD, AW, QStringLiteral("Руководитель учреждения"));
        text(3, AD, AW, QString(), 14);
        underline(3, AD, AW);
        sh.setHorizontalAlignment(wb::Range(3, AD), wb::HAlign::Right);
        caption(4, AD, AW, QStringLiteral("(подпись)            (расшифровка подписи)"));
    }

    // The organisation.
    const int o = form.organisationRow;
    text(o, B, AW, QString(), 13);
    sh.setWrapText(wb::Range(o, B), true);
    underline(o, B, AW);
    caption(o + 1, B, AW, QStringLiteral("(организация)"));

    // The title with the number and date boxes beside it.
    const int n = form.numberRow;
    text(n - 1, U, AD, QStringLiteral("Номер\nдокумента"), 21);
    text(n - 1, AE, AN, QStringLiteral("Дата\nсоставления"), 21);
    for (int col : {U, AE}) {
        sh.setHorizontalAlignment(wb::Range(n - 1, col), wb::HAlign::Center);
        sh.setFontSize(wb::Range(n - 1, col), 8);
        sh.setWrapText(wb::Range(n - 1, col), true);
    }
    text(n, B, T, form.title, 16);
    sh.setBold(wb::Range(n, B), true);
    sh.setFontSize(wb::Range(n, B), 11);
    sh.setHorizontalAlignment(wb::Range(n, B), wb::HAlign::Right);
    text(n, U, AD, QString(), 16);
    text(n, AE, AN, QString(), 16);
    for (int col : {U, AE}) {
        sh.setHorizontalAlignment(wb::Range(n, col), wb::HAlign::Center);
        sh.setBold(wb::Range(n, col), true);
        sh.setFontSize(wb::Range(n, col), 10);
    }
    sh.setNumberFormat(wb::Range(n, AE), QStringLiteral("dd.mm.yyyy"));
    wb::DrawExcelBorders(sh, wb::Range(n - 1, U, n, AN));

    // The supplier: on its own row, or a label with the name after it.
    if (form.supplier == PrintedForm::Supplier::OwnRow) {
        text(20, B, H, QStringLiteral("Поставщик:"));
        text(20, I, AW, QString());
        underline(20, I, AW);
    }
    if (form.supplier == PrintedForm::Supplier::AfterLabel) {
        text(15, B, AW, QStringLiteral("Поставщик: "));
        underline(15, B, AW);
    }
    if (form.basisRequirement) {
        text(20, B, H, QStringLiteral("Основание:"));
        text(20, I, AW, QStringLiteral("меню-требование"));
        underline(20, I, AW);
    }
    if (writeOff) {
        text(s - 6, B, AW, QStringLiteral("Комиссия в составе:"));
        text(s - 5, B, AW, QString());
        underline(s - 5, B, AW);
        text(s - 4, B, AW, QStringLiteral("составила настоящий акт о списании продуктов. Причина списания указана в таблице."));
    }

    // Table header.
    QList<std::pair<wb::Range, QString>> heads = {
        {wb::Range(s, B, s, M), QStringLiteral("Наименование продукта")},
        {wb::Range(s, N, s, O), QStringLiteral("Код")},
        {wb::Range(s, P, s, R), QStringLiteral("Код ед. изм.")},
        {wb::Range(s, S, s, V), QStringLiteral("Ед. изм.")},
        {wb::Range(s, W, s, Y), writeOff ? QString() : QStringLiteral("Вид упаковки")},
        {wb::Range(s, Z, s, AC), writeOff ? QString() : QStringLiteral("В одном месте")},
        {wb::Range(s, AD, s, AG), writeOff ? QStringLiteral("Коли-\nчество") : QStringLiteral("Мест, штук")},
        {wb::Range(s, AP, s, AS), QStringLiteral("Цена")},
        {wb::Range(s, AT, s, AW), QStringLiteral("Сумма")}};
    if (writeOff) {
        heads.append({wb::Range(s, AH, s, AO), QStringLiteral("Причина списания")});
    } else {
        heads.append({wb::Range(s, AH, s, AK), QStringLiteral("Коли-\nчество")});
        heads.append({wb::Range(s, AL, s, AO), QStringLiteral("Масса брутто")});
    }
    for (const auto &[range, caption] : heads) {
        sh.merge(range);
        sh.setText(range.top, range.left, caption);
    }
    sh.setRowHeight(s, 30);
    sh.setWrapText(wb::Range(s, B, s, AW), true);
    sh.setHorizontalAlignment(wb::Range(s, B, s, AW), wb::HAlign::Center);
    sh.setFontSize(wb::Range(s, B, s, AW), 8);
    sh.setBold(wb::Range(s, B, s, AW), true);
    // the captions of the narrow columns read upwards
    for (const auto &[range, caption] : heads)
        if (!caption.isEmpty() && sh.columnWidth(range.left) < 2) {
            sh.setOrientation(wb::Range(s, range.left), 90);
            sh.setWrapText(wb::Range(s, range.left), false);
        }
    wb::growRowsToFit(sh, s, s);
    wb::DrawExcelBorders(sh, wb::Range(s, B, s, AW));

    // Totals: the quantity under the quantities (AH, an act's in AD),
    // the sum in AT, each wide enough for its number.
    const QString sumFormat = QStringLiteral("#,##0.00");
    const int quantity = writeOff ? AD : AH;
    for (int r : {s + 1, s + 2}) {
        text(r, B, quantity - 1, r == s + 1 ? QStringLiteral("Итого") : QStringLiteral("Всего по документу"));
        sh.setHorizontalAlignment(wb::Range(r, B), wb::HAlign::Right);
        sh.setBold(wb::Range(r, B), true);
        text(r, quantity, quantity + 3, QString());
        text(r, AT, AW, QString());
        sh.setNumberFormat(wb::Range(r, AT), sumFormat);
        wb::DrawExcelBorders(sh, wb::Range(r, quantity, r, quantity + 3), true);
        wb::DrawExcelBorders(sh, wb::Range(r, AT, r, AW), true);
    }

    // The sum in words and the signatures.
    auto signature = [&](int row, const QString &who) {
        text(row, B, P, who, 13);
        text(row, Q, Z, QString(), 13);
        underline(row, Q, Z);
        text(row, AB, AW, QString(), 13);
        underline(row, AB, AW);
        caption(row + 1, Q, Z, QStringLiteral("(подпись)"));
        caption(row + 1, AB, AW, QStringLiteral("(расшифровка подписи)"));
    };
    if (writeOff) {
        text(s + 5, B, Q, QStringLiteral("Всего списано на сумму"));
        text(s + 5, R, AB, QString());
        sh.setBold(wb::Range(s + 5, R), true);
        text(s + 5, AC, AW, QString(), 24);
        sh.setWrapText(wb::Range(s + 5, AC), true);
        underline(s + 5, AC, AW);
        signature(s + 7, QStringLiteral("Председатель комиссии"));
        signature(s + 9, QStringLiteral("Члены комиссии"));
        signature(s + 11, QString());
        signature(s + 13, QStringLiteral("Материально ответственное лицо"));
    } else {
        text(s + 9, B, F, QStringLiteral("На сумму:"));
        text(s + 9, G, AW, QString(), 24);
        sh.setWrapText(wb::Range(s + 9, G), true);
        sh.setBold(wb::Range(s + 9, G), true);
        underline(s + 9, G, AW);
        signature(s + 11, form.handedOver);
        signature(s + 13, form.takenOver);
        signature(s + 15, QStringLiteral("Главный бухгалтер"));
    }
    return book;
}

// The default template of every kind printed on a form, in this order.
const bool kTemplatesRegistered = [] {
    for (int kind : {core::kind::Receipts, core::kind::Expense, core::kind::WriteOffs, core::kind::Orders})
        wb::registerDefaultTemplate(documentTemplateName(kind), [kind] { return buildTemplate(printedForm(kind)); });
    return true;
}();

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

// Money as a bookkeeper reads it: two decimals always, further ones (up to
// `decimals`) only where the amount carries them ("#,##0.00#").
QString amountFormat(int decimals)
{
    return QStringLiteral("#,##0.00") + QString(std::max(0, decimals - 2), QLatin1Char('#'));
}

// The decimals a number text carries, at least `least` (at most 6).
int decimalsOf(const QString &text, int least)
{
    const qsizetype separator = std::max(text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('.')));
    const int carried = separator < 0 ? 0 : int(text.size() - separator - 1);
    return std::clamp(std::max(carried, least), 0, 6);
}

}  // namespace

int tableStartRow(int kind)
{
    return printedForm(kind).tableStartRow;
}

QString documentTemplateName(int kind)
{
    const QString &word = printedForm(kind).word;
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
    const PrintedForm &form = printedForm(kind);
    const int s = form.tableStartRow;
    const QList<FieldDescriptor> &fields = document.header().fields();
    const int digits = core::options(&db).roundingDigits;
    const QString sumFormat = amountFormat(digits);

    // Header.
    {
        dao::Recordset inf = db.snapshot(QStringLiteral("SELECT * FROM INF"));
        if (!inf.eof()) {
            QString naim = inf.value(QStringLiteral("Naim")).toString();
            sh.setText(form.organisationRow, B, naim.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            if (form.approvedByHead)
                sh.setText(3, AD,
                           headName(inf.value(QStringLiteral("FamDir")), inf.value(QStringLiteral("ImDir")),
                                    inf.value(QStringLiteral("OtchDir"))));
        }
    }
    const int numberField = document.header().numberField();
    sh.setText(form.numberRow, U, document.header().field(numberField).text);
    QDate date;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].control == ControlKind::Date)
            date = document.header().field(i).date;
    sh.setDate(form.numberRow, AE, date);
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].column != QLatin1String("id_supplier"))
            continue;
        const QString supplier = document.header().field(i).text;
        if (form.supplier == PrintedForm::Supplier::OwnRow)
            sh.setText(20, I, supplier);
        else if (form.supplier == PrintedForm::Supplier::AfterLabel)
            sh.setText(15, B, sh.text(15, B) + supplier);
    }

    int n = 0;
    double totalSum = 0;
    double totalQuantity = 0;
    // A new row takes the look of the header row above it; a line of the
    // table reads in the template's body font (that of the totals row below),
    // not bold, names wrapped within the row's height.
    auto openRow = [&](const QList<std::pair<int, int>> &ranges) {
        ++n;
        sh.insertRows(s + n);
        const wb::CellStyle &bodyStyle = sh.style(s + n + 1, AH);
        const QString font = bodyStyle.fontName;
        const double size = bodyStyle.fontSize;
        sh.updateStyle(wb::Range(s + n, B, s + n, AW), [&](wb::CellStyle &st) {
            st.fontName = font;
            st.fontSize = size;
            st.bold = false;
            st.hAlign = wb::HAlign::General;
            st.vAlign = wb::VAlign::Center;
            st.wrap = false;
            st.numberFormat.clear();
        });
        sh.setWrapText(wb::Range(s + n, B), true);
        for (const auto &[from, to] : ranges)
            sh.merge(wb::Range(s + n, from, s + n, to));
    };

    if (form.commissionAct) {
        // The act's lines, of the document open in the window by its id.
        const QList<std::pair<int, int>> ranges = {{B, M}, {N, O}, {P, R}, {S, V}, {W, Y},
                                                   {Z, AC}, {AD, AG}, {AH, AO}, {AP, AS}, {AT, AW}};
        {
            dao::Recordset rs = db.snapshot(form.linesQuery, {document.documentId()});
            for (; !rs.eof(); rs.moveNext()) {
                openRow(ranges);
                const QString name = rs.value(QStringLiteral("pname")).toString();
                sh.setText(s + n, B, name);
                sh.setRowHeight(s + n, printedRowHeight(name.size()));
                // a number, which the total under it sums
                const double q = core::RoundAmount(rs.value(QStringLiteral("q")).toDouble(),
                                                   quantityDigits(rs.value(QStringLiteral("rule_okr"))));
                sh.setNumber(s + n, AD, q);
                sh.setText(s + n, S, rs.value(QStringLiteral("ename")).toString());
                const double cost = rs.value(QStringLiteral("cost")).toDouble();
                sh.setNumber(s + n, AP, cost);
                sh.setNumberFormat(wb::Range(s + n, AP),
                                   amountFormat(decimalsOf(core::displayTextOf(QVariant(cost)), digits)));
                sh.setText(s + n, AH, rs.value(QStringLiteral("why")).toString());
                sh.setWrapText(wb::Range(s + n, AH), true);  // a long reason on more lines
                const double sum = dao::roundHalfEven(rs.value(QStringLiteral("summ")).toDouble(), digits);
                sh.setNumber(s + n, AT, sum);
                sh.setNumberFormat(wb::Range(s + n, AT), sumFormat);
                totalSum += sum;
                totalQuantity += q;
            }
        }
    } else {
        const QList<std::pair<int, int>> ranges = {{B, M}, {N, O}, {P, R}, {S, V}, {W, Y}, {Z, AC},
                                                   {AD, AG}, {AH, AK}, {AL, AO}, {AP, AS}, {AT, AW}};
        const int sumColumn = documentPolicy(kind).totalColumn;
        QString pName, pUnit, pPrice;
        double pQuantity = -1, pSum = 0;
        auto writePending = [&](bool wrap) {
            sh.setNumber(s + n, AH, pQuantity);
            sh.setText(s + n, S, pUnit);
            double price = 0;
            if (dao::parseNumber(pPrice, &price)) {
                sh.setNumber(s + n, AP, price);  // a number the spreadsheet can count with
                sh.setNumberFormat(wb::Range(s + n, AP), amountFormat(decimalsOf(pPrice, digits)));
            }
            else
                sh.setText(s + n, AP, pPrice);
            sh.setNumber(s + n, AT, pSum);
            sh.setNumberFormat(wb::Range(s + n, AT), sumFormat);
            if (wrap)
                for (int col : {AH, S, AP, AT})
                    sh.setWrapText(wb::Range(s + n, col), true);
        };
        for (const QStringList &line : document.lines().list().rows) {
            const QString name = line.value(1), unit = line.value(3), price = line.value(4);
            double quantity = 0, sum = 0;
            dao::parseNumber(line.value(2), &quantity);
            dao::parseNumber(line.value(sumColumn), &sum);
            const int d = quantityDigits(core::valueOrThrow(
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
    if (n > 0) {
        wb::DrawExcelBorders(sh, wb::Range(s + 1, B, s + n, AW));
        // a name or reason longer than its lines reads whole: its row grows
        // by the lines it takes; a row of one line keeps its height
        for (int r = s + 1; r <= s + n; ++r) {
            const double height = sh.rowHeight(r);
            wb::growRowsToFit(sh, r, r);
            if (sh.rowHeight(r) < height + 6)
                sh.setRowHeight(r, height);
        }
    }
    sh.setNumber(s + n + 1, AT, totalSum);
    sh.setNumber(s + n + 2, AT, totalSum);
    sh.setNumberFormat(wb::Range(s + n + 1, AT, s + n + 2, AT), sumFormat);
    // an act's quantities stand in AD, under "Количество": so does their total
    const int quantityColumn = form.commissionAct ? AD : AH;
    sh.setNumber(s + n + 1, quantityColumn, totalQuantity);
    sh.setNumber(s + n + 2, quantityColumn, totalQuantity);
    const QString currency = mainCurrency(db);
    const QString words = AmountInWords(totalSum, currency, true).value_or(QString());
    if (form.commissionAct) {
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
    const std::optional<int> dishes = core::countOrReport(
        document.database(), QStringLiteral("SELECT id FROM day_menu_point WHERE id_day_menu = ?"), {document.documentId()});
    if (!dishes)
        return;
    if (*dishes == 0) {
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
    if (document.lines().list().rows.isEmpty()) {
        prompts::message(QStringLiteral("Печать невозможна, так как не заполнен документ. Сначала заполните документ "
                                        "информацией, а потом повторите оперцию."),
                         prompts::Icon::Warning);
        return result;
    }
    const PrintedForm &form = printedForm(document.kind());
    if (form.road == PrintedForm::Road::DayMenu) {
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
    if (form.road != PrintedForm::Road::Form)
        return result;
    const QString name = documentTemplateName(document.kind());
    const QString templatePath =
        QDir(programFolder).filePath(QStringLiteral("Шаблоны/") + wb::templateFileName(name));
    std::optional<wb::Workbook> book;
    if (QFileInfo::exists(templatePath)) {
        wb::PrintTemplate read = wb::readPrintTemplate(templatePath, QStringLiteral("Выполнить печать без шаблона?"));
        if (read.stopped)
            return result;
        book = std::move(read.book);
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
    try {
        fillDocumentWorkbook(document, *book);
    } catch (const dao::Error &e) {
        // A form with parts missing is never handed out as the document.
        prompts::message(QStringLiteral("Печать не выполнена: не удалось прочитать документ из базы данных. Ошибка: ") +
                             e.message(),
                         prompts::Icon::Warning);
        if (statusText)
            *statusText = QStringLiteral("Печать не выполнена.");
        return result;
    }
    book->activeSheet();
    QDate date;
    for (int i = 0; i < document.header().fields().size(); ++i)
        if (document.header().fields()[i].control == ControlKind::Date)
            date = document.header().field(i).date;
    result = wb::saveAndOpen(*book, wb::documentsFolder(programFolder),
                             printedFileBaseName(document.kind(),
                                                 document.header().field(document.header().numberField()).text, date),
                             opener);
    wb::reportPrint(result, QStringLiteral("документа "));
    if (result.saved) {
        if (statusText)
            *statusText = QStringLiteral("Печатная форма документа выполнена.");
    } else {
        if (statusText)
            *statusText = QStringLiteral("Печатная форма документа выполнена, но не сохранена.");
    }
    return result;
}

}  // namespace warehouse
