#include "import/defaultpackage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace import {

namespace {

// Written at build time from tools/defaultpackage.
const char kPackageResource[] = ":/import/defaultpackage.zip";

}  // namespace

QString defaultPackageCollectionName() { return QStringLiteral("Базовый сборник школьного питания Вельмора"); }

QString defaultPackageFileName() { return QStringLiteral("Базовый пакет Вельмора.zip"); }

QString writeDefaultPackage(const QString &examplesFolder)
{
    QFile resource(QString::fromLatin1(kPackageResource));
    if (examplesFolder.isEmpty() || !resource.open(QIODevice::ReadOnly))
        return {};
    if (!QDir().mkpath(examplesFolder))
        return {};
    const QString path = QDir(examplesFolder).filePath(defaultPackageFileName());
    // A file of that name is the user's (or an earlier copy of ours): kept.
    if (QFileInfo::exists(path))
        return path;
    const QByteArray bytes = resource.readAll();
    if (bytes.isEmpty())
        return {};
    // NewOnly: a file that appears meanwhile is not replaced either.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        out.remove();  // no half package left for the start-up search
        return {};
    }
    return path;
}

}  // namespace import
