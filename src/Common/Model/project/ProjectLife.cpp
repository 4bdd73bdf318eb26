/*
 * Moves a project in and out of the global list of open projects, empties or resets it, and gives
 * it the copying and display texts that differ from a plain folder's. Initialize and Finalize keep
 * a validation-only project off that list; RegisterInGlobals clears the flag before adding the
 * project, so that Finalize later takes it off again.
 */
#include "Common/Model/project/Project.h"

#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantNotifiers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

void TProject::Initialize()
{
    TFolder::Initialize();
    SetPrecision(1.0);
    FProductName.SetValue(this, GetProductName());
    FProjectVersion.SetValue(this, CurrentProjectVersion);
    FIsLabourOnly.SetValue(this, false);
    if (!IsValidationOnly())
        GlobalObjects().AddOpenProject(this);
}

void TProject::RegisterInGlobals()
{
    FFile.ValidationOnly = false;
    GlobalObjects().AddOpenProject(this);
}

void TProject::Finalize()
{
    ReleaseLock();
    FExcludedCategories.reset();
    // The validator's private project never joined the list, and its thread must not touch it.
    if (!IsValidationOnly() && HasGlobalObjects())
        GlobalObjects().RemoveOpenProject(this);
    TFolder::Finalize();
}

void TProject::ClearProject()
{
    // The clipboard lets go of this project's nodes before Clear empties the project they belong
    // to.
    if (HasGlobalObjects())
        GlobalObjects().GetClipboard().RemoveProjectNodes(this);
    {
        // The suspension ends with the inner block, so the change of file name below falls outside
        // it.
        TInstantNotificationSuspender Quiet;
        FIsLabourOnly.SetValue(this, false);
        Clear();
    }
    SetFileName(QString());
}

void TProject::Reset()
{
    ResetAttributes();
    SetFileName(QString());
    ReleaseLock();
    FExcludedCategories.reset();
    Unchanged();
}

void TProject::Assign(const TInstantObject& Source)
{
    auto* Folder = InstantCast<TFolder>(&Source);
    if (!Folder) {
        TFolder::Assign(Source);
        return;
    }
    CopyAttributeValues(Source, *this);
    SetEnvironmentType(const_cast<TFolder*>(Folder)->GetEnvironmentType());
}

TInstantPtr<TAbacusFolder> TProject::CloneFolder(bool AsFolder, TInstantConnector* Connector)
{
    if (!AsFolder)
        return TFolder::CloneFolder(false, Connector);
    // The copy is a plain TFolder, filled through its own Assign, and is created on the project's
    // connector when none is given.
    TInstantPtr<TFolder> Copy = InstantCreate<TFolder>(Connector ? Connector : OwnConnector());
    Copy->Assign(*this);
    return Copy;
}

bool TProject::GetHasFactors()
{
    return TFolder::GetHasFactors() || HasSpecialDiscounts();
}

bool TProject::IsCalculationEnabled()
{
    return GlobalObjects().GetPreferences().OptionAutoCalc() && AutoCalc();
}

QString TProject::GetText()
{
    const QString Own = TFolder::GetText();
    // Only the last suffix is cut: a project without a text of its own, stored as Villa.v2.abc,
    // shows as Villa.v2.
    return Own.isEmpty() ? QFileInfo(FileName()).completeBaseName() : Own;
}

QString TProject::GetFileName()
{
    // GetText reads FileName() and not this method, so the two fallbacks cannot call each other in
    // a circle.
    return FileName().isEmpty() ? GetText() : FileName();
}

void TProject::Recalculate()
{
    Invalidate(true);
    Price();
}
