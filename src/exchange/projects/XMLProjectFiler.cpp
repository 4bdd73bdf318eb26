/*
 * Loads and saves a project as an XML object stream; without a project the stream is left alone.
 */
#include "exchange/projects/XMLProjectFiler.h"

#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

QString TXMLProjectFiler::GetExtension() const
{
    return SExtOpenProject.toString();
}

QString TXMLProjectFiler::GetDescription() const
{
    return SDescOpenProject.toString();
}

void TXMLProjectFiler::LoadFromStream(QIODevice& Stream)
{
    if (Project())
        InstantReadObject(&Stream, Project(), TInstantStreamFormat::Xml, StreamProgress());
}

void TXMLProjectFiler::SaveToFile(const QString& FileName)
{
    if (Project())
        Project()->ClearPassword();
    TProjectFiler::SaveToFile(FileName);
}

void TXMLProjectFiler::SaveToStream(QIODevice& Stream)
{
    if (!Project())
        return;
    // The XML is built in memory first, so a conversion that fails has written nothing to Stream.
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    try {
        InstantWriteObject(&Buffer, Project(), TInstantStreamFormat::Xml, StreamProgress());
    } catch (const EAbort&) {
        // This handler must stand before the general one, which would otherwise report a cancelled
        // save as a failed conversion.
        throw;
    } catch (const Exception& E) {
        throw Exception(u"Stream conversion failed at position %1: %2"_s.arg(Buffer.pos()).arg(E.Message()));
    }
    WriteWithProgress(Stream, Buffer.buffer());
}
