#pragma once

#include "foundation/TextSchemes.h"

#include <QStringList>

// Records split at ";": the first value is the record type and fields are value numbers.
// The byte 0 (not the double quote) encloses values that hold a ";".
class TDelimitedScheme : public TTextScheme
{
public:
    explicit TDelimitedScheme(QString Name);

    const QStringList& Values() const { return FValues; }
    bool Quoted() const { return FQuoted; }

    void SetLine(const QString& S) override;
    QString GetRecordType() const override;
    void NewRecord(const QString&) override {}
    QStringView GetFieldView(const TTextSchemeField& Field) const override;

protected:
    // A record type without a layout of its own uses the first layout.
    TTextSchemeLayout& LookupLayout() override;

    bool FQuoted = true;

private:
    QStringList FValues;
};

// As the delimited scheme, with the byte 0 kept as data.
class TDelimitedUnquotedScheme : public TDelimitedScheme
{
public:
    explicit TDelimitedUnquotedScheme(QString Name);
};
