#pragma once

#include "updates/PackageSignature.h"

#include <QByteArray>
#include <QString>

// Signs the update package ZipFile (a zip archive) as Package, the name and version that the
// update list offers it under, with an Ed25519 private key (PEM): reads every entry, then
// writes its signature entry into the archive, replacing one it had. The maker's signing tool
// does this, and the tests with their own key. Raises Exception.
void SignPackage(const QString& ZipFile, const TPackageIdentity& Package, const QByteArray& PrivateKeyPem);
