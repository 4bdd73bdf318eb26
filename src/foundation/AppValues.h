#pragma once

#include <QString>

// The names under which the program finds itself: product, maker, version, registry key.

QString MakerName();
// [System] ProductName of IniFile, read whole; empty when the file, section or key is missing.
QString ReadIniProductName(const QString& IniFile);
// The product name: [System] ProductName of the program ini, else the program's base name.
// Worked out on the first call and kept for the rest of the run.
QString GetProductName();
// Forgets the kept product name (at shutdown).
void ClearProductName();
// True in the second edition, whose product name is "Ulx".
bool IsSecondEdition();

QString VersionedProductName();         // "Quorva 1.6"
QString PreviousVersionedProductName(); // "Quorva 1.5"
QString ProgramKeyPath();               // "Tolvance\Quorva 1.6"
QString PreviousProgramKeyPath();       // "Tolvance\Quorva 1.5"
QString SoftwareKey(const QString& Path);
// "Software\Tolvance\Quorva 1.6": the program's registry key; the caller picks the root.
QString ProgramRegistryKey();
// The key of version 1.5, read once to take over its settings.
QString PreviousProgramRegistryKey();
// File name (no folder) of the standard catalogue database: the product name + ".qdb".
QString DefaultDatabaseFileName();
