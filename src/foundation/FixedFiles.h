#pragma once

#include "foundation/TextSchemes.h"

// Fixed-width records: the first character of a line is its record type and fields are
// character columns.
class TFixedScheme : public TTextScheme
{
public:
    using TTextScheme::TTextScheme;

    QString GetRecordType() const override;
    // A new line of RecordType padded with blanks to the layout's record length.
    void NewRecord(const QString& RecordType) override;
    QStringView GetFieldView(const TTextSchemeField& Field) const override;
    bool HasImpliedDecimals() const override { return true; }
};
