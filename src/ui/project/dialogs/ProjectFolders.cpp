/*
 * Chooses a starting folder for file dialogs from the first candidate that exists.
 */
#include "ui/project/dialogs/ProjectFolders.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "foundation/RecentFileList.h"

#include <QDir>
#include <QFileInfo>

QString ProjectDialogFolder()
{
    const QString Preferred = GlobalObjects().GetPreferences().PathProject();
    if (!Preferred.isEmpty() && QFileInfo(Preferred).isDir())
        return Preferred;
    // Only the folder has to exist: a deleted file still yields its folder if that remains.
    for (const QString& Recent : GlobalObjects().GetRecentFiles().Items())
        if (const QFileInfo Used(Recent); Used.dir().exists())
            return Used.absolutePath();
    return QDir::homePath();
}
