#pragma once

#include <QString>
#include <QStringList>

class TAbacusNode;

// The sub-folders of a folder saved each as a project of its own in the standard format.
// File names are the folders' texts made valid, sub-folders of equal text counting on as
// "Text(2)", "Text(3)"; when any of the files exists already, the user is asked once (No the
// default) and nothing is written unless he agrees. Answers the files written.
QStringList SaveSubfoldersAsProjects(TAbacusNode& Folder, const QString& Directory);
