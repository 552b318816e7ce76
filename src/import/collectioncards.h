#pragma once
// Writing technological cards from `recipe` entries of a collection
// document: what a card is written from, the order in which entries are
// written, and the writer the package import and the dish import share.

#include "import/importreport.h"
#include "platform/dao/dao.h"

#include <QtCore/QString>
#include <QtXml/QDomElement>

#include <functional>
#include <memory>
#include <vector>

namespace import::collection {

// The outputs of the dish for one consumer type.
struct CardOutput {
    qlonglong typeId = 0;  // type_eating.id; 0 or less writes no output
    double output1 = 0, output2 = 0, output3 = 0;
};

// What a card is written from. A name with the id -1 asks for a new row by
// that name; an existing row is named by its id; an empty name with -1
// leaves the card's reference at -1.
struct CardImportValues {
    QString cardName, cardNumber, recipeNumber;
    QString categoryName, treatmentName, collectionName;
    qlonglong categoryId = -1, treatmentId = -1, collectionId = -1;
    std::vector<CardOutput> outputs;
};

// The outputs an entry gives for one of the document's consumer types.
struct EntryOutput {
    QString shortName;  // the `type` of a `weight`
    double output1 = 0, output2 = 0, output3 = 0;
};

// The first id of the row of `table` whose `field` equals a name; 0 for none.
using NameLookup = std::function<qlonglong(const QString &table, const QString &field, const QString &name)>;

// The card values an entry names, its references looked up in the database
// (through the lookup, when one is given).
CardImportValues readCardValues(dao::Database &db, const QDomElement &entry, const NameLookup &lookup = {});
// The `weight` elements of an entry, in document order.
std::vector<EntryOutput> entryOutputs(const QDomElement &entry);

// When an entry is written: with the named entries that hold no nested card
// (First), after all those with the ones that hold one (Second, whatever
// their name), or never (None: no `recipe`, or one without a name).
enum class EntryGroup { None, First, Second };
EntryGroup entryGroup(const QDomElement &entry);

// The `recipe` entries of a collection root in the order they are written:
// the named ones without a nested card first, then those holding a nested
// card (whatever their name), each group in document order.
struct CollectionEntries {
    std::vector<QDomElement> first, second;
    bool any = false;  // the root has a `recipe` entry at all
};
CollectionEntries collectionEntries(const QDomElement &root, const std::function<void()> &perEntry = {});

// A card refused for a value of its entry, as the closing message names it.
RowRefusal cardRefusal(const QString &cardName, const ValueRefused &refused);

// Writes cards, with their missing collections, categories, treatments,
// vitamins, units, groups and products, and their lines.
class CardWriter {
public:
    explicit CardWriter(dao::Database &db);
    ~CardWriter();
    // Writes the card of the entry from the values; answers its id. A number
    // of the entry that breaks its rule (a negative weight, output, nutrient
    // or vitamin amount, a unit factor of 0 or less, a number that is not
    // finite) is thrown as ValueRefused; run it in a savepoint, which then
    // keeps nothing of the card.
    qlonglong write(const QDomElement &entry, const CardImportValues &values);
    // The lookup of readCardValues through the names the writer read once.
    NameLookup lookup() const;

    struct Tables;  // the rows added, one adder per table

private:
    dao::Database &m_db;
    std::unique_ptr<Tables> m_tables;
};

}  // namespace import::collection
