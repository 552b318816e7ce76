#pragma once
// What an import refused and why: the rows that broke a value rule (a number
// that is not finite, a negative quantity, price or nutrient, a unit factor
// of 0 or less), counted, with the first few reasons for the closing message.

#include "platform/dao/dao.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace import {

struct RowRefusal {
    QString where;  // "Строка 3", "Продукт «Мука»"
    QString field;
    QString value;
    QString reason;
};

struct ImportReport {
    int refused = 0;
    QList<RowRefusal> reasons;  // the first few, in the order met
    static constexpr int kReasonsKept = 5;
    int reasonsKept = kReasonsKept;  // how many reasons are kept
    void add(const RowRefusal &refusal);
    // The count line ("Не импортировано строк: N.", or `countLine` with N for
    // %1) and the reasons kept, one a line, "…" after them when more were
    // refused; empty when no row was refused.
    QString text(const QString &countLine = QStringLiteral("Не импортировано строк: %1.")) const;
};

// Why a number read from an import breaks the rules, or empty: no number at
// all ("abc"), not finite, below 0, or (with `aboveZero`) 0 or less. An empty
// text breaks none: the field is then left unset.
QString numberRefusal(dao::NumberRead read, double value, bool aboveZero);

// What a number field of an import takes: any number that is finite, one of
// 0 or more (quantities, prices, weights, nutrients), or one above 0 (a
// unit's factor, which divides).
enum class NumberRule { Any, NotNegative, AboveZero };
// The rule of a field of a product as the packages and collections describe
// it: nutrients, storage time, price and waste share are never negative.
NumberRule productFieldRule(const QString &field);

// A value of a document entry that breaks its rule: thrown by the readers
// below, caught where the entry is written, which then keeps nothing of it.
struct ValueRefused {
    QString field;
    QString value;
    QString reason;
};

// The number a document's text begins with, as the program's number reader
// reads it ("12abc" 12, "abc" 0); with `comma` a comma is the decimal point
// ("2,5" 2.5, else 2). Throws ValueRefused, naming `field`, for a number
// that is not finite ("1e309", "NaN") or that breaks `rule`.
double documentNumber(const QString &field, const QString &text, NumberRule rule, bool comma = true);

}  // namespace import
