/*
 * Opens an update package as a zip archive, checks it against a signed manifest and unpacks it.
 * The constructor reads all names once and notes the signature entry; from then on a position in
 * FNames is also libzip's entry index. VerifySignature returns a manifest only when the signature
 * fits the key, CheckContents holds names and sizes against such a manifest without unpacking, and
 * ExtractTo compares length and hash of each file as it writes it. ReadManifest goes the other way
 * and builds a manifest from the contents. ReadEntry is the one path by which data leaves the
 * archive, and problems are raised as Exception.
 */
#include "updates/PackageArchive.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"
#include "updates/DownloadFile.h"
#include "updates/ZipLayout.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// Octal 022: taking these bits away turns 0775 into 0755.
constexpr unsigned NeverWritableByOthers = S_IWGRP | S_IWOTH;

// libzip's reason in Danish where a damaged or foreign package gives it, else libzip's own text.
QString ZipErrorText(zip_error_t* Error)
{
    switch (zip_error_code_zip(Error)) {
    case ZIP_ER_NOZIP:
        return u"filen er intet zip-arkiv"_s;
    case ZIP_ER_INCONS:
        return u"arkivets opbygning hænger ikke sammen"_s;
    case ZIP_ER_CRC:
        return u"kontrolsummen (CRC) passer ikke"_s;
    case ZIP_ER_EOF:
        return u"arkivet slutter for tidligt"_s;
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return u"de pakkede data er beskadigede"_s;
    case ZIP_ER_COMPNOTSUPP:
        return u"filen er pakket på en måde, der ikke understøttes"_s;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return u"filen er krypteret"_s;
    case ZIP_ER_MULTIDISK:
        return u"arkivet er delt over flere filer"_s;
    default:
        break;
    }
    // Only for this error type is the system code an errno; for others it may be a code of zlib,
    // which FileErrorText would misread.
    if (zip_error_system_type(Error) == ZIP_ET_SYS && zip_error_code_system(Error) != 0)
        return FileErrorText(zip_error_code_system(Error));
    return QString::fromUtf8(zip_error_strerror(Error));
}

QString ZipErrorText(int Code)
{
    // The error object must be released again, so the text is made before zip_error_fini.
    zip_error_t Error;
    zip_error_init_with_code(&Error, Code);
    const QString Text = ZipErrorText(&Error);
    zip_error_fini(&Error);
    return Text;
}

bool HasHighBytes(const QByteArray& Bytes)
{
    // char may be signed, in which case a byte such as 0xE5 is negative and would never reach 0x80
    // without the cast.
    return std::any_of(Bytes.begin(), Bytes.end(), [](char Byte) { return (unsigned char)Byte >= 0x80; });
}

// Closes an open entry on every way out of ReadEntry, also when the sink throws.
struct TZipFileCloser
{
    void operator()(zip_file_t* File) const { zip_fclose(File); }
};

QString ReadEntryName(zip* Archive, zip_uint64_t Index)
{
    // A name libzip cannot give becomes empty here, and CheckedRelativePath refuses an empty name.
    // Names of plain ASCII need no flag, as they read the same in both encodings.
    const char* Raw = zip_get_name(Archive, Index, ZIP_FL_ENC_RAW);
    const char* Strict = zip_get_name(Archive, Index, ZIP_FL_ENC_STRICT);
    const QByteArray RawName(Raw ? Raw : "");
    // libzip's strict reading converts every name without the UTF-8 flag from code page 437:
    // a name with high bytes that comes back unchanged carried the flag.
    const bool Utf8 = HasHighBytes(RawName) && Strict && RawName == QByteArray(Strict);
    return PackageEntryName(RawName, Utf8);
}

// Where an entry goes below the target, or the reason it may not go anywhere.
QString CheckedRelativePath(const QString& Name, QString& Reason)
{
    if (Name.isEmpty() || Name.startsWith(u'/') || (Name.size() > 1 && Name[1] == u':')) {
        Reason = u"absolut sti"_s;
        return {};
    }
    // Parts are examined before cleaning, because cleanPath would resolve "a/../b" to "b" and hide
    // the "..". A single "." is refused with the same text.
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
    // Cleaning also drops a closing slash, "data/" becoming "data", so ExtractTo must look at the
    // original name to recognise a folder.
    const QString Clean = QDir::cleanPath(Name);
    if (Clean.startsWith(u"../"_s) || Clean == u".."_s || Clean.startsWith(u'/'))
        Reason = u"uden for programmappen"_s;
    return Reason.isEmpty() ? Clean : QString();
}

// The process's umask, read without changing it (another thread may create files meanwhile).
unsigned CurrentUmask()
{
    // The line reads like "Umask: 0022" and its number is octal. A blank line still holds its line
    // break, so only the end of the file gives an empty one. Where nothing can be read, 022 is
    // assumed.
    QFile Status(u"/proc/self/status"_s);
    if (Status.open(QIODevice::ReadOnly))
        for (QByteArray Line = Status.readLine(); !Line.isEmpty(); Line = Status.readLine())
            if (Line.startsWith("Umask:"))
                return Line.mid(6).trimmed().toUInt(nullptr, 8) & 0777;
    return 022;
}

} // namespace

QString PackageEntryName(const QByteArray& RawName, bool Utf8Flagged)
{
    QString Name;
    if (Utf8Flagged) {
        Name = QString::fromUtf8(RawName);
    } else {
        // The byte is exchanged after the conversion to ANSI and before decoding, so it is the
        // converted byte that counts; names flagged as UTF-8 are left alone.
        QByteArray Ansi = OemToAnsi(RawName);
        Ansi.replace('\xB0', '\xF8');
        Name = AnsiToString(Ansi);
    }
    // Later checks split at "/" only: "..\x" has to become "../x" here to be refused as a path
    // with "..".
    return Name.replace(u'\\', u'/');
}

// FileName is the file that is opened; DisplayName appears in messages only and falls back to
// FileName when empty.
TPackageArchive::TPackageArchive(const QString& FileName, const QString& DisplayName)
    : FFileName(FileName)
    , FDisplayName(DisplayName.isEmpty() ? FileName : DisplayName)
    , FArchive(nullptr, zip_close)
{
    int Code = 0;
    zip* Archive = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &Code);
    if (!Archive)
        throw Exception(
            Format(u"Opdateringspakken \"%s\" er beskadiget: %s", FDisplayName, ZipErrorText(Code)));
    FArchive.reset(Archive);
    const zip_int64_t Count = zip_get_num_entries(Archive, 0);
    // The count comes from the archive itself, so the memory reserved ahead is capped at 1048576
    // names; the list still grows beyond that if needed.
    FNames.reserve(qsizetype(std::min<zip_int64_t>(Count, 1 << 20)));
    for (zip_int64_t Index = 0; Index < Count; ++Index) {
        FNames << ReadEntryName(Archive, zip_uint64_t(Index));
        // The first entry with the signature's name is taken; CheckLayout refuses a package that
        // has a second one.
        if (FSignature < 0 && FNames.last() == QLatin1String(PackageSignatureEntry))
            FSignature = int(Index);
    }
}

TPackageArchive::~TPackageArchive()
{
    // Read-only: nothing to write back, so discard instead of close.
    if (FArchive)
        zip_discard(FArchive.release());
}

int TPackageArchive::EntryCount() const
{
    return int(FNames.size());
}

qint64 TPackageArchive::DeclaredSize(int Index) const
{
    // A size beyond the range of qint64 would turn negative in the cast and slip under the limits,
    // so it counts as damage, as does an entry without a size.
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(FArchive.get(), zip_uint64_t(Index), 0, &Stat) != 0 ||
        !(Stat.valid & ZIP_STAT_SIZE) || Stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()))
        throw Exception(
            Format(u"Opdateringspakken \"%s\" er beskadiget ved \"%s\"", FDisplayName, FNames[Index]));
    return qint64(Stat.size);
}

// Gives type and permission bits, or 0 when the entry does not come from a Unix system or has no
// attributes. Attributes of 0x81A40000 give 0x81A4, octal 0100644: a regular file with mode 0644.
unsigned TPackageArchive::UnixMode(int Index) const
{
    zip_uint8_t System = 0;
    zip_uint32_t Attributes = 0;
    zip_file_get_external_attributes(FArchive.get(), zip_uint64_t(Index), 0, &System, &Attributes);
    return System == ZIP_OPSYS_UNIX ? unsigned(Attributes >> 16) : 0;
}

// Passes the unpacked data to Sink in blocks of at most 64 KB. Sink may already have had part of
// the data when damage shows, so a caller must not use what it got until ReadEntry returns. An
// exception from Sink passes through.
void TPackageArchive::ReadEntry(int Index, const TSink& Sink) const
{
    const qint64 Declared = DeclaredSize(Index);
    const auto Damaged = [this, Index](const QString& Reason) {
        return Exception(Format(u"Opdateringspakken \"%s\" er beskadiget ved \"%s\": %s", FDisplayName,
                                FNames[Index], Reason));
    };
    std::unique_ptr<zip_file_t, TZipFileCloser> Entry(
        zip_fopen_index(FArchive.get(), zip_uint64_t(Index), 0));
    if (!Entry)
        throw Damaged(ZipErrorText(zip_get_error(FArchive.get())));
    // With 10 bytes declared, 11 are asked for; after 10 have come, 1 more is asked for and the
    // answer 0 ends the loop. Done never exceeds Declared at this point, so the request is never
    // for 0 bytes.
    char Buffer[64 * 1024];
    for (qint64 Done = 0;;) {
        // libzip checks the entry's CRC when its last byte has been read; one byte more than
        // declared is asked for, so that data beyond it shows.
        const zip_int64_t Read = zip_fread(
            Entry.get(), Buffer, zip_uint64_t(std::min<qint64>(sizeof Buffer, Declared - Done + 1)));
        if (Read < 0)
            throw Damaged(ZipErrorText(zip_file_get_error(Entry.get())));
        if (Read == 0)
            break;
        Done += Read;
        // Checked before Sink is called, so Sink never receives more than the declared size;
        // VerifySignature relies on this to bound its memory.
        if (Done > Declared)
            throw Damaged(u"filen giver flere data end den angiver"_s);
        Sink(Buffer, Read);
    }
}

TPackageManifest TPackageArchive::VerifySignature(const QByteArray& PublicKey) const
{
    if (FSignature < 0)
        throw Exception(Format(u"Opdateringspakken \"%s\" er ikke signeret", FDisplayName));
    // Checked before the entry is read, because its bytes are collected in memory.
    if (DeclaredSize(FSignature) > MaxPackageSignatureSize)
        throw Exception(Format(u"Opdateringspakken \"%s\" har en ugyldig signatur: signaturen er for stor",
                               FDisplayName));
    QByteArray Bytes;
    ReadEntry(FSignature, [&Bytes](const char* Data, qint64 Size) { Bytes.append(Data, Size); });
    TPackageSignature Signature;
    try {
        // Reading comes before the key check because it separates the signed bytes from the
        // signature. The manifest it yields is not handed out until the check below has passed.
        Signature = ReadPackageSignature(Bytes);
    } catch (const Exception& Error) {
        throw Exception(
            Format(u"Opdateringspakken \"%s\" har en ugyldig signatur: %s", FDisplayName, Error.Message()));
    }
    if (!VerifyEd25519(Signature.Signed, Signature.Signature, PublicKey))
        throw Exception(Format(u"Opdateringspakken \"%s\" er ikke signeret af udgiveren: signaturen passer "
                               u"ikke til installationens nøgle",
                               FDisplayName));
    // A member of a local object is not moved by itself on return; without std::move the manifest
    // would be copied.
    return std::move(Signature.Manifest);
}

Exception TPackageArchive::Refused(const QString& Reason) const
{
    return Exception(Format(u"Opdateringspakken \"%s\" afvises: %s", FDisplayName, Reason));
}

// Returns the total unpacked size, the signature's included. The entry count is checked first,
// which bounds the work of all that follows.
qint64 TPackageArchive::CheckLayout(const TPackageLimits& Limits) const
{
    if (EntryCount() > Limits.MaxEntries)
        throw Refused(Format(u"den har %d filer, højst %d er tilladt", EntryCount(), Limits.MaxEntries));
    qint64 Total = 0;
    QSet<QString> Seen;
    Seen.reserve(EntryCount());
    for (int Index = 0; Index < EntryCount(); ++Index) {
        // Names are compared exactly, so two that differ only in case are both accepted here.
        if (Seen.contains(FNames[Index]))
            throw Refused(Format(u"\"%s\" står der to gange", FNames[Index]));
        Seen.insert(FNames[Index]);
        const qint64 Size = DeclaredSize(Index);
        // Total stays within the limit, so the subtraction cannot overflow as Total + Size could.
        // With a limit of 100 and a total of 80, a size of 20 passes and 21 is refused.
        if (Size > Limits.MaxUnpackedBytes - Total)
            throw Refused(Format(u"dens filer fylder mere end %d MB", Limits.MaxUnpackedBytes >> 20));
        Total += Size;
    }
    if (const QString Fault = ZipLayoutFault(FFileName, EntryCount()); !Fault.isEmpty())
        throw Refused(Fault);
    return Total;
}

qint64 TPackageArchive::CheckContents(const TPackageManifest& Manifest, const TPackageLimits& Limits) const
{
    const qint64 Total = CheckLayout(Limits);
    for (int Index = 0; Index < EntryCount(); ++Index) {
        // The signature is not among the files the manifest is held against, and the count below
        // leaves it out too: three entries with a signature need two in the manifest.
        if (Index == FSignature)
            continue;
        const TManifestEntry* Expected = Manifest.Find(FNames[Index]);
        if (!Expected)
            throw Refused(Format(u"\"%s\" er ikke nævnt i signaturen", FNames[Index]));
        if (Expected->Size != DeclaredSize(Index))
            throw Refused(Format(u"\"%s\" har en anden størrelse end signaturen angiver", FNames[Index]));
    }
    // Names are unique on both sides: as many entries as the manifest names means all are there.
    if (Manifest.Count() != EntryCount() - (FSignature >= 0 ? 1 : 0)) {
        // Built only once the counts differ, to find a missing name for the message.
        const QSet<QString> Names(FNames.begin(), FNames.end());
        for (const TManifestEntry& Entry : Manifest.Entries())
            if (!Names.contains(Entry.Name))
                throw Refused(Format(u"\"%s\", som signaturen nævner, mangler", Entry.Name));
    }
    return Total;
}

// Unpacks every entry except the signature to get its true size and hash, so the sizes are counted
// from the data rather than taken from the declared ones.
TPackageManifest TPackageArchive::ReadManifest() const
{
    TPackageManifest Manifest;
    TSha256 Hash;
    for (int Index = 0; Index < EntryCount(); ++Index) {
        if (Index == FSignature)
            continue;
        TManifestEntry Entry{FNames[Index], 0, {}};
        ReadEntry(Index, [&](const char* Data, qint64 Size) {
            Hash.Add(Data, Size);
            Entry.Size += Size;
        });
        // One hash object serves all entries, so Result must leave it ready for the next file.
        Entry.Sha256 = Hash.Result();
        if (!Manifest.Add(Entry))
            throw Exception(
                Format(u"Opdateringspakken \"%s\" indeholder \"%s\" to gange", FDisplayName, Entry.Name));
    }
    return Manifest;
}

// Picks the mode in this order: the program's own mode for its replacement, the package's Unix
// mode, the mode of the installed file, the default. With umask 022 a packaged 0775 gives 0755 and
// the default 0666 gives 0644. InstalledFolder is joined directly with Relative, so it must end
// with a slash.
unsigned TPackageArchive::TargetMode(int Index, const QString& Relative, bool IsReplacement,
                                     const TExtractOptions& Options) const
{
    unsigned Mode = 0;
    struct stat Replaced
    {
    };
    // lstat further down does not follow a link, and only a regular file lends its mode: a link's
    // own bits say nothing about the file.
    if (IsReplacement)
        Mode = Options.ProgramMode;
    else if (const unsigned Given = UnixMode(Index))
        Mode = Given & ~CurrentUmask();
    else if (!Options.InstalledFolder.isEmpty() &&
             ::lstat(QFile::encodeName(Options.InstalledFolder + Relative).constData(), &Replaced) == 0 &&
             S_ISREG(Replaced.st_mode))
        Mode = Replaced.st_mode;
    else
        Mode = 0666 & ~CurrentUmask();
    // The owner may always replace it again; nobody else may change it, and it never runs as
    // another user.
    return ((Mode & 0777) | S_IRUSR | S_IWUSR) & ~NeverWritableByOthers;
}

// Hashes and writes the same blocks in one pass, so the hash covers exactly what went to the file.
// The comparison with Expected comes last, when all bytes are known.
void TPackageArchive::WriteEntry(int Index, const QString& Target, unsigned Mode,
                                 const TManifestEntry& Expected) const
{
    const QByteArray TargetBytes = QFile::encodeName(Target);
    // A name that exists already is an earlier package's copy: the later one wins.
    ::unlink(TargetBytes.constData());
    // After the unlink, O_EXCL ensures that a new file is created and nothing put there in between
    // is opened. Until it is complete, group and others have no access.
    const int Out =
        ::open(TargetBytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, Mode & 0700);
    if (Out < 0)
        throw Exception(Format(u"Filen \"%s\" kan ikke oprettes: %s", Target, FileErrorText(errno)));
    TSha256 Hash;
    qint64 Written = 0;
    int Error = 0;
    try {
        ReadEntry(Index, [&](const char* Data, qint64 Size) {
            Hash.Add(Data, Size);
            Written += Size;
            if (!WriteAll(Out, Data, Size, Error))
                throw Exception(Format(u"Filen \"%s\" kan ikke skrives: %s", Target, FileErrorText(Error)));
        });
    } catch (...) {
        ::close(Out);
        // Error is not needed here: a failed write has already put it in the exception's text.
        throw;
    }
    // fchmod bypasses the umask, which Mode has already taken into account. The file is on the
    // disk before the commit renames it into place: a power cut then leaves the old file or the
    // whole new one.
    if (::fchmod(Out, Mode) != 0 || ::fsync(Out) != 0)
        Error = errno;
    // The descriptor is closed whatever happened before, but the first error is the one reported.
    if (::close(Out) != 0 && Error == 0)
        Error = errno;
    if (Error != 0)
        throw Exception(Format(u"Filen \"%s\" kan ikke skrives: %s", Target, FileErrorText(Error)));
    if (Written != Expected.Size || Hash.Result() != Expected.Sha256)
        throw Exception(
            Format(u"Opdateringspakken \"%s\" er ændret efter signeringen: \"%s\" passer ikke til "
                   u"signaturen",
                   FDisplayName, Expected.Name));
}

// Folder must end with a slash, as paths are formed by joining: "/tmp/p" and "a.db" would give
// "/tmp/pa.db". An exception stops at the entry concerned; files written before it remain. Returns
// the path of the program's replacement, or an empty string when the package has none.
QString TPackageArchive::ExtractTo(const QString& Folder, const TPackageManifest& Manifest,
                                   const TExtractOptions& Options,
                                   const std::function<void(int Done, int Count)>& Progress)
{
    const int Count = EntryCount();
    QString Replacement;
    for (int Index = 0; Index < Count; ++Index) {
        // Called before entry Index is handled, so Index entries are done. Three entries report 1,
        // 2 and, after the loop, 3 of 3.
        if (Progress && Index > 0)
            Progress(Index, Count);
        if (Index == FSignature)
            continue;
        const QString& Name = FNames[Index];
        QString Reason;
        QString Relative = CheckedRelativePath(Name, Reason);
        const unsigned Given = UnixMode(Index);
        // The type bits show a link, which would otherwise be unpacked as a file holding the
        // link's target as text. An earlier reason is kept.
        if (Reason.isEmpty() && S_ISLNK(Given))
            Reason = u"link"_s;
        const TManifestEntry* Expected = Manifest.Find(Name);
        if (Reason.isEmpty() && !Expected)
            Reason = u"ikke nævnt i signaturen"_s;
        if (!Reason.isEmpty())
            throw Exception(Format(u"Opdateringspakken \"%s\" indeholder en afvist fil \"%s\" (%s)",
                                   FDisplayName, Name, Reason));
        // A folder is known by its closing slash or its Unix type. It too must be in the manifest,
        // and it may hold no data, since that would be dropped unseen.
        if (Name.endsWith(u'/') || (Given && S_ISDIR(Given))) {
            if (Expected->Size != 0 || DeclaredSize(Index) != 0)
                throw Exception(
                    Format(u"Opdateringspakken \"%s\" er beskadiget ved \"%s\"", FDisplayName, Name));
            if (!QDir().mkpath(Folder + Relative))
                throw Exception(Format(u"Mappen \"%s\" kan ikke oprettes", Folder + Relative));
            continue;
        }
        // Only a file at the top of the package counts, whatever its case: for the program "App",
        // "APP" is written as "App.update", while "bin/App" is a file like others.
        const bool IsReplacement =
            !Relative.contains(u'/') && Relative.compare(Options.ProgramFileName, Qt::CaseInsensitive) == 0;
        const unsigned Mode = TargetMode(Index, Relative, IsReplacement, Options);
        if (IsReplacement) {
            // The launcher looks for exactly the running program's name + ".update".
            Relative = Options.ProgramFileName + u".update"_s;
            Replacement = Folder + Relative;
        }
        const QString Target = Folder + Relative;
        // A package need not list its folders, so each file makes its own; one that exists already
        // is no failure.
        if (!QDir().mkpath(QFileInfo(Target).path()))
            throw Exception(Format(u"Mappen \"%s\" kan ikke oprettes", QFileInfo(Target).path()));
        WriteEntry(Index, Target, Mode, *Expected);
    }
    if (Progress)
        Progress(Count, Count);
    return Replacement;
}
