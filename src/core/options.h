#pragma once
// The program options: per-user settings ("Settings"/"User") and the
// kitchen's options in the one INF row. Everything that depends on an option
// reads it here; the INF row is read once for each opened database and again
// after the settings dialog saves (reloadOptions).

#include "core/rounding.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao { class Database; }

namespace core {

struct ProgramOptions {
    // Per-user settings.
    int roundingDigits = DefaultRoundingDigits;  // "Settings"/"tochOkrugl" (readRoundingSetting); the one held value
    bool portionQuantity = true;     // "User"/"ChOdin"
    bool planMenuLocked = false;     // "User"/"zapretPlM"
    bool offerCardRecalc = true;     // "User"/"ispAvtRas"
    // INF options (read and written only with a database). A null or empty
    // Yes/No field reads as the default given here, a null or empty number
    // as 0 (the legal act too, so an empty code is the earliest act).
    int requirementForm = 0;         // schab: 0, 1 or 2
    bool autoWriteOffOff = false;    // AvtSpis
    bool useNorms = false;           // norms
    int legalAct = 0;                // NewSanpin: 0, 1, 3 or 4
    bool warehouse = false;          // VestSkl
    bool seasonal = false;           // Sezonnost
    bool markupOn = false;           // NACEN
    double markupPercent = 0;        // NACEN_PR
    bool vatOn = false;              // NDS
    double vatPercent = 0;           // NDS_PR
    int workingWeek = 1;             // 5week: 0 five days, 1 six, 2 seven
    bool byMeals = false;            // eatings
    bool dishListByConsumerType = false;  // Galka: the plan-menu's dish list shows outputs per consumer type
};

// Reads the settings, and the INF row when a database is given. A missing
// table, row or field leaves the default of that value.
ProgramOptions readOptions(dao::Database *db);
// Writes the settings, and the INF row in one transaction when a database
// is given. Throws dao::Error when the INF row cannot be written.
void saveOptions(const ProgramOptions &p, dao::Database *db);

// The options of the open database (the settings alone when none is open).
// Read on first use after a database is opened or switched; kept until
// reloadOptions().
const ProgramOptions &options();
// The options of a given database: the kept ones when it is the open
// database, read afresh otherwise.
ProgramOptions options(dao::Database *db);
// Reads the options again (after the settings dialog or a command changed
// the INF row or the settings).
void reloadOptions();

// A Yes/No value of the database (bool, -1/0 or a number); fallback for
// null, empty or unreadable values.
bool flagValue(const QVariant &value, bool fallback);

// A rounding precision as typed in the settings dialog: a whole number 0 to 6;
// false otherwise.
bool parseTypedRoundingDigits(const QString &text, int *digits);
// At start: a stored rounding ("tochOkrugl" of "Settings" or of "User") that
// the program does not support is replaced by the default (3; for "User" the
// journals' own defaults, the key removed) and the options are read again.
// Answers what the user is told of it; empty when what is stored is sound.
QString replaceUnsupportedRounding();

// The name of a legal act by its code (INF.NewSanpin); any code other than
// 0, 1 and 3 names the act in force.
QString legalActName(int code);

}  // namespace core
