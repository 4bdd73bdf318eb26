#include "exchange/import/DiscountCsvImport.h"

#include "foundation/TextSchemeFields.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The locale's float conversion; a text that it rejects and that is digits, one "." and digits
// is read with the point as decimal separator, as wholesalers' programs write it whatever the
// locale. A text the locale takes ("1.250" is 1250 in Danish) is read as the locale has it.
bool TryParseSupplierFloat(const QString& Text, double& Value)
{
    static const QRegularExpression PointDecimal(u"^[0-9]+\\.[0-9]+$"_s);
    const QString Trimmed = Text.trimmed();
    return TryParseLocaleFloat(Trimmed, QLocale(), Value) ||
           (PointDecimal.match(Trimmed).hasMatch() && TryParseLocaleFloat(Trimmed, QLocale::c(), Value));
}

// Fails on anything but a number.
double StrictFloat(const QString& Text)
{
    double Value = 0;
    if (!TryParseSupplierFloat(Text, Value))
        throw EConvertError(u"'%1' er ikke et gyldigt tal"_s.arg(Text));
    return Value;
}

// Gives 0 for an empty or unconvertible text.
double LenientFloat(const QString& Text)
{
    double Value = 0;
    return TryParseSupplierFloat(Text, Value) ? Value : 0;
}

// Optional columns may be missing from a file's header: they read as empty.
QString Text(TDataReader& Reader, const QString& Name)
{
    return Reader.GetValueDef(Name, QString()).toString();
}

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
    if (GroupNumber.isEmpty())
        return true;
    const QString GroupText = Text(Reader, u"Text"_s).trimmed();
    const double Discount = Reader.IsNull(u"Discount"_s) ? 0 : StrictFloat(Text(Reader, u"Discount"_s));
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
    const double Discount = LenientFloat(Text(Reader, u"GroupDiscount"_s));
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
    Replacement().UpdatePricing(ProductId, [&Reader](TArticlePricing& Pricing) {
        Pricing.SetText(Text(Reader, u"Text"_s));
        Pricing.SetUnitName(Text(Reader, u"Unit"_s).toLower());
        Pricing.SetDiscountRate(LenientFloat(Text(Reader, u"ProductDiscount"_s)));
        Pricing.SetListPrice(LenientFloat(Text(Reader, u"ListPrice"_s)));
        Pricing.SetNetPrice(LenientFloat(Text(Reader, u"NetPrice"_s)));
    });
    return true;
}
