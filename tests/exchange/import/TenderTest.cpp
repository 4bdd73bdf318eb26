/*
 * Checks the tender file written from a project folder, its upload over FTP and the settings the
 * upload is built from. The writer is tested through CreateTenderFile, which puts the records of
 * the folder tree from SetUp on disk, and through TETContract, where line numbers and footer
 * counts can be followed without a project. The upload tests send a small fixed file to a local
 * test server and collect the address that would be opened. The default locale is process-wide, so
 * the test that changes it also puts it back.
 */
#include "exchange/import/TenderFile.h"
#include "exchange/import/TenderUpload.h"

#include "Common/Model/LineBuilder.h"
#include "Common/Model/PricingWorld.h"
#include "Common/Model/catalogue/Assembly.h"
#include "foundation/AppValues.h"
#include "platform/net/NetClient.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "support/ErrorMessage.h"
#include "support/FullDisk.h"
#include "support/TestFtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives a marker text, so a missing file does not compare equal to an
// empty one.
QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

// The folder "Hal" of two product lines, an assembly line of a third product, a free line
// without number and a sub-folder with a line of its own.
class TenderFileTest : public PricingWorld
{
protected:
    void SetUp() override
    {
        PricingWorld::SetUp();
        Project->SetText(u"Skole"_s);
        Project->SetNumber(u"P-17"_s);
        // The quotes, the line break and the ø each test a conversion: the section record is to
        // read Hal 'A', two spaces, one for CR and one for LF, and then øst in the ANSI code page.
        Sub->SetText(u"Hal \"A\"\r\nøst"_s);
        TInstantPtr<TProduct> P2 = StoredProduct(u"5700000000002"_s, {A->Id()});
        TInstantPtr<TProduct> P3 = StoredProduct(u"5700000000003"_s, {A->Id()});
        TInstantPtr<TAssembly> Mounting = InstantCreate<TAssembly>();
        Mounting->SetAssemblyCode(u"01"_s);
        P3->AddAssembly(Mounting);
        // Keeps just the three lines that give a P74 record. The free line and the line in Inner
        // added below give none, so the footer is to count 3 articles.
        Lines = {AddLine(Sub.get(), P1.get(), 12.5), AddLine(Sub.get(), P2.get(), 3),
                 AddLine(Sub.get(), Mounting.get(), 1)};
        AddLine(Sub.get(), nullptr, 4);
        TInstantPtr<TFolder> Inner = InstantCreate<TFolder>();
        Sub->Add(Inner.get());
        AddLine(Inner.get(), P2.get(), 7);
    }

    // The P74 record of a line as the record table lays it out.
    static QByteArray Article(int LineNumber, TLine* Line, const QByteArray& ProductId,
                              const QByteArray& Quantity)
    {
        return "P74;" + QByteArray::number(LineNumber) + ";\"EAN\";" + ProductId + ";\"" + Quantity +
               "\";\"" + StringToAnsi(Line->GetUnitName()) + "\";\"" + StringToAnsi(Line->Caption()) +
               "\"\r\n";
    }

    std::vector<TLine*> Lines;
    QTemporaryDir Folder;
};

TEST_F(TenderFileTest, TheFoldersProductLinesAsNumberedRecords)
{
    // The portal's decimal comma holds under a point locale too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString FileName = Folder.filePath(u"upload.tmp"_s);
    CreateTenderFile(Sub.get(), FileName);
    // Numbers run through the whole file: header 1, section 2, articles 3 to 5, footer 6. The
    // footer then gives 3 articles and 1 section.
    const QByteArray Expected = "P71;1;\"Skole\",\"P-17\"\r\n"
                                "P75;2;\"Hal 'A'  " +
                                StringToAnsi(u"øst") + "\"\r\n" +
                                Article(3, Lines[0], "5700000000001", "12,50") +
                                Article(4, Lines[1], "5700000000002", "3,00") +
                                Article(5, Lines[2], "5700000000003", "1,00") + "P77;6;3;1\r\n";
    EXPECT_EQ(ReadAll(FileName), Expected);
    QLocale::setDefault(QLocale::c());

    TInstantPtr<TFolder> Empty = InstantCreate<TFolder>();
    Empty->SetText(u"Tom"_s);
    Project->Add(Empty.get());
    CreateTenderFile(Empty.get(), FileName);
    EXPECT_EQ(ReadAll(FileName), "P71;1;\"Skole\",\"P-17\"\r\nP75;2;\"Tom\"\r\nP77;3;0;1\r\n");
    CreateTenderFile(nullptr, Folder.filePath(u"none"_s));
    EXPECT_FALSE(QFile::exists(Folder.filePath(u"none"_s)));
}

TEST_F(TenderFileTest, ASemicolonInANumberOrAFullDiskStopsTheFileAndKeepsTheEarlierOne)
{
    const QString FileName = Folder.filePath(u"upload.tmp"_s);
    const auto Earlier = [&FileName] {
        QFile Old(FileName);
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write("earlier");
    };
    Earlier();
    {
        // The only unquoted field of the record: a ";" there would shift every field after it.
        TInstantPtr<TProduct> Typed = StoredProduct(u"12;34"_s, {A->Id()});
        TLine* Line = AddLine(Sub.get(), Typed.get(), 2);
        Line->SetText(u"Stikdåse"_s);
        EXPECT_EQ(
            ErrorMessage([&] { CreateTenderFile(Sub.get(), FileName); }),
            u"Linjen \"Stikdåse\" (nr. 6 i \"%1\") har nummeret \"12;34\", og et semikolon i nummeret kan "
            u"udbudsfilen ikke rumme. Ret nummeret, og send mappen igen."_s.arg(Sub->GetPathText()));
        EXPECT_EQ(ReadAll(FileName), "earlier");
        // With the line still there, the next call would stop at the semicolon again and not get
        // as far as the disk error.
        Sub->Remove(Line);
    }
    {
        const TFullDisk Full(64);
        EXPECT_EQ(ErrorMessage([&] { CreateTenderFile(Sub.get(), FileName); }),
                  u"Filen \"%1\" kan ikke gemmes: Filen er for stor"_s.arg(FileName));
    }
    EXPECT_EQ(ReadAll(FileName), "earlier");
    // Hidden entries are listed too, so a half-written helper file left beside upload.tmp would
    // fail the test.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"upload.tmp"_s});
}

TEST(TenderContract, SectionsNumberOnAfterTheArticlesBefore)
{
    TETContract Contract;
    EXPECT_EQ(Contract.Footer().GetLineNumber(), 2) << "no section";
    for (int Count : {2, 0, 1}) {
        TETSection& Section = Contract.AddSection();
        for (int Index = 0; Index < Count; ++Index)
            Section.AddArticle();
    }
    QByteArray Bytes;
    Contract.WriteTo(Bytes);
    QList<QByteArray> Prefixes;
    // The search starts at index 4, past the semicolon after the record code, so it finds the one
    // after the line number: "P74;3;..." is cut to "P74;3". The empty piece after the last line
    // break is skipped.
    for (const QByteArray& Line : Bytes.split('\n'))
        if (!Line.isEmpty())
            Prefixes << Line.left(Line.indexOf(';', 4));
    EXPECT_EQ(Prefixes,
              (QList<QByteArray>{"P71;1", "P75;2", "P74;3", "P74;4", "P75;5", "P75;6", "P74;7", "P77;8"}));
    EXPECT_TRUE(Bytes.endsWith("P77;8;3;3\r\n"));
}

class TenderUploadTest : public ::testing::Test
{
protected:
    TETUploader Uploader(int Port, const QString& Password = u"abcde"_s) const
    {
        TETUploader Result;
        Result.Host = u"127.0.0.1"_s;
        Result.Port = Port;
        Result.Password = Password;
        Result.StallSeconds = 5;
        return Result;
    }
    // Returns an empty string on success and the message of an ENetError otherwise; other
    // exceptions pass through and fail the test. Open records the address in Opened, so no browser
    // is started.
    QString Send(TETUploader& Upload)
    {
        const TAddressOpener Open = [this](const QUrl& Address) {
            Opened << Address.toString();
        };
        try {
            Upload.UploadAndOpen(File, Open);
            return {};
        } catch (const ENetError& Error) {
            return Error.Message();
        }
    }

    // Folder has to be declared before File, whose initialiser uses it: members are initialised in
    // declaration order.
    QTemporaryDir Folder;
    QString File = Folder.filePath(u"upload.tmp"_s);
    const QByteArray Content = "P71;1;\"Skole\",\"P-17\"\r\nP75;2;\"Hal\"\r\nP77;3;0;1\r\n";
    TTestFtpServer Server{u"upload"_s, u"abcde"_s};
    QStringList Opened;

    void SetUp() override
    {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Content);
    }
};

TEST_F(TenderUploadTest, TheFileLandsUnderItsTimeStampAndThePageOpens)
{
    TETUploader Upload = Uploader(Server.Port());
    QList<int> Percents;
    int Done = 0;
    Upload.OnProgress = [&Percents](TETUploader&, int Percent, bool&) {
        Percents << Percent;
    };
    Upload.OnTransferDone = [&Done](TETUploader&) {
        ++Done;
    };
    EXPECT_EQ(Send(Upload), QString());
    const QStringList Names = QDir(Server.Root()).entryList(QDir::Files);
    ASSERT_EQ(Names.size(), 1);
    // The name depends on the time of the upload, so the test checks its form and takes the actual
    // name from the server's folder for the checks that follow.
    EXPECT_TRUE(QRegularExpression(u"^Dovrik\\.\\d{14}$"_s).match(Names[0]).hasMatch())
        << Names[0].toStdString();
    EXPECT_EQ(ReadAll(QDir(Server.Root()).filePath(Names[0])), Content);
    EXPECT_EQ(Opened,
              QStringList{u"https://127.0.0.1/pls/xl/siteinterface.showindex('"_s + Names[0] + u"')"_s});
    EXPECT_EQ(Done, 1);
    ASSERT_FALSE(Percents.isEmpty());
    EXPECT_EQ(Percents.last(), 100);
}

TEST_F(TenderUploadTest, ARefusedLoginOpensNoPageAndACancelOpensIt)
{
    TETUploader Refused = Uploader(Server.Port(), u"wrong"_s);
    EXPECT_TRUE(Send(Refused).contains(u"afviste"_s));
    EXPECT_TRUE(Opened.isEmpty());

    TETUploader Cancelled = Uploader(Server.Port());
    int Aborts = 0;
    // Cancel is a reference back into the upload, so setting it at the first report asks for the
    // stop. A cancel is not an error: Send returns an empty string, OnAbort runs once and the page
    // still opens.
    Cancelled.OnProgress = [](TETUploader&, int, bool& Cancel) {
        Cancel = true;
    };
    Cancelled.OnAbort = [&Aborts](TETUploader&) {
        ++Aborts;
    };
    EXPECT_EQ(Send(Cancelled), QString());
    EXPECT_EQ(Aborts, 1);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_TRUE(Opened[0].contains(u"showindex('Dovrik."_s));
}

TEST(TenderSettings, TheHostFromTheIniAndThePasswordOnlyFromTheUsersOwnSettings)
{
    // The ini starts without Host, so FromSettings must throw, with a message that names both the
    // key and the section to fill in.
    TIniFile Ini = TIniFile::FromText(u"[ElTorvet]\nUser=tilbud\nPassword=shared\n"_s);
    try {
        TETUploader::FromSettings(Ini);
        FAIL() << "no host passed";
    } catch (const Exception& Error) {
        EXPECT_TRUE(Error.Message().contains(u"Host"_s) && Error.Message().contains(u"[ElTorvet]"_s))
            << Error.what();
    }
    Ini.WriteString(u"ElTorvet"_s, u"Host"_s, u"portal.example"_s);
    // The ini does hold a Password here, yet the result is empty. This check has to come before
    // the registry value is written below.
    EXPECT_EQ(TETUploader::FromSettings(Ini).Password, QString()) << "never the shared ini's";
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(ProgramRegistryKey() + u"\\ElTorvet"_s, true));
        Registry.WriteString(u"Password"_s, u"qwzyx"_s);
    }
    const TETUploader Uploader = TETUploader::FromSettings(Ini);
    EXPECT_EQ(Uploader.Host, u"portal.example"_s);
    EXPECT_EQ(Uploader.User, u"tilbud"_s);
    EXPECT_EQ(Uploader.Password, u"qwzyx"_s);
    EXPECT_EQ(TETUploader::FromSettings(TIniFile::FromText(u"[ElTorvet]\nHost=h\n"_s)).User, u"upload"_s);
    const QFileInfo Store(TRegistry::StoreFileName(TRegistryRoot::CurrentUser));
    // The password lies in the file behind the registry, so neither group nor others may have the
    // read bit.
    EXPECT_EQ(Store.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "only the user reads it";
}

} // namespace
