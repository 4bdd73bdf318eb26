#pragma once

#include <QString>

#include <vector>

class TDocumentForm;

// Every live document window, in creation order.
std::vector<TDocumentForm*>& DocumentWindows();
// The window most recently activated; none before the first activation.
TDocumentForm* ActiveDocumentWindow();
void SetActiveDocumentWindow(TDocumentForm* Window);
// The next number of a new project's default name, counted for the whole run.
int NextNewProjectNumber();
// The first window whose project's file is FileName (full, clean paths, case counts).
TDocumentForm* FindDocumentWindow(const QString& FileName);
// Restores and raises the window showing FileName; false when none does.
bool ActivateWindowShowing(const QString& FileName);
// Every window takes the preferences again: its backup interval and its status bar; when the
// preferences ask for it, every project is recalculated and the request is cleared.
void ApplyPreferencesToAllWindows();
// Every window's project is recalculated; with Force its pages show the new prices at once.
void CalculateAllWindows(bool Force);
