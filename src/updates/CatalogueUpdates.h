#pragma once

#include <QString>

#include <functional>

class TPatchClient;

// What the patch steps need of the catalogue and of the stored patch level, so that their
// rules run against any database.
struct TCatalogueAccess
{
    // The catalogue database file.
    QString Path;
    std::function<QString()> ReadVersion;
    std::function<void()> Disconnect;
    std::function<int()> ReadLevel;
    std::function<void(int Level)> WriteLevel;
};

// The whole catalogue from the patch service: downloaded into a temporary file beside the
// catalogue, which replaces it only when the download succeeded and the file passes the
// catalogue's check (CatalogueFault); then the stored level is the service's last. The reason
// in Danish when it failed, with catalogue and level as they were; empty when it succeeded.
QString DownloadFullDatabase(const TPatchClient& Client, const TCatalogueAccess& Catalogue);

// Brings the catalogue to the service's last patch level when the user agrees: patch by patch
// from the stored level, or whole when it is more than six behind, older than the service's
// first patch, or a patch failed. A failed whole download is told, and the catalogue goes on
// at the level it reached; only when that catalogue is damaged too does it raise Exception.
// Afterwards the user sees the old and the new version. False when the service could not be
// asked for its patches.
bool UpdateCatalogues(const TPatchClient& Client, const TCatalogueAccess& Catalogue);
