#pragma once

#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantPropertyAccess.h"

#include <QAbstractProxyModel>
#include <QPointer>

#include <vector>

// The rows of an exposer as a tree: a row whose parent field holds another row's key field is
// that row's child; rows without such a parent are top-level rows, in the exposer's order. Key
// and parent fields are property paths ("Id" and "ParentId", or "Self" and a pointer property).
// A parent chain that runs in a circle is cut at the row where it closes.
class TInstantTreeModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit TInstantTreeModel(QObject* Parent = nullptr);

    TInstantExposer* Exposer() const { return FExposer; }
    // Not owned.
    void SetExposer(TInstantExposer* Exposer);
    const QString& KeyFieldName() const { return FKeyField.Path(); }
    const QString& ParentFieldName() const { return FParentField.Path(); }
    void SetKeyFieldName(const QString& Name);
    void SetParentFieldName(const QString& Name);

    // The exposer row behind a tree index, -1 for none.
    int SourceRow(const QModelIndex& Index) const;
    QModelIndex IndexOfSourceRow(int SourceRow, int Column = 0) const;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QModelIndex mapToSource(const QModelIndex& ProxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& SourceIndex) const override;

private:
    struct TNode
    {
        int Parent = -1;
        int Row = 0;
        std::vector<int> Children;
    };

    void setSourceModel(QAbstractItemModel* Model) override;
    void Rebuild();
    std::vector<TNode> BuildNodes(std::vector<int>& Roots) const;
    void SourceDataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                           const QList<int>& Roles);
    const std::vector<int>& ChildrenOf(int Node) const { return Node < 0 ? FRoots : FNodes[Node].Children; }
    int NodeOf(const QModelIndex& Index) const;

    QPointer<TInstantExposer> FExposer;
    TInstantPropertyPath FKeyField{QStringLiteral("Id")};
    TInstantPropertyPath FParentField{QStringLiteral("ParentId")};
    std::vector<TNode> FNodes;
    std::vector<int> FRoots;
};
