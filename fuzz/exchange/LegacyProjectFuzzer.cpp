// Feeds arbitrary bytes to the converter of the older product's project files, read as a plain
// file (wdx) and as a scrambled one (pmx): a damaged file must end in an error, never a crash.
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectConverter.h"
#include "support/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile File(FileName);
    QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

// Seeds for a new corpus: a project with a folder and a free line, plain and scrambled.
void WriteSeeds(const QString& Folder)
{
    EnsureFuzzApplication();
    RegisterModelClasses();
    QDir().mkpath(Folder);
    const TInstantPtr<TProject> Project = TProject::CreateForValidation();
    Project->SetText(u"Tilbud"_s);
    auto Sub = InstantCreate<TFolder>();
    Sub->SetText(u"Køkken"_s);
    Project->Add(Sub.get());
    auto Line = InstantCreate<TLine>();
    Line->SetText(u"Fri"_s);
    Line->SetQuantity(2);
    Sub->Add(Line.get());
    for (const auto& [Name, Scrambled] :
         {std::pair{u"/plain.wdx"_s, false}, std::pair{u"/scrambled.pmx"_s, true}}) {
        TProjectConverter Converter(Project.get());
        Converter.SetScrambled(Scrambled);
        Converter.SetFileName(Folder + Name);
        Converter.Save();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    RegisterModelClasses();
    static const QTemporaryDir Folder;
    const QString FileName = Folder.filePath(u"input"_s);
    WriteBytes(FileName, FuzzInput(Data, Size));
    for (const bool Scrambled : {false, true}) {
        const TInstantPtr<TProject> Project = TProject::CreateForValidation();
        TProjectConverter Converter(Project.get());
        Converter.SetScrambled(Scrambled);
        Converter.SetFileName(FileName);
        try {
            Converter.Load();
        } catch (const Exception&) {
        }
    }
    return 0;
}
