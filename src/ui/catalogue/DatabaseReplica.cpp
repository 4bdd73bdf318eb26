/*
 * Copies a database file after refusing targets that must not be overwritten. Paths are compared
 * in canonical form, so one file reached through a link or another spelling is recognised as the
 * same. The check comes first, then a waiting box stays painted while the backup runs, and typed
 * backup errors become messages for the user.
 */
#include "ui/catalogue/DatabaseReplica.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/AppValues.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

void RefuseTarget(const QString& Source, const QString& Target)
{
    const QString Canonical = CanonicalDatabasePath(Target);
    if (Canonical == CanonicalDatabasePath(Source))
        throw Exception(
            Format(u"Den nye database kan ikke være den samme fil som den eksisterende: %s", Target));
    TGlobalObjects& Globals = GlobalObjects();
    // Only the target is compared with the databases in use; reading from one of them is allowed.
    for (const QString& InUse : {Globals.GetPublicDatabasePath(), Globals.GetUserDatabasePath()}) {
        if (!InUse.isEmpty() && Canonical == CanonicalDatabasePath(InUse))
            throw Exception(Format(u"Databasen \"%s\" er i brug og kan ikke overskrives", Target));
    }
}

QString FailureMessage(const EInstantBackupError& Error)
{
    switch (Error.Failure()) {
    case EInstantBackupError::SourceMissing:
        return Format(SFileNotFound, Error.FileName());
    case EInstantBackupError::SourceNotDatabase:
        return Format(u"Filen \"%s\" er ikke en database", Error.FileName());
    case EInstantBackupError::TargetNotWritable:
        return Format(u"Databasen \"%s\" kan ikke oprettes: %s", Error.FileName(), Error.Reason());
    case EInstantBackupError::Engine:
        // Leaves the switch for the general message below, which carries the engine's own reason.
        break;
    }
    return Format(u"Databasen kunne ikke kopieres til \"%s\": %s", Error.FileName(), Error.Reason());
}

} // namespace

QString CanonicalDatabasePath(const QString& File)
{
    const QFileInfo Info(File);
    if (Info.exists())
        return Info.canonicalFilePath();
    // Qt gives an empty canonical path for a missing file, so the folder is resolved and the name
    // added: with "/data/link" leading to "/srv/db", "/data/link/ny.db" becomes "/srv/db/ny.db".
    // If the folder is missing too, the absolute path must do.
    const QString Folder = QFileInfo(Info.absolutePath()).canonicalFilePath();
    return (Folder.isEmpty() ? Info.absolutePath() : Folder) + u'/' + Info.fileName();
}

void CreateDatabaseReplica(const QString& Source, const QString& Target,
                           const TSQLiteBackupProgress& Progress)
{
    RefuseTarget(Source, Target);
    const THourglass Hourglass;
    QMessageBox Box(QMessageBox::Information, GetProductName(), SPreparingDatabase.toString(),
                    QMessageBox::NoButton, QApplication::activeWindow());
    Box.setModal(false);
    Box.show();
    // Lets the box paint before the long copy begins. User input is held back, so no command can
    // start in the middle of it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        BackupSQLiteDatabase(Source, Target, [&Progress](int Done, int Total) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (Progress)
                Progress(Done, Total);
        });
    } catch (const EInstantBackupError& Error) {
        // The box and the hourglass are locals, so they also go when this is thrown.
        throw Exception(FailureMessage(Error));
    }
}
