#include "updates/TestArchive.h"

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
        zip_set_file_compression(Archive, Index, ZIP_CM_STORE, 0);
        if (Entry.Mode)
            zip_file_set_external_attributes(Archive, Index, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(Entry.Mode) << 16);
    }
    if (zip_close(Archive) != 0)
        throw std::runtime_error("zip_close");
    QFile File(QFile::decodeName(Path));
    File.open(QIODevice::ReadOnly);
    return File.readAll();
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
