/*
 * Reads single values and row counts from a database and lets the caller choose what a failure
 * turns into. readValue and readCount do the work, catch the errors and hand back an outcome; the
 * other read functions are thin layers over them that turn a failure into a fixed answer, a
 * dao::Error or a message to the user. The rest runs work with its failures reported, copies a
 * database through a temporary file, escapes text for SQL and splits long queries into numbered
 * stored ones. Nothing is remembered between calls: the overloads without a database argument ask
 * database() for the current one each time.
 */
#include "core/dbhelpers.h"

#include "core/actionlog.h"
#include "core/database.h"
#include "core/utils.h"
#include "platform/prompts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace core {

Lookup readValue(dao::Database &db, const QString &sql, const QString &field, const dao::Params &params)
{
    Lookup r;
    try {
        dao::Recordset rs = db.snapshot(sql, params);
        // The field is looked up before the row, so a misspelt name answers NoField even when the
        // query returns no rows.
        const int column = rs.fieldIndex(field);
        if (column < 0) {
            r.outcome = Lookup::Outcome::NoField;
        } else if (rs.eof()) {
            r.outcome = Lookup::Outcome::NoRow;
        } else {
            r.outcome = Lookup::Outcome::Found;
            r.value = rs.value(column);  // a null field stays null
        }
    } catch (const dao::Error &e) {
        r.outcome = Lookup::Outcome::Failed;
        r.error = e.message();
    } catch (const std::exception &e) {
        r.outcome = Lookup::Outcome::Failed;
        r.error = QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing is known about such an exception, so error stays empty; valueOrThrow puts a
        // general message in its place.
        r.outcome = Lookup::Outcome::Failed;
    }
    return r;
}

QVariant valueOrThrow(dao::Database &db, const QString &sql, const QString &field, const dao::Params &params)
{
    // Found and NoRow return from the switch; only a failed read leaves it and reaches the throw
    // at the end.
    const Lookup r = readValue(db, sql, field, params);
    switch (r.outcome) {
    case Lookup::Outcome::Found: return r.value;
    case Lookup::Outcome::NoRow: return QVariant();
    case Lookup::Outcome::NoField: throw dao::Error(QStringLiteral("Нет поля ") + field);
    case Lookup::Outcome::Failed: break;
    }
    throw dao::Error(r.error.isEmpty() ? QStringLiteral("Ошибка чтения базы данных") : r.error);
}

QVariant LookupValue(dao::Database &db, const QString &sql, const QString &field, const dao::Params &params)
{
    const Lookup r = readValue(db, sql, field, params);
    return r.found() ? r.value : QVariant(QStringLiteral(""));
}

QVariant LookupValue(const QString &sql, const QString &field, const dao::Params &params)
{
    dao::Database *db = database();
    if (!db)
        return QVariant(QStringLiteral(""));
    return LookupValue(*db, sql, field, params);
}

Count readCount(dao::Database &db, const QString &sql, const dao::Params &params)
{
    // Counted by the engine, so a big table is not read into memory; a text
    // the wrapper does not take is counted row by row.
    Count c;
    // The text becomes a subquery, where a closing semicolon would be a syntax error. The line
    // break before the closing bracket keeps a trailing "--" comment in the query from swallowing
    // that bracket.
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    try {
        c.rows = int(db.scalar(QStringLiteral("select count(*) from (") + inner + QStringLiteral("\n)"), params)
                         .toLongLong());
        c.ok = true;
        return c;
    } catch (const std::exception &) {
        // tried again row by row below; that attempt's message is the one kept
    }
    try {
        dao::Recordset rs = db.snapshot(sql, params);
        // The cursor is moved to the last row before the count is read; an empty recordset skips
        // both steps and leaves rows at 0, which is still a success.
        if (!rs.eof()) {
            rs.moveLast();
            c.rows = rs.recordCount();
        }
        c.ok = true;
    } catch (const dao::Error &e) {
        c.rows = 0;
        c.error = e.message();
    } catch (const std::exception &e) {
        c.rows = 0;
        c.error = QString::fromUtf8(e.what());
    }
    // A failed count always carries a message, because countOrThrow and countOrReport pass it on
    // as it is.
    if (!c.ok && c.error.isEmpty())
        c.error = QStringLiteral("Ошибка чтения базы данных");
    return c;
}

int CountRecords(dao::Database &db, const QString &sql, const dao::Params &params)
{
    // The failure is dropped here: rows is 0 after one, so the caller cannot tell it from an empty
    // result.
    return readCount(db, sql, params).rows;
}

int CountRecords(const QString &sql, const dao::Params &params)
{
    dao::Database *db = database();
    if (!db)
        return 0;
    return CountRecords(*db, sql, params);
}

int countOrThrow(dao::Database &db, const QString &sql, const dao::Params &params)
{
    const Count c = readCount(db, sql, params);
    if (!c.ok)
        throw dao::Error(c.error);
    return c.rows;
}

QString readFailureText(const QString &error)
{
    return QStringLiteral("Не удалось прочитать данные из базы данных. Ошибка: ") + error;
}

QString saveFailureText(const QString &where, const dao::Error &e)
{
    if (e.fileFailure())
        return QStringLiteral("Возникла ошибка при сохранении данных: данные не сохранены. ") + e.message();
    return QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в ") + where
        + QStringLiteral(". Ошибка: ") + QString::number(e.code()) + QLatin1Char(' ') + e.message();
}

bool runReporting(const QString &what, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const dao::Error &e) {
        const QString text =
            (what.isEmpty() ? QStringLiteral("Действие не выполнено до конца") : what) + QStringLiteral(": ") + e.message();
        // Logged before the alreadyTold test, so a failure the user is not told again still gets
        // into the log.
        LogAction(text);
        if (!e.alreadyTold())
            prompts::critical(text);
        return false;
    }
}

bool handledReporting(const std::function<bool()> &work)
{
    // Starts as true and is overwritten only when work returns; if work throws a dao::Error, the
    // assignment never happens and the event counts as taken.
    bool handled = true;
    runReporting({}, [&] { handled = work(); });
    return handled;
}

std::optional<int> countOrReport(dao::Database &db, const QString &sql, const dao::Params &params)
{
    const Count c = readCount(db, sql, params);
    if (!c.ok) {
        prompts::warning(readFailureText(c.error));
        return std::nullopt;
    }
    return c.rows;
}

std::optional<QVariant> valueOrReport(dao::Database &db, const QString &sql, const QString &field,
                                      const dao::Params &params)
{
    try {
        // An optional that holds a null QVariant means no row or a null field; nullopt means the
        // read failed and the user has been told.
        return valueOrThrow(db, sql, field, params);
    } catch (const dao::Error &e) {
        prompts::warning(readFailureText(e.message()));
        return std::nullopt;
    }
}

void CloseRecordset(dao::Recordset &rs)
{
    try {
        if (rs.isOpen())
            rs.close();
    } catch (...) {
        // nothing was written through it; the handle is let go below either way
    }
    // Assigned outside the try, so the caller's recordset ends up empty even when close() throws.
    rs = dao::Recordset();
}

bool copyDatabaseTo(dao::Database &db, const QString &target, QString *error)
{
    if (QFileInfo::exists(target)) {
        if (error)
            *error = QStringLiteral("Файл уже существует.");
        return false;
    }
    // Written under a temporary name and moved into place when complete: a
    // copy cut short leaves no file that looks like a finished copy (the
    // next start removes what is left).
    const QString temporary = temporarySibling(target);
    // Besides the file itself, this removes the side files SQLite may put next to a database: the
    // rollback journal, the write-ahead log and its shared memory.
    auto removeTemporary = [&temporary] {
        for (const char *tail : {"", "-journal", "-wal", "-shm"})
            QFile::remove(temporary + QLatin1String(tail));
    };
    try {
        db.execute(QStringLiteral("VACUUM INTO ?"), {temporary});
    } catch (const dao::Error &e) {
        removeTemporary();
        if (error)
            *error = e.message();
        return false;
    }
    // QFile::rename does not overwrite, so a target that has appeared since the check at the top
    // makes this fail and stays untouched.
    if (!QFile::rename(temporary, target)) {
        removeTemporary();
        if (error)
            *error = QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(target) + QLatin1Char('.');
        return false;
    }
    return true;
}

void CloseDatabase()
{
    try {
        closeDatabase();
    } catch (...) {
        // called when the program lets the database go; the connection is dropped either way
    }
}

// With cut on, the caller's own text is shortened as well, while the doubled quotes go only into
// the returned copy. For example, "Меню №5" has the sign at index 5, is truncated to 4 characters
// and becomes "Меню"; a sign at index 0 cuts nothing.
QString SqlText(QString &text, bool cut)
{
    if (cut) {
        const qsizetype sign = text.indexOf(QChar(0x2116));  // "№"
        if (sign >= 1)
            text.truncate(sign - 1);  // drops the sign, the character before it and the rest
    }
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return escaped;
}

void StoreLongQuery(dao::Database &db, const QString &sql, int &counter)
{
    constexpr qsizetype limit = 7300;
    static const QString joint = QStringLiteral(" union all ");
    QString remainder = sql;
    auto store = [&](const QString &text) {
        // Counting goes on from the caller's number: with counter at 4 the next query is stored as
        // "zapr5".
        ++counter;
        try {
            db.createQuery(QStringLiteral("zapr") + QString::number(counter), text);
        } catch (...) {
            // a query that cannot be stored is skipped; its number stays used
        }
    };
    while (!remainder.isEmpty()) {
        if (remainder.size() <= limit) {
            store(remainder);
            return;
        }
        const QStringList parts = remainder.split(QStringLiteral("union all"), Qt::KeepEmptyParts, Qt::CaseSensitive);
        QString head;
        QString tail;
        // Parts go to head until it passes the limit, and all later ones go to tail, so the order
        // is kept. With parts of 3000 characters head grows to 3001, 6012 and 9023, and the fourth
        // part starts the tail. Each pass takes at least one part, so the outer loop ends.
        for (const QString &part : parts) {
            if (head.size() <= limit)
                head += (head.isEmpty() ? QStringLiteral(" ") : joint) + part;
            else
                tail += joint + part;
        }
        store(head);
        // tail begins with a joint that has nothing before it, so it is dropped; an empty tail
        // leaves remainder empty and ends the loop.
        remainder = tail.mid(joint.size());
    }
}

}  // namespace core
