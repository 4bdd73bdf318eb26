// Feeds arbitrary bytes to the supplier file import as a file of any kind: recognised by its
// first bytes, imported into a supplier of a small user database. Whatever happens, the import
// is whole or not at all, no transaction stays open, and an import that succeeds leaves an
// agreement that is not empty.
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/suppliers/Contacts.h"
#include "exchange/import/DiscountFileImporters.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct TWorld
{
    QTemporaryDir Folder;
    std::unique_ptr<TUserDataContext> User;
    TInstantPtr<TSupplier> Supplier;

    TWorld()
    {
        RegisterModelClasses();
        QFile::copy(QStringLiteral(SCHEME_FILE), Folder.filePath(AppFileNamePart(u".sch"_s)));
        InstallGlobalObjects(std::make_unique<TGlobalObjects>(Folder.path()));
        User = std::make_unique<TUserDataContext>(nullptr, Folder.filePath(u"Quorva.prvdb"_s), false);
        User->Connect();
        Supplier = InstantCreate<TSupplier>(User->Connector());
        Supplier->SetId(u"1100017"_s);
        Supplier->Store();
    }
    ~TWorld()
    {
        Supplier = nullptr;
        User.reset();
        ReleaseGlobalObjects();
    }
    int Rows() const
    {
        return User->Connector()
            ->SelectValue(u"SELECT (SELECT COUNT(*) FROM DiscountGroup) + "
                          "(SELECT COUNT(*) FROM ArticlePricing)"_s)
            .toInt();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static TWorld World;
    const QString FileName = World.Folder.filePath(u"agreement.csv"_s);
    {
        QFile File(FileName);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(FuzzInput(Data, Size));
    }
    const int Before = World.Rows();
    bool Failed = false;
    bool Imported = false;
    try {
        std::unique_ptr<TDataImporter> Importer = CreateDiscountFileImporter(FileName, World.Supplier.get());
        QStringList Report;
        Importer->GetFieldReport(Report);
        if (Importer->IsValid()) {
            Importer->Execute();
            Imported = true;
        }
    } catch (const Exception&) {
        Failed = true;
    }
    QUORVA_FUZZ_CHECK(!World.User->Connector()->InTransaction());
    if (Failed || !Imported)
        QUORVA_FUZZ_CHECK(World.Rows() == Before);
    else
        QUORVA_FUZZ_CHECK(World.Rows() > 0);
    return 0;
}
