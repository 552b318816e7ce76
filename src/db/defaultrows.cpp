// Initial rows of the extended tables that an opening has just created.
#include "costing/seasonal.h"
#include "db/internal.h"
#include "db/schema.h"
#include "platform/dao/dao.h"

namespace db::detail {

namespace {

struct Nutrient {
    const char *field;     // content field of card_recipes ("ca")
    const char *lossField; // loss field of card_recipes ("pr_ca")
    const char *normField; // norm field of FNORMS ("nCa")
    const char *shortName; // shname of an added vitamin
    const char *name;      // vname of an added vitamin
};

const Nutrient kNutrients[] = {
    {"ca", "pr_ca", "nCa", "Ca", "Кальций"},
    {"fe", "pr_fe", "nFe", "Fe", "Железо"},
    {"b1", "pr_b1", "nB1", "B1", "Витамин В1"},
    {"b2", "pr_b2", "nB2", "B2", "Витамин В2"},
    {"c", "pr_c", "nC", "C", "Витамин С"},
};

// A value of a row, or null when the row or the field is missing.
QVariant valueOrNull(const dao::Recordset &rs, const QString &field)
{
    return rs.hasField(field) ? rs.value(field) : QVariant();
}

QVariant vitaminId(dao::Database &db, const QString &shortName)
{
    try {
        return db.scalar(QStringLiteral("select id from vitamin where upper(shname) = upper(?) order by id"),
                         {shortName});
    } catch (const std::exception &) {
        return {};
    }
}

void seasonalLosses(dao::Database &db)
{
    // A new table gets the standard windows of the products the word rule
    // names. Before the upgrade steps an older products table has no names
    // yet and the read fails: the main window seeds the missing windows again
    // once the database is open, so nothing is lost here.
    try {
        costing::SeedMissingSeasonalLosses(db);
    } catch (const std::exception &) {
        // seeded again after opening (see above)
    }
}

void dishVitamins(dao::Database &db)
{
    std::vector<QVariantMap> dishes;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select * from card_recipes order by rowid"));
        for (; !rs.eof(); rs.moveNext()) {
            QVariantMap dish;
            dish.insert(QStringLiteral("id"), rs.value(QStringLiteral("id")));
            for (const Nutrient &n : kNutrients) {
                dish.insert(QString::fromUtf8(n.field), valueOrNull(rs, QString::fromUtf8(n.field)));
                dish.insert(QString::fromUtf8(n.lossField), valueOrNull(rs, QString::fromUtf8(n.lossField)));
            }
            dishes.push_back(dish);
        }
    } catch (const std::exception &) {
        return;
    }
    for (const QVariantMap &dish : dishes) {
        for (const Nutrient &n : kNutrients) {
            QVariant id = vitaminId(db, QString::fromUtf8(n.field));
            if (id.isNull()) {
                try {
                    db.execute(QStringLiteral("insert into vitamin (vname, shname) values (?, ?)"),
                               {QString::fromUtf8(n.name), QString::fromUtf8(n.shortName)});
                    id = db.lastInsertId();
                    executeQuietly(db, QStringLiteral("update vitamin set ispCard = -1 where id = ?"), {id});
                } catch (const std::exception &) {
                    continue;
                }
            }
            executeQuietly(db,
                           QStringLiteral("insert into CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kolpr) "
                                          "values (?, ?, ?, ?)"),
                           {id, dish.value(QStringLiteral("id")), dish.value(QString::fromUtf8(n.field)),
                            dish.value(QString::fromUtf8(n.lossField))});
        }
    }
}

void normVitamins(dao::Database &db)
{
    std::vector<QVariantMap> norms;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select * from FNORMS order by rowid"));
        for (; !rs.eof(); rs.moveNext()) {
            QVariantMap row;
            row.insert(QStringLiteral("IDF"), rs.value(QStringLiteral("IDF")));
            for (const Nutrient &n : kNutrients)
                row.insert(QString::fromUtf8(n.normField), valueOrNull(rs, QString::fromUtf8(n.normField)));
            norms.push_back(row);
        }
    } catch (const std::exception &) {
        return;
    }
    for (const QVariantMap &row : norms) {
        for (const Nutrient &n : kNutrients) {
            QVariant id = vitaminId(db, QString::fromUtf8(n.field));
            if (id.isNull())
                id = 0;
            executeQuietly(db, QStringLiteral("insert into FNORMS_VIT (idf, id_vitamin, kol) values (?, ?, ?)"),
                           {row.value(QStringLiteral("IDF")), id, row.value(QString::fromUtf8(n.normField))});
        }
    }
}

}  // namespace

void writeInitialRows(dao::Database &db, const TableDefinition &def)
{
    const QString &t = def.TableName;
    if (t == QLatin1String("RECEPTUR")) {
        executeQuietly(db, QStringLiteral("insert into RECEPTUR (namev, namesh) values (?, ?)"),
                       {def.FieldDefaults.value(1), def.FieldDefaults.value(2)});
    } else if (t == QLatin1String("NAMETABLE")) {
        for (const SearchColumn &c : DefaultSearchColumns())
            executeQuietly(db, QStringLiteral("insert into NAMETABLE (namePole, nomTable, xpole) values (?, ?, ?)"),
                           {QString::fromUtf8(c.caption), c.windowKind, c.column});
    } else if (t == QLatin1String("SEZON")) {
        seasonalLosses(db);
    } else if (t == QLatin1String("VALUTA")) {
        executeQuietly(db, QStringLiteral("insert into VALUTA (namev, shnamev, status) values (?, ?, ?)"),
                       {QStringLiteral("Рубли"), QStringLiteral("руб."), true});
    } else if (t == QLatin1String("STORAGES")) {
        executeQuietly(db, QStringLiteral("insert into STORAGES (name) values (?)"), {QStringLiteral("Склад №1")});
    } else if (t == QLatin1String("CARD_VITAMIN")) {
        dishVitamins(db);
    } else if (t == QLatin1String("FNORMS_VIT")) {
        normVitamins(db);
    }
}

}  // namespace db::detail
