#pragma once

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"

#include <QFile>
#include <gtest/gtest.h>

// The demo user database (suppliers, their discount groups and own prices) where the
// application state looks for it, connected.
inline void ConnectDemoUserDatabase()
{
    const QString Path = GlobalObjects().GetUserDatabasePath();
    QFile::remove(Path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva.prvdb"), Path));
    QFile(Path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    GlobalObjects().GetUserDataContext().Connect();
}
