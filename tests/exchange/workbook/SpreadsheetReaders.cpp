/*
 * Runs outside programs on spreadsheet files and hands back what they print or write. Each
 * function goes through Run, which waits for the process and reports a timeout or a non-zero exit
 * as a non-fatal test failure, so the caller still gets whatever output there was.
 */
#include "exchange/workbook/SpreadsheetReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Run(const QString& Program, const QStringList& Arguments, int TimeoutMs = 300000)
{
    QProcess Process;
    Process.start(Program, Arguments);
    EXPECT_TRUE(Process.waitForFinished(TimeoutMs)) << Program.toStdString();
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    return Process.readAllStandardOutput();
}

// The JSON that one of the reader scripts of the test data prints for Files.
QJsonArray RunReader(const QString& Script, const QStringList& Files)
{
    return QJsonDocument::fromJson(Run(u"/usr/bin/python3"_s,
                                       QStringList{QStringLiteral(TEST_DATA_DIR) + u'/' + Script} + Files))
        .array();
}

} // namespace

QJsonArray SpreadsheetReaders::ReadWithXlrd(const QStringList& Files)
{
    return RunReader(u"dump_xls.py"_s, Files);
}

QJsonArray SpreadsheetReaders::XlrdBounds(const QStringList& Files)
{
    return RunReader(u"xls_bounds.py"_s, Files);
}

QByteArray SpreadsheetReaders::OleStream(const QString& File, const QString& Stream)
{
    // The script leaves the stream in a file beside the input. It is removed once read, so a test
    // that lists its folder does not find it.
    const QString Out = File + u".stream"_s;
    Run(u"/usr/bin/python3"_s, {QStringLiteral(TEST_DATA_DIR) + u"/ole_stream.py"_s, File, Stream, Out});
    QFile Data(Out);
    EXPECT_TRUE(Data.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Data.readAll();
    Data.remove();
    return Bytes;
}

QStringList SpreadsheetReaders::ConvertWithLibreOffice(const QStringList& Files, const QString& Folder)
{
    const QString Out = Folder + u"/csv"_s;
    QDir().mkpath(Out);
    // A profile of its own keeps this run apart from a LibreOffice that already uses the default
    // one.
    Run(u"soffice"_s,
        QStringList{u"-env:UserInstallation="_s + QUrl::fromLocalFile(Folder + u"/lo"_s).toString(),
                    u"--headless"_s, u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76"_s,
                    u"--outdir"_s, Out} +
            Files);
    QStringList Result;
    for (const QString& File : Files) {
        // Only the last suffix is dropped, so two inputs with the same base name would share one
        // CSV.
        QFile Csv(Out + u'/' + QFileInfo(File).completeBaseName() + u".csv"_s);
        // A file without a CSV still takes its place in the list.
        Result << (Csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(Csv.readAll()) : u"(no CSV)"_s);
    }
    return Result;
}
