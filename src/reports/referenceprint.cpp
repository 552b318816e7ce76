/*
 * Prints reference lists and document journals as workbooks. listPrintSource copies a list
 * window's state, and printReferenceBook chooses by kind: some kinds are handed to other commands,
 * seasonal losses go to PrintSeasonalLosses, and the rest are filled here, from the copied texts
 * (fillListSheet) or, for products, from the database (fillProductSheet). The workbook comes from
 * a template or starts blank, and saveAndReport fits, saves and opens it. The generic layout has
 * the title in row 1, a subheading in row 2, captions in row 3 and data from row 4. Fill steps
 * count columns before any are removed, so deletions come last.
 */
#include "reports/referenceprint.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "costing/vitamins.h"
#include "lists/listcontroller.h"
#include "lists/listlayout.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "reports/designedprint.h"
#include "reports/frmurdial.h"

#include "core/widgets/listview.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QRegularExpression>

#include <cmath>

namespace reports {

namespace {

struct KindPrint {
    // Goes into the template name and the result's file name, so changing a title also changes
    // which template file is looked for.
    const char *title;
    // Number of list columns to print; 0 makes fillListSheet print every column of the list except
    // the last one, which holds the id.
    int columns;
    // 1 when sheet column 1 holds running numbers, which moves the list one column to the right; 0
    // when the list itself starts in column 1.
    int rowNumbers;
};

// Built once, on the first call. A kind that has no entry is not an error: the three lookups below
// answer with an empty title and zeros for it.
const QHash<int, KindPrint> &kindTable()
{
    static const QHash<int, KindPrint> t = {
        {0, {"Категории блюд", 1, 1}},
        {1, {"Виды кулинарной обработки", 1, 1}},
        {3, {"Типы довольствующихся", 6, 1}},
        {5, {"Блюда", 4, 1}},
        {7, {"Приемы пищи", 2, 1}},
        {10, {"Группы продуктов", 1, 1}},
        {11, {"Меню на день", 7, 1}},
        {12, {"Продукты", 13, 1}},
        {13, {"Витамины", 3, 1}},
        {14, {"Содержание витаминов и минералов", 2, 1}},
        {15, {"Замена", 3, 1}},
        {19, {"Остатки на складе", 3, 1}},
        {22, {"Расход", 5, 1}},
        {24, {"Приход", 7, 1}},
        {25, {"Списание", 5, 1}},
        {28, {"Заказы", 7, 1}},
        {29, {"Поставщики", 6, 1}},
        {30, {"Единицы измерения", 2, 1}},
        {31, {"Плановые дни", 1, 1}},
        {35, {"Типы меню", 3, 1}},
        {36, {"Пользователи", 3, 1}},
        {37, {"Склады", 1, 1}},
        {38, {"Физиологические нормы", 5, 1}},
        {42, {"Валюты", 3, 0}},
        {43, {"Сборники рецептур", 2, 1}},
        {52, {"Фиксированная плановая стоимость", 2, 1}},
        {55, {"Суммарный объем блюд по приемам пищи", 2, 0}},
        {56, {"Сезонные проценты потерь", 0, 0}},
        {59, {"Распределение пищевых веществ и энергии", 2, 1}},
        {61, {"", 9, 0}},
        {62, {"Виды фритюрных жиров", 1, 1}},
        {63, {"Типы жарочного оборудования", 1, 1}},
        {64, {"Помещения", 1, 1}},
        {66, {"Оборудование", 2, 1}},
        {67, {"", 0, 1}},
        {68, {"Схема учета использования фритюрных жиров", 9, 0}},
    };
    return t;
}

// Takes the text by value, so the caller's string keeps its colons. Used for sheet names, file
// names and titles, where a window caption or a filter text may carry one.
QString withoutColons(QString text)
{
    return text.remove(QLatin1Char(':'));
}

void say(const PrintEnvironment &env, const QString &text)
{
    if (env.status)
        env.status(text);
}

// The environment's own runner takes precedence over the application-wide one, so a caller can
// catch the commands a print hands on.
void runOther(const PrintEnvironment &env, core::CommandId id, const QVariantList &arguments = {})
{
    if (env.runCommand)
        env.runCommand(id, arguments);
    else
        core::runCommand(id, arguments);
}

// The default answer comes before the icon here, the reverse of prompts::question, so that the
// icon can be left out.
prompts::Answer ask(const QString &text, prompts::Buttons buttons, prompts::Answer defaultAnswer,
                    prompts::Icon icon = prompts::Icon::Question)
{
    return prompts::question(text, buttons, icon, defaultAnswer);
}

// Asks whether to print without the missing template; true to go on.
bool askWithoutTemplate(const QString &text)
{
    return ask(text, prompts::Buttons::YesNo, prompts::Answer::No, prompts::Icon::Warning) == prompts::Answer::Yes;
}

// The workbook of a print: its template, or a blank one when the template
// is missing or cannot be read and the user said to print without it
// (useTemplate is then cleared). Nothing when the user stopped the print.
std::optional<wb::Workbook> openPrintBook(const QString &path, bool &useTemplate, const PrintEnvironment &env)
{
    if (useTemplate) {
        wb::PrintTemplate read = wb::readPrintTemplate(path, QStringLiteral("Выполнить печать без шаблона?"));
        if (read.book)
            return std::move(read.book);
        // A stopped read ends the print. Otherwise the user agreed to go on, and clearing
        // useTemplate tells the caller that the blank book has no template rows: fillListSheet
        // receives this as noTemplate and picks its layout by it.
        if (read.stopped)
            return std::nullopt;
        say(env, QStringLiteral("Создаем рабочий лист"));
        useTemplate = false;
    }
    return wb::Workbook::blank();
}

// Saves the print under a free name in the documents folder and reports it.
wb::SaveResult saveAndReport(const wb::Workbook &book, const QString &baseName, const QString &word,
                             const PrintEnvironment &env)
{
    // The fitting works on a copy, so the workbook the caller keeps in its outcome has none of the
    // row heights and page settings made below.
    wb::Workbook fitted = book;
    for (int i = 0; i < fitted.sheetCount(); ++i) {
        wb::fitUnsetRowHeights(fitted.sheet(i));
        // too wide to read at one page wide: landscape, or across pages with
        // the row number and the first column of the list (its name) on each
        wb::Sheet &sheet = fitted.sheet(i);
        // Zero means the sheet repeats no columns yet. Columns 1 and 2 are set before keepReadable
        // runs, so they are in place if it spreads the sheet across pages; if the sheet is still
        // fitted to pages afterwards, they are taken back. A template with its own repeated
        // columns keeps them.
        if (sheet.pageSetup().titleFirstColumn == 0) {
            sheet.pageSetup().titleFirstColumn = 1;
            sheet.pageSetup().titleLastColumn = 2;
            wb::keepReadable(sheet);
            if (sheet.pageSetup().fitToPages)
                sheet.pageSetup().titleFirstColumn = sheet.pageSetup().titleLastColumn = 0;
            else  // the title over every column reads from the left of page 1
                sheet.setHorizontalAlignment(wb::Range(1, 1), wb::HAlign::Left);
        } else {
            wb::keepReadable(sheet);
        }
    }
    wb::SaveResult r = wb::saveAndOpen(fitted, wb::documentsFolder(env.programFolder), baseName, env.opener);
    wb::reportPrint(r, word);
    if (r.saved)
        say(env, QStringLiteral("Печатная форма ") + word + QStringLiteral("выполнена."));
    else
        say(env, QStringLiteral("Печатная форма ") + word + QStringLiteral("выполнена, но не сохранена."));
    return r;
}

// A double becomes a number and any other non-empty value becomes text. A null or empty value
// leaves the cell untouched, so whatever the template has there stays.
void writeValue(wb::Sheet &sheet, int row, int column, const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        sheet.setNumber(row, column, value.toDouble());
    else if (!value.isNull() && !value.toString().isEmpty())
        sheet.setText(row, column, value.toString());
}

// Units 1 to 5 index the word list from 0: amount 12 with unit 2 gives "12 сут.". With any other
// unit, null included, the amount stands without a word.
QString shelfLife(const QVariant &amount, const QVariant &unit)
{
    static const QStringList words = {QStringLiteral("час."), QStringLiteral("сут."), QStringLiteral("нед."),
                                      QStringLiteral("мес."), QStringLiteral("г.")};
    const int u = unit.toInt();
    return core::displayTextOf(amount) + QLatin1Char(' ') + (u >= 1 && u <= 5 ? words[u - 1] : QString());
}

// The rule number is one more than the count of decimals kept: 1 is whole numbers, 3 is
// hundredths. An unknown rule gives an empty text, which writeValue then leaves out of the sheet.
QString roundingRule(const QVariant &rule)
{
    switch (rule.toInt()) {
    case 1: return QStringLiteral("целых (1)");
    case 2: return QStringLiteral("десятых (1,5)");
    case 3: return QStringLiteral("сотых (1,55)");
    case 4: return QStringLiteral("тысячных (1,555)");
    default: return {};
    }
}

// Pads on the left with a zero: 5 gives "05", while 12 stays "12".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// --- tables and names ----------------------------------------------------

bool isJournalKind(int kind)
{
    using namespace core::kind;
    // Being a journal decides the wording of messages and file names, the period line under the
    // title and the currency in the captions. The total row is a separate choice in fillListSheet,
    // which leaves DayMenus out.
    return kind == DayMenus || kind == Expense || kind == Receipts || kind == WriteOffs || kind == Orders;
}

QString PrintTitles(int kind)
{
    const auto it = kindTable().find(kind);
    return it == kindTable().end() ? QString() : QString::fromUtf8(it->title);
}

// A result of 0 covers both a kind without an entry and an entry that prints all shown columns;
// fillListSheet treats the two alike.
int PrintColumnCounts(int kind)
{
    const auto it = kindTable().find(kind);
    return it == kindTable().end() ? 0 : it->columns;
}

int PrintRowNumbers(int kind)
{
    const auto it = kindTable().find(kind);
    return it == kindTable().end() ? 0 : it->rowNumbers;
}

// A kind titled "Склады" that is not a journal gives "Справочник Склады (шаблон)". The name must
// match the template file in the templates folder, apart from what wb::templateFileName changes.
QString templateBaseName(int kind)
{
    return (isJournalKind(kind) ? QStringLiteral("Журнал документов ") : QStringLiteral("Справочник ")) +
           PrintTitles(kind) + QStringLiteral(" (шаблон)");
}

QString productTemplateName(bool allGroups)
{
    return templateBaseName(core::kind::Products) +
           (allGroups ? QStringLiteral(" все") : QStringLiteral(" по выбранной группе"));
}

QString seasonalTemplateName(bool allProducts)
{
    return QStringLiteral("Справочник Сезонные проценты потерь (шаблон)") + (allProducts ? QStringLiteral(" все") : QString());
}

// Templates are looked for in the "Шаблоны" folder under the program folder. The path is built
// without a check that the file exists; callers test that themselves.
QString templatePath(const QString &programFolder, const QString &templateName)
{
    return QDir(programFolder).filePath(QStringLiteral("Шаблоны/") + wb::templateFileName(templateName));
}

// Both words end in a space because saveAndReport puts them straight before the rest of its
// message.
QString printedWord(int kind)
{
    return isJournalKind(kind) ? QStringLiteral("журнала документов ") : QStringLiteral("справочника ");
}

QString printSheetName(int kind)
{
    if (kind == core::kind::VitaminContents)
        return QStringLiteral("Содержание витаминов");
    return wb::Workbook::safeSheetName(withoutColons(core::WindowCaptions(kind)));
}

// For products the name tells the two prints apart: " все" for all groups, or the group's text
// with its colons removed, since Windows does not allow a colon in a file name.
QString resultBaseName(int kind, bool allGroups, const QString &groupText)
{
    QString name = (isJournalKind(kind) ? QStringLiteral("Журнал документов ") : QStringLiteral("Справочник ")) +
                   PrintTitles(kind);
    if (kind == core::kind::Products)
        name += allGroups ? QStringLiteral(" все") : QStringLiteral(" по группе ") + withoutColons(groupText);
    return name;
}

// Turns a displayed text into a number where it reads as one, so that the workbook can calculate
// with it. Line breaks written as CR LF become spaces, and an empty text gives an invalid value
// that writeValue skips. With asText set, nothing is converted.
QVariant printedCellValue(const QString &text, bool asText)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    if (t.isEmpty())
        return {};
    if (!asText) {
        // A zero followed by another digit marks a code, whose leading zero a number would lose:
        // "015" stays text, while "15" and a plain "0" become numbers.
        static const QRegularExpression leadingZeroCode(QStringLiteral("^\\s*[+-]?0\\d"));
        double v = 0;
        if (dao::parseNumber(t, &v) && !leadingZeroCode.match(t).hasMatch())
            return v;
    }
    return t;
}

// --- the list window's state -----------------------------------------------

const PrintedList &ListPrintSource::printedList() const
{
    // For these two kinds the rows to print are in the detail list; the master list then supplies
    // the product name that writeHeadings puts in row 2.
    return kind == core::kind::VitaminContents || kind == core::kind::Substitutes ? detail : master;
}

QString ListPrintSource::filterText() const
{
    return filterIndex >= 0 && filterIndex < filterEntries.size() ? filterEntries[filterIndex].text : QString();
}

// An empty result means that no filter entry is chosen, which callers must tell apart from an
// entry whose data is 0.
std::optional<int> ListPrintSource::filterData() const
{
    if (filterIndex >= 0 && filterIndex < filterEntries.size())
        return filterEntries[filterIndex].itemData;
    return std::nullopt;
}

namespace {

// Copies every cell's text, including the last column with the id that later steps read. The
// selected flags run parallel to the rows. Without a model the list stays empty, and without a
// selection model no row counts as selected.
PrintedList readList(const core::ListViewModel *model, const QItemSelectionModel *selection, int current)
{
    PrintedList out;
    if (!model)
        return out;
    const int columns = model->columnCount();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < columns; ++c)
            texts.append(model->text(r, c));
        out.rows.append(texts);
        out.selected.append(selection && selection->isRowSelected(r, QModelIndex()));
    }
    out.current = current;
    return out;
}

}  // namespace

// Takes a copy of everything the print needs, so the later steps work from this state and not from
// the window. The list must have a master model, whereas readList accepts a null detail model.
ListPrintSource listPrintSource(const lists::ListController &list)
{
    ListPrintSource s;
    s.kind = list.kind();
    const core::ListViewModel *m = list.masterModel();
    // Stops one short of the column count: the last column holds the id and gets no caption. The
    // size of masterCaptions is therefore the number of columns that can be printed.
    for (int c = 0; c + 1 < m->columnCount(); ++c)
        s.masterCaptions.append(m->columnCaption(c));
    s.master = readList(m, list.masterSelection(), list.currentMasterRow());
    s.detail = readList(list.detailModel(), list.detailSelection(), list.currentDetailRow());
    s.filterEntries = list.filterEntries();
    s.filterIndex = list.filterIndex();
    s.periodStart = list.periodStart();
    s.periodEnd = list.periodEnd();
    return s;
}

// Gives the indexes of the rows to print, in list order. A single selected row does not count as a
// choice: with row 2 alone selected all rows are printed, with rows 2 and 5 selected just those
// two.
QList<int> rowsToPrint(const PrintedList &list)
{
    QList<int> selected;
    for (int r = 0; r < list.rows.size(); ++r)
        if (list.selected.value(r))
            selected.append(r);
    if (selected.size() >= 2)
        return selected;
    QList<int> all;
    for (int r = 0; r < list.rows.size(); ++r)
        all.append(r);
    return all;
}

// --- headings and the list -------------------------------------------------

void writeHeadings(wb::Sheet &sheet, const ListPrintSource &source, bool allGroups)
{
    const int k = source.kind;
    if (k == core::kind::FixedPlanCosts && source.filterIndex >= 0)
        sheet.setText(2, 1, source.filterText());
    if (k == core::kind::Products && !allGroups && source.filterIndex >= 0)
        sheet.setText(1, 1, QStringLiteral("Группа продуктов: ") + source.filterText());
    if (isJournalKind(k))
        sheet.setText(2, 1, source.periodStart.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" - ") +
                                source.periodEnd.toString(QStringLiteral("dd.MM.yyyy")));
    if (k == core::kind::VitaminContents || k == core::kind::Substitutes) {
        const PrintedList &m = source.master;
        // Without a valid current row there is no product to name, and row 2 stays as the workbook
        // has it.
        if (m.current >= 0 && m.current < m.rows.size() && !m.rows[m.current].isEmpty())
            sheet.setText(2, 1, QStringLiteral("Продукт: ") + m.rows[m.current].first());
    }
}

// Writes the chosen rows under the captions, then removes the columns the user left out, then
// frames and titles the table, and adds a total for four journals. Returns the number of list rows
// written. The database may be null: vitamin columns and the currency are then left out.
int fillListSheet(wb::Sheet &sheet, const ListPrintSource &source, dao::Database *db, bool noTemplate)
{
    const int k = source.kind;
    const PrintedList &list = source.printedList();
    // The list's full column count, with the id column that masterCaptions leaves out added back.
    const int U = int(source.masterCaptions.size()) + 1;
    // A list without columns of its own in the print table prints every column it shows.
    int N = PrintColumnCounts(k) > 0 ? PrintColumnCounts(k) : U - 1;
    const int R = PrintRowNumbers(k);
    // With its template, this form has a row of column numbers in row 5, so its data start in row
    // 6. On a blank sheet it uses the ordinary layout with data from row 4.
    const bool formRows = k == core::kind::FryingFatUse && !noTemplate;

    // Kind 38: one column per calculated vitamin from column 7.
    QStringList vitamins;
    if (k == core::kind::PhysiologicalNorms) {
        if (db)
            for (const costing::Vitamin &v : costing::calculatedVitamins(*db))
                vitamins.append(v.shname + QStringLiteral(", мг"));
        if (vitamins.isEmpty()) {
            // With no vitamins to show, the column kept for them is removed, and N stays at the
            // five columns of the list itself.
            sheet.deleteColumns(7);
        } else {
            // Three vitamins make N = 8: list columns 1 to 5 go to sheet columns 2 to 6, and the
            // vitamins to columns 7 to 9.
            N = 5 + int(vitamins.size());
            // a column a vitamin: the page turns to the width
            sheet.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
        }
    }

    // A journal's sum caption and the fixed planned cost's name the main
    // currency, as the list's do; the template leaves the name out, the
    // database gives it.
    if (db && (isJournalKind(k) || k == core::kind::FixedPlanCosts)) {
        // Done before columns are removed, while the captions still stand in columns 1 to N + R.
        // With "руб." as the currency, "Сумма," becomes "Сумма, руб."; a caption that already has
        // text after the comma does not match and is left alone.
        const QString currency = lists::readLayoutInputs(*db).currency;
        for (int c = 1; c <= N + R; ++c)
            for (const QString &caption : {QStringLiteral("Сумма,"), QStringLiteral("Стоимость,")})
                if (sheet.text(3, c).trimmed() == caption)
                    sheet.setText(3, c, caption + u' ' + currency);
    }

    int r = 0;
    // row is the index in the list, r the running count of printed rows. Positions and line
    // numbers follow r, so a print of selected rows has no gaps.
    for (int row : rowsToPrint(list)) {
        const QStringList &texts = list.rows[row];
        ++r;
        if (R == 1)
            sheet.setNumber(r + 3, 1, r);
        for (int s = 1; s <= N; ++s) {
            // The vitamin caption is set before the length check below, because a row may have
            // fewer texts than N and its missing cells are skipped. The repeated writing for each
            // row gives the same captions.
            if (k == core::kind::PhysiologicalNorms && s >= 6)
                sheet.setText(3, s + 1, vitamins.value(s - 6));
            if (s > texts.size())
                continue;
            const QString &t = texts[s - 1];
            if (k == core::kind::NutrientDistribution) {
                // Each value takes a pair of merged columns: the first list column goes to 2 and
                // 3, the second to 4 and 5. With N = 2 and R = 1 the table thus ends at N + 2 + R
                // = 5, the limit used for the title and the frame below.
                const int c = s == 1 ? 2 : s + 2;
                sheet.merge(wb::Range(r + 3, c, r + 3, c + 1));
                writeValue(sheet, r + 3, c, printedCellValue(t, true));
            } else if (formRows) {
                // The form has no running numbers, so list column s goes to sheet column s. Values
                // stay text here, even those that look like numbers.
                writeValue(sheet, r + 5, s, printedCellValue(t, true));
            } else {
                writeValue(sheet, r + 3, s + R, printedCellValue(t));
            }
        }
    }
    // Joins the cell above the vitamin captions over all of them, for example columns 7 to 9 with
    // three vitamins. It has to come before the deletions below, which move the columns.
    if (k == core::kind::PhysiologicalNorms && N > 5)
        sheet.merge(wb::Range(2, 7, 2, N + 1));

    // The columns the user left out of the printed form.
    int h = 0;
    // The same limit as in printReferenceBook, which offers the column choice for lists of four or
    // more columns, the id included. The setting read here has the key that is handed to that
    // choice.
    if (U > 3) {
        QString mask = settings::text(QStringLiteral("User"), QStringLiteral("Spr") + QString::number(k)).trimmed();
        // Padding with ones makes columns that the setting does not mention print. With U = 6 a
        // stored "10" becomes "10111", and an empty setting prints everything.
        mask = (mask + QString(U - 1, QLatin1Char('1'))).left(U - 1);
        // Only printed columns are taken out, so the table's last column stays in the frame.
        for (int i = 1; i <= std::min(U - 1, N); ++i) {
            if (!mask[i - 1].isDigit() || mask[i - 1] == QLatin1Char('0')) {
                // Each deletion moves the later columns one to the left, so h is subtracted. With
                // R = 1 and mask "10011", column 3 is deleted for i = 2, and column 3 again for i
                // = 3.
                sheet.deleteColumns(i + R - h);
                ++h;
            }
        }
    }
    // The last column of the table after the deletions. It is at least 1, since without running
    // numbers the user may have left out every column, and the ranges below need a valid end.
    const int L = std::max(1, N - h + R);
    // the title over the whole table (the nutrient distribution's columns go in pairs)
    sheet.merge(wb::Range(1, 1, 1, k == core::kind::NutrientDistribution ? N + 2 + R : L));
    // The numbers are written after the deletions so that they run on without gaps over the
    // columns that remain.
    if (formRows)
        for (int n = 1; n <= U - 1 - h; ++n)
            sheet.setNumber(5, n, n);

    // Without rows the range would end above its start, so the body frame and the column fitting
    // are skipped. The caption row gets its frame below in either case.
    if (r > 0) {
        if (k == core::kind::NutrientDistribution)
            wb::DrawExcelBorders(sheet, wb::Range(4, 1, r + 3, N + 2 + R));
        else if (formRows)
            wb::DrawExcelBorders(sheet, wb::Range(6, 1, r + 5, L));
        else
            wb::DrawExcelBorders(sheet, wb::Range(4, 1, r + 3, L));
        if (k == core::kind::PhysiologicalNorms) {
            sheet.autoFitColumns(2, 2);
            // the nutrient columns as narrow as their wrapped captions' words
            sheet.setColumnWidth(3, 6, 9);
            sheet.widenToWords(3, 6);
            if (L >= 7)
                sheet.autoFitColumns(7, L);
        } else if (L >= 2) {
            // Column 1 is left at the width it has; fitting starts with the second column.
            sheet.autoFitColumns(2, L);
        }
    }
    wb::DrawExcelBorders(sheet, wb::Range(3, 1, 3, L));

    // A journal keeps the title its workbook brings. Every other list gets the window caption,
    // written over whatever row 1 held.
    if (!isJournalKind(k)) {
        sheet.setText(1, 1, k == core::kind::VitaminContents ? QStringLiteral("Содержание витаминов и минералов")
                                                             : withoutColons(core::WindowCaptions(k)));
        sheet.setBold(wb::Range(1, 1), true);
        sheet.setFontSize(wb::Range(1, 1), 14);
        sheet.setRowHeight(1, 50);
        // These titles lie over columns 1 to 5 and start at the left, whatever the width of the
        // table. The other titles are centred over the merge made above.
        if (k == 1 || k == core::kind::FixedPlanCosts || k == core::kind::FryingFats ||
            k == core::kind::FryingEquipmentTypes) {
            sheet.merge(wb::Range(1, 1, 1, 5));
            sheet.setVerticalAlignment(wb::Range::rows(1, 1), wb::VAlign::Center);
            sheet.setHorizontalAlignment(wb::Range::rows(1, 1), wb::HAlign::Left);
            if (k == core::kind::FixedPlanCosts)
                sheet.setFontSize(wb::Range(1, 1), 11);
        } else {
            sheet.setVerticalAlignment(wb::Range::rows(1, 1), wb::VAlign::Center);
            sheet.setHorizontalAlignment(wb::Range::rows(1, 1), wb::HAlign::Center);
        }
    }

    if (k == core::kind::Expense || k == core::kind::Receipts || k == core::kind::WriteOffs ||
        k == core::kind::Orders) {
        // Data end in row r + 3, so the total stands directly below them.
        const int T = r + 4;
        // The sum's position is fixed and is not adjusted by h, so the columns up to it must all
        // be there. printReferenceBook offers no column choice for these four kinds.
        const int S = k == core::kind::Orders ? 6 : 5;
        sheet.merge(wb::Range(T, 1, T, S - 1));
        sheet.setText(T, 1, QStringLiteral("ИТОГО"));
        sheet.setHorizontalAlignment(wb::Range(T, 1), wb::HAlign::Right);
        sheet.setVerticalAlignment(wb::Range(T, 1), wb::VAlign::Center);
        sheet.setBold(wb::Range(T, 1), true);
        const int p = db ? core::options(db).roundingDigits : core::options().roundingDigits;
        // Covers the data rows as well as the total, so that both show the same decimals: two or
        // three as the option says, and four for any other setting.
        sheet.setNumberFormat(wb::Range(4, S, T, S),
                              QStringLiteral("#0.") + (p == 2 ? QStringLiteral("00")
                                                       : p == 3 ? QStringLiteral("000")
                                                                : QStringLiteral("0000")));
        // A sum over no rows would refer to its own cell.
        if (r > 0)
            sheet.setFormulaLocal(T, S, QStringLiteral("=СУММ(R4C%1:R%2C%1)").arg(S).arg(r + 3));
        else
            sheet.setNumber(T, S, 0);
        sheet.setBold(wb::Range(T, S), true);
        wb::DrawExcelBorders(sheet, wb::Range(T, 1, T, L));
    }
    return r;
}

// --- the products book -------------------------------------------------------

int fillProductSheet(wb::Sheet &sheet, dao::Database &db, bool allGroups, std::optional<int> groupId,
                     const std::function<void(const QString &)> &status)
{
    // The joins leave out a product whose unit or group has no matching record.
    QString sql = QStringLiteral(
        "select p.id as pid, p.pname as pname, e.ename as ename, p.schif as schif, p.protein as protein,"
        " p.fat as fat, p.carbohyd as carbohyd, p.calories as calories, p.time_storage as time_storage,"
        " p.time_period as time_period, p.rule_okr as rule_okr, p.procNe as procNe, p.plpris as plpris,"
        " p.trueVit as trueVit, p.trueLak as trueLak, pg.id as gid, pg.pname as gname"
        " from products as p, product_group as pg, ed_izmer as e"
        " where e.id = p.id_ed_izmer and pg.id = p.id_product_group");
    dao::Params params;
    if (allGroups) {
        // The group id stands between the two names so that groups of the same name are not mixed;
        // the group change below relies on a group's products following each other.
        sql += QStringLiteral(" order by pg.pname, pg.id, p.pname");
    } else {
        sql += QStringLiteral(" and p.id_product_group = ? order by pg.id, p.pname");
        params = dao::Params{groupId.value_or(0)};
    }
    // Columns start with the group name and the number when all groups are printed, and with the
    // number alone for one group. The name therefore goes to column 3 or 2.
    const int first = allGroups ? 3 : 2;  // the column of the name
    if (allGroups)
        sheet.setText(1, 1, QStringLiteral("Продукты"));

    // The vitamin contents of every product, read once.
    const std::vector<costing::Vitamin> vitamins = costing::calculatedVitamins(db);
    QHash<QPair<int, int>, QVariant> contents;
    {
        dao::Recordset rs = db.snapshot(QStringLiteral("select id_product, id_vitamin, quantity from vitamin_quantity"));
        // The key is product and vitamin together. If a pair occurs twice, the record read later
        // replaces the earlier one.
        for (; !rs.eof(); rs.moveNext())
            contents.insert({rs.value(0).toInt(), rs.value(1).toInt()}, rs.value(2));
    }

    dao::Recordset rs = db.snapshot(sql, params);
    const int total = rs.recordCount();
    // The 13 values written below take columns first to first + 12, so the vitamins start in
    // column 16 for all groups and in column 15 for one group.
    const int vitaminColumn = first + 13;
    int i = 0;
    int groupFirstRow = 0;
    int previousGroup = -1;
    for (; !rs.eof(); rs.moveNext()) {
        ++i;
        const int r = i + 3;
        if (allGroups) {
            const int gid = rs.value(QStringLiteral("gid")).toInt();
            // The test for the first row opens a group even if its id happens to equal the
            // starting value of previousGroup.
            if (gid != previousGroup || i == 1) {
                previousGroup = gid;
                sheet.setText(r, 1, rs.value(QStringLiteral("gname")).toString());
                sheet.setWrapText(wb::Range(r, 1), true);  // over its products' rows
                sheet.setVerticalAlignment(wb::Range(r, 1), wb::VAlign::Top);
                groupFirstRow = r;
            } else {
                // The merge grows with every further product: a group in rows 4 to 6 is merged
                // over 4 to 5 and then over 4 to 6. The name stays in the top cell.
                sheet.merge(wb::Range(groupFirstRow, 1, r, 1));
            }
        }
        sheet.setNumber(r, first - 1, i);
        // The order is the column order. The index tests for text below, the price column at first
        // + 10 and the caller's column deletion all count on it, so an added or moved value means
        // changing them as well.
        const QStringList values = {
            rs.value(QStringLiteral("pname")).toString(),
            rs.value(QStringLiteral("ename")).toString(),
            rs.value(QStringLiteral("schif")).toString(),
            core::displayTextOf(rs.value(QStringLiteral("protein"))),
            core::displayTextOf(rs.value(QStringLiteral("fat"))),
            core::displayTextOf(rs.value(QStringLiteral("carbohyd"))),
            core::displayTextOf(rs.value(QStringLiteral("calories"))),
            shelfLife(rs.value(QStringLiteral("time_storage")), rs.value(QStringLiteral("time_period"))),
            roundingRule(rs.value(QStringLiteral("rule_okr"))),
            core::displayTextOf(rs.value(QStringLiteral("procNe"))),
            core::displayTextOf(rs.value(QStringLiteral("plpris"))),
            core::flagValue(rs.value(QStringLiteral("trueVit")), false) ? QStringLiteral("Да") : QStringLiteral("Нет"),
            core::flagValue(rs.value(QStringLiteral("trueLak")), false) ? QStringLiteral("Да") : QStringLiteral("Нет"),
        };
        for (int v = 0; v < values.size(); ++v)
            writeValue(sheet, r, first + v, printedCellValue(values[v], v == 0 || v == 1 || v == 7 || v == 8 || v >= 11));
        sheet.setNumberFormat(wb::Range(r, first + 10), kMoneyFormat);  // the planned price in roubles and kopecks
        const int pid = rs.value(QStringLiteral("pid")).toInt();
        for (size_t v = 0; v < vitamins.size(); ++v) {
            const int c = vitaminColumn + int(v);
            if (i == 1)
                sheet.setText(3, c, vitamins[v].shname + QStringLiteral(", мг"));
            const auto found = contents.constFind({pid, vitamins[v].id});
            // A product without a record for the vitamin gets 0, whereas a record whose quantity
            // cannot be read as a number leaves the cell empty.
            if (found == contents.constEnd()) {
                sheet.setNumber(r, c, 0);
                continue;
            }
            double q = 0;
            if (dao::parseNumber(found->toString(), &q))
                sheet.setNumber(r, c, q);
        }
        if (status)
            status(QStringLiteral("Напечатан продукт %1 из %2").arg(i).arg(total));
    }
    // Leaves before any frame is drawn, as there is no table to format.
    if (i == 0)
        return 0;
    // With four vitamins, a print of all groups ends in column 16 - 1 + 4 = 19. This count still
    // includes the two marks.
    const int last = vitaminColumn - 1 + int(vitamins.size());
    wb::DrawExcelBorders(sheet, wb::Range(3, 1, 3, last));
    wb::DrawExcelBorders(sheet, wb::Range(4, 1, i + 3, last));
    // A template that repeats the name columns prints across pages (below,
    // once the columns the print leaves out have gone); the title stands
    // over the repeated columns, on page 1.
    const wb::PageSetup &page = sheet.pageSetup();
    const bool across = !page.fitToPages && page.titleFirstColumn == 1 && page.titleLastColumn < last;
    sheet.merge(wb::Range(1, 1, 1, across ? page.titleLastColumn : last));  // before the fit: it takes no part
    sheet.autoFitColumns(1, allGroups ? 3 : last);
    if (allGroups)
        sheet.widenToTexts(4, last);  // a rounding rule or shelf life in full
    sheet.widenToWords(1, last);  // group names and captions break between words only
    sheet.setBold(wb::Range(1, 1), true);
    sheet.setFontSize(wb::Range(1, 1), allGroups ? 14 : 12);
    sheet.setHorizontalAlignment(wb::Range(1, 1), wb::HAlign::Center);
    sheet.setVerticalAlignment(wb::Range(1, 1), wb::VAlign::Center);
    return i;
}

// Sets up printing across pages for a template that repeats the name columns; otherwise it does
// nothing. It must run after the yes/no columns are deleted, because it takes the last column from
// the sheet as it then is.
void printProductsAcross(wb::Sheet &sheet, bool allGroups)
{
    const wb::PageSetup &page = sheet.pageSetup();
    const int last = sheet.lastColumn();
    if (page.fitToPages || page.titleFirstColumn != 1 || page.titleLastColumn >= last)
        return;
    // The font size of the first product's name, at least 1 so that the division below is defined.
    // 800 / size is the percentage at which the text still measures 8 pt: size 11 gives 72.7,
    // rounded up to 73, or about 8.03 pt.
    const double body = std::max(1.0, sheet.style(4, allGroups ? 3 : 2).fontSize);
    wb::printAcross(sheet, 1, page.titleLastColumn, last, int(std::ceil(800 / body)));
    // a group's name heads each page its products go on to
    if (allGroups) {
        // Row heights decide how many rows a page holds, so they are set before the group names
        // are repeated for each page.
        wb::fitUnsetRowHeights(sheet);
        wb::repeatNamesOnEachPage(sheet, 1);
    }
}

// --- the seasonal losses -----------------------------------------------------

int fillSeasonalSheet(wb::Sheet &sheet, dao::Database &db, std::optional<int> productId, const QString &productText)
{
    if (productId && !productText.isEmpty()) {
        sheet.setText(2, 1, QStringLiteral("Продукт: ") + productText);
        sheet.merge(wb::Range(2, 1, 2, 4));
    }
    sheet.setText(1, 1, QStringLiteral("Сезонные проценты потерь"));
    sheet.setBold(wb::Range(1, 1), true);
    sheet.setFontSize(wb::Range(1, 1), 14);
    sheet.merge(wb::Range(1, 1, 1, 4));

    QString sql = QStringLiteral("select s.day_n as day_n, s.mes_n as mes_n, s.day_o as day_o, s.mes_o as mes_o,"
                                 " s.proz as proz, p.pname as pname from sezon as s, products as p"
                                 " where s.id_product = p.id");
    dao::Params params;
    if (productId) {
        sql += QStringLiteral(" and s.id_product = ? order by s.rowid");
        params = dao::Params{*productId};
    } else {
        sql += QStringLiteral(" order by p.pname, p.id, s.rowid");
    }
    dao::Recordset rs = db.snapshot(sql, params);
    int row = 4;      // the last sheet row written
    int number = 0;   // the last line number
    QString previous;
    bool first = true;
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.value(QStringLiteral("pname")).toString();
        // The first flag makes the first product get its name row even if the name is empty and so
        // equals the initial previous. The name row is needed just for all products; a single one
        // is named in row 2.
        if (!productId && (first || name != previous)) {
            ++row;
            sheet.merge(wb::Range(row, 1, row, 4));
            sheet.setText(row, 1, name);
            sheet.setBold(wb::Range(row, 1), true);
            previous = name;
        }
        first = false;
        ++row;
        // Line numbers run on through all products and do not start again under a new name.
        ++number;
        sheet.setNumber(row, 1, number);
        // Months are stored from 0, so one is added: day 15 with month 8 prints as "15.09".
        // Written as text, the value keeps its zeros and is not taken for a decimal number.
        sheet.setText(row, 2, twoDigits(rs.value(QStringLiteral("day_n")).toInt()) + QLatin1Char('.') +
                                  twoDigits(rs.value(QStringLiteral("mes_n")).toInt() + 1));
        sheet.setText(row, 3, twoDigits(rs.value(QStringLiteral("day_o")).toInt()) + QLatin1Char('.') +
                                  twoDigits(rs.value(QStringLiteral("mes_o")).toInt() + 1));
        writeValue(sheet, row, 4, printedCellValue(core::displayTextOf(rs.value(QStringLiteral("proz")))));
    }
    if (row >= 5)
        wb::DrawExcelBorders(sheet, wb::Range(5, 1, row, 4));
    return row - 4;
}

// --- the print commands --------------------------------------------------------

PrintOutcome PrintSeasonalLosses(const ListPrintSource &source, dao::Database &db, const PrintEnvironment &env)
{
    PrintOutcome out;
    const std::optional<int> losses = core::countOrReport(db, QStringLiteral("select * from sezon"));
    // An empty result means that the count itself failed, which is not the same as an empty table;
    // no further message is given here.
    if (!losses)
        return out;
    if (*losses == 0) {
        prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        return out;
    }
    const prompts::Answer a =
        ask(QStringLiteral("Печатать справочник \"Сезонные проценты потерь\" по продуктам? \"Да\" - по всем, \"Нет\" - по "
                           "выбранному, \"Отмена\" - не печатать."),
            prompts::Buttons::YesNoCancel, prompts::Answer::No);
    if (a == prompts::Answer::Cancel)
        return out;
    const bool all = a == prompts::Answer::Yes;
    // The count above covers the whole table, so a single product needs its own check: rows in the
    // list and a chosen filter entry to take the product id from.
    if (!all && (source.master.rows.isEmpty() || !source.filterData())) {
        prompts::warning(QStringLiteral("У выбранного продукта нет данных. Печать невозможна."));
        return out;
    }
    const QString path = templatePath(env.programFolder, seasonalTemplateName(all));
    bool useTemplate = QFileInfo::exists(path);
    if (!useTemplate &&
        !askWithoutTemplate(QStringLiteral("Шаблон справочника не найден! Он должен находиться в файле \"") +
                            wb::templateFileName(seasonalTemplateName(all)) +
                            QStringLiteral("\" в папке \"Шаблоны\". Выполнить печать без шаблона?")))
        return out;
    say(env, QStringLiteral("Идет создание печатной формы справочника."));
    std::optional<wb::Workbook> opened = openPrintBook(path, useTemplate, env);
    if (!opened) {
        say(env, QStringLiteral("Печатная форма не создана."));
        return out;
    }
    wb::Workbook book = std::move(*opened);
    wb::Sheet &sheet = book.activeSheet();
    fillSeasonalSheet(sheet, db, all ? std::nullopt : source.filterData(), source.filterText());
    // Set before saving: a form that was filled but could not be saved still counts as printed,
    // and the saved field carries the save result.
    out.printed = true;
    const QString base = all ? QStringLiteral("Справочник \"Сезонные проценты потерь\" все")
                             : QStringLiteral("Справочник \"Сезонные проценты потерь\" по продукту ") +
                                   withoutColons(source.filterText());
    out.saved = saveAndReport(book, base, QStringLiteral("справочника "), env);
    out.book = std::move(book);
    return out;
}

// Deals first with the kinds that have their own print or just a message, each of which returns.
// What is left goes through the generic print: questions, template, headings, rows, saving.
// Questions come before the workbook is opened, so a cancelled print creates nothing.
PrintOutcome printReferenceBook(const ListPrintSource &source, dao::Database &db, const PrintEnvironment &env)
{
    PrintOutcome out;
    const int k = source.kind;
    namespace kd = core::kind;
    using prompts::Answer;
    using prompts::Buttons;

    if (k == kd::RoomEquipment) {
        runOther(env, core::CommandId::PrintRoomEquipment);
        return out;
    }
    if (k == kd::Requirements) {
        prompts::information(
            QStringLiteral("Для того, чтобы распечатать меню-требование выберите необходимый документ и откройте его."));
        return out;
    }
    if (k == kd::Outputs) {
        prompts::information(QStringLiteral("Данные печатаются из справочника \"Блюда\"."));
        return out;
    }
    if (k == kd::TechCards) {
        const Answer a = ask(QStringLiteral("Печатать Калькуляционную карточку в Excel? \"Да\" - на 100 г, \"Нет\" - по "
                                            "выходам категорий довольствующихся, \"Отмена\" - не печатать."),
                             Buttons::YesNoCancel, Answer::Yes);
        if (a == Answer::Cancel)
            return out;
        const PrintedList &m = source.master;
        // The card's id is in the last column of the current row. Without a current row 0 is
        // passed on. The second argument is true for the print per 100 g.
        const int card = m.current >= 0 && m.current < m.rows.size() && !m.rows[m.current].isEmpty()
                             ? m.rows[m.current].last().trimmed().toInt()
                             : 0;
        runOther(env, core::CommandId::PrintCostingCard, {card, a == Answer::Yes});
        return out;
    }
    if (k == kd::SeasonalLosses)
        return PrintSeasonalLosses(source, db, env);
    if (k == kd::VitaminJournal) {
        if (source.master.rows.isEmpty())
            prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        else if (prompts::yesNo(QStringLiteral("Печатать журнал витаминизации в Excel?")))
            runOther(env, core::CommandId::PrintVitaminJournal);
        return out;
    }
    const int newSanpin = core::options(&db).legalAct;
    if (k == kd::Dishes || k == kd::Recipes) {
        runOther(env, core::CommandId::PrintTechCards, {newSanpin});
        return out;
    }
    if (k == kd::Norms) {
        // Without filter entries there is no type to choose, so the question offers all types or
        // nothing. In the arguments, true stands for all types and the id is then 0.
        if (source.filterEntries.isEmpty()) {
            if (prompts::yesNo(QStringLiteral("Печатать нормы питания по всем типам довольствующихся?")))
                runOther(env, core::CommandId::PrintNutritionNorms, {true, 0});
            return out;
        }
        const Answer a = ask(QStringLiteral("Печатать нормы питания по всем типам довольствующихся? Выберите \"Да\" - по "
                                            "всем типам, \"Нет\" - по выбранному типу \"") +
                                 source.filterText() + QStringLiteral("\", \"Отмена\" - не печатать."),
                             Buttons::YesNoCancel, Answer::Yes);
        if (a == Answer::Cancel)
            return out;
        if (a == Answer::Yes) {
            // The list shows one type, so it cannot tell whether any norms exist at all; the table
            // is counted instead. If the count fails, nothing is printed.
            const std::optional<int> norms = core::countOrReport(db, QStringLiteral("select * from norms"));
            if (norms && *norms == 0)
                prompts::warning(QStringLiteral("Нет данных в справочнике. Печать невозможна."));
            else if (norms)
                runOther(env, core::CommandId::PrintNutritionNorms, {true, 0});
        } else if (source.master.rows.isEmpty()) {
            prompts::warning(
                QStringLiteral("Для выбранного типа довольствующихся нет данных в справочнике. Печать невозможна."));
        } else {
            runOther(env, core::CommandId::PrintNutritionNorms, {false, source.filterData().value_or(0)});
        }
        return out;
    }

    // The generic print. A list with nothing to print says so.
    const PrintedList &list = source.printedList();
    // Products are exempt because they are read from the database: the window's list may be empty
    // while other groups have products. fillProductSheet finds out whether there is anything to
    // print.
    if (k != kd::Products && list.rows.isEmpty()) {
        prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        return out;
    }
    const QString word = printedWord(k);
    bool allGroups = true;
    QString path;
    bool useTemplate = true;
    if (k == kd::Products) {
        const Answer a = ask(QStringLiteral("Печатать справочник ") + PrintTitles(k) +
                                 QStringLiteral(" по группам продуктов? \"Да\" - по всем, \"Нет\" - по выбранной, "
                                                "\"Отмена\" - не печатать."),
                             Buttons::YesNoCancel, Answer::No);
        if (a == Answer::Cancel)
            return out;
        allGroups = a == Answer::Yes;
        if (!allGroups && !source.filterData()) {
            prompts::warning(QStringLiteral("Не выбрана группа продуктов. Выберите группу в списке и повторите печать."));
            return out;
        }
        path = templatePath(env.programFolder, productTemplateName(allGroups));
        useTemplate = QFileInfo::exists(path);
        if (!useTemplate &&
            !askWithoutTemplate(QStringLiteral("Шаблон справочника не найден! Он должен находиться в файле \"") +
                                wb::templateFileName(productTemplateName(allGroups)) +
                                QStringLiteral("\" в папке \"Шаблоны\". Выполнить печать без шаблона?")))
            return out;
    }
    if (k == kd::StockLots) {
        const Answer a = ask(QStringLiteral("Печатать журнал учета движения товаров на складе по выделенным продуктам? "
                                            "\"Да\" - журнал учета товаров на складе, \"Нет\" - остатки на выбранную "
                                            "дату, \"Отмена\" - не печатать."),
                             Buttons::YesNoCancel, Answer::No);
        const int storage = source.filterData().value_or(0);
        // Both answers hand the work to another command, and cancel falls through to the return,
        // so stock lots never reach the generic print below.
        if (a == Answer::No) {
            runOther(env, core::CommandId::PrintStockBalances, {storage, source.periodStart});
        } else if (a == Answer::Yes) {
            // The journal covers the selected products only; the list's last
            // column holds the product id (a product kept in two units has two rows).
            QVariantList products;
            for (int r = 0; r < source.master.rows.size(); ++r) {
                if (!source.master.selected.value(r))
                    continue;
                // An empty row or a text that is no number gives 0, which the next test drops
                // together with repeated products.
                const int product = source.master.rows[r].value(source.master.rows[r].size() - 1).trimmed().toInt();
                if (product > 0 && !products.contains(product))
                    products.append(product);
            }
            if (products.isEmpty()) {
                prompts::warning(QStringLiteral("Не выбран ни один продукт. Выделите продукты в списке и повторите печать."));
                return out;
            }
            runOther(env, core::CommandId::PrintGoodsMovement, {storage, products, source.periodStart});
        }
        return out;
    }
    // Products have had their question above. The four journals with a total row go on without
    // one, so their columns are not offered for choice here.
    if (k != kd::Products && !(k == kd::Expense || k == kd::Receipts || k == kd::WriteOffs || k == kd::Orders)) {
        const int U = int(source.masterCaptions.size()) + 1;
        // Fewer than four columns, the id included, get a plain yes/no question; fillListSheet
        // reads no column setting for them either.
        if (U < 4) {
            if (ask(QStringLiteral("Печатать ") +
                        (isJournalKind(k) ? QStringLiteral("журнал документов ") : QStringLiteral("справочник ")) +
                        PrintTitles(k) + QStringLiteral("?"),
                    Buttons::YesNo, Answer::No) != Answer::Yes)
                return out;
        } else {
            // The empty first entry puts list column i at index i, the same numbering from 1 that
            // fillListSheet uses when it reads the stored choice. The id closes the list as the
            // last column.
            QStringList captions = {QString()};
            captions += source.masterCaptions;
            captions.append(QStringLiteral("id"));
            ColumnChoice choice(ChoiceModePrintColumns, captions, QStringLiteral("Spr") + QString::number(k));
            if (!runColumnChoice(choice)) {
                say(env, QStringLiteral("Печатная форма не создана."));
                return out;
            }
        }
    }
    say(env, QStringLiteral("Идет создание печатной формы ") +
                 (isJournalKind(k) ? QStringLiteral("журнала документов.") : QStringLiteral("справочника.")));
    if (k != kd::Products) {
        path = templatePath(env.programFolder, templateBaseName(k));
        useTemplate = QFileInfo::exists(path);
        if (!useTemplate &&
            !askWithoutTemplate(QStringLiteral("Шаблон ") +
                                (isJournalKind(k) ? QStringLiteral("журнала документов ") : QStringLiteral("справочника ")) +
                                QStringLiteral("не найден! Он должен находиться в файле \"") +
                                wb::templateFileName(templateBaseName(k)) +
                                QStringLiteral("\" в папке \"Шаблоны\". Выполнить печать без шаблона?")))
            return out;
    }

    std::optional<wb::Workbook> opened = openPrintBook(path, useTemplate, env);
    if (!opened) {
        say(env, QStringLiteral("Печатная форма не создана."));
        return out;
    }
    wb::Workbook book = std::move(*opened);
    say(env, QStringLiteral("Идет создание печатной формы ") +
                 (isJournalKind(k) ? QStringLiteral("журнала документов.") : QStringLiteral("справочника.")));
    wb::Sheet &sheet = book.activeSheet();
    sheet.setName(printSheetName(k));
    // Headings go in before the fill steps, which merge and format row 1 and remove columns.
    writeHeadings(sheet, source, allGroups);
    if (k == kd::Products) {
        const int printed = fillProductSheet(sheet, db, allGroups, source.filterData(), env.status);
        // The workbook is dropped unsaved, and the printed flag stays unset.
        if (printed == 0) {
            prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
            return out;
        }
        // The planned price stays; the two yes/no marks are not printed.
        sheet.deleteColumns(allGroups ? 14 : 13, 2);
        // Across pages, a product's row on pages that follow each other, the
        // body at 8 pt or more.
        printProductsAcross(sheet, allGroups);
    } else {
        // The flag is read after openPrintBook, which clears it when the template could not be
        // read and a blank book is used instead.
        fillListSheet(sheet, source, &db, !useTemplate);
    }
    out.printed = true;
    out.saved = saveAndReport(book, resultBaseName(k, allGroups, source.filterText()), word, env);
    out.book = std::move(book);
    return out;
}

}  // namespace reports
