#pragma once

#include "foundation/TextSchemes.h"

#include <vector>

class TTextSchemeStringField : public TTextSchemeField
{
public:
    using TTextSchemeField::TTextSchemeField;

protected:
    QVariant InternalGetValue() const override;
    void InternalSetValue(const QVariant& Value) override;
    const char* ClassName() const override { return "TTextSchemeStringField"; }
};

class TTextSchemeIntegerField : public TTextSchemeField
{
public:
    using TTextSchemeField::TTextSchemeField;

protected:
    QVariant InternalGetValue() const override;
    void InternalSetValue(const QVariant& Value) override;
    const char* ClassName() const override { return "TTextSchemeIntegerField"; }
    // Digits padded with zeros behind the sign to the field's length.
    void WriteInteger(qint64 Value);
};

class TTextSchemeFloatField : public TTextSchemeIntegerField
{
public:
    using TTextSchemeIntegerField::TTextSchemeIntegerField;

    int Decimals() const { return FDecimals; }
    void ReadParameters(TTextReader& Reader) override;

protected:
    QVariant InternalGetValue() const override;
    void InternalSetValue(const QVariant& Value) override;
    const char* ClassName() const override { return "TTextSchemeFloatField"; }

private:
    int FDecimals = 0;
};

class TTextSchemeDateField : public TTextSchemeField
{
public:
    using TTextSchemeField::TTextSchemeField;

    const QString& DateFormat() const { return FDateFormat; }
    void ReadParameters(TTextReader& Reader) override;

protected:
    QVariant InternalGetValue() const override;
    void InternalSetValue(const QVariant& Value) override;
    const char* ClassName() const override { return "TTextSchemeDateField"; }

private:
    QString FDateFormat;
    // Where the letter of the format changes: the ends of its year, month and day parts.
    std::vector<qsizetype> FPartEnds;
};

// Text in the user's number format: the decimal separator once, group separators only
// between groups of three digits. False for anything else ("12.5" on a decimal-comma system).
bool TryParseLocaleFloat(QStringView Text, const QLocale& Locale, double& Value);
