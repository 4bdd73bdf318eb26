#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Compares Actual with the golden file at Path. A deliberate change of an output format is
// recorded by running the test once with QUORVA_WRITE_GOLDEN=1, which writes the files anew.
inline void ExpectGolden(const QString& Path, const QByteArray& Actual)
{
    QFile File(Path);
    if (qEnvironmentVariableIntValue("QUORVA_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
        File.write(Actual);
        return;
    }
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Path.toStdString();
    const QByteArray Expected = File.readAll();
    EXPECT_TRUE(Actual == Expected) << Path.toStdString() << " differs; written:\n"
                                    << Actual.left(4000).toStdString();
}
