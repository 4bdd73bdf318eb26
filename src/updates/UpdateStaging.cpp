#include "updates/UpdateStaging.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString StagingPrefix = u".quorva-update-"_s;

// What one commit did, so that it can be undone in reverse order.
struct TMove
{
    QString Staged;
    QString Target;
    QString Aside; // empty when nothing was replaced
};

} // namespace

QString RenameFile(const QString& From, const QString& To)
{
    if (std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

TUpdateStaging::TUpdateStaging(const QString& ProgramFolder)
    : FProgramFolder(ProgramFolder.endsWith(u'/') ? ProgramFolder : ProgramFolder + u'/')
{
    QByteArray Template = QFile::encodeName(FProgramFolder + StagingPrefix + u"XXXXXX"_s);
    if (!::mkdtemp(Template.data()))
        throw Exception(Format(u"Der kan ikke oprettes en mappe til opdateringen i \"%s\": %s",
                               FProgramFolder, QString::fromLocal8Bit(std::strerror(errno))));
    FPath = QFile::decodeName(Template) + u'/';
    if (!QDir().mkpath(DownloadFolder()) || !QDir().mkpath(FilesFolder()) ||
        !QDir().mkpath(FPath + u"aside"_s))
        throw Exception(Format(u"Der kan ikke oprettes en mappe til opdateringen i \"%s\"", FPath));
}

TUpdateStaging::~TUpdateStaging()
{
    QDir(FPath).removeRecursively();
}

QStringList TUpdateStaging::Files() const
{
    QStringList Result;
    QDirIterator It(FilesFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext())
        Result << It.next().mid(FilesFolder().size());
    Result.sort();
    return Result;
}

void TUpdateStaging::Commit(const TRenameFile& Rename)
{
    std::vector<TMove> Done;
    QStringList MadeFolders;
    const auto Undo = [&] {
        for (auto Move = Done.rbegin(); Move != Done.rend(); ++Move) {
            Rename(Move->Target, Move->Staged);
            if (!Move->Aside.isEmpty())
                Rename(Move->Aside, Move->Target);
        }
        for (auto Folder = MadeFolders.rbegin(); Folder != MadeFolders.rend(); ++Folder)
            QDir().rmdir(*Folder);
    };
    int Count = 0;
    for (const QString& Relative : Files()) {
        TMove Move{FilesFolder() + Relative, FProgramFolder + Relative, {}};
        QString Reason;
        // The folders a new file needs, made from the top, remembered to go again on failure.
        const QStringList Parts = Relative.split(u'/');
        QString Folder = FProgramFolder;
        for (int Index = 0; Index + 1 < Parts.size() && Reason.isEmpty(); ++Index) {
            Folder += Parts[Index] + u'/';
            if (QFileInfo(Folder).isDir())
                continue;
            if (QDir().mkdir(Folder))
                MadeFolders << Folder;
            else
                Reason = u"mappen kan ikke oprettes"_s;
        }
        if (Reason.isEmpty() && QFileInfo(Move.Target).exists()) {
            Move.Aside = FPath + u"aside/"_s + QString::number(++Count);
            Reason = Rename(Move.Target, Move.Aside);
            if (!Reason.isEmpty())
                Move.Aside.clear();
        }
        if (Reason.isEmpty()) {
            Reason = Rename(Move.Staged, Move.Target);
            if (!Reason.isEmpty() && !Move.Aside.isEmpty())
                Rename(Move.Aside, Move.Target);
        }
        if (!Reason.isEmpty()) {
            Undo();
            throw Exception(Format(u"\"%s\" kan ikke lægges på plads: %s", Move.Target, Reason));
        }
        Done.push_back(Move);
    }
}

void TUpdateStaging::RemoveLeftovers(const QString& ProgramFolder)
{
    const QDir Folder(ProgramFolder);
    for (const QString& Name :
         Folder.entryList({StagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(Folder.filePath(Name)).removeRecursively();
}
