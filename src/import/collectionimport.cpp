#include "import/collectionimport.h"

#include <QtXml/QDomDocument>

namespace import {

void ImportCollectionConsumerTypes(dao::Database &, const QDomDocument &, PackageImportState &) {}
void ImportCollectionCards(dao::Database &, const QDomDocument &, PackageImportState &) {}
void ImportCollectionPlans(dao::Database &, const QDomDocument &, PackageImportState &) {}

}  // namespace import
