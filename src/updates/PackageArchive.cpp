#include "updates/PackageArchive.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

QString ZipErrorText(int Code)
{
    zip_error_t Error;
    zip_error_init_with_code(&Error, Code);
    const QString Text = QString::fromUtf8(zip_error_strerror(&Error));
    zip_error_fini(&Error);
    return Text;
}

bool HasHighBytes(const QByteArray& Bytes)
{
    return std::any_of(Bytes.begin(), Bytes.end(), [](char Byte) { return (unsigned char)Byte >= 0x80; });
}

struct TZipFileCloser
{
    void operator()(zip_file_t* File) const { zip_fclose(File); }
};

// Where an entry goes below the target, or the reason it may not go anywhere.
QString CheckedRelativePath(const QString& Name, QString& Reason)
{
    if (Name.isEmpty() || Name.startsWith(u'/') || (Name.size() > 1 && Name[1] == u':')) {
        Reason = u"absolut sti"_s;
        return {};
    }
    for (const QString& Part : Name.split(u'/', Qt::SkipEmptyParts)) {
        if (Part == u".."_s || Part == u"."_s) {
            Reason = u"sti med \"..\""_s;
            return {};
        }
        if (std::any_of(Part.begin(), Part.end(), [](QChar Char) { return Char.unicode() < 0x20; })) {
            Reason = u"ugyldigt tegn i navnet"_s;
            return {};
        }
    }
    const QString Clean = QDir::cleanPath(Name);
    if (Clean.startsWith(u"../"_s) || Clean == u".."_s || Clean.startsWith(u'/'))
        Reason = u"uden for programmappen"_s;
    return Reason.isEmpty() ? Clean : QString();
}

QString SystemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

void TPackageArchive::WriteEntry(zip_file_t* Entry, const QString& Target, unsigned Mode,
                                 const QString& Name) const
{
    const QByteArray TargetBytes = QFile::encodeName(Target);
    // A name that exists already is an earlier package's copy: the later one wins.
    ::unlink(TargetBytes.constData());
    const int Out =
        ::open(TargetBytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, Mode);
    if (Out < 0)
        throw Exception(Format(u"Filen \"%s\" kan ikke oprettes: %s", Target, SystemError()));
    char Buffer[64 * 1024];
    QString Failure;
    for (;;) {
        // libzip checks the entry's CRC when its last byte has been read.
        const zip_int64_t Read = zip_fread(Entry, Buffer, sizeof Buffer);
        if (Read < 0) {
            Failure = Format(u"Opdateringspakken \"%s\" er beskadiget ved \"%s\": %s", FFileName, Name,
                             QString::fromUtf8(zip_file_strerror(Entry)));
            break;
        }
        if (Read == 0)
            break;
        if (::write(Out, Buffer, size_t(Read)) != Read) {
            Failure = Format(u"Filen \"%s\" kan ikke skrives: %s", Target, SystemError());
            break;
        }
    }
    ::fchmod(Out, Mode);
    if (::close(Out) != 0 && Failure.isEmpty())
        Failure = Format(u"Filen \"%s\" kan ikke skrives: %s", Target, SystemError());
    if (!Failure.isEmpty())
        throw Exception(Failure);
}

QString PackageEntryName(const QByteArray& RawName, bool Utf8Flagged)
{
    QString Name;
    if (Utf8Flagged) {
        Name = QString::fromUtf8(RawName);
    } else {
        QByteArray Ansi = OemToAnsi(RawName);
        Ansi.replace('\xB0', '\xF8');
        Name = AnsiToString(Ansi);
    }
    return Name.replace(u'\\', u'/');
}

TPackageArchive::TPackageArchive(const QString& FileName)
    : FFileName(FileName)
    , FArchive(nullptr, zip_close)
{
    int Code = 0;
    zip* Archive = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &Code);
    if (!Archive)
        throw Exception(Format(u"Opdateringspakken \"%s\" er beskadiget: %s", FileName, ZipErrorText(Code)));
    FArchive.reset(Archive);
}

TPackageArchive::~TPackageArchive()
{
    // Read-only: nothing to write back, so discard instead of close.
    if (FArchive)
        zip_discard(FArchive.release());
}

int TPackageArchive::EntryCount() const
{
    return int(zip_get_num_entries(FArchive.get(), 0));
}

QString TPackageArchive::ExtractTo(const QString& Folder, const QString& ProgramFileName,
                                   const std::function<void(int Done, int Count)>& Progress)
{
    zip* Archive = FArchive.get();
    const int Count = EntryCount();
    QString Replacement;
    for (int Index = 0; Index < Count; ++Index) {
        const char* Raw = zip_get_name(Archive, Index, ZIP_FL_ENC_RAW);
        const char* Strict = zip_get_name(Archive, Index, ZIP_FL_ENC_STRICT);
        const QByteArray RawName(Raw ? Raw : "");
        // libzip's strict reading converts every name without the UTF-8 flag from code page 437:
        // a name with high bytes that comes back unchanged carried the flag.
        const bool Utf8 = HasHighBytes(RawName) && Strict && RawName == QByteArray(Strict);
        const QString Name = PackageEntryName(RawName, Utf8);
        QString Reason;
        QString Relative = CheckedRelativePath(Name, Reason);
        zip_uint8_t System = 0;
        zip_uint32_t Attributes = 0;
        zip_file_get_external_attributes(Archive, Index, 0, &System, &Attributes);
        const mode_t UnixMode = System == ZIP_OPSYS_UNIX ? mode_t(Attributes >> 16) : 0;
        if (Reason.isEmpty() && S_ISLNK(UnixMode))
            Reason = u"link"_s;
        if (!Reason.isEmpty())
            throw Exception(Format(u"Opdateringspakken \"%s\" indeholder en afvist fil \"%s\" (%s)",
                                   FFileName, Name, Reason));
        const bool IsFolder = Name.endsWith(u'/') || (UnixMode && S_ISDIR(UnixMode));
        if (IsFolder) {
            if (!QDir().mkpath(Folder + Relative))
                throw Exception(Format(u"Mappen \"%s\" kan ikke oprettes", Folder + Relative));
            if (Progress)
                Progress(Index + 1, Count);
            continue;
        }
        if (!Relative.contains(u'/') && Relative.compare(ProgramFileName, Qt::CaseInsensitive) == 0) {
            // The launcher looks for exactly the running program's name + ".update".
            Relative = ProgramFileName + u".update"_s;
            Replacement = Folder + Relative;
        }
        const QString Target = Folder + Relative;
        if (!QDir().mkpath(QFileInfo(Target).path()))
            throw Exception(Format(u"Mappen \"%s\" kan ikke oprettes", QFileInfo(Target).path()));
        const mode_t Mode = UnixMode ? ((UnixMode & 0777) | S_IRUSR | S_IWUSR) : 0644;
        std::unique_ptr<zip_file_t, TZipFileCloser> Entry(zip_fopen_index(Archive, Index, 0));
        if (!Entry)
            throw Exception(Format(u"Opdateringspakken \"%s\" er beskadiget ved \"%s\": %s", FFileName, Name,
                                   QString::fromUtf8(zip_strerror(Archive))));
        WriteEntry(Entry.get(), Target, Mode, Name);
        if (Progress)
            Progress(Index + 1, Count);
    }
    return Replacement;
}
