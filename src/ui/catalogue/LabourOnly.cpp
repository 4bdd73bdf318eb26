/*
 * Looks through the open projects and stops at the first match; while the global objects do not
 * exist yet, the answer is false.
 */
#include "ui/catalogue/LabourOnly.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"

bool LabourOnlyProjectOpen()
{
    if (!HasGlobalObjects())
        return false;
    TGlobalObjects& Globals = GlobalObjects();
    for (int Index = 0; Index < Globals.OpenProjectCount(); ++Index) {
        TProject* Project = Globals.GetOpenProject(Index);
        if (Project->IsLabourOnly() && Project != Globals.GetPriceBook())
            return true;
    }
    return false;
}
