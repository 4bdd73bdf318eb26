#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TWorkBookCollection;
class TWorkBookCollectionItem;
class TWorkBookContainerItem;
class TWorkBookRow;
class TWorkBookSheet;

// What walks a workbook: every item hands itself to Visit, then to OnVisit when that is set.
class TWorkBookCustomFilter
{
public:
    virtual ~TWorkBookCustomFilter() = default;

    std::function<void(TWorkBookCustomFilter& Sender, TWorkBookCollectionItem& Item)> OnVisit;

    virtual void Visit(TWorkBookCollectionItem& Item);
};

// An item of the in-memory spreadsheet. Its Position is its column (cell), row number (row) or
// order (sheet); a collection finds its items by position through an index, while index access
// keeps the order of creation.
class TWorkBookCollectionItem
{
public:
    TWorkBookCollectionItem() = default;
    TWorkBookCollectionItem(const TWorkBookCollectionItem&) = delete;
    TWorkBookCollectionItem& operator=(const TWorkBookCollectionItem&) = delete;
    virtual ~TWorkBookCollectionItem() = default;

    // The column key of a header cell.
    QString FieldName;

    int Position() const { return FPosition; }
    void SetPosition(int Value);
    // The container whose collection holds the item; null for a free-standing item.
    TWorkBookContainerItem* Owner() const;
    TWorkBookCollection* Collection() const { return FCollection; }
    virtual QString ClassName() const = 0;

    virtual void Accept(TWorkBookCustomFilter& Filter);
    // The one entry by which callers hand an item to an output filter.
    void WriteTo(TWorkBookCustomFilter& Filter) { Accept(Filter); }

private:
    friend class TWorkBookCollection;
    TWorkBookCollection* FCollection = nullptr;
    quint64 FSerial = 0;
    int FPosition = 0;
};

// The items of one container, owned; found by position, counted in creation order. Two items
// may share a position after a shift: both stay, and a lookup finds the one created first.
class TWorkBookCollection
{
public:
    explicit TWorkBookCollection(TWorkBookContainerItem* Owner)
        : FOwner(Owner)
    {
    }
    TWorkBookCollection(const TWorkBookCollection&) = delete;
    TWorkBookCollection& operator=(const TWorkBookCollection&) = delete;
    virtual ~TWorkBookCollection();

    TWorkBookContainerItem* Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    TWorkBookCollectionItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }

    TWorkBookCollectionItem* FindByPosition(int Position) const;
    int IndexOfPosition(int Position) const;
    TWorkBookCollectionItem* FindOrAdd(int Position);
    // A new item at Position, appended.
    TWorkBookCollectionItem* Add(int Position);
    int MinPosition() const;
    int MaxPosition() const;
    // Deletes Item when it belongs here; anything else is left alone.
    void Remove(TWorkBookCollectionItem* Item);
    // Adds Delta to the positions of all items in From..To, each moved once.
    void ShiftPositions(int From, int To, int Delta);
    // Every position from the lowest to the highest, the first item created at each.
    void Accept(TWorkBookCustomFilter& Filter);

protected:
    virtual std::unique_ptr<TWorkBookCollectionItem> CreateItem() const = 0;

private:
    friend class TWorkBookCollectionItem;
    using TKey = std::pair<int, quint64>;
    void Reindex(TWorkBookCollectionItem& Item, int Position);

    TWorkBookContainerItem* FOwner;
    // A deque: growing it never moves or frees what it holds, so building a sheet of many
    // rows leaves the allocator no garbage to sort through (a vector's doublings did).
    std::deque<std::unique_ptr<TWorkBookCollectionItem>> FItems;
    std::map<TKey, TWorkBookCollectionItem*> FIndex;
    quint64 FNextSerial = 0;
};

// An item with children, whose collection comes into being at its first use.
class TWorkBookContainerItem : public TWorkBookCollectionItem
{
public:
    TWorkBookCollection& Items();
    void Accept(TWorkBookCustomFilter& Filter) override;

    int Count() const { return FItems ? FItems->Count() : 0; }
    TWorkBookCollectionItem* ItemByIndex(int Index) const { return FItems->Items(Index); }
    TWorkBookCollectionItem* FindItem(int Position) const;
    TWorkBookCollectionItem* ItemAt(int Position) { return Items().FindOrAdd(Position); }
    TWorkBookCollectionItem* Add() { return Items().Add(0); }
    int MinPosition() const { return FItems ? FItems->MinPosition() : 0; }
    int MaxPosition() const { return FItems ? FItems->MaxPosition() : 0; }
    void RemoveItem(TWorkBookCollectionItem* Item);
    void ShiftPositions(int From, int To, int Delta);

protected:
    // Null raises "Unassigned Container class for: " and the class name at the first use.
    virtual std::unique_ptr<TWorkBookCollection> GetCollectionClass() = 0;

private:
    std::unique_ptr<TWorkBookCollection> FItems;
};

class TWorkBookNamedContainerItem : public TWorkBookContainerItem
{
public:
    QString Name;
};

enum TWorkBookCellType { ctEmpty, ctInteger, ctFloat, ctDate, ctBoolean, ctString };

// A typed value with its display format ("#,##0.00", empty for text).
class TWorkBookCell : public TWorkBookCollectionItem
{
public:
    QVariant Value;
    QString Format;

    QString ClassName() const override { return QStringLiteral("TWorkBookCell"); }
    QString AsString() const;
    // The conversions raise EConvertError when the value does not convert.
    int AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    void SetAsString(const QString& Text) { Value = Text; }
    TWorkBookCellType CellType() const;
    bool IsEmpty() const { return AsString().isEmpty(); }
    TWorkBookRow* Row() const;
    int RowPosition() const;
    void GetColumnFieldName(QString& Name) const;
};

class TWorkBookRow : public TWorkBookContainerItem
{
public:
    QString ClassName() const override { return QStringLiteral("TWorkBookRow"); }
    TWorkBookCell* CellAt(int Column) { return static_cast<TWorkBookCell*>(ItemAt(Column)); }
    TWorkBookCell* FindCell(int Column) const { return static_cast<TWorkBookCell*>(FindItem(Column)); }
    int CellCount() const { return Count(); }
    TWorkBookCell* CellByIndex(int Index) const { return static_cast<TWorkBookCell*>(ItemByIndex(Index)); }
    int MinColumn() const { return MinPosition(); }
    int MaxColumn() const { return MaxPosition(); }
    bool IsEmpty() const;
    // By index in creation order, not by position; true beyond the last cell.
    bool IsColumnEmpty(int Index) const;
    // Removes the cell at Column and moves the cells right of it one to the left.
    bool DeleteColumn(int Column);
    TWorkBookSheet* Sheet() const;

protected:
    std::unique_ptr<TWorkBookCollection> GetCollectionClass() override;
};

class TWorkBookSheet : public TWorkBookNamedContainerItem
{
public:
    QString ClassName() const override { return QStringLiteral("TWorkBookSheet"); }
    // The column widths and the header captions with their keys; never visited as rows.
    TWorkBookRow& WidthsRow();
    TWorkBookRow& HeaderRow();

    TWorkBookRow* RowAt(int Row) { return static_cast<TWorkBookRow*>(ItemAt(Row)); }
    TWorkBookRow* FindRow(int Row) const { return static_cast<TWorkBookRow*>(FindItem(Row)); }
    TWorkBookRow* RowByIndex(int Index) const { return static_cast<TWorkBookRow*>(ItemByIndex(Index)); }
    int RowCount() const { return Count(); }
    int MaxRow() const { return MaxPosition(); }
    int ColumnCount() const;

    // Finds or makes the cell and sets its Format; the caller sets the value.
    TWorkBookCell* SetCell(int Column, int Row, const QString& Format);
    TWorkBookCell* SetNumberCell(int Column, int Row) { return SetCell(Column, Row, DefaultNumberFormat()); }
    static QString DefaultNumberFormat() { return QStringLiteral("#,##0.00"); }

    // The getters add an empty cell to the special row for a column never set.
    void SetColumnWidth(int Column, int Width);
    int GetColumnWidth(int Column);
    void SetColumnCaption(int Column, const QString& Caption);
    QString GetColumnCaption(int Column);
    void SetColumnFieldName(int Column, const QString& Name);
    QString GetColumnFieldName(int Column);
    bool HasHeader() const { return FHeaderRow && FHeaderRow->CellCount() > 0; }
    int MinHeaderColumn() const { return FHeaderRow ? FHeaderRow->MinColumn() : 0; }
    int MaxHeaderColumn() const { return FHeaderRow ? FHeaderRow->MaxColumn() : 0; }

    bool IsColumnEmpty(int Index) const;
    bool IsRowEmpty(int Index) const;
    bool DeleteColumn(int Column);
    // The column at the highest position is never tested, so it stays.
    void RemoveEmptyColumns();
    // The remaining rows keep their positions.
    void RemoveEmptyRows();
    void RemoveRow(TWorkBookRow* Row) { RemoveItem(Row); }

    // A free-standing sheet of strings, rows and columns numbered from 0.
    static std::unique_ptr<TWorkBookSheet> CreateFromCsv(const QStringList& Lines, QChar Delimiter);

protected:
    std::unique_ptr<TWorkBookCollection> GetCollectionClass() override;

private:
    std::unique_ptr<TWorkBookRow> FWidthsRow;
    std::unique_ptr<TWorkBookRow> FHeaderRow;
};

class TWorkBookReport : public TWorkBookNamedContainerItem
{
public:
    QString ClassName() const override { return QStringLiteral("TWorkBookReport"); }
    void Generate() { DoGenerate(); }
    TWorkBookSheet* AddSheet() { return static_cast<TWorkBookSheet*>(Add()); }
    // The first sheet in creation order of exactly that name (case-sensitive).
    TWorkBookSheet* FindSheet(const QString& Name) const;
    // FindSheet, else a new sheet of that name after the last position.
    TWorkBookSheet* GetSheet(const QString& Name);
    int SheetCount() const { return Count(); }
    TWorkBookSheet* SheetByIndex(int Index) const
    {
        return static_cast<TWorkBookSheet*>(ItemByIndex(Index));
    }
    TWorkBookSheet* FindSheetAt(int Position) const
    {
        return static_cast<TWorkBookSheet*>(FindItem(Position));
    }
    int MinSheetPosition() const { return MinPosition(); }
    int MaxSheetPosition() const { return MaxPosition(); }

protected:
    virtual void DoGenerate() {}
    std::unique_ptr<TWorkBookCollection> GetCollectionClass() override;
};
