#include "updates/SelfUpdate.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Halt.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

void CopyOver(const QString& File, const QString& Target)
{
    QFile Source(File);
    QSaveFile Copy(Target);
    bool Ok = Source.open(QIODevice::ReadOnly) && Copy.open(QIODevice::WriteOnly);
    while (Ok && !Source.atEnd()) {
        const QByteArray Block = Source.read(1024 * 1024);
        Ok = !Block.isEmpty() && Copy.write(Block) == Block.size();
    }
    Ok = Ok && Copy.setPermissions(Source.permissions()) && Copy.commit();
    if (!Ok) {
        Copy.cancelWriting();
        throw Exception(Format(u"Error copying file \"%s\" to \"%s\"", File, Target));
    }
}

} // namespace

QString RunningProgramFile()
{
    return QCoreApplication::applicationFilePath();
}

void ApplySelfUpdate(const QString& File, bool DeleteSource, const QString& ProgramFile)
{
    const QString Target = ProgramFile + u".update"_s;
    if (File.compare(Target, Qt::CaseInsensitive) != 0) {
        CopyOver(File, Target);
        if (DeleteSource && !QFile::remove(File))
            throw Exception(u"Error deleting file\\n"_s + File);
    }
    UserInteraction().ShowMessage(
        u"En eller flere systemfiler er blevet opdateret.\rProgrammet skal genstartes."_s);
    SetExitCode(1);
    HaltProgram();
}
