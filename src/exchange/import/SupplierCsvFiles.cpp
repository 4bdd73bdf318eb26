#include "exchange/import/SupplierCsvFiles.h"

#include "exchange/import/SupplierFileReaders.h"
#include "foundation/TextReaders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QString EanColumn = u"EAN"_s;
const QString GroupNumberColumn = u"DiscountGroupNumber"_s;
const QString ValueColumns[] = {u"ProductDiscount"_s, u"ListPrice"_s, u"NetPrice"_s, GroupNumberColumn};
// The longest text of a record that a report shows.
constexpr int ShownRecordLength = 80;

void OpenForReading(QFile& File)
{
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(u"Kan ikke åbne filen %1: %2"_s.arg(File.fileName(), File.errorString()));
}

bool FileBeginsWith(const QString& FileName, const QByteArray& Text)
{
    QFile File(FileName);
    OpenForReading(File);
    const QByteArray Start = File.read(Utf8Bom.size() + Text.size());
    return Start.startsWith(Text) || Start.startsWith(QByteArray(Utf8Bom + Text));
}

bool IsLineEnd(char C)
{
    return C == '\r' || C == '\n';
}

// The last data record of the file when the file's last byte is no line end.
std::optional<TUnendedRecord> UnendedLastRecordOf(const QString& FileName, bool Utf8)
{
    QFile File(FileName);
    OpenForReading(File);
    if (File.size() == 0 || !File.seek(File.size() - 1) || IsLineEnd(File.read(1).front()))
        return std::nullopt;
    File.seek(0);
    // Line by line as the CSV reader reads the records, the header line first.
    TTextReader Reader(&File);
    Reader.ReadLine();
    TUnendedRecord Last;
    QByteArray Line;
    while (!Reader.EndOfText()) {
        Line = Reader.ReadLine();
        ++Last.Number;
    }
    if (Last.Number == 0)
        return std::nullopt;
    Last.Text = Utf8 ? QString::fromUtf8(Line) : AnsiToString(Line);
    return Last;
}

} // namespace

QString UnendedRecordText(const TUnendedRecord& Record)
{
    const QString Shown = Record.Text.size() > ShownRecordLength
                              ? Record.Text.left(ShownRecordLength) + u"..."_s
                              : Record.Text;
    return u"Filens sidste post (post %1) ender uden linjeskift, så filen kan være afskåret: \"%2\"."_s
        .arg(Record.Number)
        .arg(Shown);
}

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

bool TSupplierCsvFile::Analyze()
{
    FUnended.reset();
    if (!TCsvImporter::Analyze())
        return false;
    FUnended = UnendedLastRecordOf(FileName, Encoding() == Utf8);
    return true;
}

void TSupplierCsvFile::GetFieldReport(QStringList& Strings)
{
    TCsvImporter::GetFieldReport(Strings);
    if (FUnended)
        Strings.append(UnendedRecordText(*FUnended));
}

QStringList TSupplierCsvFile::PointDecimalColumns() const
{
    QStringList Columns;
    for (const QString& Name : NumberColumns()) {
        if (FNumberColumns.value(Name).ReadsPoint())
            Columns.append(Name);
    }
    return Columns;
}

// The file writes each column's numbers one way, and a value far down the file may be the first
// that shows which: every value is seen before any is read. The rows are then read from the
// start; it all happens in the one transaction of the import.
void TSupplierCsvFile::ReadRows(TDataReader& Reader)
{
    // CreateReader made it.
    auto& Csv = static_cast<TSupplierCsvReader&>(Reader);
    FNumberColumns.clear();
    for (const QString& Name : NumberColumns()) {
        if (Reader.IndexOfField(Name) >= 0)
            FNumberColumns.insert(Name, TSupplierNumberColumn());
    }
    // Taken once every column is in, so that no insertion moves them.
    std::vector<std::pair<int, TSupplierNumberColumn*>> Present;
    for (auto Column = FNumberColumns.begin(); Column != FNumberColumns.end(); ++Column)
        Present.emplace_back(Reader.IndexOfField(Column.key()), &Column.value());
    if (!Present.empty()) {
        while (Csv.ReadNext()) {
            const TCsvValues& Values = Csv.Values();
            for (const auto& [Index, Column] : Present) {
                if (Index < Values.Count())
                    Column->Note(Values.Values(Index));
            }
        }
        Csv.Rewind();
    }
    TCsvImporter::ReadRows(Reader);
}

bool TSupplierCsvFile::TryReadNumber(const QString& Text, const QString& Column, double& Value) const
{
    const auto Found = FNumberColumns.constFind(Column);
    return Found != FNumberColumns.cend() ? Found->TryRead(Text, Value)
                                          : TSupplierNumberColumn().TryRead(Text, Value);
}

double TSupplierCsvFile::StrictNumber(TDataReader& Reader, const QString& Column) const
{
    const QString Text = Reader.GetValueDef(Column, QString()).toString();
    double Value = 0;
    if (!TryReadNumber(Text, Column, Value))
        throw EConvertError(u"'%1' er ikke et gyldigt tal"_s.arg(Text));
    return Value;
}

double TSupplierCsvFile::LenientNumber(TDataReader& Reader, const QString& Column) const
{
    double Value = 0;
    return TryReadNumber(Reader.GetValueDef(Column, QString()).toString(), Column, Value) ? Value : 0;
}

void TDiscountGroupCsvFile::DefineFields(TCsvFieldInfos& List)
{
    List.emplace_back(u"GroupNumber"_s, true, u"Rabatgruppenr."_s);
    List.emplace_back(u"Text"_s, true, u"Tekst"_s);
    List.emplace_back(u"Discount"_s, false, u"Rabat"_s);
}

QStringList TDiscountGroupCsvFile::NumberColumns() const
{
    return {u"Discount"_s};
}

void TDiscountGroupCsvFile::GetFieldReport(QStringList& Strings)
{
    Strings.append(u"Filtype: Rabatgrupper"_s);
    TSupplierCsvFile::GetFieldReport(Strings);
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

QStringList TArticlePricingCsvFile::NumberColumns() const
{
    return {u"ProductDiscount"_s, u"ListPrice"_s, u"NetPrice"_s, u"GroupDiscount"_s};
}

bool TArticlePricingCsvFile::HasKeyColumn()
{
    return HasColumn(EanColumn) || HasColumn(GroupNumberColumn);
}

bool TArticlePricingCsvFile::HasValueColumn()
{
    return std::any_of(std::begin(ValueColumns), std::end(ValueColumns),
                       [this](const QString& Name) { return HasColumn(Name); });
}

bool TArticlePricingCsvFile::IsValid()
{
    return TSupplierCsvFile::IsValid() && HasKeyColumn() && HasValueColumn();
}

void TArticlePricingCsvFile::GetFieldReport(QStringList& Strings)
{
    Strings.append(u"Filtype: Varepriser og rabatgrupper"_s);
    TSupplierCsvFile::GetFieldReport(Strings);
    if (IsValid())
        return;
    if (!HasKeyColumn())
        Strings.append(
            u"Filen har hverken kolonnen \"%1\" eller \"%2\"."_s.arg(EanColumn, GroupNumberColumn));
    if (!HasValueColumn())
        Strings.append(u"Filen har ingen af kolonnerne \"%1\", \"%2\", \"%3\" og \"%4\"."_s.arg(
            ValueColumns[0], ValueColumns[1], ValueColumns[2], ValueColumns[3]));
    Strings.append(u"Filens kolonner: "_s + FColumns.join(u", "_s));
}
