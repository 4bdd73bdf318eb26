/*
 * Signs a zip package in place: it hashes the entries, signs the manifest made from them and
 * stores the result as the signature entry, replacing an earlier one.
 */
#include "updates/PackageSigner.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "updates/PackageArchive.h"

#include <QFile>

#include <zip.h>

using namespace Qt::StringLiterals;

void SignPackage(const QString& ZipFile, const TPackageIdentity& Package, const QByteArray& PrivateKeyPem)
{
    // The temporary archive is closed at the end of this statement, before the file is opened for
    // writing.
    TPackageManifest Manifest = TPackageArchive(ZipFile).ReadManifest();
    Manifest.SetPackage(Package);
    const QByteArray Signature = MakePackageSignature(Manifest, PrivateKeyPem);
    int Code = 0;
    zip_t* Archive = zip_open(QFile::encodeName(ZipFile).constData(), 0, &Code);
    if (!Archive)
        throw Exception(Format(u"\"%s\" kan ikke åbnes til signering", ZipFile));
    const auto Fail = [Archive, &ZipFile]() {
        // The reason is copied first, since zip_discard frees the archive that holds it.
        const QString Reason = QString::fromUtf8(zip_strerror(Archive));
        zip_discard(Archive);
        return Exception(Format(u"\"%s\" kan ikke signeres: %s", ZipFile, Reason));
    };
    const zip_int64_t Old = zip_name_locate(Archive, PackageSignatureEntry, ZIP_FL_ENC_RAW);
    if (Old >= 0 && zip_delete(Archive, zip_uint64_t(Old)) != 0)
        throw Fail();
    zip_source_t* Source =
        zip_source_buffer(Archive, Signature.constData(), zip_uint64_t(Signature.size()), 0);
    const zip_int64_t Index =
        Source ? zip_file_add(Archive, PackageSignatureEntry, Source, ZIP_FL_ENC_UTF_8) : -1;
    if (Index < 0) {
        // The archive owns the source only once zip_file_add succeeds.
        zip_source_free(Source);
        throw Fail();
    }
    if (zip_set_file_compression(Archive, zip_uint64_t(Index), ZIP_CM_STORE, 0) != 0 ||
        zip_close(Archive) != 0)
        throw Fail();
}
