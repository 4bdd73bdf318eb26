#include "exchange/import/DiscountImport.h"

#include "Common/Model/data/GlobalObjects.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

// Defined beside the importer, not the reader: the reader of record files and the model each
// declare a class TTextWriter of their own, so that no source file may include both.
TDiscountImporterBase::TDiscountImporterBase(QString FileName, QString ExpectedSupplierNumber)
    : TDiscountImporterBase(std::move(FileName), std::move(ExpectedSupplierNumber),
                            GlobalObjects().GetTextSchemes(), GlobalObjects().ProgramFileName(u".sch"_s))
{
}

namespace {

TSupplier* RequireSupplier(TSupplier* Supplier)
{
    if (!Supplier)
        throw Exception(u"Supplier is unassigned"_s);
    return Supplier;
}

} // namespace

TDiscountImporter::TDiscountImporter(QString FileName, TSupplier* Supplier)
    : TAgreementImporter(Supplier, std::move(FileName), RequireSupplier(Supplier)->Id())
{
}

void TDiscountImporter::StoreDiscountGroup(const QString& GroupNumber, const QString& Text, double Discount)
{
    Replacement().StoreGroup(GroupNumber, Text, Discount);
}

void TDiscountImporter::StoreArticleDiscount(const QString& ProductId, double Discount)
{
    Replacement().UpdatePricing(ProductId, [Discount](TArticlePricing& P) { P.SetDiscountRate(Discount); });
}

void TDiscountImporter::StoreArticleListPrice(const QString& ProductId, double Price)
{
    Replacement().UpdatePricing(ProductId, [Price](TArticlePricing& P) { P.SetListPrice(Price); });
}

void TDiscountImporter::StoreArticleNetPrice(const QString& ProductId, double Price)
{
    Replacement().UpdatePricing(ProductId, [Price](TArticlePricing& P) { P.SetNetPrice(Price); });
}
