#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QAbstractListModel>

#include <vector>

class TAbacusNode;

// The nodes that carry notes as one list row each: the note's caption beside the picture of its
// severity. The rows hold their nodes, so that a node removed from the tree meanwhile still
// answers until the list is filled again.
class TNoteListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The row's node (a TAbacusNode*).
    static constexpr int NodeRole = Qt::UserRole + 1;

    explicit TNoteListModel(QObject* Parent = nullptr);
    ~TNoteListModel() override;

    // Replaces the rows in one reset.
    void SetNodes(std::vector<TInstantPtr<TAbacusNode>> Nodes);
    TAbacusNode* NodeAt(int Row) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TInstantPtr<TAbacusNode>> FNodes;
};
