#pragma once

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"
#include "foundation/DBProfile.h"
#include "foundation/Preferences.h"

#include <QFile>
#include <QTemporaryDir>

// The program folder that the import benchmarks share: the shipped scheme file beside the
// application state, whose databases lie in it, made once for the whole run.
inline const QTemporaryDir& ImportBenchFolder()
{
    static const QTemporaryDir Folder;
    static const bool Installed = [] {
        RegisterModelClasses();
        QFile::copy(QStringLiteral(SCHEME_FILE), Folder.filePath(AppFileNamePart(QStringLiteral(".sch"))));
        InstallGlobalObjects(std::make_unique<TGlobalObjects>(Folder.path()));
        // The user database the runs fill lies in the folder too, new for every run.
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath =
            Folder.filePath(QStringLiteral("Quorva.qdb"));
        return true;
    }();
    Q_UNUSED(Installed);
    return Folder;
}
