/*
 * Splits a line at ";" once, in SetLine, and answers later questions about record type, layout and
 * field text from the stored values. Views from GetFieldView point into those values, so they end
 * with the next SetLine.
 */
#include "foundation/DelimitedFiles.h"

using namespace Qt::StringLiterals;

TDelimitedScheme::TDelimitedScheme(QString Name)
    : TTextScheme(std::move(Name))
{
}

void TDelimitedScheme::SetLine(const QString& S)
{
    TTextScheme::SetLine(S);
    FValues.clear();
    QString Field;
    bool InQuotes = false;
    for (QChar C : S) {
        if (FQuoted && C.unicode() == 0)
            InQuotes = !InQuotes;
        else if (C != QLatin1Char(';') || InQuotes)
            Field.append(C);
        else {
            FValues.append(TrimControls(Field).toString());
            Field.clear();
        }
    }
    // What follows the last ";" counts only when it holds text: "A;;B" gives three values, "A;B;"
    // gives two.
    if (!Field.isEmpty())
        FValues.append(TrimControls(Field).toString());
}

QString TDelimitedScheme::GetRecordType() const
{
    return FValues.isEmpty() ? QString() : FValues.first();
}

TTextSchemeLayout& TDelimitedScheme::LookupLayout()
{
    if (TTextSchemeLayout* Layout = Layouts().Find(GetRecordType()))
        return *Layout;
    if (Layouts().Count() == 0)
        throw Exception(u"List index out of bounds (0)"_s);
    return Layouts().Item(0);
}

QStringView TDelimitedScheme::GetFieldView(const TTextSchemeField& Field) const
{
    // Positions count from 1, so position 1 is the record type; a position past the last value
    // gives a null view.
    const int Index = Field.Position() - 1;
    return Index >= 0 && Index < FValues.size() ? QStringView(FValues[Index]) : QStringView();
}

TDelimitedUnquotedScheme::TDelimitedUnquotedScheme(QString Name)
    : TDelimitedScheme(std::move(Name))
{
    FQuoted = false;
}
