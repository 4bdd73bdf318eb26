#pragma once

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"

#include <QFile>
#include <QTemporaryDir>

// The program folder that the import benchmarks share: the shipped scheme file beside the
// application state, made once for the whole run.
inline const QTemporaryDir& ImportBenchFolder()
{
    static const QTemporaryDir Folder;
    static const bool Installed = [] {
        RegisterModelClasses();
        QFile::copy(QStringLiteral(SCHEME_FILE), Folder.filePath(AppFileNamePart(QStringLiteral(".sch"))));
        InstallGlobalObjects(std::make_unique<TGlobalObjects>(Folder.path()));
        return true;
    }();
    Q_UNUSED(Installed);
    return Folder;
}
