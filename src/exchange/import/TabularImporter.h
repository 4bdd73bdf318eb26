#pragma once

#include "exchange/import/TabularPreview.h"
#include "exchange/import/TabularReaders.h"

#include <QDateTime>

#include <vector>

class TTabularProfile;

// Walks a reader for an importer: Count rows, Position -1 before Reset.
template <class TImporter>
class TTabularIterator
{
public:
    TTabularIterator(TImporter& Importer, TTabularReader& Reader)
        : FImporter(Importer)
        , FReader(Reader)
    {
    }

    int Count() const { return FCount; }
    int Position() const { return FPosition; }

    void Reset()
    {
        FCount = FReader.RecordCount();
        FPosition = 0;
        FReader.First();
    }
    bool MoveNext()
    {
        if (FPosition > 0)
            FReader.Next();
        ++FPosition;
        return !FReader.Eof();
    }
    // The importer's object for the current row; the caller owns it.
    auto Current() { return FImporter.CreateObject(FReader); }

private:
    TImporter& FImporter;
    TTabularReader& FReader;
    int FCount = 0;
    int FPosition = -1;
};

// Turns each input row into one object (TObjectPtr owns it) and keeps the objects of its last
// ImportDataSet.
template <class TObjectPtr>
class TTabularImporter
{
public:
    TTabularImporter(TTabularProfile& Profile, QDateTime ImportTime)
        : FProfile(Profile)
        , FImportTime(std::move(ImportTime))
    {
    }
    virtual ~TTabularImporter() = default;
    TTabularImporter(const TTabularImporter&) = delete;
    TTabularImporter& operator=(const TTabularImporter&) = delete;

    TTabularProfile& Profile() const { return FProfile; }
    const QDateTime& ImportTime() const { return FImportTime; }

    // The object for the reader's current row.
    virtual TObjectPtr CreateObject(TTabularReader& Reader) = 0;

    TTabularIterator<TTabularImporter> CreateIterator(TTabularReader& Reader) { return {*this, Reader}; }

    // One object per record of the preview, every column mapped to a field joined in.
    const std::vector<TObjectPtr>& ImportDataSet(const TTabularPreview& Preview)
    {
        TTabularDataSetReader Reader(FProfile, TTabularReader::JoinMappedColumns, Preview);
        TTabularIterator<TTabularImporter> Iterator = CreateIterator(Reader);
        FItems.clear();
        Iterator.Reset();
        while (Iterator.MoveNext())
            FItems.push_back(Iterator.Current());
        return FItems;
    }
    int Count() const { return int(FItems.size()); }
    const TObjectPtr& Items(int Index) const { return FItems[size_t(Index)]; }

private:
    TTabularProfile& FProfile;
    QDateTime FImportTime;
    std::vector<TObjectPtr> FItems;
};
