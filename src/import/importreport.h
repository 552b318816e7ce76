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
    void add(const RowRefusal &refusal);
    // "Не импортировано строк: N." and the first reasons, one a line; empty
    // when no row was refused.
    QString text() const;
};

// Why a number read from an import breaks the rules, or empty: not finite,
// below 0, or (with `aboveZero`) 0 or less. A text that is no number at all
// breaks none: the field is then left unset.
QString numberRefusal(dao::NumberRead read, double value, bool aboveZero);

}  // namespace import
