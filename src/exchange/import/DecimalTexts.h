#pragma once

#include <QLocale>
#include <QStringView>

// Digits, one "." and digits (after trimming): the shape of a number written with the decimal
// point, as most wholesalers' programs write it whatever the locale.
bool IsPointDecimalText(QStringView Text);

// The locale's reading of Text (trimmed), except that a first group "0" is never a number with
// thousands separators: in Danish "0.125" is no 125.
bool TryParseLocaleNumber(QStringView Text, const QLocale& Locale, double& Value);

// Whether Text (trimmed), which has no comma, can only be a number with the point as decimal
// separator: it has a point and is no number grouped in threes after its points ("12.5", "3.75"
// and "0.125" are; "1.234" and "1.234.567" are not).
bool NeedsDecimalPoint(QStringView Text);

// How one column of a supplier's file writes its numbers, decided from all its values, since a
// file writes its numbers one way: when any value is one that only the point reads (a point
// decimal that the locale rejects: "100.50", "12.5", "0.125" in Danish), the column is read with
// the point as decimal separator (and the comma as thousands separator); otherwise as the locale
// reads it, where a point decimal that the locale rejects is still read with the point.
class TSupplierNumberColumn
{
public:
    explicit TSupplierNumberColumn(QLocale Locale = QLocale());

    void Note(QStringView Text);
    bool ReadsPoint() const { return FPoint; }
    // False for an empty or non-numeric text. A signed text is read as a column of the locale
    // reads it, whatever the column.
    bool TryRead(QStringView Text, double& Value) const;

private:
    QLocale FLocale;
    bool FPoint = false;
};
