// The stock card and the goods-movement journal on the storeroom of the
// generated kitchen after three years of deliveries and 768 posted days
// (bench/storeroom.h):
//   stock_cards ratio ...     the stock card of every product for the last
//                             month (read, and laid out on its sheets), against
//                             a bare grouped read of the same lines: each
//                             product's lots and approved lines before the
//                             month summed, and the month's receipts and lines
//                             grouped by product and document
//   goods_journal ratio ...   the goods-movement journal of ten products (every
//                             movement up to the last day), against the bare
//                             grouped read of their receipts and lines by
//                             product and document
// Each time is the median of BENCH_RUNS runs (5 unless told); BENCH_DETAIL=1
// prints the times, those of the saved prints too; BENCH_KEEP=<folder> keeps
// the database there as stockcards.db (for EXPLAIN QUERY PLAN).

#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "reports/stockstatements.h"
#include "storeroom.h"
#include "support/scriptedprompts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

namespace {

using kitchen::median;
using kitchen::readAll;

constexpr int kDays = 768;

int runs()
{
    return qEnvironmentVariableIsSet("BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS")) : 5;
}

// Balances before the start: the lots and the approved lines before it, by product.
const char *const kBareOpening =
    "SELECT s.id_product, sum(s.quantity) FROM storage AS s JOIN receipt AS r ON r.id = s.id_receipt "
    "WHERE r.status = -1 AND r.rdate < ?1 AND s.IDSS = 1 GROUP BY s.id_product";
const char *const kBareOpeningLines =
    "SELECT s.id_product, sum(e.quantity) FROM expense AS e JOIN expence_docum AS d ON d.id = e.id_expence_docum "
    "JOIN storage AS s ON s.id = e.id_storage WHERE d.status = -1 AND d.ddate < ?1 AND s.IDSS = 1 "
    "GROUP BY s.id_product";
// The period's receipts and lines by product and document.
const char *const kBareReceipts =
    "SELECT s.id_product, r.id, r.rdate, r.\"№docum\", sum(s.quantity) FROM receipt AS r "
    "JOIN storage AS s ON s.id_receipt = r.id WHERE r.status = -1 AND r.rdate >= ?1 AND r.rdate <= ?2 AND s.IDSS = 1 "
    "GROUP BY s.id_product, r.id";
const char *const kBareLines =
    "SELECT s.id_product, d.id, d.ddate, d.\"№docum\", sum(e.quantity) FROM expence_docum AS d "
    "JOIN expense AS e ON e.id_expence_docum = d.id JOIN storage AS s ON s.id = e.id_storage "
    "WHERE d.status = -1 AND d.ddate >= ?1 AND d.ddate <= ?2 AND s.IDSS = 1 GROUP BY s.id_product, d.id";
// Every receipt and line of the products given (a JSON list) by product and document.
const char *const kBareJournalReceipts =
    "SELECT s.id_product, r.id, r.rdate, r.\"№docum\", sum(s.quantity) FROM storage AS s "
    "JOIN receipt AS r ON r.id = s.id_receipt WHERE s.id_product IN (SELECT value FROM json_each(?1)) "
    "AND r.status = -1 AND r.rdate <= ?2 AND s.IDSS = 1 GROUP BY s.id_product, r.id";
const char *const kBareJournalLines =
    "SELECT s.id_product, d.id, d.ddate, d.\"№docum\", sum(e.quantity) FROM storage AS s "
    "JOIN expense AS e ON e.id_storage = s.id JOIN expence_docum AS d ON d.id = e.id_expence_docum "
    "WHERE s.id_product IN (SELECT value FROM json_each(?1)) AND d.status = -1 AND d.ddate <= ?2 AND s.IDSS = 1 "
    "GROUP BY s.id_product, d.id";

// Milliseconds of a bare statement with its texts bound (?1, ?2).
double bare(sqlite3 *h, const char *sql, const QByteArray &first, const QByteArray &second = {})
{
    QVariantList params{QString::fromUtf8(first)};
    if (!second.isNull())
        params << QString::fromUtf8(second);
    return readAll(h, sql, params);
}

double cards(dao::Database &db, const QList<int> &products, const QDate &start, const QDate &end)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<wb::Workbook> book = wb::defaultTemplate(reports::kStockCardTemplate);
    if (!book)
        qFatal("no stock card template");
    reports::fillStockCards(db, *book, 1, products, start, end, start.isValid() ? QString() : reports::kGoodsMovementTitle);
    if (book->sheetCount() != products.size())
        qFatal("the stock card has %d sheets", book->sheetCount());
    return double(timer.nsecsElapsed()) / 1e6;
}

double printed(dao::Database &db, const QList<int> &products, const QDate &start, const QDate &end)
{
    QElapsedTimer timer;
    timer.start();
    const wb::SaveResult r = start.isValid()
        ? reports::printStockCards(db, 1, products, start, end, QStringLiteral("Карточка"))
        : reports::printGoodsMovement(db, 1, products, end);
    if (!r.saved)
        qFatal("the stock card was not saved");
    QFile::remove(r.path);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PromptScript prompts;
    const kitchen::BenchFolder dir;
    reports::printTarget().programFolder = dir.path();
    reports::printTarget().opener = [](const QString &) { return true; };
    dao::Database &db = kitchen::openKitchen(dir.path());
    const QDate last = kitchen::kFirstDay.addDays(kDays - 1);
    {
        dao::Transaction t(db);
        kitchen::referenceBooks(db);
        kitchen::history(db, kitchen::kFirstDay.addYears(-3), kitchen::kFirstDay, last,
                         kitchen::IssuePattern{{1, 2, 3, 4, 5, 6, 7, 8}, 4});
        t.commit();
    }
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        const QString path = QDir(qEnvironmentVariable("BENCH_KEEP")).filePath(QStringLiteral("stockcards.db"));
        QFile::remove(path);
        db.execute("VACUUM INTO ?", {path});
    }
    sqlite3 *h = db.handle();
    const QDate start = last.addDays(-29);
    const QByteArray from = start.toString(Qt::ISODate).toUtf8();
    const QByteArray to = last.toString(Qt::ISODate).toUtf8();
    const bool detail = qEnvironmentVariableIsSet("BENCH_DETAIL");

    QList<int> every;
    for (int p = 1; p <= kitchen::kProducts; ++p)
        every << p;
    auto bareCards = [&] {
        return bare(h, kBareOpening, from) + bare(h, kBareOpeningLines, from) + bare(h, kBareReceipts, from, to) +
               bare(h, kBareLines, from, to);
    };
    cards(db, every, start, last);  // warm up
    bareCards();
    std::vector<double> ours, base;
    for (int run = 0; run < runs(); ++run) {
        ours.push_back(cards(db, every, start, last));
        base.push_back(bareCards());
    }
    if (detail)
        std::fprintf(stderr, "  stock card of %d products for %s..%s: %.1f ms (saved %.1f ms), bare %.1f ms\n",
                     int(every.size()), from.constData(), to.constData(), median(ours),
                     printed(db, every, start, last), median(base));
    std::printf("stock_cards ratio %.2f\n", median(ours) / median(base));
    std::fflush(stdout);

    QList<int> ten;
    for (int p = 7; p <= kitchen::kProducts && ten.size() < 10; p += 19)
        ten << p;
    QByteArray tenJson = "[";
    for (int p : ten)
        tenJson += (tenJson.size() > 1 ? "," : "") + QByteArray::number(p);
    tenJson += "]";
    auto bareJournal = [&] { return bare(h, kBareJournalReceipts, tenJson, to) + bare(h, kBareJournalLines, tenJson, to); };
    cards(db, ten, QDate(), last);
    bareJournal();
    ours.clear();
    base.clear();
    for (int run = 0; run < runs(); ++run) {
        ours.push_back(cards(db, ten, QDate(), last));
        base.push_back(bareJournal());
    }
    if (detail)
        std::fprintf(stderr, "  journal of %d products up to %s: %.1f ms (saved %.1f ms), bare %.1f ms; %lld lots, %lld lines\n",
                     int(ten.size()), to.constData(), median(ours), printed(db, ten, QDate(), last), median(base),
                     db.scalar("SELECT count(*) FROM storage").toLongLong(),
                     db.scalar("SELECT count(*) FROM expense").toLongLong());
    std::printf("goods_journal ratio %.2f\n", median(ours) / median(base));
    if (detail) {
        const reports::TurnoverRequest month{start, last, 0, true, true, reports::TurnoverLayout::Products};
        QElapsedTimer timer;
        timer.start();
        const int rows = int(reports::turnoverRows(db, month).size());
        std::fprintf(stderr, "  turnover statement of %s..%s: %d rows, %.1f ms\n", from.constData(), to.constData(), rows,
                     double(timer.nsecsElapsed()) / 1e6);
    }
    core::resetState();
    return 0;
}
