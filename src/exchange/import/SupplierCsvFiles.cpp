#include "exchange/import/SupplierCsvFiles.h"

#include "exchange/import/SupplierFileReaders.h"
#include "foundation/Csv.h"
#include "foundation/TextReaders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr char Delimiter = ';';
constexpr char Quote = '"';
const QString EanColumn = u"EAN"_s;
const QString GroupNumberColumn = u"DiscountGroupNumber"_s;
const QString ValueColumns[] = {u"ProductDiscount"_s, u"ListPrice"_s, u"NetPrice"_s, GroupNumberColumn};
// The longest text of a record that a report shows.
constexpr int ShownRecordLength = 80;
// A discount of more, either way, takes more than the whole price or adds more than it.
constexpr double MaxDiscount = 100;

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

void SplitRecord(const QByteArray& Record, QStringList& Fields)
{
    TCsvParser::Split(QString::fromLatin1(Record), Fields, QLatin1Char(Delimiter), QLatin1Char(Quote));
}

// What the analysis learns from every record of the file.
struct TRecordSurvey
{
    std::optional<TUnendedRecord> Unended;
    QStringList FilledKeys;
};

// The file's records as the CSV reader reads them, the header first: how the last one ends, and
// which of Keys hold a value in some record. Quotes, delimiters and line ends are the same bytes
// in either encoding, so only the last record is decoded.
TRecordSurvey SurveyRecords(const QString& FileName, bool Utf8, const QStringList& Keys)
{
    QFile File(FileName);
    OpenForReading(File);
    TTextReader Reader(&File);
    QByteArray Record;
    QStringList Fields;
    Reader.ReadCsvRecord(Record, Delimiter, Quote);
    if (Record.startsWith(Utf8Bom))
        Record.remove(0, Utf8Bom.size());
    SplitRecord(Record, Fields);
    std::vector<std::pair<qsizetype, QString>> Unfilled;
    for (const QString& Key : Keys) {
        if (const qsizetype Field = Fields.indexOf(Key); Field >= 0)
            Unfilled.emplace_back(Field, Key);
    }
    TRecordSurvey Survey;
    int Number = 0;
    bool Ended = true;
    while (!Reader.EndOfCsvText()) {
        Ended = Reader.ReadCsvRecord(Record, Delimiter, Quote);
        ++Number;
        if (Unfilled.empty())
            continue;
        SplitRecord(Record, Fields);
        for (auto Key = Unfilled.begin(); Key != Unfilled.end();) {
            if (Key->first < Fields.size() && !Fields[Key->first].isEmpty()) {
                Survey.FilledKeys.append(Key->second);
                Key = Unfilled.erase(Key);
            } else {
                ++Key;
            }
        }
    }
    if (!Ended && Number > 0)
        Survey.Unended = TUnendedRecord{Number, Utf8 ? QString::fromUtf8(Record) : AnsiToString(Record)};
    return Survey;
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
    return std::make_unique<TSupplierCsvReader>(Stream, QLatin1Char(Quote), QLatin1Char(Delimiter));
}

bool TSupplierCsvFile::Analyze()
{
    FUnended.reset();
    FFilledKeys.clear();
    if (!TCsvImporter::Analyze())
        return false;
    TRecordSurvey Survey = SurveyRecords(FileName, Encoding() == Utf8, KeyColumns());
    FUnended = std::move(Survey.Unended);
    FFilledKeys = std::move(Survey.FilledKeys);
    return true;
}

void TSupplierCsvFile::GetFieldReport(QStringList& Strings)
{
    TCsvImporter::GetFieldReport(Strings);
    if (FUnended)
        Strings.append(UnendedRecordText(*FUnended));
}

// A file writes all its numbers one way, and a value far down the file may be the first that
// shows which: every value is seen before any is read. The rows are then read from the start;
// it all happens in the one transaction of the import.
void TSupplierCsvFile::ReadRows(TDataReader& Reader)
{
    FNumbers = TSupplierNumbers(FLocale);
    FDiscountColumns.clear();
    for (const TNumberColumn& Column : NumberColumns()) {
        if (Column.Discount)
            FDiscountColumns.append(Column.Name);
    }
    // CreateReader made it.
    DecideNumbers(static_cast<TSupplierCsvReader&>(Reader), FNumbers);
    TCsvImporter::ReadRows(Reader);
}

void TSupplierCsvFile::DecideNumbers(TSupplierCsvReader& Reader, TSupplierNumbers& Numbers)
{
    std::vector<std::pair<int, int>> Present; // (field of the reader, column of Numbers)
    for (const TNumberColumn& Column : NumberColumns()) {
        if (const int Field = Reader.IndexOfField(Column.Name); Field >= 0)
            Present.emplace_back(Field, Numbers.AddColumn(Column.Name));
    }
    if (Present.empty())
        return;
    while (Reader.ReadNext()) {
        const TCsvValues& Values = Reader.Values();
        for (const auto& [Field, Column] : Present) {
            if (Field < Values.Count())
                Numbers.Note(Column, Values.Values(Field));
        }
    }
    Reader.Rewind();
}

bool TSupplierCsvFile::TryReadNumber(const QString& Text, const QString& Column, double& Value) const
{
    switch (FNumbers.Read(Text, Value)) {
    case TSupplierNumbers::NoNumber:
        return false;
    case TSupplierNumbers::OtherMark: {
        const bool Point = FNumbers.Mark() == TDecimalMark::Point;
        throw Exception(u"Kolonnen \"%1\" har tallet %2 med %3 som decimaltegn, men filens tal har %4 som "
                        "decimaltegn. Ret tallet i filen, og indlæs den igen."_s.arg(
                            Column, Text.trimmed(), TSupplierNumbers::SeparatorName(Point ? u',' : u'.'),
                            TSupplierNumbers::SeparatorName(Point ? u'.' : u',')));
    }
    case TSupplierNumbers::Number:
        break;
    }
    if (std::abs(Value) > MaxDiscount && FDiscountColumns.contains(Column)) {
        QLocale Shown = FLocale;
        Shown.setNumberOptions(QLocale::OmitGroupSeparator);
        throw Exception(u"Kolonnen \"%1\" har rabatten %2, læst som %3 %, men en rabat ligger mellem -100 % "
                        "og 100 %. Ret rabatten i filen, og indlæs den igen."_s.arg(
                            Column, Text.trimmed(), Shown.toString(Value, 'g', 15)));
    }
    return true;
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

std::vector<TSupplierCsvFile::TNumberColumn> TDiscountGroupCsvFile::NumberColumns() const
{
    return {{u"Discount"_s, true}};
}

QStringList TDiscountGroupCsvFile::KeyColumns() const
{
    return {u"GroupNumber"_s};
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

std::vector<TSupplierCsvFile::TNumberColumn> TArticlePricingCsvFile::NumberColumns() const
{
    return {{u"ProductDiscount"_s, true},
            {u"ListPrice"_s, false},
            {u"NetPrice"_s, false},
            {u"GroupDiscount"_s, true}};
}

QStringList TArticlePricingCsvFile::KeyColumns() const
{
    return {EanColumn, GroupNumberColumn};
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
