/*
 * Guesses target fields from header texts, supplies fixed column lists, and applies such a list to
 * the mapper grid and the profile. Lists are positional: entry 0 describes the first grid column.
 * The field name links an entry to a profile column, and an empty one leaves the column unmapped.
 */
#include "exchange/import/ImportColumns.h"

#include "exchange/import/TabularProfile.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct TSynonymRule
{
    std::vector<QString> Fragments;
    QString FieldName;
    int Width;
};

// Order matters, as the first rule with a matching fragment wins: "Leverandørnummer" becomes
// Number, not SupplierId, and "Enhedspris" becomes Unit. Fragments such as "ngde" and "leverand"
// stop short of the Danish letters, which AsciiLower leaves alone, so "MÆNGDE" still matches.
const std::array<TSynonymRule, 7>& SynonymRules()
{
    static const std::array<TSynonymRule, 7> Rules{{
        {{u"nummer"_s, u"number"_s}, u"Number"_s, 100},
        {{u"leverand"_s, u"supplier"_s}, u"SupplierId"_s, 120},
        {{u"rabat"_s, u"discount"_s}, u"DiscountCode"_s, 120},
        {{u"tekst"_s, u"text"_s, u"beskrivelse"_s}, u"Text"_s, 200},
        {{u"enhed"_s, u"unit"_s}, u"Unit"_s, 100},
        {{u"pris"_s, u"price"_s}, u"Price"_s, 100},
        {{u"ngde"_s, u"antal"_s, u"quantity"_s}, u"Quantity"_s, 120},
    }};
    return Rules;
}

// ASCII lower case: other letters stay as written.
QString AsciiLower(const QString& S)
{
    QString Result = S;
    for (QChar& C : Result) {
        if (C >= u'A' && C <= u'Z')
            C = QChar(C.unicode() + 32);
    }
    return Result;
}

TImportColumn Recognise(const QString& Header)
{
    const QString Key = AsciiLower(Header.trimmed());
    for (const TSynonymRule& Rule : SynonymRules()) {
        for (const QString& Fragment : Rule.Fragments) {
            if (Key.contains(Fragment))
                return {Header, Rule.Width, Rule.FieldName};
        }
    }
    return {Header, 100, QString()};
}

} // namespace

// Columns is cleared first, and with four or more headers it stays filled even when the result is
// false. Two headers recognised as the same field count twice.
bool MatchHeaderColumns(const QStringList& Headers, TImportColumns& Columns)
{
    Columns.clear();
    if (Headers.size() < 4)
        return false;
    int Recognised = 0;
    int LastUnit = -1;
    bool HasPrice = false;
    for (const QString& Header : Headers) {
        TImportColumn& Column = Columns.emplace_back(Recognise(Header));
        if (Column.FieldName.isEmpty())
            continue;
        ++Recognised;
        if (Column.FieldName == u"Unit"_s)
            LastUnit = int(Columns.size()) - 1;
        HasPrice = HasPrice || Column.FieldName == u"Price"_s;
    }
    // Without a price header, the first unrecognised column after the last unit column is taken as
    // the price and counted. "Nummer", "Enhed", "X", "Y" thus rises from two recognised to three,
    // and the match succeeds.
    if (!HasPrice && LastUnit >= 0) {
        for (size_t I = size_t(LastUnit) + 1; I < Columns.size(); ++I) {
            if (Columns[I].FieldName.isEmpty()) {
                Columns[I].FieldName = u"Price"_s;
                ++Recognised;
                break;
            }
        }
    }
    return Recognised >= 3;
}

void FolderImportDefaultColumns(TImportColumns& Columns)
{
    Columns = {{u"Nummer"_s, 120, u"Number"_s},
               {u"Tekst"_s, 220, u"Text"_s},
               {u"Mængde"_s, 120, u"Quantity"_s},
               {u"Enhed"_s, 120, u"Unit"_s}};
}

void LocalArticleDefaultColumns(TImportColumns& Columns)
{
    Columns = {{u"Nummer"_s, 100, u"Number"_s},
               {u"Leverandør"_s, 120, u"SupplierId"_s},
               {u"Rabatgruppe"_s, 120, u"DiscountCode"_s},
               {u"Tekst"_s, 200, u"Text"_s},
               {u"Enhed"_s, 80, u"Unit"_s},
               {u"Pris"_s, 100, u"Price"_s}};
}

void ApplyImportColumns(TImportColumnsMapper& Mapper, TTabularProfile& Profile,
                        const TImportColumns& Columns)
{
    // Returns before the mappings are cleared, so a grid that is too narrow keeps its old mapping.
    if (Mapper.ColumnCount() < int(Columns.size()))
        return;
    Profile.Mappings().Clear();
    for (size_t I = 0; I < Columns.size(); ++I) {
        const TImportColumn& Entry = Columns[I];
        const int Column = int(I);
        Mapper.SetColumnWidth(Column, Entry.Width);
        if (Entry.FieldName.isEmpty()) {
            Mapper.SetColumnCaption(Column, QString());
            continue;
        }
        // A field unknown to the profile falls back to the entry's own caption, but its mapping is
        // still added.
        const TTabularColumn* Target = Profile.Columns().FindByFieldName(Entry.FieldName);
        Mapper.SetColumnCaption(Column, Target ? Target->Caption : Entry.Caption);
        // Keyed by input column, not grid column: if the second input column is empty and left
        // out, the second grid column maps input column 3.
        Profile.Mappings().AddMapping(Mapper.InputColumn(Column), Entry.FieldName);
    }
}
