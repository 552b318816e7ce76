#include "core/actionlog.h"

#include "core/rounding.h"
#include "platform/programfolder.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>

namespace core {

namespace {

void appendLine(const QString &path, const QString &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;  // the record is lost; the log never stops the program
    file.write((line + QStringLiteral("\n\r\n")).toUtf8());
    file.close();
}

// Moves the log into the backup. The backup is replaced only once a full copy
// of the log exists, and the log is removed only after that, so a failed copy
// loses no records and leaves the old backup as it was.
void rotate(const QString &logPath)
{
    const QString backup = programfolder::file(QStringLiteral("logger_backup"));
    const QString partial = backup + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(logPath, partial))
        return;
    if (QFile::exists(backup) && !QFile::remove(backup)) {
        QFile::remove(partial);
        return;
    }
    if (!QFile::rename(partial, backup)) {
        QFile::remove(partial);
        return;
    }
    QFile::remove(logPath);
}

}  // namespace

bool logNeedsRotation(qint64 sizeInBytes)
{
    const double megabytes = roundDecimal(double(sizeInBytes) / 1048576.0, 2);
    return megabytes > 15.0;
}

void LogAction(const QString &text)
{
    const QString path = programfolder::file(QStringLiteral("logger"));
    const QDateTime now = QDateTime::currentDateTime();
    appendLine(path, now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (")
                         + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("): ") + text);
    if (logNeedsRotation(QFileInfo(path).size()))
        rotate(path);
}

void LogNewSanpin(const QString &text, bool restart)
{
    const QString path = programfolder::file(QStringLiteral("logNewSanpin.txt"));
    if (restart && QFile::exists(path))
        QFile::remove(path);
    appendLine(path, text);
}

}  // namespace core
