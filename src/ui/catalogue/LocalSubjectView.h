#pragma once

#include <functional>

class QWidget;
class TSubjectViewForm;

// The view of a project's local subjects lies in the import wizards' layer above this one,
// which installs its maker at program start; the subject shopper takes it as its third page.
using TLocalSubjectViewMaker = std::function<TSubjectViewForm*(QWidget* Parent)>;
void InstallLocalSubjectView(TLocalSubjectViewMaker Maker);
// A new view owned by Parent; none while no maker is installed.
TSubjectViewForm* MakeLocalSubjectView(QWidget* Parent);
