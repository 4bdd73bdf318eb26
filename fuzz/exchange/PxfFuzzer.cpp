// Feeds arbitrary text to the exchange format's reader: the XML into the transport mirror, and
// the mirror into an empty project, with no catalogue behind it: whatever the text, an error or
// a project, never a crash.
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectFilers.h"
#include "support/FuzzSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

void Register()
{
    static const bool Registered = [] {
        RegisterModelClasses();
        RegisterProjectFilers();
        return true;
    }();
    (void)Registered;
}

TProjectFiler& Exchange()
{
    return GetProjectFiler(u"x.pxf"_s, TProjectFilerOperation::Load);
}

// Seeds for a new corpus: a small exchange file of a project with a folder and two lines.
void WriteSeeds(const QString& Folder)
{
    EnsureFuzzApplication();
    Register();
    QDir().mkpath(Folder);
    const TInstantPtr<TProject> Project = TProject::CreateForValidation();
    Project->SetText(u"Tilbud"_s);
    auto Sub = InstantCreate<TFolder>();
    Sub->SetText(u"Køkken"_s);
    Sub->SetIndirectTimeFactor(10);
    Project->Add(Sub.get());
    QBuffer Output;
    Output.open(QIODevice::WriteOnly);
    Exchange().SetProject(Project.get());
    Exchange().SaveToStream(Output);
    Exchange().SetProject(nullptr);
    QFile File(Folder + u"/project"_s);
    QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Output.data());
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
    Register();
    const TInstantPtr<TProject> Project = TProject::CreateForValidation();
    QBuffer Input;
    Input.setData(FuzzInput(Data, Size));
    Input.open(QIODevice::ReadOnly);
    TProjectFiler& Format = Exchange();
    Format.SetProject(Project.get());
    try {
        Format.LoadFromStream(Input);
    } catch (const Exception&) {
    }
    Format.SetProject(nullptr);
    return 0;
}
