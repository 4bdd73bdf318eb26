#include "exchange/import/DiscountCsvImport.h"

#include "foundation/TextSchemeFields.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool FileBeginsWith(const QString& FileName, const QByteArray& Text)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(u"Kan ikke åbne filen %1: %2"_s.arg(FileName, File.errorString()));
    const QByteArray Start = File.read(Utf8Bom.size() + Text.size());
    return Start.startsWith(Text) || Start.startsWith(QByteArray(Utf8Bom + Text));
}

// The locale's float conversion that fails on anything but a number.
double StrictFloat(const QString& Text)
{
    double Value = 0;
    if (!TryParseLocaleFloat(Text.trimmed(), QLocale(), Value))
        throw EConvertError(u"'%1' er ikke et gyldigt tal"_s.arg(Text));
    return Value;
}

// The locale's float conversion that gives 0 for an empty or unconvertible text.
double LenientFloat(const QString& Text)
{
    double Value = 0;
    return TryParseLocaleFloat(Text.trimmed(), QLocale(), Value) ? Value : 0;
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

bool IsArticlePricingCsvFile(const QString& FileName)
{
    return FileBeginsWith(FileName, QByteArrayLiteral("EAN"));
}

bool IsDiscountGroupCsvFile(const QString& FileName)
{
    return FileBeginsWith(FileName, QByteArrayLiteral("Gro"));
}

void TDiscountGroupCsvFile::DefineFields(TCsvFieldInfos& List)
{
    List.emplace_back(u"GroupNumber"_s, true, u"Rabatgruppenr."_s);
    List.emplace_back(u"Text"_s, true, u"Tekst"_s);
    List.emplace_back(u"Discount"_s, false, u"Rabat"_s);
}

void TDiscountGroupCsvFile::GetFieldReport(QStringList& Strings)
{
    Strings.append(u"Filtype: Rabatgrupper"_s);
    TCsvImporter::GetFieldReport(Strings);
}

void TArticlePricingCsvFile::DefineFields(TCsvFieldInfos& List)
{
    const std::pair<QString, QString> Columns[] = {
        {u"EAN"_s, u"EAN-nummer"_s},
        {u"ProductNumber"_s, u"Varenummer"_s},
        {u"Text"_s, u"Tekst"_s},
        {u"Unit"_s, u"Enhed"_s},
        {u"ProductDiscount"_s, u"Varerabat"_s},
        {u"ListPrice"_s, u"Listepris"_s},
        {u"NetPrice"_s, u"Nettopris"_s},
        {u"DiscountGroupNumber"_s, u"Rabatgruppenummer"_s},
        {u"DiscountGroupName"_s, u"Rabatgruppenavn"_s},
        {u"GroupDiscount"_s, u"Grupperabat"_s},
    };
    for (const auto& [Name, Caption] : Columns)
        List.emplace_back(Name, false, Caption);
}

void TArticlePricingCsvFile::GetFieldReport(QStringList& Strings)
{
    Strings.append(u"Filtype: Varepriser og rabatgrupper"_s);
    TCsvImporter::GetFieldReport(Strings);
}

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
