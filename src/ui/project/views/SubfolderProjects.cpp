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
#include <QHash>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString FileNameOf(const QString& Text)
{
    return MakeValidFileName(Text).replace(u'"', u'_');
}

} // namespace

QStringList SaveSubfoldersAsProjects(TAbacusNode& Folder, const QString& Directory)
{
    TProjectFiler* Filer = DefaultProjectFiler();
    if (!Filer)
        throw Exception(Format(SUnknownFileFormat, Directory));
    std::vector<std::pair<TFolder*, QString>> Targets;
    QHash<QString, int> Taken;
    int Existing = 0;
    for (int Index = 0; Index < Folder.GetNodeCount(); ++Index) {
        auto* Child = InstantCast<TFolder>(Folder.GetNodes(Index));
        if (!Child)
            continue;
        const QString Base = FileNameOf(Child->GetText());
        const int Count = ++Taken[Base];
        const QString Name = Count == 1 ? Base : Format(u"%s(%d)", Base, Count);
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
        Project->SaveToFile(Path, Filer);
        Written << Path;
    }
    return Written;
}
