#include "updates/TestArchive.h"

#include "updates/PackageArchive.h"
#include "updates/PackageSigner.h"
#include "updates/TestSigningKey.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>
#include <zip.h>

QByteArray MakeArchive(const QList<TTestEntry>& Entries)
{
    QTemporaryDir Dir;
    const QByteArray Path = QFile::encodeName(Dir.filePath(QStringLiteral("a.zip")));
    int Error = 0;
    zip_t* Archive = zip_open(Path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Archive)
        throw std::runtime_error("zip_open");
    for (const TTestEntry& Entry : Entries) {
        zip_source_t* Source =
            zip_source_buffer(Archive, Entry.Content.constData(), Entry.Content.size(), 0);
        const zip_int64_t Index = zip_file_add(Archive, Entry.Name.constData(), Source,
                                               Entry.Utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
        if (Index < 0)
            throw std::runtime_error(zip_strerror(Archive));
        zip_set_file_compression(Archive, Index, Entry.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // Without a mode, as a zip made on Windows: libzip would give every entry 0666.
        if (Entry.Mode)
            zip_file_set_external_attributes(Archive, Index, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(Entry.Mode) << 16);
        else
            zip_file_set_external_attributes(Archive, Index, 0, ZIP_OPSYS_DOS, 0);
    }
    if (zip_close(Archive) != 0)
        throw std::runtime_error("zip_close");
    QFile File(QFile::decodeName(Path));
    File.open(QIODevice::ReadOnly);
    return File.readAll();
}

namespace {

quint32 Crc32(const QByteArray& Bytes)
{
    quint32 Crc = 0xFFFFFFFF;
    for (const char Byte : Bytes) {
        Crc ^= quint8(Byte);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320 & (0 - (Crc & 1)));
    }
    return ~Crc;
}

void Append16(QByteArray& Bytes, quint32 Value)
{
    Bytes.append(char(Value & 0xFF)).append(char((Value >> 8) & 0xFF));
}

void Append32(QByteArray& Bytes, quint32 Value)
{
    Append16(Bytes, Value & 0xFFFF);
    Append16(Bytes, Value >> 16);
}

// A stored entry's local header (Central false) or central header at Offset.
QByteArray Header(bool Central, const QByteArray& Name, const QByteArray& Data, quint32 Offset)
{
    QByteArray Bytes;
    Append32(Bytes, Central ? 0x02014b50 : 0x04034b50);
    if (Central)
        Append16(Bytes, 20);
    for (const quint32 Field : {20u, 0u, 0u, 0u, 0x21u}) // version, flags, method, time, date
        Append16(Bytes, Field);
    Append32(Bytes, Crc32(Data));
    Append32(Bytes, quint32(Data.size()));
    Append32(Bytes, quint32(Data.size()));
    Append16(Bytes, quint32(Name.size()));
    Append16(Bytes, 0);
    if (Central) {
        for (int Field = 0; Field < 3; ++Field) // comment, disk, internal attributes
            Append16(Bytes, 0);
        Append32(Bytes, 0);
        Append32(Bytes, Offset);
    }
    return Bytes + Name;
}

} // namespace

// The signature entry is added by hand too: libzip would write the overlap apart when adding it.
QByteArray MakeOverlappingArchive(const std::optional<TPackageIdentity>& SignedAs)
{
    const QByteArray Inner = "the inner file";
    const QByteArray InnerLocal = Header(false, "inner", Inner, 0);
    const QByteArray OuterData = InnerLocal + Inner;
    const QByteArray OuterLocal = Header(false, "outer", OuterData, 0);
    QByteArray Zip = OuterLocal + OuterData;
    QByteArray Directory =
        Header(true, "outer", OuterData, 0) + Header(true, "inner", Inner, quint32(OuterLocal.size()));
    quint16 Count = 2;
    if (SignedAs) {
        QTemporaryDir Dir;
        QFile File(Dir.filePath(QStringLiteral("a.zip")));
        if (!File.open(QIODevice::WriteOnly) || File.write(MakeOverlappingArchive()) < 0)
            throw std::runtime_error("cannot write the archive to sign");
        File.close();
        TPackageManifest Manifest = TPackageArchive(File.fileName()).ReadManifest();
        Manifest.SetPackage(*SignedAs);
        const QByteArray Signature = MakePackageSignature(Manifest, TestSigningKey);
        Directory += Header(true, PackageSignatureEntry, Signature, quint32(Zip.size()));
        Zip += Header(false, PackageSignatureEntry, Signature, 0) + Signature;
        ++Count;
    }
    const quint32 Start = quint32(Zip.size());
    Zip += Directory;
    Append32(Zip, 0x06054b50);
    for (const quint32 Field : {0u, 0u, quint32(Count), quint32(Count)})
        Append16(Zip, Field);
    Append32(Zip, quint32(Directory.size()));
    Append32(Zip, Start);
    Append16(Zip, 0);
    return Zip;
}

QByteArray SignArchive(const QByteArray& Zip, const TPackageIdentity& Package, const char* Key)
{
    QTemporaryDir Dir;
    QFile File(Dir.filePath(QStringLiteral("a.zip")));
    if (!File.open(QIODevice::WriteOnly) || File.write(Zip) != Zip.size())
        throw std::runtime_error("cannot write the archive to sign");
    File.close();
    SignPackage(File.fileName(), Package, Key ? Key : TestSigningKey);
    File.open(QIODevice::ReadOnly);
    return File.readAll();
}

QByteArray MakeSignedArchive(const QList<TTestEntry>& Entries, const TPackageIdentity& Package)
{
    return SignArchive(MakeArchive(Entries), Package);
}

QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QByteArray TreeHash(const QString& Folder)
{
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    QStringList Names;
    QDirIterator It(Folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (It.hasNext())
        Names << It.next();
    Names.sort();
    for (const QString& Name : Names) {
        Hash.addData(Name.toUtf8());
        const QFileInfo Info(Name);
        Hash.addData(QByteArray::number(int(Info.permissions())));
        QFile File(Name);
        if (Info.isFile() && File.open(QIODevice::ReadOnly))
            Hash.addData(File.readAll());
    }
    return Hash.result().toHex();
}
