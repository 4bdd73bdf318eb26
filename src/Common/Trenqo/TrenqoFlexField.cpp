/*
 * Turns the fixed columns of one record into typed values and back. Reading checks that the field
 * belongs to the current record, cuts out its columns and parses them by the type letter of the
 * scheme. Writing formats the value, checks its width and overwrites the same columns in the data
 * set's edit buffer, so it needs the Edit or Insert state and reaches the disk only with Post.
 * While a record is being edited, reading sees the edit buffer too.
 */
#include "Common/Trenqo/TrenqoFlexFile.h"
#include "platform/rtl/DatePattern.h"
#include "platform/rtl/Format.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TFlexFieldType TypeOf(QChar Letter)
{
    switch (Letter.unicode()) {
    case 'A':
        return TFlexFieldType::String;
    case 'D':
        return TFlexFieldType::Date;
    case 'L':
        return TFlexFieldType::Boolean;
    case 'N':
        return TFlexFieldType::Float;
    default:
        return TFlexFieldType::Unknown;
    }
}

long double PowerOfTen(int Decimals)
{
    long double Factor = 1;
    for (int I = 0; I < Decimals; ++I)
        Factor *= 10;
    return Factor;
}

// The whole part before the last Decimals characters, the fraction in them; a minus sign
// before the whole part makes the fraction negative too, so "-050" with 2 decimals is -0.5.
double ReadNumber(const QString& Text, int Decimals)
{
    // Text shorter than the decimals has no whole part: "5" with 2 decimals gives Split 0, an
    // empty whole part and 5 / 100 = 0.05.
    const qsizetype Split = std::max<qsizetype>(0, Text.size() - Decimals);
    const QString WholeText = Text.left(Split).trimmed();
    bool Ok = false;
    double Value = WholeText.toDouble(&Ok);
    if (!Ok)
        Value = 0;
    if (Decimals > 0) {
        const double Fraction = Text.mid(Split).trimmed().toDouble(&Ok);
        if (Ok) {
            const double Part = double(Fraction / PowerOfTen(Decimals));
            Value += WholeText.startsWith(QLatin1Char('-')) ? -Part : Part;
        }
    }
    return Value;
}

QDate ReadDate(const QString& Text, const QString& Format)
{
    // Digits are found by where the letters stand in the format, so separators are skipped unread:
    // in "yyyymmdd" the month is the two characters at index 4. A missing letter group or a text
    // that ends too early fails.
    const auto Number = [&](const QString& Letters, int& Value) {
        const qsizetype At = Format.indexOf(Letters, 0, Qt::CaseInsensitive);
        bool Ok = At >= 0 && At + Letters.size() <= Text.size();
        Value = Ok ? Text.mid(At, Letters.size()).toInt(&Ok) : 0;
        return Ok;
    };
    int Year = 0, Month = 0, Day = 0;
    bool Ok = Number(u"MM"_s, Month) && Number(u"DD"_s, Day);
    // Four digits are looked for first because "YY" is also found inside "YYYY" and would read 20
    // out of 2024. A two-digit year gets the current century, so during the 2000s 99 becomes 2099.
    if (Format.contains(u"YYYY"_s, Qt::CaseInsensitive))
        Ok = Ok && Number(u"YYYY"_s, Year);
    else if (Ok && Number(u"YY"_s, Year))
        Year += QDate::currentDate().year() / 100 * 100;
    else
        Ok = false;
    const QDate Date(Year, Month, Day);
    // The old program's zero date stands for a text that is no date.
    return Ok && Date.isValid() ? Date : QDate(1899, 12, 30);
}

} // namespace

// The scheme and its field are kept as pointers, so both must outlive this object.
TTrenqoFlexField::TTrenqoFlexField(TTrenqoFlexFile* DataSet, const TTrenqoFlexScheme* Scheme,
                                   const TTrenqoFlexSchemeField* Field, int FieldNo)
    : FDataSet(DataSet)
    , FScheme(Scheme)
    , FField(Field)
    , FFieldName(Scheme->RecordType() + QLatin1Char('.') + Field->Name)
    , FFieldNo(FieldNo)
    , FDataType(TypeOf(Field->FieldType))
    , FIsRecordType(Field->Name == u"Record type"_s)
{
}

QString TTrenqoFlexField::ColumnText() const
{
    return ColumnText(FDataSet->ActiveRecord());
}

QString TTrenqoFlexField::ColumnText(const QString& Record) const
{
    // Positions count from 1. Both cuts are clamped, so a line that ends early gives a shorter or
    // empty text: position 5 with length 3 on a record of 5 characters yields one character.
    QStringView Text = QStringView(Record).sliced(std::min<qsizetype>(FField->Position - 1, Record.size()));
    Text = Text.first(std::min<qsizetype>(FField->Length, Text.size()));
    // The bytes 1 and 2 stand for line breaks and are data.
    while (!Text.isEmpty() && Text.back().unicode() <= 32 && Text.back().unicode() > 2)
        Text.chop(1);
    // The loop above stops at a NUL, so trailing NULs are cut here; blanks in front of them stay.
    while (!Text.isEmpty() && Text.back().unicode() == 0)
        Text.chop(1);
    return Text.toString();
}

bool TTrenqoFlexField::BelongsToCurrentRecord() const
{
    // The record type column counts as part of whatever record is current, so it can be read
    // through the field of any scheme.
    return FIsRecordType || RecordType().startsWith(FDataSet->CurrentRecordType());
}

QVariant TTrenqoFlexField::Value() const
{
    if (!BelongsToCurrentRecord())
        return QVariant();
    QString Text = ColumnText();
    if (Text.isEmpty())
        return QVariant();
    switch (FDataType) {
    case TFlexFieldType::String:
        // Line breaks are stored as the bytes 1 and 2 so that a record stays one line.
        return Text.replace(QChar(1), QLatin1Char('\r')).replace(QChar(2), QLatin1Char('\n'));
    case TFlexFieldType::Boolean:
        // The first character decides: T or Y in either case is true, and other text that is not
        // blank is false.
        return QStringView(u"TYty").contains(Text[0]);
    case TFlexFieldType::Float:
        return ReadNumber(Text, FField->Decimals);
    case TFlexFieldType::Date:
        return ReadDate(Text, FDataSet->DateFormat);
    case TFlexFieldType::Unknown:
        break;
    }
    return QVariant();
}

void TTrenqoFlexField::SetValue(const QVariant& Value)
{
    // Both checks come before anything is built, and a null value passes through the rest with an
    // empty text, which blanks the columns.
    if (!FDataSet->FSchemes)
        FDataSet->Fail(u"Schemes unassigned"_s);
    if (FDataSet->State() != TFlexState::Edit && FDataSet->State() != TFlexState::Insert)
        FDataSet->Fail(u"Not in edit mode"_s);
    QString Text;
    bool RightAligned = false;
    if (!Value.isNull()) {
        switch (FDataType) {
        case TFlexFieldType::String:
            // Cutting first is enough, because each line break is then swapped for exactly one
            // character.
            Text = Value.toString().left(FField->Length);
            Text.replace(QLatin1Char('\r'), QChar(1)).replace(QLatin1Char('\n'), QChar(2));
            break;
        case TFlexFieldType::Boolean:
            Text = Value.toBool() ? u"T"_s : u"F"_s;
            break;
        case TFlexFieldType::Float: {
            // The decimal point is not stored: 12.5 with 2 decimals becomes "1250", which
            // ReadNumber splits into 12 and 50 again.
            const long double Scaled =
                std::nearbyint(static_cast<long double>(Value.toDouble()) * PowerOfTen(FField->Decimals));
            // Beyond the integer range (or no number at all) there is no digit text to store.
            if (!(std::fabs(Scaled) < 1e18L))
                FDataSet->Fail(u"Value %1 does not fit in field %2 of %3 characters"_s
                                   .arg(FloatToStr(Value.toDouble(), QLocale::c()), FFieldName)
                                   .arg(FField->Length));
            Text = QString::number(static_cast<qint64>(Scaled));
            RightAligned = true;
            break;
        }
        case TFlexFieldType::Date: {
            const QDate Date = Value.toDate();
            if (Date.isValid())
                Text = FormatDatePattern(Date, FDataSet->DateFormat, UserDateSeparator());
            break;
        }
        case TFlexFieldType::Unknown:
            FDataSet->Fail(u"Field %1 has no data type"_s.arg(FFieldName));
        }
    }
    // Checked before the buffer is touched, so a value that is too wide leaves the record as it
    // was.
    if (Text.size() > FField->Length)
        FDataSet->Fail(u"Value %1 does not fit in field %2 of %3 characters"_s.arg(Text, FFieldName)
                           .arg(FField->Length));
    QString& Record = FDataSet->WritableRecord();
    const qsizetype End = FField->Position - 1 + FField->Length;
    // A line that was read short is filled with blanks up to the field's end, so the replacement
    // swaps exactly Length characters and shifts no later column.
    if (Record.size() < End)
        Record.append(QString(End - Record.size(), QLatin1Char(' ')));
    const QString Padded =
        RightAligned ? Text.rightJustified(FField->Length) : Text.leftJustified(FField->Length);
    Record.replace(FField->Position - 1, FField->Length, Padded);
}
