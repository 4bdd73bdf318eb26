// Signs update packages for the web update:
//
//     QuorvaSign --key KEY.pem NAME VERSION PACKAGE.zip   writes the package's signature entry
//     QuorvaSign --public-key KEY.pem                      prints the key's public half for
//                                                          [WebUpdate] PublicKey
//
// KEY.pem is an Ed25519 private key, as "openssl genpkey -algorithm ed25519" writes it. NAME and
// VERSION are the package's line in the update list ("NAME=PACKAGE.zip;VERSION" in [Files]):
// the signature vouches for them too, so that the package installs under no other name or
// version. Sign a package after its last change: any later change of an entry fails its
// installation.
#include "platform/rtl/Exceptions.h"
#include "updates/PackageSignature.h"
#include "updates/PackageSigner.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

QByteArray ReadKey(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("\"%1\" kan ikke læses: %2").arg(FileName, File.errorString()));
    return File.readAll();
}

int Usage()
{
    std::fputs("usage: QuorvaSign --key KEY.pem NAME VERSION PACKAGE.zip\n"
               "       QuorvaSign --public-key KEY.pem\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    const QStringList Arguments = Application.arguments().mid(1);
    try {
        if (Arguments.size() == 2 && Arguments[0] == QLatin1String("--public-key")) {
            std::printf("%s\n", PublicKeyOfPrivateKey(ReadKey(Arguments[1])).toUtf8().constData());
            return 0;
        }
        if (Arguments.size() != 5 || Arguments[0] != QLatin1String("--key") || Arguments[2].isEmpty())
            return Usage();
        bool Numeric = false;
        const int Version = Arguments[3].toInt(&Numeric);
        if (!Numeric || Version < 0)
            throw Exception(
                QStringLiteral("Versionen \"%1\" er intet heltal fra 0 og op").arg(Arguments[3]));
        SignPackage(Arguments[4], {Arguments[2], Version}, ReadKey(Arguments[1]));
    } catch (const Exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
