/*
 * Gathers the program options from the local settings and from one row of the INF table, and
 * caches them for the current database. readOptions does the reading, options() serves the cached
 * copy, and saveOptions writes to both places. Saved values show through options() only after
 * reloadOptions or a change of database, since saving leaves the cache as it is.
 */
#include "core/options.h"

#include "core/codes.h"
#include "core/actionlog.h"
#include "core/database.h"
#include "core/rounding.h"
#include "platform/dao/dao.h"
#include "platform/settings.h"

#include <QtCore/QRegularExpression>

namespace core {
namespace {

const QString User = QStringLiteral("User");
const QString Settings = QStringLiteral("Settings");

bool isEmptyValue(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Whole numbers are parsed directly; a value such as 2.5 fails that parse, goes through the double
// and is cut to 2. Missing or unreadable values give 0.
int intOf(const QVariant &v)
{
    if (isEmptyValue(v))
        return 0;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        return n;
    const double d = dao::numberValue(v, &ok);
    return ok ? int(d) : 0;
}

double numberOf(const QVariant &v)
{
    bool ok = false;
    const double d = dao::numberValue(v, &ok);
    return ok ? d : 0.0;
}

struct Cache {
    ProgramOptions options;
    quint64 serial = 0;  // of the database they were read from; 0 none
    bool valid = false;
};

Cache &cache()
{
    static Cache c;
    return c;
}

}  // namespace

// The fallback covers null, blank and non-numeric values, so the caller decides what a missing
// flag means. Any non-zero integer is true, -1 included.
bool flagValue(const QVariant &v, bool fallback)
{
    if (isEmptyValue(v))
        return fallback;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? n != 0 : fallback;
}

bool parseTypedRoundingDigits(const QString &text, int *digits)
{
    // Digits alone, read as the stored setting is read.
    static const QRegularExpression whole(QStringLiteral("^\\s*\\d{1,2}\\s*$"));
    // Turns away "-1", "1,5" and "007" before the parser sees them; the range check below then
    // limits what is left. On failure *digits is not touched.
    if (!whole.match(text).hasMatch())
        return false;
    const int n = parseRoundingDigits(text);
    if (n < 0 || n > MaxRoundingDigits)
        return false;
    if (digits)
        *digits = n;
    return true;
}

// Returns the message to show, or the empty text when nothing had to be replaced. Both sections
// are corrected, but only the first unsupported text found is reported, with Settings looked at
// before User.
QString replaceUnsupportedRounding()
{
    QString told;
    for (const QString &section : {Settings, User}) {
        const StoredRounding r = readStoredRounding(section);
        if (!r.stored || r.supported)
            continue;
        if (told.isEmpty())
            told = QStringLiteral("Точность округления \"%1\" из настроек программы не поддерживается (допустимо от 0 "
                                  "до %2): взята точность %3.")
                       .arg(r.text)
                       .arg(MaxRoundingDigits)
                       .arg(DefaultRoundingDigits);
        if (section == Settings)
            settings::setValue(section, QStringLiteral("tochOkrugl"), QString::number(DefaultRoundingDigits));
        else
            settings::remove(section, QStringLiteral("tochOkrugl"));
    }
    // The cache is dropped only after a replacement, so the next options() call picks up the
    // corrected precision.
    if (!told.isEmpty()) {
        settings::sync();
        reloadOptions();
    }
    return told;
}

QString legalActName(int code)
{
    switch (code) {
    case legalact::Sanpin2008: return QStringLiteral("СанПиН 2.4.5.2409-08");
    case legalact::Sanpin2013: return QStringLiteral("СанПиН 2.4.4.3155-13");
    case legalact::Sanpin2020: return QStringLiteral("СанПиН 2.3/2.4.3590-20");
    default: return QStringLiteral("СанПиН 2.3/2.4.3590-20 (ред. 23г)");
    }
}

ProgramOptions readOptions(dao::Database *db)
{
    ProgramOptions p;
    // The local settings are read first, so they hold even when there is no database, no INF table
    // or no row in it.
    p.roundingDigits = readRoundingSetting();
    p.portionQuantity = settings::integer(User, QStringLiteral("ChOdin"), 1) != 0;
    p.planMenuLocked = settings::integer(User, QStringLiteral("zapretPlM"), 0) == 1;
    const QString recalc = settings::text(User, QStringLiteral("ispAvtRas")).trimmed();
    // A missing or blank setting means on; any stored text other than "1" means off.
    p.offerCardRecalc = recalc.isEmpty() || recalc == QStringLiteral("1");
    if (!db)
        return p;
    try {
        if (!db->hasTable(QStringLiteral("INF")))
            return p;
        dao::Recordset rs = db->snapshot(QStringLiteral("select * from INF order by IDLU limit 1"));
        if (rs.eof())
            return p;
        // A column that INF does not have reads as null, so it gets the same fallback as an empty
        // value instead of failing the whole read.
        auto field = [&rs](const char *name) {
            const QString n = QString::fromLatin1(name);
            return rs.hasField(n) ? rs.value(n) : QVariant();
        };
        p.requirementForm = intOf(field("schab"));
        p.autoWriteOffOff = flagValue(field("AvtSpis"), false);
        p.useNorms = flagValue(field("norms"), false);
        p.legalAct = intOf(field("NewSanpin"));
        p.warehouse = flagValue(field("VestSkl"), false);
        p.seasonal = flagValue(field("Sezonnost"), false);
        p.markupOn = flagValue(field("NACEN"), false);
        p.markupPercent = numberOf(field("NACEN_PR"));
        p.vatOn = flagValue(field("NDS"), false);
        p.vatPercent = numberOf(field("NDS_PR"));
        const QVariant week = field("5week");
        // Only an empty field becomes 1; a stored 0 stays 0.
        p.workingWeek = isEmptyValue(week) ? 1 : intOf(week);
        p.byMeals = flagValue(field("eatings"), false);
        p.dishListByConsumerType = flagValue(field("Galka"), false);
    } catch (const dao::Error &e) {
        // The defaults stand; support finds why in the action log.
        LogAction(QStringLiteral("Не удалось прочитать параметры из базы данных, взяты параметры по умолчанию: ") +
                  e.message());
    }
    return p;
}

void saveOptions(const ProgramOptions &p, dao::Database *db)
{
    if (db) {
        // The database is written before the local settings, so an exception here leaves those
        // unchanged. The values are bound by position: the twelve columns and the twelve values
        // must keep the same order. The statement has no condition and updates every row of INF.
        dao::Transaction t(*db);
        db->execute(QStringLiteral("UPDATE INF SET schab = ?, AvtSpis = ?, norms = ?, NewSanpin = ?, VestSkl = ?, "
                                   "Sezonnost = ?, NACEN = ?, NACEN_PR = ?, NDS = ?, NDS_PR = ?, \"5week\" = ?, "
                                   "eatings = ?"),
                    {p.requirementForm, p.autoWriteOffOff, p.useNorms, p.legalAct, p.warehouse, p.seasonal, p.markupOn,
                     p.markupPercent, p.vatOn, p.vatPercent, p.workingWeek, p.byMeals});
        t.commit();
    }
    const QString digits = QString::number(p.roundingDigits);
    settings::setValue(Settings, QStringLiteral("tochOkrugl"), digits);
    settings::setValue(User, QStringLiteral("tochOkrugl"), digits);
    settings::setValue(User, QStringLiteral("ChOdin"), p.portionQuantity ? QStringLiteral("1") : QStringLiteral("0"));
    settings::setValue(User, QStringLiteral("zapretPlM"), p.planMenuLocked ? QStringLiteral("1") : QStringLiteral("0"));
    settings::setValue(User, QStringLiteral("ispAvtRas"), p.offerCardRecalc ? QStringLiteral("1") : QStringLiteral("0"));
    settings::sync();
}

// The reference points into the cache, and a later call that reads again overwrites what it shows.
// Copy the options if they must stay fixed across a reload or a change of database.
const ProgramOptions &options()
{
    Cache &c = cache();
    dao::Database *db = database();
    const quint64 serial = db ? db->serial() : 0;
    // The serial reveals that another database has become current; 0 stands for none, so opening
    // or closing one also causes a new read.
    if (!c.valid || c.serial != serial) {
        c.options = readOptions(db);
        c.serial = serial;
        c.valid = true;
    }
    return c.options;
}

ProgramOptions options(dao::Database *db)
{
    // Another database is read afresh on each call and leaves the cache of the current one alone.
    if (db == database())
        return options();
    return readOptions(db);
}

void reloadOptions()
{
    // Only marks the cache as stale; the reading happens at the next options() call.
    cache().valid = false;
}

}  // namespace core
