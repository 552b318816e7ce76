// The export of technological cards to XML against bare reads and a bare
// write:
//   card_export  every card of a kitchen of 400 dishes of 8 to 13 products
//                and 4 consumer types (realkitchen.h's reference books)
//                written into a collection file, against reading the same
//                rows (each card, its lines, outputs and vitamins, and every
//                product once) with bare prepared statements and writing a
//                file of the same size.
// Prints "<case> ratio <export time / bare time>" (best of BENCH_RUNS rounds,
// 5 unless told); BENCH_DETAIL=1 prints the times and the file's size.

#include "realkitchen.h"

#include "barerows.h"
#include "import/cardexport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

double bareRun(dao::Database &db, const std::vector<qlonglong> &cards, const QString &path, qint64 bytes)
{
    sqlite3 *h = db.handle();
    auto prepare = [h](const char *sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(h));
        return st;
    };
    QElapsedTimer timer;
    timer.start();
    double sink = 0;
    sqlite3_stmt *products = prepare("SELECT p.*, e.ename, e.koef, g.pname FROM products p LEFT JOIN ed_izmer e ON "
                                     "e.id = p.id_ed_izmer LEFT JOIN product_group g ON g.id = p.id_product_group");
    while (sqlite3_step(products) == SQLITE_ROW)
        sink += kitchen::rowSink(products);
    sqlite3_finalize(products);
    sqlite3_stmt *perCard[] = {
        prepare("SELECT * FROM card_recipes c LEFT JOIN type_meal tm ON tm.id = c.id_type_meal LEFT JOIN type_culinary "
                "tc ON tc.id = c.id_type_culinary LEFT JOIN RECEPTUR r ON r.ID = c.id_receptur WHERE c.id = ?"),
        prepare("SELECT * FROM recipes WHERE id_card_recipes = ? ORDER BY id"),
        prepare("SELECT * FROM output o JOIN type_eating t ON t.id = o.id_type_eating WHERE o.id_card_recipe = ?"),
        prepare("SELECT * FROM CARD_VITAMIN cv JOIN vitamin v ON v.id = cv.id_vitamin WHERE cv.id_card_recipes = ?")};
    for (const qlonglong card : cards)
        for (sqlite3_stmt *st : perCard) {
            sqlite3_bind_int64(st, 1, card);
            while (sqlite3_step(st) == SQLITE_ROW)
                sink += kitchen::rowSink(st);
            sqlite3_reset(st);
        }
    for (sqlite3_stmt *st : perCard)
        sqlite3_finalize(st);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(bytes, char('a' + int(sink) % 2)));
    file.close();
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    dao::Database &db = kitchen::openKitchen(dir.path());
    {
        dao::Transaction t(db);
        realkitchen::referenceBooks(db);
        t.commit();
    }
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
    const std::vector<qlonglong> cards = import::cardsToExport(db, import::CardExportScope::All, 0, 0);
    const QString exported = dir.filePath(QStringLiteral("cards.xml"));
    const QString bare = dir.filePath(QStringLiteral("bare.xml"));
    double best = 1e9, bestBare = 1e9;
    qint64 bytes = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const import::CardExportResult result =
            import::ExportCardsToFile(db, import::cardsToExport(db, import::CardExportScope::All, 0, 0), exported);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        if (!result.written)
            qFatal("%s", qPrintable(result.error));
        bytes = QFileInfo(exported).size();
        bestBare = std::min(bestBare, bareRun(db, cards, bare, bytes));
    }
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  %zu cards, %lld bytes: export %.3f s, bare %.3f s\n", cards.size(),
                     static_cast<long long>(bytes), best, bestBare);
    std::printf("card_export ratio %.2f\n", best / bestBare);
    return 0;
}
