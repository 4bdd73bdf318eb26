/*
 * Exercises the project filers from outside: which filer answers a file name, what it refuses, and
 * whether a project read back equals the one saved. The round trips build a tree in memory, save
 * it to the test's own folder, load it into a new project and compare the object streams and
 * prices of the two. Saves pick their filer by registry row and loads by file name, because two
 * rows share the extension prj. The filers belong to the registry and outlive a single call, so a
 * project is attached with SetProject before every save or load. The last test leaves files aside
 * and holds each concrete model class against the list of attributes that are streamed always.
 */
#include "Common/Model/project/Line.h"
#include "exchange/projects/NativeProjectFiler.h"
#include "exchange/projects/XMLProjectFiler.h"
#include "foundation/AppValues.h"
#include "platform/persistence/InstantStreamPolicy.h"

#include "exchange/projects/ProjectSample.h"
#include "support/ErrorMessage.h"

#include <QBuffer>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class ProjectFormats : public ProjectFileTest
{
protected:
    // Saves Project through the filer of Row (the registry's first for FileName without one).
    void Save(TProject* Project, const QString& FileName, TProjectFilerRow Row)
    {
        // The row decides, not the name: akkord.prj can be written by the piecework filer although
        // its name alone leads to the standard one.
        TProjectFiler& Filer = FilerOf(Row);
        Filer.SetProject(Project);
        Filer.SaveToFile(PathOf(FileName));
    }
    TInstantPtr<TProject> Load(const QString& FileName, bool Preload = true)
    {
        // The file is read into a new, empty project, so whatever a test finds in it was either
        // read from the file or is a starting value of the class.
        auto Project = InstantCreate<TProject>();
        TProjectFiler& Filer = GetProjectFiler(FileName, TProjectFilerOperation::Load);
        Filer.SetProject(Project.get());
        // Set on every load, because the filer is the registry's own object and may still carry
        // the flag of an earlier load.
        Filer.PreloadSubjects = Preload;
        Filer.LoadFromFile(PathOf(FileName));
        return Project;
    }
    static TProjectFiler& FilerOf(TProjectFilerRow Row)
    {
        // Only writers are searched, so asking for the row of a format that is only read, such as
        // ebcx, ends in the exception below.
        for (TFiler* Filer : ProjectWriters())
            if (static_cast<TProjectFiler*>(Filer)->Row() == Row)
                return *static_cast<TProjectFiler*>(Filer);
        throw Exception(u"no filer in row %1"_s.arg(int(Row)));
    }
};

} // namespace

// Rows is the expected registry in its order. A new format needs its entry at the same position
// here, and the reader and writer counts further down have to follow.
TEST_F(ProjectFormats, TheRegistryListsTheElevenFormatsInTheirOrder)
{
    const struct
    {
        QString Extension, Description;
        TFilerCapabilities Capabilities;
    } Rows[] = {
        {u"prj"_s, u"Projekter (Standard format)"_s, fcRead | fcWrite},
        {u"prj"_s, u"Projekter (Akkord format)"_s, fcRead | fcWrite},
        {u"prx"_s, u"Projekter (Åbent format)"_s, fcRead | fcWrite},
        {u"pxf"_s, u"Projekter (Udvekslingsformat)"_s, fcRead | fcWrite},
        {u"json"_s, u"Projekter (JSON format)"_s, fcRead | fcWrite},
        // Nothing reads a CSV file back: it is written only.
        {u"csv"_s, u"Projekter (CSV format)"_s, fcWrite},
        {u"pmx"_s, u"Dovrik 98 Projekt"_s, fcRead | fcWrite},
        {u"wdx"_s, u"Dovrik 98 Projekt"_s, fcRead | fcWrite},
        {u"xlsx"_s, u"Excel"_s, fcWrite},
        {u"xls"_s, u"Excel 1997-2003"_s, fcWrite},
        {u"ebcx"_s, u"SEE Electrical Building"_s, fcRead},
    };
    TFilers& Filers = ProjectFilers();
    // Fatal on a mismatch, because the loop runs to the registry's count and would index past the
    // end of Rows if a filer had been added.
    ASSERT_EQ(Filers.Count(), int(std::size(Rows)));
    QString Readers, Writers;
    for (int I = 0; I < Filers.Count(); ++I) {
        const auto& Filer = static_cast<const TProjectFiler&>(Filers.Items(I));
        // Rows count from 1 while the registry counts from 0: the csv filer at index 5 has row 6.
        EXPECT_EQ(int(Filer.Row()), I + 1);
        EXPECT_EQ(Filer.GetExtension(), Rows[I].Extension) << I;
        EXPECT_EQ(Filer.GetDescription(), Rows[I].Description) << I;
        EXPECT_EQ(Filer.GetCapabilities(), Rows[I].Capabilities) << I;
        // A filter entry is the description with its pattern, a bar, and the bare pattern again;
        // the first one reads "Projekter (Standard format) (*.prj)|*.prj".
        const QString Filter = u"%1 (*.%2)|*.%2"_s.arg(Rows[I].Description, Rows[I].Extension);
        // A format that reads and writes joins both lists. The bar is put in front of an entry
        // only when the list already has one, so neither list starts or ends with a separator.
        for (auto [List, Capability] : {std::pair{&Readers, fcRead}, std::pair{&Writers, fcWrite}})
            if (Rows[I].Capabilities & Capability)
                *List += (List->isEmpty() ? QString() : u"|"_s) + Filter;
    }
    EXPECT_EQ(ProjectDialogFilter(ProjectReaders()), Readers);
    EXPECT_EQ(ProjectDialogFilter(ProjectWriters()), Writers);
    // Of the eleven formats csv, xlsx and xls cannot be read, which leaves 8 readers; only ebcx
    // cannot be written, which leaves 10 writers.
    EXPECT_EQ(ProjectReaders().size(), 8u);
    EXPECT_EQ(ProjectWriters().size(), 10u);
    ASSERT_NE(DefaultProjectFiler(), nullptr);
    EXPECT_EQ(DefaultProjectFiler()->GetDescription(), u"Projekter (Standard format)"_s);

    // Letter case and folders in the name do not matter. Backup names, with one or more characters
    // after bk as in bk1, bk12, bk$ and BkZ, belong to the standard filer.
    const struct
    {
        QString FileName;
        TProjectFilerRow Row;
    } Handled[] = {
        {u"a/tilbud.PRJ"_s, TProjectFilerRow::Standard}, {u"tilbud.bk1"_s, TProjectFilerRow::Standard},
        {u"tilbud.bk$"_s, TProjectFilerRow::Standard},   {u"tilbud.BkZ"_s, TProjectFilerRow::Standard},
        {u"tilbud.bk12"_s, TProjectFilerRow::Standard},  {u"tilbud.prx"_s, TProjectFilerRow::Open},
        {u"tilbud.PXF"_s, TProjectFilerRow::Exchange},   {u"tilbud.wdx"_s, TProjectFilerRow::LegacyEx},
        {u"tilbud.pmx"_s, TProjectFilerRow::Legacy},     {u"tilbud.ebcx"_s, TProjectFilerRow::Caddy}};
    for (const auto& Case : Handled) {
        TProjectFiler* Filer = FindProjectFiler(Case.FileName);
        ASSERT_NE(Filer, nullptr) << Case.FileName.toStdString();
        EXPECT_EQ(Filer->Row(), Case.Row) << Case.FileName.toStdString();
    }
    // Near misses of a backup name: bk with nothing after it, b1 without the k, no extension at
    // all, and bk1 as the whole name instead of its extension.
    for (const QString& Name : {u"tilbud.bk"_s, u"tilbud.b1"_s, u"tilbud"_s, u"bk1"_s})
        EXPECT_EQ(ErrorMessage([&] { GetProjectFiler(Name, TProjectFilerOperation::Load); }),
                  u"Ukendt fil format: "_s + Name);
    // These extensions are known but lack the capability asked for, which gives a different
    // message from an unknown extension. In both cases the message ends with the name exactly as
    // it was passed, folder included.
    const std::pair<QString, TProjectFilerOperation> Refused[] = {
        {u"a/tilbud.xls"_s, TProjectFilerOperation::Load},
        {u"a/tilbud.xlsx"_s, TProjectFilerOperation::Load},
        {u"a/tilbud.csv"_s, TProjectFilerOperation::Load},
        {u"a/tilbud.ebcx"_s, TProjectFilerOperation::Save}};
    for (const auto& Case : Refused)
        EXPECT_EQ(ErrorMessage([&] { GetProjectFiler(Case.first, Case.second); }),
                  u"Formatet understøttes ikke: "_s + Case.first);
}

TEST_F(ProjectFormats, TheStandardFileGivesBackTheWholeTreeAndFindsTheCatalogueSubjects)
{
    // The expected values leave the block as bytes, strings and numbers rather than pointers: the
    // sample is released at the end of the block, so the loads below cannot lean on its hold on
    // the subjects.
    QByteArray Written;
    QStringList Subjects;
    QList<double> Prices;
    {
        const auto Project = SampleProject();
        Save(Project.get(), u"tilbud.prj"_s, TProjectFilerRow::Standard);
        Written = StreamOf(Project.get());
        Prices = PricesOf(Project.get());
        // Gives seven entries in line order: four catalogue subjects, two assemblies and the local
        // subject. The free line has no subject and is skipped.
        for (TLine* Line : LinesOf(Project.get()))
            if (Line->GetSubject())
                Subjects.append(Line->GetSubject()->ClassName() + u' ' + Line->GetSubject()->Id());
    }
    // The counterpart to the loop below: without preloading the reference is still empty after the
    // load, so a filled one there is the work of the preload.
    const auto Plain = Load(u"tilbud.prj"_s, false);
    EXPECT_FALSE(LinesOf(Plain.get()).front()->SubjectReference().HasValue()) << "no preload asked";

    const auto Read = Load(u"tilbud.prj"_s);
    EXPECT_EQ(StreamOf(Read.get()), Written) << "every attribute of every object";
    EXPECT_EQ(ValueOf(Read.get(), u"Password"_s), u"hemmelig"_s);
    const std::vector<TLine*> Lines = LinesOf(Read.get());
    ASSERT_EQ(Lines.size(), 8u);
    QStringList Found;
    // Stops after six of the eight lines: the seventh names a subject held by the project itself
    // and the eighth has none. HasValue is asked before GetSubject, so that a fetch made by
    // GetSubject cannot pass for a preload.
    for (size_t I = 0; I < 6; ++I) {
        EXPECT_TRUE(Lines[I]->SubjectReference().HasValue()) << "preloaded while reading: line " << I;
        ASSERT_NE(Lines[I]->GetSubject(), nullptr);
        Found.append(Lines[I]->GetSubject()->ClassName() + u' ' + Lines[I]->GetSubject()->Id());
    }
    // The local subject is the seventh entry, so mid(0, 6) leaves exactly the catalogue subjects
    // to compare, in the same order.
    EXPECT_EQ(Found, Subjects.mid(0, 6));
    EXPECT_EQ(Found.filter(u"TAssembly"_s).size(), 2) << "assemblies found again through their element";
    EXPECT_EQ(PricesOf(Read.get()), Prices);
}

TEST_F(ProjectFormats, TheOpenFormatIsTheSameTreeWithoutThePassword)
{
    const auto Project = SampleProject();
    Save(Project.get(), u"tilbud.prx"_s, TProjectFilerRow::Open);
    EXPECT_EQ(ValueOf(Project.get(), u"Password"_s), QString()) << "cleared in the open project too";
    QFile File(PathOf(u"tilbud.prx"_s));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Text = File.readAll();
    EXPECT_TRUE(Text.contains("<TProject") && Text.contains("<TFolder") && Text.contains("<TLine"));
    // Searches the raw bytes instead of a loaded project, so the password is found wherever in the
    // file it might stand as plain text.
    EXPECT_FALSE(Text.contains("hemmelig"));

    const auto Read = Load(u"tilbud.prx"_s);
    // Both sides are without a password here. The comparison holds because the save cleared it in
    // Project too, and Project's stream is taken only now.
    EXPECT_EQ(StreamOf(Read.get()), StreamOf(Project.get()));
    EXPECT_EQ(PricesOf(Read.get()), PricesOf(Project.get()));
    EXPECT_TRUE(LinesOf(Read.get()).front()->SubjectReference().HasValue()) << "preloaded while reading";

    // The safety copy writes the stream itself and keeps the password.
    const auto Protected = SampleProject();
    // Works on a fresh sample, since the first one lost its password in the save above.
    TProjectFiler& Filer = FilerOf(TProjectFilerRow::Open);
    Filer.SetProject(Protected.get());
    QBuffer Copy;
    Copy.open(QIODevice::WriteOnly);
    Filer.SaveToStream(Copy);
    EXPECT_TRUE(Copy.buffer().contains("hemmelig"));
}

TEST_F(ProjectFormats, PieceworkMarksTheProjectAndAStandardSaveKeepsTheMark)
{
    const auto Project = SampleProject();
    // A foreign name, so that finding GetProductName() after the round trip shows it was replaced
    // on the way and not merely kept.
    SetValueOf(Project.get(), u"ProductName"_s, u"Andet program"_s);
    Save(Project.get(), u"akkord.prj"_s, TProjectFilerRow::Piecework);
    // Both rows own prj and the standard one comes first. Once the file is written, the piecework
    // mark therefore lives only in its IsLabourOnly value, not in the choice of filer.
    EXPECT_EQ(FindProjectFiler(u"akkord.prj"_s)->Row(), TProjectFilerRow::Standard)
        << "opened as a standard file";
    const auto Read = Load(u"akkord.prj"_s);
    EXPECT_TRUE(ValueOf(Read.get(), u"IsLabourOnly"_s).toBool());
    EXPECT_EQ(ValueOf(Read.get(), u"ProductName"_s), GetProductName());

    Save(Read.get(), u"igen.prj"_s, TProjectFilerRow::Standard);
    EXPECT_TRUE(ValueOf(Load(u"igen.prj"_s).get(), u"IsLabourOnly"_s).toBool());

    // Attached for a load, the piecework filer marks the project before the file's values
    // replace the mark.
    const auto Standard = SampleProject();
    Save(Standard.get(), u"standard.prj"_s, TProjectFilerRow::Standard);
    auto Target = InstantCreate<TProject>();
    TProjectFiler& Piecework = FilerOf(TProjectFilerRow::Piecework);
    Piecework.SetProject(Target.get());
    EXPECT_TRUE(ValueOf(Target.get(), u"IsLabourOnly"_s).toBool());
    Piecework.LoadFromFile(PathOf(u"standard.prj"_s));
    EXPECT_FALSE(ValueOf(Target.get(), u"IsLabourOnly"_s).toBool());
}

TEST_F(ProjectFormats, ADamagedFileRaisesTheReadersError)
{
    const auto Project = SampleProject();
    Save(Project.get(), u"tilbud.prj"_s, TProjectFilerRow::Standard);
    QFile File(PathOf(u"tilbud.prj"_s));
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    // The first half stays intact, so reading starts on good data and runs out of it partway.
    ASSERT_TRUE(File.resize(File.size() / 2));
    // Closed before the filer opens the same path, so that it meets the shortened file and no open
    // handle.
    File.close();

    auto Target = InstantCreate<TProject>();
    TProjectFiler& Filer = GetProjectFiler(u"tilbud.prj"_s, TProjectFilerOperation::Load);
    Filer.SetProject(Target.get());
    // Only the start of the message is compared, because the position that follows depends on the
    // size of the file.
    EXPECT_TRUE(ErrorMessage([&] {
                    Filer.LoadFromFile(PathOf(u"tilbud.prj"_s));
                }).startsWith(u"Invalid object stream at position"_s));
}

TEST_F(ProjectFormats, PreloadingFetchesTheSubjectsOfManyLinesInBatchesAndMissesNone)
{
    const auto Sample = SampleProject();
    std::vector<TAbacusSubject*> Subjects;
    // Six subjects remain, the local one and the free line's missing one being left out. The
    // pointers do not own their objects; Sample stays in scope for the whole test.
    for (TLine* Line : LinesOf(Sample.get()))
        if (Line->GetSubject() && !Line->IsLocal())
            Subjects.push_back(Line->GetSubject());
    // More lines than one batch holds, and a last batch that only the end of the file completes.
    auto Project = InstantCreate<TProject>();
    auto Folder = InstantCreate<TFolder>();
    Project->Add(Folder.get());
    // Subjects and quantities repeat in cycles of six and three. The last line, I = 1099, gets the
    // subject at index 1 (1099 % 6) and quantity 2 (1 + 1099 % 3).
    for (int I = 0; I < 1100; ++I) {
        auto Line = InstantCreate<TLine>();
        Line->SetQuantity(1 + I % 3);
        Line->SetSubject(Subjects[size_t(I) % Subjects.size()]);
        Folder->Add(Line.get());
    }
    Save(Project.get(), u"stor.prj"_s, TProjectFilerRow::Standard);

    const auto Read = Load(u"stor.prj"_s);
    const std::vector<TLine*> Lines = LinesOf(Read.get());
    ASSERT_EQ(Lines.size(), 1100u);
    // Checks each line, not a sample of them, so that a gap at the edge of a batch or in the last,
    // partly filled one shows up with its line number.
    for (size_t I = 0; I < Lines.size(); ++I)
        ASSERT_TRUE(Lines[I]->SubjectReference().HasValue()) << "line " << I;
    EXPECT_EQ(PricesOf(Read.get()), PricesOf(Project.get()));
}

// A folder starts at quantity 1 and a project at precision 1 when read: the values a user gets by
// clearing them, their defaults, come back as they were saved, in both formats, the safety copy
// and the validator's private project.
TEST_F(ProjectFormats, AQuantityOfZeroAndTheOtherStartingValuesComeBackAsSaved)
{
    const auto Project = SampleProject();
    Project->SetPrecision(0);
    auto Cleared = InstantCreate<TFolder>();
    Cleared->SetText(u"Nul"_s);
    SetValueOf(Cleared.get(), u"Quantity"_s, 0.0);
    // The cleared folder and then the untouched one are added last, which is why the checks find
    // them at count - 2 and count - 1.
    Project->Add(Cleared.get());
    auto Plain = InstantCreate<TFolder>();
    Project->Add(Plain.get());
    for (const auto& [Name, Row] : {std::pair{u"nul.prj"_s, TProjectFilerRow::Standard},
                                    std::pair{u"nul.prx"_s, TProjectFilerRow::Open}}) {
        Save(Project.get(), Name, Row);
        const auto Read = Load(Name);
        // Fatal, because the two positions below mean the right folders only if the counts agree.
        ASSERT_EQ(Read->GetNodeCount(), Project->GetNodeCount()) << Name.toStdString();
        EXPECT_EQ(ValueOf(Read->GetNodes(Read->GetNodeCount() - 2), u"Quantity"_s).toDouble(), 0)
            << Name.toStdString();
        EXPECT_EQ(ValueOf(Read->GetNodes(Read->GetNodeCount() - 1), u"Quantity"_s).toDouble(), 1)
            << Name.toStdString();
        EXPECT_EQ(ValueOf(Read.get(), u"Precision"_s).toDouble(), 0) << Name.toStdString();
        // Project's stream is taken anew after each save: the prx pass clears the password in
        // Project, so a stream kept from before the loop would no longer match.
        EXPECT_EQ(StreamOf(Read.get()), StreamOf(Project.get())) << Name.toStdString();
    }
    // A new object read from the stream (as the validator reads) starts with Initialize's values.
    const QByteArray Stream = StreamOf(Project.get());
    QBuffer Buffer;
    // Done before open, since QBuffer does not accept new data while it is open.
    Buffer.setData(Stream);
    Buffer.open(QIODevice::ReadOnly);
    const TInstantPtr<TInstantObject> Again = InstantReadObject(&Buffer, TInstantStreamFormat::Binary);
    EXPECT_EQ(StreamOf(Again.get()), Stream);
}

// Whatever a new object of a class starts with that differs from an attribute's default (set by
// its constructor or Initialize) is what a reader gives for a missing attribute: the streams
// must write such an attribute always.
TEST_F(ProjectFormats, EveryAttributeThatANewObjectSetsIsStreamedAlways)
{
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes()) {
        if (Class->IsAbstract())
            continue;
        const TInstantPtr<TInstantObject> Object(Class->CreateObject());
        const auto Always = InstantStreamedAlways(*Class);
        // Checked in one direction only: a class may stream more than it has to. A new folder's
        // Quantity is 1 against a default of 0; if a 0 were left out of the stream, the reader
        // would give back 1.
        for (const TInstantAttributeMetadata& Metadata : Class->Attributes())
            if (!Object->AttributeAt(Metadata.Index).IsDefault())
                EXPECT_TRUE((*Always)[size_t(Metadata.Index)])
                    << Class->Name().toStdString() << '.' << Metadata.Name.toStdString();
    }
}
