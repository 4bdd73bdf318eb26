/*
 * Decides which separator mark a whole supplier file uses and turns its texts into doubles by that
 * mark. The columns are added first, then every value goes through Note, and only then are Read
 * and Notes of use, because any noted value can still change what Mark returns. Scan is the one
 * grammar behind both passes: Note tests each text against both marks with it, and
 * TryParseMarkedNumber takes its plain form on to from_chars, which ignores the locale.
 */
#include "exchange/import/SupplierNumbers.h"

#include <charconv>
#include <string>

using namespace Qt::StringLiterals;

namespace {

QChar DecimalOf(TDecimalMark Mark)
{
    return Mark == TDecimalMark::Point ? u'.' : u',';
}

QChar ThousandsOf(TDecimalMark Mark)
{
    return Mark == TDecimalMark::Point ? u',' : u'.';
}

TDecimalMark OtherThan(TDecimalMark Mark)
{
    return Mark == TDecimalMark::Point ? TDecimalMark::Comma : TDecimalMark::Point;
}

// ASCII digits only, unlike QChar::isDigit, because Scan narrows an accepted character to char.
bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Whether the trimmed Text is a number written with Mark; its plain form ("-1234.5") is
// appended to Plain when one is given. A plain loop: every value of a price file passes here
// twice.
bool Scan(QStringView Text, TDecimalMark Mark, std::string* Plain)
{
    const qsizetype Count = Text.size();
    qsizetype I = 0;
    if (I < Count && (Text[I] == u'-' || Text[I] == u'+')) {
        // A plus sign is accepted but not passed on, since from_chars refuses a leading plus.
        if (Plain && Text[I] == u'-')
            Plain->push_back('-');
        ++I;
    }
    const qsizetype First = I;
    const QChar Thousands = ThousandsOf(Mark);
    int Run = 0;
    bool Grouped = false;
    // With Comma, "1.234,50" counts Run 1, starts a group at the point, counts Run 3 and stops at
    // the comma; Plain is then "1234".
    for (; I < Count; ++I) {
        if (IsDigit(Text[I])) {
            ++Run;
            if (Plain)
                Plain->push_back(char(Text[I].unicode()));
        } else if (Text[I] == Thousands) {
            // The first group has one to three digits and no leading zero, the others three.
            if (Grouped ? Run != 3 : (Run > 3 || Run == 0 || Text[First] == u'0'))
                return false;
            Grouped = true;
            Run = 0;
        } else {
            break;
        }
    }
    // Checks the last group, which no separator closed: "12.5" read with Comma arrives here
    // grouped with Run 1 and is refused.
    if (Run == 0 || (Grouped && Run != 3))
        return false;
    if (I == Count)
        return true;
    // The decimal separator needs a digit after it, so "12," is no number.
    if (Text[I] != DecimalOf(Mark) || I + 1 == Count)
        return false;
    if (Plain)
        Plain->push_back('.');
    for (++I; I < Count; ++I) {
        if (!IsDigit(Text[I]))
            return false;
        if (Plain)
            Plain->push_back(char(Text[I].unicode()));
    }
    return true;
}

bool HasSeparator(QStringView Text)
{
    return Text.contains(u'.') || Text.contains(u',');
}

} // namespace

bool TryParseMarkedNumber(QStringView Text, TDecimalMark Mark, double& Value)
{
    std::string Plain;
    if (!Scan(Text.trimmed(), Mark, &Plain))
        return false;
    // A number outside the range of double gives an error here and leaves Value as it was.
    const auto [End, Error] = std::from_chars(Plain.data(), Plain.data() + Plain.size(), Value);
    return Error == std::errc() && End == Plain.data() + Plain.size();
}

TSupplierNumbers::TSupplierNumbers(const QLocale& Locale)
    : FLocaleMark(Locale.decimalPoint() == u","_s ? TDecimalMark::Comma : TDecimalMark::Point)
{
}

int TSupplierNumbers::AddColumn(const QString& Name)
{
    FColumns.push_back({Name, false, QString()});
    return int(FColumns.size()) - 1;
}

void TSupplierNumbers::Note(int Column, QStringView Text)
{
    const QStringView Trimmed = Text.trimmed();
    const bool ByLocale = Scan(Trimmed, FLocaleMark, nullptr);
    const bool ByOther = Scan(Trimmed, OtherThan(FLocaleMark), nullptr);
    TColumn& Noted = FColumns[std::size_t(Column)];
    // Exactly one mark reads the text, so it is evidence for the file: under Danish settings
    // "12.5" sets FOtherMarkDecides and "12,50" sets FLocaleMarkDecides.
    if (ByLocale != ByOther) {
        (ByOther ? FOtherMarkDecides : FLocaleMarkDecides) = true;
        Noted.DependsOnMark = Noted.DependsOnMark || ByOther;
    } else if (ByLocale && HasSeparator(Trimmed)) {
        // Both marks read it, but as different numbers. Under Danish settings "2,375" gets here
        // too, yet is not kept below, as the comma is no thousands separator there.
        Noted.DependsOnMark = true;
        if (Noted.ReadAsThousands.isEmpty() && Trimmed.contains(ThousandsOf(FLocaleMark)))
            Noted.ReadAsThousands = Trimmed.toString();
    }
}

TDecimalMark TSupplierNumbers::Mark() const
{
    // One value that only the other mark reads outweighs any number of values that fit the
    // locale's.
    return FOtherMarkDecides ? OtherThan(FLocaleMark) : FLocaleMark;
}

TSupplierNumbers::TReading TSupplierNumbers::Read(QStringView Text, double& Value) const
{
    if (TryParseMarkedNumber(Text, Mark(), Value))
        return Number;
    // Tells a number in the wrong notation from a text that is no number at all.
    return Scan(Text.trimmed(), OtherThan(Mark()), nullptr) ? OtherMark : NoNumber;
}

QString TSupplierNumbers::SeparatorName(QChar Separator)
{
    return Separator == u'.' ? u"punktum"_s : u"komma"_s;
}

QStringList TSupplierNumbers::Notes() const
{
    QStringList Lines;
    const TDecimalMark Read = Mark();
    for (const TColumn& Column : FColumns) {
        if (Read != FLocaleMark && Column.DependsOnMark) {
            Lines.append(u"Kolonnen \"%1\" er læst med %2 som decimaltegn."_s.arg(
                Column.Name, SeparatorName(DecimalOf(Read))));
        } else if (Read == FLocaleMark && !FLocaleMarkDecides && !Column.ReadAsThousands.isEmpty()) {
            double Value = 0;
            TryParseMarkedNumber(Column.ReadAsThousands, Read, Value);
            // No decimals are lost by the precision 0: a text that both marks read has a single
            // separator, here the thousands separator, so its value is whole.
            Lines.append(u"Kolonnen \"%1\" er læst med %2 som tusindtalsseparator: %3 er læst som %4."_s.arg(
                Column.Name, SeparatorName(ThousandsOf(Read)), Column.ReadAsThousands,
                QString::number(Value, 'f', 0)));
        }
    }
    return Lines;
}
