#pragma once

// Registers every edit form of the project window's dialogs, so that EditObject, EditSubject
// and ShowSubject find them; called once at program start.
void RegisterEditForms();
