// The imports of reference data against bare inserts:
//   package_import     a package of 2,000 products with 5 vitamin contents each
//                      and a legal-act document with 5 consumer types of 100
//                      daily product norms, imported into a new database
//                      (unpacking and parsing included), against inserting the
//                      same rows with bare prepared statements in one
//                      transaction.
//   collection_import  1,600 technological cards of a collection document (each
//                      with 4 outputs, 2 vitamins and 8 ingredients; every tenth
//                      names a new product, every tenth holds an earlier card)
//                      written into a database of 8,000 products from the parsed
//                      document, against inserting the same rows with bare
//                      prepared statements in one transaction, each card's rows
//                      in a savepoint of their own as the import writes them
//                      (BENCH_DETAIL also times the bare rows without them).
// Prints "<case> ratio <import time / bare time>" (best of several rounds
// each, taken in turns: BENCH_RUNS, 5 unless told); BENCH_DETAIL=1 prints the
// times and the collection document's parse.

#include "db/opendatabase.h"
#include "import/collectionimport.h"
#include "import/packagefiles.h"
#include "import/packageimport.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtXml/QDomDocument>

#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// These figures depend on one another: kPerProduct may not exceed kVitamins, or a product would
// name the same vitamin twice, and (kNorms - 1) * 7 must stay below kProducts, because norm n
// names product n * 7. With 100 norms the last one is product 693 of 2,000.
constexpr int kProducts = 2000;
constexpr int kVitamins = 10;
constexpr int kPerProduct = 5;
constexpr int kGroups = 20;
constexpr int kTypes = 5;
constexpr int kNorms = 100;
constexpr int kRounds = 5;

const QString kAct = QStringLiteral("СанПиН 2.3/2.4.3590-20");
const QStringList kTypeNames = {QStringLiteral("Мл. школьники"), QStringLiteral("Ст.школьники"),
                                QStringLiteral("Мл. школьники (с/д)"), QStringLiteral("Ст.школьники (с/д)"),
                                QStringLiteral("Мл. школьники (1 смена)")};

// Answers each prompt without a user, so an import that asks something does not stop the run.
// Messages go to stderr, which leaves stdout to the ratio lines.
class Silent final : public prompts::Service {
public:
    prompts::Answer ask(const prompts::Prompt &p) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(p.text));
        return prompts::Answer::Ok;
    }
    prompts::InputResult input(const QString &, const QString &, const QString &, prompts::InputMode) override { return {}; }
};

// Numbers start at 0 here, so in a freshly filled products table product i has row id i + 1;
// bareInserts counts on that when it writes the norms.
QString productName(int i) { return QStringLiteral("Продукт %1").arg(i); }

QByteArray productsDocument()
{
    // Varied figures, as a real package carries: it deflates like one too,
    // well within the unpacker's compression limit.
    QRandomGenerator rng(7);
    // Writes a number with a decimal comma. The first part runs from 0 to whole - 1 and the second
    // from 0 to 999 without leading zeros, so draws of 12 and 45 give "12,45".
    auto figure = [&rng](int whole) {
        return QStringLiteral("%1,%2").arg(rng.bounded(whole)).arg(rng.bounded(1000));
    };
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities><vitamins>");
    for (int v = 0; v < kVitamins; ++v)
        x += QStringLiteral("<vitamin><vname>Витамин %1</vname><shname>V%1</shname><ispCard>true</ispCard></vitamin>").arg(v);
    x += QStringLiteral("</vitamins><ed_izmers><ed_izmer><ename>кг</ename><koef>1000</koef></ed_izmer></ed_izmers><products>");
    for (int i = 0; i < kProducts; ++i) {
        // QString::arg fills the lowest-numbered marker left, so the calls follow the marker
        // numbers and not their places in the text: the name takes %1, the group %2 near the end,
        // the call with four strings %3 to %6 in one go, then %7 and %8. A new marker means
        // renumbering the others or moving the calls with it.
        x += QStringLiteral("<product><pname>%1</pname><fat>%3</fat><protein>%4</protein><carbohyd>%5</carbohyd>"
                            "<calories>%6</calories><time_storage>%7</time_storage><time_period>2</time_period>"
                            "<plpris>%8</plpris><rule_okr>3</rule_okr><ename>кг</ename>"
                            "<products_group><pname>Группа %2</pname></products_group><vitamin_quantitys>")
                 .arg(productName(i))
                 .arg(i % kGroups)
                 .arg(figure(30), figure(30), figure(80), figure(900))
                 .arg(rng.bounded(1, 60))
                 .arg(figure(500));
        // Consecutive vitamins, wrapping at kVitamins: product 7 gets V7, V8, V9, V0 and V1.
        // bareInserts picks the same ones by id.
        for (int v = 0; v < kPerProduct; ++v)
            x += QStringLiteral("<vitamin_quantity><quantity>%1</quantity><shname>V%2</shname></vitamin_quantity>")
                     .arg(figure(5))
                     .arg((i + v) % kVitamins);
        x += QStringLiteral("</vitamin_quantitys></product>");
    }
    return (x + QStringLiteral("</products></entities>")).toUtf8();
}

QByteArray sanpinDocument()
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities><sanpin>%1</sanpin>").arg(kAct);
    for (int t = 0; t < kTypes; ++t) {
        x += QStringLiteral("<type_eating><shname>%1</shname><ename>%1</ename><type_menu><tname>Школа</tname>"
                            "<status>2</status><sumdolpotr>100</sumdolpotr><sezon>0</sezon></type_menu><normss>")
                 .arg(kTypeNames.at(t));
        for (int n = 0; n < kNorms; ++n)
            x += QStringLiteral("<norms><gname>Группа %1</gname><pname>%2</pname><norm>%3</norm></norms>")
                     .arg(n % kGroups)
                     .arg(productName(n * 7))
                     .arg(10 + n);
        x += QStringLiteral("</normss></type_eating>");
    }
    return (x + QStringLiteral("</entities>")).toUtf8();
}

// Writes the two documents as one archive and returns false if it cannot be opened or closed. The
// zip sources only point at the caller's bytes (the last argument 0 leaves their ownership here),
// and libzip reads them in zip_close, so both arrays must live until this function returns.
bool writeZip(const QString &path, const QByteArray &products, const QByteArray &sanpin)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    const QByteArray names[2] = {QStringLiteral("Продукты.xml").toUtf8(), QStringLiteral("СанПиН.xml").toUtf8()};
    const QByteArray *contents[2] = {&products, &sanpin};
    for (int i = 0; i < 2; ++i) {
        zip_source_t *s = zip_source_buffer(z, contents[i]->constData(), zip_uint64_t(contents[i]->size()), 0);
        zip_file_add(z, names[i].constData(), s, ZIP_FL_ENC_UTF_8);
    }
    return zip_close(z) == 0;
}

// Starts a measurement from a new file, so that no rows of an earlier round make names collide or
// ids shift. Callers let the previous Database go out of scope first, because the file at path is
// deleted here. Returns null if either build step fails.
std::unique_ptr<dao::Database> newDatabase(const QString &path)
{
    QFile::remove(path);
    if (!db::OpenAndVerifyDatabase(path, true) || !db::OpenAndVerifyDatabase(path, false))
        return nullptr;
    return dao::Database::open(path);
}

// Serves both the calls that report SQLITE_OK and sqlite3_step, which reports SQLITE_DONE or
// SQLITE_ROW on success. Another code ends the program with status 1, so a bare insert that fails
// in its step cannot count as a fast one.
void check(int rc, sqlite3 *h)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(h));
        std::exit(1);
    }
}

// Owns one prepared statement from constructor to destructor, so it must go out of scope before
// its connection closes. The setters return the object, which lets a row be bound and run in one
// chain; parameter numbers start at 1, as in SQLite.
struct Statement {
    Statement(sqlite3 *h, const char *sql) : h(h) { check(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), h); }
    ~Statement() { sqlite3_finalize(s); }
    Statement &text(int i, const QString &t)
    {
        const QByteArray u = t.toUtf8();
        // The UTF-8 copy dies when this method returns, before the step, so SQLITE_TRANSIENT is
        // needed to make SQLite keep its own copy.
        sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &num(int i, double v)
    {
        sqlite3_bind_double(s, i, v);
        return *this;
    }
    Statement &whole(int i, qlonglong v)
    {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    void run()
    {
        // One step carries out a whole insert. The reset then makes the statement ready for new
        // values, since SQLite refuses to bind to one that has been stepped and not reset.
        // Bindings survive a reset, so a parameter that is not set again keeps the last row's
        // value.
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    sqlite3 *h;
    sqlite3_stmt *s = nullptr;
};

// The same rows as the import writes, with prepared statements in one transaction.
void bareInserts(dao::Database &d)
{
    sqlite3 *h = d.handle();
    check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h);
    {
        // The statements live in this block so that their destructors finalize them before the
        // commit. The literal ids further down rely on new, empty tables, where SQLite numbers the
        // rows 1, 2, 3 in the order of insertion.
        Statement vit(h, "insert into vitamin (vname, shname, ispCard) values (?, ?, -1)");
        for (int v = 0; v < kVitamins; ++v)
            vit.text(1, QStringLiteral("Витамин %1").arg(v)).text(2, QStringLiteral("V%1").arg(v)).run();
        Statement unit(h, "insert into ed_izmer (ename, koef) values ('кг', 1000)");
        unit.run();
        Statement group(h, "insert into product_group (pname) values (?)");
        for (int g = 0; g < kGroups; ++g)
            group.text(1, QStringLiteral("Группа %1").arg(g)).run();
        // Only the name and the group vary; the other figures are constants in the SQL text, so
        // this side matches the import in the number of rows, not in their values.
        Statement product(h, "insert into products (pname, fat, protein, carbohyd, calories, time_storage, "
                             "time_period, plpris, rule_okr, id_ed_izmer, id_product_group) "
                             "values (?, 1.5, 2.25, 10, 120.5, 5, 2, 85.4, 3, 1, ?)");
        Statement vq(h, "insert into vitamin_quantity (id_product, id_vitamin, quantity) values (?, ?, ?)");
        for (int i = 0; i < kProducts; ++i) {
            product.text(1, productName(i)).whole(2, i % kGroups + 1).run();
            // The id has to be read before the vitamin rows go in, because each insert on the
            // connection replaces the last row id.
            const qlonglong id = sqlite3_last_insert_rowid(h);
            for (int v = 0; v < kPerProduct; ++v)
                vq.whole(1, id).whole(2, (i + v) % kVitamins + 1).num(3, (v + 1) / 10.0).run();
        }
        Statement menu(h, "insert into type_menu (tname, status, sumdolpotr) values ('Школа', 2, 100)");
        menu.run();
        Statement type(h, "insert into type_eating (shname, ename, id_type_menu) values (?, ?, 1)");
        Statement norm(h, "insert into norms (id_type_eating, gname, norm, id_product) values (?, ?, ?, ?)");
        for (int t = 0; t < kTypes; ++t) {
            type.text(1, kTypeNames.at(t)).text(2, kTypeNames.at(t)).run();
            const qlonglong id = sqlite3_last_insert_rowid(h);
            // Product n * 7 was the (n * 7 + 1)th row inserted, hence the id: norm 3 names product
            // 21 and stores 22.
            for (int n = 0; n < kNorms; ++n)
                norm.whole(1, id).text(2, QStringLiteral("Группа %1").arg(n % kGroups)).num(3, 10 + n).whole(4, n * 7 + 1).run();
        }
    }
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h);
}

// ---- the collection import ---------------------------------------------

// BENCH_CARDS=<n> writes another number of cards (10080 for the size of a
// large collection).
const int kCards = qEnvironmentVariableIsSet("BENCH_CARDS") ? std::max(20, qEnvironmentVariableIntValue("BENCH_CARDS"))
                                                            : 1600;
constexpr int kCardProducts = 8000;
constexpr int kIngredients = 8;
constexpr int kCardTypes = 4;

QString cardName(int c) { return QStringLiteral("Блюдо %1").arg(c); }
QString stockName(int p) { return QStringLiteral("Продукт склада %1").arg(p); }
// Every tenth card names a product the database lacks.
bool namesNewProduct(int c) { return c % 10 == 0; }
// Every tenth card but the first ones holds an earlier card.
bool holdsCard(int c) { return c % 10 == 5 && c > 10; }
// Spreads the cards over the stock with results from 1 to 8,000: card 1 takes product 38 first and
// 1035 next. Within a card the products differ, because the offsets i * 997 stay below 8,000 (7 *
// 997 = 6,979).
int ingredientProduct(int c, int i) { return 1 + (c * 37 + i * 997) % kCardProducts; }

QByteArray collectionDocument()
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities><name>Сборник</name>");
    for (int c = 1; c <= kCards; ++c) {
        x += QStringLiteral("<recipe><name>%1</name><number>%2</number><type>Категория %3</type>"
                            "<sub-type>Обработка %4</sub-type><author><id>1</id><namev>Сборник рецептур</namev>"
                            "<namesh>СР</namesh></author>")
                 .arg(cardName(c))
                 .arg(c)
                 .arg(c % 10)
                 .arg(c % 5);
        for (int t = 1; t <= kCardTypes; ++t)
            x += QStringLiteral("<weight><type>Тип %1</type><output1>%2</output1></weight>").arg(t).arg(100 + 25 * t);
        x += QStringLiteral("<instructions>Приготовить блюдо %1</instructions><nutrition><fat>1,5</fat>"
                            "<protein>2,25</protein><carbohyd>10</carbohyd><calories>120,5</calories><A>0,1</A>"
                            "<C>2</C></nutrition>")
                 .arg(c);
        for (int i = 0; i < kIngredients; ++i) {
            const QString name = namesNewProduct(c) && i == 0 ? QStringLiteral("Новый продукт %1").arg(c)
                                                               : stockName(ingredientProduct(c, i));
            x += QStringLiteral("<ingredient><name>%1</name><isCard>0</isCard><isComment>0</isComment>"
                                "<isVariant>0</isVariant><brutto>%2</brutto><netto>%3</netto><product><ed_izmer>"
                                "<ename>кг</ename><koef>1000</koef></ed_izmer><product_group>Группа %4</product_group>"
                                "<fat>1</fat></product></ingredient>")
                     .arg(name)
                     .arg(10 + i)
                     .arg(8 + i)
                     .arg(i % 5);
        }
        // The held card is given by both name and number and lies five cards back: card 25 holds
        // "Блюдо 20", number 20. It comes before its holder in the document, so a reader going
        // from top to bottom has met it already. This line comes on top of the eight ingredients.
        if (holdsCard(c))
            x += QStringLiteral("<ingredient><name>%1</name><isCard>1</isCard><isComment>0</isComment>"
                                "<isVariant>0</isVariant><Vloj_Number>%2</Vloj_Number><netto>50</netto></ingredient>")
                     .arg(cardName(c - 5))
                     .arg(c - 5);
        x += QStringLiteral("</recipe>");
    }
    return (x + QStringLiteral("</entities>")).toUtf8();
}

// The kitchen the cards go into: four consumer types, a unit and the
// 8,000 products the cards name (in five groups).
void cardKitchen(dao::Database &d)
{
    sqlite3 *h = d.handle();
    check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h);
    {
        Statement menu(h, "insert into type_menu (tname, status, sumdolpotr) values ('Школа', 2, 100)");
        menu.run();
        Statement type(h, "insert into type_eating (shname, ename, status, id_type_menu) values (?, ?, -1, 1)");
        for (int t = 1; t <= kCardTypes; ++t)
            type.text(1, QStringLiteral("Тип %1").arg(t)).text(2, QStringLiteral("Тип %1").arg(t)).run();
        Statement unit(h, "insert into ed_izmer (ename, koef) values ('кг', 1000)");
        unit.run();
        Statement group(h, "insert into product_group (pname) values (?)");
        for (int g = 0; g < 5; ++g)
            group.text(1, QStringLiteral("Группа %1").arg(g)).run();
        Statement product(h, "insert into products (pname, id_ed_izmer, id_product_group, rule_okr) values (?, 1, ?, 3)");
        // Counting from 1 makes a stock product's row id equal to the number in its name, so
        // ingredientProduct's result serves as the id in bareCardInserts. Group g has id g + 1:
        // product 7 goes into "Группа 2", id 3.
        for (int p = 1; p <= kCardProducts; ++p)
            product.text(1, stockName(p)).whole(2, 1 + p % 5).run();
    }
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h);
}

// The rows the card import writes, with prepared statements in one
// transaction; each card in a savepoint, or not.
void bareCardInserts(dao::Database &d, bool savepoints = true)
{
    sqlite3 *h = d.handle();
    check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h);
    {
        Statement collection(h, "insert into RECEPTUR (namev, namesh) values ('Сборник рецептур', 'СР')");
        collection.run();
        const qlonglong collectionId = sqlite3_last_insert_rowid(h);
        // Categories and treatments go in from 0 up into tables cardKitchen leaves alone, so their
        // ids are the number plus 1: card 37 stores category id 8 and treatment id 3 below.
        Statement category(h, "insert into type_meal (tname) values (?)");
        for (int k = 0; k < 10; ++k)
            category.text(1, QStringLiteral("Категория %1").arg(k)).run();
        Statement treatment(h, "insert into type_culinary (cname) values (?)");
        for (int k = 0; k < 5; ++k)
            treatment.text(1, QStringLiteral("Обработка %1").arg(k)).run();
        Statement vitamin(h, "insert into vitamin (vname, shname, ispCard) values (?, ?, -1)");
        for (const char *v : {"A", "C"})
            vitamin.text(1, QString::fromLatin1(v)).text(2, QString::fromLatin1(v)).run();
        Statement card(h, "insert into card_recipes (cname, id_type_meal, id_type_culinary, description, orgOc, fat, "
                          "protein, carbohyd, calories, cost, pr_fat, pr_protein, pr_carbohyd, pr_call, number, "
                          "id_receptur) values (?, ?, ?, ?, ' ', 1.5, 2.25, 10, 120.5, 0, 0, 0, 0, 0, ?, ?)");
        Statement cardVitamin(h, "insert into CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kolpr) values (?, ?, ?, 0)");
        Statement output(h, "insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                            "values (?, ?, ?, 0, 0)");
        Statement product(h, "insert into products (pname, id_ed_izmer, id_product_group, fat, protein, carbohyd, "
                             "calories, time_storage, time_period, plpris, rule_okr, procNe, schif) "
                             "values (?, 1, ?, 1, 0, 0, 0, 0, 0, 0, 0, 0, ' ')");
        Statement line(h, "insert into recipes (id_card_recipes, id_product, isComment, isVariant, isCard, id_MainCard, "
                          "comment, brutto, netto, brutto2, netto2, vih_kol) values (?, ?, 0, 0, ?, 0, '', ?, ?, 0, 0, 0)");
        // Holds the row ids by card number, with slot 0 unused because cards count from 1. A
        // holding card finds its earlier card here without a query.
        std::vector<qlonglong> cards(kCards + 1, 0);
        for (int c = 1; c <= kCards; ++c) {
            // The savepoint name can be reused because each one is released before the next card
            // opens its own. A release inside the outer transaction makes nothing permanent; that
            // happens at the commit.
            if (savepoints)
                check(sqlite3_exec(h, "savepoint card", nullptr, nullptr, nullptr), h);
            card.text(1, cardName(c))
                .whole(2, 1 + c % 10)
                .whole(3, 1 + c % 5)
                .text(4, QStringLiteral("Приготовить блюдо %1").arg(c))
                .text(5, QString::number(c))
                .whole(6, collectionId)
                .run();
            // Stored twice at once: id serves this card's own rows, and the vector serves a card
            // five numbers on. It must come right after the card's insert, before the rows below
            // change the last row id.
            const qlonglong id = cards[size_t(c)] = sqlite3_last_insert_rowid(h);
            cardVitamin.whole(1, 1).whole(2, id).num(3, 0.1).run();
            cardVitamin.whole(1, 2).whole(2, id).num(3, 2).run();
            for (int t = 1; t <= kCardTypes; ++t)
                output.whole(1, id).whole(2, t).whole(3, 100 + 25 * t).run();
            for (int i = 0; i < kIngredients; ++i) {
                qlonglong productId = ingredientProduct(c, i);
                // The new product is inserted between the card's lines, since the line that
                // follows needs its id. It replaces the stock product picked above, so the card
                // still has eight product lines.
                if (namesNewProduct(c) && i == 0) {
                    product.text(1, QStringLiteral("Новый продукт %1").arg(c)).whole(2, 1 + i % 5).run();
                    productId = sqlite3_last_insert_rowid(h);
                }
                line.whole(1, id).whole(2, productId).whole(3, 0).num(4, 10 + i).num(5, 8 + i).run();
            }
            // For a held card id_product carries the id of a card instead of a product, marked by
            // isCard = -1. Its brutto is 0, as the document gives only a netto of 50.
            if (holdsCard(c))
                line.whole(1, id).whole(2, cards[size_t(c - 5)]).whole(3, -1).num(4, 0).num(5, 50).run();
            if (savepoints)
                check(sqlite3_exec(h, "release card", nullptr, nullptr, nullptr), h);
        }
    }
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    programfolder::setPath(dir.path());
    prompts::install(std::make_unique<Silent>());
    QDir().mkpath(import::examplesFolder());
    const QString package = QDir(import::examplesFolder()).filePath(QStringLiteral("bench.zip"));
    if (!writeZip(package, productsDocument(), sanpinDocument()))
        return 1;
    const QString path = dir.filePath(QStringLiteral("bench.db"));

    // At least one round runs: a BENCH_RUNS of 0, a negative number or text that is not a number
    // (read as 0) becomes 1. That keeps the best times from staying at their start value.
    const int rounds = qEnvironmentVariableIsSet("BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS"))
                                                               : kRounds;
    // Larger than a real time in nanoseconds, so the first round replaces it. The minimum is kept
    // because other work on the machine tends to add to a time.
    double best = 1e100;
    double bestBare = 1e100;
    for (int round = 0; round < rounds; ++round) {
        {
            // Building the database comes before the timer starts, so its cost stays out of the
            // time. The block closes the database at its end, before the bare side deletes the
            // same file.
            std::unique_ptr<dao::Database> d = newDatabase(path);
            QElapsedTimer t;
            t.start();
            import::PackageRun run;
            run.noCollectionChosen = true;
            int counter = 1;
            import::ImportReferencePackage(*d, package, kAct, run, counter);
            best = std::min(best, double(t.nsecsElapsed()));
            // Checked in the first round only and after the time is taken: 2,000 * 5 = 10,000
            // vitamin rows and 5 * 100 = 500 norms. A partial import would look fast, so it ends
            // the run instead of giving a ratio.
            if (round == 0 && (d->scalar(QStringLiteral("select count(*) from vitamin_quantity")).toInt()
                                   != kProducts * kPerProduct
                               || d->scalar(QStringLiteral("select count(*) from norms")).toInt() != kTypes * kNorms)) {
                std::fprintf(stderr, "the import did not write every row\n");
                return 1;
            }
        }
        {
            std::unique_ptr<dao::Database> d = newDatabase(path);
            QElapsedTimer t;
            t.start();
            bareInserts(*d);
            bestBare = std::min(bestBare, double(t.nsecsElapsed()));
        }
    }
    std::printf("package_import ratio %.3f\n", best / bestBare);
    std::fflush(stdout);

    QElapsedTimer parse;
    parse.start();
    QDomDocument cards;
    if (!cards.setContent(collectionDocument()))
        return 1;
    const double parsed = double(parse.nsecsElapsed()) / 1e6;
    const QString kitchen = dir.filePath(QStringLiteral("kitchen.db"));
    {
        // The filled kitchen is built once and closed at the end of this block, so the file is
        // complete when fresh copies it.
        std::unique_ptr<dao::Database> d = newDatabase(kitchen);
        cardKitchen(*d);
    }
    // Gives each measurement its own copy of the kitchen. The remove is needed because QFile::copy
    // does not overwrite an existing file; without it the next round would run on a database that
    // already holds the cards.
    auto fresh = [&] {
        QFile::remove(path);
        QFile::copy(kitchen, path);
        return dao::Database::open(path);
    };
    double bestCards = 1e100, bestCardsBare = 1e100, bestPlain = 1e100;
    for (int round = 0; round < rounds; ++round) {
        {
            std::unique_ptr<dao::Database> d = fresh();
            QElapsedTimer t;
            t.start();
            import::PackageImportState state;
            import::ImportCollectionCards(*d, cards, state);
            bestCards = std::min(bestCards, double(t.nsecsElapsed()));
            if (round == 0
                && (d->scalar(QStringLiteral("select count(*) from card_recipes")).toInt() != kCards
                    || d->scalar(QStringLiteral("select count(*) from recipes")).toInt()
                           != kCards * kIngredients + (kCards + 4) / 10 - 1)) {
                std::fprintf(stderr, "the card import did not write every row\n");
                return 1;
            }
        }
        {
            std::unique_ptr<dao::Database> d = fresh();
            QElapsedTimer t;
            t.start();
            bareCardInserts(*d);
            bestCardsBare = std::min(bestCardsBare, double(t.nsecsElapsed()));
        }
        // This third variant has no part in the ratio. Without BENCH_DETAIL bestPlain keeps its
        // start value, which is why the print below depends on the same variable.
        if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
            std::unique_ptr<dao::Database> d = fresh();
            QElapsedTimer t;
            t.start();
            bareCardInserts(*d, false);
            bestPlain = std::min(bestPlain, double(t.nsecsElapsed()));
        }
    }
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  collection of %d cards: parse %.1f ms, import %.1f ms, bare %.1f ms (%.1f ms without "
                     "savepoints)\n", kCards, parsed, bestCards / 1e6, bestCardsBare / 1e6, bestPlain / 1e6);
    std::printf("collection_import ratio %.3f\n", bestCards / bestCardsBare);
    return 0;
}
