#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QString>

class TFolder;
class TLine;
class TProjectViewForm;

// Turns Folder into a local module of its project numbered Number: a line of the module takes
// the folder's place, the module content's note is marked completed, and the explorer shows
// the change. With ReplaceSimilar every other folder of the project numbered exactly Number
// (case counts) becomes a line of the module as well, except a folder that holds the new line.
// Nothing changes when the module cannot be made. The line in the folder's place.
TInstantPtr<TLine> FinishFolder(TProjectViewForm& View, TFolder* Folder, const QString& Number,
                                bool ReplaceSimilar);
