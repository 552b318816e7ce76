/*
 * Finds the program's zip packages, unpacks them into one scratch folder and reads XML documents
 * from it. ListCollections looks for packages and asks ReadCollectionName for their names; Unzip7z
 * unpacks the documents a caller wants, FindPackageXml picks one by file name and act, and
 * loadPackageDocument parses it. The scratch folder is shared state: the next unpack clears it
 * when XML files are left there, so a path from FindPackageXml holds at most until then. Failures
 * travel as codes with a detail and a reason, and unpackMessage or documentErrorMessage turns them
 * into text.
 */
#include "import/packagefiles.h"

#include "core/utils.h"
#include "import/defaultpackage.h"
#include "platform/ioerrors.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>
#include <QtCore/QXmlStreamReader>
#include "import/packagexml.h"

#include <QtXml/QDomDocument>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <type_traits>
#include <vector>

namespace import {

namespace {

const QString kSeparator = QStringLiteral("***/");

// The upper half of code page 866 (the lower half is ASCII).
const char16_t kCp866High[128] = {
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў', u'°', u'∙', u'·', u'√', u'№', u'¤', u'■', u'\u00A0',
};

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// An entry name that would put a file outside the folder it is unpacked into.
bool leavesFolder(const QString &name)
{
    // Both kinds of slash count, since Windows accepts either: a rooted name ignores the folder it
    // is joined to.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    // Only a whole path part equal to ".." counts: "a/../b.xml" is refused, "a..b.xml" is not.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

}  // namespace

QString examplesFolder()
{
    return QDir(programfolder::path()).filePath(QStringLiteral("Примеры"));
}

QString unpackFolder()
{
    return QDir(programfolder::path()).filePath(QStringLiteral("Tempp"));
}

QStringList ListFiles(const QString &folder, const QString &extension)
{
    QStringList out;
    const QDir dir(folder);
    // An empty path would make QDir stand for the current directory and list its files.
    if (folder.isEmpty() || !dir.exists())
        return out;
    // Sorted by name, so callers that take the first match get the same one each time. The
    // extension is compared with its case: ".xml" does not find "A.XML".
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(extension, Qt::CaseSensitive))
            out.append(dir.filePath(name));
    return out;
}

// An entry name may come in UTF-8 or in code page 866, and the bytes decide. UTF-8 is tried first
// because its strict byte patterns rarely occur in Russian text of the other encoding, while code
// page 866 accepts any bytes and could never report an error. Plain ASCII reads alike in both.
QString decodeEntryName(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(raw);
    if (!utf8.hasError())
        return asUtf8;
    QString out;
    out.reserve(raw.size());
    for (char c : raw) {
        // char may be signed; without the cast a high byte would be negative, pass as below 0x80
        // and miss the table. 0x85 takes index 5.
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(b) : QChar(kCp866High[b - 0x80]));
    }
    return out;
}

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(1 << 20), 'f', 0) + QStringLiteral(" МБ");
}

QString sizeReason(qint64 limit)
{
    return QStringLiteral("больше допустимого размера (%1)").arg(megabytes(limit));
}

QString ratioReason(double limit)
{
    return QStringLiteral("сжат более чем в %1 раз").arg(limit, 0, 'f', 0);
}

}  // namespace

// What detail and reason hold depends on the code: for two files of one name they are the two
// entry names, for a failed write the file and the cause. Code 0 gives an empty text.
QString unpackMessage(const UnpackResult &r)
{
    const QString package = QStringLiteral("Пакет \"%1\"").arg(QFileInfo(r.archive).fileName());
    switch (r.code) {
    case 0:
        return {};
    case UnpackResult::CannotWrite:
        // The three values go in with one arg() call, so a "%2" inside a file name is not taken
        // for a place to fill.
        return package + QStringLiteral(" не распакован: не удалось записать файл \"%1\" в папку \"%2\": %3.")
            .arg(r.detail, QDir::toNativeSeparators(r.folder), r.reason);
    case 1:
        return QStringLiteral("При создании ZIP-архива произошла некритическая ошибка. Например, доступ к одному или "
                              "нескольким файлам был запрещен, поэтому они не были включены в архив");
    case 2:
        return QStringLiteral("При создании ZIP-архива произошла критическая ошибка! ") + package
               + QStringLiteral(" не распакован.");
    case UnpackResult::RefusedName:
        return package + QStringLiteral(" не распакован: в архиве есть файл с недопустимым именем \"%1\" "
                                        "(путь вне папки распаковки).")
                             .arg(r.detail);
    case UnpackResult::TooLarge:
        return package + QStringLiteral(" не распакован: файл \"%1\" в архиве %2.").arg(r.detail, r.reason);
    case UnpackResult::DuplicateName:
        return package + QStringLiteral(" не распакован: в архиве два файла с одним именем, \"%1\" и \"%2\".")
                             .arg(r.detail, r.reason);
    case 7:
        return QStringLiteral("При создании ZIP-архива произошла ошибка командной строки!");
    case 8:
        return QStringLiteral("Недостаточно памяти для создания ZIP-архива. Операция прервана!")
            + (r.reason.isEmpty() ? QString() : QLatin1Char(' ') + r.reason);
    case 255:
        return QStringLiteral("Формирование ZIP-архива прервано пользователем.");
    default:
        return QStringLiteral("Неизвестная ошибка при создании ZIP-архива.");
    }
}

namespace {

UnpackResult unpackEntries(const QString &archivePath, const QString &folder, const QString &nameWord,
                           const UnpackLimits &limits);

}  // namespace

UnpackResult unpackArchive(const QString &archivePath, const QString &folder, const QString &nameWord,
                           const UnpackLimits &limits)
{
    // unpackEntries() has many exits and none fills in the archive field; it is set here once, for
    // unpackMessage() to name the package.
    UnpackResult r = unpackEntries(archivePath, folder, nameWord, limits);
    r.archive = archivePath;
    return r;
}

namespace {

// Works in two passes: the first reads names and declared sizes and collects the entries to
// unpack, the second writes them. A package refused in the first pass has touched no file. The
// folders inside the archive are not recreated; each file goes straight into the target folder.
UnpackResult unpackEntries(const QString &archivePath, const QString &folder, const QString &nameWord,
                           const UnpackLimits &limits)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return {2, archivePath, {}};
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);

    // Every name and declared size is checked before anything is written.
    struct Entry {
        zip_uint64_t index;
        QString name;
        QString fileName;
        QString key;  // the name as compared
        qint64 compressed;
    };
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        // The stored bytes are asked for, without libzip's own conversion, because
        // decodeEntryName() chooses the encoding.
        const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            return {2, archivePath, {}};
        const QString name = decodeEntryName(QByteArray(raw));
        // Tested before the folder and word filters, so one such name refuses the whole package
        // even if that entry would have been skipped.
        if (leavesFolder(name))
            return {UnpackResult::RefusedName, name, {}};
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue;  // a folder
        const QString fileName = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
        if (!core::isSafeEntryName(fileName))
            return {UnpackResult::RefusedName, name, {}};
        // Only the last part of the path is matched: with the word "СанПиН", "СанПиН/a.xml" is
        // skipped. Skipped entries take no part in the size and duplicate checks.
        if (!nameWord.isEmpty() && !fileName.contains(nameWord, Qt::CaseInsensitive))
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0)
            return {2, name, {}};
        // libzip marks in valid which fields it filled. An undeclared size counts as 0 and passes
        // here; the write loop then counts the real bytes.
        const qint64 declared = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        const qint64 compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : 0;
        if (declared > limits.maxEntryBytes)
            return {UnpackResult::TooLarge, name, sizeReason(limits.maxEntryBytes)};
        // The ratio matters only above ratioFloor, since small repetitive files compress very
        // well. With a maxRatio of 100, for example, 2000 compressed bytes may declare at most
        // 200000. A compressed size of 0 counts as 1.
        if (declared > limits.ratioFloor && double(declared) > limits.maxRatio * double(std::max<qint64>(compressed, 1)))
            return {UnpackResult::TooLarge, name, ratioReason(limits.maxRatio)};
        // The folders are dropped: two entries that come to one file name
        // would leave only the second, so the package is refused, naming both.
        // Names that differ only in letter case or in how a letter is
        // composed ("й" as one character or as "и" and a breve) are one name
        // to a reader of the package, and to some file systems.
        const QString key = fileName.normalized(QString::NormalizationForm_C).toCaseFolded();
        for (const Entry &earlier : entries)
            if (earlier.key == key)
                return {UnpackResult::DuplicateName, earlier.name, name};
        entries.push_back({zip_uint64_t(i), name, fileName, key, compressed});
    }

    // The folder is made only after every check has passed. Nothing is written yet, so this exit
    // needs no fail().
    if (!QDir().mkpath(folder))
        return {2, folder, {}};
    // What this unpack wrote, removed again when it stops half-way.
    QStringList written;
    const auto fail = [&written](UnpackResult r) {
        for (const QString &path : written)
            QFile::remove(path);
        return r;
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (const Entry &e : entries) {
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), e.index, 0));
        if (!in)
            return fail({2, e.name, {}});
        // The unpack folder is scratch space: no flush to disk is waited for.
        const QString target = QDir(folder).filePath(e.fileName);
        QFile out(target);
        // What stops a write (a full disk above all) is said with the folder.
        const auto cannotWrite = [&] {
            // errno is copied first, before the calls that build the result can change it.
            const int error = errno;
            return fail({UnpackResult::CannotWrite, e.fileName, programfolder::failureReason(error), {}, folder});
        };
        // Cleared so that an old value from an unrelated call is not reported as the cause of this
        // failure.
        errno = 0;
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return cannotWrite();
        written.append(target);
        qint64 size = 0;
        while (true) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                return fail({2, e.name, {}});
            if (n == 0)
                break;
            // Counted before the checks and checked before the write, so the block that crosses a
            // limit is not written. With a limit of 100000, the first 65536 bytes pass and a
            // second full block, at 131072, stops the unpack.
            size += n;
            total += n;
            // The declared size may lie: the bytes actually coming out count.
            if (size > limits.maxEntryBytes)
                return fail({UnpackResult::TooLarge, e.name, sizeReason(limits.maxEntryBytes)});
            if (size > limits.ratioFloor && double(size) > limits.maxRatio * double(std::max<qint64>(e.compressed, 1)))
                return fail({UnpackResult::TooLarge, e.name, ratioReason(limits.maxRatio)});
            // total runs over all unpacked entries, so many files that each keep their own limit
            // are still stopped together.
            if (total > limits.maxTotalBytes)
                return fail({UnpackResult::TooLarge, e.name,
                             QStringLiteral("вместе с остальными файлами пакета больше допустимого размера (%1)")
                                 .arg(megabytes(limits.maxTotalBytes))});
            if (out.write(buffer.constData(), n) != n)
                return cannotWrite();
        }
        // QFile buffers writes, so a full disk may show only now. Left to the destructor, the
        // error would be lost and a cut-off file would pass as unpacked.
        if (!out.flush())
            return cannotWrite();
    }
    return {};
}

}  // namespace

void clearUnpackFolder()
{
    QDir dir(unpackFolder());
    if (!dir.exists())
        return;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

namespace {

// The files of an earlier package go first when any .xml is among them; otherwise FindPackageXml()
// could pick one of those as if it came from this archive.
UnpackResult unpackIntoFolder(const QString &archivePath, const QString &nameWord)
{
    const QString folder = unpackFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    else if (!ListFiles(folder, QStringLiteral(".xml")).isEmpty())
        clearUnpackFolder();
    return unpackArchive(archivePath, folder, nameWord);
}

}  // namespace

bool Unzip7z(const QString &archivePath, const QString &nameWord)
{
    const UnpackResult result = unpackIntoFolder(archivePath, nameWord);
    if (result.code != 0) {
        prompts::critical(unpackMessage(result));
        return false;
    }
    return true;
}

bool openPackageDocument(QFile &file, int *errorCode, QString *reason)
{
    // The size is asked of the closed file, so an oversized one is not even opened. A missing file
    // has size 0, passes here and fails in open() with code -1. errorCode and reason may be null,
    // and success leaves both untouched.
    if (file.size() > kMaxPackageDocumentBytes) {
        if (errorCode)
            *errorCode = kDocumentTooLarge;
        if (reason)
            *reason = QStringLiteral("Файл \"%1\" слишком велик (больше %2). Файл не был открыт.")
                          .arg(QFileInfo(file.fileName()).fileName(), megabytes(kMaxPackageDocumentBytes));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorCode)
            *errorCode = -1;
        if (reason)
            *reason = ioerrors::fileErrorText(file);
        return false;
    }
    return true;
}

namespace {

// The head of a document, up to its root element: a document type that
// reaches outside the document (an outside entity above all) refuses it, with
// the place, before a parser drops what it cannot resolve.
bool headReachesOutside(QFile &file, QString *message, int *line, int *column)
{
    QXmlStreamReader reader(&file);
    // Stops at the root element or at a parse error. A malformed head answers false too: the
    // parser that follows reports it.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        if (ioerrors::refuseOutsideEntities(reader)) {
            *message = reader.errorString();
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            return true;
        }
    }
    // The reader has consumed part of the file; without the rewind setContent() would start in the
    // middle.
    file.seek(0);
    return false;
}

// One sequence for both document types: open, check the head, rewind, parse. Code 1 stands for
// trouble in the content, while openPackageDocument() gives its own codes for size and access.
template <typename Document>
bool loadDocument(const QString &path, Document &document, int *errorCode, QString *reason)
{
    QFile file(path);
    if (!openPackageDocument(file, errorCode, reason))
        return false;
    QString message;
    int line = 0;
    int column = 0;
    if (headReachesOutside(file, &message, &line, &column)) {
        if (errorCode)
            *errorCode = 1;
        if (reason)
            *reason = QStringLiteral("%1 (строка %2, позиция %3)").arg(message).arg(line).arg(column);
        return false;
    }
    if (!document.setContent(&file, &message, &line, &column)) {
        if (errorCode)
            *errorCode = 1;
        if (reason)
            *reason = QStringLiteral("%1 (строка %2, позиция %3)")
                          .arg(std::is_same_v<Document, QDomDocument> ? ioerrors::xmlErrorText(message) : message)
                          .arg(line)
                          .arg(column);
        return false;
    }
    if constexpr (std::is_same_v<Document, QDomDocument>) {
        // An outside entity would be dropped and a blank value stored.
        const QString outside = ioerrors::outsideEntityText(document);
        if (!outside.isEmpty()) {
            // Cleared so that a caller does not go on with a document that lacks values.
            document.clear();
            if (errorCode)
                *errorCode = 1;
            if (reason)
                *reason = outside;
            return false;
        }
    }
    return true;
}

}  // namespace

bool loadPackageDocument(const QString &path, QDomDocument &document, int *errorCode, QString *reason)
{
    return loadDocument(path, document, errorCode, reason);
}

bool loadPackageDocument(const QString &path, XmlTree &document, int *errorCode, QString *reason)
{
    return loadDocument(path, document, errorCode, reason);
}

QString documentErrorMessage(const QString &path, int errorCode, const QString &reason)
{
    if (errorCode == kDocumentTooLarge)
        return reason;
    return QStringLiteral("Обнаружены ошибки в формате файла. ") + QString::number(errorCode) + QLatin1Char(' ')
        + core::asSentence(reason) + QStringLiteral(" Файл \"%1\" не был открыт.").arg(QFileInfo(path).fileName());
}

namespace {

// The text of the document's first `sanpin` element; nullopt when it has
// none or the document does not parse up to it. A document damaged further
// on is found, so that its loader reports what is wrong with it.
std::optional<QString> firstSanpinText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("sanpin")) {
            // Text inside nested elements is joined in; without this option a child element would
            // be an error.
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (reader.hasError())
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

}  // namespace

QString FindPackageXml(const QString &word, const QString &sanpin)
{
    // Files come in name order and the first match wins. Without an act the word in the file name
    // is enough; with one the sanpin text must equal it in full, including case and spaces.
    for (const QString &path : ListFiles(unpackFolder(), QStringLiteral(".xml"))) {
        const QFileInfo info(path);
        if (!info.exists() || !info.fileName().contains(word, Qt::CaseInsensitive))
            continue;
        if (sanpin.isEmpty())
            return QDir(unpackFolder()).filePath(info.fileName());
        const std::optional<QString> text = firstSanpinText(path);
        if (text && *text == sanpin)
            return QDir(unpackFolder()).filePath(info.fileName());
    }
    return {};
}

// An empty answer can mean a refused package, no matching document, an oversized or unreadable
// one, or an unexpected root.
QString ReadCollectionName(const QString &archivePath, bool second)
{
    const UnpackScope scope;
    // The name is read from a package several times a run (a first start
    // reads each package's two names more than once): a refused package is
    // said once, while it stays the same file.
    static QSet<QString> told;
    const UnpackResult unpacked = unpackIntoFolder(archivePath, QStringLiteral("Сборник"));
    if (unpacked.code != 0) {
        const QFileInfo info(archivePath);
        // Path, size and time of change together identify the file, so a package replaced under
        // the same name is reported anew.
        const QString key = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size())
                            + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
        if (!told.contains(key)) {
            told.insert(key);
            prompts::critical(unpackMessage(unpacked));
        }
        return {};
    }
    const QString path = FindPackageXml(QStringLiteral("Сборник"), {});
    QFile file(path);
    if (path.isEmpty() || file.size() > kMaxPackageDocumentBytes || !file.open(QIODevice::ReadOnly))
        return {};
    // Only the head of the document is read: the name stands at its top.
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("entities"))
        return {};
    if (!reader.readNextStartElement())
        return {};
    // The first child of the root holds the first text, the second child the other. Skipping to
    // the end of the first is needed: otherwise the reader would descend into it and miss its
    // sibling.
    if (second) {
        reader.skipCurrentElement();
        if (!reader.readNextStartElement())
            return {};
    }
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    // A document cut off inside the element may have given some text by then; it is dropped, not
    // returned as a name.
    return reader.hasError() ? QString() : text;
}

bool isStandardCollectionName(const QString &name)
{
    return name == QStringLiteral("178 блюд, мет. указания, Москва")
        || name == QStringLiteral("178 блюд, мет. указания, Москва, 2007 г.")
        || name == defaultPackageCollectionName();
}

// Has two modes. With findDefault it returns the path of the first package, in name order, whose
// collection is a standard one; without it, the collection names joined with the separator. An
// empty string means that nothing suitable was found or a folder could not be used.
QString ListCollections(bool findDefault, QStringList *secondTexts)
{
    const QString folder = examplesFolder();
    // The folder is the program's own: it is made when missing, and our
    // package is written out again when it holds none. What stops either
    // (no rights, a read-only or full disk) is said.
    QString reason;
    if (!programfolder::makeFolder(folder, &reason)) {
        prompts::critical(QStringLiteral("Не удалось создать папку \"") + QDir::toNativeSeparators(folder)
                          + QStringLiteral("\": ") + reason + QLatin1Char('.'));
        return {};
    }
    QStringList packages = ListFiles(folder, QStringLiteral(".zip"));
    if (packages.isEmpty()) {
        // If this gives neither a path nor a reason, the list stays empty and the general message
        // below is shown.
        const QString ours = writeDefaultPackage(folder, &reason);
        if (!ours.isEmpty()) {
            packages << ours;
        } else if (!reason.isEmpty()) {
            prompts::critical(QStringLiteral("В папке \"") + QFileInfo(folder).fileName()
                              + QStringLiteral("\" нет ни одного подходящего файла: пакет справочников программы не "
                                               "записан (")
                              + reason + QStringLiteral(")."));
            return {};
        }
    }
    if (packages.isEmpty()) {
        prompts::critical(QStringLiteral("В папке \"") + QFileInfo(folder).fileName()
                          + QStringLiteral("\" нет ни одного подходящего файла!"));
        return {};
    }
    if (findDefault) {
        // Each probe unpacks into the scratch folder only to read a name, so the caller still has
        // to unpack the package it is given.
        for (const QString &package : packages)
            if (isStandardCollectionName(ReadCollectionName(package, false)))
                return package;
        return {};
    }
    QStringList names;
    QStringList seconds;
    for (const QString &package : packages) {
        const QString name = ReadCollectionName(package, false);
        // Skipped before either append, so names and seconds stay in step: index i in both is the
        // same package. A missing second text is kept as an empty string.
        if (name.isEmpty())
            continue;
        names.append(name);
        seconds.append(ReadCollectionName(package, true));
    }
    if (names.isEmpty())
        return {};
    // Filled only on this path; the earlier returns leave the caller's list as it was.
    if (secondTexts)
        *secondTexts = seconds;
    return names.join(kSeparator);
}

}  // namespace import
