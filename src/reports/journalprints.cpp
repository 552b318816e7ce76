/*
 * Fills and prints three workbook forms: the vitaminisation journal from a list model, the
 * nutrition norms and the room equipment from the database. Static registrations tie a default
 * layout to each template name. A print function passes runDesignedPrint() a template name, a
 * title and a callback, and the callback hands the workbook to the matching fill function. The
 * fill functions put captions in the row above kJournalFirstRow and data from that row down, with
 * r as the next free row, so r - 1 is the last one written.
 */
#include "reports/journalprints.h"
#include "reports/designedprint.h"

#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/workbook/templates.h"

#include <QtCore/QAbstractItemModel>

namespace reports {

namespace {

const QString kDate = QStringLiteral("dd.MM.yyyy");

// These namespace-level objects register a builder for the default layout before a form is filled.
// Widths and captions match by position: nine widths here for the nine columns
// fillVitaminJournal() writes, so a column added there needs a width here.
const wb::DefaultTemplateRegistration kJournal(kVitaminJournalTemplate, [] {
    return titledTemplate(QStringLiteral("Журнал"),
                          QStringLiteral("Журнал проведения витаминизации третьих и сладких блюд"),
                          {11, 16, 32, 12, 14, 12, 10, 10, 24}, true);
});
const wb::DefaultTemplateRegistration kNorms(kNormsTemplate, [] {
    return titledTemplate(QStringLiteral("Нормы"), QStringLiteral("Нормы питания"), {6, 60, 12}, false);
});
const wb::DefaultTemplateRegistration kEquipment(kEquipmentTemplate, [] {
    return titledTemplate(QStringLiteral("Оборудование"),
                          QStringLiteral("Перечень технологического оборудования помещений"), {5, 36, 22, 30}, false);
});

void heads(wb::Sheet &sh, const QStringList &captions)
{
    for (int i = 0; i < captions.size(); ++i)
        putHeader(sh, wb::Range(kJournalFirstRow - 1, i + 1), captions[i]);
}

// A number typed in the list ("1,5") as a number; other texts as they are.
void putListText(wb::Sheet &sh, int row, int column, const QString &text, bool numeric)
{
    // The trimmed text decides whether there is anything to write and whether it is a number, but
    // a text goes in untrimmed. Space-only input leaves the cell empty, and an unparsable text in
    // a numeric column falls through to the text branch.
    double v = 0;
    if (numeric && !text.trimmed().isEmpty() && dao::parseNumber(text.trimmed(), &v))
        sh.setNumber(row, column, v);
    else if (!text.trimmed().isEmpty())
        sh.setText(row, column, text);
}

}  // namespace

void fillVitaminJournal(const QAbstractItemModel &list, wb::Workbook &book, const QDate &start, const QDate &end)
{
    wb::Sheet &sh = book.sheet(0);
    sh.setText(2, 1, QStringLiteral("за период с ") + start.toString(kDate) + QStringLiteral(" по ") + end.toString(kDate));
    const QStringList captions = {QStringLiteral("Дата"), QStringLiteral("Витамин"), QStringLiteral("Блюдо"),
                                  QStringLiteral("Количество питающихся"),
                                  QStringLiteral("Количество витамина на одного, г"),
                                  QStringLiteral("Общее количество, г"), QStringLiteral("Время внесения"),
                                  QStringLiteral("Время приема"), QStringLiteral("Примечание")};
    const QList<bool> numeric = {false, false, false, true, true, true, false, false, false};
    // Only the printed heading of the second column differs. `captions` must keep the list's own
    // wording, because the lookup below compares it with the model's header texts and a changed
    // one would leave the column blank.
    QStringList printed = captions;
    printed[1] = QStringLiteral("Витаминный препарат");
    heads(sh, printed);
    // Holds the list column for sheet column i + 1, or -1 where no header matches. If "Блюдо" is
    // the list's column 4, source[2] is 4 and its texts go to sheet column 3.
    QList<int> source;
    for (const QString &caption : captions) {
        int found = -1;
        for (int c = 0; c < list.columnCount() && found < 0; ++c)
            if (list.headerData(c, Qt::Horizontal).toString() == caption)
                found = c;
        source << found;
    }
    int r = kJournalFirstRow;
    for (int row = 0; row < list.rowCount(); ++row, ++r)
        for (int i = 0; i < captions.size(); ++i)
            if (source[i] >= 0)
                putListText(sh, r, i + 1, list.data(list.index(row, source[i])).toString(), numeric[i]);
    if (r > kJournalFirstRow) {
        wb::DrawExcelBorders(sh, wb::Range(kJournalFirstRow, 1, r - 1, int(captions.size())));
        sh.setWrapText(wb::Range(kJournalFirstRow, 3, r - 1, 3), true);
    }
}

wb::SaveResult printVitaminJournal(const QAbstractItemModel &list, const QDate &start, const QDate &end,
                                   const PrintTarget &target)
{
    if (list.rowCount() == 0) {
        prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        return {};
    }
    return runDesignedPrint(kVitaminJournalTemplate,
                            QStringLiteral("Журнал витаминизации с ") + start.toString(kDate) + QStringLiteral(" по ") +
                                end.toString(kDate),
                            [&](wb::Workbook &book) {
                                fillVitaminJournal(list, book, start, end);
                                return true;
                            },
                            target);
}

void fillNutritionNorms(dao::Database &db, wb::Workbook &book, int typeId)
{
    struct Line {
        QString group, product;
        double norm = 0;
    };
    struct Type {
        QString name;
        QList<Line> lines;
    };
    QList<Type> types;
    QString sql = QStringLiteral(
        "SELECT te.id AS tid, te.ename AS ename, n.gname AS gname, p.pname AS pname, n.norm AS norm FROM norms AS n "
        "JOIN products AS p ON p.id = n.id_product JOIN type_eating AS te ON te.id = n.id_type_eating "
        "WHERE te.status <> 0");
    dao::Params params;
    if (typeId != 0) {
        sql += QStringLiteral(" AND te.id = ?");
        params = dao::Params{typeId};
    }
    // The reading loop starts a new type whenever tid changes, so the rows of one type must be
    // adjacent; te.id after te.ename keeps two types of the same name apart. Groups, too, are
    // found as runs of equal neighbours.
    sql += QStringLiteral(" ORDER BY te.ename, te.id, n.gname COLLATE NOCASE, p.pname COLLATE NOCASE");
    int previous = -1;
    for (dao::Recordset rs = db.snapshot(sql, params); !rs.eof(); rs.moveNext()) {
        const int tid = rs.value(QStringLiteral("tid")).toInt();
        if (tid != previous) {
            types.append({rs.value(QStringLiteral("ename")).toString(), {}});
            previous = tid;
        }
        // Rounding comes before the comparison of norms: 100.04 and 100 both become 100.0 and
        // count as one shared norm, as they would look the same in print.
        types.last().lines.append({rs.value(QStringLiteral("gname")).toString(),
                                   rs.value(QStringLiteral("pname")).toString(),
                                   dao::roundHalfEven(dao::numberValue(rs.value(QStringLiteral("norm"))), 1)});
    }
    // A sheet a consumer type, its name in the rows every page repeats
    // (norms differ by type); a group once, bold, with its norm where all its
    // products share it, its products under it.
    if (types.isEmpty())
        heads(book.sheet(0), {QStringLiteral("№ п/п"), QStringLiteral("Группа продуктов, продукт"),
                              QStringLiteral("Норма, г")});
    // The copies are made while sheet 0 still has its template name and no data; renaming or
    // filling it first would break the lookup by name or carry rows into the copies.
    const QString templateSheet = book.sheet(0).name();
    for (int t = 1; t < types.size(); ++t)
        book.copySheet(templateSheet, {}, t);
    for (int t = 0; t < types.size(); ++t) {
        wb::Sheet &sh = book.sheet(t);
        // A name the sheet refuses is replaced by a safe one built with the sheet's number, " (2)"
        // for the second. Row 2 shows the full name either way.
        if (!sh.setName(types[t].name))
            sh.setName(wb::Workbook::safeSheetName(types[t].name, QStringLiteral(" (%1)").arg(t + 1)));
        sh.setText(2, 1, types[t].name);
        sh.setBold(wb::Range(2, 1), true);
        heads(sh, {QStringLiteral("№ п/п"), QStringLiteral("Группа продуктов, продукт"), QStringLiteral("Норма, г")});
        sh.pageSetup().titleFirstRow = 2;
        sh.pageSetup().titleLastRow = kJournalFirstRow - 1;
        int r = kJournalFirstRow, n = 0;
        const QList<Line> &lines = types[t].lines;
        // A pass handles a whole group, and the inner loop moves i to the group's end, so this
        // loop has no step of its own. Norms 30 and 30 put 30 on the group row and leave the
        // product rows blank; 10 and 20 leave the group row blank and stand beside the products.
        for (int i = 0; i < lines.size();) {
            int end = i;
            bool shared = true;
            while (end < lines.size() && lines[end].group == lines[i].group) {
                shared = shared && lines[end].norm == lines[i].norm;
                ++end;
            }
            sh.setNumber(r, 1, ++n);
            sh.setText(r, 2, lines[i].group);
            sh.setBold(wb::Range(r, 1, r, 3), true);
            if (shared)
                putNumber(sh, r, 3, lines[i].norm, 1);
            ++r;
            for (; i < end; ++i, ++r) {
                sh.setText(r, 2, lines[i].product);
                if (!shared)
                    putNumber(sh, r, 3, lines[i].norm, 1);
            }
        }
        if (r > kJournalFirstRow) {
            wb::DrawExcelBorders(sh, wb::Range(kJournalFirstRow, 1, r - 1, 3));
            sh.setWrapText(wb::Range(kJournalFirstRow, 2, r - 1, 2), true);
            sh.autoFitRows(kJournalFirstRow, r - 1);  // a long group name wraps in a higher row
        }
    }
}

// Unlike the other two print functions this one has no check for an empty source: without norms
// the form is printed with its headings alone.
wb::SaveResult printNutritionNorms(dao::Database &db, int typeId, const PrintTarget &target)
{
    QString base = QStringLiteral("Нормы питания");
    if (typeId != 0)
        base += QLatin1Char(' ') + db.scalar(QStringLiteral("SELECT ename FROM type_eating WHERE id = ?"), {typeId}).toString();
    return runDesignedPrint(kNormsTemplate, base,
                            [&](wb::Workbook &book) {
                                fillNutritionNorms(db, book, typeId);
                                return true;
                            },
                            target);
}

// Rooms are told apart while reading, so their rows must be adjacent; r.idRoom in the sort
// separates rooms of the same name. The inner joins leave out a room without equipment.
void fillEquipmentList(dao::Database &db, wb::Workbook &book)
{
    wb::Sheet &sh = book.sheet(0);
    heads(sh, {QStringLiteral("№ п/п"), QStringLiteral("Оборудование"), QStringLiteral("Марка"),
               QStringLiteral("Примечание")});
    int r = kJournalFirstRow, n = 0, previous = -1, first = r;
    dao::Recordset rs = db.snapshot(QStringLiteral(
        "SELECT r.idRoom AS rid, r.Name AS room, o.Naim AS naim, o.Marka AS marka, rj.Prim AS prim FROM ROOM_JUR AS rj "
        "JOIN OBORUDOV AS o ON o.idObor = rj.idObor JOIN ROOM AS r ON r.idRoom = rj.idRoom "
        "ORDER BY r.Name COLLATE NOCASE, r.idRoom, o.Naim COLLATE NOCASE, rj.IDRJ"));
    for (; !rs.eof(); rs.moveNext()) {
        const int room = rs.value(QStringLiteral("rid")).toInt();
        if (room != previous) {
            if (r > first)
                wb::DrawExcelBorders(sh, wb::Range(first, 1, r - 1, 4));
            previous = room;
            sh.merge(wb::Range(r, 1, r, 4));
            sh.setText(r, 1, rs.value(QStringLiteral("room")).toString());
            sh.setBold(wb::Range(r, 1), true);
            wb::DrawExcelBorders(sh, wb::Range(r, 1, r, 4));
            // Steps over the heading: one in row 5 makes both r and first 6. Two items then bring
            // r to 8, and the next room's heading frames rows 6 to 7.
            first = ++r;
        }
        sh.setNumber(r, 1, ++n);
        sh.setText(r, 2, rs.value(QStringLiteral("naim")).toString());
        sh.setText(r, 3, rs.value(QStringLiteral("marka")).toString());
        sh.setText(r, 4, rs.value(QStringLiteral("prim")).toString());
        sh.setWrapText(wb::Range(r, 2, r, 4), true);
        wb::growRowsToFit(sh, r, r);  // long names and notes in full
        ++r;
    }
    // A room is framed when the next one begins, so the last room has to be framed here.
    if (r > first)
        wb::DrawExcelBorders(sh, wb::Range(first, 1, r - 1, 4));
}

wb::SaveResult printEquipmentList(dao::Database &db, const PrintTarget &target)
{
    if (db.scalar(QStringLiteral("SELECT count(*) FROM ROOM_JUR")).toInt() == 0) {
        prompts::warning(QStringLiteral("Справочник пуст. Печать невозможна."));
        return {};
    }
    return runDesignedPrint(kEquipmentTemplate, QStringLiteral("Оборудование помещений"),
                            [&](wb::Workbook &book) {
                                fillEquipmentList(db, book);
                                return true;
                            },
                            target);
}

}  // namespace reports
