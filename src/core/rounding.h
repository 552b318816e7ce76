#pragma once
// Rounding of product quantities. Half to even on the decimal value as it
// reads (0.125 -> 0.12, 0.375 -> 0.38).

#include <QtCore/QString>

namespace core {

// The rounding setting "tochOkrugl" read as a whole number: the leading
// number of the text (a point as decimal separator; reading stops at any other
// character; empty gives 0), rounded half to even. Missing key: 3.
int readRoundingSetting();
// The same reading on a given text (tests, the settings dialog).
int parseRoundingDigits(const QString &text);

// A quantity rounded to `digits` decimals without letting a small non-zero
// quantity vanish; digits 0 raises to the next whole unit unless the excess
// disappears at `wholePrecision` decimals. Negative digits give 0.
double RoundAmount(double value, int digits, int wholePrecision);
// The same, with wholePrecision read from the setting "tochOkrugl" on every call.
double RoundAmount(double value, int digits);

// Half-to-even rounding of the decimal value to `digits` decimals.
double roundDecimal(double value, int digits);

}  // namespace core
