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
// The first window whose project's file is FileName (full paths, without regard to case).
TDocumentForm* FindDocumentWindow(const QString& FileName);
// Restores and raises the window showing FileName; false when none does.
bool ActivateWindowShowing(const QString& FileName);
