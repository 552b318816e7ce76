/*
 * Keeps the marks in the vitamin table that say which vitamins are calculated, and turns the
 * marked rows into slash-joined column texts. SetCalculatedVitamins rewrites the marks,
 * calculatedVitamins reads them back, and both column builders take their rows from it.
 * BuildVitaminColumns stores the result in the texts shared through VitaminColumns(). Changing the
 * marks does not refresh those texts, so a caller that wants them to agree builds the columns
 * again afterwards. The overloads without a database argument use the program's open one and log a
 * dao::Error instead of passing it on.
 */
#include "costing/vitamins.h"

#include "core/actionlog.h"
#include "core/database.h"
#include "platform/dao/dao.h"

#include <QtCore/QStringList>

namespace costing {

std::vector<Vitamin> calculatedVitamins(dao::Database &db, bool allVitamins)
{
    std::vector<Vitamin> out;
    dao::Recordset rs = db.snapshot(allVitamins
                                        ? QStringLiteral("SELECT id, shname, vname FROM vitamin ORDER BY id")
                                        : QStringLiteral("SELECT id, shname, vname FROM vitamin WHERE ispCard <> 0 ORDER BY id"));
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.value(0).toInt(), rs.value(1).toString(), rs.value(2).toString()});
    return out;
}

void SetCalculatedVitamins(dao::Database &db, int edition)
{
    struct Member { const char *shname; const char *vname; };
    static const Member c[] = {{"C", "Витамин C"}};
    static const Member ten[] = {{"B1", "Витамин B1 (тиамин)"}, {"C", "Витамин C"}, {"Fe", "Железо"},
                                 {"Ca", "Кальций"}, {"A", "Витамин A"}, {"Mg", "Магний"},
                                 {"E", "Витамин E"}, {"P", "Фосфор"}, {"Zn", "Цинк"}, {"I", "Йод"}};
    static const Member thirteen[] = {{"B1", "Витамин B1 (тиамин)"}, {"B2", "Витамин B2 (рибофлавин)"},
                                      {"C", "Витамин C"}, {"Fe", "Железо"}, {"Ca", "Кальций"},
                                      {"A", "Витамин A"}, {"Mg", "Магний"}, {"D", "Витамин D"},
                                      {"K", "Калий"}, {"P", "Фосфор"}, {"I", "Йод"}, {"Se", "Селен"},
                                      {"F", "Фтор"}};
    // Both lines must pick the same array by the same tests: the loop below walks from begin to
    // end, and pointers into two different arrays would take it out of bounds.
    const Member *begin = edition == 1 ? std::begin(c) : edition == 0 ? std::begin(ten) : std::begin(thirteen);
    const Member *end = edition == 1 ? std::end(c) : edition == 0 ? std::end(ten) : std::end(thirteen);

    // Clearing and marking belong together: without the transaction, a failure after the first
    // UPDATE would leave no vitamins marked, or only some of the set.
    dao::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE vitamin SET ispCard = 0"));
    for (const Member *m = begin; m != end; ++m) {
        const QString sh = QString::fromUtf8(m->shname);
        const QString name = QString::fromUtf8(m->vname);
        // NOCASE lets "Fe" find a row stored as "FE", which the UPDATE below then rewrites as
        // "Fe". Of several rows with the same short name only the one with the lowest id is
        // marked; the others stay cleared by the UPDATE above.
        const QVariant id = db.scalar(
            QStringLiteral("SELECT id FROM vitamin WHERE shname = ? COLLATE NOCASE ORDER BY id LIMIT 1"), {sh});
        if (id.isNull())
            db.execute(QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?, ?, -1)"), {name, sh});
        else
            db.execute(QStringLiteral("UPDATE vitamin SET vname = ?, shname = ?, ispCard = -1 WHERE id = ?"),
                       {name, sh, id});
    }
    tx.commit();
}

// Item n of every text belongs to the same vitamin, so each pass must add exactly one item to each
// list. With C and Fe marked, the captions become "C, мг/Fe, мг" and the field names "$C/$Fe";
// with nothing marked all the texts are empty.
VitaminListColumns buildVitaminListColumns(dao::Database &db, bool wide, bool allVitamins)
{
    QStringList cap, div, minw, align, field, sort;
    for (const Vitamin &v : calculatedVitamins(db, allVitamins)) {
        cap << v.shname + QStringLiteral(", мг");
        div << QStringLiteral("20");
        minw << (wide ? QStringLiteral("500") : QStringLiteral("150"));
        align << QStringLiteral("2");
        field << QStringLiteral("$") + v.shname;
        sort << QStringLiteral("1");
    }
    const QChar s(QLatin1Char('/'));
    return {cap.join(s), div.join(s), minw.join(s), align.join(s), field.join(s), sort.join(s)};
}

VitaminFieldDescriptors buildVitaminFieldDescriptors(dao::Database &db, bool allVitamins)
{
    QStringList cap, units, kinds, cols, maxl, req, ro, num;
    for (const Vitamin &v : calculatedVitamins(db, allVitamins)) {
        cap << v.shname;
        units << QStringLiteral("1");
        kinds << QStringLiteral("0");
        cols << QStringLiteral("$") + v.shname;
        maxl << QStringLiteral("0");
        req << QStringLiteral("0");
        ro << QStringLiteral("0");
        num << QStringLiteral("2");
    }
    const QChar s(QLatin1Char('/'));
    return {cap.join(s), units.join(s), kinds.join(s), cols.join(s), maxl.join(s), req.join(s), ro.join(s), num.join(s)};
}

// The texts are created empty on the first call and live until the program ends; the reference
// lets BuildVitaminColumns refill them in place.
VitaminColumnTexts &VitaminColumns()
{
    static VitaminColumnTexts texts;
    return texts;
}

// The wide flag affects only the list form; the descriptor branch ignores it.
void BuildVitaminColumns(dao::Database &db, bool asFieldDescriptors, bool wide, bool allVitamins)
{
    // The chosen form is emptied first: a failing read leaves it empty.
    if (asFieldDescriptors) {
        VitaminColumns().fields = {};
        VitaminColumns().fields = buildVitaminFieldDescriptors(db, allVitamins);
    } else {
        VitaminColumns().list = {};
        VitaminColumns().list = buildVitaminListColumns(db, wide, allVitamins);
    }
}

void SetCalculatedVitamins(int edition)
{
    dao::Database *db = core::database();
    if (!db)
        return;
    try {
        SetCalculatedVitamins(*db, edition);
    } catch (const dao::Error &e) {
        // The marks stay as they were; support finds why in the action log.
        core::LogAction(QStringLiteral("Не удалось отметить рассчитываемые витамины: ") + e.message());
    }
}

void BuildVitaminColumns(bool asFieldDescriptors, bool wide, bool allVitamins)
{
    dao::Database *db = core::database();
    if (!db)
        return;
    try {
        BuildVitaminColumns(*db, asFieldDescriptors, wide, allVitamins);
    } catch (const dao::Error &e) {
        // The chosen form stays empty (no vitamin columns); support finds why in the action log.
        core::LogAction(QStringLiteral("Не удалось прочитать столбцы витаминов: ") + e.message());
    }
}

}  // namespace costing
