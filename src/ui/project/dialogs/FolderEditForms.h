#pragma once

// Registers the edit forms of folders, folder delegates and projects, so that EditObject
// opens them; called once at program start.
void RegisterFolderEditForms();
