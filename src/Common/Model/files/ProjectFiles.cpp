// TProject's files (Common/Model/project/Project.h): loading, saving, the lock on its open
// file, the backups and the safety copy.
#include "Common/Model/project/Project.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFileLock.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectSaveFile.h"
#include "Common/Model/files/ProjectValidator.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool SameFile(const QString& A, const QString& B)
{
    return !A.isEmpty() && QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

// A filer attached to a project for one operation.
class TAttachedFiler
{
public:
    TAttachedFiler(TProjectFiler& Filer, TProject* Project)
        : FFiler(Filer)
    {
        FFiler.SetProject(Project);
    }
    ~TAttachedFiler() { FFiler.SetProject(nullptr); }
    TAttachedFiler(const TAttachedFiler&) = delete;
    TAttachedFiler& operator=(const TAttachedFiler&) = delete;

private:
    TProjectFiler& FFiler;
};

} // namespace

TInstantPtr<TProject> TProject::CreateForValidation()
{
    TInstantPtr<TProject> Project(new TProject);
    Project->FFile.ValidationOnly = true;
    Project->Init();
    return Project;
}

void TProject::SetFileName(const QString& Name)
{
    if (Name == FFile.FileName)
        return;
    FFile.FileName = Name;
    FFile.OwnsFile = false;
}

bool TProject::IsNativeFile() const
{
    const TProjectFiler* Filer = FindProjectFiler(FFile.FileName);
    return Filer && (Filer->GetCapabilities() & fcRead) && Filer->IsNative();
}

void TProject::AcquireLock()
{
    ReleaseLock();
    FFile.Lock = ProjectFileLock::OpenShared(FFile.FileName);
}

void TProject::ReleaseLock()
{
    FFile.Lock.reset();
}

std::unique_ptr<QIODevice> TProject::OpenFileStream(const QString& FileName, TProjectOpenMode Mode)
{
    if (Mode == TProjectOpenMode::Write) {
        const bool OwnFile = SameFile(FileName, FFile.FileName);
        if (OwnFile)
            ReleaseLock();
        const int Generations =
            OwnFile && FFile.OwnsFile ? qMax(0, GlobalObjects().GetPreferences().BackupGenerations()) : 0;
        return std::make_unique<TProjectSaveFile>(FileName, Generations);
    }
    try {
        return ProjectFileLock::OpenForLoad(FileName);
    } catch (const EOpenError& Error) {
        auto Stream = ProjectFileLock::OpenUnlocked(FileName);
        FFile.OpenedReadOnly = true;
        FFile.LockedByAnother = dynamic_cast<const ESharingViolation*>(&Error) != nullptr;
        return Stream;
    }
}

void TProject::DoProgress(int Percent, bool& Continue)
{
    if (OnProgress)
        OnProgress(Percent, Continue);
}

void TProject::LoadFromFile(bool PreloadSubjects, const QString& FileName, const QString& Extension)
{
    const TInstantNotificationSuspender Quiet;
    TProjectFiler& Filer =
        GetProjectFiler(Extension.isEmpty() ? FileName : ChangeFileExtension(FileName, Extension),
                        TProjectFilerOperation::Load);
    ClearProject();
    ReleaseLock();
    BeforeLoad();
    FFile.OpenedReadOnly = FFile.LockedByAnother = false;
    {
        const TAttachedFiler Attached(Filer, this);
        Filer.PreloadSubjects = PreloadSubjects;
        FLinesMayNeedUpgrade = true;
        Filer.LoadFromFile(FileName);
        FLinesMayNeedUpgrade = Filer.LinesMayNeedUpgrade();
    }
    SetFileName(FileName);
    FFile.OwnsFile = true;
    Unchanged();
    AfterLoad();
    if (!FFile.OpenedReadOnly)
        AcquireLock();
}

// A format that cannot give the whole project back writes an export: the file is written as
// any save writes it, but the project keeps its own file, lock, name and changes, so that
// closing still asks and the next save and safety copy are not in that format.
QStringList TProject::SaveToFile(const QString& FileName, TProjectFiler* Filer)
{
    const QString Target = FileName.isEmpty() ? FFile.FileName : FileName;
    if (FFile.OpenedReadOnly && SameFile(Target, FFile.FileName))
        throw Exception(Format(SFileReadOnly, Target));
    TProjectFiler& Format = Filer ? *Filer : GetProjectFiler(Target, TProjectFilerOperation::Save);
    ReleaseLock();
    BeforeSave();
    const QStringList Losses = Format.Losses(*this);
    const bool Export = !Losses.isEmpty();
    // A format that writes no password clears the project's, which the file then is; an export
    // is not the project, which keeps its password.
    const auto KeepPassword =
        qScopeGuard([this, Export, Password = FPassword.Value(), Changed = IsChanged()] {
            if (!Export || FPassword.Value() == Password)
                return;
            FPassword.SetValue(this, Password);
            if (!Changed)
                Unchanged();
        });
    // The project holds its own file again as it held it before.
    const auto RestoreLock = [this] {
        if (FFile.OwnsFile && !FFile.OpenedReadOnly)
            try {
                AcquireLock();
            } catch (const Exception&) {
            }
    };
    std::optional<EBackupNotKept> BackupFailure;
    try {
        {
            const TInstantNotificationSuspender Quiet;
            const TAttachedFiler Attached(Format, this);
            try {
                Format.SaveToFile(Target);
            } catch (const EBackupNotKept& Error) {
                BackupFailure = Error;
            }
        }
        if (!Export) {
            SetFileName(Target);
            FFile.OwnsFile = true;
            FFile.OpenedReadOnly = FFile.LockedByAnother = false;
            if (Format.IsNative())
                TProjectValidator::Start(FFile.FileName);
        }
    } catch (...) {
        AfterSave();
        RestoreLock();
        throw;
    }
    AfterSave();
    if (Export) {
        RestoreLock();
    } else {
        AcquireLock();
        Unchanged();
        if (!FFile.SafetyCopyName.isEmpty())
            QFile::remove(std::exchange(FFile.SafetyCopyName, QString()));
    }
    if (BackupFailure)
        throw *BackupFailure;
    return Losses;
}

QString TProject::SafetyCopyFileName()
{
    if (!FFile.FileName.isEmpty())
        return ChangeFileExtension(FFile.FileName, u".bk$"_s);
    if (FFile.SafetyCopyName.isEmpty()) {
        // The copy holds the project's password: the folder is the user's alone.
        QDir().mkpath(AppDataFolder());
        QFile::setPermissions(AppDataFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FFile.SafetyCopyName = AppDataFileName(QUuid::createUuid().toString(QUuid::Id128) + u".bk$"_s);
    }
    return FFile.SafetyCopyName;
}

// In the standard format whatever the project's file is: every backup name opens as one, and
// only that format keeps the whole project (some formats write nothing to a stream at all).
void TProject::SaveSafetyCopy()
{
    TProjectFiler* Filer = DefaultProjectFiler();
    if (!Filer)
        return;
    const QString Name = SafetyCopyFileName();
    {
        const TAttachedFiler Attached(*Filer, this);
        TProjectSaveFile Stream(Name, 0);
        // Readable by whom the project is: the copy holds its password.
        if (FFile.FileName.isEmpty() || !QFileInfo::exists(FFile.FileName))
            Stream.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        else
            Stream.setPermissions(QFile::permissions(FFile.FileName));
        Filer->SaveToStream(Stream);
        Stream.Commit();
    }
    TProjectValidator::Start(Name);
}

void TProject::MarkLabourOnly()
{
    FIsLabourOnly.SetValue(this, true);
    FProductName.SetValue(this, GetProductName());
}

void TProject::ClearPassword()
{
    FPassword.SetValue(this, QString());
}
