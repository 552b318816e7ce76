// Building a new database, against running the same schema bare:
//   new_database ratio ...   creating and verifying a new database file /
//                            executing its schema's statements (tables and
//                            indexes, as the built file holds them) with
//                            bare SQLite in one transaction on a new file.

#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 9;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The statements that made the tables and indexes of a database file.
QByteArray schemaScript(const QString &path)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY type = 'index', rowid",
                       -1, &st, nullptr);
    QByteArray script;
    while (sqlite3_step(st) == SQLITE_ROW)
        script += QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + ";\n";
    sqlite3_finalize(st);
    sqlite3_close(h);
    return script;
}

double bareBuild(const QString &path, const QByteArray &script)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    char *error = nullptr;
    if (sqlite3_exec(h, script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bare schema: %s\n", error);
        sqlite3_free(error);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return timer.nsecsElapsed() / 1e6;
}

double ourBuild(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    if (!db::CreateVerifiedDatabase(path))
        std::fprintf(stderr, "cannot build the database\n");
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    programfolder::setPath(dir.path());
    settings::useFile(dir.filePath(QStringLiteral("settings.ini")));

    int n = 0;
    auto fresh = [&] { return dir.filePath(QStringLiteral("new%1.db").arg(++n)); };
    const QString first = fresh();
    ourBuild(first);  // warm up, and the schema the bare run executes
    const QByteArray script = schemaScript(first);
    bareBuild(fresh(), script);

    std::vector<double> ours, bare;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(ourBuild(fresh()));
        bare.push_back(bareBuild(fresh(), script));
    }
    std::printf("new_database ratio %.2f\n", median(ours) / median(bare));
    std::fprintf(stderr, "  new database %.1f ms, bare schema %.1f ms\n", median(ours), median(bare));
    return 0;
}
