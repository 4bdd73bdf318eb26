/*
 * Keeps record layouts and moves field values in and out of a scheme's current line. A scheme owns
 * its layouts and a layout owns its fields, each holding a plain pointer back to its owner. A
 * field reads through the scheme's GetFieldView and writes through SetChar, so fields hold no text
 * of their own. The layout matching the line is looked up on first use and cached until the line
 * or the set of layouts changes; a line must therefore be set before fields are sought by name.
 */
#include "foundation/TextSchemes.h"

#include "foundation/TextReaders.h"
#include "foundation/TextSchemeFields.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TTextSchemeField::TTextSchemeField(TTextSchemeLayout* Layout, QString Name, int Position)
    : FPosition(Position)
    , FLayout(Layout)
    , FName(std::move(Name))
{
}

TTextScheme& TTextSchemeField::Scheme() const
{
    return FLayout->Scheme();
}

QStringView TTextSchemeField::View() const
{
    return Scheme().GetFieldView(*this);
}

// Returns a part of the same characters without copying, so the result lives no longer than the
// text behind S. Text of blanks alone gives an empty view.
QStringView TrimRightControls(QStringView S)
{
    qsizetype End = S.size();
    while (End > 0 && S[End - 1].unicode() <= 32)
        --End;
    return S.first(End);
}

QStringView TrimControls(QStringView S)
{
    S = TrimRightControls(S);
    qsizetype Start = 0;
    while (Start < S.size() && S[Start].unicode() <= 32)
        ++Start;
    return S.sliced(Start);
}

QStringView TTextSchemeField::TrimmedView() const
{
    return TrimControls(View());
}

bool TTextSchemeField::IsEmpty() const
{
    // A view without characters counts as empty too, since all_of holds for an empty range.
    const QStringView Text = View();
    return std::all_of(Text.cbegin(), Text.cend(), [](QChar C) { return C.unicode() <= 32; });
}

// The work is done by the field class; here its exceptions are rethrown with the field's name in
// front, so implementations need not mention it.
QVariant TTextSchemeField::GetValue() const
{
    try {
        return InternalGetValue();
    } catch (const Exception& E) {
        throw ETextSchemeFieldError(u"Error in field "_s + FName + u": "_s + E.Message());
    }
}

void TTextSchemeField::SetValue(const QVariant& Value)
{
    try {
        InternalSetValue(Value);
    } catch (const Exception& E) {
        throw ETextSchemeFieldError(u"Error in field "_s + FName + u": "_s + E.Message());
    }
}

void TTextSchemeField::InternalSetValue(const QVariant&)
{
    throw Exception(QString::fromLatin1(ClassName()) + u".InternalSetValue not implemented"_s);
}

// Takes "position" or "position,length": "5,10" gives position 5 and length 10, while "5" leaves
// the length as it was. Parameters that do not start with a digit change nothing and stay unread
// for an overriding method.
void TTextSchemeField::ReadParameters(TTextReader& Reader)
{
    const char First = Reader.PeekChar();
    if (First < '0' || First > '9')
        return;
    FPosition = Reader.ReadInteger();
    if (Reader.PeekChar() == ',') {
        Reader.ReadChar();
        FLength = Reader.ReadInteger();
    }
}

void TTextSchemeField::WriteText(const QString& S)
{
    TTextScheme& Owner = Scheme();
    // Every column of the field is written, so a shorter value leaves nothing of the old one. With
    // position 5 and length 3, "AB" puts A in column 5, B in 6 and a blank in 7. Length 0 writes
    // nothing.
    for (int I = 1; I <= FLength; ++I) {
        QChar C = I <= S.size() ? S[I - 1] : QLatin1Char(' ');
        if (C == QLatin1Char('\r') || C == QLatin1Char('\n'))
            C = QLatin1Char(' ');
        Owner.SetChar(FPosition - 1 + I, C);
    }
}

void TTextSchemeField::WriteFitting(const QString& S)
{
    // Tested before the first character is written, so a refused value leaves the line unchanged.
    if (S.size() > FLength)
        throw Exception(u"Value %1 does not fit in %2 characters"_s.arg(S).arg(FLength));
    WriteText(S);
}

void TTextSchemeField::Clear()
{
    WriteText(QString());
}

TTextSchemeLayout::TTextSchemeLayout(TTextScheme* Scheme, QString RecordType)
    : FScheme(Scheme)
    , FRecordType(std::move(RecordType))
{
}

TTextSchemeField* TTextSchemeLayout::FindField(const QString& Name) const
{
    // Names are compared case-sensitively, and the first of several equal names wins.
    for (const auto& Field : FFields) {
        if (Field->Name() == Name)
            return Field.get();
    }
    return nullptr;
}

TTextSchemeField& TTextSchemeLayout::FieldByName(const QString& Name) const
{
    if (TTextSchemeField* Field = FindField(Name))
        return *Field;
    throw Exception(u"Field not found: "_s + Name);
}

int TTextSchemeLayout::RecordLength() const
{
    int Length = 0;
    for (const auto& Field : FFields)
        Length += Field->Length();
    return Length;
}

TTextSchemeField* TTextSchemeLayout::AddField(const QString& TypeWord, const QString& Name)
{
    // The ordinal serves as position until ReadParameters replaces it: the first field gets 1, the
    // second 2.
    const int Position = FieldCount() + 1;
    std::unique_ptr<TTextSchemeField> Field;
    if (TypeWord == u"String"_s)
        Field = std::make_unique<TTextSchemeStringField>(this, Name, Position);
    else if (TypeWord == u"Integer"_s)
        Field = std::make_unique<TTextSchemeIntegerField>(this, Name, Position);
    else if (TypeWord == u"Float"_s)
        Field = std::make_unique<TTextSchemeFloatField>(this, Name, Position);
    else if (TypeWord == u"Date"_s)
        Field = std::make_unique<TTextSchemeDateField>(this, Name, Position);
    else
        return nullptr;
    FFields.push_back(std::move(Field));
    return FFields.back().get();
}

TTextSchemeLayout& TTextSchemeLayoutCollection::Add(const QString& RecordType)
{
    if (Exists(RecordType))
        throw Exception(u"Layout for record type already exists: "_s + RecordType);
    // Layouts are held by pointer, so references handed out earlier survive the growth of the
    // vector.
    FItems.push_back(std::make_unique<TTextSchemeLayout>(FScheme, RecordType));
    FScheme->InvalidateLayout();
    return *FItems.back();
}

TTextSchemeLayout* TTextSchemeLayoutCollection::Find(const QString& RecordType) const
{
    for (const auto& Layout : FItems) {
        if (Layout->RecordType() == RecordType)
            return Layout.get();
    }
    return nullptr;
}

TTextSchemeLayout& TTextSchemeLayoutCollection::FindOrAdd(const QString& RecordType)
{
    if (TTextSchemeLayout* Layout = Find(RecordType))
        return *Layout;
    return Add(RecordType);
}

void TTextSchemeLayoutCollection::Remove(const TTextSchemeLayout* Layout)
{
    // The cached layout may be the one erased next; forgetting it first leaves no dangling pointer
    // in the scheme.
    FScheme->InvalidateLayout();
    std::erase_if(FItems, [Layout](const auto& Item) { return Item.get() == Layout; });
}

TTextScheme::TTextScheme(QString Name)
    : FName(std::move(Name))
{
}

void TTextScheme::SetLine(const QString& S)
{
    FLine = S;
    InvalidateLayout();
}

// The returned reference holds for the current line only; after SetLine or SetChar the next call
// looks the layout up again.
TTextSchemeLayout& TTextScheme::GetLayout()
{
    if (FLayout == nullptr)
        FLayout = &LookupLayout();
    return *FLayout;
}

// Needs an exact match of the record type. A failed lookup caches nothing, so the next call tries
// again.
TTextSchemeLayout& TTextScheme::LookupLayout()
{
    const QString RecordType = GetRecordType();
    if (TTextSchemeLayout* Layout = FLayouts.Find(RecordType))
        return *Layout;
    throw Exception(u"No layout defined for record type \"%1\" in scheme \"%2\""_s.arg(RecordType, FName));
}

TTextSchemeField& TTextScheme::FieldByName(const QString& Name)
{
    return GetLayout().FieldByName(Name);
}

bool TTextScheme::HasField(const QString& Name)
{
    return GetLayout().HasField(Name);
}

void TTextScheme::SetChar(int Position, QChar C)
{
    // Grows a short line with blanks up to the position: with 3 characters and position 6, three
    // blanks are added and the last is overwritten. Position counts from 1.
    if (FLine.size() < Position)
        FLine.append(QString(Position - FLine.size(), QLatin1Char(' ')));
    FLine[Position - 1] = C;
    // The character may belong to the record type, which decides the layout.
    InvalidateLayout();
}

TTextScheme* TTextSchemeCollection::FindScheme(const QString& Name) const
{
    for (const auto& Scheme : FItems) {
        if (Scheme->Name() == Name)
            return Scheme.get();
    }
    return nullptr;
}

// Takes ownership; the reference stays valid until the scheme is removed or the collection
// destroyed.
TTextScheme& TTextSchemeCollection::Add(std::unique_ptr<TTextScheme> Scheme)
{
    FItems.push_back(std::move(Scheme));
    return *FItems.back();
}

void TTextSchemeCollection::Remove(const TTextScheme* Scheme)
{
    std::erase_if(FItems, [Scheme](const auto& Item) { return Item.get() == Scheme; });
}
