/*
 * Saves a sample project through the registered project filers, once as .xls and once as .xlsx,
 * and opens both files with Python readers. The fixture builds the project and registers the
 * filers; Save picks a filer by the file name, gives it the project and lets it write. The sheet
 * names read from the xls file are the expectation for the xlsx file, so the two saves run in that
 * order.
 */
#include "Common/Model/files/ProjectFiler.h"
#include "exchange/projects/ProjectFilers.h"
#include "exchange/workbook/WorkBookExport.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"

#include "Common/Summaries/SummaryWorld.h"
#include "exchange/workbook/SpreadsheetReaders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A project whose folder "Hal" holds a line, saved through the registry's spreadsheet formats.
class ProjectSpreadsheets : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        RegisterProjectFilers();
        InstallWorkbookExport();
        Sub->SetText(u"Hal"_s);
        AddLine(Sub.get(), P1.get(), 2);
        Project->SetText(u"Tilbud"_s);
        Project->SetPassword(u"hemmelig"_s);
    }
    void Save(const QString& FileName)
    {
        TProjectFiler& Filer = GetProjectFiler(FileName, TProjectFilerOperation::Save);
        Filer.SetProject(Project.get());
        Filer.SaveToFile(FileName);
    }

    QTemporaryDir Folder;
};

} // namespace

TEST_F(ProjectSpreadsheets, XlsAndXlsxSavesOpenInTheRealReadersAndLeaveTheProjectAsItWas)
{
    const QString Xls = Folder.filePath(u"tilbud.xls"_s);
    Save(Xls);
    const QJsonArray Books = SpreadsheetReaders::ReadWithXlrd({Xls});
    ASSERT_EQ(Books.size(), 1);
    QStringList Names;
    for (const QJsonValue& Sheet : Books[0].toArray())
        Names << Sheet[u"Name"_s].toString();
    EXPECT_TRUE(Names.contains(u"Hal"_s)) << Names.join(u',').toStdString();

    // The provider is needed for the xlsx save alone. The bridge is stopped and the provider
    // cleared right after it, ahead of the ASSERTs below, which could leave the test early.
    ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
    const QString Xlsx = Folder.filePath(u"tilbud.xlsx"_s);
    Save(Xlsx);
    StopExtensionBridge();
    ExtensibilityBridge().SetSettingsProvider({});
    QProcess Python;
    Python.start(u"/usr/bin/python3"_s,
                 {QStringLiteral(TEST_DATA_DIR) + u"/../../../tools/bridge/data/dump_xlsx.py"_s, Xlsx});
    ASSERT_TRUE(Python.waitForFinished(60000));
    const QJsonArray Sheets = QJsonDocument::fromJson(Python.readAllStandardOutput()).array();
    ASSERT_FALSE(Sheets.isEmpty());
    QStringList XlsxNames;
    for (const QJsonValue& Sheet : Sheets)
        XlsxNames << Sheet[u"Name"_s].toString();
    EXPECT_EQ(XlsxNames, Names);

    // SetUp gave the project a password but no file name, so a save that dropped the one or
    // recorded its target as the other fails here.
    EXPECT_TRUE(Project->HasPassword()) << "a spreadsheet save changes nothing in the project";
    EXPECT_TRUE(Project->FileName().isEmpty());
}
