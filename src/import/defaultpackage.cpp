#include "import/defaultpackage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "platform/programfolder.h"

#include <cerrno>

namespace import {

namespace {

// Written at build time from tools/defaultpackage.
const char kPackageResource[] = ":/import/defaultpackage.zip";

}  // namespace

QString defaultPackageCollectionName() { return QStringLiteral("Базовый сборник школьного питания Вельмора"); }

QString defaultPackageFileName() { return QStringLiteral("Базовый пакет Вельмора.zip"); }

QString writeDefaultPackage(const QString &examplesFolder, QString *reason)
{
    QFile resource(QString::fromLatin1(kPackageResource));
    if (examplesFolder.isEmpty() || !resource.open(QIODevice::ReadOnly))
        return {};
    if (!programfolder::makeFolder(examplesFolder, reason))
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
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (reason)
            *reason = programfolder::failureReason(errno);
        return {};
    }
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    int error = errno;
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        if (written)
            error = errno;  // the close failed
        out.remove();  // no half package left for the start-up search
        if (reason)
            *reason = programfolder::failureReason(error);
        return {};
    }
    return path;
}

}  // namespace import
