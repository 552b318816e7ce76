/*
 * Builds the XML text of sample packages from nested string helpers and stores it under entry
 * names in a zip. Text flows one way: el() wraps and escapes single values, the fragment builders
 * join those into larger elements, document() adds the root and encodes to UTF-8, and writeZip()
 * packs the resulting name and content pairs. The documents refer to each other by names such as a
 * product or a vitamin, not by ids, so a name changed in one builder has to be followed through
 * the others. carriedCollectionBytes() goes the opposite way, pulling one document out of a zip
 * embedded as a Qt resource.
 */
#pragma once
// Small reference-data packages built by the tests: zip archives of XML
// documents written in the packages' format.

#include "import/packagefiles.h"
#include "platform/dao/dao.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtTest/QTest>

#include <zip.h>

namespace packagetest {

using Entry = QPair<QByteArray, QByteArray>;  // stored name, content

// Writes a zip archive holding the entries under their names as given.
inline bool writeZip(const QString &path, const QList<Entry> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file held, so a second call with the same path starts
    // from an empty archive instead of adding to the first.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const Entry &e : entries) {
        // The last argument 0 means libzip neither copies nor frees the bytes. They are read only
        // when zip_close() runs, so the entries must stay alive and unchanged until then; the
        // reference held by the caller ensures this.
        zip_source_t *source = zip_source_buffer(archive, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        // The raw flag hands the name bytes over as they are, without an encoding check, and the
        // overwrite flag makes a later entry with the same name replace the earlier one. A
        // successful add passes the source to the archive.
        if (!source || zip_file_add(archive, e.first.constData(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) < 0) {
            // After a failed add the source still belongs to this function; a null source is
            // accepted here too. Discarding the archive then drops the entries added so far
            // without writing them.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The archive is actually written here, so a full disk or an unwritable path may show up only
    // now.
    return zip_close(archive) == 0;
}

// The body goes in unescaped and must already be well-formed markup. The encoding named in the
// declaration has to agree with the toUtf8() at the end.
inline QByteArray document(const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>") + body
            + QStringLiteral("</entities>\n"))
        .toUtf8();
}

// Only the text is escaped, so the name must be a valid element name. The text "a<b" in element x
// gives <x>a&lt;b</x>, and an empty text still gives an open and a close tag. Passing finished
// markup as text would escape its tags.
inline QString el(const QString &name, const QString &text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + text.toHtmlEscaped() + QStringLiteral("</") + name
        + QLatin1Char('>');
}

// A product with its unit, group, vitamins (short name, quantity) and
// seasonal losses (day_n, mes_n, day_o, mes_o, proz).
inline QString product(const QString &name, const QString &fat, const QString &unit, const QString &group,
                       const QList<QPair<QString, QString>> &vitamins = {}, const QList<QStringList> &seasons = {})
{
    // Each pair is short name first, quantity second, but the quantity element is written first.
    QString vits;
    for (const auto &v : vitamins)
        vits += QStringLiteral("<vitamin_quantity>") + el(QStringLiteral("quantity"), v.second)
            + el(QStringLiteral("shname"), v.first) + QStringLiteral("</vitamin_quantity>");
    // value() gives an empty string past the end of a short list, so a season with fewer than five
    // parts yields empty elements rather than an assertion.
    QString sez;
    for (const QStringList &s : seasons)
        sez += QStringLiteral("<sezon>") + el(QStringLiteral("day_n"), s.value(0)) + el(QStringLiteral("mes_n"), s.value(1))
            + el(QStringLiteral("day_o"), s.value(2)) + el(QStringLiteral("mes_o"), s.value(3))
            + el(QStringLiteral("proz"), s.value(4)) + QStringLiteral("</sezon>");
    // pname occurs twice, directly under product for the product and under products_group for its
    // group; only the parent tells them apart. The vitamin and season wrappers are written even
    // when their lists are empty.
    return QStringLiteral("<product>") + el(QStringLiteral("pname"), name) + el(QStringLiteral("fat"), fat)
        + el(QStringLiteral("ename"), unit) + QStringLiteral("<products_group>") + el(QStringLiteral("pname"), group)
        + QStringLiteral("</products_group><vitamin_quantitys>") + vits + QStringLiteral("</vitamin_quantitys><sezons>")
        + sez + QStringLiteral("</sezons></product>");
}

// The reference lists: vitamins C and B1, units, two meals, one treatment
// and three products.
inline QByteArray productsDocument()
{
    // The products use the unit and vitamin short names declared earlier in the same document.
    // Potato's first season {1, 9, 31, 10, 25} reads as day_n 1, mes_n 9, day_o 31, mes_o 10, proz
    // 25, while its second has 0 for day_n. Fractions use a decimal comma, and milk has neither
    // vitamins nor seasons.
    return document(
        QStringLiteral("<vitamins>") + QStringLiteral("<vitamin>") + el(QStringLiteral("vname"), QStringLiteral("Витамин C"))
        + el(QStringLiteral("shname"), QStringLiteral("C")) + el(QStringLiteral("ispCard"), QStringLiteral("false"))
        + QStringLiteral("</vitamin><vitamin>") + el(QStringLiteral("vname"), QStringLiteral("Витамин B1"))
        + el(QStringLiteral("shname"), QStringLiteral("B1")) + el(QStringLiteral("ispCard"), QStringLiteral("false"))
        + QStringLiteral("</vitamin></vitamins><ed_izmers><ed_izmer>") + el(QStringLiteral("ename"), QStringLiteral("кг"))
        + el(QStringLiteral("koef"), QStringLiteral("1000")) + QStringLiteral("</ed_izmer></ed_izmers><eatings><eating>")
        + el(QStringLiteral("ename"), QStringLiteral("Завтрак")) + el(QStringLiteral("time"), QStringLiteral("08:00:00"))
        + QStringLiteral("</eating><eating>") + el(QStringLiteral("ename"), QStringLiteral("Обед"))
        + el(QStringLiteral("time"), QStringLiteral("12:30:00"))
        + QStringLiteral("</eating></eatings><type_culinarys><type_culinary>")
        + el(QStringLiteral("cname"), QStringLiteral("Варка")) + QStringLiteral("</type_culinary></type_culinarys><products>")
        + product(QStringLiteral("Картофель"), QStringLiteral("0,4"), QStringLiteral("кг"), QStringLiteral("Овощи"),
                  {{QStringLiteral("C"), QStringLiteral("20")}},
                  {{QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("31"), QStringLiteral("10"), QStringLiteral("25")},
                   {QStringLiteral("0"), QStringLiteral("11"), QStringLiteral("31"), QStringLiteral("12"), QStringLiteral("30")}})
        + product(QStringLiteral("Морковь"), QStringLiteral("0,1"), QStringLiteral("кг"), QStringLiteral("Овощи"),
                  {{QStringLiteral("C"), QStringLiteral("5,5")}, {QStringLiteral("B1"), QStringLiteral("0,06")}})
        + product(QStringLiteral("Молоко"), QStringLiteral("3,2"), QStringLiteral("кг"), QStringLiteral("Молочные"))
        + QStringLiteral("</products>"));
}

// One consumer type of a legal-act document with its menu type, norms,
// dish volumes and daily product norms.
inline QString consumerType(const QString &shname, const QString &menu, const QString &share)
{
    // The share is written twice, inside type_menu and again at the end of type_eating. The norms,
    // volumes and product lines are the same for every type, so types differ only in names and
    // share. Carrot's gname here is a long group name, unlike the "Овощи" it has in
    // productsDocument().
    return QStringLiteral("<type_eating>") + el(QStringLiteral("shname"), shname)
        + el(QStringLiteral("ename"), shname + QStringLiteral(" (полное)")) + el(QStringLiteral("status"), QStringLiteral("true"))
        + el(QStringLiteral("pes"), QStringLiteral("false")) + QStringLiteral("<type_menu>")
        + el(QStringLiteral("tname"), menu) + el(QStringLiteral("status"), QStringLiteral("2"))
        + el(QStringLiteral("sumdolpotr"), share) + el(QStringLiteral("sezon"), QStringLiteral("0"))
        + QStringLiteral("</type_menu><fnorms><fnorm>") + el(QStringLiteral("nfat"), QStringLiteral("60"))
        + el(QStringLiteral("nprotein"), QStringLiteral("70")) + el(QStringLiteral("ncalories"), QStringLiteral("2350"))
        + QStringLiteral("<fnorms_vits><fnorms_vit>") + el(QStringLiteral("kol"), QStringLiteral("1,2"))
        + el(QStringLiteral("shname"), QStringLiteral("B1")) + QStringLiteral("</fnorms_vit></fnorms_vits></fnorm></fnorms>")
        + QStringLiteral("<sobbluds><sobblud>") + el(QStringLiteral("objemmin"), QStringLiteral("500"))
        + el(QStringLiteral("objemmax"), QStringLiteral("550")) + el(QStringLiteral("ename"), QStringLiteral("Завтрак"))
        + QStringLiteral("</sobblud></sobbluds><normss><norms>") + el(QStringLiteral("gname"), QStringLiteral("Картофель"))
        + el(QStringLiteral("pname"), QStringLiteral("Картофель")) + el(QStringLiteral("norm"), QStringLiteral("80"))
        + QStringLiteral("</norms><norms>")
        + el(QStringLiteral("gname"),
             QStringLiteral("Овощи (свежие, мороженые, консервированные), включая соленые и квашеные"))
        + el(QStringLiteral("pname"), QStringLiteral("Морковь")) + el(QStringLiteral("norm"), QStringLiteral("280"))
        + QStringLiteral("</norms></normss>") + el(QStringLiteral("sumdolpotr"), share) + QStringLiteral("</type_eating>");
}

// A legal-act document naming `act`, with substitutions, the consumer types
// given (short name, share of the day), the distribution and vitamin flags.
inline QByteArray sanpinDocument(const QString &act, const QList<QPair<QString, QString>> &types)
{
    // The second replacement names a product that productsDocument() does not hold and carries no
    // weights.
    QString body = el(QStringLiteral("sanpin"), act) + QStringLiteral("<replaces><replace>")
        + el(QStringLiteral("pname"), QStringLiteral("Картофель")) + el(QStringLiteral("pname_replace"), QStringLiteral("Морковь"))
        + el(QStringLiteral("pr_weight"), QStringLiteral("100")) + el(QStringLiteral("repl_weight"), QStringLiteral("0,5"))
        + QStringLiteral("</replace><replace>") + el(QStringLiteral("pname"), QStringLiteral("Картофель"))
        + el(QStringLiteral("pname_replace"), QStringLiteral("Нет такого")) + QStringLiteral("</replace></replaces>");
    // The menu name is made from the share, so types with equal shares get equal menu names: with
    // fullPackage()'s list, both types of share 55 are given "Меню 55".
    for (const auto &t : types)
        body += consumerType(t.first, QStringLiteral("Меню ") + t.second, t.second);
    // These values vary on purpose against productsDocument(): "завтрак" is in lower case,
    // "Полдник" is not among its meals and has no proz2, flags appear as both TRUE and false, and
    // B1 is flagged TRUE here but false there.
    body += QStringLiteral("<rasps_calls><rasps_call><eating>") + el(QStringLiteral("ename"), QStringLiteral("завтрак"))
        + el(QStringLiteral("time"), QStringLiteral("08:00:00")) + QStringLiteral("</eating>")
        + el(QStringLiteral("status"), QStringLiteral("TRUE")) + el(QStringLiteral("proz1"), QStringLiteral("20"))
        + el(QStringLiteral("proz2"), QStringLiteral("25")) + QStringLiteral("</rasps_call><rasps_call><eating>")
        + el(QStringLiteral("ename"), QStringLiteral("Полдник")) + el(QStringLiteral("time"), QStringLiteral("16:00:00"))
        + QStringLiteral("</eating>") + el(QStringLiteral("status"), QStringLiteral("false"))
        + el(QStringLiteral("proz1"), QStringLiteral("10")) + QStringLiteral("</rasps_call></rasps_calls>")
        + QStringLiteral("<vitamins><vitamin>") + el(QStringLiteral("vname"), QStringLiteral("Витамин B1"))
        + el(QStringLiteral("ispCard"), QStringLiteral("TRUE")) + QStringLiteral("</vitamin><vitamin>")
        + el(QStringLiteral("vname"), QStringLiteral("Витамин C")) + el(QStringLiteral("ispCard"), QStringLiteral("false"))
        + QStringLiteral("</vitamin></vitamins>");
    return document(body);
}

inline QByteArray collectionDocument(const QString &name, const QString &second = QStringLiteral("Второй текст"))
{
    return document(el(QStringLiteral("name"), name) + el(QStringLiteral("nameSecond"), second));
}

// The first name is a prefix of the second, so a prefix or substring test for kAct3 also matches
// kAct4; telling the two acts apart takes a comparison of the whole name.
const QString kAct3 = QStringLiteral("СанПиН 2.3/2.4.3590-20");
const QString kAct4 = QStringLiteral("СанПиН 2.3/2.4.3590-20 (ред. 23г)");

// The whole test package: reference lists, a document for each current
// legal act and a recipe collection named `collection`.
inline QList<Entry> fullPackage(const QString &collection)
{
    const QList<QPair<QString, QString>> types = {{QStringLiteral("Мл. школьники"), QStringLiteral("55")},
                                                  {QStringLiteral("Ст.школьники"), QStringLiteral("50")},
                                                  {QStringLiteral("Мл. школьники (2 смена)"), QStringLiteral("55")}};
    // Both legal-act documents get the same consumer types and differ only in the act they name.
    // The entry names carry a folder and non-Latin letters as UTF-8 bytes, which writeZip() stores
    // unchanged.
    return {{QStringLiteral("пакет/Продукты.xml").toUtf8(), productsDocument()},
            {QStringLiteral("пакет/СанПиН 2020.xml").toUtf8(), sanpinDocument(kAct3, types)},
            {QStringLiteral("пакет/СанПиН 2023.xml").toUtf8(), sanpinDocument(kAct4, types)},
            {QStringLiteral("пакет/Сборник.xml").toUtf8(), collectionDocument(collection)}};
}

// The bytes of the recipe-collection document of the package the program
// carries; empty when it has none.
inline QByteArray carriedCollectionBytes()
{
    QFile resource(QStringLiteral(":/import/defaultpackage.zip"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    // The zip source below borrows this buffer, so it has to outlive the archive.
    const QByteArray bytes = resource.readAll();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // Opening succeeds by taking over the source; on failure the source stays with this function,
    // which the clean-up at the end relies on.
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    QByteArray data;
    // Without an archive the count is 0 and the loop is skipped. It stops at the first matching
    // entry that gives data, so an empty or unreadable match lets the search go on.
    for (zip_int64_t i = 0, n = archive ? zip_get_num_entries(archive, 0) : 0; i < n && data.isEmpty(); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        zip_stat_t st;
        zip_file_t *file = nullptr;
        // The order of the tests matters: the entry is opened last, so each way into continue
        // leaves no open file behind.
        if (!name.contains(QStringLiteral("Сборник"), Qt::CaseInsensitive) || zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0
            || !(file = zip_fopen_index(archive, zip_uint64_t(i), 0)))
            continue;
        data.resize(qsizetype(st.size));
        // A short read or an error (-1) differs from the expected size, and the partly filled
        // buffer is emptied so that it cannot pass for the document.
        if (zip_fread(file, data.data(), st.size) != zip_int64_t(st.size))
            data.clear();
        zip_fclose(file);
    }
    // The archive was only read, so it is discarded rather than closed, which also releases its
    // source. Freeing the source separately is right only when no archive took it over.
    if (archive)
        zip_discard(archive);
    else if (source)
        zip_source_free(source);
    return data;
}

// Creates the folder with any missing parents before returning its path, so a test can write there
// at once; a folder that already exists is left as it is.
inline QString examples()
{
    QDir().mkpath(import::examplesFolder());
    return import::examplesFolder();
}

}  // namespace packagetest
