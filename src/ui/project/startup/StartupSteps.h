#pragma once

#include "foundation/NetUtils.h"

#include <QString>

#include <functional>

class TCustomIniFile;

// The switches of section [Options] of the program ini, read once at start.
struct TStartupSwitches
{
    bool Debug = false;
    bool DisplayNews = true;
    TInternetSwitches Internet;
    bool AllowUpdate = true;
    bool SimulateProjectSaveError = false;
};

// The process-wide switches.
TStartupSwitches& StartupSwitches();

// The steps of the start-up, run in this order by the start-up form.

// Raises Exception "Filen "<ini>" mangler" when the program ini is missing.
void RequireIniFile();
// Keys of the previous version in the program ini, each change written at once.
void MigrateIniSettings(TCustomIniFile& Ini);
void MigrateIniSettings();
// Items of a file list (";" between items, double quotes around items that need them) whose
// extension is exactly OldExtension get NewExtension; true when any changed.
bool RenameFileListExtensions(QString& List, const QString& OldExtension, const QString& NewExtension);
// [Settings] UpdateFiles of the program ini, and every value of [Files] of the file list.
void MigrateUpdateFileList(TCustomIniFile& Ini);
void MigrateInfFileList(TCustomIniFile& Inf);
// The same on the program ini and on the file list beside the program.
void MigrateUpdateFileList();
void MigrateInfFileList();
// The rounding switch, the [Options] switches (the internet's among them) and the application
// state's logging and save-error switches.
void ApplyStartupOptions();
TStartupSwitches ReadDebugOptions(const TCustomIniFile& Ini);
// The news page, when it is wanted and the internet is reachable.
void ShowNewsletter();
// Connects the extension bridge and reads its extensions; a failure is reported and start-up
// goes on.
void InitializeExtensions();
// Opens and synchronises the catalogue and the user database, with progress to Progress.
void OpenApplicationState(const std::function<void(const QString& Text, double Position)>& Progress);
