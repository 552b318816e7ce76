#pragma once
// Loaders of a package's recipe-collection document ("Сборник"): its consumer
// types with their menu types, its technological cards, its plan-menus. The
// package import runs them in this order on the one parsed document, after the
// legal-act document of the same package has been loaded.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QDomDocument;
namespace dao { class Database; }

namespace import {

// What the loaders of one package hand to one another while it is imported.
struct PackageImportState {
    // Short names of the consumer types the database's regime uses, filled by
    // the legal-act document's consumer-type loader; no value = no list, every
    // consumer type of the collection is taken.
    std::optional<QStringList> packageEntityNames;
    int sanpinEdition = 3;  // the legal-act edition of the database
    int regimeChoice = 4;   // under older editions, the number of meals a day
    bool fillPlanMenus = true;  // the collection's plan-menus are loaded too
};

void ImportCollectionConsumerTypes(dao::Database &db, const QDomDocument &document, PackageImportState &state);
void ImportCollectionCards(dao::Database &db, const QDomDocument &document, PackageImportState &state);
void ImportCollectionPlans(dao::Database &db, const QDomDocument &document, PackageImportState &state);

}  // namespace import
