#include "ui/project/document/DocumentWindows.h"

#include "ui/project/document/DocumentForm.h"

#include <QFileInfo>

namespace {

TDocumentForm* Active = nullptr;
int NewProjectCounter = 0;

QString Expanded(const QString& FileName)
{
    return QFileInfo(FileName).absoluteFilePath();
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
        if (!Window->IsUnnamed() &&
            Expanded(Window->ProjectFileName()).compare(Wanted, Qt::CaseInsensitive) == 0)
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
