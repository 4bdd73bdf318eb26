/*
 * Checks the scheme at construction, scans the file for its header and kinds of record, and turns
 * accepted records into calls of the virtual store operations. A scheme problem is kept as text,
 * not raised by the constructor, so that the field report can still show it; starting the import
 * or asking for a reader raises it. The scan also fills the announced counts, which a later reader
 * is given, and the flags that tell which kinds of record were met. Scan and import both end at a
 * header that is not the first record, so the flags speak for records that the import reaches.
 */
#include "exchange/import/DiscountImporterBase.h"

#include "exchange/import/SupplierFileReaders.h"
#include "foundation/TextReaders.h"
#include "foundation/TextSchemes.h"
#include "platform/rtl/Exceptions.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString SchemeName = u"Discount"_s;
constexpr int LevelCount = 5;
// Limits the joined text of a '4' record only; the text of a '1' record is passed on uncut.
constexpr int LevelledTextLength = 50;

// The fields that the import reads, per record type.
struct TRecordFields
{
    const char16_t* RecordType;
    std::vector<QString> Fields;
};

const std::array<TRecordFields, 5>& NeededFields()
{
    // Built once, on the first call. A field name that this class passes to GetValue has to be
    // listed here under its record type, or a scheme lacking it would pass CheckScheme.
    static const std::array<TRecordFields, 5> Needed = [] {
        std::vector<QString> Levelled;
        // Yields GroupNumber1 to GroupNumber5, then GroupText1 to GroupText5; with Discount that
        // makes eleven fields. AcceptLevelledGroup builds the same names, so stems and LevelCount
        // must stay in step.
        for (const QString& Stem : {u"GroupNumber"_s, u"GroupText"_s}) {
            for (int Level = 1; Level <= LevelCount; ++Level)
                Levelled.push_back(Stem + QString::number(Level));
        }
        Levelled.push_back(u"Discount"_s);
        return std::array<TRecordFields, 5>{{
            {u"0",
             {u"SupplierNumber"_s, u"AccountNumber"_s, u"DiscountGroupRecordCount"_s,
              u"ArticleDiscountRecordCount"_s, u"ArticlePriceRecordCount"_s, u"TotalRecordCount"_s}},
            {u"1", {u"GroupNumber"_s, u"Text"_s, u"Discount"_s}},
            {u"2", {u"ProductId"_s, u"Discount"_s}},
            {u"3", {u"ProductId"_s, u"Price"_s}},
            {u"4", Levelled},
        }};
    }();
    return Needed;
}

QString Text(TDataReader& Reader, const QString& Name)
{
    return Reader.GetValue(Name).toString();
}

// A value that does not convert to a number comes back as 0, so it is stored as a zero discount or
// price and raises nothing.
double Number(TDataReader& Reader, const QString& Name)
{
    return Reader.GetValue(Name).toDouble();
}

QString Trimmed(const QString& S)
{
    return TrimControls(S).toString();
}

// Takes the third to the seventh character: "5712345000" gives "12345". A number of two characters
// or fewer gives an empty part.
QString CompanyPart(const QString& Number)
{
    return Number.mid(2, 5);
}

// Looks at the first character only, as the switch in AcceptRecord does; the range here and the
// cases there must stay the same.
bool IsKnownRecordType(const QString& RecordType)
{
    return !RecordType.isEmpty() && RecordType.front() >= u'0' && RecordType.front() <= u'4';
}

} // namespace

TDiscountImporterBase::TDiscountImporterBase(QString FileName, QString ExpectedSupplierNumber,
                                             const TTextSchemeCollection& Schemes, QString SchemeFileName)
    : TDataImporter(std::move(FileName), Ansi)
    , FScheme(Schemes.FindScheme(SchemeName))
    , FExpectedSupplierNumber(std::move(ExpectedSupplierNumber))
{
    CheckScheme(SchemeFileName);
}

// Stops at the first gap, so the text names one field even if several are missing. A record type
// without a layout is reported by its first field: without type 3 the text names ProductId.
void TDiscountImporterBase::CheckScheme(const QString& SchemeFileName)
{
    if (!FScheme) {
        FSchemeProblem = u"Skemaet \"%1\" findes ikke i skemafilen %2."_s.arg(SchemeName, SchemeFileName);
        return;
    }
    for (const TRecordFields& Record : NeededFields()) {
        const QString RecordType = QString::fromUtf16(Record.RecordType);
        const TTextSchemeLayout* Layout = FScheme->Layouts().Find(RecordType);
        for (const QString& Field : Record.Fields) {
            if (!Layout || !Layout->HasField(Field)) {
                FSchemeProblem =
                    u"Feltet \"%1\" i posttype %2 mangler i skemaet \"%3\" i skemafilen %4."_s.arg(
                        Field, RecordType, SchemeName, SchemeFileName);
                return;
            }
        }
    }
}

void TDiscountImporterBase::BeforeExecute()
{
    TDataImporter::BeforeExecute();
    if (!FSchemeProblem.isEmpty())
        throw Exception(FSchemeProblem);
}

// Checks again, since a missing scheme leaves FScheme null and always sets the problem text: no
// null scheme gets to the reader. The counts handed over are those of the last announcement read,
// or 0 before one.
std::unique_ptr<TDataReader> TDiscountImporterBase::CreateReader(QIODevice* Stream)
{
    if (!FSchemeProblem.isEmpty())
        throw Exception(FSchemeProblem);
    return std::make_unique<TDiscountFileReader>(
        Stream, FScheme,
        TDiscountRecordCounts{FDiscountGroupCount, FArticleDiscountCount, FArticlePriceCount});
}

// With a scheme problem the base's header reading is skipped, and the header fields stay at their
// initial values for the report.
void TDiscountImporterBase::ReadHeader()
{
    if (FSchemeProblem.isEmpty())
        TDataImporter::ReadHeader();
}

// The header, then the records as far as the import reads them (to a second header), until
// both groups and pricings were met: a file without a record of a known type is refused before
// it can touch anything, and the wizard asks before one without groups or pricings removes them.
void TDiscountImporterBase::AnalyzeHeader(TDataReader& Reader)
{
    int LineCount = 0;
    bool Known = false;
    FHoldsGroupRecords = FHoldsPricingRecords = false;
    // The flags are tested before ReadNext, so no further record is fetched once both kinds are
    // met.
    while (!(FHoldsGroupRecords && FHoldsPricingRecords) && Reader.ReadNext()) {
        const QString RecordType = Reader.GetRecordType();
        const QChar Kind = RecordType.isEmpty() ? QChar() : RecordType.front();
        // Set before the header test below, so a file consisting of a header alone counts as
        // readable.
        Known = Known || IsKnownRecordType(RecordType);
        // The increment comes first in the condition and so runs for each record. A header in
        // second place or later ends the scan, even if the first record was no header.
        if (++LineCount == 1 && Kind == u'0')
            ReadAnnouncement(Reader);
        else if (Kind == u'0')
            break;
        FHoldsGroupRecords = FHoldsGroupRecords || Kind == u'1' || Kind == u'4';
        FHoldsPricingRecords = FHoldsPricingRecords || Kind == u'2' || Kind == u'3';
    }
    // Without a known type nothing ended the loop early, so LineCount then covers all the records
    // that the reader gave.
    FFileProblem = Known ? QString() : DescribeUnreadable(LineCount);
}

void TDiscountImporterBase::ReadAnnouncement(TDataReader& Reader)
{
    FSupplierNumber = Text(Reader, u"SupplierNumber"_s);
    FAccountNumber = Text(Reader, u"AccountNumber"_s);
    // A count that is not a number becomes 0. These are the header's claims and are not compared
    // with the records here.
    FDiscountGroupCount = Reader.GetValue(u"DiscountGroupRecordCount"_s).toInt();
    FArticleDiscountCount = Reader.GetValue(u"ArticleDiscountRecordCount"_s).toInt();
    FArticlePriceCount = Reader.GetValue(u"ArticlePriceRecordCount"_s).toInt();
    FTotalRows = Reader.GetValue(u"TotalRecordCount"_s).toInt();
}

QString TDiscountImporterBase::DescribeUnreadable(int LineCount) const
{
    if (LineCount == 0)
        return u"Filen er tom."_s;
    // The byte order marks are tested before the general messages, because a UTF-16 file also
    // yields lines and would otherwise only be reported as having no known record type.
    if (FileStartsWith(FileName, QByteArrayLiteral("\xFF\xFE")) ||
        FileStartsWith(FileName, QByteArrayLiteral("\xFE\xFF")))
        return u"Filen er gemt som UTF-16-tekst, ikke som en rabatfil i tegnsættet OEM."_s;
    if (LineCount == 1)
        return u"Filens eneste linje er ikke en post af typerne 0 til 4."_s;
    return u"Ingen af filens %1 linjer er en post af typerne 0 til 4."_s.arg(LineCount);
}

bool TDiscountImporterBase::AcceptRecord(TDataReader& Reader, bool& Continue)
{
    const QString RecordType = Reader.GetRecordType();
    switch (RecordType.isEmpty() ? u'\0' : RecordType.front().unicode()) {
    case u'0':
        // A second header ends the file's agreement.
        Continue = RowCount() == 1;
        return true;
    case u'1':
        // Only the text goes through the OEM conversion and trimming; the group number is stored
        // as read.
        StoreDiscountGroup(Text(Reader, u"GroupNumber"_s), Trimmed(ConvertOemText(Text(Reader, u"Text"_s))),
                           Number(Reader, u"Discount"_s));
        return true;
    case u'2':
        StoreArticleDiscount(Text(Reader, u"ProductId"_s), Number(Reader, u"Discount"_s));
        return true;
    case u'3':
        StoreArticleNetPrice(Text(Reader, u"ProductId"_s), Number(Reader, u"Price"_s));
        return true;
    case u'4':
        AcceptLevelledGroup(Reader);
        return true;
    default:
        // An unknown type is declined without touching Continue, so this record does not end the
        // import.
        return false;
    }
}

// Joins the numbers without a separator and the texts with '/', leaving out empty texts: numbers
// "12" and "03" give "1203", texts "Kabel", "" and "PVC" give "Kabel/PVC". Trimming precedes the
// cut, so leading blanks use up none of the 50 characters.
void TDiscountImporterBase::AcceptLevelledGroup(TDataReader& Reader)
{
    QString GroupNumber;
    QStringList Texts;
    for (int Level = 1; Level <= LevelCount; ++Level) {
        GroupNumber += Text(Reader, u"GroupNumber"_s + QString::number(Level));
        const QString Part = Text(Reader, u"GroupText"_s + QString::number(Level));
        if (!Part.isEmpty())
            Texts.append(Part);
    }
    const QString GroupText = Trimmed(ConvertOemText(Texts.join(u'/'))).left(LevelledTextLength);
    StoreDiscountGroup(GroupNumber, GroupText, Number(Reader, u"Discount"_s));
}

// A differing supplier number only shows here as the expected one; IsValid does not consider it. A
// scheme problem takes precedence over a file problem.
void TDiscountImporterBase::GetFieldReport(QStringList& Strings)
{
    const QString Expected = CompanyPart(FExpectedSupplierNumber);
    const QString Status = FSupplierNumber == Expected ? u"(OK)"_s : u"(Forventet: %1)"_s.arg(Expected);
    Strings.append(u"Filtype: Rabatoplysninger"_s);
    Strings.append(u"Leverandørnr: %1 %2"_s.arg(FSupplierNumber, Status));
    Strings.append(u"Kontonr: "_s + FAccountNumber);
    Strings.append(u"Antal rabatgrupper: "_s + QString::number(FDiscountGroupCount));
    Strings.append(u"Antal varerabatter: "_s + QString::number(FArticleDiscountCount));
    Strings.append(u"Antal varepriser: "_s + QString::number(FArticlePriceCount));
    if (!FSchemeProblem.isEmpty())
        Strings.append(FSchemeProblem);
    else if (!FFileProblem.isEmpty())
        Strings.append(FFileProblem);
}

void TDiscountImporterBase::StoreDiscountGroup(const QString&, const QString&, double) {}

void TDiscountImporterBase::StoreArticleDiscount(const QString&, double) {}

void TDiscountImporterBase::StoreArticleListPrice(const QString&, double) {}

void TDiscountImporterBase::StoreArticleNetPrice(const QString&, double) {}
