#pragma once

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An application state whose catalogue is a copy of the demo catalogue that the build puts
// beside the test programs, in a program folder of its own; connected while it lives.
class TDemoCatalogueState
{
public:
    TDemoCatalogueState()
    {
        RegisterModelClasses();
        const QString Folder = FFolder.path() + u'/';
        for (const QString& Name : {QStringLiteral("Quorva.qdb"), QStringLiteral("Quorva.prvdb")})
            EXPECT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + Name, Folder + Name))
                << Name.toStdString();
        QFile Ini(Folder + ExeBaseName() + QStringLiteral(".ini"));
        EXPECT_TRUE(Ini.open(QIODevice::WriteOnly));
        Ini.write("[Connection]\r\nDatabasePath=.\\Quorva.qdb\r\n");
        Ini.close();
        InstallGlobalObjects(std::make_unique<TGlobalObjects>(Folder));
        GlobalObjects().GetPublicDataContext().Connect();
    }
    ~TDemoCatalogueState() { ReleaseGlobalObjects(); }
    TDemoCatalogueState(const TDemoCatalogueState&) = delete;
    TDemoCatalogueState& operator=(const TDemoCatalogueState&) = delete;

private:
    QTemporaryDir FFolder;
};
