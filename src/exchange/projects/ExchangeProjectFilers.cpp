/*
 * Saves and loads projects as XML or JSON through a TTransportProject mirror. Loading fills the
 * mirror from the stream and then imports it into the project; saving creates the mirror from the
 * project and writes that out. Without a project, the stream methods do nothing.
 */
#include "exchange/projects/ExchangeProjectFilers.h"

#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectLosses.h"
#include "exchange/projects/TransportObjects.h"
#include "foundation/Json.h"
#include "foundation/StructuredText.h"
#include "foundation/utils/UserTexts.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

QString TPxfProjectFiler::GetExtension() const
{
    return SExtExchangeProject.toString();
}

QString TPxfProjectFiler::GetDescription() const
{
    return SDescExchangeProject.toString();
}

void TPxfProjectFiler::LoadFromStream(QIODevice& Stream)
{
    if (!Project())
        return;
    const auto Mirror = InstantCreate<TTransportProject>();
    ReadObjectFromXml(&Stream, Mirror.get(), StreamProgress());
    Mirror->ImportInto(Project());
}

void TPxfProjectFiler::SaveToFile(const QString& FileName)
{
    // This changes the open project itself, not just the file, and must come before the base call,
    // which saves what the project then holds.
    if (Project())
        Project()->ClearPassword();
    TProjectFiler::SaveToFile(FileName);
}

void TPxfProjectFiler::SaveToStream(QIODevice& Stream)
{
    if (!Project())
        return;
    // The text is collected in memory first, so that WriteWithProgress gets it whole. The inner
    // block releases the mirror before that write begins.
    QBuffer Text;
    Text.open(QIODevice::WriteOnly);
    {
        const auto Mirror = TTransportProject::CreateFrom(Project(), false);
        WriteObjectAsXml(Mirror.get(), &Text, StreamProgress());
    }
    WriteWithProgress(Stream, Text.buffer());
}

QStringList TPxfProjectFiler::Losses(TProject& Project)
{
    return ExchangeFormatLosses(Project);
}

QString TJsonProjectFiler::GetExtension() const
{
    return SExtJsonProject.toString();
}

QString TJsonProjectFiler::GetDescription() const
{
    return SDescJsonProject.toString();
}

void TJsonProjectFiler::LoadFromStream(QIODevice& Stream)
{
    if (!Project())
        return;
    // Reading into a separate mirror means that an exception during the read leaves the project
    // untouched.
    const auto Mirror = InstantCreate<TTransportProject>();
    LoadObjectFromJsonStream(Mirror.get(), &Stream);
    Mirror->ImportInto(Project());
}

void TJsonProjectFiler::SaveToStream(QIODevice& Stream)
{
    if (!Project())
        return;
    const auto Mirror = TTransportProject::CreateFrom(Project(), true);
    SaveObjectToJsonStream(Mirror.get(), &Stream);
}

// The list is fixed and does not depend on what the project holds, unlike that of the XML format,
// which is given the project.
QStringList TJsonProjectFiler::Losses(TProject&)
{
    return {u"mapper"_s, u"linjer"_s, u"lokale emner"_s, u"projektets øvrige indstillinger"_s};
}
