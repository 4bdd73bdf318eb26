/*
 * Runs a project's load or save through a filer attached to it and looks filers up in a shared
 * registry. With the preload on, the object stream's progress callback queues the lines as they
 * are read, fetches their subjects in batches and reads prices once per subject, until the project
 * object itself arrives and flushes the rest. A save writes to the stream the project opens, and a
 * TProjectSaveFile replaces its target only in the final Commit. SetProject comes first, since
 * stream, progress and preload depend on the project it attaches and the state it resets.
 */
#include "Common/Model/files/ProjectFiler.h"

#include "Common/Model/files/ProjectSaveFile.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace {
// One portion is 1 MiB, and cancelling is possible between portions: 2.5 MiB goes out in three
// writes, reported as 0, 40 and 80 percent.
constexpr qsizetype WritePortion = 1 << 20;
}

TProjectFiler::TProjectFiler(TFilers& Collection, TProjectFilerRow Row)
    : TFiler(Collection)
    , FRow(Row)
{
}

void TProjectFiler::SetProject(TProject* Project)
{
    FQueuedLines.clear();
    // The set holds bare addresses; kept for another load, a new subject at a reused address would
    // pass for one already priced.
    FPricedSubjects.clear();
    // Detaching resets these too, so LinesMayNeedUpgrade has to be asked while the project is
    // still attached; afterwards it answers true.
    FLinesChecked = FLineNeedsUpgrade = false;
    FProject = Project;
    ProjectAssigned();
}

QStringList TProjectFiler::Losses(TProject&)
{
    if (GetCapabilities() & fcRead)
        return {};
    return {u"hele projektet"_s};
}

std::unique_ptr<QIODevice> TProjectFiler::CreateStream(const QString& FileName, bool ForWriting)
{
    if (!FProject)
        throw Exception(u"Unassigned Project"_s);
    return FProject->OpenFileStream(FileName, ForWriting ? TProjectOpenMode::Write : TProjectOpenMode::Read);
}

void TProjectFiler::SaveToFile(const QString& FileName)
{
    const auto Stream = CreateStream(FileName, true);
    auto* File = dynamic_cast<TProjectSaveFile*>(Stream.get());
    try {
        SaveToStream(*Stream);
    } catch (const EFileWriteError& Error) {
        // A writer names the temporary file it was handed; the user knows the target.
        if (!File)
            throw;
        throw EFileWriteError(File->Target(), Error.Reason());
    }
    // Reached only when SaveToStream returned. If it threw, the stream is destroyed uncommitted
    // and the target keeps its content.
    if (File)
        File->Commit();
}

TInstantStreamProgress TProjectFiler::StreamProgress()
{
    return [this](TInstantObject* Object, qint64 Position, qint64 Size, bool& Continue) {
        if (!FProject)
            return;
        Continue = true;
        if (PreloadSubjects) {
            if (TLine* Line = InstantCast<TLine>(Object)) {
                FLineNeedsUpgrade = FLineNeedsUpgrade || Line->MayNeedUpgrade();
                QueueLine(Line);
            } else if (Object == FProject) {
                // The last batch is rarely full, so it is flushed here. FLinesChecked is set only
                // after that, when every queued line has had its chance to raise
                // FLineNeedsUpgrade.
                PreloadQueuedLines();
                FPricedSubjects.clear();
                FLinesChecked = true;
            }
        }
        // The test also keeps a Size of 0 out of the division. Multiplying first preserves the
        // fraction: 50 of 200 gives 25, not 0.
        if (Position < Size)
            FProject->DoProgress(int(Position * 100 / Size), Continue);
    };
}

namespace {
// Bounds how many lines wait: 1200 queued lines go as 512, 512 and, when the project arrives, 176.
constexpr size_t PreloadBatch = 512;
}

// A line of a local subject is left alone: the stream holds the project's local subjects after
// its folders, so they are not there yet (a reference that looked in vain would remember the
// miss), and they come from the file, not the catalogue.
void TProjectFiler::QueueLine(TLine* Line)
{
    if (Line->IsLocal() || !Line->SubjectReference().HasReference())
        return;
    FQueuedLines.emplace_back(Line);
    if (FQueuedLines.size() >= PreloadBatch)
        PreloadQueuedLines();
}

// The subjects of a batch are fetched by storage and class, and each line takes its own from
// what came back, without asking its storage again.
void TProjectFiler::PreloadQueuedLines()
{
    struct TWanted
    {
        QStringList Ids;
        // These point into the queued lines, which FQueuedLines holds until the references have
        // been served.
        std::vector<TAbacusReference*> References;
    };
    std::map<std::pair<TInstantConnector*, const TInstantClassMetadata*>, TWanted> Wanted;
    for (const TInstantPtr<TInstantObject>& Queued : FQueuedLines) {
        auto* Line = static_cast<TLine*>(Queued.get());
        TAbacusReference& Reference = Line->SubjectReference();
        TInstantConnector* Connector = Line->Connector();
        const TInstantClassMetadata* Class =
            TInstantModel::Instance().FindClass(Reference.ObjectClassName());
        // A line failing this test is only left out of the bulk fetch; PreloadLine below still
        // asks it for its subject.
        if (!Reference.HasValue() && Connector && Connector->IsConnected() && Class && Class->IsStored()) {
            TWanted& Group = Wanted[{Connector, Class}];
            Group.Ids << Reference.ObjectId();
            Group.References.push_back(&Reference);
        }
    }
    // Holds the fetched objects of all groups until the function returns, so they outlive the
    // reading of the lines below.
    std::vector<TInstantPtr<TInstantObject>> Fetched;
    for (const auto& [Source, Group] : Wanted) {
        auto Objects = Source.first->RetrieveObjects(Source.second->Name(), Group.Ids);
        // By the Id as stored: a line that names its subject in another case finds it the
        // usual way.
        QHash<QString, TInstantObject*> ById;
        ById.reserve(qsizetype(Objects.size()));
        for (const TInstantPtr<TInstantObject>& Object : Objects)
            ById.insert(Object->Id(), Object.get());
        for (TAbacusReference* Reference : Group.References)
            Reference->TakeLoaded(ById.value(Reference->ObjectId()));
        std::move(Objects.begin(), Objects.end(), std::back_inserter(Fetched));
    }
    // The batch leaves the member before any line is read, so an exception from PreloadLine cannot
    // leave lines queued for a second pass.
    const std::vector<TInstantPtr<TInstantObject>> Lines = std::move(FQueuedLines);
    FQueuedLines.clear();
    for (const TInstantPtr<TInstantObject>& Line : Lines)
        PreloadLine(*static_cast<TLine*>(Line.get()));
}

// The line need not be in the project yet: it finds its subject through the project being loaded
// for as long as the preload lasts.
void TProjectFiler::PreloadLine(TLine& Line)
{
    struct TLoadingProject
    {
        TLine& Line;
        // A destructor does this so that the line is detached again even when reading its subject
        // or prices throws.
        ~TLoadingProject() { Line.SetProject(nullptr); }
    } Loading{Line};
    Line.SetProject(FProject);
    const TAbacusSubject* Subject = Line.GetSubject();
    // The walk repairs a reference that finds nothing.
    FLineNeedsUpgrade = FLineNeedsUpgrade || !Subject;
    // insert reports true only for a new entry: of three lines sharing a subject, the first reads
    // the prices and the other two skip them.
    if (Subject && FPricedSubjects.insert(Subject).second) {
        Line.GetSubjectArticlePrice();
        Line.GetSubjectLabourPrice();
    }
}

void TProjectFiler::WriteWithProgress(QIODevice& Stream, const QByteArray& Data)
{
    for (qsizetype Done = 0; Done < Data.size();) {
        // Reported before the write, so a cancel raises EAbort with this portion unwritten. Empty
        // Data never enters the loop and reports nothing.
        ReportProgress(Done, Data.size());
        const qsizetype Portion = qMin(WritePortion, Data.size() - Done);
        // Cleared so that an error left by an earlier call is not reported as the cause; if it is
        // still 0 after the failure, the stream's own text is used.
        errno = 0;
        if (Stream.write(Data.constData() + Done, Portion) != Portion) {
            const int Error = errno;
            const auto* File = qobject_cast<const QFileDevice*>(&Stream);
            const auto* Saved = dynamic_cast<const TProjectSaveFile*>(&Stream);
            // A TProjectSaveFile is a QFileDevice as well, so it is tested first; otherwise the
            // message would name the temporary file.
            throw Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(Saved  ? Saved->Target()
                                                                      : File ? File->fileName()
                                                                             : QString(),
                                                                      Error ? FileErrorText(Error)
                                                                            : Stream.errorString()));
        }
        Done += Portion;
    }
}

void TProjectFiler::ReportProgress(qint64 Position, qint64 Size)
{
    // Starts true because DoProgress leaves it untouched when the project has no progress handler.
    bool Continue = true;
    if (FProject && Position < Size)
        FProject->DoProgress(int(Position * 100 / Size), Continue);
    if (!Continue)
        throw EAbort();
}

TFilers& ProjectFilers()
{
    // Built on the first call, so a format can register during static initialisation whatever the
    // order of the source files.
    static TFilers Filers;
    return Filers;
}

TProjectFiler* FindProjectFiler(const QString& FileName)
{
    // The unchecked cast relies on the registry holding nothing but TProjectFiler objects.
    return static_cast<TProjectFiler*>(ProjectFilers().FindFiler(FileName));
}

TProjectFiler& GetProjectFiler(const QString& FileName, TProjectFilerOperation Operation)
{
    TProjectFiler* Filer = FindProjectFiler(FileName);
    if (!Filer)
        throw Exception(Format(SUnknownFileFormat, FileName));
    // The operation serves as a bit number, Load giving mask 1 and Save mask 2, so the enum values
    // must stay in step with the capability flags.
    if ((Filer->GetCapabilities() & (1 << int(Operation))) == 0)
        throw Exception(Format(SFormatNotSupported, FileName));
    return *Filer;
}

TProjectFiler* DefaultProjectFiler()
{
    TFilers& Filers = ProjectFilers();
    // Searched by row because a row is not an index: Standard is row 1 but sits at index 0 when
    // registered.
    for (int I = 0; I < Filers.Count(); ++I)
        if (auto& Filer = static_cast<TProjectFiler&>(Filers.Items(I));
            Filer.Row() == TProjectFilerRow::Standard)
            return &Filer;
    return nullptr;
}

QString ProjectDialogFilter(const TFilers::TFilerList& Filers)
{
    return TFilers::BuildFilter(Filers);
}

TFilers::TFilerList ProjectReaders()
{
    TFilers::TFilerList List;
    ProjectFilers().GetReaders(List);
    return List;
}

TFilers::TFilerList ProjectWriters()
{
    TFilers::TFilerList List;
    // A chosen filter index must be resolved against this list, not the readers', where the same
    // position can be another format.
    ProjectFilers().GetWriters(List);
    return List;
}
