#include "Common/Model/data/PendingUpdate.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Entries name files of the update folder, possibly with a folder part of their own; a mask
// (*.prvdb) stands for every file there that it matches.
bool HasPendingUpdateFiles()
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    const QString Folder = Preferences.UpdatePath().trimmed();
    if (!Preferences.AutoUpdate() || Folder.isEmpty())
        return false;
    const QDateTime UserTime = QFileInfo(GlobalObjects().GetUserDatabasePath()).lastModified();
    const QDir UpdateFolder(Folder);
    for (const QString& Entry : QString(Preferences.UpdateFiles()).remove(u'"').split(u';')) {
        // Entries written on Windows separate their folders with backslashes.
        const QString Mask = Entry.trimmed().section(u'\\', -1).section(u'/', -1);
        if (Mask.isEmpty())
            continue;
        for (const QFileInfo& File : UpdateFolder.entryInfoList({Mask}, QDir::Files))
            if (!UserTime.isValid() || File.lastModified() > UserTime)
                return true;
    }
    return false;
}
