#include "core/utils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>

namespace core {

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
    if (process.state() != QProcess::NotRunning)
        loop.exec();  // the windows stay alive while the program runs
    if (process.exitStatus() != QProcess::NormalExit)
        return false;
    exitCode = process.exitCode();
    return true;
}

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

bool isSafeEntryName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (QDir::isAbsolutePath(name) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    return !name.contains(QChar(0));
}

bool ChangeDir(const QString &path)
{
    if (path.isEmpty())
        return true;
    return QDir::setCurrent(path);
}

}  // namespace core
