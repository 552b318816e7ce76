#pragma once
// Small helpers through which the program reads the open database.
// LookupValue and CountRecords answer with a fixed value when something fails:
// they are only for what is shown (a caption, a name in a question, where a
// list is positioned). Code that decides on what it read (a branch, a value
// written, an id handed to an editor or a command, a computed figure) reads
// through readValue / readCount (the failure told to the caller),
// valueOrThrow / countOrThrow (inside a transaction) or valueOrReport /
// countOrReport (the failure shown, the caller stops).

#include "platform/dao/dao.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace core {

// The value of `field` in the first row of `sql` run on the current database.
// Answers the empty text (QString()) when there is no row, the query or field
// is invalid, or no database is open; a null QVariant when the field is null.
QVariant LookupValue(const QString &sql, const QString &field, const dao::Params &params = {});
// The same on a given database.
QVariant LookupValue(dao::Database &db, const QString &sql, const QString &field, const dao::Params &params = {});

// What a lookup found, for code that must tell a failure from an empty value.
struct Lookup {
    enum class Outcome { Found, NoRow, NoField, Failed };
    Outcome outcome = Outcome::Failed;
    QVariant value;   // the field's value when found (null for a null field)
    QString error;    // the engine's message when the query failed
    bool found() const { return outcome == Outcome::Found; }
};
// The same lookup without hiding why nothing came back.
Lookup readValue(dao::Database &db, const QString &sql, const QString &field, const dao::Params &params = {});

// The value of `field` in the first row of `sql`, a null QVariant when there
// is no row; throws dao::Error when the query fails or has no such field. For
// reads inside a transaction, which the failure then rolls back.
QVariant valueOrThrow(dao::Database &db, const QString &sql, const QString &field, const dao::Params &params = {});

// Number of rows of `sql`; 0 when none or on failure. Only for a number
// that is shown; code that decides something on the count uses readCount.
int CountRecords(const QString &sql, const dao::Params &params = {});
int CountRecords(dao::Database &db, const QString &sql, const dao::Params &params = {});

// What a count found, for code that must tell a failure from no rows.
struct Count {
    bool ok = false;  // false: the query failed (error says why)
    int rows = 0;
    QString error;
};
// The same count without hiding a failure.
Count readCount(dao::Database &db, const QString &sql, const dao::Params &params = {});

// The number of rows of `sql`; throws dao::Error when the query fails. For
// counts inside a transaction, which the failure then rolls back.
int countOrThrow(dao::Database &db, const QString &sql, const dao::Params &params = {});

// For a decision taken on what was read, outside a transaction: a failed read
// is shown to the user (readFailureText) and answers nullopt, so the caller
// stops instead of deciding on an empty value. valueOrReport answers a null
// QVariant when there is no row; a missing field is a failure.
std::optional<int> countOrReport(dao::Database &db, const QString &sql, const dao::Params &params = {});
std::optional<QVariant> valueOrReport(dao::Database &db, const QString &sql, const QString &field,
                                      const dao::Params &params = {});
// "Не удалось прочитать данные из базы данных. Ошибка: " and the engine's message.
QString readFailureText(const QString &error);

// The message of a save the database refused: "Возникла ошибка при
// сохранении данных. Проверьте, изменились ли данные в <where>. Ошибка:
// <code> <the engine's message>". A full disk or a failing file is no change
// of the data: its message says only that nothing was saved, and why.
QString saveFailureText(const QString &where, const dao::Error &e);

// Runs one entry point of a window that works on the database: a button's,
// a key's or a menu's work, an event handler, a timer's call. A failure of
// the database that reaches it ends that work there: it is said once,
// "<what>: <the failure>" ("Действие не выполнено до конца" when what is
// empty), the log keeps it, the answer is false and the window goes on. A
// replaced file the user was just told of (dao::Error::alreadyTold) is not
// said again.
bool runReporting(const QString &what, const std::function<void()> &work);
// An event handler's or filter's work that answers whether it took the
// event: a failure is said (runReporting) and the event counts as taken,
// so the toolkit does not go on with it.
bool handledReporting(const std::function<bool()> &work);

// runReporting as a slot, where an entry point's signal is connected: it
// hands work the signal's arguments it takes and runs it through
// runReporting, so a failure is said and the window goes on.
//   connect(ok, &QPushButton::clicked, this, core::reporting([this] { save(); }));
//   connect(ok, &QPushButton::clicked, this, core::reporting(this, &Dialog::save));
template <typename Work>
auto reporting(Work work)
{
    return [work = std::move(work)](auto &&...args)
               requires std::invocable<const Work &, decltype(args)...>
    { runReporting({}, [&] { work(std::forward<decltype(args)>(args)...); }); };
}
template <typename Object, typename Method>
auto reporting(Object *object, Method method)
{
    return reporting([object, method](auto &&...args)
                         requires std::invocable<Method, Object *, decltype(args)...>
                     { std::invoke(method, object, std::forward<decltype(args)>(args)...); });
}

// Closes a recordset and leaves it empty; failures are ignored.
void CloseRecordset(dao::Recordset &rs);
// Closes the current database; failures are ignored.
void CloseDatabase();

// A copy of an open database in one consistent file (VACUUM INTO), made
// while the database stays open and in use. The target must not exist.
// False with the engine's text in error.
bool copyDatabaseTo(dao::Database &db, const QString &target, QString *error = nullptr);

// Doubles the double quotes of a text for a double-quoted literal. With
// cut on, the text itself is first cut before " №..." (see the numbering of
// documents, whose names end in a number sign).
QString SqlText(QString &text, bool cut = false);

// Stores a long "union all" query as views "zapr1", "zapr2", ... of at most
// about 7300 characters each; counter holds the last number used.
void StoreLongQuery(dao::Database &db, const QString &sql, int &counter);

}  // namespace core
