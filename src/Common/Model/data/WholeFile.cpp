/*
 * Saves through QSaveFile, whose commit alone puts the new content in place, and reports a failed
 * open or commit as one exception.
 */
#include "Common/Model/data/WholeFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

void WriteWholeFile(const QString& FileName, const std::function<void(QIODevice& File)>& Write)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QSaveFile File(FileName);
    if (File.open(QIODevice::WriteOnly)) {
        // An exception from Write skips the commit, so the old file stays.
        Write(File);
        if (File.commit())
            return;
    }
    throw Exception(Format(u"Filen \"%s\" kan ikke gemmes: %s", FileName, File.errorString()));
}
