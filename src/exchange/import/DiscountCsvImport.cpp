/*
 * Turns the rows of two kinds of CSV file into stored discount groups and article pricings. Each
 * AcceptRecord reads its columns by name and passes the values to the running Replacement(), so it
 * works only while an import has one open. A discount-group row gives one group; an article row
 * may give a group, a pricing, both or neither.
 */
#include "exchange/import/DiscountCsvImport.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// Optional columns may be missing from a file's header: they read as empty.
QString Text(TDataReader& Reader, const QString& Name)
{
    return Reader.GetValueDef(Name, QString()).toString();
}

// Runs while the base class arguments are evaluated, so a null supplier raises the error before
// the importer base is built.
TSupplier* RequireSupplier(TSupplier* Supplier)
{
    if (!Supplier)
        throw Exception(u"Supplier is required"_s);
    return Supplier;
}

} // namespace

TDiscountGroupCsvImporter::TDiscountGroupCsvImporter(QString FileName, TSupplier* Supplier)
    : TAgreementImporter(RequireSupplier(Supplier), std::move(FileName))
{
}

bool TDiscountGroupCsvImporter::AcceptRecord(TDataReader& Reader, bool&)
{
    const QString GroupNumber = Text(Reader, u"GroupNumber"_s);
    // A row without a group number is passed over: it stores nothing, but still returns true.
    if (GroupNumber.isEmpty())
        return true;
    const QString GroupText = Text(Reader, u"Text"_s).trimmed();
    // An empty discount means 0; a filled one goes through StrictNumber, whereas the article
    // importer reads its numbers with LenientNumber.
    const double Discount = Reader.IsNull(u"Discount"_s) ? 0 : StrictNumber(Reader, u"Discount"_s);
    StoreDiscountGroup(GroupNumber, GroupText, Discount);
    return true;
}

void TDiscountGroupCsvImporter::StoreDiscountGroup(const QString& GroupNumber, const QString& Text,
                                                   double Discount)
{
    Replacement().StoreGroup(GroupNumber, Text, Discount);
}

TArticlePricingCsvImporter::TArticlePricingCsvImporter(QString FileName, TSupplier* Supplier)
    : TAgreementImporter(RequireSupplier(Supplier), std::move(FileName))
{
}

bool TArticlePricingCsvImporter::AcceptRecord(TDataReader& Reader, bool&)
{
    // Two separate statements, because a direct || would skip the pricing whenever the row had
    // stored a group.
    const bool Group = AcceptGroup(Reader);
    const bool Pricing = AcceptPricing(Reader);
    return Group || Pricing;
}

// A group that several rows name is stored when a row changes it: the last differing row wins.
bool TArticlePricingCsvImporter::AcceptGroup(TDataReader& Reader)
{
    const QString GroupNumber = Text(Reader, u"DiscountGroupNumber"_s);
    if (GroupNumber.isEmpty())
        return false;
    const QString Name = Text(Reader, u"DiscountGroupName"_s);
    const double Discount = LenientNumber(Reader, u"GroupDiscount"_s);
    // Rows giving group 12 the discounts 10, 10 and 15 under one name store it twice, ending at
    // 15; the repeated row costs no write.
    TDiscountGroup& Group = Replacement().Group(GroupNumber);
    if (Group.Text() == Name && Group.Discount() == Discount)
        return false;
    Replacement().StoreGroup(GroupNumber, Name, Discount);
    return true;
}

bool TArticlePricingCsvImporter::AcceptPricing(TDataReader& Reader)
{
    const QString ProductId = Text(Reader, u"EAN"_s);
    if (ProductId.isEmpty())
        return false;
    // An EAN that occurs again updates the pricing stored earlier in this run, so its last row
    // wins. The lambda runs before UpdatePricing returns, which keeps the captured Reader
    // reference valid.
    Replacement().UpdatePricing(ProductId, [this, &Reader](TArticlePricing& Pricing) {
        Pricing.SetText(Text(Reader, u"Text"_s));
        Pricing.SetUnitName(Text(Reader, u"Unit"_s).toLower());
        Pricing.SetDiscountRate(LenientNumber(Reader, u"ProductDiscount"_s));
        Pricing.SetListPrice(LenientNumber(Reader, u"ListPrice"_s));
        Pricing.SetNetPrice(LenientNumber(Reader, u"NetPrice"_s));
    });
    return true;
}
