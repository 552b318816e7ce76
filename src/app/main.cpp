// Вельмора: start-up. Wires the modules together, prepares the program
// folder and runs the program until the main window closes.

#include "appwiring/wiring.h"
#include "core/actionlog.h"
#include "core/widgets/qtprompts.h"
#include "import/defaultpackage.h"
#include "platform/heap.h"
#include "platform/programfolder.h"
#include "platform/workbook/templates.h"
#include "shell/about.h"
#include "shell/appsetup.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/manual.h"

#include <QtWidgets/QApplication>

#include <memory>

int main(int argc, char **argv)
{
    heap::keepFreedMemory();
    // Without TZ the C library looks at /etc/localtime again for every local
    // date-time it converts, which dominates reading long journals; naming
    // the same zone file lets it read the file once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    shell::ProgramApplication app(argc, argv);
    prompts::installQtService();
    QApplication::setApplicationVersion(QStringLiteral("13.0.4"));
    shell::setUpApplication(app);

    // The templates folder gets every missing default.
    // A template that cannot be written is noted in the log; the print that
    // needs it reports the missing file when it is asked for.
    for (const QString &failure : wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны"))).failed)
        core::LogAction(failure);
    // Our own reference-data package goes into "Примеры" unless a file of its
    // name is there, so a first start finds a standard collection to fill a
    // new database from.
    QString reason;
    if (import::writeDefaultPackage(programfolder::subfolder(QStringLiteral("Примеры")), &reason).isEmpty())
        core::LogAction(QStringLiteral("Не удалось записать пакет справочников в папку \"Примеры\": ") + reason
                        + QLatin1Char('.'));

    // The user manual, where F1 and the "Помощь" buttons look for it.
    if (!shell::writeMissingManual(programfolder::file(shell::manualFileName())))
        core::LogAction(QStringLiteral("Не удалось записать руководство пользователя в папку программы."));

    appwiring::wireModules();

    std::unique_ptr<shell::FrmMain> mainWindow;
    const core::StartupHooks hooks = appwiring::startupHooks([&mainWindow] {
        mainWindow = std::make_unique<shell::FrmMain>();
        mainWindow->show();
        shell::FrmSplash::raiseSplash();
    });

    if (core::Main(hooks) != core::StartupResult::MainWindowShown)
        return 0;
    const int rc = QApplication::exec();
    mainWindow.reset();
    return rc;
}
