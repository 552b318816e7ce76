#pragma once
// Loaders of a package's recipe-collection document ("Сборник"): its consumer
// types with their menu types, its technological cards, its plan-menus. The
// package import runs them in this order on the one parsed document, after the
// legal-act document of the same package has been loaded.

#include "import/importreport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <utility>

class QDomDocument;
class QDomElement;
namespace dao { class Database; }

namespace import {

// The plan lines an import left out because the database has no menu type
// of the name they give.
struct SkippedPlans {
    QStringList menuTypes;  // as the lines name them, each once, in document order
    int lines = 0;
    // What the import's closing message says of them; empty when none.
    QString text() const;
};

// What the loaders of one package hand to one another while it is imported.
struct PackageImportState {
    // Short names of the consumer types the database's regime uses, filled by
    // the legal-act document's consumer-type loader; no value = no list, every
    // consumer type of the collection is taken.
    std::optional<QStringList> packageEntityNames;
    int sanpinEdition = 3;  // the legal-act edition of the database
    int regimeChoice = 4;   // under older editions, the number of meals a day
    bool fillPlanMenus = true;  // the collection's plan-menus are loaded too

    // The progress window: repainted once per entity; its label set while
    // the cards are written. Unset: nothing is shown.
    std::function<void()> repaint;
    std::function<void(const QString &text)> setProgressLabel;

    // Set by the card import when the database has no consumer type, so no
    // card could get its outputs; no further card is imported.
    bool cardImportStopped = false;

    // The cards refused for a value of their entry (unset: not counted).
    ImportReport *refused = nullptr;

    // The menu types (name, season code or 0) of the consumer types the
    // regime left out, noted by the consumer-type loaders: the database needs
    // no plan of them, so a plan line of one is left out without a word.
    QList<std::pair<QString, int>> leftOutMenuTypes;

    // Set by the plan import.
    SkippedPlans skippedPlans;
};

// Notes the menu type of a `type_eating` element that the regime leaves out
// (state.leftOutMenuTypes).
void noteLeftOutMenuType(PackageImportState &state, const QDomElement &consumerType);

// Each loader writes what it adds in one transaction (a savepoint inside the
// caller's): a write the database refuses (a text longer than its field, a
// value the field cannot hold) is thrown as dao::Error saying which entity of
// the document and which field, and nothing of the loader's work remains.

// The consumer types of the collection that the regime uses and the database
// lacks, with their menu types (found, or added when missing).
void ImportCollectionConsumerTypes(dao::Database &db, const QDomDocument &document, PackageImportState &state);
// One technological card per `recipe` entry, with its collection, category,
// kind of treatment, nutrients, vitamins, outputs, products and ingredient
// lines; cards holding another card are written after all the others. An
// entry with a number that breaks the rules (see CardWriter::write) writes
// nothing and is counted in `state.refused`.
void ImportCollectionCards(dao::Database &db, const QDomDocument &document, PackageImportState &state);
// The plan-menus: planned days and meals are added when missing; menu types,
// categories and cards are only looked up. A line is read whole before it
// is placed: one whose menu type is not in the database adds no day, meal
// or plan row (no window would show them) and is told in
// `state.skippedPlans`, unless it is a menu type of consumer types the
// regime left out.
void ImportCollectionPlans(dao::Database &db, const QDomDocument &document, PackageImportState &state);

}  // namespace import
