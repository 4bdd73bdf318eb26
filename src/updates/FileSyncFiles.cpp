/*
 * Copies and deletes single files below a root folder by way of open folder descriptors.
 * OpenFolders opens the root and then each folder from its parent's descriptor; the last
 * descriptor of that chain is where the file itself is handled, so a folder exchanged for a link
 * in the meantime cannot redirect the work. A copy is written under a temporary name and renamed
 * at the end. CreateTemporary and IsSyncLeftover must agree on the form of that name, or copies
 * from interrupted runs are no longer found.
 */
#include "updates/FileSyncFiles.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString LeftoverMark = u".quorva-sync-"_s;

QString SystemError(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Owns one file descriptor, -1 meaning none. It can be moved but not copied: two owners would
// close the same number twice, the second time perhaps a file opened since.
class TDescriptor
{
public:
    explicit TDescriptor(int Fd = -1)
        : FFd(Fd)
    {
    }
    TDescriptor(TDescriptor&& Other) noexcept
        : FFd(std::exchange(Other.FFd, -1))
    {
    }
    TDescriptor& operator=(TDescriptor&& Other) noexcept
    {
        // The swap hands the old descriptor to Other, whose destructor closes it.
        std::swap(FFd, Other.FFd);
        return *this;
    }
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Fd() const { return FFd; }
    // Closes it; false with errno when the close failed.
    bool Close() { return ::close(std::exchange(FFd, -1)) == 0; }

private:
    int FFd;
};

// Looks at the name itself, not at what it points to. A missing name counts as no link, which is
// what a copy to a new file needs.
bool IsLink(int Folder, const QByteArray& Name)
{
    struct stat Info
    {
    };
    return ::fstatat(Folder, Name.constData(), &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(Info.st_mode);
}

[[noreturn]] void RefuseLink(const QString& Path)
{
    throw Exception(Format(u"\"%s\" er et link, som ikke følges", Path));
}

// Root, and the chain of Folders below it, each opened from the one before by its name; a
// missing folder is made with Create, else the chain ends before it (Missing set).
std::vector<TDescriptor> OpenFolders(const QString& Root, const QStringList& Folders, bool Create,
                                     bool* Missing = nullptr)
{
    // Chain[0] is Root and Chain[N] is Folders[N - 1], so Chain[N] is also the parent of
    // Folders[N]; DeleteFileBelow relies on this.
    std::vector<TDescriptor> Chain;
    Chain.emplace_back(::open(QFile::encodeName(Root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Chain.back().Fd() < 0)
        throw Exception(Format(u"Mappen \"%s\" kan ikke åbnes: %s", Root, SystemError(errno)));
    QString Path = WithSlash(Root);
    for (const QString& Folder : Folders) {
        Path += Folder;
        const QByteArray Name = QFile::encodeName(Folder);
        const int Parent = Chain.back().Fd();
        // EEXIST also comes when the name is a file or a link; the openat below, which takes only
        // a real folder, decides.
        if (Create && ::mkdirat(Parent, Name.constData(), 0777) != 0 && errno != EEXIST)
            throw Exception(Format(u"Mappen \"%s\" kan ikke oprettes: %s", Path, SystemError(errno)));
        TDescriptor Next(
            ::openat(Parent, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (Next.Fd() < 0) {
            // Saved first, because IsLink makes a system call that may overwrite errno. The link
            // is asked for by name since the error code alone does not tell it from a plain file.
            const int Error = errno;
            if (IsLink(Parent, Name))
                RefuseLink(Path);
            // Only a caller that passes Missing accepts an absent folder; for the others it is an
            // error like the rest.
            if (Error == ENOENT && Missing) {
                *Missing = true;
                return Chain;
            }
            throw Exception(Format(u"Mappen \"%s\" kan ikke åbnes: %s", Path, SystemError(Error)));
        }
        Chain.push_back(std::move(Next));
        Path += u'/';
    }
    return Chain;
}

// A new temporary file beside Name in Folder, only for its owner until it is complete.
TDescriptor CreateTemporary(int Folder, const QString& Name, QByteArray& Temporary)
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        QString Suffix;
        // The size of Letters includes its closing null character, so 1 is taken off: 62
        // characters, indexes 0 to 61.
        for (int I = 0; I < 6; ++I)
            Suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
        // "a.db" becomes for example ".a.db.quorva-sync-Xy12Zk". The leading dot keeps it out of
        // the differences that a scan reports.
        Temporary = QFile::encodeName(u'.' + Name + LeftoverMark + Suffix);
        TDescriptor File(::openat(Folder, Temporary.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // Only a name already taken is worth another try; for other errors the empty descriptor
        // goes back with errno still set for the caller's message.
        if (File.Fd() >= 0 || errno != EEXIST)
            return File;
    }
    errno = EEXIST;
    return TDescriptor();
}

// Copies In to Out; the reason when it failed.
QString CopyData(int In, int Out, const QString& Source, const QString& Destination)
{
    char Buffer[64 * 1024];
    for (;;) {
        const ssize_t Read = ::read(In, Buffer, sizeof Buffer);
        if (Read < 0)
            return Format(u"\"%s\" kan ikke læses: %s", Source, SystemError(errno));
        if (Read == 0)
            return {};
        // write may take less than it was given, so the rest is offered again until the block is
        // through. A result of 0 sets no errno and is reported as a full disk.
        for (ssize_t Done = 0; Done < Read;) {
            const ssize_t Written = ::write(Out, Buffer + Done, size_t(Read - Done));
            if (Written <= 0)
                return Format(u"\"%s\" kan ikke skrives: %s", Destination,
                              SystemError(Written < 0 ? errno : ENOSPC));
            Done += Written;
        }
    }
}

QStringList PartsOf(const QString& Relative)
{
    return Relative.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

// Relative must hold at least one name, as its last part is taken as the file. The source is
// opened before the folders are made, so an unreadable source leaves no new folders behind.
void CopyFileBelow(const QString& Source, const QString& Root, const QString& Relative)
{
    const QString Destination = WithSlash(Root) + Relative;
    QStringList Folders = PartsOf(Relative);
    const QString Name = Folders.takeLast();
    const TDescriptor In(::open(QFile::encodeName(Source).constData(), O_RDONLY | O_CLOEXEC));
    if (In.Fd() < 0)
        throw Exception(Format(u"\"%s\" kan ikke læses: %s", Source, SystemError(errno)));
    // Taken from the open descriptor, so mode and times belong to the very file whose data is
    // read.
    struct stat Info
    {
    };
    if (::fstat(In.Fd(), &Info) != 0)
        throw Exception(Format(u"\"%s\" kan ikke læses: %s", Source, SystemError(errno)));
    const std::vector<TDescriptor> Chain = OpenFolders(Root, Folders, true);
    const int Folder = Chain.back().Fd();
    const QByteArray Target = QFile::encodeName(Name);
    // The rename would put a file where the link was: the link is the user's, and stays.
    if (IsLink(Folder, Target))
        RefuseLink(Destination);
    QByteArray Temporary;
    TDescriptor Out = CreateTemporary(Folder, Name, Temporary);
    if (Out.Fd() < 0)
        throw Exception(Format(u"\"%s\" kan ikke skrives: %s", Destination, SystemError(errno)));
    QString Failure = CopyData(In.Fd(), Out.Fd(), Source, Destination);
    // The copy takes the source's time, or every start would find the file again.
    const struct timespec Times[2] = {Info.st_atim, Info.st_mtim};
    // The times are set after the data, since writing would change them again. The chain stops at
    // the first failure, so errno is that call's.
    if (Failure.isEmpty() && (::fchmod(Out.Fd(), Info.st_mode & 0777) != 0 || ::fsync(Out.Fd()) != 0 ||
                              ::futimens(Out.Fd(), Times) != 0))
        Failure = Format(u"\"%s\" kan ikke skrives: %s", Destination, SystemError(errno));
    // Closed even after a failure, but the earlier reason is kept. A failed close can mean lost
    // data, so it prevents the rename.
    if (!Out.Close() && Failure.isEmpty())
        Failure = Format(u"\"%s\" kan ikke skrives: %s", Destination, SystemError(errno));
    // Both names are in the same folder, so the rename replaces the target in one step: a reader
    // sees the old file or the whole new one.
    if (Failure.isEmpty() && ::renameat(Folder, Temporary.constData(), Folder, Target.constData()) != 0)
        Failure = Format(u"\"%s\" kan ikke erstattes: %s", Destination, SystemError(errno));
    if (!Failure.isEmpty()) {
        ::unlinkat(Folder, Temporary.constData(), 0);
        throw Exception(Failure);
    }
}

void DeleteFileBelow(const QString& Root, const QString& Relative)
{
    const QString Path = WithSlash(Root) + Relative;
    QStringList Folders = PartsOf(Relative);
    const QByteArray Name = QFile::encodeName(Folders.takeLast());
    bool Missing = false;
    const std::vector<TDescriptor> Chain = OpenFolders(Root, Folders, false, &Missing);
    // Without its folder the file cannot exist either, so the delete has nothing to do.
    if (Missing)
        return;
    if (::unlinkat(Chain.back().Fd(), Name.constData(), 0) != 0 && errno != ENOENT)
        throw Exception(Format(u"\"%s\" kan ikke slettes: %s", Path, SystemError(errno)));
    // For "a/b/c.txt" the chain is Root, a, b: b is removed from Chain[1], then a from Chain[0].
    // The first folder that cannot be removed, usually because it is not empty, ends the loop, as
    // those above it still contain it.
    for (qsizetype Index = Folders.size() - 1; Index >= 0; --Index)
        if (::unlinkat(Chain[size_t(Index)].Fd(), QFile::encodeName(Folders[Index]).constData(),
                       AT_REMOVEDIR) != 0)
            break;
}

bool IsSyncLeftover(const QString& FileName)
{
    // Something must stand between the first dot and the mark, so ".quorva-sync-Xy12Zk" alone does
    // not match.
    static const QRegularExpression Leftover(u"^\\..+"_s + QRegularExpression::escape(LeftoverMark) +
                                             u"[A-Za-z0-9]{6}$"_s);
    return Leftover.match(FileName).hasMatch();
}

void RemoveSyncLeftovers(const QString& Folder)
{
    // The names begin with a dot, so without QDir::Hidden the list would leave them out.
    const QDir Dir(Folder);
    for (const QString& Name : Dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsSyncLeftover(Name))
            QFile::remove(Dir.filePath(Name));
}
