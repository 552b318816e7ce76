#pragma once
// What the card editor and the product card share: their field
// descriptors' building blocks, the nutrient list (the four nutrients and
// the vitamins), and the texts of their common messages.

#include "editor/columnvalue.h"
#include "editor/fielddescriptor.h"
#include "platform/prompts.h"

#include <QtCore/QString>

namespace dao {
class Database;
class Error;
}

namespace cards {

// A header field of width 2 (the editors' fields are two units wide).
editor::FieldDescriptor headerField(const QString &caption, int controlKind, const QString &column, int maxOrList,
                                    int requiredRule, int numberKind);
// The short name of the main currency (`valuta`.`status` -1), empty without one.
QString mainCurrencyShortName(dao::Database &db);
// Protein, fat and carbohydrates (required), energy, then one field per
// vitamin: those marked for cards, or all of them.
editor::FieldDescriptors nutrientDescriptors(dao::Database &db, bool allVitamins);

QString withoutStars(QString text);
// "Не найдена копируемая/редактируемая запись..."
QString recordNotFoundText(bool copy);
// The message of a save of a reference book the database refused
// (core::saveFailureText).
QString saveErrorText(const dao::Error &e);
using editor::incorrectValueText;
QString requiredChoiceText(const QString &caption);
QString requiredValueText(const QString &caption);
// The closing question of a changed record: Yes, No or Cancel.
prompts::Answer askSaveBeforeClose();

}  // namespace cards
