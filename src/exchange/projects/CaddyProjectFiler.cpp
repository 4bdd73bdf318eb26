/*
 * Imports a CAD project in two steps: an outside converter writes an open-format file into a
 * temporary folder, and TXMLProjectFiler reads that file into the current project. The temporary
 * folder lives until LoadFromFile returns, so the reading must be finished by then.
 */
#include "exchange/projects/CaddyProjectFiler.h"

#include "Common/Model/project/Project.h"
#include "exchange/projects/XMLProjectFiler.h"
#include "foundation/ShellUtils.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The converter beside the program, else on the PATH; its bare name when neither has it, so
// that starting it fails with that name.
QString ConverterProgram()
{
    const QString Name = QString::fromLatin1(TCaddyProjectFiler::ConverterName);
    QString Found = QStandardPaths::findExecutable(Name, {QCoreApplication::applicationDirPath()});
    if (Found.isEmpty())
        Found = QStandardPaths::findExecutable(Name);
    return Found.isEmpty() ? Name : Found;
}

} // namespace

QString TCaddyProjectFiler::GetExtension() const
{
    return u"ebcx"_s;
}

QString TCaddyProjectFiler::GetDescription() const
{
    return u"SEE Electrical Building"_s;
}

void TCaddyProjectFiler::LoadFromFile(const QString& FileName)
{
    // Checked before the converter is started, as there would be nothing to read its result into.
    if (!Project())
        throw Exception(u"Unassigned Project"_s);
    const QTemporaryDir Folder(GetTempFolder() + u"ebcx-XXXXXX"_s);
    if (!Folder.isValid())
        throw Exception(
            u"Unable to create a temporary folder in %1: %2"_s.arg(GetTempFolder(), Folder.errorString()));
    // Cuts off the last extension alone: "house.v2.ebcx" gives "house.v2", which names both the
    // converted file and the project.
    const QString Name = QFileInfo(FileName).completeBaseName();
    const QString PrxFile = Folder.filePath(Name + u'.' + SExtOpenProject.toString());
    ExecuteProgram(ConverterProgram(), {FileName, PrxFile}, true, false);

    TFilers Outside;
    TXMLProjectFiler Reader(Outside, TProjectFilerRow::Open);
    Reader.SetProject(Project());
    Reader.PreloadSubjects = false;
    Reader.LoadFromFile(PrxFile);
    // Set after the load, so that the project ends up with the source file's name whatever text
    // the load gave it.
    Project()->SetText(Name);
}
