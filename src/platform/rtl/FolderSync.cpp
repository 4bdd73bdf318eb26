/*
 * Flushes a folder's own entries to disk, such as a rename; failures are not reported.
 */
#include "platform/rtl/FolderSync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

void SyncFolder(const QString& Folder)
{
    const int Descriptor = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
        return;
    ::fsync(Descriptor);
    ::close(Descriptor);
}
