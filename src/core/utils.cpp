/*
 * Helpers for running an outside program, cleaning and checking file names, and handling temporary
 * files. A new file can be built under the name temporarySibling gives and then moved over its
 * target by replaceFile; being in the same folder lets the move be a plain rename. The two remove
 * functions find leftovers by that same name pattern, so the pattern and the name must change
 * together.
 */
#include "core/utils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <filesystem>
#include <system_error>

namespace core {

// True means the program ran to a normal end, whatever its exit code; callers must check exitCode
// too. It stays -1 when the start fails or the program crashes. Events are handled during the
// wait, so other code of this program can run before the call returns.
bool ShellWait(const QString &program, const QStringList &arguments, int &exitCode, WindowStyle style,
               const QString &workingFolder)
{
    Q_UNUSED(style);  // console programs get no window of their own here
    exitCode = -1;
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return false;
    // A short program may already have finished inside waitForStarted; its quit() would then have
    // come before exec(), and the loop would never end.
    if (process.state() != QProcess::NotRunning)
        loop.exec();  // the windows stay alive while the program runs
    if (process.exitStatus() != QProcess::NormalExit)
        return false;
    exitCode = process.exitCode();
    return true;
}

// Changes the caller's text in place and also returns it; each forbidden character becomes one
// space, so "a/b:c" gives "a b c".
QString SafeFileName(QString &text)
{
    for (const QChar c : {QLatin1Char('*'), QLatin1Char('|'), QLatin1Char('\\'), QLatin1Char(':'),
                          QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('?'),
                          QLatin1Char('/')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

QString safeFileName(const QString &text)
{
    QString copy = text;
    return SafeFileName(copy);
}

// Accepts a bare file name that cannot lead out of its folder. Two dots in a row are refused
// anywhere, so "a..b" fails too.
bool isSafeEntryName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // The second test catches drive-relative names such as "C:x", which are not absolute paths.
    if (QDir::isAbsolutePath(name) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    return !name.contains(QChar(0));
}

// Gives a name such as ".vlmr.db.0123456789ab.tmp" but does not create the file.
QString temporarySibling(const QString &path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    for (;;) {
        // Both values go into one arg() call, so a "%2" inside the file name is not taken for a
        // placeholder.
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12));
        if (!QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
    }
}

int removeTemporarySiblings(const QString &path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    // The file name is escaped so that its dots match literally; the optional endings cover the
    // companion files SQLite puts beside a database.
    const QRegularExpression pattern(QStringLiteral("^\\.%1\\.[0-9a-f]{12}\\.tmp(-journal|-wal|-shm)?$")
                                         .arg(QRegularExpression::escape(info.fileName())));
    int removed = 0;
    // Names with a leading dot are hidden on Unix, so without the Hidden flag they would not be
    // listed.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (pattern.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    return removed;
}

int removeTemporaryFiles(const QString &folder)
{
    const QDir dir(folder);
    // An empty path makes QDir mean the current directory, which must not be swept.
    if (folder.isEmpty() || !dir.exists())
        return 0;
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{12}\\.tmp(-journal|-wal|-shm)?$"));
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (pattern.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    return removed;
}

QString asSentence(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'!') || t.endsWith(u'?') || t.endsWith(u'…'))
        return t;
    return t + u'.';
}

// The rename fails across file systems; error is written only on failure.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    // rename(2) on POSIX, MoveFileEx with replacing on Windows: both put the
    // new file in place in one step.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

// The working directory belongs to the whole process, so relative paths everywhere follow the
// change; an empty path leaves it alone and counts as success.
bool ChangeDir(const QString &path)
{
    if (path.isEmpty())
        return true;
    return QDir::setCurrent(path);
}

}  // namespace core
