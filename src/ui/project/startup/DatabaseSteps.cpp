/*
 * Sees to it at start-up that there is a catalogue file to open. It can offer a download when the
 * default catalogue is missing, let the user pick a profile, and put a received .dbr file in the
 * catalogue's place, keeping the former one as .bak. Expected failures are shown as messages while
 * a usable state remains; exceptions are for cases where the start-up cannot go on. File moves go
 * through a function that returns an empty string on success and the reason otherwise.
 */
#include "ui/project/startup/DatabaseSteps.h"

#include "Common/Model/data/CatalogueCheck.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "foundation/forms/SpecialDialogs.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Halt.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/startup/UpdateSteps.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Only the last extension is replaced, and the folder is kept: "D:/Data/cat.v2.qdb" with ".dbr"
// gives "D:/Data/cat.v2.dbr".
QString WithExtension(const QString& Path, const QString& Extension)
{
    const QFileInfo Info(Path);
    return Info.path() + u'/' + Info.completeBaseName() + Extension;
}

// Makes two spellings of one path comparable, "D:/Data/../Data/cat.qdb" and "D:/Data/cat.qdb" for
// example. It works on the text alone, so the file need not exist.
QString ExpandedPath(const QString& Path)
{
    return QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
}

// A free name beside Path for the catalogue while the new one takes its place.
QString SpareName(const QString& Path)
{
    // The names tried are "cat.qdb.old", then "cat.qdb.old2", "cat.qdb.old3" and so on, so a spare
    // left by an earlier run is not overwritten.
    QString Name = Path + u".old"_s;
    for (int Count = 2; QFileInfo::exists(Name); ++Count)
        Name = Path + u".old"_s + QString::number(Count);
    return Name;
}

QString MoveFailure(const QString& From, const QString& To, const QString& Reason)
{
    return Format(u"\"%s\" kunne ikke omdøbes til \"%s\": %s", From, To, Reason);
}

// Db goes to a spare name, Received takes its name, and only then the spare becomes Bak. On a
// failure the files are put back as they were and the reason is reported; the start-up goes on
// with the catalogue that is in place.
void ReplaceDatabase(const QString& Db, const QString& Received, const QString& Bak, const TMoveFile& Move)
{
    // In a full run cat.qdb becomes cat.qdb.old, cat.dbr becomes cat.qdb, and cat.qdb.old becomes
    // cat.bak. Until the last step the former catalogue stays available for going back.
    const QString Spare = SpareName(Db);
    const bool HadCurrent = QFileInfo::exists(Db);
    if (HadCurrent) {
        if (const QString Reason = Move(Db, Spare); !Reason.isEmpty()) {
            UserInteraction().ShowError(u"Den nye database kunne ikke tages i brug.\r"_s +
                                        MoveFailure(Db, Spare, Reason));
            // The first move failed, so both files still have their names and there is nothing to
            // undo.
            return;
        }
    }
    if (const QString Reason = Move(Received, Db); !Reason.isEmpty()) {
        const QString Failure = MoveFailure(Received, Db, Reason);
        if (HadCurrent) {
            // Going back is possible because the failed move left the name Db free. If this fails
            // too, no catalogue is in place, hence an exception instead of a message.
            if (const QString Back = Move(Spare, Db); !Back.isEmpty())
                throw Exception(u"Den nye database kunne ikke tages i brug, og den hidtidige kunne ikke "
                                u"genskabes.\r"_s +
                                Failure + u"\r"_s + MoveFailure(Spare, Db, Back));
        }
        UserInteraction().ShowError(u"Den nye database kunne ikke tages i brug; den hidtidige bruges "
                                    u"fortsat.\r"_s +
                                    Failure);
        return;
    }
    if (!HadCurrent)
        return;
    // The backup is the last catalogue known to be whole: it gives way only to one that is.
    QFile OldBackup(Bak);
    // The former catalogue is checked only when a backup would be lost to it; without one it
    // becomes the backup unchecked.
    if (OldBackup.exists()) {
        if (const QString Fault = CatalogueFault(Spare); !Fault.isEmpty()) {
            UserInteraction().ShowError(Format(u"Den nye database er taget i brug. Den hidtidige kan ikke "
                                               u"bruges (%s) og ligger som \"%s\"; \"%s\" er bevaret.",
                                               Fault, Spare, Bak));
            // The former catalogue keeps its spare name, and the new one stays in use.
            return;
        }
    }
    // QFile's rename, which MoveFile uses, refuses a target that exists, so the old backup must be
    // gone first. If it cannot be removed, the move is not tried.
    QString Reason;
    if (OldBackup.exists() && !OldBackup.remove())
        Reason = OldBackup.errorString();
    else
        Reason = Move(Spare, Bak);
    if (!Reason.isEmpty())
        UserInteraction().ShowError(Format(u"Den nye database er taget i brug, men den hidtidige kunne ikke "
                                           u"gemmes som \"%s\" (%s); den ligger som \"%s\".",
                                           Bak, Reason, Spare));
}

} // namespace

bool IsDefaultDatabase(const QString& Path)
{
    // Either of two places counts as default: the product's own .qdb file name, or the path in the
    // system database profile.
    const QString Expanded = ExpandedPath(Path);
    return Expanded == ExpandedPath(AppFileName(GetProductName() + u".qdb"_s)) ||
           Expanded ==
               ExpandedPath(GlobalObjects().GetPreferences().GetSystemDatabaseProfile().GetDatabasePath());
}

void CheckDatabaseInstalled()
{
    // A missing file at any other path passes here without a download offer; RequireDatabaseFile
    // raises for it.
    const QString Path = GlobalObjects().GetPublicDatabasePath();
    if (!IsDefaultDatabase(Path) || QFileInfo::exists(Path))
        return;
    if (!UpdateSteps() || !UpdateSteps()->CanDownloadDatabase())
        throw Exception(u"Filen findes ikke: "_s + Path);
    // The news that there is none, with the way to get one: OK fetches it, Cancel ends the program.
    const std::unique_ptr<QMessageBox> Offer = CreateMessageDialog(
        u"Der er ikke installeret nogen database.\r\rKlik på OK for at hente en aktuel "
        u"database via internettet."_s,
        QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    Offer->setDefaultButton(QMessageBox::Ok);
    Offer->setEscapeButton(QMessageBox::Cancel);
    Offer->exec();
    // Tested against OK instead of Cancel, so closing the box in another way also halts the
    // program.
    if (Offer->clickedButton() != Offer->button(QMessageBox::Ok))
        HaltProgram();
    // The returned text is the reason for a failure, empty when the download succeeded.
    if (const QString Fault = UpdateSteps()->DownloadFullDatabase(); !Fault.isEmpty())
        throw Exception(Format(u"Databasen \"%s\" kunne ikke hentes via internettet: %s.", Path, Fault));
}

void PickDatabaseProfile()
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    // With no picker set, or only one profile, the start-up goes on without asking. A picker that
    // returns false ends it through EAbort.
    const auto& Pick = CatalogueDoors().PickDatabaseProfile;
    if (Pick && Preferences.HasSeveralDatabaseProfiles() && !Pick(Preferences.GetDatabaseProfiles()))
        throw EAbort();
}

void PrepareCatalogueDatabase()
{
    const QString Path = GlobalObjects().GetPublicDatabasePath();
    if (UseReceivedDatabase(Path)) {
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        const QDateTime Modified = QFileInfo(Path).lastModified();
        // The recorded date only moves forward: it is set when there is none yet or the file is
        // newer, and the preferences are saved only then.
        if (!Preferences.LastDatabaseUpdate().isValid() || Modified > Preferences.LastDatabaseUpdate()) {
            Preferences.SetLastDatabaseUpdate(Modified);
            Preferences.Save();
        }
    }
    // Comes after the received file has had its chance, since that file may supply a catalogue
    // that was missing.
    RequireDatabaseFile(Path);
    CheckCatalogueUpdates();
}

QString MoveFile(const QString& From, const QString& To)
{
    // One QFile object does the rename and is then asked for the error, because the error text
    // belongs to the object.
    QFile File(From);
    return File.rename(To) ? QString() : File.errorString();
}

bool UseReceivedDatabase(const QString& DatabasePath, const TMoveFile& Move)
{
    const QString Received = WithExtension(DatabasePath, u".dbr"_s);
    if (!QFileInfo::exists(Received))
        return false;
    // Nothing is renamed for a file that would not open as a catalogue; the user removes it.
    if (const QString Fault = CatalogueFault(Received); !Fault.isEmpty()) {
        UserInteraction().ShowError(
            Format(u"Den modtagne database \"%s\" kan ikke tages i brug: %s.\r"
                   u"Den hidtidige database bruges fortsat. Slet filen, eller erstat "
                   u"den med en hel kopi.",
                   Received, Fault));
        return false;
    }
    // A refused file is deleted, so that the same question does not return at the next start. If
    // deleting fails, the user is told and the present catalogue is still used.
    if (!UserInteraction().Confirm(SNewLocalDatabase.toString(), true)) {
        QFile Refused(Received);
        if (!Refused.remove())
            UserInteraction().ShowError(
                Format(u"Filen \"%s\" kunne ikke slettes: %s", Received, Refused.errorString()));
        return false;
    }
    ReplaceDatabase(DatabasePath, Received, WithExtension(DatabasePath, u".bak"_s), Move);
    // Judged by what is on disk: after a failed exchange the received file is still there, giving
    // false, while a failed backup alone still gives true.
    return QFileInfo::exists(DatabasePath) && !QFileInfo::exists(Received);
}

void RequireDatabaseFile(const QString& DatabasePath)
{
    // A missing default catalogue is let through, because CheckDatabaseInstalled deals with that
    // case.
    if (!QFileInfo::exists(DatabasePath) && !IsDefaultDatabase(DatabasePath))
        throw Exception(u"Filen findes ikke: "_s + DatabasePath);
}
