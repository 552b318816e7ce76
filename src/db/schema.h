#pragma once
// The structure of the database as constant data: the 35 base tables, the
// extended tables, the fields that the 33 upgrade steps add and the fields
// whose type is fixed by the final passes. Table and field names are the
// database's own, letter case included.

#include "platform/dao/dao.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {

// The version of the program, stamped into INF.appMajor/appMinor/appRevision.
constexpr int ProgramMajor = 13;
constexpr int ProgramMinor = 0;
constexpr int ProgramRevision = 4;
constexpr qint64 programVersionNumber() { return ProgramMajor * 1000000LL + ProgramMinor * 1000LL + ProgramRevision; }

constexpr int BaseEntryCount = 35;        // BaseSchemaCatalogue 1..35
constexpr int ExtendedEntryCount = 38;    // SchemaCatalogue 1..38
constexpr int ExtendedEntriesCreated = 35;  // entries 36..38 are defined but never created
constexpr int UpgradeStepCount = 33;      // UpgradeStepDefinition 1..33

struct FieldDefinition {
    QString name;
    dao::FieldType type = dao::FieldType::Long;
    int size = 0;        // a Text field's length; the type's width otherwise
    int attributes = 0;  // 17 auto-increment key, 1 fixed, 2 variable (0 in an upgrade step)
};

// One table of the catalogue: its fields, and its indexes as parallel lists
// of names and field lists ("+id"). An index name and field list
// of a single blank mean "no index" (INF).
struct TableDefinition {
    QString TableName;
    QList<FieldDefinition> Fields;
    // Empty, or one value per field. For an upgrade step: the value for rows
    // that the table already holds (an empty text writes nothing); for RECEPTUR:
    // its initial row.
    QStringList FieldDefaults;
    QStringList IndexNames;
    QStringList IndexFields;

    bool isValid() const { return !TableName.isEmpty(); }
    QStringList fieldNames() const;
    // The definition in the form the database layer creates: keys become
    // auto-increment primary keys, the index "PrimaryKey" the primary index.
    dao::TableDef toDaoTable() const;
};

// Base tables 1..35, in the order of creation and verification. Any other
// number gives an invalid (empty) definition.
TableDefinition BaseSchemaCatalogue(int entry);
// Extended tables 1..38; table names in capitals.
TableDefinition SchemaCatalogue(int entry);
// Upgrade steps 1..33: a table (in capitals) and the fields the step adds.
TableDefinition UpgradeStepDefinition(int step);
// The fields whose type the final passes fix: the type-change list (eight
// entries) and the Memo list (two entries), one field per entry.
QList<TableDefinition> TypeChangeList();
QList<TableDefinition> MemoChangeList();

// The searchable columns that a new NAMETABLE receives.
struct SearchColumn {
    const char *caption;  // namePole
    int windowKind;       // nomTable
    int column;           // xpole
};
QList<SearchColumn> DefaultSearchColumns();

}  // namespace db
