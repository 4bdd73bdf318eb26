#pragma once

#include <QString>

// The program folder, the files beside the program and the program's application-data
// folder. Folder results end with "/".

QString ExeBaseName(); // "Quorva" for /opt/quorva/Quorva.bin
QString ExeFolder();   // "/opt/quorva/"
// With a Name that begins with ".", the program's base name with Name as its extension;
// otherwise the file-name part of Name (a folder, with "/" or "\", is dropped).
QString AppFileNamePart(const QString& Name);
// A file beside the program: ExeFolder() + AppFileNamePart(Name).
QString AppFileName(const QString& Name);
QString IniFileName(); // the program ini
QString InfFileName(); // the file list of the system update
QString UpdFileName(); // the update list of the system update
// "Tolvance/Quorva/"
QString AppDataSubFolder();
QString AppDataFolderIn(const QString& Folder);
// The user's data folder followed by AppDataSubFolder(); not created here.
QString AppDataFolder();
QString AppDataFileName(const QString& Name);
