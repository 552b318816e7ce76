// Every test process works in a program folder and a settings store of its
// own, made before main() and removed at its end. Without it a test that
// sets no folder of its own would write its action log, templates and
// documents beside the test binary in the build tree (the program folder's
// fallback), and its settings into the user's store. A test case that needs
// a fresh folder still makes one (TestEnvironment).
//
// It also fails the running test when an event loop is about to wait for
// events (a dialog, a message box, a window waited for) while a transaction
// is open: no transaction waits on the user.
#include "platform/dao/dao.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

struct TemporaryHome {
    QTemporaryDir dir;
    TemporaryHome()
    {
        if (!dir.isValid())
            qFatal("No temporary folder for the test: %s", qPrintable(dir.errorString()));
        qputenv("VELMORA_HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("settings"))));
    }
};

const TemporaryHome home;

void watchWaitsInsideTransactions()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
        if (dao::openTransactionCount() > 0)
            QTest::qFail("an event loop waits while a transaction is open", __FILE__, __LINE__);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWaitsInsideTransactions)
