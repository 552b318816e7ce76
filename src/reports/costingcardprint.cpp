/*
 * Fills the costing form in two passes. The first collects the priced lines of the card for each
 * portion and the list of products met in them; the second writes one row per product and a pair
 * of columns per portion, then the total, the markup and the price. The portions, the lines by
 * product and the whole list of lines are parallel lists, so one group index picks the same
 * portion in all of them. One cost engine does the whole card, and its cycles are reported only
 * after the lines are built. Printing goes through runDesignedPrint, which saves nothing when the
 * fill answers false.
 */
#include "reports/costingcardprint.h"

#include "core/lookuplists.h"
#include "costing/dishcost.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

#include <QtCore/QHash>

namespace reports {

namespace {

// The labels stand in column 1 and fillCostingCard writes their values into column 3 of the same
// rows. It writes by fixed row and column whichever template is opened, so a label moved here must
// be moved there too.
wb::Workbook buildTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(QStringLiteral("Калькуляция"));
    sh.setText(1, 1, QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА"));
    sh.setBold(wb::Range(1, 1), true);
    sh.setFontSize(wb::Range(1, 1), 14);
    sh.setText(2, 1, QStringLiteral("Блюдо:"));
    sh.setText(3, 1, QStringLiteral("Технологическая карта №"));
    sh.setText(4, 1, QStringLiteral("Дата:"));
    sh.setText(5, 1, QStringLiteral("Склад:"));
    sh.setText(6, 1, QStringLiteral("Цены:"));
    sh.setBold(wb::Range(2, 3), true);
    // eight consumer types' grams and sums on one page at 8 pt with either font
    sh.setColumnWidth(1, 3.5);
    sh.setColumnWidth(2, 25);
    sh.setColumnWidth(3, 6);
    sh.setColumnWidth(4, 8);
    sh.merge(wb::Range(4, 3, 4, 4));  // the date beside "Дата:", over the unit and the price
    sh.setHorizontalAlignment(wb::Range(4, 3), wb::HAlign::Left);
    sh.setColumnWidth(5, 20, 6);
    // Rows 7 and 8 with kCostingFirstLine at 9: the two header rows that fillCostingCard writes,
    // captions above and the turned "Количество, г" and "Сумма" below.
    wb::setFormPage(sh, wb::PageSetup::Orientation::Landscape, kCostingFirstLine - 2, kCostingFirstLine - 1);
    sh.pageSetup().fitHeight = 1;  // a card on one page while it reads at 8 pt
    return book;
}

// Registered during static initialisation, before any print runs, so that openFormTemplate can
// find the builder by the form's name.
const wb::DefaultTemplateRegistration kTemplate(kCostingCardTemplate, &buildTemplate);

// One portion of the card, printed as a pair of columns: the caption over the pair and the output
// in grams for which the lines are calculated.
struct Group {
    QString caption;
    double grams = 100;
};

}  // namespace

// Both checks that can refuse the print come before the first write to the sheet. After them the
// method runs to the end and answers true, even for a card without products.
bool fillCostingCard(dao::Database &db, wb::Workbook &book, const CostingCardRequest &request)
{
    dao::Recordset card =
        db.snapshot(QStringLiteral("SELECT number, cname FROM card_recipes WHERE id = ?"), {request.cardId});
    if (card.eof()) {
        prompts::warning(QStringLiteral("Технологическая карта не найдена. Печать невозможна."));
        return false;
    }
    QList<Group> groups;
    if (request.per100g) {
        groups.append({QStringLiteral("На 100 г"), 100});
    } else {
        // A consumer type with two different outputs of the dish gets two groups. Outputs of zero
        // or null are dropped by the query, and the LEFT JOIN keeps types that have no menu type.
        dao::Recordset out = db.snapshot(
            QStringLiteral("SELECT t.shname AS s, o.output1 AS o1 FROM output AS o "
                           "JOIN type_eating AS t ON o.id_type_eating = t.id "
                           "LEFT JOIN type_menu AS tp ON tp.id = t.id_type_menu "
                           "WHERE t.status = -1 AND o.id_card_recipe = ? AND o.output1 > 0 "
                           "ORDER BY tp.tname, t.ename, o.output1"),
            {request.cardId});
        for (; !out.eof(); out.moveNext()) {
            const double grams = dao::numberValue(out.value(QStringLiteral("o1")));
            groups.append({out.value(QStringLiteral("s")).toString() + QStringLiteral(", ") +
                               core::displayTextOf(QVariant(grams)) + QStringLiteral(" г"),
                           grams});
        }
        if (groups.isEmpty()) {
            prompts::warning(QStringLiteral("У блюда нет выходов для категорий довольствующихся. Печать невозможна."));
            return false;
        }
    }

    const costing::CostingOptions options = costing::currentOptions();
    // One engine for all the groups, so every portion is priced with the same options, date and
    // storage.
    costing::CostEngine engine(db, options, request.date, request.storageId);
    const int digits = options.roundingDigits;
    wb::Sheet &sh = book.sheet(0);
    sh.setText(2, 3, card.value(QStringLiteral("cname")).toString());
    sh.setText(3, 3, core::displayTextOf(card.value(QStringLiteral("number"))));
    sh.setDate(4, 3, request.date);
    sh.setText(5, 3, request.storageId == 0
                         ? QStringLiteral("Все")
                         : db.scalar(QStringLiteral("SELECT name FROM STORAGES WHERE IDSS = ?"), {request.storageId})
                               .toString());
    sh.setText(6, 3, request.plannedPrices ? QStringLiteral("плановые") : QStringLiteral("по последнему поступлению"));

    // The lines of every group, each product on one row in the order met.
    QList<int> products;
    // Both lists get one entry per group in the loop below and are later read by the group's
    // index. byProduct feeds the product rows, all feeds the totals.
    QList<QHash<int, std::vector<costing::PricedLine>>> byProduct;
    QList<std::vector<costing::PricedLine>> all;
    for (const Group &g : groups) {
        std::vector<costing::PricedLine> lines = engine.cardLines(request.cardId, g.grams);
        QHash<int, std::vector<costing::PricedLine>> map;
        for (const costing::PricedLine &l : lines) {
            // A product takes its row where it is first met, going through the groups in order.
            // One that appears only in a later group is added at the end, so the rows cover the
            // products of every group.
            if (!products.contains(l.productId))
                products.append(l.productId);
            // A product may come in several lines of a card; they are gathered here and printed as
            // one row with their common quantity and sum.
            map[l.productId].push_back(l);
        }
        byProduct.append(map);
        all.append(std::move(lines));
    }
    // The one place that chooses the kind of price for sums, so the product rows and the totals
    // cannot differ in it.
    auto sumOf = [&](const std::vector<costing::PricedLine> &lines) {
        return request.plannedPrices ? engine.plannedSum(lines) : engine.receiptSum(lines);
    };

    const int head = kCostingFirstLine - 2;
    putHeader(sh, wb::Range(head, 1, head + 1, 1), QStringLiteral("№ п/п"));
    putHeader(sh, wb::Range(head, 2, head + 1, 2), QStringLiteral("Наименование продукта"));
    putHeader(sh, wb::Range(head, 3, head + 1, 3), QStringLiteral("Ед. изм."));
    putHeader(sh, wb::Range(head, 4, head + 1, 4), QStringLiteral("Цена за ед."));
    for (int g = 0; g < groups.size(); ++g) {
        // Each group takes two columns: group 0 has its grams in column 5 and its sum in 6, group
        // 1 has them in 7 and 8.
        const int c = kCostingFirstGroupColumn + 2 * g;
        putHeader(sh, wb::Range(head, c, head, c + 1), groups[g].caption);
        sh.setFontSize(wb::Range(head, c), 10);  // "Ст.школьники," whole over two narrow columns
        // the narrow number columns' captions read upwards
        putTurnedHeader(sh, wb::Range(head + 1, c), QStringLiteral("Количество, г"), 88);
        putTurnedHeader(sh, wb::Range(head + 1, c + 1), QStringLiteral("Сумма"), 88);
    }
    sh.setRowHeight(head, 46);  // a consumer type's caption wraps in up to three lines
    // The sum column of the last group: with three groups 5 - 1 + 6 = 10.
    const int lastColumn = kCostingFirstGroupColumn - 1 + 2 * int(groups.size());
    int r = kCostingFirstLine;
    bool unpriced = false;
    for (int p = 0; p < products.size(); ++p, ++r) {
        const int id = products[p];
        sh.setNumber(r, 1, p + 1);
        dao::Recordset product = db.snapshot(
            QStringLiteral("SELECT p.pname AS pname, e.ename AS ename, e.koef AS koef FROM products AS p "
                           "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id = ?"),
            {id});
        sh.setText(r, 2, product.value(QStringLiteral("pname")).toString());
        sh.setWrapText(wb::Range(r, 2), true);
        sh.setText(r, 3, product.value(QStringLiteral("ename")).toString());
        // The price of the product's own unit: a kilogram, a litre, a piece.
        const double factor = dao::numberValue(product.value(QStringLiteral("koef")));
        // A planned price is wrapped into an optional that holds a value, so the "no price" branch
        // is reached only at receipt prices.
        const std::optional<double> price = request.plannedPrices
                                                ? std::optional<double>(engine.plannedPrices().pricePerGram(id))
                                                : engine.receiptPrices().pricePerGram(id);
        if (price) {
            // The engine's price is per gram and koef turns it into the price of the unit: 0.05 a
            // gram with a koef of 1000 prints 50.00. A koef that is not positive, as for a product
            // without a unit, leaves the price as it is.
            putMoney(sh, r, 4, *price * (factor > 0 ? factor : 1.0), 2);
        } else {
            // Never delivered before the date: the line counts nothing.
            sh.setText(r, 4, kNoPrice);
            unpriced = true;
        }
        for (int g = 0; g < groups.size(); ++g) {
            // For a product that is not in this group value() gives an empty vector. Its two cells
            // then stay blank instead of showing zeros.
            const std::vector<costing::PricedLine> &lines = byProduct[g].value(id);
            double grams = 0;
            for (const costing::PricedLine &l : lines)
                grams += engine.grossOf(l);
            if (lines.empty())
                continue;
            putNumber(sh, r, kCostingFirstGroupColumn + 2 * g, grams, 2);
            putMoney(sh, r, kCostingFirstGroupColumn + 1 + 2 * g, sumOf(lines), digits);
        }
    }
    // Without products r is still 9 and the range would run from row 9 up to row 8, so no frame is
    // drawn.
    if (r > kCostingFirstLine)
        wb::DrawExcelBorders(sh, wb::Range(kCostingFirstLine, 1, r - 1, lastColumn));
    const double percent = engine.markupPercent(request.cardId);
    const int totals = r;
    sh.setText(totals, 2, QStringLiteral("Итого"));
    sh.setText(totals + 1, 2, QStringLiteral("Наценка, %"));
    sh.setText(totals + 2, 2, QStringLiteral("Цена одной порции"));
    sh.setBold(wb::Range(totals, 2, totals + 2, lastColumn), true);
    for (int g = 0; g < groups.size(); ++g) {
        const int c = kCostingFirstGroupColumn + 1 + 2 * g;
        // Calculated from all the lines of the group, not added up from the rounded sums in the
        // rows above.
        const double sum = sumOf(all[g]);
        putMoney(sh, totals, c, sum, digits);
        putNumber(sh, totals + 1, c, percent, 2);
        // The markup belongs to the card and is the same for each group. When it is zero or
        // negative the price of the portion is the plain sum.
        putMoney(sh, totals + 2, c, percent > 0 ? costing::applyMarkup(sum, percent, digits) : sum, digits);
    }
    wb::DrawExcelBorders(sh, wb::Range(totals, 1, totals + 2, lastColumn));
    // The totals take three rows from `totals` on; the fourth stays empty to part the note from
    // the table.
    if (unpriced)
        sh.setText(totals + 4, 2, noPriceNote(QStringLiteral("до даты карточки")));
    costing::reportCardCycles(db, engine.expander().cycles());
    return true;
}

// The dish's name is read here only for the file name. When the card is missing the name comes out
// empty, but the fill then refuses the print and no file gets that name.
wb::SaveResult printCostingCard(dao::Database &db, const CostingCardRequest &request, const PrintTarget &target)
{
    const QString name = db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {request.cardId}).toString();
    return runDesignedPrint(kCostingCardTemplate,
                            QStringLiteral("Калькуляционная карточка ") + name +
                                (request.per100g ? QStringLiteral(" на 100 г") : QStringLiteral(" по выходам")) +
                                QStringLiteral(" от ") + request.date.toString(QStringLiteral("dd.MM.yyyy")),
                            [&](wb::Workbook &book) { return fillCostingCard(db, book, request); }, target);
}

}  // namespace reports
