/*
 * Writes technological cards from the database into one XML file, and runs the user's side of that
 * export. ExportTechCards asks for the scope and the path, cardsToExport turns the scope into an
 * ordered id list, and ExportCardsToFile writes that list through a CardXml over a QSaveFile.
 * Products and card names are loaded once into ExportBooks, which all cards of a run share, while
 * a card's own rows are queried when its turn comes. CardXml needs begin, then the cards, then
 * end, and gathers the vitamin names it had to leave out. A dao::Error during writing ends in the
 * result's error text, while one raised earlier goes up to the registered command.
 */
#include "import/cardexport.h"

#include "core/actionlog.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/database.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/utils.h"
#include "core/widgets/filedialogs.h"
#include "costing/cardexpansion.h"
#include "lists/listcommands.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/workbook/printframe.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamWriter>

#include <functional>

namespace import {

namespace {

const QString kTitle = QStringLiteral("Экспорт технологических карт в XML");

// --- what the file is written from ---

struct ProductInfo {
    // The fields stay QVariant so that a null from the database is still told apart from 0 or an
    // empty text when written: null leaves the element out.
    QVariant name, unit, factor, group;
    QVariant fat, protein, carbohyd, calories, timeStorage, timePeriod, code, price, rounding, waste;
    std::vector<std::pair<QString, QVariant>> vitamins;  // short name, quantity
};

// Null columns arrive here as empty strings, so the writer tests the recipe number with isEmpty()
// and not for null.
struct CardName {
    QString name, number, recipeNumber;
};

// The products and card names every card's lines refer to, read once.
struct ExportBooks {
    // Keyed by products.id and card_recipes.id, the two tables a line's id_product can point into
    // depending on its isCard flag.
    QHash<qlonglong, ProductInfo> products;
    QHash<qlonglong, CardName> cards;
};

// The three queries run in a fixed order: the vitamin pass looks products up in the hash, so the
// products must be there first.
ExportBooks readBooks(dao::Database &db)
{
    ExportBooks b;
    // The left joins keep a product that has no unit or group; those fields are then null. The
    // value() indexes below follow the order of the SELECT list, so a column added in the middle
    // shifts every later one.
    for (dao::Recordset rs = db.snapshot(QStringLiteral(
             "SELECT p.id, p.pname, e.ename, e.koef, g.pname, p.fat, p.protein, p.carbohyd, p.calories, "
             "p.time_storage, p.time_period, p.schif, p.plpris, p.rule_okr, p.procNe FROM products AS p "
             "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer LEFT JOIN product_group AS g ON g.id = p.id_product_group"));
         !rs.eof(); rs.moveNext()) {
        ProductInfo p;
        p.name = rs.value(1);
        p.unit = rs.value(2);
        p.factor = rs.value(3);
        p.group = rs.value(4);
        p.fat = rs.value(5);
        p.protein = rs.value(6);
        p.carbohyd = rs.value(7);
        p.calories = rs.value(8);
        p.timeStorage = rs.value(9);
        p.timePeriod = rs.value(10);
        p.code = rs.value(11);
        p.price = rs.value(12);
        p.rounding = rs.value(13);
        p.waste = rs.value(14);
        b.products.insert(rs.value(0).toLongLong(), p);
    }
    for (dao::Recordset rs = db.snapshot(QStringLiteral(
             "SELECT q.id_product, v.shname, q.quantity FROM vitamin_quantity AS q "
             "JOIN vitamin AS v ON v.id = q.id_vitamin ORDER BY q.id"));
         !rs.eof(); rs.moveNext()) {
        // An amount whose product is not in the hash is dropped; operator[] here would instead
        // create an empty product under that id.
        const auto found = b.products.find(rs.value(0).toLongLong());
        if (found != b.products.end())
            found->vitamins.emplace_back(rs.value(1).toString(), rs.value(2));
    }
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id, cname, number, numRec FROM card_recipes"));
         !rs.eof(); rs.moveNext())
        b.cards.insert(rs.value(0).toLongLong(),
                       {rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString()});
    return b;
}

// --- how values are written ---

// A number as the collections write it: with a decimal comma, as short as
// reads back to the same value.
QString numberText(const QVariant &value)
{
    // The 'f' format keeps small and large values out of exponent notation, and QString::number
    // ignores the user's locale, so the separator to replace is a point: 0.00005 becomes "0,00005"
    // and 12.50 becomes "12,5".
    QString text = QString::number(dao::numberValue(value), 'f', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// A text as XML 1.0 can carry it: the control characters it has no place
// for become blanks.
QString xmlText(const QString &text)
{
    QString out = text;
    // Tab, line feed and carriage return pass through. Each replaced character gives exactly one
    // blank, so the length of the text does not change.
    for (QChar &c : out)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return out;
}

// True for a short name of a vitamin that can stand as an element's name,
// and that the import then reads back as that vitamin: a letter or "_"
// first, then letters, digits, "_", "-" and "."; no ":" (a prefix).
bool isElementName(const QString &name)
{
    // The empty test comes first because at(0) needs at least one character.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    // "B12" and "Fe" pass, "3B" fails on its first character and "Омега 3" fails on the blank.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    return true;
}

// The element names the import reads as a product's or a card's own
// fields, never as a vitamin.
bool isOwnField(const QString &name)
{
    // Built on the first call and kept. The comparison is case sensitive, so "fat" is refused as a
    // vitamin's name while "Fat" is not.
    static const QSet<QString> own{QStringLiteral("fat"),          QStringLiteral("protein"),
                                   QStringLiteral("carbohyd"),     QStringLiteral("calories"),
                                   QStringLiteral("time_storage"), QStringLiteral("time_period"),
                                   QStringLiteral("schif"),        QStringLiteral("plpris"),
                                   QStringLiteral("rule_okr"),     QStringLiteral("procNe"),
                                   QStringLiteral("product_group"), QStringLiteral("ed_izmer")};
    return own.contains(name);
}

// Streams the document straight to the device, holding nothing of a card after it is written. The
// caller keeps both the device and the books alive for as long as the object is used.
class CardXml {
public:
    CardXml(QIODevice *device, const ExportBooks &books) : m_x(device), m_books(books)
    {
        m_x.setAutoFormatting(false);  // no spacing between elements
    }

    // Leaves `entities` open, so that the cards that follow become its children; end() closes it.
    void begin(const QString &collection)
    {
        m_x.writeStartDocument();
        m_x.writeStartElement(QStringLiteral("entities"));
        text(QStringLiteral("sbornik"), collection);
    }
    void end()
    {
        m_x.writeEndElement();
        m_x.writeEndDocument();
    }
    // The writer's error state is never reset, so one test after end() covers every element
    // written before it.
    bool failed() const { return m_x.hasError(); }
    // The vitamin names that could not be written, each once.
    const QStringList &unwritable() const { return m_unwritable; }

    void card(dao::Database &db, qlonglong cardId);

private:
    // A text element; a carriage return goes as a reference, which the
    // reader keeps (a plain one would be read as a line end).
    void text(const QString &name, const QString &value)
    {
        // The value is cut at each carriage return and the cuts are filled with references:
        // "a\r\nb" gives the parts "a" and "\nb" and is written as a, the reference, a line feed
        // and b. An empty value still gives an element, just without content.
        m_x.writeStartElement(name);
        const QStringList parts = xmlText(value).split(QLatin1Char('\r'));
        for (int i = 0; i < parts.size(); ++i) {
            // N parts stand for N-1 carriage returns, so the reference goes before every part but
            // the first.
            if (i > 0)
                m_x.writeEntityReference(QStringLiteral("#13"));
            if (!parts.at(i).isEmpty())
                m_x.writeCharacters(parts.at(i));
        }
        m_x.writeEndElement();
    }
    // A field's value: left out when the field is empty (the import reads a
    // missing element as it reads none).
    void optionalText(const QString &name, const QVariant &value)
    {
        // Only null is left out; an empty string that is not null still writes an empty element.
        if (!value.isNull())
            text(name, value.toString());
    }
    void number(const QString &name, const QVariant &value)
    {
        // A zero is a value and is written as "0"; only null drops the element. Callers that need
        // the element in any case pass 0 in place of null.
        if (!value.isNull())
            text(name, numberText(value));
    }
    void flag(const QString &name, bool on) { text(name, on ? QStringLiteral("1") : QStringLiteral("0")); }
    // A vitamin amount under its short name, when the name can be an element's.
    void vitamin(const QString &shortName, const QVariant &amount)
    {
        // A name equal to one of the fixed fields is refused as well, since an element `fat` would
        // be read as the fat content and not as a vitamin.
        if (!isElementName(shortName) || isOwnField(shortName)) {
            if (!m_unwritable.contains(shortName))
                m_unwritable << shortName;
            return;
        }
        // A vitamin listed without an amount is written as 0, which keeps the fact that it is
        // listed; number() would drop a null.
        number(shortName, amount.isNull() ? QVariant(0) : amount);
    }
    void product(const ProductInfo &p);

    QXmlStreamWriter m_x;
    // A reference, not a copy, so readBooks runs once for a file and not once for a card.
    const ExportBooks &m_books;
    // Collected over all cards of the file; ExportCardsToFile turns it into the result's note.
    QStringList m_unwritable;
};

// Called for a plain product line only, inside its `ingredient` element; a product used in several
// lines is described again in each.
void CardXml::product(const ProductInfo &p)
{
    m_x.writeStartElement(QStringLiteral("product"));
    // The unit is read by position: its name first, then its factor.
    if (!p.unit.isNull()) {
        // The name is certain to be there inside this branch, so a missing factor leaves a shorter
        // element but never moves the name from first place.
        m_x.writeStartElement(QStringLiteral("ed_izmer"));
        text(QStringLiteral("ename"), p.unit.toString());
        number(QStringLiteral("koef"), p.factor);
        m_x.writeEndElement();
    }
    optionalText(QStringLiteral("product_group"), p.group);
    number(QStringLiteral("fat"), p.fat);
    number(QStringLiteral("protein"), p.protein);
    number(QStringLiteral("carbohyd"), p.carbohyd);
    number(QStringLiteral("calories"), p.calories);
    number(QStringLiteral("time_storage"), p.timeStorage);
    number(QStringLiteral("time_period"), p.timePeriod);
    optionalText(QStringLiteral("schif"), p.code);
    number(QStringLiteral("plpris"), p.price);
    number(QStringLiteral("rule_okr"), p.rounding);
    number(QStringLiteral("procNe"), p.waste);
    for (const auto &[shortName, quantity] : p.vitamins)
        vitamin(shortName, quantity);
    m_x.writeEndElement();
}

// Writes one complete `recipe`: the card's own fields, its nutrition, its outputs, then its lines.
// Nested cards are only named here; their content is in a `recipe` of their own, which
// cardsToExport has placed earlier.
void CardXml::card(dao::Database &db, qlonglong cardId)
{
    // Category, treatment and collection are left joined, so a card without them is still found
    // and just lacks those elements.
    dao::Recordset c = db.snapshot(QStringLiteral(
        "SELECT c.cname, c.number, c.numRec, tm.tname, tc.cname, r.ID, r.namev, r.namesh, c.description, c.orgOc, "
        "c.fat, c.protein, c.carbohyd, c.calories FROM card_recipes AS c "
        "LEFT JOIN type_meal AS tm ON tm.id = c.id_type_meal LEFT JOIN type_culinary AS tc ON tc.id = c.id_type_culinary "
        "LEFT JOIN RECEPTUR AS r ON r.ID = c.id_receptur WHERE c.id = ?"),
                                   {cardId});
    // Stands before the start element, so an id with no card leaves no empty `recipe` in the file.
    if (c.eof())
        return;
    m_x.writeStartElement(QStringLiteral("recipe"));
    text(QStringLiteral("name"), c.value(0).toString());
    optionalText(QStringLiteral("number"), c.value(1));
    optionalText(QStringLiteral("numrec"), c.value(2));
    optionalText(QStringLiteral("type"), c.value(3));
    optionalText(QStringLiteral("sub-type"), c.value(4));
    // The id is taken from RECEPTUR and not from the card, so a card pointing to a collection that
    // is not in the table gets no `author`.
    if (!c.value(5).isNull()) {
        // The short name is read as the third child.
        m_x.writeStartElement(QStringLiteral("author"));
        // All three children are written with text(), even when empty: with optionalText a null
        // full name would vanish and move the short name to second place.
        text(QStringLiteral("id"), c.value(5).toString());
        text(QStringLiteral("namev"), c.value(6).toString());
        text(QStringLiteral("namesh"), c.value(7).toString());
        m_x.writeEndElement();
    }
    optionalText(QStringLiteral("instructions"), c.value(8));
    optionalText(QStringLiteral("orgocen"), c.value(9));

    m_x.writeStartElement(QStringLiteral("nutrition"));
    const char *nutrients[] = {"fat", "protein", "carbohyd", "calories"};
    // Columns 10 to 13 hold the four nutrients in the order of the array, so i = 2 takes column 12
    // and writes `carbohyd`. Array and SELECT must be changed together. Null becomes 0, so all
    // four elements are present in every card.
    for (int i = 0; i < 4; ++i)
        number(QLatin1String(nutrients[i]), c.value(10 + i).isNull() ? QVariant(0) : c.value(10 + i));
    // These are the card's own vitamins from CARD_VITAMIN, not a sum over its products, and they
    // stay inside `nutrition` beside the four nutrients.
    for (dao::Recordset v = db.snapshot(QStringLiteral("SELECT v.shname, cv.kol FROM CARD_VITAMIN AS cv "
                                                       "JOIN vitamin AS v ON v.id = cv.id_vitamin "
                                                       "WHERE cv.id_card_recipes = ? ORDER BY cv.IDcv"),
                                        {cardId});
         !v.eof(); v.moveNext())
        vitamin(v.value(0).toString(), v.value(1));
    m_x.writeEndElement();

    // The inner join passes over outputs whose consumer type is not in type_eating, as there would
    // be no short name to write for them.
    for (dao::Recordset o = db.snapshot(QStringLiteral("SELECT t.shname, o.output1, o.output2, o.output3 FROM output AS o "
                                                       "JOIN type_eating AS t ON t.id = o.id_type_eating "
                                                       "WHERE o.id_card_recipe = ? ORDER BY t.id, o.id"),
                                        {cardId});
         !o.eof(); o.moveNext()) {
        m_x.writeStartElement(QStringLiteral("weight"));
        text(QStringLiteral("type"), o.value(0).toString());
        // Column 0 is the type's short name, so i serves both as the column index and as the
        // number in the element's name, output1 to output3.
        for (int i = 1; i <= 3; ++i)
            number(QStringLiteral("output%1").arg(i), o.value(i).isNull() ? QVariant(0) : o.value(i));
        m_x.writeEndElement();
    }

    // `item` is a card id when isCard is set and a product id otherwise. The push_back below fills
    // the struct by position, so the order of the fields must match it: id_MainCard is column 5
    // but goes third.
    struct Line {
        qlonglong id = 0, item = 0, main = 0;
        bool isCard = false, isComment = false, isVariant = false;
        QVariant comment, brutto, netto, brutto2, netto2, output;
    };
    // All lines are read before any is written, because a comment or variant may name a line that
    // stands anywhere in the card.
    std::vector<Line> lines;
    for (dao::Recordset r = db.snapshot(QStringLiteral(
             "SELECT id, id_product, nz(isCard), nz(isComment), nz(isVariant), id_MainCard, comment, brutto, netto, "
             "brutto2, netto2, vih_kol FROM recipes WHERE id_card_recipes = ? ORDER BY id"),
                                        {cardId});
         !r.eof(); r.moveNext())
        lines.push_back({r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(5).toLongLong(),
                         dao::numberValue(r.value(2)) != 0, dao::numberValue(r.value(3)) != 0,
                         dao::numberValue(r.value(4)) != 0, r.value(6), r.value(7), r.value(8), r.value(9), r.value(10),
                         r.value(11)});
    // The pointer goes into the shared hash and stays valid because the books are not changed
    // while cards are written. Null means that the id is unknown; the callers then leave out the
    // elements that name it.
    auto nestedCard = [&](qlonglong id) -> const CardName * {
        const auto found = m_books.cards.constFind(id);
        return found == m_books.cards.constEnd() ? nullptr : &*found;
    };
    auto productOf = [&](qlonglong id) -> const ProductInfo * {
        const auto found = m_books.products.constFind(id);
        return found == m_books.products.constEnd() ? nullptr : &*found;
    };
    for (const Line &l : lines) {
        m_x.writeStartElement(QStringLiteral("ingredient"));
        // The comment flag wins: a line with both flags set is written with isCard 0 and isComment
        // 1, and has no name.
        const bool card = l.isCard && !l.isComment;
        if (!l.isComment) {
            if (card) {
                if (const CardName *n = nestedCard(l.item))
                    text(QStringLiteral("name"), n->name);
            } else if (const ProductInfo *p = productOf(l.item)) {
                optionalText(QStringLiteral("name"), p->name);
            }
        }
        flag(QStringLiteral("isCard"), card);
        flag(QStringLiteral("isComment"), l.isComment);
        flag(QStringLiteral("isVariant"), l.isVariant && !l.isComment);
        if (card)
            if (const CardName *n = nestedCard(l.item)) {
                // The number is written even when empty, while the recipe number is left out when
                // empty.
                text(QStringLiteral("Vloj_Number"), n->number);
                if (!n->recipeNumber.isEmpty())
                    text(QStringLiteral("Vloj_Numrec"), n->recipeNumber);
            }
        // The line a comment or variant belongs to, by what it names: a
        // product by its name, a nested card by its name and numbers.
        if ((l.isComment || l.isVariant) && l.main != 0) {
            // For a variant with main = 41 the loop stops at the line whose id is 41 and writes
            // what that line names. If no line of this card has the id, no MainCard element is
            // written.
            for (const Line &m : lines) {
                if (m.id != l.main)
                    continue;
                if (m.isCard && !m.isComment) {
                    if (const CardName *n = nestedCard(m.item)) {
                        text(QStringLiteral("MainCard"), n->name);
                        text(QStringLiteral("MainCard_Number"), n->number);
                        if (!n->recipeNumber.isEmpty())
                            text(QStringLiteral("MainCard_Numrec"), n->recipeNumber);
                    }
                } else if (const ProductInfo *p = productOf(m.item); p && !m.isComment) {
                    // A main line that is itself a comment names nothing, so neither branch writes
                    // an element for it.
                    optionalText(QStringLiteral("MainCard"), p->name);
                }
                break;
            }
        }
        optionalText(QStringLiteral("comment"), l.comment);
        number(QStringLiteral("brutto"), l.brutto);
        number(QStringLiteral("netto"), l.netto);
        number(QStringLiteral("brutto2"), l.brutto2);
        number(QStringLiteral("netto2"), l.netto2);
        number(QStringLiteral("vih_kol"), l.output);
        // Nested cards and comments have no product to describe, and neither does a line whose
        // product id is not in the books.
        if (!card && !l.isComment)
            if (const ProductInfo *p = productOf(l.item))
                product(*p);
        m_x.writeEndElement();
    }
    m_x.writeEndElement();
}

// Why a file was not written, in the user's words.
QString fileFailure(const QString &path, QFileDevice::FileError error)
{
    // The path and the reason are put in with one two-argument arg() call, so a "%2" inside a
    // folder name is not taken for a placeholder.
    QString why;
    switch (error) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        why = QStringLiteral("файл не открывается для записи: нет такой папки или нет прав на запись в нее");
        break;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        why = QStringLiteral("ошибка записи, возможно, на диске нет места");
        break;
    case QFileDevice::RenameError:
        why = QStringLiteral("записанный файл не удалось поставить на место прежнего");
        break;
    default:
        why = QStringLiteral("ошибка записи");
        break;
    }
    return QStringLiteral("Файл «%1» не записан: %2. Технологические карты не экспортированы.")
        .arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

// Works in two steps: one pass over the table picks the cards of the scope, then a depth-first
// walk from each of them adds what they hold and sets the order.
std::vector<qlonglong> cardsToExport(dao::Database &db, CardExportScope scope, qlonglong selectedCard,
                                     qlonglong categoryId, int *added)
{
    // Holds every card's id, not just the chosen ones, so that the walk can tell a nested card
    // outside the scope from a reference to a card that is not there.
    QSet<qlonglong> existing;
    std::vector<qlonglong> chosen;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id, id_type_meal FROM card_recipes ORDER BY id"));
         !rs.eof(); rs.moveNext()) {
        const qlonglong id = rs.value(0).toLongLong();
        existing.insert(id);
        // A card without a category reads as 0, the same value that stands for no category chosen;
        // the test for 0 keeps such cards from matching.
        if (scope == CardExportScope::All
            || (scope == CardExportScope::Category && rs.value(1).toLongLong() == categoryId && categoryId != 0)
            || (scope == CardExportScope::Selected && id == selectedCard))
            chosen.push_back(id);
    }
    costing::CardExpander expander(db);
    if (chosen.size() > 1)
        expander.preloadAll();
    std::vector<qlonglong> order;
    QSet<qlonglong> placed;
    // `placed` holds finished cards and `path` those still being walked. If A holds B and B holds
    // A, the walk from A enters B, returns at once at A, and gives the order B, A.
    QSet<qlonglong> path;  // the cards of the current walk, to stop on a cycle
    // Each nested card is placed before the card that holds it.
    std::function<void(qlonglong)> place = [&](qlonglong card) {
        if (placed.contains(card) || path.contains(card))
            return;
        path.insert(card);
        for (const costing::RecipeLine &line : expander.linesOf(int(card)))
            if (line.isCard && !line.isComment && existing.contains(line.itemId))
                place(line.itemId);
        // The card enters `order` only after all its lines have been walked, which puts the nested
        // cards first.
        path.remove(card);
        placed.insert(card);
        order.push_back(card);
    };
    for (const qlonglong card : chosen)
        place(card);
    // Every chosen card is placed once, so the surplus is what came from outside. With 5 and 7
    // chosen, and 5 holding 9 and then 7, the order is 9, 7, 5 and the surplus is 1.
    if (added)
        *added = int(order.size() - chosen.size());
    return order;
}

// `written` turns true only on the last step; each earlier way out sets `error` and leaves `cards`
// at 0.
CardExportResult ExportCardsToFile(dao::Database &db, const std::vector<qlonglong> &cardIds, const QString &path,
                                   const std::function<void(int written, int total)> &progress)
{
    CardExportResult result;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an early
    // return or an exception leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = fileFailure(path, file.error());
        return result;
    }
    try {
        // Declared before the writer, which keeps a reference to it. It is inside the try so that
        // a failed read here is reported like one in the middle of a card.
        const ExportBooks books = readBooks(db);
        CardXml xml(&file, books);
        xml.begin(QStringLiteral("Технологические карты"));
        for (const qlonglong id : cardIds) {
            xml.card(db, id);
            ++result.cards;
            if (progress)
                progress(result.cards, int(cardIds.size()));
        }
        // The root is closed before the error test, so a failure on the closing tag is noticed
        // too.
        xml.end();
        if (xml.failed()) {
            file.cancelWriting();
            result.cards = 0;
            // The XML writer says only that writing failed, not why, so the general write error is
            // passed on.
            result.error = fileFailure(path, QFileDevice::WriteError);
            return result;
        }
        // Vitamins that were left out do not fail the export; the file is still put in place and
        // the note tells the user what it lacks.
        if (!xml.unwritable().isEmpty())
            result.note = QStringLiteral("Витамины и минеральные вещества, чьи краткие названия не могут быть "
                                          "именем элемента XML, не экспортированы: %1.")
                               .arg(xml.unwritable().join(QStringLiteral(", ")));
    } catch (const dao::Error &e) {
        // Part of the document may already be written when a query fails; cancelling discards it.
        file.cancelWriting();
        result.cards = 0;
        result.error = QStringLiteral("Файл «%1» не записан: %2 Технологические карты не экспортированы.")
                           .arg(QDir::toNativeSeparators(path), core::asSentence(e.message()));
        return result;
    }
    if (!file.commit()) {
        result.cards = 0;
        result.error = fileFailure(path, file.error());
        return result;
    }
    result.written = true;
    return result;
}

QString proposedExportPath(const QString &name, const QDate &date)
{
    // The name is trimmed after it is made safe, so blanks at its ends do not double the blank
    // after the date or stand before the extension.
    const QString fileName = date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + wb::safeFileName(name).trimmed()
                             + QStringLiteral(".xml");
    return QDir(programfolder::subfolder(QStringLiteral("Экспорт"))).filePath(fileName);
}

// Every question comes before any writing, and an empty or cancelled answer returns without a
// trace.
void ExportTechCards(dao::Database &db, const CardExportContext &context, const ExportFileChooser &chooseFile)
{
    const QString cardName =
        context.selectedCard > 0
            ? db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {context.selectedCard}).toString()
            : QString();
    const QVariant categoryName =
        context.categoryId != 0
            ? db.scalar(QStringLiteral("SELECT tname FROM type_meal WHERE id = ?"), {context.categoryId})
            : QVariant();
    // The two lists grow in step, as the first two choices may be missing and the index alone does
    // not tell the scope. With a category but no selected card, index 0 means Category and index 1
    // means All.
    QStringList items;
    QList<CardExportScope> scopes;
    // The row is counted instead of testing the name, so a card with an empty name is still
    // offered and an id that no longer exists is not.
    if (context.selectedCard > 0 && db.scalar(QStringLiteral("SELECT count(*) FROM card_recipes WHERE id = ?"),
                                              {context.selectedCard}).toInt() > 0) {
        items << QStringLiteral("Выбранная технологическая карта «%1»").arg(cardName);
        scopes << CardExportScope::Selected;
    }
    if (!categoryName.isNull()) {
        items << QStringLiteral("Технологические карты категории «%1»").arg(categoryName.toString());
        scopes << CardExportScope::Category;
    }
    items << QStringLiteral("Все технологические карты");
    scopes << CardExportScope::All;
    const prompts::ChoiceResult choice =
        prompts::chooseItem(QStringLiteral("Какие технологические карты экспортировать?"), kTitle, items, 0);
    // The index is checked against the list before it is used, so an answer without a valid choice
    // counts as a cancel.
    if (!choice.accepted || choice.index < 0 || choice.index >= scopes.size())
        return;
    const CardExportScope scope = scopes.at(choice.index);

    int nested = 0;
    const std::vector<qlonglong> cards = cardsToExport(db, scope, context.selectedCard, context.categoryId, &nested);
    if (cards.empty()) {
        prompts::warning(QStringLiteral("Нет технологических карт для экспорта."));
        return;
    }
    const QString name = scope == CardExportScope::Selected   ? cardName
                         : scope == CardExportScope::Category ? categoryName.toString()
                                                              : QStringLiteral("все");
    QString path = chooseFile ? chooseFile(proposedExportPath(name, QDate::currentDate())) : QString();
    if (path.isEmpty())
        return;
    // The extension is added before the test for an existing file, so the question is about the
    // path that will really be written: "Меню" is tested as "Меню.xml", while a name with any
    // extension is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xml");
    if (QFileInfo::exists(path)
        && !prompts::yesNo(QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QDir::toNativeSeparators(path)),
                           prompts::Icon::Question, false, kTitle))
        return;

    // Logged only once the user has settled scope and file, so a cancelled command makes no entry
    // here.
    core::LogAction(kTitle);
    core::setStatusText(QStringLiteral("Идет экспорт технологических карт..."));
    core::showProgress(0, int(cards.size()));
    // The total was already given to showProgress, so the callback uses only the count of cards
    // written.
    const CardExportResult result = ExportCardsToFile(db, cards, path, [](int written, int) {
        core::setProgressValue(written);
        core::keepAlive();
    });
    // Reached after a failed read as well, since ExportCardsToFile returns a dao::Error as text;
    // the progress is gone before any message appears.
    core::hideProgress();
    if (!result.written) {
        core::setStatusText(QStringLiteral("Технологические карты не экспортированы."));
        prompts::warning(result.error, kTitle);
        return;
    }
    core::setStatusText(QStringLiteral("Готово"));
    QString done = QStringLiteral("Технологические карты экспортированы в файл «%1». Экспортировано технологических карт: %2.")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(result.cards);
    // The total above already includes the nested cards, so this sentence gives a part of it and
    // not an addition.
    if (nested > 0)
        done += QStringLiteral(" Из них вложенных в экспортированные блюда из других категорий: %1.").arg(nested);
    // The file is complete at this point; the warning replaces the plain message only to make the
    // omitted vitamins noticed.
    if (!result.note.isEmpty()) {
        prompts::warning(done + QLatin1Char('\n') + result.note, kTitle);
        return;
    }
    prompts::information(done, kTitle);
}

void registerCardExport()
{
    // The dishes list's export button: the list's current card and the
    // category its filter shows; (card id, category id) without a list.
    core::registerCommand(core::CommandId::ExportDishes, core::kind::Dishes, [](const core::CommandCall &call) -> QVariant {
        CardExportContext context;
        dao::Database *db = core::database();
        if (lists::ListController *list = lists::listOf(call)) {
            // The list's own database goes before the program's, because the ids taken from the
            // list belong to it.
            if (list->database())
                db = list->database();
            // Without a current row selectedCard stays 0, and ExportTechCards then does not offer
            // the single card.
            if (const int row = list->currentMasterRow(); row >= 0)
                context.selectedCard = list->masterRowId(row);
            context.categoryId = list->filterChoice().value_or(0);
        } else {
            context.selectedCard = call.arguments.value(0).toLongLong();
            context.categoryId = call.arguments.value(1).toLongLong();
        }
        if (!db)
            return {};
        // Takes the dao::Error that the queries before the writing can throw, as ExportTechCards
        // catches none itself. The lambda refers to local variables, so it has to run before this
        // handler returns.
        core::runReporting(kTitle, [&] {
            // The file dialog is handed in as a function, which keeps ExportTechCards free of the
            // main window; an empty answer ends the command.
            ExportTechCards(*db, context, [](const QString &proposed) {
                return core::chooseFile(core::mainWindow(), kTitle, proposed, QStringLiteral("XML (*.xml)"),
                                        core::FileChoice::Save);
            });
        });
        return {};
    });
}

}  // namespace import
