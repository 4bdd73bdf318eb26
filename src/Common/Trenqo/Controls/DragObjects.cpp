/*
 * Lets a C++ object travel with a Qt drag. TDragObjectMimeData owns the object, and DragObjectOf
 * gets it back from the mime data. Destroying the mime data destroys the object too, which calls
 * OnDestroyed.
 */
#include "Common/Trenqo/Controls/DragObjects.h"

#include "Common/Trenqo/Controls/TrenqoTree.h"

TCustomDragObject::TCustomDragObject(QWidget* Control)
    : FControl(Control)
{
}

TCustomDragObject::~TCustomDragObject()
{
    // This runs in the base destructor, when the derived part is already gone, so a handler may
    // use only the base members.
    if (OnDestroyed)
        OnDestroyed(*this);
}

void TCustomDragObject::Finished(QWidget*, bool) {}

TTreeNodeDragObject::TTreeNodeDragObject(QWidget* Control, QTreeWidgetItem* Node)
    : TCustomDragObject(Control)
    , FNode(Node)
{
}

void TTreeNodeDragObject::Finished(QWidget* Target, bool Accepted)
{
    TCustomDragObject::Finished(Target, Accepted);
    if (TargetNode)
        SortChildrenByCaption(TargetNode);
}

TSubjectListDragObject::TSubjectListDragObject(QWidget* Control)
    : TCustomDragObject(Control)
{
}

TDragObjectMimeData::TDragObjectMimeData(std::unique_ptr<TCustomDragObject> DragObject)
    : FDragObject(std::move(DragObject))
{
    setData(QStringLiteral("application/x-quorva-drag"), QByteArray());
}

TDragObjectMimeData::~TDragObjectMimeData() = default;

TCustomDragObject* TDragObjectMimeData::DragObjectOf(const QMimeData* Data)
{
    // The cast gives null for other mime data and for a null Data.
    const auto* Own = qobject_cast<const TDragObjectMimeData*>(Data);
    return Own ? Own->DragObject() : nullptr;
}
