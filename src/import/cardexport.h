#pragma once
// The dishes list's export of technological cards to XML, in the collection
// format that the card import reads (impcar.h, collectioncards.h), so that a
// card exported and imported again keeps everything the import takes.
//
// The file: an XML declaration, the root `entities`, as its first child the
// collection's name (`sbornik`), then one `recipe` per card with its name,
// number, recipe number, category (`type`), kind of treatment (`sub-type`),
// collection (`author`: id, full and short name), technology
// (`instructions`), quality (`orgocen`), nutrients and vitamins
// (`nutrition`), one `weight` per consumer type with its three outputs, and
// one `ingredient` per line in the card's order: its product or nested card
// (`isCard`, the nested card's number and recipe number), comment and
// variant lines with the line they belong to (`MainCard`), the comment, the
// weights per 100 g and per output and the output they were given for, and
// for a product the description the import adds a missing product from
// (unit with its factor, group, nutrients, storage, price, rounding, waste
// and vitamins). No spacing between elements: the import reads some
// elements by the position of their children.
//
// A card nested in an exported card goes into the file as well, whatever
// its category, and before the card that holds it, so that the import finds
// it by name when it writes the line.

#include "platform/dao/dao.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace import {

// Which cards the user exports.
enum class CardExportScope { Selected, Category, All };

// The cards of the scope (the selected card, the cards of the category,
// every card) and every card nested in them, directly or through others,
// each once, in the order the file holds them: a nested card before the
// cards that hold it. `added`, when given, gets how many came in as nested
// cards from outside the scope. A nested card that would contain itself is
// passed over where it repeats (the walk stops on the cycle).
std::vector<qlonglong> cardsToExport(dao::Database &db, CardExportScope scope, qlonglong selectedCard,
                                     qlonglong categoryId, int *added = nullptr);

struct CardExportResult {
    bool written = false;
    int cards = 0;   // cards in the file
    QString error;   // why the file was not written (written false)
    QString note;    // what of a written file's cards it could not hold
};

// Writes the cards, in the order given, into the file at `path`, whole or
// not at all: the file is built beside and put in place at the end, so a
// file that cannot be written, or a failed read of the database, leaves
// what stood at `path` as it was and no half file; the error then names the
// file. `progress` hears the number of cards written so far.
CardExportResult ExportCardsToFile(dao::Database &db, const std::vector<qlonglong> &cardIds, const QString &path,
                                   const std::function<void(int written, int total)> &progress = {});

// What the list shows when the command runs.
struct CardExportContext {
    qlonglong selectedCard = 0;  // 0: none
    qlonglong categoryId = 0;    // the category the list shows; 0: none
};

// The file's name the dialog proposes, in the program folder's "Экспорт":
// the date and the dish's name, the category's name or "все", each name
// made safe for a file name.
QString proposedExportPath(const QString &name, const QDate &date);

// The command: asks which cards (the selected one, those of the category,
// all) and the file (`chooseFile` gets the proposed path and answers the
// chosen one, empty when cancelled), asks before replacing a file, writes
// with the progress shown, and says at the end the file and the number of
// cards, or why nothing was written.
using ExportFileChooser = std::function<QString(const QString &proposedPath)>;
void ExportTechCards(dao::Database &db, const CardExportContext &context, const ExportFileChooser &chooseFile);

// Registers the export as the dishes list's command ExportDishes (core/commands.h).
void registerCardExport();

}  // namespace import
