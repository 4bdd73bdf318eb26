#pragma once

// Opens the doors of the supplier card and the project explorer into the import wizards and
// registers the data-provider card; called once at program start.
void InstallImportWizards();
