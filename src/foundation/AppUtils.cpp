/*
 * Composes paths as plain strings, without checking or creating anything on disk. Files beside the
 * program are named after the executable, while the data folder is named after the maker and the
 * product. The product name is itself read from the file IniFileName gives, so the functions
 * behind that path must not call GetProductName.
 */
#include "foundation/AppUtils.h"

#include "foundation/AppValues.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString WithTrailingSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

} // namespace

QString ExeBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ExeFolder()
{
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

QString AppFileNamePart(const QString& Name)
{
    if (Name.startsWith(u'.'))
        return ExeBaseName() + Name;
    // Settings taken over from Windows may still name a file with a backslash path.
    const qsizetype Slash = std::max(Name.lastIndexOf(u'/'), Name.lastIndexOf(u'\\'));
    // Without a slash the index is -1 and the whole name is kept; "C:\data\list.txt" has its last
    // one at 7 and gives "list.txt".
    return Name.mid(Slash + 1);
}

QString AppFileName(const QString& Name)
{
    return ExeFolder() + AppFileNamePart(Name);
}

QString IniFileName()
{
    return AppFileName(u".ini"_s);
}

QString InfFileName()
{
    return AppFileName(u".inf"_s);
}

QString UpdFileName()
{
    return AppFileName(u".upd"_s);
}

QString AppDataSubFolder()
{
    return WithTrailingSlash(MakerName()) + WithTrailingSlash(GetProductName());
}

QString AppDataFolderIn(const QString& Folder)
{
    return WithTrailingSlash(Folder) + AppDataSubFolder();
}

QString AppDataFolder()
{
    return AppDataFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString AppDataFileName(const QString& Name)
{
    return AppDataFolder() + Name;
}
