/*
 * Maintains the labour factor that carries a folder's piecework detail. Removing extra work items
 * drops the folder's own factor once none is left, while the ensure method finds or makes factor
 * and detail and moves the older detail name to the current one.
 */
#include "Common/Model/project/Folder.h"

using namespace Qt::StringLiterals;

namespace {

const QString PieceworkDetail = u"Akkordtillæg"_s;
// The name older files gave the piecework detail.
const QString OldPieceworkDetail = u"Yderligere tid"_s;

} // namespace

void TFolder::ClearPiecework()
{
    FExtraWorkItems.Clear();
    RemovePieceworkFactorWhenUnused();
}

void TFolder::RemoveExtraWorkItem(TExtraWorkItem* Item)
{
    FExtraWorkItems.Remove(Item);
    RemovePieceworkFactorWhenUnused();
}

void TFolder::RemovePieceworkFactorWhenUnused()
{
    if (FExtraWorkItems.Count() > 0)
        return;
    if (TAbacusFactor* Own = FindFactorFor(this, scLabour, false, lvNet))
        RemoveFactor(Own);
}

// True does not promise a detail: without Create, Detail stays null when the factor has neither
// name. False comes only without Create, when no factor is found.
bool TFolder::EnsurePieceworkDetail(TAbacusFactor*& Factor, TAbacusFactorDetail*& Detail, bool Create)
{
    Factor = nullptr;
    Detail = nullptr;
    if (!Create && !FindFactorFor(this, scLabour, true, lvNet))
        return false;
    BeginUpdateFactors();
    try {
        Factor = EnsureFactor(scLabour, lvNet);
        if (Factor) {
            Detail = Factor->FindDetail(OldPieceworkDetail);
            if (Detail)
                Detail->SetText(PieceworkDetail);
            else
                Detail = Factor->FindDetail(PieceworkDetail);
            if (!Detail && Create)
                Detail = Factor->EnsureDetail(PieceworkDetail);
        }
    } catch (...) {
        // The update begun above must also end when an error passes through.
        EndUpdateFactors();
        throw;
    }
    EndUpdateFactors();
    return true;
}
