/*
 * Checks how project file formats are registered, found by file extension and run against a
 * project. A small test filer stands in the table, so the order, the dialog filters and the errors
 * can be checked without a real format. The filers belong to the registry and outlast a single
 * call, so a test that loads or saves sets the filer's project first.
 */
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Project.h"

#include "Common/Model/ModelTestSupport.h"
#include "support/ErrorMessage.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

// A format of the tests, in one of the rows that the project formats of today leave free.
class TTestProjectFiler : public TProjectFiler
{
public:
    TTestProjectFiler(TFilers& Collection, TProjectFilerRow Row, QString Extension,
                      TFilerCapabilities Capabilities)
        : TProjectFiler(Collection, Row)
        , FExtension(std::move(Extension))
        , FCapabilities(Capabilities)
    {
    }
    QString GetExtension() const override { return FExtension; }
    QString GetDescription() const override { return u"Test "_s + FExtension; }
    TFilerCapabilities GetCapabilities() const override { return FCapabilities; }
    // Reads an object stream of the project with the filer's progress.
    void LoadFromStream(QIODevice& Stream) override
    {
        InstantReadObject(&Stream, Project(), TInstantStreamFormat::Binary, StreamProgress());
    }
    // Writes 3 MiB of filler instead of the project, enough for progress to be reported before the
    // end, so that a cancel can cut the save short.
    void SaveToStream(QIODevice& Stream) override { WriteWithProgress(Stream, QByteArray(3 << 20, 'x')); }

private:
    QString FExtension;
    TFilerCapabilities FCapabilities;
};

// Rows registered out of their order, as formats arrive from different parts of the program.
void RegisterTestFilers()
{
    // The table order is ExcelXml, Excel, Caddy, the reverse of the first three calls. The last
    // call meets a filled row and changes nothing, so no filer answers to the extension other.
    RegisterProjectFiler<TTestProjectFiler>(TProjectFilerRow::Caddy, u"ebct"_s, fcRead);
    RegisterProjectFiler<TTestProjectFiler>(TProjectFilerRow::Excel, u"xlst"_s, fcWrite);
    RegisterProjectFiler<TTestProjectFiler>(TProjectFilerRow::ExcelXml, u"tst"_s, fcRead | fcWrite);
    RegisterProjectFiler<TTestProjectFiler>(TProjectFilerRow::Caddy, u"other"_s, fcRead);
}

class ProjectFilerTest : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        RegisterTestFilers();
    }
};

} // namespace

TEST_F(ProjectFilerTest, TheRegistryKeepsTheTableOrderAndTheDialogsListByCapability)
{
    QStringList Extensions;
    for (int I = 0; I < ProjectFilers().Count(); ++I)
        Extensions.append(ProjectFilers().Items(I).GetExtension());
    EXPECT_EQ(Extensions, (QStringList{u"tst"_s, u"xlst"_s, u"ebct"_s})) << "a filled row keeps its filer";

    EXPECT_EQ(ProjectDialogFilter(ProjectReaders()), u"Test tst (*.tst)|*.tst|Test ebct (*.ebct)|*.ebct"_s);
    // Positions in this list match the entries of the filter, not the rows of the table: ebct is
    // third in the table but second among the readers.
    const TFilers::TFilerList Writers = ProjectWriters();
    EXPECT_EQ(ProjectDialogFilter(Writers), u"Test tst (*.tst)|*.tst|Test xlst (*.xlst)|*.xlst"_s);
    EXPECT_EQ(Writers.at(1)->GetExtension(), u"xlst"_s) << "a save dialog's filter index picks its filer";
}

// Two failures are told apart: an extension that no filer has is unknown, and one whose filer
// lacks the capability for the operation is unsupported. The first case shows that the extension
// is compared without regard to case.
TEST_F(ProjectFilerTest, GetProjectFilerNamesTheWholeFileNameInItsErrors)
{
    const struct
    {
        QString FileName;
        TProjectFilerOperation Operation;
        QString Expected;
    } Cases[] = {
        {u"/tmp/tilbud.TST"_s, TProjectFilerOperation::Load, u"no error"_s},
        {u"/tmp/tilbud.tst"_s, TProjectFilerOperation::Save, u"no error"_s},
        {u"/tmp/tilbud.xlst"_s, TProjectFilerOperation::Load,
         u"Formatet understøttes ikke: /tmp/tilbud.xlst"_s},
        {u"/tmp/tilbud.ebct"_s, TProjectFilerOperation::Save,
         u"Formatet understøttes ikke: /tmp/tilbud.ebct"_s},
        {u"/tmp/tilbud"_s, TProjectFilerOperation::Load, u"Ukendt fil format: /tmp/tilbud"_s},
        {u"/tmp/tilbud.doc"_s, TProjectFilerOperation::Save, u"Ukendt fil format: /tmp/tilbud.doc"_s},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ErrorMessage([&] { GetProjectFiler(Case.FileName, Case.Operation); }), Case.Expected)
            << Case.FileName.toStdString();
    EXPECT_EQ(FindProjectFiler(u"tilbud.doc"_s), nullptr);
}

TEST_F(ProjectFilerTest, AFilerReachesFilesOnlyThroughItsProject)
{
    TProjectFiler& Filer = GetProjectFiler(u"a.tst"_s, TProjectFilerOperation::Load);
    // The filer comes from the registry and may still hold a project, so it is cleared here. The
    // save then fails before it creates the file.
    Filer.SetProject(nullptr);
    EXPECT_EQ(ErrorMessage([&] { Filer.LoadFromFile(PathOf(u"a.tst"_s)); }), u"Unassigned Project"_s);
    EXPECT_EQ(ErrorMessage([&] { Filer.SaveToFile(PathOf(u"a.tst"_s)); }), u"Unassigned Project"_s);
    EXPECT_FALSE(QFile::exists(PathOf(u"a.tst"_s)));
}

TEST_F(ProjectFilerTest, ProgressReachesTheProjectAndItsCancelEndsSilently)
{
    const auto Source = InstantCreate<TProject>();
    for (int I = 0; I < 5; ++I)
        Source->Add(InstantCreate<TFolder>().get());
    QBuffer Stream;
    Stream.open(QIODevice::ReadWrite);
    InstantWriteObject(&Stream, Source.get(), TInstantStreamFormat::Binary);

    const auto Target = InstantCreate<TProject>();
    QList<int> Percents;
    // Leaving the flag untouched lets the read go on.
    Target->OnProgress = [&](int Percent, bool&) {
        Percents.append(Percent);
    };
    TProjectFiler& Filer = GetProjectFiler(u"a.tst"_s, TProjectFilerOperation::Load);
    Filer.SetProject(Target.get());
    // Writing left the position at the end of the buffer.
    Stream.seek(0);
    Filer.LoadFromStream(Stream);
    ASSERT_GE(Percents.size(), 5) << "one per object read before the end";
    EXPECT_TRUE(std::is_sorted(Percents.begin(), Percents.end()));
    EXPECT_LT(Percents.last(), 100) << "none once the position reached the end";
    EXPECT_EQ(Target->GetNodeCount(), 5);

    // From 50 percent on, both the load and the save are cancelled, which surfaces as EAbort. In
    // the 3 MiB save, 1 MiB is 33 percent and goes on, while 2 MiB is 66 percent and stops it.
    Target->OnProgress = [](int Percent, bool& Continue) {
        Continue = Percent < 50;
    };
    Stream.seek(0);
    EXPECT_THROW(Filer.LoadFromStream(Stream), EAbort);
    QBuffer Written;
    Written.open(QIODevice::WriteOnly);
    EXPECT_THROW(Filer.SaveToStream(Written), EAbort);
    EXPECT_EQ(Written.size(), 2 << 20) << "the save stops at the first portion past half-way";
}
