#include "ui/project/views/SubfolderProjects.h"

#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString FileNameOf(const QString& Text)
{
    // An empty text would give a hidden file with the extension as its name.
    const QString Name = MakeValidFileName(Text).replace(u'"', u'_');
    return Name.isEmpty() ? SNewFolder.toString() : Name;
}

// Base, or the first of "Base(2)", "Base(3)", ... that is not among Taken, which then holds it.
QString FreeName(const QString& Base, QSet<QString>& Taken)
{
    QString Name = Base;
    for (int Count = 2; Taken.contains(Name); ++Count)
        Name = Format(u"%s(%d)", Base, Count);
    Taken.insert(Name);
    return Name;
}

} // namespace

QStringList SaveSubfoldersAsProjects(TAbacusNode& Folder, const QString& Directory)
{
    TProjectFiler* Filer = DefaultProjectFiler();
    if (!Filer)
        throw Exception(Format(SUnknownFileFormat, Directory));
    std::vector<std::pair<TFolder*, QString>> Targets;
    QSet<QString> Taken;
    int Existing = 0;
    for (int Index = 0; Index < Folder.GetNodeCount(); ++Index) {
        auto* Child = InstantCast<TFolder>(Folder.GetNodes(Index));
        if (!Child)
            continue;
        const QString Name = FreeName(FileNameOf(Child->GetText()), Taken);
        const QString Path = QDir(Directory).filePath(Format(u"%s.%s", Name, SExtProject));
        Existing += QFileInfo::exists(Path) ? 1 : 0;
        Targets.emplace_back(Child, Path);
    }
    if (Existing > 0 &&
        !UserInteraction().Confirm(
            Format(u"%d af filerne findes allerede i \"%s\".\rSkal de overskrives?", Existing, Directory),
            false))
        return {};
    THourglass Hourglass;
    QStringList Written;
    for (const auto& [Child, Path] : Targets) {
        TInstantPtr<TProject> Project = InstantCreate<TProject>();
        Project->Assign(*Child);
        // The lines still use the local subjects of the project they came from: the new project
        // takes copies of them, to be saved with it.
        Project->AfterTransfer();
        Project->SaveToFile(Path, Filer);
        Written << Path;
    }
    return Written;
}
