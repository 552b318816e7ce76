// The structure upgrade of an opened database: the upgrade steps with their
// data migrations, the repair of the menu types' daily-need shares, the type
// and Memo passes, the index pass and the version stamp.
#include "db/internal.h"
#include "db/schema.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QSet>

namespace db::detail {

namespace {

// A failure that ends the opening with the step's message.
struct StepFailure {};

// Runs a statement whose failure the run passes over, save a full disk: no
// later write could succeed either, so the error goes on and the run stops.
void executeUnlessFull(dao::Database &db, const QString &sql, const dao::Params &params = {})
{
    try {
        db.execute(sql, params);
    } catch (const std::exception &) {
        rethrowDiskFull();
    }
}

dao::FieldDef toDaoField(const QString &name, dao::FieldType type, int size)
{
    dao::FieldDef f;
    f.name = name;
    f.type = type;
    f.size = type == dao::FieldType::Text ? size : dao::fieldWidth(type, 0);
    f.attributes = (type == dao::FieldType::Text || type == dao::FieldType::Memo) ? dao::VariableField
                                                                                  : dao::FixedField;
    return f;
}

// Runs a statement whose failure fails the step.
void mustExecute(dao::Database &db, const QString &sql, const dao::Params &params = {})
{
    try {
        db.execute(sql, params);
    } catch (const std::exception &) {
        rethrowDiskFull();
        throw StepFailure{};
    }
}

bool hasRows(dao::Database &db, const QString &table)
{
    try {
        return db.scalar(QStringLiteral("select count(*) from %1").arg(q(table))).toLongLong() > 0;
    } catch (const std::exception &) {
        return false;
    }
}

// Sets a field of every row to an expression. A row whose value the field
// refuses (a text too long, a text that is no number) keeps the field empty;
// the other rows are written all the same.
void copyEveryRow(dao::Database &db, const QString &table, const QString &field, const QString &expression)
{
    const QString sql = QStringLiteral("update %1 set %2 = %3").arg(q(table), q(field), expression);
    try {
        db.execute(sql);
        return;
    } catch (const std::exception &) {
        rethrowDiskFull();
    }
    QList<qlonglong> rows;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select rowid from %1 order by rowid").arg(q(table)));
        for (; !rs.eof(); rs.moveNext())
            rows.append(rs.value(0).toLongLong());
    } catch (const std::exception &) {
        return;
    }
    for (qlonglong row : rows)
        executeUnlessFull(db, sql + QStringLiteral(" where rowid = ?"), {row});
}

// Steps 6 and 10 convert an older field: the old field takes the marker's
// name, a new field of the listed type takes the old name, and the values
// are copied back.
struct Conversion {
    int step;
    const char *marker;
    const char *field;
};
const Conversion kConversions[] = {{6, "quantity1", "quantity"}, {10, "number1", "number"}};

void createField(dao::Database &db, int step, const QString &table, const FieldDefinition &field)
{
    for (const Conversion &c : kConversions) {
        if (c.step != step || field.name.compare(QLatin1String(c.marker), Qt::CaseInsensitive) != 0)
            continue;
        const QString marker = QString::fromLatin1(c.marker);
        const QString name = QString::fromLatin1(c.field);
        if (hasField(db, table, name)) {
            try {
                db.renameField(table, name, marker);
            } catch (const std::exception &e) {
                rethrowDiskFull();
                logPassedOver(QStringLiteral("переименование поля ") + table + QLatin1Char('.') + name, e);
            }
        }
        try {
            db.addField(table, toDaoField(name, field.type, field.size));
        } catch (const std::exception &) {
            rethrowDiskFull();
            throw StepFailure{};
        }
        if (hasField(db, table, marker))
            copyEveryRow(db, table, name, q(marker));
        return;
    }
    try {
        db.addField(table, toDaoField(field.name, field.type, field.size));
    } catch (const std::exception &) {
        rethrowDiskFull();
        throw StepFailure{};
    }
}

// The migrations of a field that the step has just created.
// The fields created by this run of the upgrade, as "TABLE.FIELD" in upper
// case. A rule that writes a default into another field than the one just
// created writes it only into a field of this set: a field the file held
// before the run keeps the user's values.
using CreatedFields = QSet<QString>;

QString createdKey(const QString &table, const QString &field)
{
    return (table + QLatin1Char('.') + field).toUpper();
}

void migrate(dao::Database &db, int step, const TableDefinition &def, const QString &table, int position,
             const CreatedFields &created)
{
    const FieldDefinition &field = def.Fields.at(position);
    const QString f = field.name;
    const QString t = def.TableName;
    auto is = [](const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };

    if (is(f, "nomerNaklText")) {
        mustExecute(db, QStringLiteral("update %1 set nomerNaklText = cast(nomerNakl as text) "
                                       "where nomerNakl is not null").arg(q(table)));
    }
    if (is(t, "SOBBLUD") && is(f, "status"))
        mustExecute(db, QStringLiteral("update %1 set status = -1").arg(q(table)));
    if (is(t, "TYPE_MENU") && is(f, "sezon"))
        executeUnlessFull(db, QStringLiteral("update %1 set sezon = 1").arg(q(table)));
    if (is(t, "TYPE_MENU") && is(f, "allDays"))
        executeUnlessFull(db, QStringLiteral("update %1 set allDays = -1").arg(q(table)));

    if (def.FieldDefaults.size() >= 2) {
        const QString first = firstRowCondition(table);
        if (is(t, "INF") && is(f, "NewSanpin")) {
            mustExecute(db, QStringLiteral("update %1 set NewSanpin = case when sanPin <> 0 then 1 else 0 end where %2")
                                .arg(q(table), first));
            return;
        }
        const QString text = def.FieldDefaults.value(position);
        if (text.isEmpty())
            return;
        QVariant value;
        if (!dao::convertForField(field.type, field.size, text, &value))
            throw StepFailure{};
        mustExecute(db, QStringLiteral("update %1 set %2 = ? where %3").arg(q(table), q(f), first), {value});
        return;
    }

    if (step == 22)
        executeUnlessFull(db, QStringLiteral("update %1 set id_receptur = 1").arg(q(table)));
    if (is(t, "INF") && (is(f, "ImPP") || is(f, "Galka"))) {
        if (!hasRows(db, table))
            throw StepFailure{};
        const QString first = firstRowCondition(table);
        if (is(f, "ImPP"))
            mustExecute(db, QStringLiteral("update %1 set ImPP = ImP where %2").arg(q(table), first));
        else
            mustExecute(db, QStringLiteral("update %1 set Galka = -1 where %2").arg(q(table), first));
    }
    if (step == 15)
        mustExecute(db, QStringLiteral("update %1 set qv = round(quantity_eatings * quantity_vita, 3)").arg(q(table)));
    if (step == 4)
        executeUnlessFull(db, QStringLiteral("update %1 set IDSS = 1").arg(q(table)));
    if (step == 12 && created.contains(createdKey(table, QStringLiteral("IDSS"))))
        executeUnlessFull(db, QStringLiteral("update storage set IDSS = 1"));
}

// The table's field names in upper case, from one read of its columns.
QSet<QString> fieldNamesOf(dao::Database &db, const QString &table)
{
    QSet<QString> names;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select name from pragma_table_info(?)"), {table});
        for (; !rs.eof(); rs.moveNext())
            names.insert(rs.value(0).toString().toUpper());
    } catch (const std::exception &) {
        rethrowDiskFull();
        throw StepFailure{};  // no fields known: nothing may be added on a guess
    }
    return names;
}

void applyStep(dao::Database &db, int step, const TableDefinition &def, const QString &table, CreatedFields &createdFields)
{
    bool created = false;
    QSet<QString> present = fieldNamesOf(db, table);
    for (int i = 0; i < def.Fields.size(); ++i) {
        if (present.contains(def.Fields.at(i).name.toUpper()))
            continue;
        createField(db, step, table, def.Fields.at(i));
        created = true;
        createdFields.insert(createdKey(table, def.Fields.at(i).name));
        migrate(db, step, def, table, i, createdFields);
        if (step == 20)
            executeUnlessFull(db, QStringLiteral("update vitamin set ispCard = -1 "
                                              "where upper(shname) in ('CA', 'FE', 'B1', 'B2', 'C')"));
        // A migration may rename or add fields of its own.
        present = fieldNamesOf(db, table);
    }
    if (!created)
        return;
    // Steps 5 and 7 give every row a default in several of their fields; a
    // field the file already held keeps its values.
    auto fillCreated = [&](const char *field, const char *value) {
        const QString name = QString::fromLatin1(field);
        if (createdFields.contains(createdKey(table, name)))
            executeUnlessFull(db, QStringLiteral("update %1 set %2 = %3").arg(q(table), name, QLatin1String(value)));
    };
    if (step == 5) {
        for (const char *loss : {"pr_fat", "pr_protein", "pr_carbohyd", "pr_c", "pr_ca", "pr_fe", "pr_call", "pr_b1",
                                 "pr_b2"})
            fillCreated(loss, "0");
    }
    if (step == 7) {
        fillCreated("wordAll", "0");
        fillCreated("allrazd", "-1");
    }
}

void missingTable(const QString &table)
{
    prompts::critical(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: ") + table
                      + QStringLiteral(". Продолжение работы с этим файлом невозможно."));
}

// Called in the handler of the failure, whose full disk it names.
void cannotUpdate(const QString &table)
{
    prompts::critical(QStringLiteral("Не удалось обновить структуру таблицы ") + table + QLatin1Char('.')
                      + diskFullNote() + QStringLiteral(" Продолжение работы с базой данных невозможно!"));
}

// Gives a field its listed type, carrying the stored values over (as text
// without surrounding blanks, which the new type converts). Runs in one
// transaction, so an interrupted rebuild leaves the field as it was.
void rebuildField(dao::Database &db, const QString &table, const FieldDefinition &field, bool fiveWeek)
{
    const QString f = field.name.trimmed();
    const QString temp = f + QLatin1Char('2');
    dao::Transaction tx(db);
    if (hasField(db, table, temp)) {
        try {
            db.dropField(table, temp);  // left by an older, interrupted rebuild
        } catch (const std::exception &e) {
            rethrowDiskFull();
            logPassedOver(QStringLiteral("удаление поля ") + table + QLatin1Char('.') + temp, e);
        }
    }
    db.addField(table, toDaoField(temp, field.type, field.size));
    db.execute(QStringLiteral("update %1 set %2 = trim(%3)").arg(q(table), q(temp), q(f)));
    db.dropField(table, f);
    db.addField(table, toDaoField(f, field.type, field.size));
    db.execute(QStringLiteral("update %1 set %2 = %3").arg(q(table), q(f), q(temp)));
    db.dropField(table, temp);
    if (fiveWeek)
        db.execute(QStringLiteral("update %1 set %2 = case when %2 = 0 then 0 else 1 end where %3")
                       .arg(q(table), q(f), firstRowCondition(table)));
    tx.commit();
}

bool applyTypeEntry(dao::Database &db, const TableDefinition &entry, bool memoPass)
{
    const QString table = db.tableNameAsStored(entry.TableName);
    if (table.isEmpty()) {
        missingTable(entry.TableName);
        return false;
    }
    const FieldDefinition &field = entry.Fields.first();
    std::optional<dao::FieldDef> present;
    try {
        present = db.fieldDef(table, field.name);
    } catch (const std::exception &) {
        present.reset();
    }
    if (!present) {
        try {
            db.addField(table, toDaoField(field.name, field.type, field.size));
        } catch (const std::exception &) {
            cannotUpdate(entry.TableName);
            return false;
        }
        return true;
    }
    const bool matches = memoPass ? present->size == 0 : present->type == field.type;
    if (matches)
        return true;
    try {
        rebuildField(db, table, field,
                     entry.TableName == QLatin1String("INF") && field.name == QLatin1String("5week"));
    } catch (const std::exception &e) {
        const dao::Error *de = dynamic_cast<const dao::Error *>(&e);
        prompts::message(QStringLiteral("Не удалось изменить размер текстового поля в таблице ") + entry.TableName
                             + QStringLiteral(". Ошибка: ") + QString::number(de ? de->code() : 0) + QLatin1Char(' ')
                             + (de ? de->message() : QString::fromUtf8(e.what()))
                             + QStringLiteral(" Закройте другие программы, использующие базу данных и отройте "
                                              "программу в монопольном режиме."),
                         prompts::Icon::None);
        return false;
    }
    return true;
}

}  // namespace

bool applyUpgradeSteps(dao::Database &db)
{
    CreatedFields created;
    for (int step = 1; step <= UpgradeStepCount; ++step) {
        const TableDefinition def = UpgradeStepDefinition(step);
        const QString table = db.tableNameAsStored(def.TableName);
        if (table.isEmpty()) {
            missingTable(def.TableName);
            return false;
        }
        try {
            dao::Transaction tx(db);
            applyStep(db, step, def, table, created);
            tx.commit();
        } catch (...) {
            cannotUpdate(def.TableName);
            return false;
        }
    }
    return true;
}

void repairDailyNeedShares(dao::Database &db)
{
    try {
        const QVariant s = db.scalar(QStringLiteral(
            "select sum(case when status = 0 then proz1 else proz2 end) as s from RASPS_CALL"));
        const double sum = s.isNull() ? 0.0 : s.toDouble();
        const double share = (sum > 0 && sum < 100) ? sum : 100.0;
        db.execute(QStringLiteral("update type_menu set sumdolpotr = ? where sumdolpotr is null or sumdolpotr = 0"),
                   {share});
    } catch (const std::exception &e) {
        rethrowDiskFull();
        logPassedOver(QStringLiteral("доли суточной потребности"), e);
    }
}

bool applyTypePasses(dao::Database &db)
{
    for (const TableDefinition &entry : TypeChangeList())
        if (!applyTypeEntry(db, entry, false))
            return false;
    for (const TableDefinition &entry : MemoChangeList())
        if (!applyTypeEntry(db, entry, true))
            return false;
    return true;
}

void indexPass(dao::Database &db)
{
    QStringList tables;
    try {
        tables = db.tableNames();
    } catch (const std::exception &) {
        return;
    }
    for (const QString &table : tables) {
        try {
            const dao::TableDef def = db.tableDef(table);
            if (def.indexes.size() > 1)
                continue;
            for (const dao::FieldDef &field : def.fields) {
                if (field.name.size() <= 2 || field.name.left(2).toLower() != QLatin1String("id"))
                    continue;
                // An index of that name is there already (INF's IDLU, on every start).
                if (std::any_of(def.indexes.begin(), def.indexes.end(), [&](const dao::IndexDef &i) {
                        return i.name.compare(field.name, Qt::CaseInsensitive) == 0;
                    }))
                    continue;
                try {
                    dao::IndexDef index;
                    index.name = field.name;
                    index.fields = QLatin1Char('+') + field.name;
                    db.createIndex(table, index);
                } catch (const std::exception &e) {
                    rethrowDiskFull();
                    logPassedOver(QStringLiteral("индекс ") + table + QLatin1Char('.') + field.name, e);
                }
            }
        } catch (const std::exception &e) {
            rethrowDiskFull();
            logPassedOver(QStringLiteral("индексы таблицы ") + table, e);
        }
    }
}

void stockIndexPass(dao::Database &db)
{
    struct Wanted {
        const char *table;
        const char *name;
        const char *fields;
    };
    // The balance of a lot sums its lines: these indexes hold the lot, the
    // document and the quantity of every line, so the sum reads them alone.
    // Receipt prices read the lots newest day first and stop once every
    // product asked about has its latest day: receipts by date (with their
    // status), a receipt's lots with every field the price reads, and the
    // few opening lots by their status. A posting finds each product's last
    // lot from the latest use-by date back.
    static const Wanted wanted[] = {
        {"expense", "lot_lines", "+id_storage;+id_expence_docum;+quantity"},
        {"spisanie_point", "lot_lines", "+id_storage;+id_spisanie;+quantity"},
        {"receipt", "day_status", "+rdate;+status"},
        {"storage", "receipt_lots", "+id_receipt;+id_product;+cost;+id_ed_izmer;+IDSS;+status"},
        {"storage", "lot_status", "+status"},
        {"storage", "product_lots", "+id_product;+date_realization"},
        // Products and cards are looked up by name (imports, the
        // menu-requirement window), in the names' letter-case-blind order.
        {"products", "product_names", "+pname"},
        {"card_recipes", "card_names", "+cname"},
    };
    for (const Wanted &w : wanted) {
        try {
            const QString table = QString::fromLatin1(w.table);
            if (!db.hasTable(table) || db.indexDef(table, QString::fromLatin1(w.name)))
                continue;
            dao::IndexDef index;
            index.name = QString::fromLatin1(w.name);
            index.fields = QString::fromLatin1(w.fields);
            db.createIndex(table, index);
        } catch (const std::exception &e) {
            rethrowDiskFull();
            logPassedOver(QStringLiteral("индекс ") + QString::fromLatin1(w.table) + QLatin1Char('.') +
                              QString::fromLatin1(w.name),
                          e);
        }
    }
}

void stampProgramVersion(dao::Database &db)
{
    executeUnlessFull(db,
                      QStringLiteral("update INF set appMajor = ?, appMinor = ?, appRevision = ? where %1")
                          .arg(firstRowCondition(QStringLiteral("INF"))),
                      {ProgramMajor, ProgramMinor, ProgramRevision});
}

}  // namespace db::detail
