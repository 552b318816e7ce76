// The database's definitions: tables, their fields and indexes as the
// engine describes them (the layer's own index names kept in _dao_indexes),
// and the stored queries (views).

#include "platform/dao/dao_p.h"

#include <algorithm>

namespace dao {

using detail::execPlain;
using detail::quoteName;
using detail::Statement;

namespace {

// Where the layer remembers the table's own index names: SQLite's index
// names are global to the file while the engine's belong to one table.
// A row with an empty index_name marks a table that the layer created;
// an empty physical_name is the primary key held by the rowid itself.
const char kIndexTable[] = "_dao_indexes";

// Reserved names are SQLite's own "sqlite_" tables and the layer's bookkeeping table. An empty
// name is not hidden, so tableNameAsStored can pass its "not found" result through this test
// unchanged.
bool isHiddenTable(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
           || name.compare(QLatin1String(kIndexTable), Qt::CaseInsensitive) == 0;
}

// Two names are the same when either test holds: character by character without letter case, or
// after folding both strings whole. SQLite folds only ASCII in names, so for it "Код" and "КОД"
// are two fields; each duplicate check in this layer goes through here to refuse such pairs. "ё"
// and "е" stay different here, though they sort together.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

// Reads the whole list before returning, so callers may create or drop objects while they walk it.
// The type is "table", "index", "view" or "trigger"; the order is whatever sqlite_master gives.
QStringList masterNames(sqlite3 *db, const char *type)
{
    Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?1"));
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the type must outlive the
    // statement; the callers pass string literals.
    sqlite3_bind_text(st.get(), 1, type, -1, SQLITE_STATIC);
    QStringList out;
    while (st.step())
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return out;
}

// A database that the layer has not changed yet has no bookkeeping table, and preparing a
// statement that names a missing table fails. Code that may meet such a database asks here first.
bool hasIndexTable(sqlite3 *db)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    sqlite3_bind_text(st.get(), 1, kIndexTable, -1, SQLITE_STATIC);
    return st.step();
}

// Safe to repeat, since an existing table is left alone. The NOCASE columns make lookups by table
// or index name ignore letter case with the Unicode rules that registerFunctions puts behind that
// collation. There is no unique constraint: createIndexOn checks for a duplicate name itself
// before it inserts.
void ensureIndexTable(sqlite3 *db)
{
    execPlain(db,
              "CREATE TABLE IF NOT EXISTS _dao_indexes (table_name TEXT NOT NULL COLLATE NOCASE, "
              "index_name TEXT NOT NULL COLLATE NOCASE, physical_name TEXT NOT NULL, "
              "is_primary INTEGER NOT NULL DEFAULT 0)");
}

struct Column {
    QString name;
    // The type text as written in CREATE TABLE; it is empty for a column declared without a type.
    QString declared;
    // 0 for a column outside the primary key, otherwise its position in the key counted from 1.
    int pk = 0;
};

// A table that does not exist gives an empty list, not an error, so callers resolve the name
// through requireTable or tableNameAsStored beforehand.
std::vector<Column> tableColumns(sqlite3 *db, const QString &table)
{
    Statement st(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
    detail::bindValue(db, st.get(), 1, table);
    std::vector<Column> cols;
    while (st.step()) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
        c.declared = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
        c.pk = sqlite3_column_int(st.get(), 2);
        cols.push_back(c);
    }
    return cols;
}

// The column that aliases the rowid (INTEGER PRIMARY KEY), if any.
QString rowidColumn(const std::vector<Column> &cols)
{
    // The count tells a single key from a composite one: PRIMARY KEY (a, b) marks two columns, and
    // then neither of them aliases the rowid.
    int pkCount = 0;
    const Column *pk = nullptr;
    for (const Column &c : cols)
        if (c.pk > 0) {
            ++pkCount;
            pk = &c;
        }
    // SQLite makes the alias only for the exact type name INTEGER, in any letter case. A key
    // declared INT or BIGINT gets an index of its own and is listed with the physical indexes.
    // When the count is 1, pk is set, so the dereference holds.
    if (pkCount == 1 && pk->declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return pk->name;
    return QString();
}

// Gives the CREATE TABLE text that SQLite keeps. The name is matched exactly, so it has to be the
// stored spelling; otherwise the result is an empty string.
QString tableSql(sqlite3 *db, const QString &table)
{
    Statement st(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    detail::bindValue(db, st.get(), 1, table);
    return st.step() ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)))
                     : QString();
}

struct IndexPart {
    QString field;
    bool desc = false;
};

// Splits the engine's notation into fields with directions. "+Код;-[Дата]" gives Код ascending and
// Дата descending; a field without a sign is ascending. The names are not checked against the
// table here, that is requireField's work.
std::vector<IndexPart> parseIndexFields(const QString &fields)
{
    std::vector<IndexPart> parts;
    for (const QString &raw : fields.split(QLatin1Char(';'))) {
        QString p = raw.trimmed();
        // A trailing or doubled ";" leaves an empty piece, which is not a field.
        if (p.isEmpty())
            continue;
        IndexPart part;
        // Only a leading sign is the direction: a field may be named "Кол-во".
        if (p.startsWith(QLatin1Char('+')) || p.startsWith(QLatin1Char('-'))) {
            part.desc = p.startsWith(QLatin1Char('-'));
            p = p.mid(1).trimmed();
        }
        // The brackets come off after the sign, since the notation puts the sign outside them:
        // "-[Дата]" and "-Дата" mean the same.
        if (p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
            p = p.mid(1, p.size() - 2);
        if (p.isEmpty())
            continue;
        part.field = p;
        parts.push_back(part);
    }
    return parts;
}

// Pairs the index as callers see it with the name SQLite knows it by. The two differ for an index
// made by the layer, and dropIndexOn needs both.
struct IndexInfo {
    IndexDef def;
    QString physical;  // empty for the rowid primary key
};

// Joins three sources in a fixed order: the rows of _dao_indexes in the order they were added,
// then an implied primary key on the rowid, then the physical indexes that no row claimed. Field
// lists and uniqueness are read from SQLite each time; the bookkeeping gives only the name, the
// primary mark and the physical name.
std::vector<IndexInfo> tableIndexes(sqlite3 *db, const QString &table, const std::vector<Column> &cols)
{
    struct Physical {
        QString name;
        bool unique = false;
        // How SQLite came to have the index: "pk" means it was made for a PRIMARY KEY clause,
        // which decides the name and the primary mark further down.
        QString origin;
        // Set once a bookkeeping row has claimed this index, so that the last loop does not list
        // it a second time under its physical name.
        bool used = false;
    };
    std::vector<Physical> physical;
    {
        Statement st(db, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq DESC"));
        detail::bindValue(db, st.get(), 1, table);
        while (st.step()) {
            Physical p;
            p.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            p.unique = sqlite3_column_int(st.get(), 1) != 0;
            p.origin = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 2)));
            physical.push_back(p);
        }
    }
    // Builds the same signed notation that parseIndexFields reads, so the result can go back into
    // createIndex. The condition key = 1 leaves out the rowid that SQLite appends to an index as a
    // hidden last column.
    auto fieldsOf = [db](const QString &index) {
        Statement st(db, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"));
        detail::bindValue(db, st.get(), 1, index);
        QStringList parts;
        while (st.step()) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            parts << (sqlite3_column_int(st.get(), 1) ? QLatin1Char('-') : QLatin1Char('+')) + name;
        }
        return parts.join(QLatin1Char(';'));
    };
    const QString rowidCol = rowidColumn(cols);

    std::vector<IndexInfo> out;
    // Becomes true on the first row for this table, whether it describes an index or is only the
    // marker that createTable writes.
    bool managed = false;
    if (hasIndexTable(db)) {
        Statement st(db, QStringLiteral("SELECT index_name, physical_name, is_primary FROM _dao_indexes "
                                        "WHERE table_name = ?1 ORDER BY rowid"));
        detail::bindValue(db, st.get(), 1, table);
        while (st.step()) {
            managed = true;
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            const QString phys = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
            if (name.isEmpty())
                continue;
            IndexInfo info;
            info.def.name = name;
            info.def.primary = sqlite3_column_int(st.get(), 2) != 0;
            info.physical = phys;
            // An empty physical name means the key is the rowid itself. If the table no longer has
            // a rowid column, the row describes nothing and is passed over.
            if (phys.isEmpty()) {
                if (rowidCol.isEmpty())
                    continue;
                info.def.fields = QLatin1Char('+') + rowidCol;
                // There is no physical index to ask, but a rowid cannot repeat.
                info.def.unique = true;
            } else {
                auto it = std::find_if(physical.begin(), physical.end(),
                                       [&](const Physical &p) { return p.name == phys; });
                // The index was dropped by plain SQL past this layer; its row remains but must not
                // be reported as an index.
                if (it == physical.end())
                    continue;
                it->used = true;
                info.def.unique = it->unique;
                info.def.fields = fieldsOf(phys);
            }
            out.push_back(info);
        }
    }
    // A table made outside the layer gets its rowid key reported as "PrimaryKey". For a table with
    // rows in _dao_indexes the rows decide: a counter field created without a primary index must
    // not come back with one that its definition never had.
    if (!managed && !rowidCol.isEmpty()) {
        IndexInfo info;
        info.def.name = QStringLiteral("PrimaryKey");
        info.def.fields = QLatin1Char('+') + rowidCol;
        info.def.primary = true;
        info.def.unique = true;
        out.push_back(info);
    }
    // What is left was made by plain SQL or by a table constraint. Such an index goes under its
    // own SQLite name, except the one behind a PRIMARY KEY clause, which is called "PrimaryKey"
    // like the rowid key.
    for (const Physical &p : physical) {
        if (p.used)
            continue;
        IndexInfo info;
        info.physical = p.name;
        info.def.name = p.origin == QLatin1String("pk") ? QStringLiteral("PrimaryKey") : p.name;
        info.def.primary = p.origin == QLatin1String("pk");
        info.def.unique = p.unique;
        info.def.fields = fieldsOf(p.name);
        out.push_back(info);
    }
    return out;
}

// Returns the spelling under which SQLite holds the table and throws when there is none. Callers
// go on with the returned name, since tableSql matches exactly and the bookkeeping rows are
// written under it.
QString requireTable(sqlite3 *db, const QString &name)
{
    const QString stored = detail::storedTableName(db, name);
    if (stored.isEmpty())
        throw Error(QStringLiteral("Таблица %1 не найдена").arg(name));
    return stored;
}

// Returns the column's stored spelling, so that later comparisons may use plain equality. Throws
// when the table has no such field.
QString requireField(const std::vector<Column> &cols, const QString &table, const QString &field)
{
    for (const Column &c : cols)
        if (sameName(c.name, field))
            return c.name;
    throw Error(QStringLiteral("В таблице %1 нет поля %2").arg(table, field));
}

// Indexes, tables and views share one namespace in a database file, so all three are searched. If
// "Заказы__Дата" is taken, the next tries are "Заказы__Дата_2", "Заказы__Дата_3" and so on until
// one is free.
QString uniqueSchemaName(sqlite3 *db, const QString &base)
{
    const QStringList taken = masterNames(db, "index") + masterNames(db, "table") + masterNames(db, "view");
    QString name = base;
    for (int n = 2; std::any_of(taken.begin(), taken.end(),
                                [&](const QString &t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
         ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    return name;
}

// Expects the stored table name and a transaction opened by the caller: the index and its
// bookkeeping row are two statements that must take effect together. Each check stands before the
// first change to the database.
void createIndexOn(sqlite3 *db, Database &database, const QString &table, const IndexDef &index)
{
    if (index.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя индекса таблицы %1").arg(table));
    const std::vector<Column> cols = tableColumns(db, table);
    // Index names have to be unique within one table only; two tables may both have an index
    // "Дата", since their physical names differ by the table prefix.
    for (const IndexInfo &i : tableIndexes(db, table, cols))
        if (sameName(i.def.name, index.name))
            throw Error(QStringLiteral("Индекс %1 таблицы %2 уже существует").arg(index.name, table));
    std::vector<IndexPart> parts = parseIndexFields(index.fields);
    if (parts.empty())
        throw Error(QStringLiteral("Индекс %1 таблицы %2 не содержит полей").arg(index.name, table));
    // Takes over the stored spelling of each field. The comparison with the rowid column below is
    // exact and would miss a field given in another letter case.
    for (IndexPart &p : parts)
        p.field = requireField(cols, table, p.field);
    ensureIndexTable(db);

    const QString rowidCol = rowidColumn(cols);
    QString physical;
    // Only a primary index on the rowid column alone, ascending, needs no physical index. For a
    // counter Код, "+Код" leaves the physical name empty, while "-Код" or "+Код;+Дата" builds a
    // real unique index.
    if (index.primary && parts.size() == 1 && !parts[0].desc && !rowidCol.isEmpty() && parts[0].field == rowidCol) {
        // The rowid is the index already.
    } else {
        physical = uniqueSchemaName(db, table + QStringLiteral("__") + index.name);
        QStringList list;
        for (const IndexPart &p : parts)
            list << quoteName(p.field) + (p.desc ? QStringLiteral(" DESC") : QString());
        // A primary index is made unique even when the definition does not ask for it. Passing all
        // texts to a single arg call replaces the markers in one pass, so a "%1" inside a name is
        // not taken for a marker.
        database.execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                                  quoteName(physical), quoteName(table), list.join(QStringLiteral(", "))));
    }
    // The row is what carries the caller's name and the primary mark; without it tableIndexes
    // would list the index under its physical name and as not primary.
    database.execute(QStringLiteral("INSERT INTO _dao_indexes (table_name, index_name, physical_name, is_primary) "
                                    "VALUES (?, ?, ?, ?)"),
                     {table, index.name, physical, index.primary ? 1 : 0});
}

// Takes an entry from tableIndexes and the stored table name; the caller opens the transaction.
// For the rowid key there is nothing physical to drop: only the row goes and the column keeps its
// uniqueness. The marker row has an empty index_name and stays, so tableIndexes does not bring the
// key back as an implied one.
void dropIndexOn(Database &database, const IndexInfo &info, const QString &table)
{
    if (!info.physical.isEmpty())
        database.execute(QStringLiteral("DROP INDEX %1").arg(quoteName(info.physical)));
    if (hasIndexTable(database.handle()))
        database.execute(QStringLiteral("DELETE FROM _dao_indexes WHERE table_name = ? AND index_name = ?"),
                         {table, info.def.name});
}

}  // namespace

namespace detail {

QString storedTableName(sqlite3 *db, const QString &name)
{
    // The exact spelling is tried on the whole list before any folding. SQLite folds only ASCII,
    // so "Заказы" and "ЗАКАЗЫ" can both exist, and each must be reachable by its own name. An
    // empty result means that there is no such table.
    const QStringList names = masterNames(db, "table");
    for (const QString &n : names)
        if (n == name)
            return n;
    for (const QString &n : names)
        if (sameName(n, name))
            return n;
    return QString();
}

// Both conditions are needed: the column must alias the rowid, and the table's text must hold the
// keyword, because the column list read by tableColumns does not tell AUTOINCREMENT from a plain
// INTEGER PRIMARY KEY.
QString autoIncrementColumn(sqlite3 *db, const QString &storedTable)
{
    const QString col = rowidColumn(tableColumns(db, storedTable));
    if (col.isEmpty() || !tableSql(db, storedTable).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return QString();
    return col;
}

}  // namespace detail

QStringList Database::tableNames() const
{
    QStringList out;
    for (const QString &n : masterNames(d->db(), "table"))
        if (!isHiddenTable(n))
            out << n;
    return out;
}

bool Database::hasTable(const QString &name) const
{
    return !tableNameAsStored(name).isEmpty();
}

// Empty both for a missing table and for a hidden one, so hasTable, fieldDef and indexDef treat
// the layer's internal tables as absent.
QString Database::tableNameAsStored(const QString &name) const
{
    const QString stored = detail::storedTableName(d->db(), name);
    return isHiddenTable(stored) ? QString() : stored;
}

namespace {

// Turns a column into the engine's field description. The second argument is the name of the
// table's counter column, or empty when it has none.
FieldDef fieldOfColumn(const Column &c, const QString &autoCol)
{
    FieldDef f;
    f.name = c.name;
    const detail::DeclaredType t = detail::parseDeclaredType(c.declared.toUtf8().constData());
    // A type name that the parser does not know is treated as Memo, so a table made by other means
    // can still be described.
    f.type = t.known ? t.type : FieldType::Memo;
    f.size = fieldWidth(f.type, t.textLength);
    // The name test is exact because both names come from the same column list. The counter mark
    // is set only here; createTable reads it back through isAutoIncrement.
    if (!autoCol.isEmpty() && c.name == autoCol)
        f.attributes = FixedField | AutoIncrField;
    else if (f.type == FieldType::Text || f.type == FieldType::Memo)
        f.attributes = VariableField;
    else
        f.attributes = FixedField;
    return f;
}

}  // namespace

// Throws for a missing table, unlike fieldDef and indexDef, which return nothing. The definition
// carries the stored spelling of the name, not the caller's.
TableDef Database::tableDef(const QString &table) const
{
    sqlite3 *db = d->db();
    TableDef def;
    def.name = requireTable(db, table);
    const std::vector<Column> cols = tableColumns(db, def.name);
    const QString autoCol = detail::autoIncrementColumn(db, def.name);
    for (const Column &c : cols)
        def.fields.push_back(fieldOfColumn(c, autoCol));
    for (const IndexInfo &i : tableIndexes(db, def.name, cols))
        def.indexes.push_back(i.def);
    return def;
}

// One read of the table's columns; the table's text only for its key.
std::optional<FieldDef> Database::fieldDef(const QString &table, const QString &field) const
{
    sqlite3 *db = d->db();
    const QString stored = tableNameAsStored(table);
    if (stored.isEmpty())
        return std::nullopt;
    const std::vector<Column> cols = tableColumns(db, stored);
    for (const Column &c : cols) {
        if (!sameName(c.name, field))
            continue;
        QString autoCol;
        // The cheap comparison stands first, so the table's text is fetched only when the field
        // asked for is the rowid column.
        if (rowidColumn(cols) == c.name
            && tableSql(db, stored).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
            autoCol = c.name;
        return fieldOfColumn(c, autoCol);
    }
    return std::nullopt;
}

// The table is checked first because tableDef throws on a missing one, while here a missing table
// is an ordinary "no".
std::optional<IndexDef> Database::indexDef(const QString &table, const QString &index) const
{
    if (!hasTable(table))
        return std::nullopt;
    // The loop takes a member of a temporary; binding it directly keeps the whole TableDef alive
    // until the loop ends. Putting a function call around the member would lose that.
    for (const IndexDef &i : tableDef(table).indexes)
        if (sameName(i.name, index))
            return i;
    return std::nullopt;
}

// Checks the whole field list before the transaction starts, then creates the table, its marker
// row and its indexes as one unit. Index definitions are checked later, by createIndexOn, which
// needs the finished table.
void Database::createTable(const TableDef &def)
{
    sqlite3 *db = d->db();
    if (def.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя таблицы"));
    // hasTable does not see hidden tables; the second test does, so the name of an internal table
    // is refused as well.
    if (hasTable(def.name) || !detail::storedTableName(db, def.name).isEmpty())
        throw Error(QStringLiteral("Таблица %1 уже существует").arg(def.name));
    if (def.fields.empty())
        throw Error(QStringLiteral("Таблица %1 не содержит полей").arg(def.name));
    QStringList cols;
    bool haveAuto = false;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        if (f.name.trimmed().isEmpty())
            throw Error(QStringLiteral("Не задано имя поля таблицы %1").arg(def.name));
        // Compares each field with those before it. SQLite would accept "Код" beside "КОД", and
        // requireField could then find only the first.
        for (size_t j = 0; j < i; ++j)
            if (sameName(def.fields[j].name, f.name))
                throw Error(QStringLiteral("Поле %1 таблицы %2 задано дважды").arg(f.name, def.name));
        // The counter becomes the table's INTEGER PRIMARY KEY, and a table can have one such key.
        // Hence one counter at most, and only of type Long.
        if (f.isAutoIncrement()) {
            if (f.type != FieldType::Long || haveAuto)
                throw Error(QStringLiteral("Поле %1 таблицы %2 не может быть счётчиком").arg(f.name, def.name));
            haveAuto = true;
            cols << quoteName(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            cols << detail::columnDefinition(f);
        }
    }
    Transaction tr(*this);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(def.name), cols.join(QStringLiteral(", "))));
    ensureIndexTable(db);
    // Rows left by a table of that name dropped behind the layer's back.
    execute(QStringLiteral("DELETE FROM _dao_indexes WHERE table_name = ?"), {def.name});
    // The marker row is what makes tableIndexes count this table as the layer's own, even when the
    // definition has no indexes.
    execute(QStringLiteral("INSERT INTO _dao_indexes (table_name, index_name, physical_name, is_primary) "
                           "VALUES (?, '', '', 0)"),
            {def.name});
    // Must come after CREATE TABLE, since createIndexOn reads the columns back from the database.
    // The name can be used as given: the table has just been stored under it.
    for (const IndexDef &index : def.indexes)
        createIndexOn(db, *this, def.name, index);
    tr.commit();
}

// SQLite removes the table's indexes with the table, so only the bookkeeping rows are left to
// delete. Left in place, they would speak for a later table of the same name.
void Database::dropTable(const QString &table)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    Transaction tr(*this);
    execute(QStringLiteral("DROP TABLE %1").arg(quoteName(stored)));
    if (hasIndexTable(db))
        execute(QStringLiteral("DELETE FROM _dao_indexes WHERE table_name = ?"), {stored});
    tr.commit();
}

void Database::renameTable(const QString &from, const QString &to)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, from);
    if (stored == to)
        return;
    if (to.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано новое имя таблицы %1").arg(stored));
    // Finding the table itself is allowed, otherwise a change of letter case alone would be
    // refused as a clash.
    const QString other = detail::storedTableName(db, to);
    if (!other.isEmpty() && other != stored)
        throw Error(QStringLiteral("Таблица %1 уже существует").arg(to));
    Transaction tr(*this);
    if (sameName(stored, to)) {
        // Only the letter case changes: SQLite sees the same name, go round.
        const QString temp = stored + QStringLiteral("__dao_rename");
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(stored), quoteName(temp)));
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(temp), quoteName(to)));
    } else {
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(stored), quoteName(to)));
    }
    // Only the table name in the rows changes. Physical index names keep the old table name as
    // their prefix, which does no harm: they are looked up through the rows and never taken apart.
    if (hasIndexTable(db))
        execute(QStringLiteral("UPDATE _dao_indexes SET table_name = ? WHERE table_name = ?"), {to, stored});
    tr.commit();
}

// A counter has to be the primary key, and SQLite cannot add a key column to an existing table, so
// it is refused with a clear message. The change is a single statement and needs no transaction
// here.
void Database::addField(const QString &table, const FieldDef &field)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    if (field.isAutoIncrement())
        throw Error(QStringLiteral("Счётчик %1 нельзя добавить в существующую таблицу %2").arg(field.name, stored));
    if (field.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя поля таблицы %1").arg(stored));
    for (const Column &c : tableColumns(db, stored))
        if (sameName(c.name, field.name))
            throw Error(QStringLiteral("Поле %1 таблицы %2 уже существует").arg(field.name, stored));
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(stored), detail::columnDefinition(field)));
}

// The bookkeeping needs no update: _dao_indexes holds no field names, and SQLite rewrites its own
// index definitions when a column is renamed.
void Database::renameField(const QString &table, const QString &from, const QString &to)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    const std::vector<Column> cols = tableColumns(db, stored);
    const QString field = requireField(cols, stored, from);
    if (field == to)
        return;
    if (to.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано новое имя поля %1").arg(field));
    // The field being renamed is left out of the search, so "код" can become "Код"; any other
    // field that matches without letter case is a clash.
    for (const Column &c : cols)
        if (c.name != field && sameName(c.name, to))
            throw Error(QStringLiteral("Поле %1 таблицы %2 уже существует").arg(to, stored));
    Transaction tr(*this);
    if (sameName(field, to)) {
        const QString temp = field + QStringLiteral("__dao_rename");
        execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                    .arg(quoteName(stored), quoteName(field), quoteName(temp)));
        execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                    .arg(quoteName(stored), quoteName(temp), quoteName(to)));
    } else {
        execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                    .arg(quoteName(stored), quoteName(field), quoteName(to)));
    }
    tr.commit();
}

void Database::dropField(const QString &table, const QString &field)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    const std::vector<Column> cols = tableColumns(db, stored);
    const QString name = requireField(cols, stored, field);
    Transaction tr(*this);
    // The field's indexes go with it.
    for (const IndexInfo &info : tableIndexes(db, stored, cols)) {
        for (const IndexPart &p : parseIndexFields(info.def.fields)) {
            // Exact comparison is enough: both names are spelled as SQLite holds them. The break
            // keeps an index from being dropped twice if it names the field more than once.
            if (p.field == name) {
                dropIndexOn(*this, info, stored);
                break;
            }
        }
    }
    execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteName(stored), quoteName(name)));
    tr.commit();
}

// The transaction covers the physical index, its row and, on first use, the creation of
// _dao_indexes.
void Database::createIndex(const QString &table, const IndexDef &index)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    Transaction tr(*this);
    createIndexOn(db, *this, stored, index);
    tr.commit();
}

// Looks for the name that tableIndexes reports, which for an index made by the layer is the
// caller's name and not the physical one. A missing index is an error here, while deleteQuery
// passes over a missing query.
void Database::dropIndex(const QString &table, const QString &index)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    for (const IndexInfo &info : tableIndexes(db, stored, tableColumns(db, stored))) {
        if (sameName(info.def.name, index)) {
            Transaction tr(*this);
            dropIndexOn(*this, info, stored);
            tr.commit();
            return;
        }
    }
    throw Error(QStringLiteral("В таблице %1 нет индекса %2").arg(stored, index));
}

// ---------------------------------------------------------------------------
// Stored queries

QStringList Database::triggerNames() const
{
    return masterNames(d->db(), "trigger");
}

QStringList Database::queryNames() const
{
    return masterNames(d->db(), "view");
}

bool Database::hasQuery(const QString &name) const
{
    for (const QString &n : queryNames())
        if (sameName(n, name))
            return true;
    return false;
}

// Strips the blanks and the closing semicolons, as the text becomes the tail of a CREATE VIEW
// statement: "SELECT 1;; " gives "SELECT 1".
static QString viewBody(const QString &sql)
{
    QString body = sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    return body.trimmed();
}

void Database::createQuery(const QString &name, const QString &sql)
{
    if (name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя запроса"));
    if (hasQuery(name))
        throw Error(QStringLiteral("Запрос %1 уже существует").arg(name));
    // Both texts go in by one arg call. With two chained calls, a LIKE '%2' in the query could be
    // taken for a marker and replaced.
    execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteName(name), viewBody(sql)));
}

// Also works when the query does not exist yet, because deleteQuery is silent then. The
// transaction ties the two steps, so the old query is not given up before the new one has been
// accepted.
void Database::replaceQuery(const QString &name, const QString &sql)
{
    Transaction tr(*this);
    deleteQuery(name);
    createQuery(name, sql);
    tr.commit();
}

void Database::deleteQuery(const QString &name)
{
    for (const QString &n : queryNames()) {
        if (sameName(n, name)) {
            execute(QStringLiteral("DROP VIEW %1").arg(quoteName(n)));
            return;
        }
    }
}

int Database::deleteQueriesByPrefix(const QString &prefix)
{
    // Every name starts with the empty string, so an empty prefix would drop all views.
    if (prefix.isEmpty())
        throw Error(QStringLiteral("Не задано начало имён удаляемых запросов"));
    const QString folded = prefix.toCaseFolded();
    int count = 0;
    Transaction tr(*this);
    // The names are collected before the first DROP, so no read of sqlite_master is open while
    // views disappear. The return value counts the views dropped.
    for (const QString &n : queryNames()) {
        if (n.startsWith(prefix, Qt::CaseInsensitive) || n.toCaseFolded().startsWith(folded)) {
            execute(QStringLiteral("DROP VIEW %1").arg(quoteName(n)));
            ++count;
        }
    }
    tr.commit();
    return count;
}

}  // namespace dao
