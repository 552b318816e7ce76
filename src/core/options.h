#pragma once
// The program settings that the settings dialog edits: per-user settings
// ("Settings"/"User") and the kitchen's options in the one INF row.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao { class Database; }

namespace shell {

struct ProgramParameters {
    // Per-user settings.
    int roundingDigits = 3;          // "Settings"/"tochOkrugl" and "User"/"tochOkrugl"
    bool portionQuantity = true;     // "User"/"ChOdin"
    bool planMenuLocked = false;     // "User"/"zapretPlM"
    bool offerCardRecalc = true;     // "User"/"ispAvtRas"
    // INF options (read and written only with a database).
    int requirementForm = 0;         // schab: 0, 1 or 2
    bool autoWriteOffOff = false;    // AvtSpis
    bool useNorms = true;            // norms
    int legalAct = 1;                // NewSanpin: 0, 1, 3 or 4
    bool warehouse = true;           // VestSkl
    bool seasonal = false;           // Sezonnost
    bool markupOn = false;           // NACEN
    double markupPercent = 0;        // NACEN_PR
    bool vatOn = false;              // NDS
    double vatPercent = 0;           // NDS_PR
    int workingWeek = 1;             // 5week: 0 five days, 1 six, 2 seven
    bool byMeals = true;             // eatings
};

inline constexpr int MaxRoundingDigits = 6;

// Reads the settings, and the INF row when a database is given.
ProgramParameters loadParameters(dao::Database *db);
// Writes the settings, and the INF row in one transaction when a database
// is given. Throws dao::Error when the INF row cannot be written.
void saveParameters(const ProgramParameters &p, dao::Database *db);

// A Yes/No value of the database (bool, -1/0 or a number); fallback for
// null, empty or unreadable values.
bool flagValue(const QVariant &value, bool fallback);

// A rounding precision as typed: a whole number 0 to 6; false otherwise.
bool parseRoundingDigits(const QString &text, int *digits);

// The legal acts, by code.
QString legalActName(int code);

}  // namespace shell
