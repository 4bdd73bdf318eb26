#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// The root entry of an update package that vouches for the package and all its other entries:
// a manifest of the package's name and version and of each entry's name, size and SHA-256, and
// an Ed25519 signature over that manifest by the maker's key. The entry itself is never
// unpacked.
inline constexpr char PackageSignatureEntry[] = "QUORVA-SIGNATURE";
// A signature entry larger than this is refused unread.
inline constexpr qint64 MaxPackageSignatureSize = 32 * 1024 * 1024;

struct TManifestEntry
{
    // The entry's name as the program reads it, "/" between folders.
    QString Name;
    qint64 Size = 0;
    // 32 bytes.
    QByteArray Sha256;
};

// Which package of the update list a signature is made for: its name (the key of its line in
// [Files]) and its version.
struct TPackageIdentity
{
    QString Name;
    int Version = 0;
};

// The package and the entries a signature names, the entries in its order, each name once.
class TPackageManifest
{
public:
    const TPackageIdentity& Package() const { return FPackage; }
    void SetPackage(TPackageIdentity Package) { FPackage = std::move(Package); }
    // False (and nothing added) when the name is there already.
    bool Add(TManifestEntry Entry);
    const TManifestEntry* Find(const QString& Name) const;
    int Count() const { return int(FEntries.size()); }
    const QList<TManifestEntry>& Entries() const { return FEntries; }
    // The text that is signed: a header line, the line "package <version> <name>", then one
    // line per entry, "<sha256 in hex> <size> <name>", each name percent-encoded as UTF-8.
    QByteArray Text() const;

private:
    TPackageIdentity FPackage;
    QList<TManifestEntry> FEntries;
    QHash<QString, qsizetype> FIndex;
};

// A signature entry taken apart.
struct TPackageSignature
{
    TPackageManifest Manifest;
    // The manifest's text as the entry holds it: what the signature is over.
    QByteArray Signed;
    // 64 bytes.
    QByteArray Signature;
};

// Reads a signature entry: the manifest's text, then the line "ed25519 <signature in base64>".
// Only the exact form that MakePackageSignature writes is read; anything else, the form of the
// earlier tool that named no package included, raises Exception with the reason (Danish).
TPackageSignature ReadPackageSignature(const QByteArray& Entry);
// The signature entry of Manifest signed with an Ed25519 private key (PEM, as openssl genpkey
// writes it). Raises Exception when the key cannot be used.
QByteArray MakePackageSignature(const TPackageManifest& Manifest, const QByteArray& PrivateKeyPem);
// Whether Signature is PublicKey's (32 raw bytes) over Message.
bool VerifyEd25519(const QByteArray& Message, const QByteArray& Signature, const QByteArray& PublicKey);

// The installation's key in the form the ini file keeps it: the 32 bytes in base64. An empty
// result for anything else.
QByteArray DecodePublicKey(const QString& Base64);
// The maker's public key, which the installation trusts unless [WebUpdate] PublicKey names
// another.
QString DefaultUpdatePublicKey();
// The public half of a private key (PEM) in the ini file's form. Raises Exception.
QString PublicKeyOfPrivateKey(const QByteArray& PrivateKeyPem);

// SHA-256 over data given in pieces.
class TSha256
{
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Add(const char* Data, qint64 Size);
    // The 32 bytes; the object starts over afterwards.
    QByteArray Result();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
