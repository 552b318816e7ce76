/*
 * Opens, checks and upgrades database files and makes new ones. Opening a file and building a full
 * new one both go through detail::verifyAndUpgrade, which compares the base tables with the schema
 * catalogue, adds missing extended tables, runs the upgrade steps and stamps the program version
 * last. Before that, openRun looks for damage and for triggers, because the upgrade is the first
 * step that writes. Open-and-verify closes the file again, so its caller has to open it for use.
 * Expected failures are mostly shown where they are found and passed on as false;
 * createNewDatabaseFile throws those it has not shown.
 */
#include "db/opendatabase.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/database.h"
#include "core/startup.h"
#include "core/utils.h"
#include "db/internal.h"
#include "db/schema.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"

#include <QtCore/QVarLengthArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>
#include <QtCore/QUuid>

#include <cerrno>
#include <exception>

namespace db {

namespace detail {

// Quotes a table or field name for SQL, doubling inner quotation marks: a"b becomes "a""b". For
// names only; values are bound as parameters.
QString q(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Picks the row with the lowest rowid. In an empty table min(rowid) is null, the condition matches
// nothing and an update changes no row.
QString firstRowCondition(const QString &table)
{
    return QStringLiteral("rowid = (select min(rowid) from %1)").arg(q(table));
}

// A failed lookup counts as a missing field, so false does not prove that the field is absent.
bool hasField(dao::Database &db, const QString &table, const QString &field)
{
    try {
        return db.fieldDef(table, field).has_value();
    } catch (const std::exception &) {
        return false;
    }
}

void logPassedOver(const QString &what, const std::exception &e)
{
    core::LogAction(QStringLiteral("Пропущено при открытии базы данных (") + what + QStringLiteral("): ") +
                    QString::fromUtf8(e.what()));
}

// The caller does not learn of a failure: the statement and its reason go to the action log and
// the work goes on. Use it only where the following steps can do without the result.
void executeQuietly(dao::Database &db, const QString &sql, const dao::Params &params)
{
    try {
        db.execute(sql, params);
    } catch (const std::exception &e) {
        logPassedOver(sql, e);
    }
}

// To be called from inside a catch block: it looks at the exception being handled there, lets a
// full disk travel on and returns for everything else. This way a handler can pass over ordinary
// failures without hiding a full disk.
void rethrowDiskFull()
{
    // A bare throw with no exception in flight would end the program.
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const dao::Error &e) {
        // Leaves the function: a throw from one handler is not caught by the catch (...) beside
        // it.
        if (e.diskFull())
            throw;
    } catch (...) {
    }
}

// Like rethrowDiskFull, it reads the exception being handled and belongs in a catch block. The
// text begins with a space, so it can be joined to a finished sentence; for other failures it is
// empty.
QString diskFullNote()
{
    if (!std::current_exception())
        return {};
    try {
        throw;
    } catch (const dao::Error &e) {
        if (e.diskFull())
            return QLatin1Char(' ') + e.message();
    } catch (...) {
    }
    return {};
}

// The leading number of a text, a point (or a comma, when asked) as the
// decimal separator; 0 when the text does not begin with one. Read in place:
// a package has thousands of them.
double leadingNumber(QStringView text, bool commaIsPoint)
{
    // With commaIsPoint, " -12,5 кг" gives -12.5; without it, reading stops at the comma and gives
    // -12.
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    bool digits = false;
    // Position of the first separator, -1 while there is none. A second one ends the number:
    // "1.2.3" reads as 1.2.
    qsizetype point = -1;
    while (end < t.size()) {
        const QChar c = t.at(end);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits = true;
            ++end;
        } else if ((c == QLatin1Char('.') || (commaIsPoint && c == QLatin1Char(','))) && point < 0) {
            point = end;
            ++end;
        } else {
            break;
        }
    }
    // A sign or a point alone is not a number: "-" and "." give 0.
    if (!digits)
        return 0.0;
    const QStringView number = t.left(end);
    if (point < 0 || number.at(point) == QLatin1Char('.'))
        return number.toDouble();
    QVarLengthArray<QChar, 32> withPoint(number.begin(), number.end());
    withPoint[point] = QLatin1Char('.');
    return QStringView(withPoint.data(), withPoint.size()).toDouble();
}

}  // namespace detail

namespace {

using detail::q;

// A failure found by the strict check; its text is the message shown.
struct StructureError {
    // The struct does not derive from std::exception, so a handler for those would let it pass;
    // verifyAndUpgrade catches it by its own type to show this text instead of the general one.
    QString text;
};

const QString kCannotContinueFile = QStringLiteral(". Продолжение работы с этим файлом невозможно.");
const QString kCannotContinue = QStringLiteral(" не соответствует формату. Продолжение работы невозможно.");

// Reads a value as the leading decimal number of "0" followed by its text,
// so that null and empty count as 0.
double versionPart(const QVariant &value)
{
    // The leading zero also cancels a sign: "5" becomes "05" and reads as 5, while "-3" becomes
    // "0-3" and reads as 0, so no part is negative.
    return detail::leadingNumber(QLatin1Char('0') + (value.isNull() ? QString() : value.toString().trimmed()));
}

// Checks in one direction: whatever the catalogue expects must be present and equal, while
// additional fields and indexes in the file are not looked at. The first difference throws and
// ends the check. Table names must match in letter case, field and index names need not.
void verifyBaseTable(dao::Database &db, const TableDefinition &def)
{
    if (!db.tableNames().contains(def.TableName))  // exact, letter case included
        throw StructureError{QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: ")
                             + def.TableName + kCannotContinueFile};
    // One read of the table's fields and indexes serves every check.
    const dao::TableDef present = db.tableDef(def.TableName);
    // The pointers returned here and by indexNamed lead into present, so they hold only as long as
    // it lives unchanged.
    auto fieldNamed = [&](const QString &name) -> const dao::FieldDef * {
        for (const dao::FieldDef &f : present.fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    auto indexNamed = [&](const QString &name) -> const dao::IndexDef * {
        for (const dao::IndexDef &i : present.indexes)
            if (i.name.compare(name, Qt::CaseInsensitive) == 0)
                return &i;
        return nullptr;
    };
    for (const FieldDefinition &expected : def.Fields) {
        const dao::FieldDef *actual = fieldNamed(expected.name);
        if (!actual)
            throw StructureError{QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: ")
                                 + def.TableName + QStringLiteral(" отсутствует поле: ") + expected.name
                                 + kCannotContinueFile};
        const QString where = expected.name + QStringLiteral(" таблицы ") + def.TableName;
        if (actual->type != expected.type)
            throw StructureError{QStringLiteral("Тип данных поля ") + where + kCannotContinue};
        if (actual->size != expected.size)
            throw StructureError{QStringLiteral("Размер поля ") + where + kCannotContinue};
        if (actual->attributes != expected.attributes)
            throw StructureError{QStringLiteral("Параметры поля ") + where
                                 + QStringLiteral(" не соответствуют формату. Продолжение работы невозможно.")};
    }
    // Names and field lists of the indexes are parallel, matched by j. A name of one space is a
    // slot without an index: it is skipped but still counted, so the following entries keep their
    // positions.
    for (int j = 0; j < def.IndexNames.size(); ++j) {
        const QString &name = def.IndexNames.at(j);
        if (name == QLatin1String(" "))
            continue;
        const dao::IndexDef *index = indexNamed(name);
        if (!index)
            throw StructureError{QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: ")
                                 + def.TableName + QStringLiteral(" отсутствует индекс: ") + name + kCannotContinueFile};
        if (index->fields != def.IndexFields.value(j))
            throw StructureError{QStringLiteral("Параметры индекса ") + name + QStringLiteral(" таблицы ")
                                 + def.TableName + kCannotContinue};
    }
}

// The name passed must already be in capitals: only the file's names are converted, so one with
// small letters would never match.
bool hasTableInCapitals(dao::Database &db, const QString &capitalName)
{
    const QStringList names = db.tableNames();
    for (const QString &n : names)
        if (n.toUpper() == capitalName)
            return true;
    return false;
}

// Creates the extended tables that the file lacks, each with its initial rows
// in one transaction.
bool createMissingExtendedTables(dao::Database &db)
{
    // Entries count from 1. A table that is present is passed over whole, so its initial rows are
    // not written a second time.
    for (int entry = 1; entry <= ExtendedEntriesCreated; ++entry) {
        const TableDefinition def = SchemaCatalogue(entry);
        if (hasTableInCapitals(db, def.TableName))
            continue;
        try {
            // Table and initial rows must succeed together: a table left without its rows would be
            // found present at the next opening and never get them.
            dao::Transaction tx(db);
            db.createTable(def.toDaoTable());
            detail::writeInitialRows(db, def);
            tx.commit();
        } catch (const std::exception &) {
            // diskFullNote works only here in the handler, while the exception is still being
            // handled.
            prompts::critical(QStringLiteral("Не удалось создать таблицу ") + def.TableName + QLatin1Char('.')
                              + detail::diskFullNote() + QStringLiteral(" Продолжение работы с базой данных невозможно!"));
            return false;
        }
    }
    return true;
}

// The create run's failure message; answers false.
bool createFailed(int code, const QString &description)
{
    prompts::critical(QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: ")
                      + QString::number(code) + QLatin1Char(' ') + description);
    return false;
}

// Makes only the base tables and the INF row. The extended tables are added when the file first
// goes through verifyAndUpgrade, for instance in openRun. The checks at the start keep an existing
// file from being touched.
bool createRun(const QString &path)
{
    const auto fail = createFailed;
    if (path.trimmed().isEmpty())
        return fail(0, QStringLiteral("Не указано имя файла."));
    if (QFileInfo::exists(path))
        return fail(0, QStringLiteral("Файл ") + path + QStringLiteral(" уже существует."));
    const QString building = core::temporarySibling(path);
    try {
        {
            // The inner block closes the database before the rename below.
            std::unique_ptr<dao::Database> db = dao::Database::create(building);
            detail::buildBaseTables(*db);
        }
        // Thrown rather than returned, so that a failed rename takes the same way as a failed
        // build, where the temporary file is removed.
        if (!QFile::rename(building, path))
            throw dao::Error(QStringLiteral("Не удалось записать файл ") + path);
    } catch (const dao::Error &e) {
        QFile::remove(building);
        return fail(e.code(), e.message());
    } catch (const std::exception &e) {
        QFile::remove(building);
        return fail(0, QString::fromUtf8(e.what()));
    }
    return true;
}

// A file noted at its last closing and unchanged since gets the cheap check, any other the quick
// check of the whole file. Damage and triggers are looked for before verifyAndUpgrade, so a file
// refused for them has not been altered by the upgrade. On true the file is sound in structure but
// closed.
bool openRun(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        prompts::critical(QStringLiteral("Файл базы данных ") + path + QStringLiteral(" не найден!"));
        return false;
    }
    // Asked before the file is opened: the opening run writes to it.
    const bool unchanged = core::unchangedSinceClosed(path);
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    std::unique_ptr<dao::Database> db;
    try {
        // Failure comes in two forms: a null result with the reason in outcome, or an exception,
        // which is treated as a file that is not a database.
        db = dao::Database::open(path, &outcome);
    } catch (const std::exception &) {
        db.reset();
        outcome = dao::OpenOutcome::NotADatabase;
    }
    // A damaged page is found before anything is written to the file.
    if (db && !(unchanged ? detail::passesCheapCheck(*db, path) : detail::passesQuickCheck(*db))) {
        db.reset();
        outcome = dao::OpenOutcome::NotADatabase;
    }
    if (!db) {
        const QString text = openFailureMessage(path, outcome);
        if (outcome == dao::OpenOutcome::Locked)
            prompts::warning(text);
        else
            prompts::critical(text);
        return false;
    }
    // The program makes no trigger: one in the file is someone else's and
    // would change or delete rows behind every edit. The file is left as it is.
    QStringList triggers;
    try {
        triggers = db->triggerNames();
    } catch (const dao::Error &) {
        prompts::critical(openFailureMessage(path, dao::OpenOutcome::NotADatabase));
        return false;
    }
    if (!triggers.isEmpty()) {
        prompts::critical(triggerRefusalMessage(path, triggers));
        return false;
    }
    const bool verified = detail::verifyAndUpgrade(*db);
    // Closed first, so that the note describes the file as it finally lies on disk. Only a
    // verified file is noted; after a failure the next opening does not rely on a new note.
    db.reset();
    if (verified)
        core::noteClosedCleanly(path);
    return verified;
}

}  // namespace

// The text depends on whether the main window is ready: then a previous database is still open and
// the message says that work goes on with it.
QString openFailureMessage(const QString &path, dao::OpenOutcome outcome)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (outcome) {
    case dao::OpenOutcome::Missing:
        return QStringLiteral("Файл базы данных ") + path + QStringLiteral(" не найден!");
    case dao::OpenOutcome::ReadOnly:
        // Opening another database from the menu keeps the one open.
        if (core::state().MainWindowReady)
            return QStringLiteral("Файл базы данных ") + shown
                   + QStringLiteral(" или его папка доступны только для чтения. Разрешите запись в файл и папку и "
                                    "откройте базу данных снова. Работа продолжается с прежней базой данных.");
        return QStringLiteral("Файл базы данных ") + shown
               + QStringLiteral(" или его папка доступны только для чтения. Разрешите запись в файл и папку, после "
                                "чего запустите программу \"")
               + prompts::applicationTitle() + QStringLiteral("\" заново.");
    case dao::OpenOutcome::NotADatabase:
        // At start the restore from the archive is offered next; from the
        // menu the open database stays, and restoring over it would be wrong.
        return QStringLiteral("Файл ") + shown + QStringLiteral(" поврежден или не является базой данных программы.")
               + (core::state().MainWindowReady ? QStringLiteral(" Работа продолжается с прежней базой данных.")
                                                : QString());
    case dao::OpenOutcome::Locked:
    // Shares the text for a locked file, which therefore also serves when the opening gave no
    // database but left outcome at its starting value.
    case dao::OpenOutcome::Opened:
        break;
    }
    return core::exclusiveAccessText(path);
}

QString triggerRefusalMessage(const QString &path, const QStringList &triggers)
{
    return QStringLiteral("В файле базы данных ") + QDir::toNativeSeparators(path)
           + QStringLiteral(" есть триггеры, которых программа не создает: ") + triggers.join(QStringLiteral(", "))
           + QStringLiteral(". Они могут менять и удалять данные при каждом изменении. Файл не открыт и не изменен."
                            " Продолжение работы с этим файлом невозможно.");
}

namespace detail {

// SQLite answers with the single row "ok" when it finds nothing wrong; the argument 1 ends the
// search at the first problem. A check that cannot run counts as failed.
bool passesQuickCheck(dao::Database &db)
{
    try {
        return db.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() == QLatin1String("ok");
    } catch (const std::exception &) {
        return false;
    }
}

// Compares the size the header implies with the real one: 250 pages of 4096 bytes must be a file
// of 1,024,000 bytes, so a shortened or lengthened file fails. After that only the schema table is
// examined. Damage inside other tables goes unnoticed, which is why openRun uses this only for a
// file unchanged since its last closing.
bool passesCheapCheck(dao::Database &db, const QString &path)
{
    try {
        // The engine has read the header and the schema as it opened the file.
        const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        return pages * pageSize == QFileInfo(path).size() &&
               db.scalar(QStringLiteral("PRAGMA quick_check('sqlite_master')")).toString() == QLatin1String("ok");
    } catch (const std::exception &) {
        return false;
    }
}

// One transaction for all tables and the INF row. The row is needed later: updates of INF address
// its first row and would change nothing in an empty table.
void buildBaseTables(dao::Database &db)
{
    dao::Transaction tx(db);
    for (int entry = 1; entry <= BaseEntryCount; ++entry)
        db.createTable(BaseSchemaCatalogue(entry).toDaoTable());
    db.execute(QStringLiteral("insert into INF default values"));
    tx.commit();
}

// On false the reason has been handed to a message and the transaction is left uncommitted. Only
// dao::Error is handled around the base tables; other exceptions go up to createNewDatabaseFile,
// which removes the file.
bool buildNewDatabase(dao::Database &db)
{
    // What the building says is shown once its transaction has ended.
    const prompts::HeldMessages held;
    // Declared after held and so destroyed before it: on every way out the transaction ends first
    // and the messages appear afterwards.
    dao::Transaction tx(db);
    try {
        buildBaseTables(db);
    } catch (const dao::Error &e) {
        return createFailed(e.code(), e.message());
    }
    if (!verifyAndUpgrade(db))
        return false;
    tx.commit();
    return true;
}

// The steps build on each other: the strict check only reads and stops a foreign or broken file
// before the first change, the missing tables come before the upgrade steps, and the version stamp
// comes last, so a file whose upgrade stopped early does not carry the new version.
bool verifyAndUpgrade(dao::Database &db)
{
    // Version check: a newer file is used but never stamped down.
    const bool fileIsNewer = stampedVersion(db) > programVersionNumber();
    if (fileIsNewer)
        prompts::information(QStringLiteral("Версия базы данных новее, чем версия программы. "
                                            "Для работы с этой базой рекомендуется обновить программу."));
    try {
        // The base tables are only compared, never mended here: a missing table or a field of
        // another type ends the opening. Only missing extended tables are created.
        for (int entry = 1; entry <= BaseEntryCount; ++entry)
            verifyBaseTable(db, BaseSchemaCatalogue(entry));
    } catch (const StructureError &e) {
        prompts::critical(e.text);
        return false;
    } catch (const std::exception &) {
        prompts::critical(QStringLiteral("Возникли непредвиденные ошибки при проверке файла базы данных на "
                                         "соответствие формату. Продолжение работы с этим файлом невозможно."));
        return false;
    }
    if (!createMissingExtendedTables(db))
        return false;
    if (!applyUpgradeSteps(db))
        return false;
    // The passes below pass their failures over, save a full disk: the
    // upgrade is then not done, and the version stamp is not written.
    try {
        repairDailyNeedShares(db);
        if (!applyTypePasses(db))
            return false;
        indexPass(db);
        stockIndexPass(db);
        if (!fileIsNewer)
            stampProgramVersion(db);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось обновить структуру базы данных. ") + e.message()
                          + QStringLiteral(" Продолжение работы с базой данных невозможно!"));
        return false;
    }
    return true;
}

}  // namespace detail

// Makes one comparable number of the three parts: 5.1.20 gives 5 * 1000000 + 1 * 1000 + 20 =
// 5001020. The order holds while the minor number and the revision stay below 1000. An empty INF
// or a failed read gives 0, so such a file counts as older than any stamped one.
qint64 stampedVersion(dao::Database &db)
{
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select * from INF"));
        if (rs.eof())
            return 0;
        const double a = versionPart(rs.value(QStringLiteral("appMajor")));
        const double b = versionPart(rs.value(QStringLiteral("appMinor")));
        const double c = versionPart(rs.value(QStringLiteral("appRevision")));
        return qint64(a * 1000000.0 + b * 1000.0 + c);
    } catch (const std::exception &) {
        return 0;
    }
}

namespace detail {

// A path beginning with ":/" names a Qt resource inside the program, so the answer is fixed when
// the program is built.
bool carriesBuiltNewDatabase()
{
    return QFile::exists(QStringLiteral(":/db/newdatabase.db"));
}

// SQLite keeps its journal, write-ahead log and shared memory in files beside the database. A
// journal left behind could be applied to a later database of the same name. The database must be
// closed first; files that do not exist are simply passed over.
void removeDatabaseFile(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Has three outcomes: an open database; null, when buildNewDatabase failed and has given its
// message; or an exception with a reason still to be shown. After the last two nothing is left at
// the path. A failure removes whatever lies there, so the path must be a fresh name, such as the
// temporary ones the callers pass.
std::unique_ptr<dao::Database> createNewDatabaseFile(const QString &path)
{
    // The file is made under a temporary name: a folder that refuses it is
    // named with the reason, never the temporary name.
    const QString folder = QFileInfo(path).absolutePath();
    // Stands before the try block: a refused folder throws with nothing created and so nothing to
    // remove.
    if (const QString refusal = programfolder::writeRefusal(folder); !refusal.isEmpty())
        throw dao::Error(QStringLiteral("Не удалось создать файл базы данных в папке \"")
                         + QDir::toNativeSeparators(folder) + QStringLiteral("\": ") + refusal);
    std::unique_ptr<dao::Database> db;
    try {
        if (carriesBuiltNewDatabase()) {
            // The build ran every structure step once; a new file is its copy.
            const QString built = QStringLiteral(":/db/newdatabase.db");
            if (!QFile::copy(built, path)) {
                // Rights were checked above: what stops the copy is the room.
                const bool full = QStorageInfo(folder).bytesAvailable() < QFileInfo(built).size();
                // The lack of room is named only if the free space is really smaller than the
                // file; otherwise the message gives the folder without a reason.
                throw dao::Error(QStringLiteral("Не удалось записать файл базы данных в папку \"")
                                 + QDir::toNativeSeparators(folder) + QLatin1Char('"')
                                 + (full ? QStringLiteral(": ") + programfolder::failureReason(ENOSPC) : QString()));
            }
            // A file copied out of the resources is read-only: it gets the
            // rights of a file the engine creates.
            QFile::setPermissions(path,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            QString message;
            dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
            db = dao::Database::open(path, &outcome, &message);
            // The engine's own message comes first; without one the text is made from the outcome.
            if (!db)
                throw dao::Error(message.isEmpty() ? openFailureMessage(path, outcome) : message);
            return db;
        }
        db = dao::Database::create(path);
        // The reason has been shown, so null is returned instead of throwing, which would bring a
        // second message.
        if (!buildNewDatabase(*db)) {
            db.reset();
            removeDatabaseFile(path);
        }
        return db;
    } catch (...) {
        // Closed before removal, because Windows does not delete an open file; the original
        // exception then goes on to the caller.
        db.reset();
        removeDatabaseFile(path);
        throw;
    }
}

}  // namespace detail

// Unlike createRun it gives the full structure, extended tables and version stamp included. The
// file is left closed at the path and does not become the program's current database.
bool CreateVerifiedDatabase(const QString &path)
{
    if (path.trimmed().isEmpty() || QFileInfo::exists(path))
        return OpenAndVerifyDatabase(path, true);  // refused there, in its words
    const QString building = core::temporarySibling(path);
    bool built = false;
    try {
        // The database returned is a temporary that is destroyed at the end of this statement, so
        // the file is already closed when it is renamed.
        built = detail::createNewDatabaseFile(building) != nullptr;
    } catch (const dao::Error &e) {
        createFailed(e.code(), e.message());
    }
    if (built && QFile::rename(building, path))
        return true;
    // Reached with built set only when the rename failed. If the building itself failed, its
    // message has been given and only the removal is left.
    if (built)
        createFailed(0, QStringLiteral("Не удалось записать файл ") + path);
    detail::removeDatabaseFile(building);
    return false;
}

// Either way the file is closed on return. With create it has just been made and holds the base
// tables only; without, it has been checked and upgraded.
bool OpenAndVerifyDatabase(const QString &path, bool create)
{
    return create ? createRun(path) : openRun(path);
}

}  // namespace db
