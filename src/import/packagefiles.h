#pragma once
// Reference-data packages: the zip archives directly in the program
// folder's "Примеры". One package at a time is unpacked, in process, into
// "Tempp" without its folder structure; its XML documents are then found by
// a word of their file names and, for legal-act documents, by the legal act
// they name. Also the recipe collection's name a package carries and the
// search for the standard collection.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class QDomDocument;
class QFile;

namespace import {

class XmlTree;

QString examplesFolder();  // "<program folder>/Примеры" (not created)
QString unpackFolder();    // "<program folder>/Tempp"

// The files directly in `folder` whose names end in `extension` (letter case
// counts), by full path, in name order; empty when the folder is missing.
QStringList ListFiles(const QString &folder, const QString &extension);

// The bounds of an unpack. An entry is refused when its declared or actual
// size passes `maxEntryBytes`, when it expands more than `maxRatio` times
// its compressed size (checked once it passes `ratioFloor`, as a small text
// of repeated characters may well compress further), or when the package
// as a whole passes `maxTotalBytes`.
struct UnpackLimits {
    qint64 maxEntryBytes = qint64(200) << 20;
    qint64 maxTotalBytes = qint64(1) << 30;
    double maxRatio = 100;
    qint64 ratioFloor = qint64(1) << 20;
};

// The outcome of unpacking, with the exit codes of the unpackers the
// messages speak of: 0 done, 2 the archive cannot be read or written out,
// 8 out of memory or disk; RefusedName for an entry name that would leave the
// folder, TooLarge for an entry past the limits.
struct UnpackResult {
    static constexpr int RefusedName = 3;
    static constexpr int TooLarge = 4;
    static constexpr int CannotWrite = 5;  // a file could not be written out (a full disk, no rights)
    static constexpr int DuplicateName = 6;  // two entries of one file name: detail the first, reason the second
    int code = 0;
    QString detail;   // the entry or file concerned, for the message
    QString reason;   // for TooLarge: which limit it passed; for CannotWrite: why (a full disk...)
    QString archive;  // the package's file, named by the message
    QString folder;   // for CannotWrite: where it was written
};
// Unpacks the file entries of the archive into `folder` under their bare file
// names (folders dropped); an entry of that name already there is replaced.
// With `nameWord` only the entries whose file name contains it (letter case
// ignored) are unpacked. Entry names are read as UTF-8 or, when they are not
// valid UTF-8, as CP866. An archive holding an absolute name or one with
// ".." is refused whole, and so is one with two entries that come to one
// file name (letter case ignored): nothing is written. An entry past the limits stops
// the unpack at once, and every file it wrote is removed again.
UnpackResult unpackArchive(const QString &archivePath, const QString &folder, const QString &nameWord = {},
                           const UnpackLimits &limits = {});
// The message that tells the user why an unpack failed, naming the package;
// empty for success.
QString unpackMessage(const UnpackResult &result);
// Decodes an entry name as stored in an archive.
QString decodeEntryName(const QByteArray &raw);

// Clears the unpack folder (when it holds XML documents) and unpacks the
// package into it, or only its documents whose names contain `nameWord`;
// a failure is shown in a message box.
bool Unzip7z(const QString &archivePath, const QString &nameWord = {});
// Deletes the files in the unpack folder.
void clearUnpackFolder();
// Holds the unpacked documents for the work that needs them: the unpack
// folder is emptied when the scope ends, so copies of packages never pile up.
class UnpackScope {
public:
    UnpackScope() = default;
    ~UnpackScope() { clearUnpackFolder(); }
    UnpackScope(const UnpackScope &) = delete;
    UnpackScope &operator=(const UnpackScope &) = delete;
};

// The largest package document that is parsed; a document past it is refused
// before it is read (real documents stay far below).
constexpr qint64 kMaxPackageDocumentBytes = qint64(64) << 20;
// The error code of a document refused for its size; the reason then is the
// whole message.
constexpr int kDocumentTooLarge = -2;

// Opens a package document for reading; false with the error code and
// reason loadPackageDocument gives when it is past kMaxPackageDocumentBytes
// or cannot be opened.
bool openPackageDocument(QFile &file, int *errorCode = nullptr, QString *reason = nullptr);
// Loads a package document; false with an error code (non-zero) and the
// parser's reason, with the line and position, when it does not parse, or
// with kDocumentTooLarge when it passes kMaxPackageDocumentBytes.
bool loadPackageDocument(const QString &path, QDomDocument &document, int *errorCode = nullptr,
                         QString *reason = nullptr);
// The same into the lighter tree the large documents are read into.
bool loadPackageDocument(const QString &path, XmlTree &document, int *errorCode = nullptr,
                         QString *reason = nullptr);
// The message for a document that loadPackageDocument refused; it names the
// document's file.
QString documentErrorMessage(const QString &path, int errorCode, const QString &reason);

// The first unpacked ".xml" document whose file name contains `word`
// (letter case ignored) and, when `sanpin` is not empty, whose first
// `sanpin` element reads exactly `sanpin`; its full path, or the empty text.
QString FindPackageXml(const QString &word, const QString &sanpin);

// Unpacks only the package's collection document and reads the first (or,
// with `second`, the second) child of its root; empty when there is none.
// The unpacked document is removed again.
QString ReadCollectionName(const QString &archivePath, bool second);

// True for the names by which the standard collection is found.
bool isStandardCollectionName(const QString &name);
// With findDefault: the path of the first package whose collection is the
// standard one, or empty. Without: the collection names of the packages
// joined by "***/", with their second header texts in `secondTexts`.
// Shows a message when "Примеры" is missing or holds no package.
QString ListCollections(bool findDefault, QStringList *secondTexts = nullptr);

}  // namespace import
