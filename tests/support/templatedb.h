#pragma once
// A database of the program's current structure, made once per test program
// by the create and open runs; fixtures copy it so that every case starts
// from the real tables. A fixture using it includes "db/opendatabase.h" too,
// which links the test with the module that builds the database.

#include "db/opendatabase.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

inline QString templateDatabase()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        TestEnvironment env;
        PromptScript prompts;
        const QString p = dir.filePath(QStringLiteral("template.db"));
        if (db::OpenAndVerifyDatabase(p, true) && db::OpenAndVerifyDatabase(p, false))
            path = p;
        else
            qWarning("cannot build the template database");
    }
    return path;
}
