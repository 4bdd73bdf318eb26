/*
 * Writes, reads and checks the signature entry of an update package. MakePackageSignature signs
 * the bytes of TPackageManifest::Text and appends the signature as a last line;
 * ReadPackageSignature splits such an entry again and rebuilds the manifest from its lines.
 * Reading checks the form alone: whether the signature holds is known only once the Signed bytes
 * and the Signature it returns have gone through VerifyEd25519 with a public key. Writer and
 * reader share the tags and EncodedName, so a change to either side must be matched in the other.
 */
#include "updates/PackageSignature.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Part of the signed bytes, line end included: with another text here, entries signed before are
// no longer read.
const QByteArray Header = "Quorva package signature 2\n";
// What the earlier signing tool wrote: entries only, no package.
const QByteArray EarlierHeader = "Quorva package signature 1\n";
// The blank at the end belongs to the tag, so the version starts right at PackageTag.size().
const QByteArray PackageTag = "package ";
const QByteArray SignatureTag = "ed25519 ";
constexpr qsizetype Ed25519KeySize = 32;
constexpr qsizetype Ed25519SignatureSize = 64;
constexpr qsizetype Sha256Size = 32;

struct TKeyFree
{
    void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct TContextFree
{
    void operator()(EVP_MD_CTX* Context) const { EVP_MD_CTX_free(Context); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyFree>;
using TContext = std::unique_ptr<EVP_MD_CTX, TContextFree>;

TKey ReadPrivateKey(const QByteArray& Pem)
{
    // The BIO reads straight from Pem's memory without a copy, so Pem must outlive it.
    std::unique_ptr<BIO, int (*)(BIO*)> Bio(BIO_new_mem_buf(Pem.constData(), int(Pem.size())), BIO_free);
    TKey Key(Bio ? PEM_read_bio_PrivateKey(Bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A PEM text may hold another kind of key, such as RSA, which parses well but cannot make this
    // signature.
    if (!Key || !EVP_PKEY_is_a(Key.get(), "ED25519"))
        throw Exception(u"Nøglen er ingen privat Ed25519-nøgle i PEM-form"_s);
    return Key;
}

QByteArray EncodedName(const QString& Name)
{
    // Blanks and line ends are encoded, so a name can never break the line format: "Data/å b"
    // becomes "Data/%C3%A5%20b", with the "/" kept.
    return Name.toUtf8().toPercentEncoding("/");
}

[[noreturn]] void Malformed(int Line, QStringView What)
{
    throw Exception(Format(u"signaturen er ikke i den kendte form (linje %d: %s)", Line, What));
}

bool IsLowerHex(QByteArrayView Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char Char) {
        return (Char >= '0' && Char <= '9') || (Char >= 'a' && Char <= 'f');
    });
}

// A size as MakePackageSignature writes it: decimal digits, no sign, no leading zero.
bool ReadSize(QByteArrayView Text, qint64& Size)
{
    // Eighteen digits stay below the largest qint64, so the sum below cannot overflow. "0" is
    // read, "007" and an empty text are not.
    if (Text.isEmpty() || Text.size() > 18 || (Text.size() > 1 && Text[0] == '0'))
        return false;
    Size = 0;
    for (const char Char : Text) {
        if (Char < '0' || Char > '9')
            return false;
        Size = Size * 10 + (Char - '0');
    }
    return true;
}

// A name as EncodedName writes it, else empty.
QString ReadName(QByteArrayView Encoded)
{
    // "%41" decodes to "A", which is written back as "A" and so differs: refused. Broken UTF-8
    // fails in the same way, since its replacement character encodes to other bytes.
    const QString Name = QString::fromUtf8(QByteArray::fromPercentEncoding(Encoded.toByteArray()));
    // Only the one spelling the writer gives is read, so that no two texts name one thing.
    return !Name.isEmpty() && EncodedName(Name) == Encoded ? Name : QString();
}

TPackageIdentity ReadPackageLine(QByteArrayView Line, int Number)
{
    // In "package 12 Tools" the search starts at 8 and finds the blank at 10: the version is the 2
    // characters from 8, the name starts at 11.
    const qsizetype Blank = Line.indexOf(' ', PackageTag.size());
    qint64 Version = 0;
    if (!Line.startsWith(PackageTag) || Blank < 0 ||
        !ReadSize(Line.sliced(PackageTag.size(), Blank - PackageTag.size()), Version) ||
        Version > std::numeric_limits<int>::max())
        Malformed(Number, u"pakkens version mangler");
    TPackageIdentity Package{ReadName(Line.sliced(Blank + 1)), int(Version)};
    if (Package.Name.isEmpty())
        Malformed(Number, u"pakkens navn mangler");
    return Package;
}

TManifestEntry ReadManifestLine(QByteArrayView Line, int Number)
{
    const qsizetype First = Line.indexOf(' ');
    // Only the first two blanks separate fields. A third would fall into the name, where ReadName
    // refuses it, as a blank is written "%20".
    const qsizetype Second = First < 0 ? -1 : Line.indexOf(' ', First + 1);
    if (Second < 0)
        Malformed(Number, u"der mangler et felt");
    const QByteArrayView Hash = Line.first(First);
    const QByteArrayView Size = Line.sliced(First + 1, Second - First - 1);
    const QByteArrayView Encoded = Line.sliced(Second + 1);
    TManifestEntry Entry;
    // This has to come before fromHex, which skips characters that are no hex digits instead of
    // failing. Capitals are refused to keep one spelling per hash.
    if (Hash.size() != 2 * Sha256Size || !IsLowerHex(Hash))
        Malformed(Number, u"ugyldig SHA-256");
    Entry.Sha256 = QByteArray::fromHex(Hash.toByteArray());
    if (!ReadSize(Size, Entry.Size))
        Malformed(Number, u"ugyldig størrelse");
    Entry.Name = ReadName(Encoded);
    if (Entry.Name.isEmpty())
        Malformed(Number, u"ugyldigt navn");
    // The signature entry is made from the manifest, so its own hash could not be known when the
    // manifest is written.
    if (Entry.Name == QLatin1String(PackageSignatureEntry))
        Malformed(Number, u"signaturen nævner sig selv");
    return Entry;
}

} // namespace

// Keeps the OpenSSL types out of the header.
struct TSha256::TState
{
    TContext Context{EVP_MD_CTX_new()};
};

TSha256::TSha256()
    : FState(std::make_unique<TState>())
{
    if (!FState->Context || EVP_DigestInit_ex(FState->Context.get(), EVP_sha256(), nullptr) != 1)
        throw Exception(u"SHA-256 kan ikke beregnes"_s);
}

// Defined here because unique_ptr can delete a TState only where the type is complete.
TSha256::~TSha256() = default;

void TSha256::Add(const char* Data, qint64 Size)
{
    EVP_DigestUpdate(FState->Context.get(), Data, size_t(Size));
}

QByteArray TSha256::Result()
{
    QByteArray Digest(Sha256Size, '\0');
    unsigned Length = 0;
    EVP_DigestFinal_ex(FState->Context.get(), reinterpret_cast<unsigned char*>(Digest.data()), &Length);
    // A finished context takes no more data until it is set up again; this makes the object ready
    // for the next Add.
    EVP_DigestInit_ex(FState->Context.get(), EVP_sha256(), nullptr);
    return Digest;
}

bool TPackageManifest::Add(TManifestEntry Entry)
{
    if (FIndex.contains(Entry.Name))
        return false;
    // The size before the append is the new entry's position. The index is filled first because
    // the append moves Entry, and its name, away.
    FIndex.insert(Entry.Name, FEntries.size());
    FEntries.append(std::move(Entry));
    return true;
}

const TManifestEntry* TPackageManifest::Find(const QString& Name) const
{
    const auto Found = FIndex.constFind(Name);
    // Points into FEntries, so a later Add, which may move the list's storage, can leave the
    // pointer dangling.
    return Found == FIndex.constEnd() ? nullptr : &FEntries[*Found];
}

// The entries come out in the order they were added, so the same entries in another order give
// another text and another signature.
QByteArray TPackageManifest::Text() const
{
    QByteArray Text =
        Header + PackageTag + QByteArray::number(FPackage.Version) + ' ' + EncodedName(FPackage.Name) + '\n';
    for (const TManifestEntry& Entry : FEntries)
        Text += Entry.Sha256.toHex() + ' ' + QByteArray::number(Entry.Size) + ' ' + EncodedName(Entry.Name) +
                '\n';
    return Text;
}

TPackageSignature ReadPackageSignature(const QByteArray& Entry)
{
    if (Entry.size() > MaxPackageSignatureSize)
        throw Exception(u"signaturen er for stor"_s);
    if (Entry.startsWith(EarlierHeader))
        throw Exception(
            u"den er lavet af det tidligere signeringsværktøj og nævner hverken pakkens navn eller "
            u"version; pakken skal signeres igen"_s);
    if (!Entry.startsWith(Header) || !Entry.endsWith('\n'))
        Malformed(1, u"ukendt begyndelse eller slutning");
    TPackageSignature Result;
    // The search starts before the closing line end, so it finds the one that ends the line before
    // the last. In "a\nb\n" (4 bytes) it starts at 2 and finds 1: Last is 2, Signed is "a\n" and
    // Tagged is "b". With a single line, Last is 0 and the tag check refuses it.
    const qsizetype Last = Entry.lastIndexOf('\n', Entry.size() - 2) + 1;
    Result.Signed = Entry.left(Last);
    const QByteArray Tagged = Entry.mid(Last, Entry.size() - Last - 1);
    const auto Decoded = QByteArray::fromBase64Encoding(Tagged.mid(SignatureTag.size()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // 64 bytes leave spare bits in the last base64 character, so several texts would decode to the
    // same signature; encoding it again admits just one.
    if (!Tagged.startsWith(SignatureTag) || !Decoded || Decoded.decoded.size() != Ed25519SignatureSize ||
        Decoded.decoded.toBase64() != Tagged.mid(SignatureTag.size()))
        Malformed(int(Result.Signed.count('\n')) + 1, u"ingen Ed25519-signatur");
    Result.Signature = Decoded.decoded;
    // Signed is not empty here, so it holds the whole header and ends with a line end.
    const qsizetype PackageEnd = Result.Signed.indexOf('\n', Header.size());
    if (PackageEnd < 0)
        Malformed(2, u"pakkens navn og version mangler");
    Result.Manifest.SetPackage(
        ReadPackageLine(QByteArrayView(Result.Signed).sliced(Header.size(), PackageEnd - Header.size()), 2));
    int Number = 2;
    for (qsizetype Start = PackageEnd + 1; Start < Result.Signed.size(); ++Number) {
        // Always found, as Signed ends with a line end.
        const qsizetype End = Result.Signed.indexOf('\n', Start);
        const TManifestEntry Line =
            ReadManifestLine(QByteArrayView(Result.Signed).sliced(Start, End - Start), Number + 1);
        if (!Result.Manifest.Add(Line))
            Malformed(Number + 1, u"et navn står der to gange");
        Start = End + 1;
    }
    return Result;
}

QByteArray MakePackageSignature(const TPackageManifest& Manifest, const QByteArray& PrivateKeyPem)
{
    // ReadSize knows no sign, so a negative version could not be read back; 0 is allowed.
    if (Manifest.Package().Name.isEmpty() || Manifest.Package().Version < 0)
        throw Exception(u"Pakkens navn og version skal angives"_s);
    const TKey Key = ReadPrivateKey(PrivateKeyPem);
    const QByteArray Text = Manifest.Text();
    QByteArray Signature(Ed25519SignatureSize, '\0');
    size_t Length = size_t(Signature.size());
    const TContext Context(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing and takes the whole message in one
    // call. Length goes in as the room available and comes back as the bytes written.
    if (!Context || EVP_DigestSignInit(Context.get(), nullptr, nullptr, nullptr, Key.get()) != 1 ||
        EVP_DigestSign(Context.get(), reinterpret_cast<unsigned char*>(Signature.data()), &Length,
                       reinterpret_cast<const unsigned char*>(Text.constData()), size_t(Text.size())) != 1 ||
        Length != size_t(Ed25519SignatureSize))
        throw Exception(u"Manifestet kan ikke signeres"_s);
    return Text + SignatureTag + Signature.toBase64() + '\n';
}

bool VerifyEd25519(const QByteArray& Message, const QByteArray& Signature, const QByteArray& PublicKey)
{
    // Wrong lengths, such as the empty key DecodePublicKey gives for a bad text, count as a
    // signature that does not match.
    if (PublicKey.size() != Ed25519KeySize || Signature.size() != Ed25519SignatureSize)
        return false;
    const TKey Key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                               reinterpret_cast<const unsigned char*>(PublicKey.constData()),
                                               size_t(PublicKey.size())));
    const TContext Context(EVP_MD_CTX_new());
    // OpenSSL answers 1 for a match, while 0 or a negative number means mismatch or error, so the
    // results are compared with 1 and not just tested for non-zero.
    return Key && Context &&
           EVP_DigestVerifyInit(Context.get(), nullptr, nullptr, nullptr, Key.get()) == 1 &&
           EVP_DigestVerify(Context.get(), reinterpret_cast<const unsigned char*>(Signature.constData()),
                            size_t(Signature.size()),
                            reinterpret_cast<const unsigned char*>(Message.constData()),
                            size_t(Message.size())) == 1;
}

QByteArray DecodePublicKey(const QString& Base64)
{
    const auto Decoded =
        QByteArray::fromBase64Encoding(Base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return Decoded && Decoded.decoded.size() == Ed25519KeySize ? Decoded.decoded : QByteArray();
}

QString DefaultUpdatePublicKey()
{
    return u"93j4shtBXUvCCi02GYHk7MQw2gpKDFazj33HyAXrBoY="_s;
}

QString PublicKeyOfPrivateKey(const QByteArray& PrivateKeyPem)
{
    const TKey Key = ReadPrivateKey(PrivateKeyPem);
    QByteArray Public(Ed25519KeySize, '\0');
    size_t Length = size_t(Public.size());
    // The result is in the form that DecodePublicKey reads back.
    if (EVP_PKEY_get_raw_public_key(Key.get(), reinterpret_cast<unsigned char*>(Public.data()), &Length) !=
            1 ||
        Length != size_t(Ed25519KeySize))
        throw Exception(u"Den offentlige nøgle kan ikke udledes"_s);
    return QString::fromLatin1(Public.toBase64());
}
