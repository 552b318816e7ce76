#pragma once
// A test program whose windows open on a screen of a given size, as a
// kitchen's 1280×800 laptop: in place of QTEST_MAIN, the offscreen platform
// is given a screen of that size (its "configfile" option). `frames` says
// whether the platform tells each window its frame at once, as most window
// systems do only after the window is shown.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <vector>

inline QByteArray screenPlatform(const QTemporaryDir &dir, int width, int height, bool frames)
{
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen configuration %s", qPrintable(path));
    file.write(QStringLiteral("{\"windowFrameMargins\": %1, \"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                              "\"width\": %2, \"height\": %3, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                              "\"dpr\": 1}]}")
                   .arg(frames ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    return "offscreen:configfile=" + QFile::encodeName(path);
}

#define VELMORA_TEST_MAIN_ON_SCREEN(TestObject, width, height, frames)                 \
    int main(int argc, char **argv)                                                    \
    {                                                                                  \
        QTemporaryDir dir;                                                             \
        QByteArray platform = screenPlatform(dir, width, height, frames);              \
        QByteArray platformOption("-platform");                                        \
        std::vector<char *> args(argv, argv + argc);                                   \
        args.insert(args.begin() + 1, {platformOption.data(), platform.data()});       \
        int count = int(args.size());                                                  \
        args.push_back(nullptr);                                                       \
        QApplication app(count, args.data());                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                       \
        TestObject test;                                                               \
        return QTest::qExec(&test, argc, argv);                                        \
    }
