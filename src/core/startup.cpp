#include "core/startup.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/options.h"
#include "core/utils.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace core {

namespace {

// A failing step from the start password on is reported and start-up goes
// on with the next step.
template<typename F>
void guardedStep(F &&step)
{
    try {
        step();
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Произошла непредвиденная ошибка. ") + QString::number(e.code())
                          + QLatin1Char(' ') + e.message());
    } catch (const std::exception &e) {
        prompts::critical(QStringLiteral("Произошла непредвиденная ошибка. 0 ") + QString::fromUtf8(e.what()));
    }
}

bool guardedCheck(const std::function<bool(const QString &)> &hook, const QString &path)
{
    bool ok = false;
    guardedStep([&] { ok = hook && hook(path); });
    return ok;
}

// The remembered database file is missing: says so and asks whether a new
// database is made at that place (its folder too, when that is gone).
bool offerNewDatabase(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    prompts::critical(QStringLiteral("Файл базы данных ") + shown + QStringLiteral(" не найден!"));
    if (!prompts::yesNo(QStringLiteral("Создать новую базу данных ") + shown
                            + QStringLiteral("? \"Нет\" – завершить работу программы."),
                        prompts::Icon::Question, false))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        prompts::critical(QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(folder)
                          + QStringLiteral(" для базы данных. Продолжение работы с базой данных невозможно!"));
        return false;
    }
    return true;
}

// A file that is there but no sound database: not one at all, or one the
// engine finds damaged.
bool isDamagedDatabase(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    std::unique_ptr<dao::Database> db;
    try {
        db = dao::Database::openReadOnly(path, &outcome);
    } catch (const std::exception &) {
        return true;
    }
    if (!db)
        return outcome == dao::OpenOutcome::NotADatabase;
    try {
        return db->scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() != QLatin1String("ok");
    } catch (const std::exception &) {
        return true;
    }
}

}  // namespace

QString defaultDatabasePath()
{
    return programfolder::file(QStringLiteral("vlmr.db"));
}

void readStartupSettings(const std::function<void()> &findStandardCollection)
{
    AppState &s = state();
    // Each setting is read on its own: one that fails is written to the
    // action log and told, and those after it are read all the same (the
    // database path above all).
    auto step = [](const QString &what, const std::function<void()> &read) {
        QString error;
        try {
            read();
            return;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("неизвестная ошибка");
        }
        const QString text = QStringLiteral("Не удалось прочитать ") + what + QStringLiteral(": ") + error;
        LogAction(text);
        prompts::warning(text);
    };
    step(QStringLiteral("точность округления (взята 3)"), [] {
        // A stored rounding the program does not support is told once and
        // replaced; the options hold the one that counts.
        const QString told = replaceUnsupportedRounding();
        if (!told.isEmpty()) {
            LogAction(told);
            prompts::warning(told);
        }
    });
    if (findStandardCollection) {
        // The search reports its own failures; one it does not catch
        // must not leave the paths and the catalogue unset.
        try {
            findStandardCollection();
        } catch (const std::exception &e) {
            LogAction(QStringLiteral("Не удалось найти стандартный сборник: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            LogAction(QStringLiteral("Не удалось найти стандартный сборник."));
        }
    }
    step(QStringLiteral("путь к базе данных"), [&] {
        // No database is open yet: the chosen file is the one to open.
        const QString chosen = settings::text(QStringLiteral("User"), QStringLiteral("DB"), defaultDatabasePath());
        s.setCurrentDatabase(nullptr, chosen.trimmed().isEmpty() ? defaultDatabasePath() : chosen);
    });
    step(QStringLiteral("описание таблиц программы"), [] { fillCatalogue(); });
    // A store that could not be read answers defaults: the user learns which
    // database opens instead of finding another one without a word.
    const QString problem = settings::readProblem();
    if (!problem.isEmpty()) {
        const QString text = QStringLiteral("Не удалось прочитать настройки программы (") + problem +
                             QStringLiteral("). Для непрочитанных настроек взяты значения по умолчанию; база данных: ") +
                             QDir::toNativeSeparators(s.DatabasePath) + QLatin1Char('.');
        LogAction(text);
        prompts::warning(text);
    }
}

QString exclusiveAccessText(const QString &path)
{
    return QStringLiteral("Для открытия базы данных: ") + path
           + QStringLiteral(" требуется монопольный доступ. Закройте все программы, использующие эту базу данных, "
                            "после чего запустите программу \"")
           + prompts::applicationTitle() + QStringLiteral("\" заново.");
}

StartupResult Main(const StartupHooks &hooks)
{
    AppState &s = state();
    readStartupSettings(hooks.findStandardCollection);
    if (s.DatabasePath.isEmpty()) {
        // Never a database at a place nobody chose.
        prompts::critical(QStringLiteral("Путь к базе данных не задан. Продолжение работы с базой данных невозможно!"));
        return StartupResult::DatabaseFailed;
    }

    // The start password: a cancelled or closed dialog ends the program at
    // once, before anything touches the database.
    if (!settings::text(QStringLiteral("User"), QStringLiteral("Passw")).isEmpty()) {
        bool confirmed = false;
        try {
            confirmed = hooks.showLogin && hooks.showLogin();
        } catch (...) {
            confirmed = false;
        }
        if (!confirmed)
            return StartupResult::PasswordCancelled;
    }

    if (hooks.showSplash)
        guardedStep([&] { hooks.showSplash(); });

    // The database: a missing file is created and filled first (a first
    // start of a new installation); an existing file that fails the
    // verification ends start-up after the verification's own messages.
    const QString path = s.DatabasePath;
    // What a run killed half-way left behind (a database before its move
    // into place, an archive copy cut short) goes only once this run holds
    // what those files belong to: the program folder for its archive
    // copies, the database (by the lock beside it) for the files beside the
    // database, which the settings may put in a folder that other program
    // folders name too. A run starting beside another one would take away
    // the files that one is building. A run that finds another one working
    // in the folder or on the database (using it, or still making it) ends
    // as when the database is in another program's hands, and writes
    // nothing: it would make a second new database, or open the one the
    // other has.
    switch (programfolder::holdFolder()) {
    case programfolder::Hold::Held:
        break;
    case programfolder::Hold::HeldByAnother:
        prompts::warning(exclusiveAccessText(path));
        return StartupResult::DatabaseFailed;
    case programfolder::Hold::NotHeld:
        LogAction(QStringLiteral("Файл блокировки в папке программы не создан: временные файлы не удалены."));
        break;
    }
    const programfolder::Hold database = programfolder::holdDatabase(path);
    if (database == programfolder::Hold::HeldByAnother) {
        prompts::warning(exclusiveAccessText(path));
        return StartupResult::DatabaseFailed;
    }
    if (programfolder::holdFolder() == programfolder::Hold::Held)
        removeTemporaryFiles(QDir(programfolder::path()).filePath(QStringLiteral("Архив")));
    if (database == programfolder::Hold::Held)
        removeTemporarySiblings(path);
    else if (QFileInfo(path).absoluteDir().exists())
        LogAction(QStringLiteral("Файл блокировки рядом с базой данных не создан: временные файлы базы данных не "
                                 "удалены."));
    if (!QFileInfo::exists(path) && hooks.createAndFill) {
        // A remembered database that is gone (a removed stick, a renamed
        // folder) is never silently replaced: the user says whether a new
        // one is made in its place.
        if (!settings::text(QStringLiteral("User"), QStringLiteral("DB")).trimmed().isEmpty()
            && !offerNewDatabase(path))
            return StartupResult::DatabaseFailed;
        // A folder the offer has just made: the new database is built held.
        if (database == programfolder::Hold::NotHeld
            && programfolder::holdDatabase(path) == programfolder::Hold::HeldByAnother) {
            prompts::warning(exclusiveAccessText(path));
            return StartupResult::DatabaseFailed;
        }
        if (!guardedCheck(hooks.createAndFill, path))
            return StartupResult::DatabaseFailed;
    }
    if (!guardedCheck(hooks.openAndVerify, path)) {
        // A damaged file: the restore from the archive is offered here, as
        // the menu that offers it cannot be reached without a database.
        if (!isDamagedDatabase(path) || !guardedCheck(hooks.restoreFromArchive, path) || !s.db())
            return StartupResult::DatabaseFailed;
    }
    if (s.db()) {
        if (hooks.checkAndRepair)
            guardedStep([&] { hooks.checkAndRepair(); });
        if (hooks.showMainWindow)
            guardedStep([&] { hooks.showMainWindow(); });
        return StartupResult::MainWindowShown;
    }

    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString engineMessage;
    std::unique_ptr<dao::Database> db;
    try {
        db = dao::Database::open(path, &outcome, &engineMessage);
    } catch (const std::exception &e) {
        engineMessage = QString::fromUtf8(e.what());
    }
    if (!db) {
        QString text = QStringLiteral("Не удалось открыть файл базы данных ") + QDir::toNativeSeparators(path);
        if (outcome == dao::OpenOutcome::Locked)
            text += QStringLiteral(": файл занят другой программой");
        else if (!engineMessage.isEmpty())
            text += QStringLiteral(": ") + engineMessage;
        prompts::critical(text + QStringLiteral(". Продолжение работы с базой данных невозможно!"));
        return StartupResult::DatabaseFailed;
    }
    s.setCurrentDatabase(std::move(db), path);

    if (hooks.checkAndRepair)
        guardedStep([&] { hooks.checkAndRepair(); });
    if (hooks.showMainWindow)
        guardedStep([&] { hooks.showMainWindow(); });
    return StartupResult::MainWindowShown;
}

}  // namespace core
