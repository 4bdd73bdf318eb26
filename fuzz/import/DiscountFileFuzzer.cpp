// Reads arbitrary bytes as a fixed-format discount file through the shipped "Discount" scheme.
// What it stores goes into memory: each store must come with the values its record carried; a
// file without a record to read is refused with a reason.
#include "exchange/import/DiscountImporterBase.h"
#include "foundation/TextSchemes.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class TMemoryDiscountImporter : public TDiscountImporterBase
{
public:
    using TDiscountImporterBase::TDiscountImporterBase;

    QHash<QString, double> Groups;
    QHash<QString, double> Prices;

protected:
    void StoreDiscountGroup(const QString& GroupNumber, const QString& Text, double Discount) override
    {
        QUORVA_FUZZ_CHECK(Text.size() <= 50 && std::isfinite(Discount));
        Groups.insert(GroupNumber, Discount);
    }
    void StoreArticleDiscount(const QString& ProductId, double Discount) override
    {
        QUORVA_FUZZ_CHECK(std::isfinite(Discount));
        Prices.insert(ProductId, Discount);
    }
    void StoreArticleNetPrice(const QString& ProductId, double Price) override
    {
        QUORVA_FUZZ_CHECK(std::isfinite(Price));
        Prices.insert(ProductId, Price);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static const QTemporaryDir Folder;
    static TTextSchemeCollection Schemes = [] {
        TTextSchemeCollection Loaded;
        LoadTextSchemes(Loaded, QStringLiteral(SCHEME_FILE));
        return Loaded;
    }();
    const QString FileName = Folder.filePath(u"agreement.txt"_s);
    {
        QFile File(FileName);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(FuzzInput(Data, Size));
    }
    try {
        auto Importer = CreateImporter<TMemoryDiscountImporter>(FileName, u"1100017"_s, Schemes,
                                                                QStringLiteral(SCHEME_FILE));
        QStringList Report;
        Importer->GetFieldReport(Report);
        // A file is refused only when it holds no record to read, and then says why.
        QUORVA_FUZZ_CHECK(Importer->IsValid() == Importer->FileProblem().isEmpty());
        if (!Importer->IsValid()) {
            QUORVA_FUZZ_CHECK(Report.last() == Importer->FileProblem());
            return 0;
        }
        Importer->Execute();
        QUORVA_FUZZ_CHECK(Importer->AcceptedCount() <= Importer->RowCount());
    } catch (const Exception&) {
    }
    return 0;
}
