// Builds, once at build time, the database every new file starts from: the
// create and open runs of the structure code on an empty file. The program
// carries the result and copies it for a new database instead of running
// every structure step again. Any message the runs would show is a failure
// here: it is printed and the build stops.

#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

bool g_asked = false;

// Nothing is asked while a new database is built; a message means a fault.
class PrintingPrompts : public prompts::Service {
public:
    prompts::Answer ask(const prompts::Prompt &prompt) override
    {
        g_asked = true;
        std::fprintf(stderr, "make_new_database: %s\n", prompt.text.toLocal8Bit().constData());
        return prompts::closedAnswer(prompt.buttons);
    }
    prompts::InputResult input(const QString &text, const QString &, const QString &, prompts::InputMode) override
    {
        g_asked = true;
        std::fprintf(stderr, "make_new_database: %s\n", text.toLocal8Bit().constData());
        return {};
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_new_database <output file>\n");
        return 2;
    }
    const QString output = QFile::decodeName(argv[1]);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "make_new_database: no temporary folder\n");
        return 1;
    }
    // The build's own folder and settings, never the user's.
    programfolder::setPath(dir.path());
    settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
    prompts::install(std::make_unique<PrintingPrompts>());

    const QString building = dir.filePath(QStringLiteral("newdatabase.db"));
    try {
        std::unique_ptr<dao::Database> db = dao::Database::create(building);
        if (!db::detail::buildNewDatabase(*db) || g_asked) {
            std::fprintf(stderr, "make_new_database: the new database could not be built\n");
            return 1;
        }
        db->execute(QStringLiteral("VACUUM"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_new_database: %s\n", e.what());
        return 1;
    }
    QFile::remove(output);
    if (!QFile::copy(building, output)) {
        std::fprintf(stderr, "make_new_database: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
