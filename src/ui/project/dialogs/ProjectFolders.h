#pragma once

#include <QString>

// The folder a file dialog of the project window starts in: the preference for project files
// when it names a folder that is there, else the folder of the file last opened or saved, else
// the user's home (never the program's own folder, where the program runs).
QString ProjectDialogFolder();
