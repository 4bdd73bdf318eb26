// Feeds arbitrary bytes as a package's signature entry. What the reader takes is exactly the
// text the signer writes for its manifest (one spelling per manifest, so no two texts vouch
// for the same entries) and names each entry once; a signature that the tests' key accepts
// accepts no other text.
#include "support/FuzzSupport.h"
#include "updates/PackageSignature.h"
#include "updates/TestSigningKey.h"

#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Entry = FuzzInput(Data, Size);
    TPackageSignature Signature;
    try {
        Signature = ReadPackageSignature(Entry);
    } catch (const Exception&) {
        return 0;
    }
    QUORVA_FUZZ_CHECK(Signature.Manifest.Text() == Signature.Signed);
    QUORVA_FUZZ_CHECK(Signature.Signature.size() == 64);
    for (const TManifestEntry& Line : Signature.Manifest.Entries()) {
        QUORVA_FUZZ_CHECK(Signature.Manifest.Find(Line.Name) == &Line);
        QUORVA_FUZZ_CHECK(Line.Size >= 0 && Line.Sha256.size() == 32);
    }
    const QByteArray Key = DecodePublicKey(QString::fromLatin1(TestPublicKey));
    if (VerifyEd25519(Signature.Signed, Signature.Signature, Key)) {
        QByteArray Changed = Signature.Signed;
        Changed[Changed.size() / 2] = char(Changed[Changed.size() / 2] ^ 1);
        QUORVA_FUZZ_CHECK(!VerifyEd25519(Changed, Signature.Signature, Key));
    }
    return 0;
}
