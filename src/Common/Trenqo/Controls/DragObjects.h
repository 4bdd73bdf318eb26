#pragma once

#include "platform/persistence/InstantObject.h"

#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;

// What is being dragged between the program's lists and trees, carried inside the drag's
// mime data. Drags between programs carry nothing of this kind.
class TCustomDragObject
{
public:
    using TNotifyEvent = std::function<void(TCustomDragObject& Sender)>;

    explicit TCustomDragObject(QWidget* Control);
    virtual ~TCustomDragObject();
    TCustomDragObject(const TCustomDragObject&) = delete;
    TCustomDragObject& operator=(const TCustomDragObject&) = delete;

    // The control the drag started from (none once it is gone).
    QWidget* Control() const { return FControl; }
    // When the drag has ended, dropped on Target or not.
    virtual void Finished(QWidget* Target, bool Accepted);

    // Called with the drag object when it is destroyed.
    TNotifyEvent OnDestroyed;

private:
    QPointer<QWidget> FControl;
};

// A node of a tree view being dragged; the drop handler sets TargetNode. When the drag
// finishes onto a target node, the target's children are sorted by caption (one level).
class TTreeNodeDragObject : public TCustomDragObject
{
public:
    TTreeNodeDragObject(QWidget* Control, QTreeWidgetItem* Node);

    QTreeWidgetItem* Node() const { return FNode; }
    QTreeWidgetItem* TargetNode = nullptr;

    void Finished(QWidget* Target, bool Accepted) override;

private:
    QTreeWidgetItem* FNode;
};

// Catalogue subjects being dragged (held with one reference each).
class TSubjectListDragObject : public TCustomDragObject
{
public:
    explicit TSubjectListDragObject(QWidget* Control);

    std::vector<TInstantPtr<TInstantObject>> Subjects;
};

// The mime data of a drag inside the program: it owns the drag object for the drag's lifetime.
class TDragObjectMimeData : public QMimeData
{
    Q_OBJECT

public:
    explicit TDragObjectMimeData(std::unique_ptr<TCustomDragObject> DragObject);
    ~TDragObjectMimeData() override;

    TCustomDragObject* DragObject() const { return FDragObject.get(); }
    // The drag object of a drag of this program, none for any other drag.
    static TCustomDragObject* DragObjectOf(const QMimeData* Data);

private:
    std::unique_ptr<TCustomDragObject> FDragObject;
};
