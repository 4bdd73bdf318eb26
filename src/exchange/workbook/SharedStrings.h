#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// The shared-string table of an Excel 97 workbook: each text once, with its records laid out
// as they fill up.
class TSharedStrings
{
public:
    explicit TSharedStrings(int MaxRecordSize)
        : FMaxRecordSize(MaxRecordSize)
    {
    }

    // The index of an equal text (same characters, same case), appended when new.
    quint32 Add(const QString& Text);
    int Count() const { return int(FEntries.size()); }
    // The SST record followed by its CONTINUE records, headers included.
    QByteArray Records() const;

private:
    int FMaxRecordSize;
    std::vector<QString> FEntries;
    QHash<QString, quint32> FIndex;
};
