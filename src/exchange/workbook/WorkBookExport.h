#pragma once

// Installs the folder export of the model: a folder and its sub-folders as a folder report,
// written as an xls or an xlsx file.
void InstallWorkbookExport();
