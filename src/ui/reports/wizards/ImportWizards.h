#pragma once

// Opens the doors of the supplier card and the project explorer into the import wizards, gives
// the subject shopper its page of a project's local subjects and registers the data-provider
// card; called once at program start.
void InstallImportWizards();
