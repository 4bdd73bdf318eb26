#pragma once

#include <QString>
#include <QStringList>

class TAbacusNode;

// The sub-folders of a folder saved each as a project of its own in the standard format.
// File names are the folders' texts made valid (an empty one named as a new folder), no two
// alike: a name already given counts on as "Text(2)", "Text(3)"; when any of the files exists
// already, the user is asked once (No the default) and nothing is written unless he agrees.
// Answers the files written.
QStringList SaveSubfoldersAsProjects(TAbacusNode& Folder, const QString& Directory);
