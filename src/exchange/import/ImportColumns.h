#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TTabularProfile;

// How one input column shows in the mapper grid and which target field it feeds.
struct TImportColumn
{
    QString Caption;
    int Width = 100;   // pixels
    QString FieldName; // empty: not mapped
};

using TImportColumns = std::vector<TImportColumn>;

// The grid of the tabular mapper as the column lists reach it; the mapper form implements it.
class TImportColumnsMapper
{
public:
    virtual ~TImportColumnsMapper() = default;
    virtual int ColumnCount() const = 0;
    virtual void SetColumnWidth(int Column, int Width) = 0;
    virtual void SetColumnCaption(int Column, const QString& Caption) = 0;
    // The input column (1-based) that the grid column shows, the key of its mapping: the
    // preview leaves out columns empty in every row, so the two part after such a column.
    virtual int InputColumn(int Column) const { return Column + 1; }
};

// One description per header, recognised by Danish or English fragments; true when at least
// three headers are recognised (never for fewer than four headers, which give no list).
bool MatchHeaderColumns(const QStringList& Headers, TImportColumns& Columns);
// The fixed lists of the folder import and of the local-article import.
void FolderImportDefaultColumns(TImportColumns& Columns);
void LocalArticleDefaultColumns(TImportColumns& Columns);
// Sets widths and captions of the mapper's grid columns and makes the list's mappings the
// profile's; nothing when the grid has fewer columns than the list.
void ApplyImportColumns(TImportColumnsMapper& Mapper, TTabularProfile& Profile,
                        const TImportColumns& Columns);
