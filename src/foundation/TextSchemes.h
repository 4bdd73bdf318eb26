#pragma once

#include "platform/rtl/Exceptions.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TTextReader;
class TTextScheme;
class TTextSchemeLayout;

// A field value that cannot be read or written; the message names the field.
class ETextSchemeFieldError : public Exception
{
public:
    using Exception::Exception;
};

// One field of a record layout. Position is 1-based: a column in fixed-width schemes, a
// value number in delimited schemes.
class TTextSchemeField
{
public:
    TTextSchemeField(TTextSchemeLayout* Layout, QString Name, int Position);
    virtual ~TTextSchemeField() = default;

    const QString& Name() const { return FName; }
    int Position() const { return FPosition; }
    int Length() const { return FLength; }
    TTextSchemeLayout& Layout() const { return *FLayout; }
    TTextScheme& Scheme() const;

    QString AsText() const { return View().toString(); }
    // The field's characters in the current line, valid until the line changes.
    QStringView View() const;
    virtual bool IsEmpty() const;
    // The value (text, integer, float or date; 0 for an empty non-text field); errors name
    // the field.
    QVariant GetValue() const;
    // Writes Value into the scheme's current line; errors, overflow included, name the field.
    void SetValue(const QVariant& Value);
    virtual void ReadParameters(TTextReader& Reader);
    virtual void Clear();
    // Left-aligned into the field's columns, cut at Length; line breaks become blanks so
    // that a record stays one line.
    void WriteText(const QString& S);

protected:
    virtual QVariant InternalGetValue() const = 0;
    virtual void InternalSetValue(const QVariant& Value);
    virtual const char* ClassName() const = 0;
    // The field's text of the current line without surrounding blanks and control characters.
    QStringView TrimmedView() const;
    // Writes S, which must fit the field's columns.
    void WriteFitting(const QString& S);

    int FPosition;
    int FLength = 0;

private:
    TTextSchemeLayout* FLayout;
    QString FName;
};

// The fields of one record type.
class TTextSchemeLayout
{
public:
    TTextSchemeLayout(TTextScheme* Scheme, QString RecordType);

    const QString& RecordType() const { return FRecordType; }
    TTextScheme& Scheme() const { return *FScheme; }
    int FieldCount() const { return int(FFields.size()); }
    TTextSchemeField& Field(int Index) const { return *FFields[size_t(Index)]; }
    TTextSchemeField* FindField(const QString& Name) const;
    TTextSchemeField& FieldByName(const QString& Name) const;
    bool HasField(const QString& Name) const { return FindField(Name) != nullptr; }
    int RecordLength() const;
    // Appends a field of the kind that TypeWord names; nullptr for an unknown word.
    TTextSchemeField* AddField(const QString& TypeWord, const QString& Name);

private:
    TTextScheme* FScheme;
    QString FRecordType;
    std::vector<std::unique_ptr<TTextSchemeField>> FFields;
};

// The layouts of a scheme, in the order they were added.
class TTextSchemeLayoutCollection
{
public:
    explicit TTextSchemeLayoutCollection(TTextScheme* Scheme)
        : FScheme(Scheme)
    {
    }

    TTextSchemeLayout& Add(const QString& RecordType);
    TTextSchemeLayout* Find(const QString& RecordType) const;
    TTextSchemeLayout& FindOrAdd(const QString& RecordType);
    bool Exists(const QString& RecordType) const { return Find(RecordType) != nullptr; }
    void Remove(const TTextSchemeLayout* Layout);
    int Count() const { return int(FItems.size()); }
    TTextSchemeLayout& Item(int Index) const { return *FItems[size_t(Index)]; }

private:
    TTextScheme* FScheme;
    std::vector<std::unique_ptr<TTextSchemeLayout>> FItems;
};

// How the record type of a line is found and, per record type, where its fields lie.
// A scheme holds one current line at a time.
class TTextScheme
{
public:
    explicit TTextScheme(QString Name);
    virtual ~TTextScheme() = default;

    const QString& Name() const { return FName; }
    const QString& Line() const { return FLine; }
    TTextSchemeLayoutCollection& Layouts() { return FLayouts; }

    virtual void SetLine(const QString& S);
    virtual QString GetRecordType() const = 0;
    // The layout of the current line, looked up once per line.
    TTextSchemeLayout& GetLayout();
    virtual void NewRecord(const QString& RecordType) = 0;
    QString GetFieldText(const TTextSchemeField& Field) const { return GetFieldView(Field).toString(); }
    virtual QStringView GetFieldView(const TTextSchemeField& Field) const = 0;
    // Forgets the layout found for the line (the line or the layouts changed).
    void InvalidateLayout() { FLayout = nullptr; }
    // Fixed-width float fields hold their decimals implied in the digits.
    virtual bool HasImpliedDecimals() const { return false; }

    TTextSchemeField& FieldByName(const QString& Name);
    bool HasField(const QString& Name);
    void SetChar(int Position, QChar C);

protected:
    virtual TTextSchemeLayout& LookupLayout();

    QString FLine;

private:
    QString FName;
    TTextSchemeLayout* FLayout = nullptr;
    TTextSchemeLayoutCollection FLayouts{this};
};

// The schemes read from the scheme file, in file order.
class TTextSchemeCollection
{
public:
    TTextScheme* FindScheme(const QString& Name) const;
    int Count() const { return int(FItems.size()); }
    TTextScheme& Item(int Index) const { return *FItems[size_t(Index)]; }
    TTextScheme& Add(std::unique_ptr<TTextScheme> Scheme);
    void Remove(const TTextScheme* Scheme);

private:
    std::vector<std::unique_ptr<TTextScheme>> FItems;
};

// S without leading and trailing blanks and control characters (codes up to 32).
QStringView TrimControls(QStringView S);
// S without trailing blanks and control characters.
QStringView TrimRightControls(QStringView S);

// Reads the scheme file into Collection; a missing file is no error.
void LoadTextSchemes(TTextSchemeCollection& Collection, const QString& FileName);
