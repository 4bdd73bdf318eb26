#include "Common/Model/project/Line.h"
#include "foundation/ShellUtils.h"

#include "exchange/projects/ExchangeFixture.h"
#include "support/ErrorMessage.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The converter's stand-in on the PATH as "SeeImport", told by the environment what to do.
class CaddyFormat : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // Saved before the ASSERT below, since TearDown runs and restores PATH from it even when
        // SetUp stops early.
        FPath = qEnvironmentVariable("PATH");
        ASSERT_TRUE(
            QFile::link(QStringLiteral(TEST_BIN_DIR "/SeeImportStandIn"), FBin.filePath(u"SeeImport"_s)));
        qputenv("PATH", (FBin.path() + u':' + FPath).toLocal8Bit());
        qputenv("SEEIMPORT_LOG", PathOf(u"args.log"_s).toLocal8Bit());
        auto Source = InstantCreate<TProject>();
        auto Folder = InstantCreate<TFolder>();
        Folder->SetText(u"Tavle"_s);
        Source->Add(Folder.get());
        Save(Source.get(), u"converted.prx"_s);
        // Taken last, so that TearDown compares against the folder as the test body finds it.
        FTempBefore = TempEntries();
    }
    void TearDown() override
    {
        qputenv("PATH", FPath.toLocal8Bit());
        for (const char* Name : {"SEEIMPORT_LOG", "SEEIMPORT_PRX", "SEEIMPORT_EXIT"})
            qunsetenv(Name);
        EXPECT_EQ(TempEntries(), FTempBefore) << "no temporary file stays";
        ExchangeFixture::TearDown();
    }
    static QStringList TempEntries()
    {
        return QDir(GetTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    TInstantPtr<TProject> Import(QString& Error)
    {
        WriteFile(u"Hall 2.ebcx"_s, "CAD");
        auto Project = InstantCreate<TProject>();
        // The project is returned after a failed load too, which lets a test check that it stayed
        // empty.
        Error = ErrorMessage([&] { LoadInto(Project.get(), u"Hall 2.ebcx"_s); });
        return Project;
    }

    QTemporaryDir FBin;
    QString FPath;
    QStringList FTempBefore;
};

} // namespace

TEST_F(CaddyFormat, TheConverterGetsBothPathsAndTheProjectIsNamedAfterTheFile)
{
    qputenv("SEEIMPORT_PRX", PathOf(u"converted.prx"_s).toLocal8Bit());
    qputenv("SEEIMPORT_EXIT", "3");
    QString Error;
    const auto Project = Import(Error);
    EXPECT_EQ(Error, u"no error"_s) << "the exit code is not examined";
    EXPECT_EQ(Project->GetText(), u"Hall 2"_s);
    ASSERT_EQ(Project->GetNodeCount(), 1);
    EXPECT_EQ(Project->GetNodes(0)->GetText(), u"Tavle"_s);
    const QStringList Arguments =
        QString::fromUtf8(ReadFile(u"args.log"_s)).split(u'\n', Qt::SkipEmptyParts);
    // The name Hall 2 holds a space, so a count of two also shows that the paths were not split at
    // it.
    ASSERT_EQ(Arguments.size(), 2);
    EXPECT_EQ(Arguments[0], PathOf(u"Hall 2.ebcx"_s));
    EXPECT_TRUE(Arguments[1].startsWith(GetTempFolder())) << Arguments[1].toStdString();
    EXPECT_TRUE(Arguments[1].endsWith(u"/Hall 2.prx"_s)) << Arguments[1].toStdString();
}

TEST_F(CaddyFormat, EachFailureOfTheConverterIsReported)
{
    QString Error;
    // A first import leaves nothing that a converter writing nothing could let be read.
    qputenv("SEEIMPORT_PRX", PathOf(u"converted.prx"_s).toLocal8Bit());
    Import(Error);
    ASSERT_EQ(Error, u"no error"_s);
    qunsetenv("SEEIMPORT_PRX");
    auto Project = Import(Error);
    EXPECT_THAT(Error.toStdString(), ::testing::HasSubstr("Hall 2.prx"));
    EXPECT_EQ(Project->GetNodeCount(), 0);

    // The XML breaks off with its elements open, so reading it has to fail; the wording of the
    // error is left free.
    WriteFile(u"skadet.prx"_s, "<Project><Nodes>");
    qputenv("SEEIMPORT_PRX", PathOf(u"skadet.prx"_s).toLocal8Bit());
    Import(Error);
    EXPECT_NE(Error, u"no error"_s);

    qputenv("PATH", FPath.toLocal8Bit());
    Import(Error);
    EXPECT_EQ(Error, u"Unable to execute SeeImport"_s);
}
