#pragma once

#include "foundation/TextDataReaders.h"

// How many records of each kind a fixed-format discount file's header announces, or a reading
// has met.
struct TDiscountRecordCounts
{
    int Groups = 0; // types '1' and '4'
    int ArticleDiscounts = 0;
    int ArticlePrices = 0;
};

// The records of a fixed-format discount file, which refuses a file cut short: when the header
// ends (at the end of the file or at a second header) with fewer records of a kind than it
// announced, reading raises an error that names both counts.
class TDiscountFileReader : public TTextDataReader
{
public:
    TDiscountFileReader(QIODevice* Stream, TTextScheme* Scheme, TDiscountRecordCounts Announced);

    bool ReadNext() override;

private:
    void CheckCounts();

    TDiscountRecordCounts FAnnounced;
    TDiscountRecordCounts FRead;
    int FRecord = 0;
    bool FChecked = false;
};

// The records of a supplier's CSV file, which refuses a file cut in its last record: a last
// record that has no line end and fewer fields than the header raises an error naming the
// record. A whole last record without a line end is read as any other.
class TSupplierCsvReader : public TTextCsvReader
{
public:
    TSupplierCsvReader(QIODevice* Stream, QChar Quote, QChar Delimiter);

    bool ReadNext() override;
    // Back to the first record, for one more reading of the records.
    void Rewind();

private:
    qint64 FFirstRecord;
    int FRecord = 0;
};
