/*
 * Builds two documents of a day menu from the stored lines of a working copy and passes a third,
 * the plain menu, on to printDayMenu(). typesOf() fixes the consumer types and their order, and
 * with them the columns; productSums() turns the lines into one record per product with a sum per
 * type. Both fill functions join the two by type id. The working copy (workId) gives products and
 * outputs, while the day menu (dayMenuId) gives the date and the portions, so the two ids must
 * belong together.
 */
#include "reports/menudocuments.h"

#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"
#include "reports/daymenuprint.h"

#include <QtCore/QHash>

namespace reports {

namespace {

const QString kDate = QStringLiteral("dd.MM.yyyy");

wb::Workbook documentTemplate(const QString &title)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sh = book.activeSheet();
    sh.setName(QStringLiteral("Документ"));
    sh.setText(1, 1, title);
    sh.setBold(wb::Range(1, 1), true);
    sh.setFontSize(wb::Range(1, 1), 14);
    sh.setColumnWidth(1, 16);
    sh.setColumnWidth(2, 36);
    sh.setColumnWidth(3, 16, 11);
    sh.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
    sh.pageSetup().fitToPages = true;
    // In spreadsheet page setup a fit height of 0 sets no limit on the pages down, so a long list
    // runs on instead of shrinking to one page.
    sh.pageSetup().fitHeight = 0;
    return book;
}

const wb::DefaultTemplateRegistration kIssue(kIssueRequirementTemplate, [] {
    return documentTemplate(QStringLiteral("ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ"));
});
const wb::DefaultTemplateRegistration kForm(kMenuFormTemplate, [] { return documentTemplate(QStringLiteral("МЕНЮ")); });

struct Type {
    int id = 0;
    QString shname;
};

// The consumer types of the working copy's lines, by id.
QList<Type> typesOf(dao::Database &db, int workId)
{
    QList<Type> types;
    for (dao::Recordset rs = db.snapshot(
             QStringLiteral("SELECT DISTINCT t.id AS id, t.shname AS s FROM menutr_point1 AS m "
                            "JOIN type_eating AS t ON t.id = m.id_type_eating WHERE m.IDM1 = ? ORDER BY t.id"),
             {workId});
         !rs.eof(); rs.moveNext())
        types.append({rs.value(QStringLiteral("id")).toInt(), rs.value(QStringLiteral("s")).toString()});
    return types;
}

// Cuts the stored text to its first ten characters, so "yyyy-MM-dd hh:mm:ss" parses as a plain ISO
// date. If the menu is not found the date is invalid, and its toString() adds nothing to the
// heading.
QDate menuDate(dao::Database &db, int dayMenuId)
{
    return QDate::fromString(
        db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {dayMenuId}).toString().left(10),
        Qt::ISODate);
}

// Products of the working copy with a sum per consumer type of `field`.
struct ProductSums {
    int id = 0;
    QString name, unit;
    QHash<int, double> byType;
    double total = 0;
};
QList<ProductSums> productSums(dao::Database &db, int workId, const QString &field)
{
    QList<ProductSums> rows;
    QHash<int, int> index;
    // A column name cannot be a bound parameter, so `field` is put into the SQL text itself; pass
    // it only fixed column names, as the callers here do. The left join keeps a product without a
    // unit, with the unit text empty.
    const QString sql = QStringLiteral(
        "SELECT m.id_product AS pid, p.pname AS pname, u.ename AS ename, m.id_type_eating AS tid, sum(m.%1) AS q "
        "FROM menutr_point1 AS m JOIN products AS p ON p.id = m.id_product "
        "LEFT JOIN ed_izmer AS u ON u.id = p.id_ed_izmer WHERE m.IDM1 = ? "
        "GROUP BY m.id_product, p.pname, u.ename, m.id_type_eating ORDER BY p.pname, m.id_type_eating").arg(field);
    for (dao::Recordset rs = db.snapshot(sql, {workId}); !rs.eof(); rs.moveNext()) {
        const int pid = rs.value(QStringLiteral("pid")).toInt();
        // The query gives a row per product and type, and `index` leads from the product id to its
        // one record. Product 7 with 2.5 for type 1 and 1.5 for type 3 becomes a single record
        // with a total of 4. Two products of the same name may come interleaved, which comparing
        // with the previous row would not handle.
        auto it = index.constFind(pid);
        if (it == index.constEnd()) {
            // The size before the append is the position the new record is about to take, so these
            // two statements must keep their order.
            it = index.insert(pid, int(rows.size()));
            rows.append({pid, rs.value(QStringLiteral("pname")).toString(), rs.value(QStringLiteral("ename")).toString(),
                         {}, 0});
        }
        const double q = dao::numberValue(rs.value(QStringLiteral("q")));
        rows[*it].byType[rs.value(QStringLiteral("tid")).toInt()] += q;
        rows[*it].total += q;
    }
    return rows;
}

}  // namespace

void fillIssueRequirement(dao::Database &db, wb::Workbook &book, int dayMenuId, int workId)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(2, 1, QStringLiteral("на ") + menuDate(db, dayMenuId).toString(kDate));
    const QList<Type> types = typesOf(db, workId);
    const int head = kMenuDocumentFirstRow - 1;
    putHeader(sh, wb::Range(head, 1), QStringLiteral("№ п/п"));
    putHeader(sh, wb::Range(head, 2), QStringLiteral("Продукт"));
    putHeader(sh, wb::Range(head, 3), QStringLiteral("Ед. изм."));
    for (int t = 0; t < types.size(); ++t)
        putHeader(sh, wb::Range(head, 4 + t), types[t].shname);
    // Types take the columns from 4 on and the total follows them: with three types they fill
    // columns 4 to 6 and the total is column 7.
    const int total = 4 + int(types.size());
    putHeader(sh, wb::Range(head, total), QStringLiteral("Всего"));
    int r = kMenuDocumentFirstRow;
    // The quantities come from `kolv` here; the gross choice of printMenuDocument() is not passed
    // to this form.
    for (const ProductSums &p : productSums(db, workId, QStringLiteral("kolv"))) {
        sh.setNumber(r, 1, r - head);
        sh.setText(r, 2, p.name);
        sh.setWrapText(wb::Range(r, 2), true);
        sh.setText(r, 3, p.unit);
        // A type that does not use the product leaves its cell empty rather than showing 0.
        for (int t = 0; t < types.size(); ++t)
            if (p.byType.contains(types[t].id))
                putNumber(sh, r, 4 + t, p.byType.value(types[t].id), 3);
        putNumber(sh, r, total, p.total, 3);
        ++r;
    }
    if (r > kMenuDocumentFirstRow)
        wb::DrawExcelBorders(sh, wb::Range(kMenuDocumentFirstRow, 1, r - 1, total));
    sh.setText(r + 2, 2, QStringLiteral("Отпустил ______________"));
    sh.setText(r + 2, 4, QStringLiteral("Получил ______________"));
    // a list longer than a page repeats its heading on every page
    sh.pageSetup().titleFirstRow = sh.pageSetup().titleLastRow = head;
}

void fillMenuForm(dao::Database &db, wb::Workbook &book, int dayMenuId, int workId, bool gross)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(1, 1, QStringLiteral("МЕНЮ на ") + menuDate(db, dayMenuId).toString(kDate) +
                         (gross ? QStringLiteral(" (брутто)") : QStringLiteral(" (нетто)")));
    sh.setText(2, 1, QStringLiteral("Форма N 3-ОПит"));
    const QList<Type> types = typesOf(db, workId);
    const int head = kMenuDocumentFirstRow - 1;
    putHeader(sh, wb::Range(head, 1), QStringLiteral("Прием пищи"));
    putHeader(sh, wb::Range(head, 2), QStringLiteral("Блюдо"));
    for (int t = 0; t < types.size(); ++t) {
        putHeader(sh, wb::Range(head, 3 + 2 * t), QStringLiteral("Выход, г ") + types[t].shname);
        putHeader(sh, wb::Range(head, 4 + 2 * t), QStringLiteral("Порций ") + types[t].shname);
    }
    // Two columns for each type after the first two, so three types end at column 8. Without types
    // the frame still reaches column 3. The product table below shares this width.
    const int last = std::max(2 + 2 * int(types.size()), 3);

    // Dishes: the output of each consumer type as the lines hold it, the
    // portions from the day menu's consumer counts.
    int r = kMenuDocumentFirstRow, previousMeal = -1;
    // One row for each pair of meal and dish. The sort by meal lets the loop print a meal's name
    // on its first row only.
    dao::Recordset dishes = db.snapshot(
        QStringLiteral("SELECT DISTINCT m.id_eating AS meal, e.ename AS ename, m.id_card AS card, c.cname AS cname "
                       "FROM menutr_point1 AS m JOIN card_recipes AS c ON c.id = m.id_card "
                       "LEFT JOIN eating AS e ON e.id = m.id_eating WHERE m.IDM1 = ? ORDER BY m.id_eating, m.id_card"),
        {workId});
    for (; !dishes.eof(); dishes.moveNext(), ++r) {
        const int meal = dishes.value(QStringLiteral("meal")).toInt();
        const int card = dishes.value(QStringLiteral("card")).toInt();
        if (meal != previousMeal) {
            sh.setText(r, 1, dishes.value(QStringLiteral("ename")).toString());
            sh.setBold(wb::Range(r, 1), true);
            previousMeal = meal;
        }
        sh.setText(r, 2, dishes.value(QStringLiteral("cname")).toString());
        sh.setWrapText(wb::Range(r, 2), true);
        for (int t = 0; t < types.size(); ++t) {
            // max() folds the dish's lines for one type into a single figure. Over no lines it
            // gives NULL, which means the type does not get this dish at this meal; both its cells
            // then stay blank and the portions are not looked up.
            const QVariant output = db.scalar(QStringLiteral("SELECT max(output) FROM menutr_point1 WHERE IDM1 = ? AND "
                                                             "id_card = ? AND id_eating = ? AND id_type_eating = ?"),
                                              {workId, card, meal, types[t].id});
            if (output.isNull())
                continue;
            sh.setNumber(r, 3 + 2 * t, dao::numberValue(output));
            // The counts come from the day menu, not from the working copy. sum() over no rows is
            // NULL too, and leaves the cell blank instead of printing 0.
            const QVariant portions = db.scalar(
                QStringLiteral("SELECT sum(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS p "
                               "ON p.id = q.id_day_menu_point WHERE p.id_day_menu = ? AND p.id_card_recipe = ? "
                               "AND p.id_eating = ? AND q.id_type_eating = ?"),
                {dayMenuId, card, meal, types[t].id});
            if (!portions.isNull())
                sh.setNumber(r, 4 + 2 * t, dao::numberValue(portions));
        }
    }
    if (r > kMenuDocumentFirstRow)
        wb::DrawExcelBorders(sh, wb::Range(kMenuDocumentFirstRow, 1, r - 1, last));

    // Products: grams of one portion and the quantity for all portions.
    r += 1;
    // Leaves one blank row after the dishes. With dishes in rows 5 to 9 the heading stands in row
    // 11, and productHead - 2 in the page headings below is row 9, the last dish.
    const int productHead = r;
    putHeader(sh, wb::Range(productHead, 1), QStringLiteral("Ед. изм."));
    putHeader(sh, wb::Range(productHead, 2), QStringLiteral("Продукт"));
    for (int t = 0; t < types.size(); ++t) {
        putHeader(sh, wb::Range(productHead, 3 + 2 * t), QStringLiteral("На порцию, г ") + types[t].shname);
        putHeader(sh, wb::Range(productHead, 4 + 2 * t), QStringLiteral("Всего ") + types[t].shname);
    }
    ++r;
    // The two lists are paired by position further down. That works because both queries have the
    // same filter, grouping and order and differ only in the summed column; a condition added to
    // one of them would shift the products against their totals.
    const QList<ProductSums> perPortion = productSums(db, workId, gross ? QStringLiteral("kol") : QStringLiteral("kolN"));
    const QList<ProductSums> all = productSums(db, workId, gross ? QStringLiteral("kolv") : QStringLiteral("kolNv"));
    for (int i = 0; i < perPortion.size(); ++i, ++r) {
        sh.setText(r, 1, perPortion[i].unit);
        sh.setText(r, 2, perPortion[i].name);
        sh.setWrapText(wb::Range(r, 2), true);
        for (int t = 0; t < types.size(); ++t) {
            if (!perPortion[i].byType.contains(types[t].id))
                continue;
            putNumber(sh, r, 3 + 2 * t, perPortion[i].byType.value(types[t].id), 3);
            putNumber(sh, r, 4 + 2 * t, all.value(i).byType.value(types[t].id), 3);
        }
    }
    if (r > productHead + 1)
        wb::DrawExcelBorders(sh, wb::Range(productHead + 1, 1, r - 1, last));
    // the dishes and the products, each under its own heading on every page
    wb::headEachPage(sh, {{head, head, productHead - 2}, {productHead, productHead, r - 1}});
}

// `gross` matters to document 5 alone and `withCosts` to document 0 alone. Any number other than
// 0, 3 and 5 prints nothing and gives back a default SaveResult.
wb::SaveResult printMenuDocument(dao::Database &db, int dayMenuId, int workId, int document, bool gross,
                                 bool withCosts, const PrintTarget &target)
{
    if (document == 0)
        return printDayMenu(db, dayMenuId, withCosts, target);
    const QString day = menuDate(db, dayMenuId).toString(kDate);
    if (document == 3)
        return runDesignedPrint(kIssueRequirementTemplate, QStringLiteral("Требование на выдачу продуктов на ") + day,
                                [&](wb::Workbook &book) {
                                    fillIssueRequirement(db, book, dayMenuId, workId);
                                    return true;
                                },
                                target);
    if (document == 5)
        return runDesignedPrint(kMenuFormTemplate,
                                QStringLiteral("Меню по форме N 3-ОПит на ") + day +
                                    (gross ? QStringLiteral(" брутто") : QStringLiteral(" нетто")),
                                [&](wb::Workbook &book) {
                                    fillMenuForm(db, book, dayMenuId, workId, gross);
                                    return true;
                                },
                                target);
    return {};
}

}  // namespace reports
