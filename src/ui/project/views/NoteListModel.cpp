/*
 * Feeds a list view from a vector of held nodes: SetNodes swaps the vector, and the view then asks
 * data for each caption and picture.
 */
#include "ui/project/views/NoteListModel.h"

#include "ui/project/views/ContentImages.h"

#include "Common/AbacusNode.h"

TNoteListModel::TNoteListModel(QObject* Parent)
    : QAbstractListModel(Parent)
{
}

TNoteListModel::~TNoteListModel() = default;

void TNoteListModel::SetNodes(std::vector<TInstantPtr<TAbacusNode>> Nodes)
{
    beginResetModel();
    FNodes = std::move(Nodes);
    endResetModel();
}

// Null for a row out of range, which covers an invalid index too, as its row is -1.
TAbacusNode* TNoteListModel::NodeAt(int Row) const
{
    return Row >= 0 && Row < int(FNodes.size()) ? FNodes[std::size_t(Row)].get() : nullptr;
}

int TNoteListModel::rowCount(const QModelIndex& Parent) const
{
    // Rows exist under the root only, as a list has no children.
    return Parent.isValid() ? 0 : int(FNodes.size());
}

QVariant TNoteListModel::data(const QModelIndex& Index, int Role) const
{
    // Read as the rows are painted: only the rows in sight are asked.
    TAbacusNode* Node = NodeAt(Index.row());
    if (!Node || Index.column() != 0)
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        return Node->GetNoteCaption();
    case Qt::DecorationRole:
        return TContentImages::Severity(Node->GetNoteSeverity());
    case NodeRole:
        // Stored as void*, so readers have to cast it back.
        return QVariant::fromValue(static_cast<void*>(Node));
    default:
        return {};
    }
}
