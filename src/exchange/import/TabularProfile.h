#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

class TTabularPreview;

// One target field that a tabular import knows. The empty FieldName is "(Udelad)", leave out.
struct TTabularColumn
{
    enum TKind : unsigned char { None = 0, Text = 1, Integer = 2, Decimal = 3 };

    QString FieldName;
    QString Caption;
    unsigned char Kind = None;
    int MinLength = 0; // 0: no limit
    int MaxLength = 0; // 0: no limit
};

class TTabularColumnCollection
{
public:
    TTabularColumn& AddColumn(const QString& FieldName, const QString& Caption, unsigned char Kind,
                              int MinLength, int MaxLength);
    // The first column with exactly that name; nullptr when none.
    const TTabularColumn* FindByFieldName(const QString& Name) const;
    int Count() const { return int(FItems.size()); }
    const TTabularColumn& Items(int Index) const { return FItems[size_t(Index)]; }

private:
    std::vector<TTabularColumn> FItems;
};

// An input column (1-based) that feeds a target field; at most one per input column.
struct TTabularMapping
{
    int ColumnNumber = 0;
    QString FieldName;
};

class TTabularMappingCollection
{
public:
    void AddMapping(int ColumnNumber, const QString& FieldName);
    const TTabularMapping* FindByColumn(int ColumnNumber) const;
    void RemoveColumn(int ColumnNumber);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    const TTabularMapping& Items(int Index) const { return FItems[size_t(Index)]; }

private:
    std::vector<TTabularMapping> FItems;
};

// The statistics of one input column's cells.
struct TColumnAnalytics
{
    int MaxLength = 0;
    int MinLength = INT_MAX;
    int AverageLength = 0;
    int IntegerCount = 0;
    int DateCount = 0;
    int DecimalCount = 0;
    int TextCount = 0;
    int EmptyCount = 0;

    // Cells: the column's cells; RowCount: the rows of the input, which the average divides.
    static TColumnAnalytics Of(const QStringList& Cells, int RowCount);
};

// The target fields of a tabular import and the current mappings of input columns to them.
class TTabularProfile
{
public:
    virtual ~TTabularProfile() = default;

    TTabularColumnCollection& Columns() { return FColumns; }
    const TTabularColumnCollection& Columns() const { return FColumns; }
    TTabularMappingCollection& Mappings() { return FMappings; }
    const TTabularMappingCollection& Mappings() const { return FMappings; }

    // Fills the preview from text lines and maps its fields from what their values look like;
    // of fields mapped to the same target, the leftmost keeps it.
    void LoadPreview(TTabularPreview& Preview, const QStringList& Lines, QChar Separator);
    // Maps the input column of the preview's Field to Column (nullptr unmaps).
    void MapField(const TTabularPreview& Preview, int Field, const TTabularColumn* Column);
    // The column that the field's mapping names; nullptr when none.
    const TTabularColumn* ColumnOfField(const TTabularPreview& Preview, int Field) const;
    // The first field whose mapped column has that FieldName; -1 when none.
    int FieldOfColumnName(const TTabularPreview& Preview, const QString& Name) const;

    // Runs after the automatic mapping, before duplicates are removed.
    virtual void AutoMapHook(TTabularPreview& Preview);
    // The first column whose kind and length limits accept the analysis; nullptr when none.
    virtual const TTabularColumn* FindColumnFor(const TColumnAnalytics& Analytics) const;

private:
    TTabularColumnCollection FColumns;
    TTabularMappingCollection FMappings;
};
