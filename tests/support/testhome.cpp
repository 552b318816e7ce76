// Every test process works in a program folder and a settings store of its
// own, made before main() and removed at its end. Without it a test that
// sets no folder of its own would write its action log, templates and
// documents beside the test binary in the build tree (the program folder's
// fallback), and its settings into the user's store. A test case that needs
// a fresh folder still makes one (TestEnvironment).
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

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

}  // namespace
