// Feeds arbitrary bytes to the readers of the files of objects the program writes and reads back:
// the first byte picks the file (standard, piecework and open project, defaults file, journal,
// substitution basis). Whatever a reader accepts must write, read and write again to the same
// bytes: a value that a save does not bring back is lost to the user.
#include "Common/AbacusFiles.h"
#include "Common/Agents/Substitution.h"
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectFilers.h"
#include "support/FuzzSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadBytes(const QString& FileName)
{
    QFile File(FileName);
    QUORVA_FUZZ_CHECK(File.open(QIODevice::ReadOnly));
    return File.readAll();
}

// File closes, and so flushes, on return; a reader can open the same name straight after the call
// and find the full contents.
void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile File(FileName);
    QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

// Finds the registered filer by comparing Row over ProjectWriters(). The cast is unchecked, so
// each entry there must be a TProjectFiler. A row that nobody registered aborts the process
// instead of passing for a refused file.
TProjectFiler& Filer(TProjectFilerRow Row)
{
    for (TFiler* Each : ProjectWriters())
        if (static_cast<TProjectFiler*>(Each)->Row() == Row)
            return *static_cast<TProjectFiler*>(Each);
    std::abort();
}

// A project read through the filer of Row from Bytes, and what that filer writes of it.
QByteArray ProjectRoundTrip(TProjectFilerRow Row, const QByteArray& Bytes)
{
    TProjectFiler& Format = Filer(Row);
    const TInstantPtr<TProject> Project = TProject::CreateForValidation();
    Format.SetProject(Project.get());
    // QBuffer ignores setData once it is open, so the bytes go in before open.
    QBuffer Input;
    Input.setData(Bytes);
    Input.open(QIODevice::ReadOnly);
    Format.LoadFromStream(Input);
    QBuffer Output;
    Output.open(QIODevice::WriteOnly);
    Format.SaveToStream(Output);
    Format.SetProject(nullptr);
    return Output.data();
}

// A file read by Load from the file Name and written by Save to the file Written.
using TFileRoundTrip = std::function<void(const QString& Name, const QString& Written)>;

// Gives readers and writers that work on file names the same bytes-in, bytes-out shape as
// ProjectRoundTrip. Extension goes on both names, since a loader may choose its format by it, as
// the substitution basis does.
QByteArray FileRoundTrip(const TFileRoundTrip& RoundTrip, const QString& Folder, const QString& Extension,
                         const QByteArray& Bytes)
{
    const QString Input = Folder + u"/input"_s + Extension, Output = Folder + u"/output"_s + Extension;
    WriteBytes(Input, Bytes);
    // The names repeat from run to run. Without the removal, a save that wrote nothing would leave
    // the previous output to be taken for this one; now the open in ReadBytes fails instead.
    QFile::remove(Output);
    RoundTrip(Input, Output);
    return ReadBytes(Output);
}

void Register()
{
    // The static's initialiser runs once per process, so both the seed writer and each fuzz input
    // may call Register.
    static const bool Registered = [] {
        RegisterModelClasses();
        TIntelJournal::RegisterClasses();
        RegisterProjectFilers();
        return true;
    }();
    (void)Registered;
}

// Seeds for a new corpus: a small file of each kind, its format byte first.
void WriteSeeds(const QString& Folder)
{
    // Seeds are written from LLVMFuzzerInitialize, before the first input, so the set-up cannot be
    // left to LLVMFuzzerTestOneInput.
    EnsureFuzzApplication();
    Register();
    QDir().mkpath(Folder);
    const TInstantPtr<TProject> Project = TProject::CreateForValidation();
    Project->SetText(u"Tilbud"_s);
    // Precision here and Quantity below are set to an explicit zero, a value easily confused with
    // one never set.
    Project->SetPrecision(0);
    auto Cleared = InstantCreate<TFolder>();
    Cleared->SetText(u"Nul"_s);
    Cleared->AttributeByName(u"Quantity"_s).SetAsVariant(0.0);
    Project->Add(Cleared.get());
    // The position in this table becomes the seed's format byte, so the order must match the first
    // three entries of Formats: piecework is at 1 in both.
    const std::pair<TProjectFilerRow, const char*> Projects[] = {{TProjectFilerRow::Standard, "standard"},
                                                                 {TProjectFilerRow::Piecework, "piecework"},
                                                                 {TProjectFilerRow::Open, "open"}};
    for (int Index = 0; Index < 3; ++Index) {
        TProjectFiler& Format = Filer(Projects[Index].first);
        Format.SetProject(Project.get());
        QBuffer Output;
        Output.open(QIODevice::WriteOnly);
        Format.SaveToStream(Output);
        Format.SetProject(nullptr);
        WriteBytes(Folder + u'/' + QString::fromLatin1(Projects[Index].second), char(Index) + Output.data());
    }
    // These savers take a file name, so each object goes through a scratch file whose bytes are
    // read back and prefixed. The scratch files lie in the corpus folder and are removed at the
    // end, or they would count as seeds without a format byte.
    const QString Scratch = Folder + u"/scratch"_s;
    TInstantPtr<TDefaults> Defaults = InstantCreate<TDefaults>();
    Defaults->SetLabourHourPrice(425);
    SaveObjectToFile(Scratch, Defaults.get(), TInstantStreamFormat::Xml);
    WriteBytes(Folder + u"/defaults"_s, char(3) + ReadBytes(Scratch));
    InstantCreate<TIntelJournal>()->SaveToFile(Scratch);
    WriteBytes(Folder + u"/journal"_s, char(4) + ReadBytes(Scratch));
    TInstantPtr<TSubstitution> Basis = InstantCreate<TSubstitution>();
    Basis->AddNumberItem(u"1001"_s, u"2002"_s);
    Basis->SaveToFile(Scratch + u".sub"_s);
    WriteBytes(Folder + u"/substitution"_s, char(5) + ReadBytes(Scratch + u".sub"_s));
    QFile::remove(Scratch);
    QFile::remove(Scratch + u".sub"_s);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // An empty input has no format byte, and Size - 1 would wrap round to a huge length.
    if (Size == 0)
        return 0;
    EnsureFuzzApplication();
    Register();
    static const QTemporaryDir Folder;
    const QByteArray Input = FuzzInput(Data + 1, Size - 1);
    // The index is the format byte used by the seeds. A new format belongs at the end; inserted
    // earlier, it would shift the seeds' bytes 3, 4 and 5 to other readers.
    const std::function<QByteArray(const QByteArray&)> Formats[] = {
        [](const QByteArray& Bytes) { return ProjectRoundTrip(TProjectFilerRow::Standard, Bytes); },
        [](const QByteArray& Bytes) { return ProjectRoundTrip(TProjectFilerRow::Piecework, Bytes); },
        [](const QByteArray& Bytes) { return ProjectRoundTrip(TProjectFilerRow::Open, Bytes); },
        [&](const QByteArray& Bytes) {
            return FileRoundTrip(
                [](const QString& Name, const QString& Written) {
                    // A new object for each pass: values left from an earlier load could hide one
                    // that the file fails to bring back.
                    TInstantPtr<TDefaults> Defaults = InstantCreate<TDefaults>();
                    Defaults->LoadFromFile(Name);
                    SaveObjectToFile(Written, Defaults.get(), TInstantStreamFormat::Xml);
                },
                Folder.path(), u".def"_s, Bytes);
        },
        [&](const QByteArray& Bytes) {
            return FileRoundTrip(
                [](const QString& Name, const QString& Written) {
                    TIntelJournal::LoadFromFile(Name)->SaveToFile(Written);
                },
                Folder.path(), u".dat"_s, Bytes);
        },
        [&](const QByteArray& Bytes) {
            return FileRoundTrip(
                [](const QString& Name, const QString& Written) {
                    TInstantPtr<TSubstitution> Basis = InstantCreate<TSubstitution>();
                    Basis->LoadFromFile(Name);
                    Basis->SaveToFile(Written);
                },
                Folder.path(), u".sub"_s, Bytes);
        },
    };
    // The remainder makes any byte valid: with six formats, 5 picks the substitution basis, 6 the
    // standard project again, and 200 the open project.
    const auto& Format = Formats[Data[0] % std::size(Formats)];
    QByteArray Written;
    try {
        Written = Format(Input);
    } catch (const Exception&) {
        return 0;
    }
    // The comparison is with the first writing, not with Input, which may hold the same content in
    // another form. It stands outside the try, so an error on reading back the program's own
    // output is not excused as a refusal.
    QUORVA_FUZZ_CHECK(Format(Written) == Written);
    return 0;
}
