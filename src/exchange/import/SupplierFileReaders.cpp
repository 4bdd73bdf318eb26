#include "exchange/import/SupplierFileReaders.h"

#include "foundation/TextSchemes.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// The fields of a record as it stands, an empty last one included (the parser drops it): a
// character of no meaning to the parser behind the record turns an empty last field into one.
int FieldCount(const QString& Record, QChar Delimiter, QChar Quote)
{
    QStringList Fields;
    TCsvParser::Split(QString(Record + u'x'), Fields, Delimiter, Quote);
    return int(Fields.size());
}

} // namespace

TDiscountFileReader::TDiscountFileReader(QIODevice* Stream, TTextScheme* Scheme,
                                         TDiscountRecordCounts Announced)
    : TTextDataReader(Stream, Scheme)
    , FAnnounced(Announced)
{
}

bool TDiscountFileReader::ReadNext()
{
    if (!TTextDataReader::ReadNext()) {
        CheckCounts();
        return false;
    }
    ++FRecord;
    const QString RecordType = GetRecordType();
    switch (RecordType.isEmpty() ? u'\0' : RecordType.front().unicode()) {
    case u'0':
        // A second header ends what the first announced.
        if (FRecord > 1)
            CheckCounts();
        break;
    case u'1':
    case u'4':
        ++FRead.Groups;
        break;
    case u'2':
        ++FRead.ArticleDiscounts;
        break;
    case u'3':
        ++FRead.ArticlePrices;
        break;
    default:
        break;
    }
    return true;
}

void TDiscountFileReader::CheckCounts()
{
    if (FChecked)
        return;
    FChecked = true;
    const struct
    {
        int TDiscountRecordCounts::*Count;
        const char16_t* Kind;
    } Kinds[] = {{&TDiscountRecordCounts::Groups, u"rabatgrupper"},
                 {&TDiscountRecordCounts::ArticleDiscounts, u"varerabatter"},
                 {&TDiscountRecordCounts::ArticlePrices, u"varepriser"}};
    QStringList Short;
    for (const auto& [Count, Kind] : Kinds) {
        if (FRead.*Count < FAnnounced.*Count)
            Short.append(u"%1 %2, men filen har %3"_s.arg(FAnnounced.*Count)
                             .arg(QString::fromUtf16(Kind))
                             .arg(FRead.*Count));
    }
    if (!Short.isEmpty())
        throw Exception(u"Filen er ufuldstændig: hovedposten angiver "_s + Short.join(u"; "_s) + u'.');
}

TSupplierCsvReader::TSupplierCsvReader(QIODevice* Stream, QChar Quote, QChar Delimiter)
    : TTextCsvReader(Stream, Quote, Delimiter)
    , FFirstRecord(GetPosition())
{
}

void TSupplierCsvReader::Rewind()
{
    SetPosition(FFirstRecord);
    FRecord = 0;
}

bool TSupplierCsvReader::ReadNext()
{
    if (!TTextCsvReader::ReadNext())
        return false;
    ++FRecord;
    // Only the end of the file ends a record without a line end.
    if (RecordEnded())
        return true;
    const int Fields = FieldCount(RecordText(), Values().Delimiter(), Values().Quote());
    if (Fields < GetFieldCount())
        throw Exception(RecordErrorText(
            FRecord,
            u"Filen ender midt i posten: den har %1 felter, overskriftslinjen har %2."_s.arg(Fields).arg(
                GetFieldCount())));
    return true;
}
