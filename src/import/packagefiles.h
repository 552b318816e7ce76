#pragma once
// Reference-data packages: the zip archives directly in the program
// folder's "Примеры". One package at a time is unpacked, in process, into
// "Tempp" without its folder structure; its XML documents are then found by
// a word of their file names and, for legal-act documents, by the legal act
// they name. Also the recipe collection's name a package carries and the
// search for the standard collection.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QDomDocument;

namespace import {

QString examplesFolder();  // "<program folder>/Примеры" (not created)
QString unpackFolder();    // "<program folder>/Tempp"

// The files directly in `folder` whose names end in `extension` (letter case
// counts), by full path, in name order; empty when the folder is missing.
QStringList ListFiles(const QString &folder, const QString &extension);

// The outcome of unpacking, with the exit codes of the unpackers the
// messages speak of: 0 done, 2 the archive cannot be read or written out,
// 8 out of memory; RefusedName for an entry name that would leave the folder.
struct UnpackResult {
    static constexpr int RefusedName = 3;
    int code = 0;
    QString detail;  // what went wrong, for the message
};
// Unpacks every file entry of the archive into `folder` under its bare file
// name (folders dropped); an entry of that name already there is replaced.
// Entry names are read as UTF-8 or, when they are not valid UTF-8, as
// CP866. An archive holding an absolute name or one with ".." is refused
// whole: nothing is written.
UnpackResult unpackArchive(const QString &archivePath, const QString &folder);
// Decodes an entry name as stored in an archive.
QString decodeEntryName(const QByteArray &raw);

// Clears the unpack folder (when it holds XML documents) and unpacks the
// package into it; a failure is shown in a message box.
bool Unzip7z(const QString &archivePath);

// Loads a package document; false with an error code (non-zero) and the
// parser's reason, with the line and position, when it does not parse.
bool loadPackageDocument(const QString &path, QDomDocument &document, int *errorCode = nullptr,
                         QString *reason = nullptr);

// The first unpacked ".xml" document whose file name contains `word`
// (letter case ignored) and, when `sanpin` is not empty, whose first
// `sanpin` element reads exactly `sanpin`; its full path, or the empty text.
QString FindPackageXml(const QString &word, const QString &sanpin);

// Unpacks the package and reads the first (or, with `second`, the second)
// child of its collection document's root; empty when there is none.
QString ReadCollectionName(const QString &archivePath, bool second);

// True for the names by which the standard collection is found.
bool isStandardCollectionName(const QString &name);
// With findDefault: the path of the first package whose collection is the
// standard one, or empty. Without: the collection names of the packages
// joined by "***/", with their second header texts in `secondTexts`.
// Shows a message when "Примеры" is missing or holds no package.
QString ListCollections(bool findDefault, QStringList *secondTexts = nullptr);

}  // namespace import
