#pragma once

#include <QAbstractTableModel>
#include <QChar>
#include <QStringList>

#include <vector>

// The input of a tabular import as the grid shows it: a record number, then one field per
// input column that holds a value somewhere (Field1 ... FieldN). Each field keeps the input
// column it shows (1-based; with an empty column gone Field2 may show column 3), which is the
// key of the profile's mappings. Cells are kept whole; rows without any value are left out.
class TTabularPreview : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The lines as a workbook sheet: split at Separator (quoted values allowed), every cell
    // trimmed, the columns and rows without a value removed.
    void Load(const QStringList& Lines, QChar Separator);

    int FieldCount() const { return int(FColumns.size()); }
    // "Field" and the field's number, 0-based Field 0 being Field1.
    static QString FieldName(int Field);
    int InputColumn(int Field) const { return FColumns[size_t(Field)]; }
    int RecordCount() const { return int(FRows.size()); }
    int RecordNumber(int Record) const { return FRows[size_t(Record)].Number; }
    // The cell of a record; empty where its row is shorter.
    QString Value(int Record, int Field) const;
    // The cells of the field's column, of the rows that reach it.
    QStringList Cells(int Field) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    // The record number, then the fields.
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    // "RecNo", then the field names.
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // The user deletes rows that are not to be imported.
    bool removeRows(int Row, int Count, const QModelIndex& Parent = {}) override;

private:
    struct TRow
    {
        int Number;
        QStringList Cells; // by field
    };
    std::vector<TRow> FRows;
    std::vector<int> FColumns;
};
