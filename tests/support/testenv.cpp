/*
 * Points the program folder and settings store into one temporary directory; the destructor resets
 * both before that directory is removed.
 */
#include "testenv.h"

#include "platform/programfolder.h"
#include "platform/settings.h"

TestEnvironment::TestEnvironment()
{
    programfolder::setPath(m_dir.path());
    programfolder::setDesktopOpening(false);
    settings::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
}

TestEnvironment::~TestEnvironment()
{
    settings::useFile(QString());
    programfolder::setPath(QString());
}
