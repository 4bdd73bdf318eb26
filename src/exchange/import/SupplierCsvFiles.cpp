#include "exchange/import/SupplierCsvFiles.h"

#include "exchange/import/SupplierFileReaders.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QString EanColumn = u"EAN"_s;
const QString GroupNumberColumn = u"DiscountGroupNumber"_s;

bool FileBeginsWith(const QString& FileName, const QByteArray& Text)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(u"Kan ikke åbne filen %1: %2"_s.arg(FileName, File.errorString()));
    const QByteArray Start = File.read(Utf8Bom.size() + Text.size());
    return Start.startsWith(Text) || Start.startsWith(QByteArray(Utf8Bom + Text));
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

std::unique_ptr<TDataReader> TSupplierCsvFile::CreateReader(QIODevice* Stream)
{
    return std::make_unique<TSupplierCsvReader>(Stream, QLatin1Char('"'), QLatin1Char(';'));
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
        {EanColumn, u"EAN-nummer"_s},
        {u"ProductNumber"_s, u"Varenummer"_s},
        {u"Text"_s, u"Tekst"_s},
        {u"Unit"_s, u"Enhed"_s},
        {u"ProductDiscount"_s, u"Varerabat"_s},
        {u"ListPrice"_s, u"Listepris"_s},
        {u"NetPrice"_s, u"Nettopris"_s},
        {GroupNumberColumn, u"Rabatgruppenummer"_s},
        {u"DiscountGroupName"_s, u"Rabatgruppenavn"_s},
        {u"GroupDiscount"_s, u"Grupperabat"_s},
    };
    for (const auto& [Name, Caption] : Columns)
        List.emplace_back(Name, false, Caption);
}

void TArticlePricingCsvFile::AnalyzeHeader(TDataReader& Reader)
{
    TSupplierCsvFile::AnalyzeHeader(Reader);
    FColumns.clear();
    for (int I = 0; I < Reader.GetFieldCount(); ++I)
        FColumns.append(Reader.GetFieldName(I));
}

bool TArticlePricingCsvFile::HasColumn(const QString& Name)
{
    const TCsvFieldInfos& Infos = FieldInfos();
    return std::any_of(Infos.begin(), Infos.end(),
                       [&Name](const TCsvFieldInfo& Info) { return Info.Name == Name && Info.Found; });
}

bool TArticlePricingCsvFile::IsValid()
{
    return TSupplierCsvFile::IsValid() && (HasColumn(EanColumn) || HasColumn(GroupNumberColumn));
}

void TArticlePricingCsvFile::GetFieldReport(QStringList& Strings)
{
    Strings.append(u"Filtype: Varepriser og rabatgrupper"_s);
    TCsvImporter::GetFieldReport(Strings);
    if (IsValid())
        return;
    Strings.append(u"Filen har hverken kolonnen \"%1\" eller \"%2\"."_s.arg(EanColumn, GroupNumberColumn));
    Strings.append(u"Filens kolonner: "_s + FColumns.join(u", "_s));
}
