// Building a new database, against the same work done bare:
//   new_database ratio ...   creating and verifying a new database file /
//                            writing the built file the program carries to
//                            a new file, checking it and reading every
//                            table's fields and indexes with bare SQLite, as
//                            the opening verifies them (where the program carries no built
//                            file: executing its schema's statements, tables
//                            and indexes, in one transaction on a new file).
// The schema executed bare is printed beside, for the record.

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

// The built file's bytes written to a new file, opened bare and its schema read.
double bareCopy(const QString &path, const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f || std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) != size_t(bytes.size()))
        std::abort();
    std::fclose(f);
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (sqlite3_exec(h, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_stmt *tables = nullptr;
    sqlite3_prepare_v2(h, "SELECT t.name, f.name, f.type, f.pk FROM sqlite_master AS t "
                          "JOIN pragma_table_info(t.name) AS f WHERE t.type = 'table' UNION ALL "
                          "SELECT t.name, i.name, i.[unique], i.origin FROM sqlite_master AS t "
                          "JOIN pragma_index_list(t.name) AS i WHERE t.type = 'table'", -1, &tables, nullptr);
    int rows = 0;
    while (sqlite3_step(tables) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(tables);
    sqlite3_close(h);
    if (rows == 0)
        std::abort();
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

    QByteArray built;
    if (db::detail::carriesBuiltNewDatabase()) {
        QFile f(QStringLiteral(":/db/newdatabase.db"));
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        built = f.readAll();
        bareCopy(fresh(), built);
    }
    std::vector<double> ours, bare, schema;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(ourBuild(fresh()));
        if (!built.isEmpty())
            bare.push_back(bareCopy(fresh(), built));
        schema.push_back(bareBuild(fresh(), script));
    }
    std::printf("new_database ratio %.2f\n", median(ours) / median(built.isEmpty() ? schema : bare));
    std::fprintf(stderr, "  new database %.1f ms, the built file written and opened bare %.1f ms, bare schema %.1f ms\n",
                 median(ours), bare.empty() ? 0.0 : median(bare), median(schema));
    return 0;
}
