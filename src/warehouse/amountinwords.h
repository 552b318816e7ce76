#pragma once
// A money amount in Russian words for the printed documents:
// "Сто двадцать три руб. 45 коп.".

#include <QtCore/QString>

#include <optional>

namespace warehouse {

// The amount, rounded to kopecks half to even first (12.995 is 13.00), in
// words with the currency's short name and the kopecks as two digits; the
// kopeck word follows only the currency "руб.". alwaysKopecks writes
// "00 коп." for a whole amount too. Nothing for an amount from 21 000 000 on
// (or a negative one).
std::optional<QString> AmountInWords(double amount, const QString &currency, bool alwaysKopecks = true);

}  // namespace warehouse
