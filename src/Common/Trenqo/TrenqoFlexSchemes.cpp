/*
 * Builds the layouts of the record types from either semicolon-separated lines or table rows.
 * Lines are parsed into rows first, and both ways meet in the private FromRows, which checks the
 * columns and collects the fields of each type into a scheme. The record lengths worked out from
 * these schemes then tell the flex file how much to read and how wide to write a record.
 */
#include "Common/Trenqo/TrenqoFlexSchemes.h"

#include "Common/Trenqo/TrenqoStrUtils.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// Blanks around the number are accepted, but an empty part raises.
int ReadSchemeInteger(const QString& Text)
{
    bool Ok = false;
    const int Value = Text.trimmed().toInt(&Ok);
    if (!Ok)
        throw EConvertError(u"'%1' is not a valid integer value"_s.arg(Text));
    return Value;
}

} // namespace

// The sum of the field lengths, which is the record's width when the fields lie side by side:
// columns 1 to 5 and 6 to 10 give 10.
int TTrenqoFlexScheme::RecordLength() const
{
    int Length = 0;
    for (const TTrenqoFlexSchemeField& Field : FFields)
        Length += Field.Length;
    return Length;
}

bool TTrenqoFlexScheme::Add(TTrenqoFlexSchemeField Field)
{
    for (const TTrenqoFlexSchemeField& Existing : FFields) {
        // Case is ignored, as in the flex file's name index, where two such names would share one
        // key.
        if (Existing.Name.compare(Field.Name, Qt::CaseInsensitive) == 0)
            return false;
    }
    FFields.push_back(std::move(Field));
    return true;
}

namespace {

// No record is this long; the limit keeps the column arithmetic in range.
constexpr int MaxSchemeColumn = 65535;

// A position below 1 would read and write before the record, a negative length copy backwards.
void CheckColumns(const TTrenqoFlexSchemeRow& Row)
{
    // Computed in 64 bits, since the sum of two large ints could overflow before it is compared.
    // Position 10 with length 5 ends at column 14.
    const qint64 End = qint64(Row.Position) + Row.Length - 1;
    if (Row.Position < 1 || Row.Length < 0 || End > MaxSchemeColumn)
        throw Exception(u"Field %1.%2: position %3 with length %4 lies outside columns 1 to %5"_s.arg(
            Row.RecordType, Row.FieldName, QString::number(Row.Position), QString::number(Row.Length),
            QString::number(MaxSchemeColumn)));
}

} // namespace

std::unique_ptr<TTrenqoFlexSchemes> TTrenqoFlexSchemes::FromLines(const QStringList& Lines,
                                                                  QString& DuplicateField)
{
    std::vector<TTrenqoFlexSchemeRow> Rows;
    Rows.reserve(size_t(Lines.size()));
    for (const QString& Line : Lines) {
        // ExtractWord is asked for words from 1 on, while the parts here count from 0.
        const auto Part = [&Line](int N) {
            return ExtractWord(Line, N + 1, QLatin1Char(';'));
        };
        Rows.push_back({Part(0), 0, Part(1), Part(2), ReadSchemeInteger(Part(3)), ReadSchemeInteger(Part(4)),
                        ReadSchemeInteger(Part(5))});
    }
    return FromRows(Rows, false, DuplicateField);
}

std::unique_ptr<TTrenqoFlexSchemes>
TTrenqoFlexSchemes::FromRows(const std::vector<TTrenqoFlexSchemeRow>& Rows, QString& DuplicateField)
{
    return FromRows(Rows, true, DuplicateField);
}

std::unique_ptr<TTrenqoFlexSchemes>
TTrenqoFlexSchemes::FromRows(const std::vector<TTrenqoFlexSchemeRow>& Rows, bool Grouped,
                             QString& DuplicateField)
{
    auto Schemes = std::make_unique<TTrenqoFlexSchemes>();
    for (size_t I = 0; I < Rows.size(); ++I) {
        // A scheme begins where the type differs from the row before. For list lines of types A,
        // B, A this gives three schemes, the first and the last both holding all the A fields.
        if (I > 0 && Rows[I].RecordType == Rows[I - 1].RecordType)
            continue;
        auto Scheme = std::make_unique<TTrenqoFlexScheme>(Rows[I].RecordType);
        // Rows of a table stand together; lines of a list are gathered from the whole list.
        for (size_t J = Grouped ? I : 0; J < Rows.size(); ++J) {
            const TTrenqoFlexSchemeRow& Row = Rows[J];
            if (Row.RecordType != Scheme->RecordType()) {
                if (Grouped)
                    break;
                continue;
            }
            CheckColumns(Row);
            // Only the first letter counts; an empty type gives a null character, which the flex
            // field treats as an unknown type.
            const QChar Type = Row.FieldType.isEmpty() ? QChar() : Row.FieldType[0];
            if (!Scheme->Add(
                    {Row.FieldName, Type, Row.FieldNumber, Row.Position, Row.Length, Row.Decimals})) {
                // The schemes built so far are dropped and an empty set is returned, so the caller
                // has to look at DuplicateField to see the failure.
                DuplicateField = Row.RecordType + QLatin1Char('.') + Row.FieldName;
                return std::make_unique<TTrenqoFlexSchemes>();
            }
        }
        Schemes->FItems.push_back(std::move(Scheme));
    }
    return Schemes;
}

int TTrenqoFlexSchemes::MaxRecordLength() const
{
    int Length = 0;
    for (const auto& Scheme : FItems)
        Length = std::max(Length, Scheme->RecordLength());
    return Length;
}

int TTrenqoFlexSchemes::RecordLengthOf(const QString& RecordType) const
{
    // -1 marks a type without a scheme, which a length of 0 could not. The type must match
    // exactly, including case, and among several schemes of one type the longest counts.
    int Length = -1;
    for (const auto& Scheme : FItems) {
        if (Scheme->RecordType() == RecordType)
            Length = std::max(Length, Scheme->RecordLength());
    }
    return Length;
}
