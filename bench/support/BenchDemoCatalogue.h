#pragma once

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// The application state of a benchmark of pages and reports: settings and data in Home, the
// demo catalogue that the build puts beside the program copied there and connected; released
// when the program ends.
inline void ConnectDemoCatalogue(const QTemporaryDir& Home)
{
    using namespace Qt::StringLiterals;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Home.filePath(u"data"_s)));
    RegisterModelClasses();
    for (const QString& Name : {u"Quorva.qdb"_s, u"Quorva.prvdb"_s})
        QFile::copy(QCoreApplication::applicationDirPath() + u'/' + Name, Home.filePath(Name));
    GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath =
        Home.filePath(u"Quorva.qdb"_s);
    GlobalObjects().GetPublicDataContext().Connect();
    qAddPostRoutine([] { ReleaseGlobalObjects(); });
}
