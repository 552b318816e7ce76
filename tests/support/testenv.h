#pragma once
// A temporary program folder and settings store for one test case.

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

class TestEnvironment {
public:
    // Points the program folder and the settings at fresh temporary places.
    TestEnvironment();
    ~TestEnvironment();
    QString folder() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
