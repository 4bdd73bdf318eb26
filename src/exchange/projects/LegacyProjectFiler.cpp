/*
 * Joins the project filers to the record converter. Loading and saving each set up a fresh
 * TProjectConverter for the attached project, and the extension that the object reports decides
 * whether the records are scrambled. The plain descendant therefore overrides only its texts and
 * inherits both operations unchanged.
 */
#include "exchange/projects/LegacyProjectFiler.h"

#include "Common/Model/files/ProjectSaveFile.h"
#include "exchange/projects/ProjectConverter.h"
#include "exchange/projects/ProjectLosses.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"

using namespace Qt::StringLiterals;

QString TLegacyProjectFiler::GetExtension() const
{
    return SExtDovrikScrambledProject.toString();
}

QString TLegacyProjectFiler::GetDescription() const
{
    return SDescDovrikScrambledProject.toString();
}

void TLegacyProjectFiler::LoadFromFile(const QString& FileName)
{
    if (!Project())
        throw Exception(u"Unassigned Project"_s);
    TProjectConverter Converter(Project());
    // GetExtension is virtual: a TLegacyExProjectFiler answers with the plain extension here, the
    // comparison fails and the records are read unscrambled.
    Converter.SetScrambled(GetExtension() == SExtDovrikScrambledProject.toString());
    Converter.SetFileName(FileName);
    Converter.Load();
}

void TLegacyProjectFiler::SaveToFile(const QString& FileName)
{
    const auto Stream = CreateStream(FileName, true);
    auto* File = dynamic_cast<TProjectSaveFile*>(Stream.get());
    if (!File)
        throw Exception(u"The project gave no file to save %1 in"_s.arg(FileName));
    TProjectConverter Converter(Project());
    Converter.SetScrambled(GetExtension() == SExtDovrikScrambledProject.toString());
    // The converter opens files by name, so it must get the name of the stream's own file and not
    // FileName, which stays untouched until Commit.
    Converter.SetFileName(File->fileName());
    try {
        Converter.Save();
    } catch (const EFileWriteError& Error) {
        // The records went to the temporary file; the user knows the target.
        throw EFileWriteError(File->Target(), Error.Reason());
    }
    // Reached only when Save returned normally; an exception passes this by, and the target is not
    // replaced.
    File->Commit();
}

QStringList TLegacyProjectFiler::Losses(TProject& Project)
{
    return LegacyFormatLosses(Project);
}

QString TLegacyExProjectFiler::GetExtension() const
{
    return SExtDovrikProject.toString();
}

QString TLegacyExProjectFiler::GetDescription() const
{
    return SDescDovrikProject.toString();
}
