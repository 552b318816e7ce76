/*
 * Fills Excel workbooks with technological cards, one sheet per card, and with a single table of
 * the chemical composition of dishes. The templates registered at start-up hold the page setup and
 * fixed labels; the tables are drawn at fill time, because their columns depend on a card's
 * outputs and on the list of vitamins. printTechCards picks the form from the legal act and hands
 * fillTechCards to runDesignedPrint; that copies the pattern sheet for a card and lets fillCard
 * write it from top to bottom with a running row. One CompositionCalculator, with its expander,
 * serves all the cards of a run. Recipe and nutrient figures are per 100 g and are scaled by a
 * group's grams.
 */
#include "reports/techcardprint.h"

#include "core/codes.h"
#include "cards/cardmodel.h"
#include "core/options.h"
#include "core/lookuplists.h"
#include "costing/cardexpansion.h"
#include "costing/composition.h"
#include "costing/vitamins.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

#include <cmath>

namespace reports {

namespace {

constexpr int kName = 2;       // B
// Group g takes columns kFirstGroup + 2g (gross) and the one after it (net): the first group C and
// D, the third G and H. The nutrients' table starts in the same column but uses one column per
// nutrient.
constexpr int kFirstGroup = 3; // C: gross and net of the first group

// Ends with a space, since fillCard appends the card's number straight to it.
const QString kTitle = QStringLiteral("ТЕХНОЛОГИЧЕСКАЯ КАРТА № ");

// "Энергетическая ценность, ккал" upwards in two lines of the body's font
constexpr double kTurnedHeaderHeight = 108;
// The narrow number columns (50 pixels): "Ст.школьники," in the body's
// font over two of them, "Брутто," in one; every heading prints at the
// body's size, which the fit keeps at 8 pt.
constexpr double kNumberWidth = 6.43;

// Lays out what does not depend on the card. The table's header is left to fillCard, but its two
// rows are already named here as the headings repeated on each page, so putLinesHeader has to keep
// to exactly two rows from TableRow.
wb::Workbook buildCardTemplate(const QString &subtitle)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(QStringLiteral("Карта"));
    sh.setColumnWidth(1, 3);
    // the names wrap: the nutrients of a card (four and fifteen vitamins)
    // take the page's width at 8 pt with either font
    sh.setColumnWidth(kName, 24);
    // two columns (gross, net) for each of up to fifteen outputs, a number each ("120,00")
    sh.setColumnWidth(kFirstGroup, kFirstGroup + 29, kNumberWidth);
    sh.setText(techcard::TitleRow, 1, kTitle);
    sh.setBold(wb::Range(techcard::TitleRow, 1), true);
    sh.setFontSize(wb::Range(techcard::TitleRow, 1), 14);
    if (!subtitle.isEmpty())
        sh.setText(techcard::TitleRow, 8, subtitle);
    sh.setText(techcard::NameRow, 1, QStringLiteral("Наименование блюда:"));
    sh.setText(techcard::CollectionRow, 1, QStringLiteral("Сборник рецептур:"));
    sh.setText(techcard::RecipeRow, 1, QStringLiteral("Номер рецептуры:"));
    sh.setBold(wb::Range(techcard::NameRow, 3), true);
    wb::setFormPage(sh, wb::PageSetup::Orientation::Landscape, techcard::TableRow, techcard::TableRow + 1);
    // keepCardPagesWhole later tests this value: while it is still 1 the card stays on one page
    // and no page breaks are worked out.
    sh.pageSetup().fitHeight = 1;  // a card on one page while it reads at 8 pt
    return book;
}

// The registrations run while static objects are initialised. Their key comes from
// techCardTemplateName, the same function printTechCards asks, so a name changed there changes on
// both sides at once.
const wb::DefaultTemplateRegistration kAct1(techCardTemplateName(TechCardForm::Act1),
                                            [] { return buildCardTemplate(QString()); });
const wb::DefaultTemplateRegistration kAct3(techCardTemplateName(TechCardForm::Act3or4),
                                            [] { return buildCardTemplate(QString()); });
const wb::DefaultTemplateRegistration kOther(techCardTemplateName(TechCardForm::Other),
                                             [] { return buildCardTemplate(QString()); });

wb::Workbook buildCompositionTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(QStringLiteral("Химический состав"));
    sh.setText(1, 1, QStringLiteral("Химический состав блюд (на 100 г)"));
    sh.setBold(wb::Range(1, 1), true);
    sh.setFontSize(wb::Range(1, 1), 14);
    sh.setColumnWidth(1, 4);
    sh.setColumnWidth(2, 7);
    sh.setColumnWidth(3, 32);
    sh.setColumnWidth(4, 20, 7);
    // Row 4 is the heading repeated on each page; fillComposition writes its headings to the same
    // row through its own constant, so the two must change together.
    wb::setFormPage(sh, wb::PageSetup::Orientation::Landscape, 4, 4);
    // too many nutrients for one page wide: across pages, the dish on each
    sh.pageSetup().titleFirstColumn = 1;
    // Columns A to C (row number, card number, dish) repeat on the pages to the right, otherwise
    // the vitamins there could not be matched to a dish.
    sh.pageSetup().titleLastColumn = 3;
    return book;
}

const wb::DefaultTemplateRegistration kComposition(kCompositionTemplate, &buildCompositionTemplate);

// One pair of gross and net columns in the tables of grams, and one row in the nutrients' table.
// The grams are what the per-100 g figures are scaled to: at 250 they are multiplied by 2.5.
struct Group {
    QString caption;
    QString outputText;
    double grams = 100;
    QString output;  // under "Выход": "Ст.школьники, 250 г"
};

// Text that is no number clears ok, and fillCard then leaves the cell empty instead of printing a
// zero that would read as a real quantity.
double gramsOf(const QString &text, bool *ok)
{
    double v = 0;
    *ok = dao::parseNumber(text.trimmed(), &v);
    return v;
}

// Adds " (2)", " (3)" and so on until the name is free. Two cards with the same number and name
// would otherwise want the same sheet name, which Excel does not allow. The suffix goes in as a
// separate argument and must survive in the result, or the loop would not end.
QString uniqueSheetName(const wb::Workbook &book, const QString &wanted)
{
    QString name = wb::Workbook::safeSheetName(wanted);
    for (int i = 2; book.indexOf(name) >= 0; ++i)
        name = wb::Workbook::safeSheetName(wanted, QStringLiteral(" (%1)").arg(i));
    return name;
}

// The column groups of a card: per 100 g, or one portion of each output of
// the active consumer types (per 100 g when the card has none).
QList<Group> groupsOf(dao::Database &db, int cardId, bool perOutputs)
{
    const Group per100{QStringLiteral("На 100 г"), QStringLiteral("100"), 100, QStringLiteral("На 100 г")};
    if (!perOutputs)
        return {per100};
    // From here the groups are portions. The query's order is the order of the columns in the
    // tables of grams and of the rows in the nutrients' table.
    QList<Group> groups;
    dao::Recordset out = db.snapshot(
        QStringLiteral("SELECT t.shname AS s, o.output1 AS o1, o.output2 AS o2, o.output3 AS o3 "
                       "FROM output AS o JOIN type_eating AS t ON o.id_type_eating = t.id "
                       "LEFT JOIN type_menu AS tp ON tp.id = t.id_type_menu "
                       "WHERE t.status = -1 AND o.id_card_recipe = ? "
                       "ORDER BY tp.tname, t.ename, o.output1, o.output2, o.output3"),
        {cardId});
    // Only the first output number becomes the group's grams; the second and third go into the
    // text alone. An output with 200 in o1 and 50 in o2 is therefore calculated for 200 g.
    for (; !out.eof(); out.moveNext()) {
        const QString text = cards::outputText(out.value(QStringLiteral("o1")), out.value(QStringLiteral("o2")),
                                               out.value(QStringLiteral("o3")));
        const QString type = out.value(QStringLiteral("s")).toString();
        groups.append({type + QStringLiteral(", выход ") + text + QStringLiteral(" г"), text,
                       dao::numberValue(out.value(QStringLiteral("o1"))), type + QStringLiteral(", ") + text +
                           QStringLiteral(" г")});
    }
    // Keeps the list from ever being empty, which the tables rely on: the border ranges in
    // fillCard need at least one group.
    if (groups.isEmpty())
        groups.append(per100);
    return groups;
}

// The two header rows of a table of gross and net grams by group; the row
// after them.
int putLinesHeader(wb::Sheet &sh, int r, const QList<Group> &groups)
{
    putHeader(sh, wb::Range(r, 1, r + 1, 1), QStringLiteral("№ п/п"));
    putHeader(sh, wb::Range(r, kName, r + 1, kName), QStringLiteral("Наименование сырья"));
    for (int g = 0; g < groups.size(); ++g) {
        const int c = kFirstGroup + 2 * g;
        putHeader(sh, wb::Range(r, c, r, c + 1), groups[g].caption);
        // over the narrow number columns in two short lines
        putHeader(sh, wb::Range(r + 1, c), QStringLiteral("Брутто, г"));
        putHeader(sh, wb::Range(r + 1, c + 1), QStringLiteral("Нетто, г"));
        // not bold: a consumer type's name and "Брутто," whole at the body's size
        sh.setBold(wb::Range(r, c, r + 1, c + 1), false);
    }
    sh.setRowHeight(r, 58);  // a consumer type's caption wraps in up to four lines
    // The first free row below the two header rows; callers start their lines here.
    return r + 2;
}

// Grams to two decimals, shown without trailing zeros ("150", "0,35").
void putGrams(wb::Sheet &sh, int r, int c, double grams) { sh.setNumber(r, c, dao::roundHalfEven(grams, 2)); }

// The dish's products with its nested dishes expanded, each product once
// (in the order the walk meets it) with its grams summed; the row after.
int putWholeUse(dao::Database &db, wb::Sheet &sh, int r, int cardId, const QList<Group> &groups,
                costing::CardExpander &expander)
{
    // The hash has no order of its own, so this list keeps the order in which products were first
    // met, and with it the row numbers.
    QList<int> products;
    QHash<int, QList<std::pair<double, double>>> grams;  // product: gross and net by group
    for (int g = 0; g < groups.size(); ++g)
        expander.walk(cardId, groups[g].grams, [&](const costing::CardExpander::Step &step) {
            const int product = step.line.itemId;
            // The first meeting of a product creates a zero pair for all the groups, so indexing
            // by g is valid even if the product is met in a later group only.
            if (!grams.contains(product)) {
                products << product;
                grams.insert(product, QList<std::pair<double, double>>(groups.size(), {0.0, 0.0}));
            }
            // A product used both directly and inside a nested dish is added up: 30 g in the dish
            // and 20 g in the sauce print as one row of 50.
            grams[product][g].first += step.gross;
            grams[product][g].second += step.net;
        });
    sh.setText(r, 1, QStringLiteral("Общий расход продуктов на блюдо с учетом вложенных блюд"));
    sh.setBold(wb::Range(r, 1), true);
    r = putLinesHeader(sh, r + 1, groups);
    const int first = r;
    for (int i = 0; i < products.size(); ++i, ++r) {
        sh.setNumber(r, 1, i + 1);
        sh.setText(r, kName, db.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?"), {products[i]})
                                 .toString());
        sh.setWrapText(wb::Range(r, kName), true);
        for (int g = 0; g < groups.size(); ++g) {
            putGrams(sh, r, kFirstGroup + 2 * g, grams[products[i]][g].first);
            putGrams(sh, r, kFirstGroup + 2 * g + 1, grams[products[i]][g].second);
        }
    }
    // With no products r equals first, and the range would end above its own start.
    if (r > first)
        wb::DrawExcelBorders(sh, wb::Range(first, 1, r - 1, kFirstGroup + 2 * int(groups.size()) - 1));
    // Leaves one empty row before the next block, so the last product stands two rows above the
    // returned one. Products in rows 20 to 22 return 24, and fillCard takes 24 - 2 = 22 as the end
    // of the grams.
    return r + 1;
}

// A card longer than a page: while its tables of grams end on the first
// page, the pages after it repeat none of their headings (they would stand
// over the nutrients); and a page that would begin inside the nutrients'
// table has the table begin it instead, under its own heading.
void keepCardPagesWhole(wb::Sheet &sh, int gramsEnd, int nutrientsTitle, int nutrientsEnd)
{
    // The row heights come first, because the scale and the page starts below are worked out from
    // the finished sheet. For the same reason this function has to run after the card's last row
    // is written.
    wb::fitUnsetRowHeights(sh);
    wb::keepReadable(sh);
    wb::PageSetup &p = sh.pageSetup();
    if (!p.fitToPages || p.fitHeight == 1)
        return;
    // The scale comes in percent, while pageStartRows is given a factor.
    const double scale = wb::fittedScale(sh, wb::PrintFont::Calibri) / 100.0;
    std::vector<int> starts = wb::pageStartRows(sh, scale);
    // The front is the first row of the second page. With the grams ending in row 40, a second
    // page from row 45 drops the repeated headings, while one from row 38 keeps them, as it still
    // continues the grams.
    if (!starts.empty() && starts.front() > gramsEnd) {
        p.titleFirstRow = 0;
        p.titleLastRow = 0;
        // Without repeated headings more rows fit on a page, so the earlier page starts no longer
        // hold.
        starts = wb::pageStartRows(sh, scale);
    }
    // A page that starts exactly at the title is already right. With the title in row 42 and the
    // table's end in row 48, a page starting at 45 gets a break at 42. One break is enough, so the
    // search stops there.
    for (int start : starts)
        if (start > nutrientsTitle && start <= nutrientsEnd) {
            p.rowBreaks.push_back(nutrientsTitle);
            break;
        }
}

// Looks at the card's own lines only: a dish nested deeper can be reached only through one of
// them. Comments and alternatives ("или") do not count as nested dishes.
bool holdsNestedDish(costing::CardExpander &expander, int cardId)
{
    for (const costing::RecipeLine &line : expander.linesOf(cardId))
        if (line.isCard && !line.isComment && !line.isVariant)
            return true;
    return false;
}

// Writes one card onto its copy of the pattern sheet. The row r only moves down, and the ends of
// the tables are remembered on the way for the page breaks at the end. A card that is not found
// leaves the sheet as copied.
void fillCard(dao::Database &db, wb::Sheet &sh, int cardId, TechCardForm form, const TechCardOptions &options,
              costing::CompositionCalculator &calc, const std::vector<costing::Vitamin> &vitamins)
{
    dao::Recordset card = db.snapshot(
        QStringLiteral("SELECT c.number AS number, c.numRec AS numrec, c.cname AS cname, c.description AS description, "
                       "c.orgOc AS orgoc, r.namev AS namev FROM card_recipes AS c "
                       "LEFT JOIN receptur AS r ON r.id = c.id_receptur WHERE c.id = ?"),
        {cardId});
    if (card.eof())
        return;
    sh.setText(techcard::TitleRow, 1, kTitle + core::displayTextOf(card.value(QStringLiteral("number"))));
    sh.setText(techcard::NameRow, 3, card.value(QStringLiteral("cname")).toString());
    sh.setText(techcard::CollectionRow, 3, card.value(QStringLiteral("namev")).toString());
    sh.setText(techcard::RecipeRow, 3, core::displayTextOf(card.value(QStringLiteral("numrec"))));

    const QList<Group> groups = groupsOf(db, cardId, options.perOutputs);
    // The header must start at TableRow, where the template expects the repeated headings.
    int r = putLinesHeader(sh, techcard::TableRow, groups);
    const int firstLine = r;
    int number = 0;
    for (const cards::IngredientRow &line : cards::ingredientRows(db, cardId)) {
        // The mark decides the kind of line: a comment, an alternative, or, with any other mark
        // longer than one character, the contents of something above. What is left gets a number,
        // so a line, its "или" line and the next line are numbered 1, blank, 2.
        const bool comment = line.mark == QStringLiteral("Комментарий");
        const bool variant = line.mark == QStringLiteral("или");
        const bool contents = !comment && !variant && line.mark.size() > 1;
        if (!comment && !variant && !contents)
            sh.setNumber(r, 1, ++number);
        sh.setText(r, kName, variant ? QStringLiteral("или ") + line.name.trimmed() : line.name);
        sh.setWrapText(wb::Range(r, kName), true);
        if (line.bold)
            sh.setBold(wb::Range(r, kName), true);
        if (comment)
            sh.setItalic(wb::Range(r, kName), true);
        bool grossOk = false, netOk = false;
        // The recipe's grams are per 100 g of the dish: 80 g gross prints as 200 in a group of 250
        // g. Gross and net are parsed separately, so one may be printed while the other stays
        // empty.
        const double gross = gramsOf(line.brutto, &grossOk);
        const double net = gramsOf(line.netto, &netOk);
        for (int g = 0; g < groups.size() && !comment; ++g) {
            const int c = kFirstGroup + 2 * g;
            if (grossOk)
                putGrams(sh, r, c, gross * groups[g].grams / 100.0);
            if (netOk)
                putGrams(sh, r, c + 1, net * groups[g].grams / 100.0);
        }
        ++r;
    }
    // The output closes the table as text over both columns of a group, since an output may have
    // more than one number in it.
    sh.setText(r, kName, QStringLiteral("Выход"));
    sh.setBold(wb::Range(r, kName), true);
    for (int g = 0; g < groups.size(); ++g) {
        const int c = kFirstGroup + 2 * g;
        sh.merge(wb::Range(r, c, r, c + 1));
        sh.setText(r, c, groups[g].outputText);
        sh.setHorizontalAlignment(wb::Range(r, c), wb::HAlign::Center);
    }
    // Needs no check for an empty table: the output row is inside the range even when the card has
    // no lines.
    wb::DrawExcelBorders(sh, wb::Range(firstLine, 1, r, kFirstGroup + 2 * int(groups.size()) - 1));
    int gramsEnd = r;
    r += 2;
    // Without a nested dish the summed table would only go over the products already listed above,
    // so it is left out even when the option is on.
    if (options.wholeUse && holdsNestedDish(calc.expander(), cardId)) {
        r = putWholeUse(db, sh, r, cardId, groups, calc.expander());
        gramsEnd = r - 2;
    }

    // Nutrients and energy of each group, from the composition engine.
    const costing::CardComposition comp = calc.compute(cardId);
    // The form for other legal acts prints proteins, fats, carbohydrates and energy only.
    const bool withVitamins = form != TechCardForm::Other;
    // The order here is tied to the values below: the energy must stay at index 3, which is
    // rounded differently, and the vitamins follow in the order of the vitamins list.
    QStringList heads = {QStringLiteral("Белки, г"), QStringLiteral("Жиры, г"), QStringLiteral("Углеводы, г"),
                         QStringLiteral("Энергетическая ценность, ккал")};
    if (withVitamins)
        for (const costing::Vitamin &v : vitamins)
            heads << v.shname + QStringLiteral(", мг");
    const int nutrientsTitle = r;
    sh.setText(r, 1, QStringLiteral("Пищевые вещества и энергетическая ценность"));
    sh.setBold(wb::Range(r, 1), true);
    ++r;
    putHeader(sh, wb::Range(r, 1, r, kName), QStringLiteral("Выход"));
    // the nutrients' columns are the narrow ones of the outputs: their captions read upwards
    for (int i = 0; i < heads.size(); ++i)
        putTurnedHeader(sh, wb::Range(r, kFirstGroup + i), heads[i], kTurnedHeaderHeight);
    ++r;
    const int firstNutrient = r;
    for (const Group &g : groups) {
        sh.merge(wb::Range(r, 1, r, kName));
        sh.setText(r, 1, g.output);
        sh.setWrapText(wb::Range(r, 1), true);
        // The composition is computed once per card and only scaled here: 3.2 g of protein per 100
        // g become 8 g in a portion of 250 g.
        const double k = g.grams / 100.0;
        QList<double> values = {comp.protein, comp.fat, comp.carbohyd, comp.calories};
        if (withVitamins)
            for (const costing::Vitamin &v : vitamins) {
                // A vitamin missing from the card's composition prints as 0, which keeps the later
                // ones under their own headings.
                double amount = 0;
                for (size_t i = 0; i < comp.vitaminIds.size(); ++i)
                    if (comp.vitaminIds[i] == v.id)
                        amount = comp.vitamins[i];
                values << amount;
            }
        // to two decimals without trailing zeros, the energy to one ("279,7")
        for (int i = 0; i < values.size(); ++i)
            sh.setNumber(r, kFirstGroup + i, dao::roundHalfEven(values[i] * k, i == 3 ? 1 : 2));
        ++r;
    }
    wb::DrawExcelBorders(sh, wb::Range(firstNutrient, 1, r - 1, kFirstGroup + int(heads.size()) - 1));
    const int nutrientsEnd = r - 1;
    ++r;

    // the texts below run across both tables
    const int lastColumn = std::max(kFirstGroup + 2 * int(groups.size()), kFirstGroup + int(heads.size())) - 1;
    // Runs to the last column of the wider table. One group with four nutrients ends at F: by the
    // template's widths 3 + 24 + 4 × 6.43 = 52.72 characters.
    double across = 0;  // characters of the body's font
    for (int c = 1; c <= lastColumn; ++c)
        across += sh.columnWidth(c);
    // Excel does not fit a row's height to merged cells, so the height is estimated from the text.
    // At 52.72 characters across, a paragraph of 400 letters takes 400 × 1.2 / 52.72 = 9.1,
    // rounded up to 10 lines, or 150 points. An empty text or paragraph still counts as one line.
    auto block = [&](const QString &caption, const QString &text) {
        sh.setText(r, 1, caption);
        sh.setBold(wb::Range(r, 1), true);
        ++r;
        sh.merge(wb::Range(r, 1, r, lastColumn));
        sh.setText(r, 1, text);
        sh.setWrapText(wb::Range(r, 1), true);
        sh.setVerticalAlignment(wb::Range(r, 1), wb::VAlign::Top);
        // a letter is about a digit wide and a fifth more
        int lines = 0;
        for (const QString &paragraph : text.split(QLatin1Char('\n')))
            lines += std::max(1, int(std::ceil(paragraph.size() * 1.2 / std::max(1.0, across))));
        sh.setRowHeight(r, 15.0 * std::max(1, lines));
        r += 2;
    };
    block(QStringLiteral("Технология приготовления:"), card.value(QStringLiteral("description")).toString());
    if (form == TechCardForm::Act3or4)
        block(QStringLiteral("Требования к качеству:"), card.value(QStringLiteral("orgoc")).toString());
    // Comes last, when the long texts already have their heights and the page starts can be worked
    // out.
    keepCardPagesWhole(sh, gramsEnd, nutrientsTitle, nutrientsEnd);
}

}  // namespace

// Both editions of the 2020 rules share one form; an act not named here falls back to the general
// form.
TechCardForm techCardFormOf(int newSanpin)
{
    if (newSanpin == core::legalact::Sanpin2013)
        return TechCardForm::Act1;
    if (newSanpin == core::legalact::Sanpin2020 || newSanpin == core::legalact::Sanpin2020Ed2023)
        return TechCardForm::Act3or4;
    return TechCardForm::Other;
}

// The result is a key, used to register the default template and to find it for printing. Other
// leaves the switch and takes the plain name at the end.
QString techCardTemplateName(TechCardForm form)
{
    switch (form) {
    case TechCardForm::Act1: return QStringLiteral("Технологическая карта (форма 1)");
    case TechCardForm::Act3or4: return QStringLiteral("Технологическая карта (форма 2)");
    case TechCardForm::Other: break;
    }
    return QStringLiteral("Технологическая карта");
}

TechCardOptions readTechCardOptions(dao::Database &db)
{
    // Without a settings row the defaults of the structure are returned unchanged.
    TechCardOptions o;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT allPrint, \"out\", vloj, genVloj FROM INF WHERE IDLU = 1"));
    if (rs.eof())
        return o;
    // Values are read by position, so the order in the SELECT matters. In the first column 2 means
    // the category and 3 all cards; any other number means the selected ones.
    const int all = int(dao::numberValue(rs.value(0)));
    o.cards = all == 2 ? TechCardOptions::Cards::Category
              : all == 3 ? TechCardOptions::Cards::All
                         : TechCardOptions::Cards::Selected;
    // Only 2 asks for portions; other values print per 100 g.
    o.perOutputs = int(dao::numberValue(rs.value(1))) == 2;
    o.nestedRecipes = core::flagValue(rs.value(2), false);
    o.wholeUse = core::flagValue(rs.value(3), false);
    return o;
}

// Cards without a meal type are kept by the LEFT JOIN. The id at the end fixes the order of cards
// with the same type and name.
QList<int> allTechCards(dao::Database &db)
{
    QList<int> ids;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT c.id FROM card_recipes AS c LEFT JOIN type_meal AS t ON t.id = c.id_type_meal "
                       "ORDER BY t.tname, c.cname, c.id"));
    for (; !rs.eof(); rs.moveNext())
        ids << rs.value(0).toInt();
    return ids;
}

// Which cards to print is already decided by the list given; of the options only the outputs, the
// nested recipes and the whole use matter here.
void fillTechCards(dao::Database &db, wb::Workbook &book, const QList<int> &cardIds, TechCardForm form,
                   const TechCardOptions &options)
{
    const QString pattern = book.sheet(0).name();
    costing::CompositionCalculator calc(db);
    const std::vector<costing::Vitamin> vitamins = costing::calculatedVitamins(db);
    // Shared by listed and nested cards, so a dish used in several others gets one sheet, at the
    // place where it is first met.
    QSet<int> printed;
    auto print = [&](int cardId) {
        if (printed.contains(cardId))
            return;
        printed.insert(cardId);
        const QVariant number = db.scalar(QStringLiteral("SELECT number FROM card_recipes WHERE id = ?"), {cardId});
        const QVariant name = db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {cardId});
        // With neither a number nor a name there is nothing to title a sheet with, so the card is
        // passed over.
        if (name.isNull() && number.isNull())
            return;
        wb::Sheet *sh = book.copySheet(pattern, uniqueSheetName(book, QStringLiteral("№") + core::displayTextOf(number) +
                                                                          QLatin1Char(' ') + name.toString()));
        if (sh)
            fillCard(db, *sh, cardId, form, options, calc, vitamins);
    };
    // Loads the listed cards ahead of the loop, before the expander is asked for any of them.
    calc.expander().preloadCards(cardIds);
    for (int cardId : cardIds) {
        // Has to be read before print, which adds the card to the set. With cards 5 and 7 listed
        // and 7 nested in 5, the sheets are 5 and 7, and the second turn of the loop adds nothing.
        const bool first = !printed.contains(cardId);
        print(cardId);
        if (first && options.nestedRecipes)
            for (int nested : calc.expander().nestedCards(cardId))
                print(nested);
    }
    // The pattern goes only when a card was copied from it, because an Excel workbook cannot be
    // left without sheets.
    if (book.sheetCount() > 1)
        book.deleteSheet(pattern);
    // Cycles gather in the shared expander while the cards are filled, so they are reported once,
    // after the last card.
    costing::reportCardCycles(db, calc.expander().cycles());
}

wb::SaveResult printTechCards(dao::Database &db, const QList<int> &cardIds, std::optional<int> legalAct,
                              const PrintTarget &target)
{
    if (cardIds.isEmpty()) {
        prompts::warning(QStringLiteral("Выберите технологическую карту. Печать невозможна."));
        return {};
    }
    // An act given by the caller wins over the one in the program's options.
    const int act = legalAct ? *legalAct : core::options(&db).legalAct;
    const TechCardForm form = techCardFormOf(act);
    QString base = QStringLiteral("Технологические карты");
    // A single card puts its number and name into the base name; several share the general one.
    if (cardIds.size() == 1)
        base = QStringLiteral("Технологическая карта №") +
               core::displayTextOf(db.scalar(QStringLiteral("SELECT number FROM card_recipes WHERE id = ?"), {cardIds[0]})) +
               QLatin1Char(' ') +
               db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {cardIds[0]}).toString();
    return runDesignedPrint(techCardTemplateName(form), base,
                            [&](wb::Workbook &book) {
                                fillTechCards(db, book, cardIds, form, readTechCardOptions(db));
                                return true;
                            },
                            target);
}

// Unlike the cards, writes straight onto the template's first sheet, one row per dish, with values
// per 100 g. The title given goes to row 2, under the template's own title.
void fillComposition(dao::Database &db, wb::Workbook &book, const QList<int> &cardIds, const QString &title)
{
    wb::Sheet &sh = book.sheet(0);
    if (!title.isEmpty())
        sh.setText(2, 1, title);
    const std::vector<costing::Vitamin> vitamins = costing::calculatedVitamins(db);
    QStringList heads = {QStringLiteral("№ п/п"), QStringLiteral("№ карты"), QStringLiteral("Наименование блюда"),
                         QStringLiteral("Белки, г"), QStringLiteral("Жиры, г"), QStringLiteral("Углеводы, г"),
                         QStringLiteral("Энергетическая ценность, ккал")};
    for (const costing::Vitamin &v : vitamins)
        heads << v.shname + QStringLiteral(", мг");
    const int head = 4;
    // The first three headings stand normally over wide columns; the nutrients' ones are turned to
    // fit the narrow columns.
    for (int i = 0; i < heads.size(); ++i) {
        if (i < 3)
            putHeader(sh, wb::Range(head, i + 1), heads[i]);
        else
            putTurnedHeader(sh, wb::Range(head, i + 1), heads[i], kTurnedHeaderHeight);
    }
    costing::CompositionCalculator calc(db);
    int r = head + 1;
    for (int cardId : cardIds) {
        dao::Recordset card = db.snapshot(
            QStringLiteral("SELECT number, cname FROM card_recipes WHERE id = ?"), {cardId});
        if (card.eof())
            continue;
        const costing::CardComposition c = calc.compute(cardId);
        // The number comes from the row, not from the place in the list, so a card that is not
        // found leaves no gap: row 5 is number 1.
        sh.setNumber(r, 1, r - head);
        sh.setText(r, 2, core::displayTextOf(card.value(QStringLiteral("number"))));
        sh.setText(r, 3, card.value(QStringLiteral("cname")).toString());
        const QList<double> values = {c.protein, c.fat, c.carbohyd, c.calories};
        for (int i = 0; i < values.size(); ++i)
            putNumber(sh, r, 4 + i, values[i], 2);
        // Columns D to G hold the four main values, so vitamin v goes to column 8 + v, the same
        // place its heading got from the list of heads.
        for (size_t v = 0; v < vitamins.size(); ++v) {
            double amount = 0;
            for (size_t i = 0; i < c.vitaminIds.size(); ++i)
                if (c.vitaminIds[i] == vitamins[v].id)
                    amount = c.vitamins[i];
            putNumber(sh, r, 8 + int(v), amount, 2);
        }
        ++r;
    }
    // With no dish written there is no row to frame, and the range would be upside down.
    if (r > head + 1)
        wb::DrawExcelBorders(sh, wb::Range(head + 1, 1, r - 1, int(heads.size())));
}

wb::SaveResult printComposition(dao::Database &db, const QList<int> &cardIds, const QString &title,
                                const PrintTarget &target)
{
    // Stops before a workbook is made, so an empty list gives a message and a default result
    // instead of an empty table.
    if (cardIds.isEmpty()) {
        prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        return {};
    }
    return runDesignedPrint(kCompositionTemplate, QStringLiteral("Химический состав блюд"),
                            [&](wb::Workbook &book) {
                                fillComposition(db, book, cardIds, title);
                                return true;
                            },
                            target);
}

}  // namespace reports
