#pragma once
// Rounding of product quantities. Half to even on the decimal value as it
// reads (0.125 -> 0.12, 0.375 -> 0.38).

#include <QtCore/QString>

namespace core {

// The most decimals a rounding setting may ask for.
inline constexpr int MaxRoundingDigits = 6;
// The rounding when the setting is missing or holds what the program does
// not support.
inline constexpr int DefaultRoundingDigits = 3;

// A rounding text read as a whole number: its leading number (a point as
// decimal separator; reading stops at any other character; empty gives 0),
// rounded half to even. isNumber, when given, tells whether the text began
// with a number at all.
int parseRoundingDigits(const QString &text, bool *isNumber = nullptr);

// The stored rounding setting "tochOkrugl" of a section ("Settings": the
// decimals of quantities and money; "User": of the journals' sums), read by
// parseRoundingDigits. The one reader of the setting.
struct StoredRounding {
    bool stored = false;       // the key is there
    bool supported = false;    // stored, begins with a number, and that lies in 0 to MaxRoundingDigits
    int digits = 0;            // the number, when supported
    QString text;              // what is stored
};
StoredRounding readStoredRounding(const QString &section);
// "Settings"/"tochOkrugl" as the options hold it: the number, or
// DefaultRoundingDigits when it is missing or unsupported.
int readRoundingSetting();

// A quantity rounded to `digits` decimals without letting a small non-zero
// quantity vanish; digits 0 raises to the next whole unit unless the excess
// disappears at `wholePrecision` decimals. Negative digits give 0.
double RoundAmount(double value, int digits, int wholePrecision);
// The same, with wholePrecision the rounding the program options hold.
double RoundAmount(double value, int digits);

// Half-to-even rounding of the decimal value to `digits` decimals.
double roundDecimal(double value, int digits);

}  // namespace core
