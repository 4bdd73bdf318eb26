/*
 * Loads and saves a project as a binary object stream and recognises its files by extension,
 * backups included. The mode given at construction picks the description and, for piecework, marks
 * a project as soon as it is attached, thus before a load fills it.
 */
#include "exchange/projects/NativeProjectFiler.h"

#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"

#include <QBuffer>
#include <QFileInfo>

using namespace Qt::StringLiterals;

TNativeProjectFiler::TNativeProjectFiler(TFilers& Collection, TProjectFilerRow Row, quint8 Mode)
    : TProjectFiler(Collection, Row)
    , FMode(Mode)
{
}

QString TNativeProjectFiler::GetExtension() const
{
    return SExtProject.toString();
}

QString TNativeProjectFiler::GetDescription() const
{
    return (FMode == PieceworkMode ? SDescPieceworkProject : SDescStandardProject).toString();
}

bool TNativeProjectFiler::CanHandle(const QString& FileName) const
{
    if (TProjectFiler::CanHandle(FileName))
        return true;
    const QString Suffix = QFileInfo(FileName).fileName();
    const qsizetype Dot = Suffix.lastIndexOf(u'.');
    // The length is counted from the last dot: "a.bk1" gives 5 - 1 = 4 and passes, "a.bk" gives 3
    // and is refused. It also keeps the three characters read below within the name.
    if (Dot < 0 || Suffix.size() - Dot < 4)
        return false;
    const QStringView Start = QStringView(Suffix).mid(Dot, 3);
    return Start[0] == u'.' && (Start[1] == u'b' || Start[1] == u'B') &&
           (Start[2] == u'k' || Start[2] == u'K');
}

void TNativeProjectFiler::LoadFromStream(QIODevice& Stream)
{
    if (Project())
        InstantReadObject(&Stream, Project(), TInstantStreamFormat::Binary, StreamProgress());
}

void TNativeProjectFiler::SaveToStream(QIODevice& Stream)
{
    if (!Project())
        return;
    // The whole object is written to memory first, so an exception while writing it leaves Stream
    // without a partial project.
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    InstantWriteObject(&Buffer, Project(), TInstantStreamFormat::Binary, StreamProgress());
    WriteWithProgress(Stream, Buffer.buffer());
}

void TNativeProjectFiler::ProjectAssigned()
{
    if (FMode == PieceworkMode && Project())
        Project()->MarkLabourOnly();
}
