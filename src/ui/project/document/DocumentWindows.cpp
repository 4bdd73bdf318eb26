/*
 * Holds the process-wide list of document windows, the active window and the counter for new
 * projects, and runs the operations that span several windows. The list is handed out by reference
 * and nothing here adds or removes entries. Searches and recalculations walk it in its own order.
 */
#include "ui/project/document/DocumentWindows.h"

#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentStatusBar.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "foundation/utils/Utility.h"

#include <QDir>
#include <QFileInfo>

namespace {

TDocumentForm* Active = nullptr;
int NewProjectCounter = 0;

// The full, clean path: names differing only in case are two files here.
QString Expanded(const QString& FileName)
{
    // A relative name is taken from the current directory, and "a/../b" becomes "b". Symbolic
    // links are not resolved, so a link and its target count as two files.
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

} // namespace

std::vector<TDocumentForm*>& DocumentWindows()
{
    static std::vector<TDocumentForm*> Windows;
    return Windows;
}

TDocumentForm* ActiveDocumentWindow()
{
    return Active;
}

void SetActiveDocumentWindow(TDocumentForm* Window)
{
    Active = Window;
}

int NextNewProjectNumber()
{
    return ++NewProjectCounter;
}

TDocumentForm* FindDocumentWindow(const QString& FileName)
{
    const QString Wanted = Expanded(FileName);
    for (TDocumentForm* Window : DocumentWindows()) {
        // Unnamed projects are passed over before their file name is compared.
        if (!Window->IsUnnamed() && Expanded(Window->ProjectFileName()) == Wanted)
            return Window;
    }
    return nullptr;
}

bool ActivateWindowShowing(const QString& FileName)
{
    TDocumentForm* Window = FindDocumentWindow(FileName);
    if (!Window)
        return false;
    if (Window->isMinimized())
        Window->showNormal();
    Window->raise();
    Window->activateWindow();
    return true;
}

void ApplyPreferencesToAllWindows()
{
    for (TDocumentForm* Window : DocumentWindows()) {
        Window->UpdateBackupTimer();
        Window->StatusPanels().ShowApplicationStatus();
    }
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    if (!Preferences.NeedsRecalculation())
        return;
    THourglass Hourglass;
    CalculateAllWindows(true);
    // Cleared only after the calculation: if that throws, the request stands and the next call
    // tries again.
    Preferences.SetNeedsRecalculation(false);
}

void CalculateAllWindows(bool Force)
{
    // A window without a project view is skipped.
    for (TDocumentForm* Window : DocumentWindows())
        if (TProjectViewForm* View = Window->ProjectView())
            View->Calculate(Force);
}
