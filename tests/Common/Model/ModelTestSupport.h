#pragma once

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// A fresh folder for the databases of one test, with the model registered. The application
// state that model code creates on demand goes with the test, before its folder: the next test
// does not find a catalogue opened at the program's default path.
class ModelFolderTest : public ::testing::Test
{
protected:
    ~ModelFolderTest() override { ReleaseGlobalObjects(); }
    void SetUp() override
    {
        RegisterModelClasses();
        ASSERT_TRUE(FFolder.isValid());
    }
    QString PathOf(const QString& Name) const { return FFolder.filePath(Name); }

private:
    QTemporaryDir FFolder;
};

// The names of the tables or indexes (Type "table" or "index") of an SQLite file, read
// through a connection of its own.
QStringList SchemaNames(const QString& DatabaseFile, const QString& Type);
// Runs SQL statements on an SQLite file through a connection of its own (creating the file).
void RunSql(const QString& DatabaseFile, const QStringList& Statements);
