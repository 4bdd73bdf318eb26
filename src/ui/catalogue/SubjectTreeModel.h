#pragma once

#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include "platform/persistence/InstantObject.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TAssembly;
class TInstantExposer;
class TSubjectListDragObject;

// The subjects of an exposer as top-level rows, each element's assemblies as its child rows.
// Whether a row has children is told without reading the assemblies of a product that takes
// them from another; the child rows are made when the view first asks for them, as it opens
// the row.
class TSubjectTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TSubjectTreeModel(QObject* Parent = nullptr);
    ~TSubjectTreeModel() override;

    // Not owned.
    void SetExposer(TInstantExposer* Exposer);
    TInstantExposer* Exposer() const { return FExposer; }
    // The exposer row of a row; a child row gives its element's row.
    int SourceRow(const QModelIndex& Index) const;
    // The assembly of a child row, none for a top-level row.
    TAssembly* AssemblyOf(const QModelIndex& Index) const;
    // The subject or assembly a row shows.
    TInstantObject* ObjectOf(const QModelIndex& Index) const;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    // A typed value goes to OnSetValue for a cell that OnCanEdit lets the user edit.
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

    // What a child row shows in the column of a field.
    static QString AssemblyText(TAssembly* Assembly, const QString& FieldName);

    // Which cells a host lets the user edit (a row's subject or assembly, the column's field);
    // without it no cell is editable but where the exposer allows it on a subject's row.
    std::function<bool(TInstantObject& Object, const QString& FieldName)> OnCanEdit;
    // Takes a typed value into the object; false when it was refused.
    std::function<bool(TInstantObject& Object, const QString& FieldName, const QVariant& Value)> OnSetValue;
    // The picture (Qt::DecorationRole) or tip (Qt::ToolTipRole) of a row's cell in the column of
    // a field; an invalid value for none.
    std::function<QVariant(TInstantObject& Object, const QString& FieldName, int Role)> OnGetData;

private:
    struct TChildren
    {
        bool Made = false;
        std::vector<TInstantPtr<TAssembly>> Assemblies;
    };

    // Whether the row's subject may have assemblies, told without reading them.
    bool MayHaveChildren(int Row) const;
    // The row's child rows, made on first use.
    const TChildren& ChildrenOf(int Row) const;
    void Reset();
    void SourceDataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                           const QList<int>& Roles);

    QPointer<TInstantExposer> FExposer;
    mutable std::vector<TChildren> FChildren;
};

// The grid of the subject views: the subjects with their assemblies as child rows. Space
// opens or closes a row, Ctrl+Right opens it, Ctrl+Left closes it or its parent. A drag
// carries the selected rows' subjects (the focused row's without a selection).
class TSubjectGrid : public TTrenqoDBGrid
{
    Q_OBJECT

public:
    explicit TSubjectGrid(QWidget* Parent = nullptr);

    void SetDataSet(TInstantExposer* DataSet) override;
    int RecordOf(const QModelIndex& Node) const override;
    // A focused assembly stands for its element's record: the cursor's moves keep it focused.
    QModelIndex NodeOfRecord(int Record, int Section = -1) const override;
    TSubjectTreeModel& TreeModel() { return FTree; }
    // The subject or assembly of a row.
    TInstantObject* RowObject(const QModelIndex& Node) const { return FTree.ObjectOf(Node); }
    // The objects of the selected rows, from the first in display order.
    QList<TInstantObject*> SelectedRowObjects() const;
    // What a drag from the grid carries.
    std::unique_ptr<TSubjectListDragObject> DragSelection();

    // Asked before an editable cell's editor opens: true when the host edited the cell itself
    // (in a window of its own), so that no editor opens.
    std::function<bool(const QModelIndex& Node)> OnEditCell;

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void startDrag(Qt::DropActions SupportedActions) override;

private:
    TSubjectTreeModel FTree;
};
