/*
 * Builds a new database file from the open one, with the reference data and the stock of a given
 * day but without the documents, and then switches the program to it. openStock reads the open
 * lots, leaveDocumentsBehind turns them into one opening receipt per storage inside a working
 * copy, and verify compares the compacted result with the current file before it takes the target
 * name. The role of a table, from moveTableRole, steers both the deleting and the checking.
 * BuildMovedDatabase reports errors in its result; MoveToNewDatabase hands them to
 * MoveToNewDatabaseFailed and replaces the open database only once the new file has been opened.
 */
#include "db/movedatabase.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/utils.h"
#include "costing/stocklots.h"
#include "db/internal.h"
#include "db/opendatabase.h"
#include "db/schema.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QTime>

#include <algorithm>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <cmath>
#include <map>
#include <vector>

namespace db {

namespace {

using detail::q;
using detail::removeDatabaseFile;

// The places a carried balance keeps: those the stock rules compare sums at,
// so that the noise of summing its lines is not carried.
constexpr int kBalancePlaces = 8;

// Names are stored in lower case because moveTableRole looks them up that way. A table not listed
// here counts as Carried: it is copied whole and verify demands identical rows, so a new table of
// documents or scratch rows has to be added here to be left out.
const QHash<QString, MoveTableRole> &roles()
{
    static const QHash<QString, MoveTableRole> table = [] {
        QHash<QString, MoveTableRole> r;
        auto put = [&r](MoveTableRole role, std::initializer_list<const char *> names) {
            for (const char *n : names)
                r.insert(QString::fromLatin1(n).toLower(), role);
        };
        // Documents and their lines.
        put(MoveTableRole::LeftBehind,
            {"day_menu", "day_menu_point", "quantity_eating", "vitamin_report", "return_on_storage", "return_point",
             "order_point", "orders", "ZAKAZ", "expence_docum", "expense", "spisanie", "spisanie_point",
             "supplier_return", "MENUTR", "MENUTM", "MENUTR_POINT"});
        // The open menu-requirement's and the automatic order's working
        // copies, and the scratch tables of the analyses.
        put(MoveTableRole::Emptied,
            {"MENUTR1", "MENUTM1", "MENUTR_POINT1", "AVTZAK1", "VREMTABLANALIZ", "VREMANPROD", "VREM_TAB", "VREM_OS",
             "VREM_TAB_KOL", "VREMAUTOZ", "VREMNABVED", "VREMTABLANALIZCALL", "PM_PRINT", "SORT"});
        put(MoveTableRole::Receipts, {"receipt"});
        put(MoveTableRole::Lots, {"storage"});
        return r;
    }();
    return table;
}

double money(double value)
{
    return dao::roundHalfEven(value, 2);
}

// A lot with 4 left of a quantity of 10, sum_NDS 110 and cost 25 gets balance 4, sumWithTax 110 x
// 4 / 10 = 44 and sum 4 x 25 = 100.
struct OpenLot {
    int id = 0;
    double balance = 0;
    QVariant sumWithTax;  // the lot's sum with VAT for the balance (null: none)
    double sum = 0;       // balance x price
};

struct StorageStock {
    QVariant storage;  // IDSS as stored
    QString name;
    std::vector<OpenLot> lots;
};

// The lots open on the day, by storage in the order of their keys.
std::vector<StorageStock> openStock(dao::Database &db, const QDate &date)
{
    costing::StockFilter filter;
    filter.date = date;
    const QHash<int, double> balances = costing::lotBalances(db, filter);

    QHash<QString, QString> names;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT IDSS, name FROM STORAGES")); !rs.eof(); rs.moveNext())
        names.insert(rs.value(0).toString(), rs.value(1).toString());

    // The map finds a storage by its key, while the vector remembers the sequence in which the
    // query first met them; the map itself sorts by text and would put "10" before "2".
    std::map<QString, StorageStock> byStorage;
    std::vector<QString> order;
    // The left join keeps a lot whose product row is missing; its rule_okr is then null. Lots
    // without a storage come last, since "IDSS IS NULL" is 0 for the others.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT s.id, s.IDSS, s.quantity, s.sum_NDS, s.cost, pr.rule_okr FROM storage AS s "
                       "LEFT JOIN products AS pr ON pr.id = s.id_product ORDER BY s.IDSS IS NULL, s.IDSS, s.id"));
    for (; !rs.eof(); rs.moveNext()) {
        const int id = rs.value(0).toInt();
        const auto it = balances.constFind(id);
        if (it == balances.constEnd() || costing::usedUp(*it, rs.value(5)))
            continue;
        OpenLot lot;
        lot.id = id;
        lot.balance = costing::balanceAtPlaces(*it, kBalancePlaces);
        const double quantity = rs.value(2).toDouble();
        // The sum is scaled to the part still in stock. A null sum stays null, and a zero quantity
        // keeps the stored sum, which avoids a division by zero.
        if (!rs.value(3).isNull() && quantity != 0)
            lot.sumWithTax = money(rs.value(3).toDouble() * lot.balance / quantity);
        else
            lot.sumWithTax = rs.value(3);
        lot.sum = lot.balance * rs.value(4).toDouble();
        const QString key = rs.value(1).isNull() ? QString() : rs.value(1).toString();
        auto [at, added] = byStorage.try_emplace(key);
        if (added) {
            at->second.storage = rs.value(1);
            at->second.name = names.value(key);
            order.push_back(key);
        }
        at->second.lots.push_back(lot);
    }
    std::vector<StorageStock> out;
    for (const QString &key : order)
        out.push_back(std::move(byStorage[key]));
    return out;
}

// Writes the opening receipts into the copy and drops everything that stays
// behind; one transaction.
void leaveDocumentsBehind(dao::Database &moved, const std::vector<StorageStock> &stock, const QDate &date,
                          MoveResult &result)
{
    dao::Transaction t(moved);
    for (const QString &table : moved.tableNames()) {
        // The storage table is not emptied here: the carried lots keep their ids and are rewritten
        // below, and verify looks them up by those ids.
        const MoveTableRole role = moveTableRole(table);
        if (role == MoveTableRole::LeftBehind || role == MoveTableRole::Emptied || role == MoveTableRole::Receipts)
            moved.execute(QStringLiteral("DELETE FROM %1").arg(q(table)));
    }
    int number = 0;
    for (const StorageStock &s : stock) {
        double sum = 0;
        for (const OpenLot &lot : s.lots)
            sum += lot.sum;
        QString comment = QStringLiteral("Остатки на ") + date.toString(QStringLiteral("dd.MM.yyyy"));
        if (!s.name.isEmpty())
            comment += QStringLiteral(", склад \"") + s.name + QLatin1Char('"');
        // Receipts are numbered from 1 in the order of the storages and dated at midnight, the
        // earliest moment of the day. The database assigns their ids, so the id is read back to
        // tie the lots to their receipt.
        moved.execute(QStringLiteral("INSERT INTO receipt (\"№docum\", rdate, rtime, status, comment, SUM) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {QString::number(++number), date, QTime(0, 0), true, comment, money(sum)});
        const qlonglong receipt = moved.lastInsertId();
        for (const OpenLot &lot : s.lots)
            moved.execute(QStringLiteral("UPDATE storage SET quantity = ?, sum_NDS = ?, id_receipt = ?, status = ? "
                                         "WHERE id = ?"),
                          {lot.balance, lot.sumWithTax, receipt, false, lot.id});
        result.lots += int(s.lots.size());
    }
    result.receipts = number;
    // Runs after the updates have tied the carried lots to the new receipts. Null is tested on its
    // own because in SQL a null NOT IN a non-empty list gives null, not true, and such a row would
    // stay. With no open stock there are no receipts, and the table ends up empty.
    moved.execute(QStringLiteral("DELETE FROM storage WHERE id_receipt IS NULL "
                                 "OR id_receipt NOT IN (SELECT id FROM receipt)"));
    t.commit();
}

[[noreturn]] void mismatch(const QString &what)
{
    throw dao::Error(QStringLiteral("Новая база данных не совпадает с текущей: ") + what + QLatin1Char('.'));
}

// Walks both tables side by side in rowid order; the rowids themselves are not compared. The field
// counts come first because the loop reads both rows by the same column number.
void compareRows(dao::Database &current, dao::Database &moved, const QString &table)
{
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(q(table));
    dao::Recordset a = current.snapshot(sql);
    dao::Recordset b = moved.snapshot(sql);
    if (a.fieldCount() != b.fieldCount())
        mismatch(QStringLiteral("поля таблицы ") + table);
    for (; !a.eof(); a.moveNext(), b.moveNext()) {
        if (b.eof())
            mismatch(QStringLiteral("строки таблицы ") + table);
        // Nullness is compared separately, so a null on one side and a zero or an empty text on
        // the other count as a difference, whatever the equality of the values says.
        for (int c = 0; c < a.fieldCount(); ++c)
            if (a.value(c) != b.value(c) || a.value(c).isNull() != b.value(c).isNull())
                mismatch(QStringLiteral("строки таблицы ") + table);
    }
    // Extra rows in the copy, such as 4 against 3, get past the loop and are caught here.
    if (!b.eof())
        mismatch(QStringLiteral("строки таблицы ") + table);
}

// The copy against the current file: read back, not assumed.
void verify(dao::Database &current, dao::Database &moved, const std::vector<StorageStock> &stock, const QDate &date)
{
    if (moved.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        mismatch(QStringLiteral("файл поврежден"));
    const QStringList tables = current.tableNames();
    for (const QString &table : tables) {
        switch (moveTableRole(table)) {
        case MoveTableRole::Carried:
            compareRows(current, moved, table);
            break;
        case MoveTableRole::LeftBehind:
        case MoveTableRole::Emptied:
            if (moved.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(q(table))).toLongLong() != 0)
                mismatch(QStringLiteral("в таблице ") + table + QStringLiteral(" остались строки"));
            break;
        case MoveTableRole::Receipts:
        case MoveTableRole::Lots:
            break;
        }
    }
    if (moved.tableNames().size() != tables.size())
        mismatch(QStringLiteral("состав таблиц"));

    costing::StockFilter filter;
    filter.date = date;
    const QHash<int, double> balances = costing::lotBalances(moved, filter);
    qsizetype lots = 0;
    for (const StorageStock &s : stock)
        for (const OpenLot &lot : s.lots) {
            ++lots;
            // Compared without a tolerance, because the balance was already rounded before it was
            // written. The contains test is needed since value alone would give 0 for an absent
            // lot.
            if (!balances.contains(lot.id) || balances.value(lot.id) != lot.balance)
                mismatch(QStringLiteral("остаток партии ") + QString::number(lot.id));
        }
    // Both counts have to match: the first rules out an extra lot with a balance, the second a
    // storage row that lotBalances does not report.
    if (balances.size() != lots
        || moved.scalar(QStringLiteral("SELECT count(*) FROM storage")).toLongLong() != lots)
        mismatch(QStringLiteral("число партий"));

    const QHash<int, double> before = costing::productStock(current, filter, costing::GramRounding::None);
    const QHash<int, double> after = costing::productStock(moved, filter, costing::GramRounding::None);
    // The tolerance is 1e-6 for amounts up to 1 and grows in proportion above that: 20000 may
    // differ by 0.02. A product missing from the copy reads as 0, so it passes only when its old
    // stock was itself within the tolerance.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (std::abs(it.value() - after.value(it.key())) > 1e-6 * std::max(1.0, std::abs(it.value())))
            mismatch(QStringLiteral("остаток продукта ") + QString::number(it.key()));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) && std::abs(it.value()) > 1e-6)
            mismatch(QStringLiteral("остаток продукта ") + QString::number(it.key()));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::unique_ptr<dao::Database> openBuilt(const QString &path)
{
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    std::unique_ptr<dao::Database> db = dao::Database::open(path, &outcome, &message);
    if (!db)
        throw dao::Error(message.isEmpty() ? QStringLiteral("Не удалось открыть файл ") + native(path) : message);
    return db;
}

// A copy made with VACUUM INTO is not synced by the engine: the file is on
// the disk before it takes the target's name.
bool syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && ::fsync(f.handle()) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

}  // namespace

MoveTableRole moveTableRole(const QString &table)
{
    return roles().value(table.toLower(), MoveTableRole::Carried);
}

QStringList schemaTableNames()
{
    QStringList names;
    for (int i = 1; i <= BaseEntryCount; ++i)
        names << BaseSchemaCatalogue(i).TableName;
    for (int i = 1; i <= ExtendedEntriesCreated; ++i)
        names << SchemaCatalogue(i).TableName;
    return names;
}

MoveResult BuildMovedDatabase(dao::Database &current, const MoveRequest &request)
{
    MoveResult result;
    if (request.target.trimmed().isEmpty()) {
        result.error = QStringLiteral("Не указан файл новой базы данных.");
        return result;
    }
    if (!request.startDate.isValid()) {
        result.error = QStringLiteral("Не указана дата начала работы с новой базой данных.");
        return result;
    }
    // An existing file is refused here, and QFile::rename at the end does not replace one either,
    // so a file that appears meanwhile is kept and the move fails.
    if (QFileInfo::exists(request.target)) {
        result.error = QStringLiteral("Файл \"") + native(request.target) + QStringLiteral("\" уже существует.");
        return result;
    }
    // Two files beside the target, both removed on any failure: the copy the
    // documents are deleted from, and its compacted copy that becomes the
    // new database once it is checked.
    const QString working = core::temporarySibling(request.target);
    const QString compacted = core::temporarySibling(request.target);
    try {
        const std::vector<StorageStock> stock = openStock(current, request.startDate);
        // VACUUM INTO writes a copy and leaves the current database unchanged. SQLite refuses it
        // inside an open transaction, so the caller must have none running on it.
        current.execute(QStringLiteral("VACUUM INTO ?"), {working});
        {
            std::unique_ptr<dao::Database> moved = openBuilt(working);
            // A failure discards the whole file: its rollback needs no
            // journal on the disk.
            moved->scalar(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            leaveDocumentsBehind(*moved, stock, request.startDate, result);
            // Comes after leaveDocumentsBehind has committed, for the same reason. Pages freed by
            // the deletions are not copied, so the new file does not carry their empty space.
            moved->execute(QStringLiteral("VACUUM INTO ?"), {compacted});
        }
        removeDatabaseFile(working);
        {
            std::unique_ptr<dao::Database> made = openBuilt(compacted);
            verify(current, *made, stock, request.startDate);
        }
        if (!syncFile(compacted) || !QFile::rename(compacted, request.target))
            throw dao::Error(QStringLiteral("Не удалось записать файл ") + native(request.target) + QLatin1Char('.'));
    } catch (const std::exception &e) {
        removeDatabaseFile(working);
        removeDatabaseFile(compacted);
        // leaveDocumentsBehind may already have filled in its counts; starting from a fresh result
        // keeps a failed move from reporting receipts and lots.
        result = MoveResult{};
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    result.ok = true;
    return result;
}

bool MoveToNewDatabase(const MoveRequest &request)
{
    core::AppState &s = core::state();
    dao::Database *current = s.db();
    if (!current) {
        MoveToNewDatabaseFailed(QStringLiteral("База данных не открыта."));
        return false;
    }
    // Absolute paths are compared, so a relative and a full spelling of the same file match.
    // BuildMovedDatabase would refuse the file as existing anyway; this gives the more exact
    // reason.
    if (QFileInfo(request.target).absoluteFilePath() == QFileInfo(s.DatabasePath).absoluteFilePath()) {
        MoveToNewDatabaseFailed(QStringLiteral("Выбран файл открытой базы данных."));
        return false;
    }
    core::setStatusText(QStringLiteral("Идет переход на новую базу данных..."));
    core::keepAlive();
    const MoveResult built = BuildMovedDatabase(*current, request);
    if (!built.ok) {
        MoveToNewDatabaseFailed(built.error);
        return false;
    }
    // The new file is opened while the old one is still the program's: a
    // failure here leaves nothing to reopen.
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    std::unique_ptr<dao::Database> opened = dao::Database::open(request.target, &outcome, &message);
    if (!opened) {
        // If the file stayed, a second try with the same target would be refused as already
        // existing.
        removeDatabaseFile(request.target);
        MoveToNewDatabaseFailed(message);
        return false;
    }
    // Taken before the switch, which is given the new path; the log line and the closing message
    // still need the old one.
    const QString old = s.DatabasePath;
    s.setCurrentDatabase(std::move(opened), request.target);
    settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), request.target);
    settings::sync();
    core::LogAction(QStringLiteral("Выполнен переход на новую бд ") + native(request.target) + QStringLiteral(" (прежняя: ")
                    + native(old) + QLatin1Char(')'));
    core::setStatusText(QStringLiteral("Переход на новую базу данных выполнен."));
    // The first arg call fills %1 and %2 together, and each later one fills the lowest number
    // left, so the calls must follow the order of %3, %4 and %5.
    prompts::information(
        QStringLiteral("Переход на новую базу данных выполнен. Открыта новая база данных \"%1\": в нее перенесены "
                       "справочники, настройки и остатки продуктов на %2 (приходных накладных: %3, партий: %4).\n\n"
                       "Прежняя база данных со всеми документами сохранена без изменений в файле \"%5\".")
            .arg(native(request.target), request.startDate.toString(QStringLiteral("dd.MM.yyyy")))
            .arg(built.receipts)
            .arg(built.lots)
            .arg(native(old)));
    return true;
}

// Returns the program to the file in DatabasePath when that is not the one open. When
// MoveToNewDatabase fails before its switch, the old database is still open and nothing is
// reopened; when none was open, opening it is tried here. The last log line is written even
// without a reason.
void MoveToNewDatabaseFailed(const QString &reason)
{
    core::AppState &s = core::state();
    if (!s.db() || QFileInfo(s.db()->path()).absoluteFilePath() != QFileInfo(s.DatabasePath).absoluteFilePath()) {
        core::CloseDatabase();
        try {
            s.setDatabase(dao::Database::open(s.DatabasePath));
        } catch (const std::exception &) {
            s.closeDatabase();
        }
    }
    core::setStatusText(QStringLiteral("Переход на новую базу данных не был произведен."));
    if (!reason.isEmpty())
        core::LogAction(QStringLiteral("Переход на новую бд: ") + reason);
    core::LogAction(QStringLiteral("Переход на новую бд не выполнен, ошибки"));
}

}  // namespace db
