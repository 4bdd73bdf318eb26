#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The two ways supplier files write numbers: the decimal point with the comma as thousands
// separator, and the decimal comma with the point as thousands separator.
enum class TDecimalMark : unsigned char { Point, Comma };

// Text (trimmed) as a number written with Mark: an optional sign, digits (or digits grouped in
// threes by the thousands separator, the first group not beginning with "0", since "0.125" is no
// 125), and optionally the decimal separator and digits. False for anything else.
bool TryParseMarkedNumber(QStringView Text, TDecimalMark Mark, double& Value);

// How a supplier's file writes its numbers, decided once for the whole file from every value
// of its number columns, since one program with one separator wrote it. When any value is one
// that only the mark the locale does not use reads ("12.5", "-12.5" and "0.125" under Danish
// settings, "12,50" and "1.234,50" under American ones), the file is read with that mark;
// otherwise with the locale's, where a value of three decimals ("2.375" under Danish settings)
// reads as a number with a thousands separator (2375).
class TSupplierNumbers
{
public:
    enum TReading : unsigned char {
        Number,
        NoNumber,
        // A number only the other mark reads: "2,5" in a file of decimal points.
        OtherMark,
    };

    explicit TSupplierNumbers(const QLocale& Locale = QLocale());

    // A number column of the file, named by the notes; its values are noted by the index.
    int AddColumn(const QString& Name);
    // One value of the column, seen before any value is read.
    void Note(int Column, QStringView Text);

    TDecimalMark Mark() const;
    TReading Read(QStringView Text, double& Value) const;
    // Per column, in the order of AddColumn, what the user may not expect of the reading: the
    // file read with the mark the locale does not use ("Kolonnen "NetPrice" er læst med punktum
    // som decimaltegn."), or, when no value decided, a value of three decimals read as thousands
    // ("Kolonnen "NetPrice" er læst med punktum som tusindtalsseparator: 2.375 er læst som
    // 2375.").
    QStringList Notes() const;

    // "punktum" or "komma".
    static QString SeparatorName(QChar Separator);

private:
    struct TColumn
    {
        QString Name;
        // Holds a value that the two marks read differently or that only the other one reads.
        bool DependsOnMark = false;
        // The first value that the two marks read differently and the locale's mark reads with
        // a thousands separator.
        QString ReadAsThousands;
    };

    TDecimalMark FLocaleMark;
    bool FOtherMarkDecides = false;
    bool FLocaleMarkDecides = false;
    std::vector<TColumn> FColumns;
};
