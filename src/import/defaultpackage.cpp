#include "import/defaultpackage.h"

namespace import {

QString defaultPackageCollectionName() { return QStringLiteral("Базовый сборник школьного питания Вельмора"); }

QString defaultPackageFileName() { return QStringLiteral("Базовый пакет Вельмора.zip"); }

QString writeDefaultPackage(const QString &) { return {}; }

}  // namespace import
