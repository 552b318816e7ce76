/*
 * Carries consumer types, their nutrient and product norms, dish volumes, vitamin flags, the
 * spread of nutrients over meals and product replacements from an XML document into the database.
 * A plain import adds rows. Update mode compares the stored rows with the document, changes those
 * that differ and reports to hooks.write. ImportSanpinConsumerTypes picks the types and passes
 * each to ImportConsumerTypeNorms, which works out one scale and hands it to the loaders of
 * nutrients and daily product norms. Vitamins, meals and products are found by name, so those
 * tables should be filled before the loaders here run. PackageImportState carries the list of
 * accepted type names from one call to the next.
 */
#include "import/sanpinimport.h"

#include "import/importreport.h"

#include <QtXml/QDomDocument>

#include <cmath>

namespace import {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPieceEnd = QStringLiteral("/*/");

// Decides where the share of the day comes from. Editions 3 and 4 read it from the document's
// sumdolpotr; any other number falls back on fullNorms and regimeChoice of the options.
bool isCurrentAct(int edition)
{
    return edition == 3 || edition == 4;
}

// The share of the day an earlier act's meal count covers.
double regimeShare(int regimeChoice)
{
    switch (regimeChoice) {
    case 1:
        return 0.25;
    case 2:
        return 0.6;
    case 3:
        return 0.75;
    // Zero and every other choice outside 1 to 3 count as the whole day, which leaves the norms
    // unscaled.
    default:
        return 1.0;
    }
}

bool sameNumber(double a, double b)
{
    // The tolerance is relative with a floor of 1: values near 2000 may differ by about 2e-6,
    // values below 1 by 1e-9. Without it the rounding noise of scaling would show up as a change
    // and be written and logged again on each update.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// A text converted as a number field converts it (decimal comma or point).
std::optional<double> fieldNumber(const QString &text)
{
    QVariant out;
    // Empty text is caught before the conversion so that the callers see a missing number and not
    // a value; they leave a stored field alone or treat an upper limit as not given.
    if (text.isEmpty() || !dao::convertForField(dao::FieldType::Double, 0, text, &out))
        return std::nullopt;
    return out.toDouble();
}

// A norm or share of the document: never negative, always finite. nullopt
// after the entry `where` was counted as refused for it.
std::optional<double> ruledNumber(const LoaderHooks &hooks, const QString &where, const QString &field,
                                  const QString &text)
{
    try {
        return documentNumber(field, text, NumberRule::NotNegative);
    } catch (const ValueRefused &refused) {
        // The list of refusals is optional. Without it the value is still refused, only nothing is
        // recorded. Other kinds of exception are not caught here and leave the loader.
        if (hooks.refused)
            hooks.refused->add({where, refused.field, refused.value, refused.reason});
        return std::nullopt;
    }
}

// Serves the wording of log lines and refusal entries, not the matching of names, since the result
// is in upper case.
QString upperLookup(dao::Database &db, const QString &sql, qlonglong id)
{
    const QVariant v = db.scalar(sql, {id});
    return v.isNull() ? QString() : v.toString().toUpper();
}

// The names that product groups bore in earlier lists. The index is the group's position in
// normGroupNames(), so the lists must stay in step: position 6 is "Овощи свежие, зелень" in list
// 1, "Овощи" in list 2 and the long "Овощи (свежие, мороженые, ...)" in the current one. Inserting
// or moving an entry in one list alone would rename stored norms to a different group.
const QStringList &oldGroupNames(int list)
{
    static const QStringList old1 = {
        QStringLiteral("Хлеб ржаной (ржано-пшеничный)"),
        QStringLiteral("Хлеб пшеничный"),
        QStringLiteral("Мука пшеничная"),
        QStringLiteral("Крупы, бобовые"),
        QStringLiteral("Макаронные изделия"),
        QStringLiteral("Картофель"),
        QStringLiteral("Овощи свежие, зелень"),
        QStringLiteral("Фрукты (плоды) свежие"),
        QStringLiteral("Фрукты (плоды) сухие, в т.ч. шиповник"),
        QStringLiteral("Соки плодовоовощные, напитки витаминизированные, в т.ч. инстантные"),
        QStringLiteral("Мясо жилованное (мясо на кости) 1 кат."),
        QStringLiteral("Цыплята 1 категории потрошеные (куры 1 кат. п/п)"),
        QStringLiteral("Рыба-филе"),
        QStringLiteral("Колбасные изделия"),
        QStringLiteral("Молоко (массовая доля жира 2,5%, 3,2%)"),
        QStringLiteral("Кисломолочные продукты (массовая доля жира 2,5 %, 3,2%)"),
        QStringLiteral("Творог (массовая доля жира не более 9%)"),
        QStringLiteral("Сыр"),
        QStringLiteral("Сметана (массовая доля жира не более 15%)"),
        QStringLiteral("Масло сливочное"),
        QStringLiteral("Масло растительное"),
        QStringLiteral("Яйцо диетическое"),
        QStringLiteral("Сахар"),
        QStringLiteral("Кондитерские изделия"),
        QStringLiteral("Чай"),
        QStringLiteral("Какао"),
        QStringLiteral("Дрожжи хлебопекарные"),
        QStringLiteral("Соль поваренная пищевая йодированная"),
    };
    static const QStringList old2 = {
        QStringLiteral("Хлеб ржаной"),
        QStringLiteral("Хлеб пшеничный"),
        QStringLiteral("Мука пшеничная"),
        QStringLiteral("Крупы, бобовые"),
        QStringLiteral("Макаронные изделия"),
        QStringLiteral("Картофель"),
        QStringLiteral("Овощи"),
        QStringLiteral("Фрукты свежие"),
        QStringLiteral("Сухофрукты"),
        QStringLiteral("Соки плодовоовощные, напитки витаминизированные, в т.ч. инстантные"),
        QStringLiteral("Мясо жилованное"),
        QStringLiteral("Птица (цыплята-бройлеры потрошеные - 1 кат)"),
        QStringLiteral("Рыба (филе)"),
        QStringLiteral("Колбасные изделия"),
        QStringLiteral("Молоко"),
        QStringLiteral("Кисломолочные продукты"),
        QStringLiteral("Творог"),
        QStringLiteral("Сыр"),
        QStringLiteral("Сметана"),
        QStringLiteral("Масло сливочное"),
        QStringLiteral("Масло растительное"),
        QStringLiteral("Яйцо"),
        QStringLiteral("Сахар"),
        QStringLiteral("Кондитерские изделия"),
        QStringLiteral("Чай"),
        QStringLiteral("Какао-порошок"),
        QStringLiteral("Дрожжи хлебопекарные"),
        QStringLiteral("Соль пищевая поваренная йодированная"),
    };
    // This list differs from the other two in one name only, the salt at position 27. The places
    // before it stay empty so that the index still fits.
    static const QStringList old3 = [] {
        QStringList l(28);
        l[27] = QStringLiteral("Соль");
        return l;
    }();
    return list == 1 ? old1 : list == 2 ? old2 : old3;
}

// --------------------------------------------------------------- norms

void physiologicalNorms(dao::Database &db, const QDomElement &fnorms, qlonglong typeId, double scale,
                        const QString &label, bool update, const LoaderHooks &hooks)
{
    // Writes one FNORMS row for each child element and hangs its vitamins on that row through idf.
    // Nutrients are read completely before anything is written, because a refusal in the middle
    // must not leave a half-changed row.
    TableRows norms(db, QStringLiteral("FNORMS"));
    TableRows vitaminNorms(db, QStringLiteral("FNORMS_VIT"));
    if (update)
        hooks.write(kCrLf + kCrLf
                    + QStringLiteral("Редактирование справочника Физиологические нормы для типа довольствующихся ")
                    + label + QLatin1Char(':'));
    for (const QDomElement &child : childElements(fnorms)) {
        // The nutrients first: a refused one leaves the norms and their vitamins alone.
        QList<std::pair<QString, double>> nutrients;
        bool refused = false;
        for (const char *name : {"nfat", "nprotein", "ncarbohyd", "ncalories"}) {
            const QString field = QString::fromLatin1(name);
            // An element the document does not have adds nothing to the list, so its column is not
            // set in the row at all, which is different from setting it to zero.
            if (const auto text = textBelow(child, field)) {
                const auto value =
                    ruledNumber(hooks, QStringLiteral("Физиологические нормы типа «%1»").arg(label), field, *text);
                refused = refused || !value;
                if (refused)
                    break;
                nutrients.append({field, *value});
            }
        }
        if (refused)
            continue;
        qlonglong idf = 0;
        if (update) {
            // Only update mode looks for a stored row, and of several the one with the lowest IDF
            // is wanted. If idf stays 0, the branch further down inserts a row.
            idf = lookupId(db, QStringLiteral("select IDF from FNORMS where id_type_eating = ? order by IDF"),
                           {typeId});
            hooks.write(kCrLf + (idf != 0 ? QStringLiteral("Редактирование") : QStringLiteral("Новая запись")));
        }
        TableRows::Row row = norms.row();
        row.set(QStringLiteral("id_type_eating"), typeId);
        // Scaling comes before rounding to two decimals: a norm of 77 with a scale of 0.25 is
        // stored as 19.25.
        for (const auto &[field, value] : nutrients)
            row.set(field, dao::roundHalfEven(value * scale, 2));
        // After this step idf holds the key of the FNORMS row whether it was updated or inserted.
        // The vitamin rows below need it, so they cannot be written earlier.
        if (idf != 0)
            norms.update(row, QStringLiteral("IDF"), idf);
        else
            idf = norms.insert(row);

        for (const QDomElement &v : childElements(firstBelow(child, QStringLiteral("fnorms_vits")))) {
            const auto kol = textBelow(v, QStringLiteral("kol"));
            const auto shname = textBelow(v, QStringLiteral("shname"));
            // Starts at zero so that an entry without kol is not taken for a refused one; only
            // ruledNumber can empty it.
            std::optional<double> read = 0.0;
            if (kol)
                read = ruledNumber(hooks,
                                   QStringLiteral("Норма витамина «%1» типа «%2»").arg(shname.value_or(QString()), label),
                                   QStringLiteral("kol"), *kol);
            // A refused amount drops this vitamin alone. The nutrients are already written and the
            // other vitamins still follow.
            if (!read)
                continue;
            // Vitamins keep four decimals where the nutrients keep two, as their amounts are
            // small: 0.7 with a scale of 0.25 is 0.175, which two decimals could not hold.
            const double amount = kol ? dao::roundHalfEven(*read * scale, 4) : 0.0;
            const qlonglong vitaminId =
                shname ? lookupId(db, QStringLiteral("select id from vitamin where shname = ? order by id"), {*shname})
                       : 0;
            // In a plain import the FNORMS row was inserted a moment ago, so there is no earlier
            // vitamin row to compare with.
            if (!update) {
                TableRows::Row vr = vitaminNorms.row();
                if (kol)
                    vr.set(QStringLiteral("kol"), amount);
                if (shname)
                    vr.set(QStringLiteral("id_vitamin"), vitaminId);
                vr.set(QStringLiteral("idf"), idf);
                vitaminNorms.insert(vr);
                continue;
            }
            // An entry without its amount or its vitamin leaves the norms alone.
            if (!kol || !shname || vitaminId <= 0)
                continue;
            const QString vitamin = upperLookup(db, QStringLiteral("select shname from vitamin where id = ?"), vitaminId);
            dao::Recordset rs = db.snapshot(
                QStringLiteral("select kol from FNORMS_VIT where idf = ? and id_vitamin = ?"), {idf, vitaminId});
            if (rs.eof()) {
                hooks.write(QStringLiteral("Новая физиологическая норма для типа: ") + label
                            + QStringLiteral(" витамин ") + vitamin);
                TableRows::Row vr = vitaminNorms.row();
                vr.set(QStringLiteral("kol"), amount);
                vr.set(QStringLiteral("id_vitamin"), vitaminId);
                vr.set(QStringLiteral("idf"), idf);
                vitaminNorms.insert(vr);
            } else if (!sameNumber(rs.value(0).toDouble(), amount) || rs.value(0).isNull()) {
                // A stored null reads as 0 and would pass for equal to a document amount of 0. The
                // condition therefore tests for null as well, and such a row gets a real number
                // here.
                hooks.write(QStringLiteral("Изменена физиологическая норма для типа: ") + label
                            + QStringLiteral(" витамин ") + vitamin);
                db.execute(QStringLiteral("update FNORMS_VIT set kol = ? where idf = ? and id_vitamin = ?"),
                           {amount, idf, vitaminId});
            }
        }
    }
}

void dishVolumes(dao::Database &db, const QDomElement &sobbluds, qlonglong typeId, const QString &label, bool update,
                 const LoaderHooks &hooks)
{
    // Works on one SOBBLUD row for each meal of the type, found in update mode by type and meal
    // together. The amounts are stored as the document gives them; the share of the day is not
    // applied to volumes.
    TableRows volumes(db, QStringLiteral("SOBBLUD"));
    if (update)
        hooks.write(kCrLf + kCrLf
                    + QStringLiteral("Редактирование справочника суммарные объемы блюд для типа довольствующихся ")
                    + label + QLatin1Char(':'));
    const QString eatingSql = QStringLiteral("select id from eating where ename = ? order by id");
    for (const QDomElement &s : childElements(sobbluds)) {
        const auto minText = textBelow(s, QStringLiteral("objemmin"));
        const auto maxText = textBelow(s, QStringLiteral("objemmax"));
        const auto meal = textBelow(s, QStringLiteral("ename"));
        const qlonglong eatingId = meal ? lookupId(db, eatingSql, {*meal}) : 0;
        // A plain import passes the texts to the row as they are. Update mode turns them into
        // numbers first because it has to compare them with the stored ones.
        if (!update) {
            TableRows::Row row = volumes.row();
            row.set(QStringLiteral("id_type_eating"), typeId);
            if (minText && !minText->isEmpty())
                row.set(QStringLiteral("objemMin"), *minText);
            // status records whether the volume is a range: true with a largest amount, false when
            // only the smallest is given. Both modes derive it from the presence of objemmax, and
            // it must be stored together with the amounts.
            const bool range = maxText && !maxText->isEmpty();
            if (range)
                row.set(QStringLiteral("objemMax"), *maxText);
            row.set(QStringLiteral("status"), range);
            if (meal)
                row.set(QStringLiteral("id_eating"), eatingId);
            volumes.insert(row);
            continue;
        }
        // A volume without its smallest amount or its meal leaves the stored ones alone.
        const std::optional<double> minimum = minText ? fieldNumber(*minText) : std::nullopt;
        if (!minimum || !meal)
            continue;
        const std::optional<double> maximum = maxText ? fieldNumber(*maxText) : std::nullopt;
        // A largest amount that cannot be read as a number counts as not given, so the volume is
        // then handled as a single amount.
        const bool range = maximum.has_value();
        const QString mealLabel = upperLookup(db, QStringLiteral("select ename from eating where id = ?"), eatingId);
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select objemMin, objemMax, status from SOBBLUD where id_type_eating = ? and id_eating = ?"),
            {typeId, eatingId});
        if (rs.eof()) {
            hooks.write(QStringLiteral("Новый суммарный объем блюд для типа: ") + label
                        + QStringLiteral(" прием пищи ") + mealLabel);
            TableRows::Row row = volumes.row();
            row.set(QStringLiteral("id_type_eating"), typeId);
            row.set(QStringLiteral("objemMin"), *minimum);
            if (range)
                row.set(QStringLiteral("objemMax"), *maximum);
            row.set(QStringLiteral("status"), range);
            row.set(QStringLiteral("id_eating"), eatingId);
            volumes.insert(row);
            continue;
        }
        const double storedMin = rs.value(0).toDouble();
        const double storedMax = rs.value(1).toDouble();
        const bool storedRange = rs.value(2).toBool();
        // The largest amount is compared only when the document has one; the change from a range
        // to a single amount is caught by the status. Stored 400 to 500 against a document with
        // 400 alone: the smallest amounts agree, but the status differs, so the row is updated.
        if ((range && !sameNumber(*maximum, storedMax)) || storedRange != range || !sameNumber(*minimum, storedMin)) {
            hooks.write(QStringLiteral("Изменен суммарный объем блюд для типа: ") + label
                        + QStringLiteral(" прием пищи ") + mealLabel);
            // Without a range objemMax is left out of the statement. In the case of 400 to 500
            // becoming 400, the column keeps 500 and the false status marks the row as a single
            // amount.
            if (range)
                db.execute(QStringLiteral("update SOBBLUD set objemMin = ?, objemMax = ?, status = ? "
                                          "where id_type_eating = ? and id_eating = ?"),
                           {*minimum, *maximum, range, typeId, eatingId});
            else
                db.execute(QStringLiteral("update SOBBLUD set objemMin = ?, status = ? "
                                          "where id_type_eating = ? and id_eating = ?"),
                           {*minimum, range, typeId, eatingId});
        }
    }
}

}  // namespace

const QStringList &normGroupNames()
{
    // A group's place in this list is its identity, shared with the older lists. Position 13 is
    // kept empty because the older lists have "Колбасные изделия" there, a group without a current
    // name. Positions 28 to 31 have no counterpart in the older lists. The length of 32 is also
    // used as the mark for "not in the list" when daily norms are updated, so a new entry means
    // changing that number too.
    static const QStringList names = {
        QStringLiteral("Хлеб ржаной"),
        QStringLiteral("Хлеб пшеничный"),
        QStringLiteral("Мука пшеничная"),
        QStringLiteral("Крупы, бобовые"),
        QStringLiteral("Макаронные изделия"),
        QStringLiteral("Картофель"),
        QStringLiteral("Овощи (свежие, мороженые, консервированные), включая соленые и квашеные"),
        QStringLiteral("Фрукты свежие"),
        QStringLiteral("Сухофрукты"),
        QStringLiteral("Соки плодовоовощные, напитки витаминизированные, в т.ч. инстантные"),
        QStringLiteral("Мясо 1-й категории"),
        QStringLiteral("Птица (цыплята-бройлеры потрошеные - 1 кат)"),
        QStringLiteral("Рыба (филе), в т.ч. филе слабо или малосоленое"),
        QString(),
        QStringLiteral("Молоко"),
        QStringLiteral("Кисломолочная пищевая продукция"),
        QStringLiteral("Творог (5% - 9% м.д.ж.)"),
        QStringLiteral("Сыр"),
        QStringLiteral("Сметана"),
        QStringLiteral("Масло сливочное"),
        QStringLiteral("Масло растительное"),
        QStringLiteral("Яйцо"),
        QStringLiteral("Сахар"),
        QStringLiteral("Кондитерские изделия"),
        QStringLiteral("Чай"),
        QStringLiteral("Какао-порошок"),
        QStringLiteral("Дрожжи хлебопекарные"),
        QStringLiteral("Соль пищевая поваренная йодированная"),
        QStringLiteral("Специи"),
        QStringLiteral("Кофейный напиток"),
        QStringLiteral("Крахмал"),
        QStringLiteral("Субпродукты (печень, язык, сердце)"),
    };
    return names;
}

// Gives the names of the consumer types a plain import accepts. They are compared letter by letter
// with the document's shname, so even the space matters: the earlier acts have "Мл.школьники", the
// current ones "Мл. школьники".
std::optional<QStringList> packageEntityNamesFor(const SanpinOptions &o, const std::optional<QStringList> &previous)
{
    if (!isCurrentAct(o.sanpinEdition))
        return QStringList{QStringLiteral("Мл. школьники (целиакия)"), QStringLiteral("Мл. школьники (с/д)"),
                           QStringLiteral("Мл.школьники"),             QStringLiteral("Ст.школьники (целиакия)"),
                           QStringLiteral("Ст.школьники (с/д)"),       QStringLiteral("Ст.школьники")};
    // For a current act with any other choice the list of the previous call stays in force. If
    // there was none, the result is empty and the import accepts no type.
    if (o.regimeChoice != 1 && o.regimeChoice != 2)
        return previous;
    QStringList names = {QStringLiteral("Мл. школьники (целиакия)"), QStringLiteral("Мл. школьники (с/д)"),
                         QStringLiteral("Мл. школьники"),             QStringLiteral("Ст.школьники (целиакия)"),
                         QStringLiteral("Ст.школьники (с/д)"),        QStringLiteral("Ст.школьники"),
                         QStringLiteral("Мл. школьники (1 смена)"),   QStringLiteral("Ст. школьники (1 смена)")};
    // The extended day adds two names and the second shift two more. Choice 2 with an extended day
    // thus gives 8 + 2 + 2 = 12 names. An extendedDayUntil other than 1 stands for the names with
    // 18:00.
    if (o.extendedDayGroup != 0) {
        if (o.extendedDayUntil == 1)
            names << QStringLiteral("Мл. школьники (ГПД до 14:00)") << QStringLiteral("Мл. школьники (1см и ГПД до 14)");
        else
            names << QStringLiteral("Мл. школьники (ГПД до 18:00)") << QStringLiteral("Мл. школьники (1см и ГПД до 18)");
    }
    if (o.regimeChoice == 2)
        names << QStringLiteral("Мл. школьники (2 смена)") << QStringLiteral("Ст. школьники (2 смена)");
    return names;
}

// Returns the factor for the norms as a fraction, not as a percentage. Callers multiply by it, so
// it must not come out as zero.
double normScale(const QDomElement &consumerType, const SanpinOptions &options)
{
    if (isCurrentAct(options.sanpinEdition)) {
        const auto text = textBelow(consumerType, QStringLiteral("sumdolpotr"));
        // The document gives a percentage: 25 becomes 0.25, and 33.33 becomes 0.333 through the
        // rounding to three decimals.
        const double share = text ? dao::roundHalfEven(packageNumber(*text) / 100.0, 3) : 0.0;
        // A missing share, a share of 0 and one that rounds to 0 (0.04 gives 0.0004, then 0) all
        // mean the full norms; otherwise every norm would be multiplied down to nothing.
        return share == 0.0 ? 1.0 : share;
    }
    return options.fullNorms ? 1.0 : regimeShare(options.regimeChoice);
}

// Loads everything that hangs on one consumer type. The type_eating row must exist already, since
// its id goes into the rows written here and its name is read back for the messages.
void ImportConsumerTypeNorms(dao::Database &db, const QDomElement &consumerType, qlonglong typeEatingId,
                             const NameIndex &products, const SanpinOptions &options, const LoaderHooks &hooks)
{
    // Read from the table and not from the document, because the stored name can differ: a type
    // may have been saved with a number added to its name, or be tied to another name by the
    // transition map.
    const QString label = upperLookup(db, QStringLiteral("select shname from type_eating where id = ?"), typeEatingId);
    const QDomElement fnorms = firstBelow(consumerType, QStringLiteral("fnorms"));
    // Worked out once so that the nutrients and the daily product norms of a type are scaled by
    // the same share.
    const double scale = normScale(consumerType, options);
    if (!fnorms.isNull())
        physiologicalNorms(db, fnorms, typeEatingId, scale, label, options.updateMode, hooks);
    const QDomElement sobbluds = firstBelow(consumerType, QStringLiteral("sobbluds"));
    if (!sobbluds.isNull())
        dishVolumes(db, sobbluds, typeEatingId, label, options.updateMode, hooks);
    ImportDailyProductNorms(db, consumerType, typeEatingId, products, scale, label, options.updateMode, hooks);
}

void ImportDailyProductNorms(dao::Database &db, const QDomElement &consumerType, qlonglong typeEatingId,
                             const NameIndex &products, double scale, const QString &typeLabel, bool updateMode,
                             const LoaderHooks &hooks)
{
    // A plain import adds a row for each accepted child. Update mode walks the children in
    // document order and treats a group in one of two ways: if the type has rows under any known
    // name of the group, its first child sets the norm of them all; if not, the following children
    // are matched product by product.
    const QDomElement normss = firstBelow(consumerType, QStringLiteral("normss"));
    if (normss.isNull())
        return;
    TableRows norms(db, QStringLiteral("norms"));
    const QString productName = QStringLiteral("select pname from products where id = ?");

    // The row's norm as the document writes it (nullopt without one); false
    // when the row is refused for it.
    auto readNorm = [&](const QDomElement &r, const QString &group, std::optional<double> &norm) {
        norm.reset();
        const auto text = textBelow(r, QStringLiteral("norm"));
        // A row without a norm is acceptable: the result is true while norm stays empty. Only a
        // norm that breaks the rules gives false.
        if (!text)
            return true;
        QString where = QStringLiteral("Суточная норма типа «%1», группа «%2»").arg(typeLabel, group);
        if (const auto pname = textBelow(r, QStringLiteral("pname")))
            where += QStringLiteral(", продукт «%1»").arg(*pname);
        norm = ruledNumber(hooks, where, QStringLiteral("norm"), *text);
        return norm.has_value();
    };
    // Takes the norm as the document writes it and scales it itself. Passing the already scaled
    // newNorm would apply the share twice: 200 at 0.25 would end as 12.5 and not as 50.
    auto addNorm = [&](const QDomElement &r, const std::optional<QString> &group, std::optional<double> norm) {
        TableRows::Row row = norms.row();
        row.set(QStringLiteral("id_type_eating"), typeEatingId);
        if (norm)
            row.set(QStringLiteral("norm"), *norm * scale);
        if (group)
            row.set(QStringLiteral("gname"), *group);
        if (const auto p = textBelow(r, QStringLiteral("pname")))
            row.set(QStringLiteral("id_product"), products.find(*p));
        norms.insert(row);
    };

    if (!updateMode) {
        for (const QDomElement &r : childElements(normss)) {
            const auto group = textBelow(r, QStringLiteral("gname"));
            std::optional<double> norm;
            if (readNorm(r, group.value_or(QString()), norm))
                addNorm(r, group, norm);
        }
        return;
    }

    hooks.write(kCrLf + kCrLf + QStringLiteral("Редактирование справочника суточные нормы типа довольствующихся ")
                + typeLabel + QLatin1Char(':'));
    const QStringList &current = normGroupNames();
    QString handled;  // group names brought up to date, each followed by "/*/"
    QString open;     // the group whose products are matched one by one
    bool matching = false;
    for (const QDomElement &r : childElements(normss)) {
        const auto group = textBelow(r, QStringLiteral("gname"));
        if (!group)
            continue;
        const QString g = *group;
        // Once a group is finished, its remaining children are passed over. For a group with
        // stored rows this is the usual course, since the first child has already served all of
        // them.
        if (!handled.isEmpty() && handled.contains(g))
            continue;
        // A change of group closes the open one for good and lists it as handled. Products of that
        // group that turn up later in the document are no longer looked at, so the children of a
        // group have to stand together.
        if (g != open) {
            matching = false;
            if (!open.isEmpty()) {
                handled += open + kPieceEnd;
                open.clear();
            }
        }
        std::optional<double> norm;
        if (!readNorm(r, g, norm)) {
            // A refused group norm leaves every stored row of the group as it is.
            if (!matching)
                handled += g + kPieceEnd;
            // Inside an open group only this product is dropped; the group stays open and its next
            // products are still matched.
            continue;
        }
        // Already scaled and meant for comparing and updating. A missing norm counts as 0 in the
        // comparison, but the updates below test norm itself and so never write that 0.
        const double newNorm = norm ? *norm * scale : 0.0;

        if (matching) {
            // A product of the open group: matched by the product alone.
            const auto pname = textBelow(r, QStringLiteral("pname"));
            if (!pname)
                continue;
            const qlonglong product = products.find(*pname);
            // The group name is not part of the search because the product may be stored under
            // another group. It is then moved into the open group and not added a second time.
            dao::Recordset rs = db.snapshot(
                QStringLiteral("select id, gname, norm from norms where id_type_eating = ? and id_product = ? order by id"),
                {typeEatingId, product});
            if (rs.eof()) {
                // A product name that is not in the products table has no id of 1 or more, so
                // there is nothing a new norm could refer to.
                if (product < 1)
                    continue;
                hooks.write(QStringLiteral("Добавлена норма для типа: ") + typeLabel + QStringLiteral(" в группе ")
                            + g.toUpper() + QStringLiteral(" продукт ") + pname->toUpper());
                addNorm(r, g, norm);
                continue;
            }
            // Either difference is enough: the right norm under another group name is updated as
            // well. With several rows for the product only the first by id is looked at and
            // changed.
            if (rs.value(1).toString() != open || !sameNumber(rs.value(2).toDouble(), newNorm)) {
                hooks.write(QStringLiteral("Изменена норма для типа: ") + typeLabel + QStringLiteral(" в группе ")
                            + open.toUpper() + QStringLiteral(" продукт ")
                            + upperLookup(db, productName, product));
                TableRows::Row row = norms.row();
                row.set(QStringLiteral("gname"), open);
                if (norm)
                    row.set(QStringLiteral("norm"), newNorm);
                norms.update(row, QStringLiteral("id"), rs.value(0));
            }
            continue;
        }

        // The child that opens a group: the group's norm for every row of it.
        const int j = int(current.indexOf(g));
        // 32 is one past the last place of the current list and marks a group that is not in it.
        // It also lies beyond the 28 older names, so the lookup below finds no earlier name and
        // the group can be matched only by the name the document uses.
        const int position = j >= 0 ? j : 32;
        auto old = [position](int list) {
            const QStringList &names = oldGroupNames(list);
            return position < names.size() ? names.at(position) : QString();
        };
        // Finds the rows under the current name and the older ones alike. For the vegetables,
        // position 6, rows named "Овощи" or "Овощи свежие, зелень" are found and take the long
        // current name in the loop below.
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select id, gname, norm, id_product from norms where id_type_eating = ? "
                           "and (gname = ? or gname = ? or gname = ? or gname = ?) order by id"),
            {typeEatingId, old(1), old(2), old(3), g});
        // No stored row under any name: the group is opened for matching by product. The child
        // that opens it is not stored itself; the products are expected in the children that
        // follow with the same group name.
        if (rs.eof()) {
            open = g;
            matching = true;
            continue;
        }
        // This one child settles the group for all its rows, whatever their product, so the group
        // is marked as finished at once.
        handled += g + kPieceEnd;
        for (; !rs.eof(); rs.moveNext()) {
            TableRows::Row row = norms.row();
            // A listed group is compared, logged and given its current name. For a group outside
            // the list the rows keep their name, and the norm is written without comparison or log
            // line.
            if (position < 32) {
                const QString name = current.at(position);
                if (rs.value(1).toString() == name && sameNumber(rs.value(2).toDouble(), newNorm))
                    continue;
                hooks.write(QStringLiteral("Изменена норма для типа: ") + typeLabel + QStringLiteral(" в группе ")
                            + name.toUpper() + QStringLiteral(" продукт ")
                            + upperLookup(db, productName, rs.value(3).toLongLong()));
                row.set(QStringLiteral("gname"), name);
            }
            if (norm)
                row.set(QStringLiteral("norm"), newNorm);
            norms.update(row, QStringLiteral("id"), rs.value(0));
        }
    }
    // The current list has no name for this group, so its rows are removed once the others are up
    // to date. This happens only in update mode, as a plain import has returned before.
    db.execute(QStringLiteral("delete from norms where id_type_eating = ? and gname = ?"),
               {typeEatingId, QStringLiteral("Колбасные изделия")});
    // Refers to the last statement, so it has to be asked directly after the delete. The log
    // mentions the removal only if a row was really there.
    if (db.changes() > 0)
        hooks.write(QStringLiteral("Удалена норма для типа: ") + typeLabel
                    + QStringLiteral(" для группы КОЛБАСНЫЕ ИЗДЕЛИЯ"));
}

void ImportSanpinConsumerTypes(dao::Database &db, const QDomDocument &document, const SanpinOptions &options,
                               PackageImportState &state, const LoaderHooks &hooks)
{
    // Set before the document is looked into, so the list is ready for later steps even if this
    // document has no entities. Update mode goes by the transition map and leaves the list
    // untouched.
    if (!options.updateMode)
        state.packageEntityNames = packageEntityNamesFor(options, state.packageEntityNames);
    const QDomElement root = firstInDocument(document, QStringLiteral("entities"));
    if (root.isNull())
        return;
    TableRows types(db, QStringLiteral("type_eating"));
    TableRows menus(db, QStringLiteral("type_menu"));
    // The products the daily norms name: read once, at the first consumer
    // type loaded (loading the types adds no product).
    std::optional<NameIndex> products;
    const auto productIndex = [&]() -> const NameIndex & {
        if (!products)
            products.emplace(db, QStringLiteral("products"), QStringLiteral("pname"));
        return *products;
    };
    const QString countSql = QStringLiteral("select count(*) from type_eating where shname = ?");
    // A consumer type whose share of the day (its own or its menu's) breaks
    // the rules is left out whole: its norms are scaled by that share.
    auto shareRefused = [&](const QDomElement &element, const QString &shname) {
        // The search covers all levels below the type, which is how the share inside the nested
        // menu is checked too. It stops at the first refused share, so a type is reported once.
        const QDomNodeList shares = element.elementsByTagName(QStringLiteral("sumdolpotr"));
        for (int i = 0; i < shares.size(); ++i)
            if (!ruledNumber(hooks, QStringLiteral("Тип довольствующихся «%1»").arg(shname),
                             QStringLiteral("sumdolpotr"), shares.at(i).toElement().text()))
                return true;
        return false;
    };

    for (const QDomElement &element : childElements(root)) {
        if (element.tagName() != QLatin1String("type_eating"))
            continue;
        const auto shname = textBelow(element, QStringLiteral("shname"));

        if (options.updateMode) {
            if (!shname)
                continue;
            // Each piece of the map has the form "id||name", the id of a stored type and the name
            // it has in the document. "12||Мл. школьники" is split at position 2 and ties the
            // document's type to row 12. The loop goes on after a match, so one document type can
            // update several stored ones.
            for (const QString &piece : options.transitionTypeMap.split(kPieceEnd)) {
                if (piece.isEmpty())
                    continue;
                const int bar = int(piece.indexOf(QLatin1String("||")));
                if (bar < 0 || piece.mid(bar + 2) != *shname)
                    continue;
                // The refusal concerns the document's type and would be the same for each further
                // piece naming it. Leaving the loop avoids recording it again.
                if (shareRefused(element, *shname))
                    break;
                const qlonglong typeId = qlonglong(packageNumber(piece.left(bar), false));
                ImportConsumerTypeNorms(db, element, typeId, productIndex(), options, hooks);
                const qlonglong menuId =
                    lookupId(db, QStringLiteral("select id_type_menu from type_eating where id = ?"), {typeId});
                if (menuId == 0)
                    continue;
                // The menu stores its share as a percentage while normScale() works with a
                // fraction: regime choice 2 is 60 here and 0.6 there. For a current act the
                // document's number is already a percentage and is taken over as it is.
                double share = 0;
                if (isCurrentAct(options.sanpinEdition)) {
                    const auto text = textBelow(element, QStringLiteral("sumdolpotr"));
                    // Without a share in the document the stored share of the menu stays as it is;
                    // the norms of the type have been updated by then.
                    if (!text)
                        continue;
                    share = packageNumber(*text);
                } else {
                    share = options.fullNorms ? 100.0 : 100.0 * regimeShare(options.regimeChoice);
                }
                TableRows::Row row = menus.row();
                row.set(QStringLiteral("sumdolpotr"), share);
                menus.update(row, QStringLiteral("id"), menuId);
            }
            continue;
        }

        hooks.tick();
        // Without a list of names nothing is accepted. A named type outside the list is noted in
        // the state; one without a name is passed over silently.
        const QStringList names = state.packageEntityNames.value_or(QStringList());
        if (shname && !names.contains(*shname))
            noteLeftOutMenuType(state, element);
        // The check of the share stands last on purpose: it records refusals, and a type that is
        // not wanted anyway should not appear among them.
        if (!shname || !names.contains(*shname) || shareRefused(element, *shname))
            continue;
        bool save = true;
        TableRows::Row row = types.row();
        for (const char *field : {"shname", "ename", "status", "pes", "kod"}) {
            const auto text = textBelow(element, QString::fromLatin1(field));
            if (!text)
                continue;
            if (!text->isEmpty())
                row.set(QString::fromLatin1(field), *text);
            // Only the short name has to be unique in type_eating; the other fields are finished
            // at this point.
            if (qstrcmp(field, "shname") != 0 || db.scalar(countSql, {*text}).toLongLong() == 0)
                continue;
            // When scaled norms are loaded, an existing type of that name is kept and no second
            // one is added. The loop still runs on instead of leaving the element, because the
            // menu type below may be new.
            if (!options.fullNorms) {
                save = false;
                continue;
            }
            // With full norms the type is stored beside the existing one under the first free
            // number: if "Ст.школьники" and "Ст.школьники (1)" are taken, it becomes "Ст.школьники
            // (2)". The candidate replaces the name set a few lines above.
            for (int n = 1; n <= 100000; ++n) {
                const QString candidate = *text + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
                if (db.scalar(countSql, {candidate}).toLongLong() == 0) {
                    row.set(QStringLiteral("shname"), candidate);
                    break;
                }
            }
        }

        // The menu type: found by its name (and season), or added.
        const QDomElement menu = firstBelow(element, QStringLiteral("type_menu"));
        if (!menu.isNull()) {
            // The children of type_menu are read partly by position: first the name, second the
            // status, fourth the season. Their order in the document therefore matters here, while
            // the share and the stored season are looked up by tag.
            const QList<QDomElement> parts = childElements(menu);
            const QString name = parts.value(0).text();
            // The zero in front lets an empty season read as 0 and changes nothing else: ""
            // becomes "0" and "2" becomes "02", still 2. Season 0 means that the menu is looked up
            // by its name alone.
            const double season = parts.size() > 3 ? packageNumber(QLatin1Char('0') + parts.at(3).text(), false) : 0;
            const qlonglong found =
                season != 0 ? lookupId(db, QStringLiteral("select id from type_menu where tname = ? and sezon = ? order by id"),
                                       {name, season})
                            : lookupId(db, QStringLiteral("select id from type_menu where tname = ? order by id"), {name});
            qlonglong menuId = found;
            if (menuId == 0) {
                TableRows::Row m = menus.row();
                if (!parts.isEmpty())
                    m.set(QStringLiteral("tname"), name);
                if (parts.size() > 1)
                    m.set(QStringLiteral("status"), parts.at(1).text());
                const auto share = textBelow(menu, QStringLiteral("sumdolpotr"));
                // An existing menu keeps its share; this part runs only for a new one. A current
                // act stores the document's percentage. Otherwise the share comes from the regime,
                // choice 3 giving 75, or with full norms from the document's number times 100, so
                // 0.6 becomes 60.
                if (isCurrentAct(options.sanpinEdition)) {
                    if (share)
                        m.set(QStringLiteral("sumdolpotr"), packageNumber(*share));
                } else {
                    m.set(QStringLiteral("sumdolpotr"),
                          options.fullNorms ? 100.0 * (share ? packageNumber(*share) : 0.0)
                                            : 100.0 * regimeShare(options.regimeChoice));
                }
                // The season is stored only if it is above zero, so a menu without one has the
                // field unset and not filled with 0.
                if (const auto sezon = textBelow(menu, QStringLiteral("sezon")))
                    if (packageNumber(QLatin1Char('0') + *sezon, false) > 0)
                        m.set(QStringLiteral("sezon"), packageNumber(*sezon, false));
                menuId = menus.insert(m);
            }
            row.set(QStringLiteral("id_type_menu"), menuId);
        }
        // Tested only after the menu was handled: a type that is already present still brings in
        // its new menu type, but neither a row of its own nor any norms.
        if (!save)
            continue;
        // The type has to be inserted before its norms, which carry its id and read its stored
        // name back from the table.
        const qlonglong typeId = types.insert(row);
        ImportConsumerTypeNorms(db, element, typeId, productIndex(), options, hooks);
    }
}

void ImportSanpinVitaminFlags(dao::Database &db, const QDomDocument &document, const LoaderHooks &hooks)
{
    const QDomElement list = firstChildOf(document, QStringLiteral("entities"), QStringLiteral("vitamins"));
    if (list.isNull())
        return;
    // All flags are cleared first, so a vitamin the document does not list ends without one. A
    // document without the vitamins list has returned above and leaves the stored flags as they
    // were.
    db.execute(QStringLiteral("update vitamin set ispCard = 0 where ispCard <> 0"));
    for (const QDomElement &row : childElements(list)) {
        hooks.tick();
        const QList<QDomElement> parts = childElements(row);
        if (parts.isEmpty())
            continue;
        // The flag is the second child of the entry. Only the word "true", in any letter case,
        // sets it; other text or a missing child clears it.
        const bool flag = parts.size() > 1 && parts.at(1).text().toLower() == QLatin1String("true");
        // If several vitamins share the name, only the one with the lowest id is changed. For an
        // unknown name the inner select yields null, which equals no id, so no row is touched.
        db.execute(QStringLiteral("update vitamin set ispCard = ? where id = "
                                  "(select id from vitamin where vname = ? order by id limit 1)"),
                   {flag, parts.at(0).text()});
    }
}

void ImportSanpinNutrientDistribution(dao::Database &db, const QDomDocument &document, bool updateMode,
                                      const LoaderHooks &hooks)
{
    // A plain import replaces the whole table, update mode adjusts it meal by meal. The list is
    // looked up first because the old rows must stay if the document brings no new ones.
    const QDomElement list = firstChildOf(document, QStringLiteral("entities"), QStringLiteral("rasps_calls"));
    if (list.isNull())
        return;
    if (updateMode)
        hooks.write(kCrLf + kCrLf
                    + QStringLiteral("Редактирование справочника Распределение пищевых веществ и энергии:"));
    else
        db.execute(QStringLiteral("delete from rasps_call"));
    TableRows shares(db, QStringLiteral("rasps_call"));
    TableRows meals(db, QStringLiteral("eating"));

    auto refused = [&](const QDomElement &r) {
        const QString where = QStringLiteral("Распределение пищевых веществ, прием пищи «%1»")
                                  .arg(textBelow(r, QStringLiteral("ename")).value_or(QString()));
        for (const QDomElement &child : childElements(r))
            if ((child.tagName() == QLatin1String("proz1") || child.tagName() == QLatin1String("proz2"))
                && !ruledNumber(hooks, where, child.tagName(), child.text()))
                return true;
        return false;
    };

    for (const QDomElement &r : childElements(list)) {
        // Checked before anything of the row, its new meal included, is written.
        if (refused(r))
            continue;
        bool save = true;
        qlonglong eatingId = 0;
        bool status = false;
        double proz1 = 0;
        double proz2 = 0;
        TableRows::Row row = shares.row();
        if (updateMode)
            hooks.write(kCrLf + QStringLiteral("Строка со значениями:"));
        else
            hooks.tick();
        for (const QDomElement &child : childElements(r)) {
            const QString name = child.tagName();
            if (name == QLatin1String("eating")) {
                const QList<QDomElement> parts = childElements(child);
                const QString meal = parts.value(0).text();
                eatingId = lookupId(db, QStringLiteral("select id from eating where ename = ? order by id"), {meal});
                // An unknown meal is added here, in both modes, so that the share below has an id
                // to refer to. Its children go by position: the name, then the time.
                if (eatingId == 0) {
                    TableRows::Row m = meals.row();
                    m.set(QStringLiteral("ename"), meal);
                    if (parts.size() > 1)
                        m.set(QStringLiteral("time"), parts.at(1).text());
                    eatingId = meals.insert(m);
                    if (updateMode)
                        hooks.write(QStringLiteral("Новый прием пищи: ") + meal);
                } else if (updateMode) {
                    hooks.write(QStringLiteral("Прием пищи: ") + meal);
                }
                if (!updateMode) {
                    if (eatingId != 0)
                        row.set(QStringLiteral("id_eating"), eatingId);
                    else
                        save = false;
                }
            } else if (name == QLatin1String("status")) {
                status = child.text().toLower() == QLatin1String("true");
                if (!updateMode)
                    row.set(QStringLiteral("status"), status);
            } else if (name == QLatin1String("shname")) {
                // The element holds a name that belongs to no column of the row, so it is kept
                // from the general branch that sets fields by tag name.
                continue;
            } else if (!updateMode) {
                row.set(name, child.text());  // only a field of rasps_call, never its key
            } else if (name == QLatin1String("proz1") || name == QLatin1String("proz2")) {
                // In update mode a share that is missing or empty stays 0, and this 0 is then
                // compared and stored like any other value.
                if (const auto v = fieldNumber(child.text()))
                    (name == QLatin1String("proz1") ? proz1 : proz2) = *v;
            }
        }
        if (!updateMode) {
            // A row without an eating element never gets a meal id and is therefore not stored.
            if (save && eatingId != 0)
                shares.insert(row);
            continue;
        }
        if (eatingId == 0)
            continue;
        // A meal is expected to have one row. If there are more, the one with the lowest IDRC is
        // compared and updated and the others stay as they are.
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select IDRC, status, proz1, proz2 from rasps_call where id_eating = ? order by IDRC"),
            {eatingId});
        TableRows::Row values = shares.row();
        values.set(QStringLiteral("id_eating"), eatingId);
        values.set(QStringLiteral("status"), status);
        values.set(QStringLiteral("proz1"), proz1);
        values.set(QStringLiteral("proz2"), proz2);
        if (rs.eof()) {
            shares.insert(values);
            hooks.write(QStringLiteral("Добавлено новое значение"));
        } else if (rs.value(1).toBool() != status || !sameNumber(rs.value(2).toDouble(), proz1)
                   || !sameNumber(rs.value(3).toDouble(), proz2)) {
            shares.update(values, QStringLiteral("IDRC"), rs.value(0));
            hooks.write(QStringLiteral("Значение отредактировано"));
        }
    }
}

void ImportSanpinReplacements(dao::Database &db, const QDomDocument &document, bool updateMode,
                              const LoaderHooks &hooks)
{
    const QDomElement list = firstChildOf(document, QStringLiteral("entities"), QStringLiteral("replaces"));
    if (list.isNull())
        return;
    if (updateMode)
        hooks.write(kCrLf + kCrLf + QStringLiteral("Редактирование справочника Замены:"));
    TableRows replaces(db, QStringLiteral("replace"));
    // The products are indexed once for the whole list. This loader adds none, so the index cannot
    // fall behind the table while it runs.
    const NameIndex products(db, QStringLiteral("products"), QStringLiteral("pname"));
    const QString productName = QStringLiteral("select pname from products where id = ?");

    for (const QDomElement &r : childElements(list)) {
        if (!updateMode)
            hooks.tick();
        TableRows::Row row = replaces.row();
        bool save = true;
        qlonglong product = 0;
        qlonglong substitute = 0;
        double weight = 0;
        double substituteWeight = 0;
        for (const QDomElement &child : childElements(r)) {
            const QString name = child.tagName();
            if (name == QLatin1String("pname") || name == QLatin1String("pname_replace")) {
                const qlonglong id = products.find(child.text());
                (name == QLatin1String("pname") ? product : substitute) = id;
                if (!updateMode) {
                    row.set(name == QLatin1String("pname") ? QStringLiteral("id_product")
                                                           : QStringLiteral("id_product_replace"),
                            id);
                    // A product that is not in the table spoils the pair. The flag remembers it
                    // while the loop reads the remaining children; the row is then dropped before
                    // the insert.
                    if (id == 0)
                        save = false;
                }
            } else if (updateMode) {
                if (name == QLatin1String("pr_weight"))
                    weight = packageNumber(child.text());
                else if (name == QLatin1String("repl_weight"))
                    substituteWeight = packageNumber(child.text());
            } else {
                row.set(name, child.text());  // only a field of replace, never its key
            }
        }
        if (!updateMode) {
            // save covers names that were not found, the two ids cover elements that are missing
            // altogether. A replacement is stored only when both sides are known products.
            if (save && product != 0 && substitute != 0)
                replaces.insert(row);
            continue;
        }
        if (product <= 0 || substitute <= 0)
            continue;
        // The pair is directed: replacing the first product by the second is a different row from
        // the reverse, so the two ids must not be swapped.
        dao::Recordset rs = db.snapshot(QStringLiteral("select id, pr_weight, repl_weight from replace "
                                                       "where id_product = ? and id_product_replace = ? order by id"),
                                        {product, substitute});
        const bool added = rs.eof();
        // Nothing is logged for a pair whose two weights already agree. In update mode a weight
        // missing from the document counts as 0 in this comparison and is stored as 0 if the row
        // is written.
        if (!added && sameNumber(rs.value(1).toDouble(), weight) && sameNumber(rs.value(2).toDouble(), substituteWeight))
            continue;
        hooks.write(kCrLf + QStringLiteral("Строка со значениями:"));
        hooks.write(QStringLiteral("Продукт: ") + db.scalar(productName, {product}).toString());
        hooks.write(QStringLiteral("Продукт-заменитель: ") + db.scalar(productName, {substitute}).toString());
        TableRows::Row values = replaces.row();
        values.set(QStringLiteral("pr_weight"), weight);
        values.set(QStringLiteral("repl_weight"), substituteWeight);
        // The product ids are set only for a new row. An existing one was found by exactly this
        // pair, so it is addressed by its id and only the weights change.
        if (added) {
            values.set(QStringLiteral("id_product"), product);
            values.set(QStringLiteral("id_product_replace"), substitute);
            replaces.insert(values);
            hooks.write(QStringLiteral("Добавлена новая строка"));
        } else {
            replaces.update(values, QStringLiteral("id"), rs.value(0));
            hooks.write(QStringLiteral("Строка отредактирована"));
        }
    }
}

}  // namespace import
