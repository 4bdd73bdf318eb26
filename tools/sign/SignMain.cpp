// Signs update packages for the web update:
//
//     QuorvaSign --key KEY.pem PACKAGE.zip...   writes each package's signature entry
//     QuorvaSign --public-key KEY.pem           prints the key's public half for
//                                               [WebUpdate] PublicKey
//
// KEY.pem is an Ed25519 private key, as "openssl genpkey -algorithm ed25519" writes it. Sign a
// package after its last change: any later change of an entry fails its installation.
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
    std::fputs("usage: QuorvaSign --key KEY.pem PACKAGE.zip...\n"
               "       QuorvaSign --public-key KEY.pem\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    const QStringList Arguments = Application.arguments().mid(1);
    if (Arguments.size() < 2)
        return Usage();
    try {
        if (Arguments[0] == QLatin1String("--public-key") && Arguments.size() == 2) {
            std::printf("%s\n", PublicKeyOfPrivateKey(ReadKey(Arguments[1])).toUtf8().constData());
            return 0;
        }
        if (Arguments[0] != QLatin1String("--key") || Arguments.size() < 3)
            return Usage();
        const QByteArray Key = ReadKey(Arguments[1]);
        for (const QString& Package : Arguments.mid(2))
            SignPackage(Package, Key);
    } catch (const Exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
